// The jukebox list published as web pages: one VorWeb page per score in a target folder that
// mirrors the list's folders, and an "index.html" per folder level built from the template
// "htmlvorwebexport.cfg" ({BLOCK} texts with $Keyword$ values, "-FR" and other language
// variants).
#pragma once

#include <cstdint>
#include <string>

struct JukeboxEntry;

enum : int32_t {
  kBlocHtmlHeader = 0,
  kBlocHtmlNewline,
  kBlocHtmlEachFile,
  kBlocHtmlEachFolder,
  kBlocHtmlFooter,
  kBlocHtmlDuration,
  kBlocHtmlVorWeb,
  kBlocHtmlArobase,
  kNbBlocsHtml,
};

struct JukeboxHtmlTemplate {
  std::string blocks[kNbBlocsHtml];
  bool present[kNbBlocsHtml];
  int16_t nbColumnFolder;
  int32_t kind;  // 30 a VorWeb page per score, 29 the data with a "VORWEB" page
  int32_t folderDuration, nbFiles, nbFolders;
  std::string listTitle;  // the top level's folder text
};

// A copy of the block's text (false when absent); the second tries the current language's
// variant ("-FR" for language 0 ...) first.
bool CherchePaveModele(const std::string& text, const char* name, std::string* out);
bool CherchePaveModeleLangue(const std::string& text, const char* name, std::string* out);
// Every block; true when the six required ones are present.
bool LitModeleHtmlJukebox(const std::string& text, JukeboxHtmlTemplate* t);
// The block expanded for the entry (null in HEADER and FOOTER) and the folder text.
std::string RemplitModeleJukebox(const JukeboxHtmlTemplate& t, int32_t block, const JukeboxEntry* entry,
                                 const std::string& folder);
// A name no browser or file system reads as a path step: blanks as '_', other unsafe bytes
// (with '/' and a name of dots) as "$xx".
std::string EncodeNomFichierWeb(const char* name);
// Text as HTML text.
std::string EchappeHtmlJukebox(const std::string& text);

// Exports the window's list into the target folder (kind 30 or 29); with skip, scores whose
// page exists and is not empty are not exported again (every index page is rewritten).
bool ExporteJukeboxHtml(const char* target, int32_t kind, bool skip);
