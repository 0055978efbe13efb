// The script archive's web pages ("index.htm", "frindex.htm") and the list file
// "vorscripts.htm" installed programs update their scripts from, with the catalogue's helpers:
// header directives by language, menu item counts, its sort order and its documentation lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ManualContext;

struct ScriptCatalogueEntry {
  int16_t validity = 0;  // negative: an empty slot
  bool hidden = false;
  std::string fileName, displayName, folder, section;
  int32_t version = 0;  // major * 10000 + minor * 100 + patch
  int16_t menuId = 0;
  int16_t item = 0;
};

// Saves a script's archive (the script's path, the archive's path); false when it fails.
using SaveScriptArchiveProc = bool (*)(const char* scriptPath, const char* archivePath);

// Writes pageFile (language 1 English, else French) into folder and, with listFile, the list
// lines into it; false when the page cannot be made.
bool WriteScriptArchivePage(const std::vector<ScriptCatalogueEntry>& entries, const char* folder, const char* listFile,
                            int16_t language, const char* pageFile, SaveScriptArchiveProc saveArchive);
// "%d.%d.%d" of a version.
std::string ScriptVersionText(int32_t version);
void AppendLanguageSuffix(const char* directive, int16_t language, char* out, size_t size);
// The value after the directive in a script text (rest of the line, blanks skipped, 254 at most).
std::string HeaderDirectiveValue(const std::string& text, const std::string& directive);
void RemoveCatalogueMenuItem(std::vector<ScriptCatalogueEntry>* entries, size_t n);
void SetMenuItemCount(int16_t menuId, int16_t count);
int16_t MenuItemCount(int16_t menuId);
bool CompareCatalogueEntries(const ScriptCatalogueEntry& a, const ScriptCatalogueEntry& b);
bool WriteHeaderDirective(ManualContext* c, const char* scriptText, const char* label, const char* pattern,
                          bool breakAfterLabel);
bool WriteHeaderDirectiveInline(ManualContext* c, const char* scriptText, const char* label, const char* pattern);
// Text for an HTML page ("<", ">", "&" and quotes escaped), and a link's path encoded.
std::string HtmlEscaped(const std::string& text);
std::string UrlEncoded(const std::string& text);
