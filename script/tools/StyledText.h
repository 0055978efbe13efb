// Styled text of the script windows: syntax colouring of script source, the "[$" codes
// (indents, rules, bullets, bands, icons, links, examples, table rows and invisible marks),
// their measuring and hit testing, and the text record hooks that draw them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/text/IxelTextEdit.h"

// Colour roles of the colouring, in the order of the preferences' palette indices.
enum ScriptColourRole : int {
  kColourDefault = 0,
  kColourComment,
  kColourString,
  kColourLua,
  kColourGlobal,
  kColourMember,
  kColourMethod,
  kColourIllegal,
  kColourLocalVariable,
  kColourGlobalVariable,
};
// The palette index of a role in the general preferences.
int16_t ScriptColourIndex(int role);

// A piece of a run and the role it is drawn in.
struct ColouredPiece {
  int32_t start;
  int32_t length;
  int role;
};
// Cuts a run of script source into words and single bytes and gives each its role;
// inComment carries a comment from run to run of a line.
void ColourScriptRun(const char* text, int32_t length, bool* inComment, std::vector<ColouredPiece>* out);
bool IsScriptWordByte(unsigned char c);

// One table row's parameters.
struct TableColumn {
  uint8_t framed = 1;
  int16_t weight = 100;
  int16_t justification = 0;  // 0 left, 1 centre, -1 right
  uint32_t background = 0;    // 0xRRGGBB, 0 none
};
constexpr int kTableMaxColumns = 16;
struct TableGrid {
  int16_t columns = 1;
  int16_t lines = 1;
  int16_t margin = 4;
  TableColumn column[kTableMaxColumns];
};
void InitTableSpec(TableGrid* row);
// Applies the parameters after "[$A"; returns the position after the closing "]" (the end
// of the text when there is none).
const char* ParseTableGrid(const char* text, const char* end, TableGrid* row);
// Column widths over the available width: weights scaled over the column count (equal
// shares when they sum to 0); columns past the count keep their weight as pixels.
void TableColumnWidths(const TableGrid& row, int32_t available, int32_t widths[kTableMaxColumns]);

// One cell of a laid-out table row: its rectangle and its text range in the record.
struct TableCellBox {
  Rect rect;
  int32_t start;
  int32_t end;
  int column;
};
// Lays out the table row of a line from rowLeft over the line's height: the cells (text up
// to each "|" or the line's end, 16 at most); their count, 0 when the line holds no row.
int TableRowCells(TEHandle te, int32_t line, int16_t rowLeft, TableGrid* grid, TableCellBox cells[kTableMaxColumns]);

// A temporary styled record of one cell's text, its markup translated, laid out in the cell
// rectangle inset by the row's margin (at the row's zoom), with its column's justification and
// background; the inset rectangle in out. Null when it cannot be made. The caller disposes of it.
TEHandle NewTableCellText(TEHandle row, bool showing, const TableGrid& grid, const TableCellBox& cell, Rect* out);

// Draws colour icon id with its top on the pen's ascent line moved down by downward, the pen
// moved right by its width; false (nothing drawn) when there is no such icon.
bool DrawIconAtPen(int16_t id, int16_t downward);
// Width of a run (codes by their table, tabs to the next multiple of the tab width counted
// from the run's start), at most 32767.
float MeasureStyledRun(TEHandle te, const char* text, int32_t start, int32_t length);
// Draws a run at the pen; the comment bit of state carries from run to run of a line.
bool DrawStyledRun(TEHandle te, int32_t offset, const char* text, int32_t length, int32_t* state);
// The code under a point of the record: its offset and its text from the code letter up to
// the "]" (255 bytes kept), or -1.
int32_t FindCodeAtPoint(TEHandle te, Point where, char* code, size_t size);
// The offset of the code at or around offset, -1 outside any (the code itself from its "[").
int32_t CodeAround(const char* text, int32_t length, int32_t offset);

// Text record hooks.
Boolean WordBreakHook(TEHandle te, int32_t offset);
Boolean InsideCodeHook(TEHandle te, int32_t offset);
Boolean BreakAllowedHook(TEHandle te, int32_t lineStart, int32_t length);
float WrappedLineIndent(TEHandle te, int32_t line, int32_t lineStart);
// Installs the drawing, measuring and word hooks on a window's record (colouring or codes
// follow the window's flags).
void InstallStyledTextHooks(TEHandle te, bool drawing, bool wrappedIndent);

// True when the code under the window's point is an example, an address or a link.
struct ScriptWindowRecord;
bool IsClickableCodeAtPoint(const ScriptWindowRecord* w, Point where);
// The action of a click on a code: for "h" the address opened (http and https only), for
// "J" the title code gone to; false when the point holds no code that acts.
bool ClickStyledCode(TEHandle te, Point where);
// The address a "h" code opens, or "" when it is no http or https address.
std::string LinkCodeAddress(const char* code);
// "[$T" target "]" of a "J" code text (from the "J"): the target after "$", else the shown text.
std::string LinkCodeTitle(const char* code);
// The shown text of a "J" code ('_' drawn as a blank).
std::string LinkCodeShownText(const char* code);
