// Printing of script windows: the text cut into pages (chapters start new pages), a chapter
// header and a footer of page number, date and file name on each page, and the page numbers
// of the manual's links written in on paper.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTextEdit.h"

struct ScriptWindowRecord;
struct PageSetup;

// The page header and footer settings of script printing (a text page setup at scale 0.7),
// made on first use; the print dialog edits them and the job reads them.
PageSetup* PrintHeaderSettings();

// The chapters met while the pages are counted: title, page and line.
void RecordChapterPage(const char* title, int16_t page, int16_t line);
// The entry of a title (case ignored); false when it is not in the table.
bool FindChapterPage(const char* title, int16_t* page, int16_t* line);
void ClearChapterPages();

// One page of the laid-out text: lines [firstLine, endLine), its top, previous and current
// titles, and whether lines remain after it.
struct PrintedScriptPage {
  int32_t firstLine = 0;
  int32_t endLine = 0;
  std::string top, previous, current;
  bool more = false;
};
// The pages of a laid-out record in a text area of that height; record enters the chapters.
std::vector<PrintedScriptPage> PaginateScriptText(TEHandle te, float height, bool record);
// The header of a page ("" for none).
std::string ScriptPageHeader(const PrintedScriptPage& page);
// What a link to target standing on line of page reads on paper: " (page %d)", " (below)",
// " (above)", or "" when the target is unknown.
std::string LinkPageReference(const char* target, int16_t page, int32_t line);
// The footer's date of that time: month/day/year hour:minute.
std::string ScriptPrintDate(int64_t seconds);

// The page procedure: page 9999 (or more) gives minus the page count; page n draws it into the
// current port in the area at the resolution and gives n + 1, negative on the last page.
int32_t PrintScriptPage(ScriptWindowRecord* w, int16_t index, const Rect* area, int32_t resolution);
// The window's text with 12 blanks after each link, the room of its page reference.
void InsertLinkReferenceRoom(ScriptWindowRecord* w);
