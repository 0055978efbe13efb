/*
 * Draws, measures and hit-tests text that carries inline codes such as "[$*B]", and colours script
 * text, as hooks on a text record. InstallStyledTextHooks puts the hooks in place; the record then
 * calls them to measure, wrap, indent and draw its runs, and the owning window travels in
 * hookData. Drawing and measuring are separate walks over the same codes, so a change to a code's
 * width has to be made in both. A table row is one line of text whose cells are built as temporary
 * records with the same hooks, drawn or searched, then disposed. One line state shared by all
 * records carries comments and table rows from one run of a line to the next.
 */
#include "script/tools/StyledText.h"

#include <algorithm>
#include <cstring>

#include "engine/score/ReglagesGeneraux.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/ManualWriter.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

// Gives a pointer straight into the record's text handle, so it holds only as long as that text is
// neither changed nor moved. A record without text gives null, which the callers test.
const char* TextOf(TEHandle te) { return (*te)->hText ? *(*te)->hText : nullptr; }

ScriptWindowRecord* OwnerOf(TEHandle te) { return static_cast<ScriptWindowRecord*>((*te)->hookData); }

// The result is used as a divisor when tab stops are computed, so a width of zero or less is
// replaced by 32.
float TabWidthOf(TEHandle te) {
  const float t = (*te)->tabWidth;
  return t > 0 ? t : 32.0f;
}

// In such a record the codes are plain characters: they are measured and drawn byte for byte and
// never interpreted.
bool ColouredRecord(TEHandle te) {
  const ScriptWindowRecord* w = OwnerOf(te);
  return w != nullptr && w->syntaxColouring;
}

// In a UTF-8 record offsets and lengths stay 32-bit; the other measuring call takes 16-bit values,
// hence the limits.
float PieceWidth(TEHandle te, const char* text, int32_t start, int32_t length) {
  if (length <= 0) return 0;
  if (TEIsUTF8(te)) return MeasureUTF8TextWidth(text, start, length);
  return TextWidth(text, static_cast<int16_t>(std::min<int32_t>(start, INT16_MAX)),
                   static_cast<int16_t>(std::min<int32_t>(length, INT16_MAX)));
}

void DrawPiece(TEHandle te, const char* text, int32_t start, int32_t length) {
  if (length <= 0) return;
  if (TEIsUTF8(te)) IxelDrawUTF8Text(text, static_cast<uint32_t>(start), static_cast<uint32_t>(length));
  else IxelDrawText(text, static_cast<int16_t>(start), static_cast<int16_t>(std::min<int32_t>(length, INT16_MAX)));
}

// The end of the code starting at start ("[$"): the byte after its "]", or the run's end.
int32_t CodeEnd(const char* text, int32_t start, int32_t end) {
  // The search starts behind "[$". A code left open takes the rest of the run, so callers test for
  // "]" before they subtract it from the length.
  for (int32_t i = start + 2; i < end; ++i)
    if (text[i] == ']') return i + 1;
  return end;
}

// Needs one more byte after "[$", so that whoever gets true can read the code's letter without a
// further bounds check.
bool CodeStartsAt(const char* text, int32_t i, int32_t end) {
  return i + 2 < end && text[i] == '[' && text[i + 1] == '$';
}

// Width of a code (text from its letter to before "]").
// The icon id and rise of an "I" code ("I" id "," rise).
void IconCodeParameters(const char* code, int32_t length, int16_t* id, int16_t* rise) {
  // The text is copied because it is not null-terminated and its comma has to become a space for
  // scanning. "I128,4" is copied as "128,4", scanned as "128 4" and gives id 128 and rise 4.
  // Anything past 31 characters is cut.
  char text[32];
  const int32_t n = std::clamp<int32_t>(length - 1, 0, 31);
  memcpy(text, code + 1, static_cast<size_t>(n));
  text[n] = 0;
  for (char& c : text)
    if (c == ',') c = ' ';
  *id = 0;
  *rise = 0;
  MyScanf(text, "%hd %hd", id, rise);
}

// The icon is loaded and disposed again at each call. A missing icon counts as 0 wide, in step
// with DrawIconAtPen, which then leaves the pen where it is.
int16_t IconWidth(int16_t id) {
  CIconHandle icon = GetCIcon(id);
  if (icon == nullptr) return 0;
  const int16_t width = static_cast<int16_t>((*icon)->bounds.right - (*icon)->bounds.left);
  DisposeCIcon(icon);
  return width;
}

// Takes the text from the code's letter to before "]" and gives the room it occupies on the line.
// DrawCode moves the pen for the same codes, so the two must change together. Codes that fall to
// the default, such as the rule "-", the band "B" and the row "A", take no width.
float CodeWidth(TEHandle te, const char* code, int32_t length) {
  if (length <= 0) return 0;
  switch (code[0]) {
    case 'I': {
      int16_t id = 0, rise = 0;
      IconCodeParameters(code, length, &id, &rise);
      return IconWidth(id);
    }
    case '*':
      // The letter counts tabs from 'A': with a tab of 32, "*A" is 0 wide and "*C" is 64. Letters
      // below 'A' give 0.
      return length > 1 ? TabWidthOf(te) * static_cast<float>(std::max(0, code[1] - 'A')) : 0;
    case '.':
      return length > 1 && code[1] == 'B' ? 20.0f : 12.0f;
    // Only the part before "$" is shown on screen; what follows names the target, so it is left
    // out of the width.
    case 'J': {
      int32_t n = 1;
      while (n < length && code[n] != '$') ++n;
      return PieceWidth(te, code, 1, n - 1);
    }
    case 'h':
      return PieceWidth(te, code, 0, length);
    case 'X':
      return length > 1 && code[1] == 'B' ? 24.0f : 0;
    default:
      return 0;
  }
}

}  // namespace

// Puts the icon's top at the top of the text line (pen less ascent), moved down by `downward`; a
// negative value raises it. The pen ends at the icon's right edge on the same baseline. When the
// icon is missing the pen stays and false lets the caller draw a substitute.
bool DrawIconAtPen(int16_t id, int16_t downward) {
  CIconHandle icon = GetCIcon(id);
  if (icon == nullptr) return false;
  Point pen{};
  GetPen(&pen);
  TEFontMetrics m{};
  FontInfoOfPort(&m);
  const int16_t width = static_cast<int16_t>((*icon)->bounds.right - (*icon)->bounds.left);
  const int16_t height = static_cast<int16_t>((*icon)->bounds.bottom - (*icon)->bounds.top);
  const int16_t top = static_cast<int16_t>(pen.v - m.ascent + downward);
  const Rect r{top, pen.h, static_cast<int16_t>(top + height), static_cast<int16_t>(pen.h + width)};
  PlotCIcon(&r, icon);
  DisposeCIcon(icon);
  MoveTo(static_cast<int16_t>(pen.h + width), pen.v);
  return true;
}

