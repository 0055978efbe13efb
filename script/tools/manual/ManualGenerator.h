// The manual generator: the VorScript language guide built from the documentation sources and
// the keyword dictionary into a manual window, with its contents, object chapters, keyword
// abstract and example list; exported as HTML, checked, saved as the manual file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScriptWindowRecord;
struct ManualContext;

constexpr char kManualGuideVersion[] = "1.7.1";

// selector: null for the whole guide, "….htm" for the HTML help import ("*.htm" every page),
// "….c" for one general chapter file ("*.c" all English ones), else one object type's name.
// The manual window made (closed again when saved: then the saved manual's window), or null.
ScriptWindowRecord* GenerateManual(const char* selector, bool exportHtml, bool full, bool verbose, bool save,
                                   bool compressed);

// The guide's parts, on a context whose output window is made.
void WriteGlobalChapter(ManualContext* c, const char* fileName);
void WriteObjectTypeChapter(ManualContext* c, const char* typeName, const std::string& sourcesFolder);
// A keyword list: rows of columns + 1 cells (the last ends the row).
void WriteKeywordList(ManualContext* c, int32_t type, int32_t kind, const char* prefix, const char* suffix,
                      int columns, bool asJumps, bool showFlags);
void WriteKeywordAbstract(ManualContext* c);
// The window's text as an HTML page: codes kept, text escaped, fonts and sizes as font tags.
std::string ManualHtmlText(ScriptWindowRecord* w);
// The text offset of each section's "[$T" target in its section entry.
void RefreshSectionOffsets(ScriptWindowRecord* w);
// The jumps whose target no "[$T" code names (case ignored).
size_t CountMissingTargets(const std::string& text, std::vector<std::string>* missing);
