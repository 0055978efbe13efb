// The writer of the VorScript manual: text in the documentation markup translated into the
// styles and bracket codes of a script window's styled text, numbered headings, and an index
// window kept in step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/tools/StyledText.h"
#include "toolkit/text/IxelTextEdit.h"

struct ScriptWindowRecord;

struct ManualContext {
  ScriptWindowRecord* output = nullptr;
  ScriptWindowRecord* index = nullptr;
  int64_t section = 0;  // base-100 digits: 10203 is 1.2.3.
  uint8_t verbose = 0;
  int16_t levelOffset = 0;
  int16_t depth = 0;  // the "[>" / "[<]" level of the markup
};

constexpr int16_t kManualBodyFont = 13;
constexpr int16_t kManualExampleFont = 14;
constexpr int32_t kManualWriterBuffer = 64000;

// ---- Section numbers ----
void ByteSwap64(int64_t* value);
// "1.2.3." for 10203, "0" for 0 (a static buffer).
const char* SectionNumberText(int64_t n);
int64_t ParseSectionNumber(const char* text);
// SectionDepth (count of base-100 digits minus 1) is the section list's.
int64_t EnterSubsection(ManualContext* c);
void LeaveSubsection(ManualContext* c);
void NextSection(ManualContext* c);
void SetSection(ManualContext* c, int64_t n);

// ---- Styles (a negative font, size or face keeps that attribute) ----
void SetWindowStyle(ScriptWindowRecord* w, int16_t font, int16_t size, int16_t face);
void SetManualStyle(ManualContext* c, int16_t font, int16_t size, int16_t face);
void SetManualStyleMain(ManualContext* c, int16_t font, int16_t size, int16_t face);
// Bold font 13 in 48/24/16/15/14 points for levels 0 (or less), 1, 2, 3, 4 and more.
int16_t HeadingSize(int level);
void SetHeadingStyle(ManualContext* c);
void SetBodyStyle(ManualContext* c);
void SetIndexedStyle(ManualContext* c, bool alsoIndex, int16_t font, int16_t size, int16_t face);
void SetHtmlImportStyle(ManualContext* c, bool bold);
void ToggleWindowFace(ScriptWindowRecord* w, int16_t face);

// ---- Writers (printf-like into a 64000-byte buffer; lines end with a carriage return) ----
void WriteManualText(ManualContext* c, bool alsoIndex, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void WriteManualParagraph(ManualContext* c, bool markFirst, bool tabsToSpaces, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void WriteManualTextIndexed(ManualContext* c, bool markFirst, bool alsoIndex, bool tabsToSpaces,
                            const char* format, ...) __attribute__((format(printf, 5, 6)));
void WriteBreak(ManualContext* c, bool alsoIndex);
void WriteRule(ManualContext* c);
void WriteHeading(ManualContext* c, bool numbered, bool markFirst, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Inserts plain bytes in the window's writing style, no markup read.
void InsertManualBytes(ScriptWindowRecord* w, const char* text, size_t length);
// The same at an earlier offset of the text.
void InsertManualBytesAt(ScriptWindowRecord* w, int32_t offset, const char* text, size_t length);

// ---- Markup ----
struct MarkupTable {
  bool open = false;
  TableGrid grid;
  int32_t rowStart = 0;  // text offset where the current row began
};
// Translates one line (its carriage return included) into the window; true when a table is
// open after it.
bool TranslateMarkupLine(ManualContext* c, bool alsoIndex, int16_t* depth, ScriptWindowRecord* w,
                         const char* text, const char* end, MarkupTable* table);
// One table cell's text, line by line, into the cell's record from the style given, without a
// context (no index, indents or headings).
void TranslateCellMarkup(ScriptWindowRecord* w, TEHandle te, const char* text, size_t length, const TextStyle& style);
// The code of the table ("[$ANC…]"), after a tab sized for its rows.
void WriteTableHeader(ScriptWindowRecord* w, const TableGrid& table);
// The table code text alone.
void TableHeaderCode(const TableGrid& table, char* out, size_t size);
// The size at which a line holds an object of height h in the font (one above the first size
// whose ascent and descent reach h).
int16_t SizeForHeight(int16_t font, int16_t height);
// The file of a "[$d" code inside the scripts' "Includes" folder: a plain base name whose real
// path stays inside that folder; false otherwise.
bool ResolveIncludeFile(const char* name, char* out, size_t size);