// The role is the index into this array, so its order and the kColour constants have to change
// together. A role outside 0 to 9 gets the default colour.
int16_t ScriptColourIndex(int role) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  const int16_t kinds[] = {r.ScriptColorDefault,  r.ScriptColorComment,      r.ScriptColorString,
                           r.ScriptColorLua,      r.ScriptcolorGlobal,       r.ScriptColorMember,
                           r.ScriptColorMethod,   r.ScriptColorIllegal,      r.ScriptColorLocalVariable,
                           r.ScriptColorGlobalVariable};
  return role >= 0 && role < 10 ? kinds[role] : r.ScriptColorDefault;
}

// ':' belongs to a word, so "a:b" is looked up as one name. Bytes from 128 up also count, which
// keeps the bytes of a multi-byte character in one piece.
bool IsScriptWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c >= 128;
}

namespace {

// Chooses a colour from the name's kind bits and its surroundings; the tests run in order and the
// first match wins. An unknown name gets the default colour. A function name followed by "(" is
// global without a dot before it; after a dot it is a method if it has the method bit, else
// illegal.
int RoleOfName(const char* name, bool called, bool afterDot, bool endsRun) {
  const int32_t kinds = KeywordKinds(name);
  if (kinds == 0) return kColourDefault;
  // The two rules differ only after a dot, where ruleK says illegal and ruleJ says member. Without
  // a dot both give the language colour to a reserved word and illegal to the rest.
  const auto ruleK = [&] { return afterDot ? kColourIllegal : (kinds & kKeywordKindReserved) ? kColourLua : kColourIllegal; };
  const auto ruleJ = [&] { return afterDot ? kColourMember : (kinds & kKeywordKindReserved) ? kColourLua : kColourIllegal; };
  if ((kinds & kKeywordKindName) && !called && !afterDot) return kColourGlobal;
  if ((kinds & kKeywordKindFunction) && !endsRun) {
    if (!called) return (kinds & kKeywordKindMember) ? ruleJ() : ruleK();
    if (!afterDot) return kColourGlobal;
    return (kinds & kKeywordKindMethod) ? kColourMethod : kColourIllegal;
  }
  if ((kinds & kKeywordKindFunction) == 0 && (kinds & kKeywordKindMethod) && called)
    return afterDot ? kColourMethod : ruleK();
  return (kinds & kKeywordKindMember) && !called ? ruleJ() : ruleK();
}

}  // namespace

// Cuts the run into pieces that together cover each of its bytes: a whole word, or a single byte
// of anything else. "x.y(1)" becomes x, ".", y, "(", 1 and ")", with y both after a dot and
// called. `inComment` is read and written, so a comment goes on into the next run; a string does
// not. Once a comment has begun, nothing here ends it.
void ColourScriptRun(const char* text, int32_t length, bool* inComment, std::vector<ColouredPiece>* out) {
  out->clear();
  bool inString = false;
  bool escaped = false;
  int32_t lastSingle = -1;   // position of the last one-byte piece
  int32_t beforeSingle = -1;  // the one-byte piece before it
  char name[256];
  for (int32_t i = 0; i < length;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int32_t n = 1;
    if (IsScriptWordByte(c))
      while (i + n < length && IsScriptWordByte(static_cast<unsigned char>(text[i + n]))) ++n;
    int role = kColourDefault;
    // The comment test comes first and the string test second, so quotes inside a comment open no
    // string and "--" inside a string starts no comment.
    if (*inComment) {
      role = kColourComment;
    } else if (inString) {
      // Both quotes keep the default colour; only what stands between them gets the string colour.
      if (c == '"' && !escaped) {
        inString = false;
      } else {
        role = kColourString;
      }
      // A backslash that is itself escaped does not escape the next byte: in \\" the first sets
      // the flag, the second clears it and the quote closes the string.
      escaped = c == '\\' && n == 1 && !escaped;
    } else if (c == '-' && i + 1 < length && text[i + 1] == '-') {
      *inComment = true;
      role = kColourComment;
    } else if (c == '"') {
      inString = true;
    } else if (IsScriptWordByte(c)) {
      const bool afterDot = lastSingle >= 0 && lastSingle == i - 1 && text[lastSingle] == '.' &&
                            !(beforeSingle == lastSingle - 1 && text[beforeSingle] == '.');
      // The "(" has to follow at once: a name with a space before its parenthesis does not count
      // as called.
      const bool called = i + n < length && text[i + n] == '(';
      // Only the looked-up copy is cut to 255 bytes; the piece pushed below keeps its full length,
      // so no text is lost from the drawing.
      const int32_t k = std::min<int32_t>(n, static_cast<int32_t>(sizeof name) - 1);
      memcpy(name, text + i, static_cast<size_t>(k));
      name[k] = 0;
      role = RoleOfName(name, called, afterDot, i + n >= length);
    }
    if (!IsScriptWordByte(c)) {
      beforeSingle = lastSingle;
      lastSingle = i;
    }
    out->push_back({i, n, role});
    i += n;
  }
}

void InitTableSpec(TableGrid* row) { *row = TableGrid{}; }

// Reads the settings after "[$A" up to "]" and returns where the first cell's text starts, or
// `end` when the "]" is missing. "|" opens the next column. A look setting also changes the
// defaults, so later columns inherit it. "NC2,JC|30|70,JR]" gives two columns with weights 30 and
// 70, the first centred, the second aligned right. Unknown settings are skipped up to the next
// separator.
const char* ParseTableGrid(const char* text, const char* end, TableGrid* row) {
  TableColumn defaults;
  int current = -1;
  int started = 0;
  const char* p = text;
  char number[40];
  // Copies up to a separator, the end or 39 characters, since the text is not null-terminated at
  // the number. The value starts at 0 for the case where nothing can be read.
  const auto readNumber = [&](const char* from, bool hex) {
    size_t n = 0;
    while (from + n < end && n < sizeof number - 1 && from[n] != ',' && from[n] != '|' && from[n] != ']') {
      number[n] = from[n];
      ++n;
    }
    number[n] = 0;
    int32_t v = 0;
    MyScanf(number, hex ? "%lx" : "%ld", &v);
    return v;
  };
  while (p < end && *p != ']') {
    if (*p == '|') {
      ++p;
      if (current + 1 < kTableMaxColumns) {
        ++current;
        started = current + 1;
        // The defaults carry the look of a column and not its share of the width, so the weight is
        // saved around the copy.
        const int16_t weight = row->column[current].weight;
        row->column[current] = defaults;
        row->column[current].weight = weight;
      } else {
        current = kTableMaxColumns;  // further columns are cut
      }
      continue;
    }
    if (*p == ',') {
      ++p;
      continue;
    }
    const bool two = p + 1 < end;
    TableColumn* col = current >= 0 && current < kTableMaxColumns ? &row->column[current] : nullptr;
    const bool cut = current >= kTableMaxColumns;
    // The count is limited here because later loops use it as the bound of fixed arrays of
    // kTableMaxColumns.
    if (two && p[0] == 'N' && p[1] == 'C') row->columns = static_cast<int16_t>(std::clamp<int32_t>(readNumber(p + 2, false), 0, kTableMaxColumns));
    else if (two && p[0] == 'N' && p[1] == 'L') row->lines = static_cast<int16_t>(readNumber(p + 2, false));
    else if (two && p[0] == 'E' && p[1] == 'M') row->margin = static_cast<int16_t>(std::clamp<int32_t>(readNumber(p + 2, false), 0, 200));
    else if (two && p[0] == 'J' && (p[1] == 'C' || p[1] == 'L' || p[1] == 'R')) {
      // The values are those TESetAlignment takes when the cell's record is made: 1 centred, -1
      // right, 0 left.
      defaults.justification = p[1] == 'C' ? 1 : p[1] == 'R' ? -1 : 0;
      if (col) col->justification = defaults.justification;
    } else if (two && p[0] == 'B' && p[1] == 'C') {
      defaults.background = static_cast<uint32_t>(readNumber(p + 2, true)) & 0xFFFFFF;
      if (col) col->background = defaults.background;
    } else if (two && p[0] == 'F' && (p[1] == '0' || p[1] == '1')) {
      defaults.framed = p[1] == '1';
      if (col) col->framed = defaults.framed;
    } else if (*p >= '0' && *p <= '9') {
      // A bare number is the weight of the open column. Before the first "|" no column is open and
      // the number is passed over.
      const int32_t w = readNumber(p, false);
      if (col && !cut) col->weight = static_cast<int16_t>(std::clamp<int32_t>(w, 0, 10000));
    }
    while (p < end && *p != ',' && *p != '|' && *p != ']') ++p;
  }
  // Columns announced by NC but never opened with "|" get the defaults as they stand at the end:
  // in "NC3,JC|10]" the second and third column are centred by this loop.
  for (int c = started; c < row->columns && c < kTableMaxColumns; ++c) {
    const int16_t weight = row->column[c].weight;
    row->column[c] = defaults;
    row->column[c].weight = weight;
  }
  return p < end ? p + 1 : end;
}

// Shares the width in proportion to the weights: 1 and 3 over 400 pixels give 100 and 300. The
// division rounds down, so a few pixels may stay unused at the right. Without weights the shares
// are equal, and a single column takes it all. Entries past the column count get their raw weight
// as width.
void TableColumnWidths(const TableGrid& row, int32_t available, int32_t widths[kTableMaxColumns]) {
  const int nc = std::clamp<int>(row.columns, 1, kTableMaxColumns);
  int32_t sum = 0;
  for (int c = 0; c < nc; ++c) sum += row.column[c].weight;
  for (int c = 0; c < kTableMaxColumns; ++c) {
    if (c >= nc) widths[c] = row.column[c].weight;
    else if (nc == 1) widths[c] = available;
    else if (sum <= 0) widths[c] = available / nc;
    else widths[c] = row.column[c].weight * available / sum;
  }
}

// Splits a row's line into cells and returns how many there are, 0 when the line has no row code.
// `start` and `end` of a cell are offsets in the row's own text. The count follows the "|" marks
// in the text, not the grid's column count. `rowLeft` must be the x position of the row code, or
// drawing and clicking would disagree about where the cells are.
int TableRowCells(TEHandle te, int32_t line, int16_t rowLeft, TableGrid* grid, TableCellBox cells[kTableMaxColumns]) {
  const char* text = TextOf(te);
  if (text == nullptr || line < 0 || line >= (*te)->nLines) return 0;
  const int32_t lineStart = TEGetLineStart(te, line);
  int32_t lineEnd = line + 1 < (*te)->nLines ? TEGetLineStart(te, line + 1) : (*te)->length;
  while (lineEnd > lineStart && (text[lineEnd - 1] == '\r' || text[lineEnd - 1] == '\n')) --lineEnd;
  const char* found = static_cast<const char*>(memmem(text + lineStart, static_cast<size_t>(lineEnd - lineStart), "[$A", 3));
  if (found == nullptr) return 0;
  InitTableSpec(grid);
  const char* cell = ParseTableGrid(found + 3, text + lineEnd, grid);
  // The heights of all lines above are added to the destination's top, so the boxes are in the
  // same local coordinates as the pen and the mouse.
  const int32_t top = (*te)->destRect.top + (line > 0 ? static_cast<int32_t>(TEGetHeight(0, line - 1, te)) : 0);
  const int32_t bottom = top + static_cast<int32_t>(TEGetHeight(line, line, te));
  int32_t widths[kTableMaxColumns];
  // A row stays within the view when the destination runs past it (no sideways scrolling).
  const int32_t right = std::min<int32_t>((*te)->destRect.right, std::max<int32_t>((*te)->viewRect.right, rowLeft + 100));
  // With a destination ending at 500, a view ending at 300 and a row starting at 20, the columns
  // share 280 pixels.
  TableColumnWidths(*grid, right - rowLeft, widths);
  int count = 0;
  int32_t left = rowLeft;
  // Each turn takes the text up to the next "|". Two marks in a row give an empty cell, but a mark
  // that ends the line opens no further one, because `at` has then reached the line's end.
  for (int32_t at = static_cast<int32_t>(cell - text); at < lineEnd && count < kTableMaxColumns; ++count) {
    int32_t end = at;
    while (end < lineEnd && text[end] != '|') ++end;
    const int32_t right = left + std::max<int32_t>(widths[count], 0);
    // Positions are computed in 32 bits and limited only here, as a Rect holds 16-bit values and a
    // long text can lie far outside them.
    cells[count] = TableCellBox{Rect{static_cast<int16_t>(std::clamp<int32_t>(top, INT16_MIN, INT16_MAX)),
                                     static_cast<int16_t>(std::clamp<int32_t>(left, INT16_MIN, INT16_MAX)),
                                     static_cast<int16_t>(std::clamp<int32_t>(bottom, INT16_MIN, INT16_MAX)),
                                     static_cast<int16_t>(std::clamp<int32_t>(right, INT16_MIN, INT16_MAX))},
                                at, end, count};
    left = right;
    at = end + 1;
  }
  return count;
}

// Adds up the width of text, tabs and codes without drawing. Byte 1 takes no room. Positions count
// from the start of the run, and the sum is capped at 32767 to fit 16-bit coordinates.
float MeasureStyledRun(TEHandle te, const char* text, int32_t start, int32_t length) {
  if (text == nullptr || length <= 0) return 0;
  const int32_t end = start + length;
  const float tab = TabWidthOf(te);
  float width = 0;
  for (int32_t i = start; i < end;) {
    const char c = text[i];
    if (c == 1) {
      ++i;
    } else if (c == '\t') {
      // Goes to the next tab stop, never staying on the present one: with a tab of 32, a width of
      // 40 becomes 64, and so does a width of exactly 32.
      width = tab * (static_cast<float>(static_cast<int32_t>(width / tab)) + 1);
      ++i;
    } else if (c == '[' && i + 1 < end && text[i + 1] == '$') {
      if (i + 3 > end) break;
      const int32_t e = CodeEnd(text, i, end);
      // Leaves out "[$" and, if present, the closing "]": for "[$*C]" at 0 the end is 5 and the
      // length 5 - 2 - 1 = 2.
      const int32_t codeLength = e - (i + 2) - (e <= end && text[e - 1] == ']' ? 1 : 0);
      width += CodeWidth(te, text + i + 2, codeLength);
      i = e;
    } else {
      // The first byte is taken whatever it is, so a lone "[" is measured as text and the loop
      // still moves on.
      int32_t n = 1;
      while (i + n < end && text[i + n] != 1 && text[i + n] != '\t' && text[i + n] != '[') ++n;
      width += PieceWidth(te, text, i, n);
      i += n;
    }
  }
  return std::min(width, 32767.0f);
}

namespace {

// Centres the mark on the line's height: with the baseline at 100, ascent 12 and descent 4 the
// middle is 96. The pen then moves 20 for the shadowed box and 12 for the square or dot, the
// widths CodeWidth reports.
void DrawBullet(TEHandle te, const char* code, int32_t codeLength, bool atLineEnd) {
  Point pen{};
  GetPen(&pen);
  TEFontMetrics m{};
  FontInfoOfPort(&m);
  const int16_t middle = static_cast<int16_t>(pen.v + m.descent - (m.ascent + m.descent) / 2);
  if (codeLength > 1 && code[1] == 'B') {
    int16_t left = pen.h;
    // A box that ends its line is drawn at the view's right edge, yet the pen still moves on from
    // its old place.
    if (atLineEnd) left = static_cast<int16_t>((*te)->viewRect.right - 14);
    Rect box{static_cast<int16_t>(middle - 6), left, static_cast<int16_t>(middle + 6), static_cast<int16_t>(left + 12)};
    FrameRect(&box);
    Rect shadowB{box.bottom, static_cast<int16_t>(box.left + 2), static_cast<int16_t>(box.bottom + 2), static_cast<int16_t>(box.right + 2)};
    Rect shadowR{static_cast<int16_t>(box.top + 2), box.right, box.bottom, static_cast<int16_t>(box.right + 2)};
    PaintRect(&shadowB);
    PaintRect(&shadowR);
    MoveTo(static_cast<int16_t>(pen.h + 20), pen.v);
    return;
  }
  Rect r{static_cast<int16_t>(middle - 4), pen.h, static_cast<int16_t>(middle + 4), static_cast<int16_t>(pen.h + 8)};
  if (codeLength > 1 && code[1] == 'M') PaintRect(&r);
  else PaintOval(&r);
  MoveTo(static_cast<int16_t>(pen.h + 12), pen.v);
}

// The text in `text` (null: the style's own colour), its underline two pixels below the
// baseline in `line`.
void DrawUnderlinedText(TEHandle te, const std::string& shown, const RGBColor* text, const RGBColor& line) {
  // The pen before and after the text gives the ends of the line, so the width need not be
  // measured. The pen then returns to the end of the text and the old colour is set again, so the
  // run can go on.
  Point pen{};
  GetPen(&pen);
  RGBColor saved;
  GetForeColor(&saved);
  if (text != nullptr) RGBForeColor(text);
  DrawPiece(te, shown.c_str(), 0, static_cast<int32_t>(shown.size()));
  Point after{};
  GetPen(&after);
  RGBForeColor(&line);
  MoveTo(pen.h, static_cast<int16_t>(pen.v + 2));
  LineTo(after.h, static_cast<int16_t>(pen.v + 2));
  MoveTo(after.h, after.v);
  RGBForeColor(&saved);
}

// Widens each 8-bit part to the high byte of a 16-bit one: 0x3366CC becomes 0x3300, 0x6600,
// 0xCC00.
RGBColor CellBackground(uint32_t rgb) {
  return RGBColor{static_cast<uint16_t>(((rgb >> 16) & 0xFF) << 8), static_cast<uint16_t>(((rgb >> 8) & 0xFF) << 8),
                  static_cast<uint16_t>((rgb & 0xFF) << 8)};
}

// A cell's text up to a further row code, which it never draws.
int32_t CellShownLength(const char* text, const TableCellBox& c) {
  const char* nested = static_cast<const char*>(memmem(text + c.start, static_cast<size_t>(c.end - c.start), "[$A", 3));
  return nested != nullptr ? static_cast<int32_t>(nested - (text + c.start)) : c.end - c.start;
}

void DrawCellText(TEHandle cell);

// The code of a table cell under a point, found in the cell's own record and given as the
// offset of the same code in the row's text; -1 when there is none.
int32_t FindCodeInTableRow(TEHandle te, int32_t line, Point where, int32_t* codeEnd) {
  // Works with FindCodeAtPoint in both directions: that method asks here first, and this one calls
  // it again on the record of the cell under the point. Offsets in that record do not fit the
  // row's text, so the code found is searched again in the row.
  const char* text = TextOf(te);
  const int32_t lineStart = TEGetLineStart(te, line);
  const int32_t lineEnd = line + 1 < (*te)->nLines ? TEGetLineStart(te, line + 1) : (*te)->length;
  const char* found = static_cast<const char*>(memmem(text + lineStart, static_cast<size_t>(lineEnd - lineStart), "[$A", 3));
  if (found == nullptr) return -1;
  Point at{};
  // The x position of the row code stands in for the pen position DrawTableRow starts from, which
  // gives the same cell boxes as on screen.
  TEGetPoint(static_cast<int32_t>(found - text), te, &at);
  TableGrid grid;
  TableCellBox cells[kTableMaxColumns];
  const int count = TableRowCells(te, line, at.h, &grid, cells);
  for (int k = 0; k < count; ++k) {
    const TableCellBox& c = cells[k];
    if (!PtInRect(where, &c.rect)) continue;
    Rect inner{};
    TEHandle cell = NewTableCellText(te, false, grid, c, &inner);
    if (cell == nullptr) return -1;
    char code[256];
    const int32_t inCell = FindCodeAtPoint(cell, where, code, sizeof code);
    TEDispose(cell);
    if (inCell < 0) return -1;
    // The same code in the cell's markup: the row's text keeps the cell untranslated.
    const int32_t n = static_cast<int32_t>(strlen(code));
    // Takes the first matching code in the cell; if the same code occurs twice, the offset is that
    // of the first.
    for (int32_t i = c.start; i + 2 + n <= c.end; ++i) {
      if (!CodeStartsAt(text, i, c.end) || memcmp(text + i + 2, code, static_cast<size_t>(n)) != 0) continue;
      *codeEnd = CodeEnd(text, i, c.end);
      return i;
    }
    return -1;
  }
  return -1;
}

// Draws the row of the pen's line: each cell's background, its text in a record of its own
// laid out in the cell, and its frame.
void DrawTableRow(TEHandle te) {
  Point pen{};
  GetPen(&pen);
  // One pixel above the baseline is surely inside the pen's line, so the offset found there leads
  // to the right line number.
  const int32_t offset = TEGetOffset(PackPoint(Point{static_cast<int16_t>(pen.v - 1), static_cast<int16_t>(pen.h)}), te);
  TableGrid grid;
  TableCellBox cells[kTableMaxColumns];
  const int count = TableRowCells(te, TEOffsetToLine(te, offset), pen.h, &grid, cells);
  for (int k = 0; k < count; ++k) {
    const TableCellBox& c = cells[k];
    const TableColumn& column = grid.column[c.column];
    // A background of 0 means none, so such a cell is left unpainted.
    if (column.background != 0) {
      const RGBColor colour = CellBackground(column.background);
      EraseRectRGB(&c.rect, &colour);
    }
    Rect inner{};
    if (TEHandle cell = NewTableCellText(te, true, grid, c, &inner)) {
      DrawCellText(cell);
      TEDispose(cell);
    }
    if (column.framed) {
      Rect frame = c.rect;
      // The frame is one pixel wider than the cell, so neighbours share their edge: a cell ending
      // at 100 draws its right side on pixel 100, where the next cell draws its left side.
      frame.right = static_cast<int16_t>(frame.right + 1);
      FrameRect(&frame);
    }
  }
  MoveTo(pen.h, pen.v);
}

// Draws one code; false when the rest of the run is not drawn (a table row).
bool DrawCode(TEHandle te, const char* text, int32_t i, int32_t e, int32_t runEnd, int32_t* bandIndex) {
  const char* code = text + i + 2;
  const int32_t codeLength = e - (i + 2) - (text[e - 1] == ']' ? 1 : 0);
  Point pen{};
  GetPen(&pen);
  switch (code[0]) {
    case '*':
      Move(static_cast<int16_t>(CodeWidth(te, code, codeLength)), 0);
      break;
    // A rule through the middle of the line, from the pen to the destination's right edge; the pen
    // returns, so the text after it starts where the rule does.
    case '-': {
      TEFontMetrics m{};
      FontInfoOfPort(&m);
      const int16_t v = static_cast<int16_t>(pen.v - (m.ascent + m.descent) / 2);
      MoveTo(pen.h, v);
      LineTo(static_cast<int16_t>(std::min<int32_t>((*te)->destRect.right, INT16_MAX)), v);
      MoveTo(pen.h, pen.v);
      break;
    }
    case '.':
      DrawBullet(te, code, codeLength, e >= runEnd || text[e] == '\r' || text[e] == '\n');
      break;
    // Draws nothing itself: the palette index is handed back, and DrawStyledRun paints the band
    // behind the next piece of text.
    case 'B': {
      char number[16];
      const int32_t n = std::min<int32_t>(codeLength - 1, 15);
      memcpy(number, code + 1, static_cast<size_t>(std::max(n, 0)));
      number[std::max(n, 0)] = 0;
      int16_t index = 0;
      MyScanf(number, "%hd", &index);
      *bandIndex = index;
      break;
    }
    case 'J': {
      RGBColor colour;
      GetPaletteColor(247, &colour);
      // A jump reads in its style's colour, underlined in the link colour.
      DrawUnderlinedText(te, LinkCodeShownText(std::string(code, static_cast<size_t>(codeLength)).c_str()), nullptr,
                         colour);
      break;
    }
    case 'h': {
      const RGBColor blue{0, 0, 0xD400};
      DrawUnderlinedText(te, std::string(code, static_cast<size_t>(codeLength)), &blue, blue);
      // Text after an address keeps this colour to the end of the run, where DrawStyledRun sets
      // the style's colour again.
      ForeColor(33);
      break;
    }
    case 'I': {
      int16_t id = 0, rise = 0;
      IconCodeParameters(code, codeLength, &id, &rise);
      // A rise counts upwards and DrawIconAtPen downwards, hence the sign: a rise of 4 puts the
      // icon 4 pixels higher.
      DrawIconAtPen(id, static_cast<int16_t>(-rise));
      break;
    }
    case 'X':
      // The condition itself draws the icon. Only if that fails is a plain frame drawn, with the
      // pen moved by the 24 pixels CodeWidth gives.
      if (codeLength > 1 && code[1] == 'B' && !DrawIconAtPen(800, -4)) {
        Rect button{static_cast<int16_t>(pen.v - 14), static_cast<int16_t>(pen.h + 2), static_cast<int16_t>(pen.v + 2),
                    static_cast<int16_t>(pen.h + 20)};
        FrameRect(&button);
        MoveTo(static_cast<int16_t>(pen.h + 24), pen.v);
      }
      break;
    case 'A':
      DrawTableRow(te);
      return false;
    default:
      break;
  }
  return true;
}

}  // namespace

// Draws one run from the pen on. In `state`, bit 1 means the line is inside a comment and bit 2
// that its table row is drawn; bit 2 is passed through untouched. Coloured records take the first
// branch and never reach the codes. The colour found on entry is set again at the end.
bool DrawStyledRun(TEHandle te, int32_t, const char* text, int32_t length, int32_t* state) {
  if (text == nullptr || length <= 0) return true;
  const ScriptWindowRecord* w = OwnerOf(te);
  RGBColor base;
  GetForeColor(&base);
  int32_t band = -1;
  const auto drawText = [&](int32_t from, int32_t n) {
    // The band is painted just before the first text that follows its code, so an indent in
    // between stays unpainted. It reaches to the view's right edge and is then cleared, so that
    // later pieces do not erase what is already drawn.
    if (band >= 0) {
      RGBColor colour;
      GetPaletteColor(static_cast<int16_t>(band), &colour);
      Point pen{};
      GetPen(&pen);
      TEFontMetrics m{};
      FontInfoOfPort(&m);
      Rect r{static_cast<int16_t>(pen.v - m.ascent), pen.h, static_cast<int16_t>(pen.v + m.ascent + m.leading),
             (*te)->viewRect.right};
      EraseRectRGB(&r, &colour);
      band = -1;
    }
    DrawPiece(te, text, from, n);
  };
  if (w != nullptr && w->syntaxColouring) {
    bool inComment = (*state & 1) != 0;
    std::vector<ColouredPiece> pieces;
    ColourScriptRun(text, length, &inComment, &pieces);
    for (const ColouredPiece& p : pieces) {
      // Byte 1 is no word byte, so it is always a piece of its own and can be skipped without
      // losing text.
      if (text[p.start] == 1) continue;
      RGBColor colour;
      GetPaletteColor(ScriptColourIndex(p.role), &colour);
      RGBForeColor(&colour);
      drawText(p.start, p.length);
    }
    *state = (inComment ? 1 : 0) | (*state & 2);
    RGBForeColor(&base);
    return true;
  }
  for (int32_t i = 0; i < length;) {
    const char c = text[i];
    if (c == 1 || c == '\t') {
      if (c == '\t') {
        Point pen{};
        GetPen(&pen);
        const float tab = TabWidthOf(te);
        const int32_t left = (*te)->destRect.left;
        // Stops count from the destination's left edge, not from the run's start: with left 10,
        // tab 32 and the pen at 50, the pen goes to 74.
        MoveTo(static_cast<int16_t>(left + tab * (static_cast<int32_t>((pen.h - left) / tab) + 1)), pen.v);
      }
      ++i;
    } else if (CodeStartsAt(text, i, length)) {
      const int32_t e = CodeEnd(text, i, length);
      // A table row has drawn the rest of the line, so the loop ends, but the colour below is
      // still restored.
      if (!DrawCode(te, text, i, e, length, &band)) break;
      i = e;
    } else {
      int32_t n = 1;
      while (i + n < length && text[i + n] != 1 && text[i + n] != '\t' && text[i + n] != '[') ++n;
      drawText(i, n);
      i += n;
    }
  }
  RGBForeColor(&base);
  return true;
}

// Gives the start of the code around an offset, or -1. It looks forward for "]", giving up at
// another "[", then back for "[$". In "ab[$*B]c", offset 4 finds "]" at 6 and returns 2, while
// offset 0 meets "[" first and gives -1. Both searches together are limited to about 200 bytes, as
// this runs for single offsets of long texts.
int32_t CodeAround(const char* text, int32_t length, int32_t offset) {
  if (text == nullptr || offset < 0 || offset >= length) return -1;
  int32_t from = offset;
  // On the opening bracket itself the search starts one byte later, or it would stop at once at
  // its own "[".
  if (text[from] == '[') ++from;
  int32_t d = 0;
  int32_t closing = -1;
  for (int32_t i = from; i < length && d < 200; ++i, ++d) {
    if (text[i] == '[') break;
    if (text[i] == ']') {
      closing = i;
      break;
    }
  }
  if (closing < 0) return -1;
  for (int32_t i = from, back = 0; i >= 0 && back <= 200 - d; --i, ++back)
    if (i + 1 < length && text[i] == '[' && text[i + 1] == '$') return i;
  return -1;
}

// In a UTF-8 record, offset 0 and the continuation bytes of a character count as part of a word.
// Offsets outside the text do not.
Boolean WordBreakHook(TEHandle te, int32_t offset) {
  const char* text = TextOf(te);
  if (text == nullptr || offset < 0 || offset >= (*te)->length) return false;
  const unsigned char c = static_cast<unsigned char>(text[offset]);
  if (TEIsUTF8(te) && (offset == 0 || (c & 0xC0) == 0x80)) return true;
  return IsScriptWordByte(c);
}

Boolean InsideCodeHook(TEHandle te, int32_t offset) {
  return CodeAround(TextOf(te), (*te)->length, offset) >= 0;
}

// Refuses to wrap a line with a row code, because TableRowCells reads the cells from one line only
// and the wrapped rest would be lost to it. The code's last bytes may lie past the tested stretch,
// so they are checked against the whole text.
Boolean BreakAllowedHook(TEHandle te, int32_t lineStart, int32_t length) {
  const char* text = TextOf(te);
  if (text == nullptr) return true;
  const int32_t n = (*te)->length;
  const int32_t end = std::min(lineStart + length, n);
  for (int32_t i = std::max(lineStart, 0); i < end && i + 2 < n; ++i)
    if (text[i] == '[' && text[i + 1] == '$' && text[i + 2] == 'A') return false;
  return true;
}

// Indents the continued lines of a paragraph like its first one. With a tab of 32, a paragraph
// starting with "[$*B]" and one tab gives 64. A first line, or a paragraph starting with another
// code, gets 0.
float WrappedLineIndent(TEHandle te, int32_t, int32_t lineStart) {
  const char* text = TextOf(te);
  if (text == nullptr || lineStart <= 0 || lineStart > (*te)->length) return 0;
  if (text[lineStart - 1] == '\r' || text[lineStart - 1] == '\n') return 0;
  // Walks back to the start of the paragraph, which may lie several wrapped lines above.
  int32_t p = lineStart - 1;
  while (p > 0 && text[p - 1] != '\r' && text[p - 1] != '\n') --p;
  const float tab = TabWidthOf(te);
  float indent = 0;
  int32_t i = p;
  const int32_t n = (*te)->length;
  if (i < n && text[i] == '[') {
    if (i + 4 < n && text[i + 1] == '$' && text[i + 2] == '*' && text[i + 4] == ']') {
      indent = tab * static_cast<float>(std::max(0, text[i + 3] - 'A'));
      i += 5;
    } else {
      return 0;
    }
  }
  while (i < n && text[i] == '\t') {
    indent += tab;
    ++i;
  }
  return indent;
}

namespace {

Boolean HookWordChar(TEHandle te, int32_t offset) { return WordBreakHook(te, offset); }
Boolean HookInsideCode(TEHandle te, int32_t offset) { return InsideCodeHook(te, offset); }

// A line can arrive as several runs, one hook call each; this remembers between them which record
// and line is being drawn and the state bits of DrawStyledRun.
struct LineState {
  TEHandle te = nullptr;
  int32_t line = -1;
  int32_t state = 0;
};
// Stays across resets: the comment bit of the line being drawn, set again at each line.
LineState gLineState;

void HookDrawRun(TEHandle te, int32_t line, const char* text, int32_t length, float, float) {
  if (gLineState.te != te || gLineState.line != line) gLineState = {te, line, 0};
  // A table row draws the whole line from its code: the line's later runs are in its cells.
  if (gLineState.state & 2) return;
  // The bit is set before drawing, so the runs after the one with the row code return above
  // instead of drawing raw cell text over the table.
  if (length >= 3 && memmem(text, static_cast<size_t>(length), "[$A", 3) != nullptr) gLineState.state |= 2;
  DrawStyledRun(te, 0, text, length, &gLineState.state);
}

float HookMeasure(TEHandle te, int32_t, const char* text, int32_t start, int32_t length) {
  if (length <= 0 || text == nullptr) return 0;
  // The width of a tab depends on where it stands in the line, which is not known here, so a
  // negative value is returned in place of a width.
  if (text[start] == '\t') return -1.0f;
  if (ColouredRecord(te)) return PieceWidth(te, text, start, length);
  return MeasureStyledRun(te, text, start, length);
}

Boolean HookBreak(TEHandle te, int32_t lineStart, int32_t length) { return BreakAllowedHook(te, lineStart, length); }
float HookIndent(TEHandle te, int32_t line, int32_t lineStart) { return WrappedLineIndent(te, line, lineStart); }

}  // namespace

// The two word hooks are always set. Cell records ask for drawing but not for the wrapped indent.
// The hooks read hookData, so it should be set before the record is laid out or drawn.
void InstallStyledTextHooks(TEHandle te, bool drawing, bool wrappedIndent) {
  TESetWordCharHook(HookWordChar, te);
  TESetWordCharHook2(HookInsideCode, te);
  if (drawing) {
    (*te)->hooks.drawText = HookDrawRun;
    (*te)->hooks.measure = HookMeasure;
    (*te)->hooks.wrapAllowed = HookBreak;
  }
  if (wrappedIndent) (*te)->hooks.lineIndent = HookIndent;
}

namespace {

// A nested record draws with its own line state; the row's line goes on with its own after.
void DrawCellText(TEHandle cell) {
  // TEUpdate runs HookDrawRun for the cell and overwrites the shared state. Without the copy the
  // row would lose its bit 2, and its later runs would be drawn over the cells.
  const LineState saved = gLineState;
  TEUpdate(&(*cell)->viewRect, cell);
  gLineState = saved;
}

// A length at 72 dots per inch at the zoom of the row's record: 0 stays 0, any other at
// least 1 pixel.
int16_t ZoomedLength(TEHandle row, const ScriptWindowRecord* w, int16_t length) {
  // The zoom is the record's tab width over the window's own: 64 over 32 is 2, so a margin of 5
  // becomes 10 (10.5 cut).
  if (length == 0) return 0;
  const float zoom = w->tabWidth > 0 ? TabWidthOf(row) / static_cast<float>(w->tabWidth) : 1.0f;
  return static_cast<int16_t>(std::max(1.0f, static_cast<float>(length) * zoom + 0.5f));
}

}  // namespace

// Builds a record for one cell, for drawing and for finding codes alike, so both see the same
// layout. The caller owns it and must dispose it. Null comes back without an owner window or text,
// or for a column out of range. `out`, if given, receives the rectangle of the text.
TEHandle NewTableCellText(TEHandle row, bool showing, const TableGrid& grid, const TableCellBox& cell, Rect* out) {
  ScriptWindowRecord* w = row != nullptr ? OwnerOf(row) : nullptr;
  const char* text = row != nullptr ? TextOf(row) : nullptr;
  if (w == nullptr || text == nullptr || cell.column < 0 || cell.column >= kTableMaxColumns) return nullptr;
  const int16_t em = ZoomedLength(row, w, grid.margin);
  Rect inner = cell.rect;
  InsetRect(&inner, em, em);
  if (out != nullptr) *out = inner;
  // For drawing, the text is clipped to the area inside the margins; for finding a code the view
  // is the whole cell, margins included.
  Rect view = showing ? inner : cell.rect;
  TEHandle te = TEStyleNew(&inner, &view);
  if (te == nullptr) return nullptr;
  (*te)->hookData = w;
  // Encoding, tab width, hooks and alignment are taken over before the text goes in, since the
  // line layout depends on them.
  TESetUTF8Mode(te, TEIsUTF8(row));
  TESetTabWidth(te, TabWidthOf(row));
  InstallStyledTextHooks(te, true, false);
  TESetAlignment(grid.column[cell.column].justification, te);
  TESetEraseLines(0, te);
  if (grid.column[cell.column].background != 0) {
    const RGBColor colour = CellBackground(grid.column[cell.column].background);
    TESetBackColor(te, &colour);
  }
  TextStyle style{};
  int16_t height = 0, ascent = 0;
  // The cell starts in the style the row's text has at the cell's first byte.
  TEGetStyle(cell.start, &style, &height, &ascent, row);
  TESetStyle(kTEStyleAll, &style, false, te);
  // Filled without drawing: the caller draws the cell when it is laid out.
  (*te)->noRedraw = 1;
  TranslateCellMarkup(w, te, text + cell.start, static_cast<size_t>(CellShownLength(text, cell)), style);
  TECalText(te);
  (*te)->noRedraw = 0;
  // A row not sized for its margins (one line high) keeps its first line inside the cell.
  const int32_t room = cell.rect.bottom - cell.rect.top;
  const int32_t lineHeight = (*te)->nLines > 0 ? static_cast<int32_t>(TEGetHeight(0, 0, te)) : 0;
  // Uses a smaller margin when the row is too low: with 20 pixels of room, a 16-pixel line and a
  // margin of 5 it is 2. With 60 pixels of room it stays 5. Only top and bottom change, so the
  // line breaks stay valid and no new layout is needed.
  const int16_t vertical = static_cast<int16_t>(std::clamp<int32_t>((room - lineHeight) / 2, 0, em));
  if (vertical != em) {
    inner.top = static_cast<int16_t>(cell.rect.top + vertical);
    inner.bottom = static_cast<int16_t>(cell.rect.bottom - vertical);
    (*te)->destRect.top = inner.top;
    (*te)->destRect.bottom = inner.bottom;
    if (showing) {
      (*te)->viewRect.top = inner.top;
      (*te)->viewRect.bottom = inner.bottom;
    }
    if (out != nullptr) *out = inner;
  }
  return te;
}

// Returns the offset of the code under a point, or -1, and copies its text without "[$" and "]",
// cut to `size`. In "See [$Jpage]" a point on the "a" returns 4 and copies "Jpage". On failure the
// buffer is an empty string. `code` may be null when only the offset matters.
int32_t FindCodeAtPoint(TEHandle te, Point where, char* code, size_t size) {
  if (code != nullptr && size > 0) code[0] = 0;
  const char* text = TextOf(te);
  if (text == nullptr) return -1;
  const int32_t offset = TEGetOffset(PackPoint(where), te);
  const int32_t line = TEOffsetToLine(te, offset);
  const int32_t start = TEGetLineStart(te, line);
  const int32_t n = (*te)->length;
  int32_t cellCodeEnd = -1;
  // Cells come first: their text is drawn in boxes of its own, so the offset the row's record
  // gives for the point says nothing about what is seen there.
  const int32_t inCell = FindCodeInTableRow(te, line, where, &cellCodeEnd);
  if (inCell >= 0) {
    if (code != nullptr && size > 0) {
      const int32_t len = std::min<int32_t>(cellCodeEnd - (inCell + 2) - (text[cellCodeEnd - 1] == ']' ? 1 : 0),
                                            static_cast<int32_t>(size) - 1);
      memcpy(code, text + inCell + 2, static_cast<size_t>(std::max(len, 0)));
      code[std::max(len, 0)] = 0;
    }
    return inCell;
  }
  for (int32_t i = start; i <= offset && i < n; ++i) {
    if (!CodeStartsAt(text, i, n)) continue;
    const int32_t e = CodeEnd(text, i, n);
    if (e > offset) {
      if (code != nullptr && size > 0) {
        const int32_t len = std::min<int32_t>(e - (i + 2) - (text[e - 1] == ']' ? 1 : 0), static_cast<int32_t>(size) - 1);
        memcpy(code, text + i + 2, static_cast<size_t>(std::max(len, 0)));
        code[std::max(len, 0)] = 0;
      }
      return i;
    }
    // Together with the loop's ++i this goes on right after the code, so its inner bytes are not
    // tested as starts.
    i = e - 1;
  }
  return -1;
}

// Counts an X code as clickable too, although ClickStyledCode returns false for it and leaves it
// to its caller.
bool IsClickableCodeAtPoint(const ScriptWindowRecord* w, Point where) {
  char code[256];
  if (w == nullptr || w->te == nullptr || FindCodeAtPoint(w->te, where, code, sizeof code) < 0) return false;
  return code[0] == 'X' || code[0] == 'h' || code[0] == 'J';
}

// An "h" code is the address itself, its letter included, so the code is returned whole. Anything
// not starting with one of the two web schemes gives an empty string, which ClickStyledCode does
// not open.
std::string LinkCodeAddress(const char* code) {
  if (code == nullptr) return "";
  if (strncmp(code, "http://", 7) == 0 || strncmp(code, "https://", 8) == 0) return code;
  return "";
}

// Builds the title code a jump looks for: "Jsee_page$Page" gives "[$TPage]", and without "$" the
// shown text is the target too, so "JIntro" gives "[$TIntro]". Underscores are kept here.
std::string LinkCodeTitle(const char* code) {
  if (code == nullptr || code[0] != 'J') return "";
  const char* dollar = strchr(code + 1, '$');
  return "[$T" + std::string(dollar ? dollar + 1 : code + 1) + "]";
}

// The counterpart for the screen: "Jsee_page$Page" reads "see page".
std::string LinkCodeShownText(const char* code) {
  if (code == nullptr || code[0] != 'J') return "";
  const char* dollar = strchr(code + 1, '$');
  std::string shown(code + 1, dollar ? static_cast<size_t>(dollar - code - 1) : strlen(code + 1));
  std::replace(shown.begin(), shown.end(), '_', ' ');
  return shown;
}

// True only when something was done: an address was opened or a jump found its title. False leaves
// the click to the caller.
bool ClickStyledCode(TEHandle te, Point where) {
  char code[256];
  if (FindCodeAtPoint(te, where, code, sizeof code) < 0) return false;
  if (code[0] == 'h') {
    const std::string address = LinkCodeAddress(code);
    return !address.empty() && OpenURL(address.c_str());
  }
  if (code[0] == 'J') {
    const std::string title = LinkCodeTitle(code);
    const char* text = TextOf(te);
    // The closing "]" is part of the search, so a title that merely begins with the wanted one
    // does not match. The first match in the whole text wins.
    const char* found = text ? static_cast<const char*>(memmem(text, static_cast<size_t>((*te)->length), title.data(), title.size())) : nullptr;
    if (found == nullptr) return false;
    const int32_t at = static_cast<int32_t>(found - text);
    // An empty selection at the title moves the insertion point there, which TESelView then
    // scrolls into view.
    TESetSelect(at, at, te);
    TESelView(te);
    return true;
  }
  return false;
}
