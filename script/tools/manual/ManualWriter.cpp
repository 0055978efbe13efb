/*
 * Translates manual text written in bracket markup into styled runs of a script window, with an
 * index window filled alongside. The printf-like writers end in WriteManualFormatted, which cuts
 * the formatted text at carriage returns and passes the lines to TranslateMarkupText; that inserts
 * the plain stretches and lets HandleMarkupTag act on the tags. Text goes in with the window's
 * current writeStyle, so a style must be set before the text it applies to. ManualContext carries
 * section number, nesting depth and size offset from call to call. Headings and included files
 * re-enter the writers, while table cells use the same translator without a context.
 */
#include "script/tools/manual/ManualWriter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/SectionList.h"
#include "script/tools/manual/ManualFiles.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"

// Reverses the eight bytes in place by moving the lowest byte of v into the low end of r eight
// times. The work is done unsigned so that the right shift brings in zeros for negative values
// too.
void ByteSwap64(int64_t* value) {
  if (value == nullptr) return;
  uint64_t v = static_cast<uint64_t>(*value), r = 0;
  for (int i = 0; i < 8; ++i, v >>= 8) r = (r << 8) | (v & 0xFF);
  *value = static_cast<int64_t>(r);
}

const char* SectionNumberText(int64_t n) {
  // Stays across resets: a scratch buffer, rewritten at every call.
  static char text[64];
  // Zero and negative numbers give "0" with no dot, unlike the dotted form built below.
  if (n <= 0) {
    std::snprintf(text, sizeof text, "%s", "0");
    return text;
  }
  int digits[12];
  int count = 0;
  // Takes base-100 digits from the low end, so 10203 yields 3, 2, 1 and the loop below walks them
  // backwards. An int64_t has at most ten such digits, so neither the limit of 12 nor the 64-byte
  // text cuts anything.
  for (int64_t v = n; v > 0 && count < 12; v /= 100) digits[count++] = static_cast<int>(v % 100);
  size_t at = 0;
  for (int i = count - 1; i >= 0; --i)
    at += static_cast<size_t>(std::snprintf(text + at, sizeof text - at, "%d.", digits[i]));
  return text;
}

// Reads dotted decimal parts back into the base-100 form: "1.2.3" goes through 1 and 102 to 10203,
// with or without a final dot. Reading stops at the first character that doesn't fit the pattern;
// null or text without a leading digit gives 0.
int64_t ParseSectionNumber(const char* text) {
  int64_t n = 0;
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p >= '0' && *p <= '9') {
    int64_t part = 0;
    while (*p >= '0' && *p <= '9') part = part * 10 + (*p++ - '0');
    // Leaves before the multiplication below could overflow, keeping the parts gathered so far.
    if (n > INT64_MAX / 100 - 100) return n;
    // The remainder keeps a part within its two digits: "1.105" becomes 105, which reads as 1.5,
    // rather than carrying into the part before it.
    n = n * 100 + part % 100;
    if (*p != '.') break;
    ++p;
  }
  return n;
}

// Appends a first child: 102 (1.2) becomes 10201 (1.2.1), and the old number is returned. Passing
// that number to SetSection later lands on 103, the section after the parent. The bound keeps the
// multiplication from overflowing, in which case the number stays as it was.
int64_t EnterSubsection(ManualContext* c) {
  const int64_t was = c->section;
  if (c->section < INT64_MAX / 100 - 1) c->section = c->section * 100 + 1;
  return was;
}
// Drops the last base-100 digit and moves on to the parent's next sibling: 10203 (1.2.3) becomes
// 103 (1.3).
void LeaveSubsection(ManualContext* c) { c->section = c->section / 100 + 1; }
void NextSection(ManualContext* c) { ++c->section; }
// The argument is the section already finished, since the context is set to the one after it.
void SetSection(ManualContext* c, int64_t n) { c->section = n + 1; }

// ---- Styles ----

namespace {

// Attributes are replaced one by one, so a caller can change the size alone by passing -1 for font
// and face.
void ApplyWriterStyle(TextStyle* s, int16_t font, int16_t size, int16_t face) {
  if (font >= 0) s->font = font;
  if (size >= 0) s->size = size;
  if (face >= 0) s->face = static_cast<uint8_t>(face);
}

TEHandle WriterTextOf(const ScriptWindowRecord* w) { return w != nullptr ? w->te : nullptr; }

}  // namespace

void SetWindowStyle(ScriptWindowRecord* w, int16_t font, int16_t size, int16_t face) {
  if (w != nullptr) ApplyWriterStyle(&w->writeStyle, font, size, face);
}

void SetManualStyle(ManualContext* c, int16_t font, int16_t size, int16_t face) {
  if (c == nullptr) return;
  SetWindowStyle(c->output, font, size, face);
  SetWindowStyle(c->index, font, size, face);
}

void SetManualStyleMain(ManualContext* c, int16_t font, int16_t size, int16_t face) {
  if (c != nullptr) SetWindowStyle(c->output, font, size, face);
}

int16_t HeadingSize(int level) {
  static const int16_t kSizes[] = {48, 24, 16, 15, 14};
  return kSizes[std::clamp(level, 0, 4)];
}

// The size follows the depth of the current section number: with no offset, 10203 has depth 2 and
// gives 16 points. Both windows take it, so the body style has to be set again before ordinary
// text follows.
void SetHeadingStyle(ManualContext* c) {
  if (c == nullptr) return;
  SetManualStyle(c, kManualBodyFont, HeadingSize(SectionDepth(c->section) + c->levelOffset), 1);
}

void SetBodyStyle(ManualContext* c) { SetManualStyle(c, kManualBodyFont, 14, 0); }

void SetIndexedStyle(ManualContext* c, bool alsoIndex, int16_t font, int16_t size, int16_t face) {
  if (c == nullptr) return;
  SetWindowStyle(c->output, font, size, face);
  if (alsoIndex) SetWindowStyle(c->index, font, size, face);
}

// Bold imported text is given the heading size of the current section, not just a bold face.
void SetHtmlImportStyle(ManualContext* c, bool bold) {
  if (c == nullptr) return;
  if (bold) SetManualStyle(c, kManualBodyFont, HeadingSize(SectionDepth(c->section) + c->levelOffset), 1);
  else SetManualStyle(c, kManualBodyFont, 14, 0);
}

// Exclusive or means that the same tag opens and closes a face: a second call with the same bit
// switches it off again.
void ToggleWindowFace(ScriptWindowRecord* w, int16_t face) {
  if (w != nullptr) w->writeStyle.face = static_cast<uint8_t>(w->writeStyle.face ^ face);
}

// ---- Insertion ----

namespace {

// Builds a style scrap with a single run starting at offset 0: the run count of 1 in the first two
// bytes, then one entry. The caller owns the handle and disposes of it after the insertion; null
// means that it could not be allocated.
Handle WriterStyleScrap(const TextStyle& s) {
  Handle scrap = IxelNewHandleClear(StyleScrapSize(1), FourCC("styl"));
  if (scrap == nullptr) return nullptr;
  int16_t one = 1;
  std::memcpy(*scrap, &one, sizeof one);
  TEScrapEntry e{};
  e.start = 0;
  e.font = s.font;
  e.face = s.face;
  e.size = s.size;
  e.color = s.color;
  SetStyleScrapEntry(scrap, 0, &e);
  return scrap;
}

void InsertInStyle(TEHandle te, const TextStyle& style, const char* text, size_t length) {
  if (te == nullptr || length == 0) return;
  // The insertion happens at the selection, so it is first collapsed to the end of the text. This
  // is what makes the ordinary writers append wherever the selection was before.
  TESetSelectionQuiet(te, (*te)->length, (*te)->length);
  Handle scrap = WriterStyleScrap(style);
  TEStyleInsertNoCaret(text, static_cast<int32_t>(std::min<size_t>(length, INT32_MAX / 2)), scrap, te);
  if (scrap != nullptr) IxelDisposeHandle(scrap);
  TESetSelectionQuiet(te, (*te)->length, (*te)->length);
}

void InsertWriterString(ScriptWindowRecord* w, const std::string& s) { InsertManualBytes(w, s.data(), s.size()); }

// Inserts at an earlier offset (the table header before its row).
void InsertStyledAt(ScriptWindowRecord* w, int32_t offset, const TextStyle& style, const std::string& s) {
  TEHandle te = WriterTextOf(w);
  if (te == nullptr || s.empty()) return;
  // An offset outside the text is brought to its nearest end. Once the text is in, the selection
  // goes back to the end, as after an append. Offsets that a caller noted beyond this point are
  // then too small by the length inserted.
  offset = std::clamp(offset, 0, (*te)->length);
  TESetSelectionQuiet(te, offset, offset);
  Handle scrap = WriterStyleScrap(style);
  TEStyleInsertNoCaret(s.data(), static_cast<int32_t>(s.size()), scrap, te);
  if (scrap != nullptr) IxelDisposeHandle(scrap);
  TESetSelectionQuiet(te, (*te)->length, (*te)->length);
}

int32_t WindowTextLength(const ScriptWindowRecord* w) {
  TEHandle te = WriterTextOf(w);
  return te != nullptr ? (*te)->length : 0;
}

// One letter stands for the depth: 0 gives A, 2 gives C, and depths past 25 stay at Z so that the
// code remains a letter.
std::string MarkupIndentCode(int depth) {
  const int letter = 'A' + std::clamp(depth, 0, 25);
  return std::string("[$*") + static_cast<char>(letter) + "]";
}

// The indent adds the markup's own nesting to the section's depth, so text in section 1.2 (depth
// 1) inside one opened level is written at depth 2.
int WriterDepth(const ManualContext* c) { return SectionDepth(c->section) + c->depth; }

}  // namespace

void InsertManualBytes(ScriptWindowRecord* w, const char* text, size_t length) {
  if (w != nullptr) InsertInStyle(w->te, w->writeStyle, text, length);
}

void InsertManualBytesAt(ScriptWindowRecord* w, int32_t offset, const char* text, size_t length) {
  if (w != nullptr && text != nullptr) InsertStyledAt(w, offset, w->writeStyle, std::string(text, length));
}

// Measures the font at growing sizes, starting from the height itself, until ascent plus descent
// reaches it. If the font reports no metrics, a fifth is added to the size instead: for height 20
// the first try gives 24, so 21 is returned. The measuring changes the current port's font and
// size, which is why both are saved and put back.
int16_t SizeForHeight(int16_t font, int16_t height) {
  if (height <= 0) return 1;
  const int16_t savedFont = GetPortTextFont();
  const float savedSize = GetPortTextSizeF();
  TextFont(font);
  int16_t size = height;
  for (int guard = 0; guard < 2000 && size < 4000; ++guard, ++size) {
    TextSize(size);
    FontInfo info{};
    GetFontInfo(&info);
    const int reach = info.ascent + info.descent > 0 ? info.ascent + info.descent : size + size / 5;
    if (reach >= height) break;
  }
  TextFont(savedFont);
  TextSize(savedSize);
  return static_cast<int16_t>(size + 1);
}

// Spells the grid out as a code in which a column states only what differs from the column before,
// the first being compared with a default TableColumn. One line and a margin of 4 are left unsaid,
// so a reader of the code must assume the same defaults. Two default columns come out as two bare
// bars after the count.
void TableHeaderCode(const TableGrid& t, char* out, size_t size) {
  std::string code = "[$ANC" + std::to_string(t.columns);
  if (t.lines != 1) code += ",NL" + std::to_string(t.lines);
  if (t.margin != 4) code += ",EM" + std::to_string(t.margin);
  TableColumn previous;
  for (int i = 0; i < std::clamp<int>(t.columns, 0, kTableMaxColumns); ++i) {
    const TableColumn& col = t.column[i];
    code += "|";
    if (col.weight != previous.weight) code += std::to_string(col.weight);
    if (col.justification != previous.justification)
      code += col.justification == 0 ? ",JL" : col.justification > 0 ? ",JC" : ",JR";
    if (col.framed != previous.framed) code += col.framed ? ",F1" : ",F0";
    if (col.background != previous.background) {
      char hex[16];
      std::snprintf(hex, sizeof hex, ",BC%06X", static_cast<unsigned>(col.background & 0xFFFFFF));
      code += hex;
    }
    previous = col;
  }
  code += "]";
  std::snprintf(out, size, "%s", code.c_str());
}

void WriteTableHeader(ScriptWindowRecord* w, const TableGrid& table) {
  if (w == nullptr) return;
  char code[1024];
  TableHeaderCode(table, code, sizeof code);
  TextStyle tab = w->writeStyle;
  // The tab's size sets the height of the row: one line at 14 points with a margin of 4 asks for
  // 14 + 8 = 22. The code that follows keeps the window's own size.
  tab.size = SizeForHeight(tab.font, static_cast<int16_t>(table.lines * w->writeStyle.size + 2 * table.margin));
  InsertInStyle(w->te, tab, "\t", 1);
  InsertWriterString(w, code);
}

namespace {

void WriteTableHeaderAt(ScriptWindowRecord* w, int32_t offset, const TableGrid& table) {
  char code[1024];
  TableHeaderCode(table, code, sizeof code);
  TextStyle tab = w->writeStyle;
  tab.size = SizeForHeight(tab.font, static_cast<int16_t>(table.lines * w->writeStyle.size + 2 * table.margin));
  // Both insertions use the same offset, so the second lands in front of the first. Inserting the
  // code before the tab therefore gives tab then code, the order WriteTableHeader produces.
  InsertStyledAt(w, offset, w->writeStyle, code);
  InsertStyledAt(w, offset, tab, "\t");
}

// The tag's argument from after its opening letters to the next "]" (or the line's end).
std::string MarkupArgument(const char* from, const char* end, const char** after) {
  const char* close = static_cast<const char*>(std::memchr(from, ']', static_cast<size_t>(end - from)));
  const char* stop = close != nullptr ? close : end;
  *after = close != nullptr ? close + 1 : end;
  return std::string(from, stop);
}

// The length test comes first so that the comparison never reads past the end of the line.
bool MarkupAt(const char* p, const char* end, const char* tag) {
  const size_t n = std::strlen(tag);
  return static_cast<size_t>(end - p) >= n && std::memcmp(p, tag, n) == 0;
}

// The code text itself carries the larger size, which makes its line tall enough for the picture
// or icon it names. The style is a copy, so the window's writing size is untouched.
void InsertSizedCode(ScriptWindowRecord* w, const std::string& code, int16_t height) {
  TextStyle sized = w->writeStyle;
  sized.size = SizeForHeight(sized.font, height);
  InsertInStyle(w->te, sized, code.data(), code.size());
}

// Writes the lines of an included file (up to a line beginning with "--EOF").
void WriteIncludedFile(ManualContext* c, ScriptWindowRecord* w, const std::string& name, bool write) {
  char path[2048];
  if (!ResolveIncludeFile(name.c_str(), path, sizeof path)) return;
  bool read = false;
  const std::string text = ReadScriptFileText(path, &read);
  if (!read || !write) return;
  size_t at = 0;
  while (at < text.size()) {
    // Lines are taken in pieces of at most 253 bytes; a longer one goes on as a further paragraph.
    size_t stop = at;
    while (stop < text.size() && stop - at < 253 && text[stop] != '\r' && text[stop] != '\n') ++stop;
    std::string line = text.substr(at, stop - at);
    at = stop < text.size() && (text[stop] == '\r' || text[stop] == '\n') ? stop + 1 : stop;
    if (line.compare(0, 5, "--EOF") == 0) break;
    // The paragraph writer inserts into the context's output, so lines are written just when that
    // is the window being translated. They go through a "%s" format, which keeps percent signs in
    // the file literal.
    if (c != nullptr && c->output == w) WriteManualParagraph(c, true, false, "%s\r", line.c_str());
  }
}

// What the tag handler needs while one line is translated. Depth and table are pointers because a
// level or table opened on one line has to hold for the lines after it.
struct MarkupLine {
  ManualContext* c;
  bool alsoIndex;
  int16_t* depth;
  ScriptWindowRecord* w;
  MarkupTable* table;
  bool cell;  // a table cell: no context
};

// Handles the tag at p; returns the position after it, or null when p holds no tag of the
// translator's list.
const char* HandleMarkupTag(MarkupLine& s, const char* p, const char* end) {
  ScriptWindowRecord* w = s.w;
  // While a table is open most tags are refused with null, which leaves them in the row as raw
  // text. Only the table tags and included files are carried out there, and pictures are measured.
  const bool inTable = s.table != nullptr && s.table->open;
  const char* after = p;
  if (MarkupAt(p, end, "[b]") || MarkupAt(p, end, "[i]") || MarkupAt(p, end, "[u]")) {
    if (inTable) return nullptr;
    ToggleWindowFace(w, p[1] == 'b' ? 1 : p[1] == 'i' ? 2 : 4);
    return p + 3;
  }
  if (MarkupAt(p, end, "[$C")) {
    if (inTable) return nullptr;
    const std::string arg = MarkupArgument(p + 3, end, &after);
    // A colour index outside 0 to 255 falls back to 1.
    long n = std::strtol(arg.c_str(), nullptr, 10);
    if (n < 0 || n > 255) n = 1;
    GetColorByIndex(static_cast<int16_t>(n), &w->writeStyle.color);
    return after;
  }
  if (MarkupAt(p, end, "[+") || MarkupAt(p, end, "[-")) {
    if (inTable) return nullptr;
    w->writeStyle.size = static_cast<int16_t>(std::clamp(w->writeStyle.size + (p[1] == '+' ? 1 : -1), 1, 999));
    // The tag is taken as three characters, limited to the line's end in case the closing bracket
    // is absent.
    return std::min(p + 3, end);
  }
  if (MarkupAt(p, end, "[$P")) {
    const std::string arg = MarkupArgument(p + 3, end, &after);
    const std::string code(p, after);
    char name[256];
    bool centred = false;
    ParsePictureName(arg.c_str(), name, sizeof name, &centred);
    Rect frame{};
    PicHandle picture = LoadManualPicture(s.cell ? nullptr : w, name, &frame);
    if (picture == nullptr) IxelCollapse("Image '%s' not found", name);
    const int16_t height = picture != nullptr ? static_cast<int16_t>(frame.bottom - frame.top) : 0;
    if (picture != nullptr) IxelDisposeHandle(picture);
    // A row has to know how many text lines its tallest picture needs before its header is
    // written: a picture 40 high at size 14 asks for 40 / 14 + 1 = 3. The picture code itself
    // stays in the row's text.
    if (inTable) {
      const int16_t size = std::max<int16_t>(w->writeStyle.size, 1);
      s.table->grid.lines = std::max<int16_t>(s.table->grid.lines, picture ? static_cast<int16_t>(height / size + 1) : 1);
      return nullptr;
    }
    if (picture != nullptr) {
      if (!s.cell) AddManualPicture(w, name, 0, frame);
      InsertSizedCode(w, code, height);
    }
    return after;
  }
  if (MarkupAt(p, end, "[t]")) {
    if (inTable) return nullptr;
    InsertManualBytes(w, "\t", 1);
    return p + 3;
  }
  if (MarkupAt(p, end, "[>")) {
    if (inTable) return nullptr;
    const std::string title = MarkupArgument(p + 2, end, &after);
    if (s.cell) return after;
    // Opens a level: the break ends the current line and the indent code starts the next one at
    // the new depth. A title also becomes a heading with the current section number, after which
    // the body style is restored and the number moves on. A cell has no context, so it left above.
    ++*s.depth;
    InsertManualBytes(w, "\r", 1);
    const std::string indent = MarkupIndentCode(SectionDepth(s.c->section) + *s.depth);
    InsertWriterString(w, indent);
    if (!title.empty() && s.c->index != nullptr) InsertWriterString(s.c->index, indent);
    if (!title.empty()) {
      WriteHeading(s.c, false, false, "%s", title.c_str());
      SetBodyStyle(s.c);
      NextSection(s.c);
    }
    return after;
  }
  if (MarkupAt(p, end, "[$I")) {
    if (inTable) return nullptr;
    const std::string arg = MarkupArgument(p + 3, end, &after);
    const long id = std::strtol(arg.c_str(), nullptr, 10);
    const size_t comma = arg.find(',');
    const long dy = comma != std::string::npos ? std::strtol(arg.c_str() + comma + 1, nullptr, 10) : 0;
    CIconHandle icon = id > 0 && id < 32768 ? GetCIcon(static_cast<int16_t>(id)) : nullptr;
    if (icon == nullptr) return after;
    // An icon takes 32 units of height less the optional second argument, so an argument of
    // "128,4" asks for 28. The icon is loaded just to learn that it exists and is released again.
    InsertSizedCode(w, std::string(p, after), static_cast<int16_t>(32 - dy));
    DisposeCIcon(icon);
    return after;
  }
  if (MarkupAt(p, end, "[$A")) {
    if (s.table == nullptr) return nullptr;
    if (p + 3 < end && p[3] == ']') {
      s.table->open = false;
      return p + 4;
    }
    // Defaults are set when the table opens; a further table code inside an open table changes the
    // grid already there and leaves the row's start alone.
    if (!s.table->open) InitTableSpec(&s.table->grid);
    after = ParseTableGrid(p + 3, end, &s.table->grid);
    if (!s.table->open) s.table->rowStart = WindowTextLength(w);
    s.table->open = true;
    return after;
  }
  if (MarkupAt(p, end, "[$r]")) {
    if (inTable) return nullptr;
    InsertManualBytes(w, "\r", 1);
    return p + 4;
  }
  if (MarkupAt(p, end, "[$d")) {
    const std::string name = MarkupArgument(p + 3, end, &after);
    WriteIncludedFile(s.c, w, name, !s.cell);
    return after;
  }
  if (MarkupAt(p, end, "[<]")) {
    if (inTable) return nullptr;
    if (!s.cell) --*s.depth;
    return p + 3;
  }
  return nullptr;
}

// Text since the last tag is kept pending and inserted before a tag is handled, so that style
// changes affect what follows them and inserted codes fall in the right place. A refused bracket
// becomes the start of the next pending stretch and is written as it stands.
bool TranslateMarkupText(MarkupLine& s, const char* text, const char* end) {
  const char* pending = text;
  const char* lastTag = text;
  for (const char* p = text; p < end;) {
    if (*p != '[') {
      ++p;
      continue;
    }
    InsertManualBytes(s.w, pending, static_cast<size_t>(p - pending));
    const char* after = HandleMarkupTag(s, p, end);
    if (after == nullptr) {
      pending = p;
      ++p;
      continue;
    }
    p = pending = lastTag = after;
  }
  InsertManualBytes(s.w, pending, static_cast<size_t>(end - pending));
  // The index receives just the part of the line after the last tag that was carried out, as plain
  // bytes in its own style.
  if (s.alsoIndex && s.c != nullptr && s.c->index != nullptr && s.c->index != s.w)
    InsertManualBytes(s.c->index, lastTag, static_cast<size_t>(end - lastTag));
  // The header is put in front of a row after the row's text, because pictures in the row may have
  // raised its line count. The next row then begins at the new end of the text.
  if (s.table != nullptr && s.table->open && end > text && end[-1] == '\r') {
    WriteTableHeaderAt(s.w, s.table->rowStart, s.table->grid);
    s.table->rowStart = WindowTextLength(s.w);
  }
  return s.table != nullptr && s.table->open;
}

// Gives a last row that did not end with a carriage return its header. A table with nothing
// written since the row start gets none.
void CloseMarkupTable(ScriptWindowRecord* w, MarkupTable* table) {
  if (table->open && WindowTextLength(w) > table->rowStart) WriteTableHeaderAt(w, table->rowStart, table->grid);
  table->open = false;
}

// The common body of the writers.
__attribute__((format(printf, 6, 0))) void WriteManualFormatted(ManualContext* c, bool markFirst, bool alsoIndex,
                                                          bool tabsToSpaces, bool indentLines, const char* format,
                                                          va_list args) {
  if (c == nullptr || c->output == nullptr || format == nullptr) return;
  std::vector<char> buffer(kManualWriterBuffer);
  const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  if (n <= 0) return;
  // vsnprintf returns the length the full text would have had, so it is cut back to what the
  // buffer really holds.
  const size_t length = std::min<size_t>(static_cast<size_t>(n), buffer.size() - 1);
  MarkupTable table;
  const char* text = buffer.data();
  size_t at = 0;
  for (bool first = true; at < length; first = false) {
    size_t stop = at;
    while (stop < length && text[stop] != '\r') ++stop;
    if (stop < length) ++stop;
    std::string line(text + at, stop - at);
    at = stop;
    // Leading tabs are removed altogether and the remaining ones become single spaces.
    if (tabsToSpaces) {
      size_t lead = 0;
      while (lead < line.size() && line[lead] == '\t') ++lead;
      line.erase(0, lead);
      std::replace(line.begin(), line.end(), '\t', ' ');
    }
    // The first line is normally left without an indent because it may continue a line already
    // begun; markFirst says that it starts a new one.
    if (indentLines && (!first || markFirst)) {
      const std::string indent = MarkupIndentCode(WriterDepth(c));
      InsertWriterString(c->output, indent);
      if (alsoIndex && c->index != nullptr) InsertWriterString(c->index, indent);
      // A table's next row starts after its indent, as its first row does.
      if (table.open) table.rowStart = WindowTextLength(c->output);
    }
    MarkupLine s{c, alsoIndex, &c->depth, c->output, &table, false};
    TranslateMarkupText(s, line.data(), line.data() + line.size());
  }
  // The table state lives for one call, so a table still open here ends with it and cannot
  // continue in the next call.
  CloseMarkupTable(c->output, &table);
}

// Removes whole bracketed stretches for the index and section list: a title of "Intro [b]X[b]"
// becomes "Intro X". A bracket that is never closed ends the title there.
std::string HeadingPlainTitle(const char* title) {
  std::string out;
  for (const char* p = title; *p != 0; ++p) {
    if (*p == '[') {
      const char* close = std::strchr(p, ']');
      if (close == nullptr) break;
      p = close;
      continue;
    }
    out.push_back(*p);
  }
  return out;
}

}  // namespace

bool TranslateMarkupLine(ManualContext* c, bool alsoIndex, int16_t* depth, ScriptWindowRecord* w,
                         const char* text, const char* end, MarkupTable* table) {
  if (w == nullptr || text == nullptr || end < text) return table != nullptr && table->open;
  int16_t local = 0;
  MarkupLine s{c, alsoIndex, depth != nullptr ? depth : &local, w, table, c == nullptr};
  return TranslateMarkupText(s, text, end);
}

void TranslateCellMarkup(ScriptWindowRecord* w, TEHandle te, const char* text, size_t length, const TextStyle& style) {
  if (w == nullptr || te == nullptr || text == nullptr) return;
  // The writer goes through the window: it writes into the cell's record for the while.
  const TEHandle windowText = w->te;
  const TextStyle windowStyle = w->writeStyle;
  // Swapping the record and style lets the usual insertion code write into the cell. Both must be
  // put back before returning, or later text for the window would go to the cell. No table is
  // passed, so table codes stay as text.
  w->te = te;
  w->writeStyle = style;
  int16_t depth = 0;
  size_t at = 0;
  while (at < length) {
    size_t stop = at;
    while (stop < length && text[stop] != '\r') ++stop;
    if (stop < length) ++stop;
    MarkupLine s{nullptr, false, &depth, w, nullptr, true};
    TranslateMarkupText(s, text + at, text + stop);
    at = stop;
  }
  w->te = windowText;
  w->writeStyle = windowStyle;
}

bool ResolveIncludeFile(const char* name, char* out, size_t size) {
  if (name == nullptr || name[0] == 0 || name[0] == '.' || std::strchr(name, '/') != nullptr ||
      std::strchr(name, '\\') != nullptr || std::strlen(name) > 250)
    return false;
  // Finding the scripts' folder goes through the current folder, so the caller's folder is noted
  // first and restored before either outcome is acted on.
  char saved[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(saved);
  char scripts[kIxelPathBufferSize] = "";
  const bool found = VaDossierScripts() == noErr && GetCurrentFolderPath(scripts) != 0;
  if (saved[0] != 0) ChdirPath(saved);
  if (!found) return false;
  std::string folder = std::string(scripts);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += "Includes";
  char realFolder[kIxelPathBufferSize], realFile[kIxelPathBufferSize];
  if (!ResolvePathFully(folder.c_str(), realFolder, sizeof realFolder)) return false;
  const std::string candidate = folder + "/" + name;
  if (!ResolvePathFully(candidate.c_str(), realFile, sizeof realFile)) return false;
  const size_t n = std::strlen(realFolder);
  // The resolved path must begin with the resolved folder and go on with a slash. The slash
  // matters: a sibling called "IncludesOld" shares the prefix but is refused.
  if (std::strncmp(realFile, realFolder, n) != 0 || realFile[n] != '/' || !IsRegularFile(realFile)) return false;
  std::snprintf(out, size, "%s", realFile);
  return true;
}

// ---- Writers ----

void WriteManualText(ManualContext* c, bool alsoIndex, const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteManualFormatted(c, false, alsoIndex, false, true, format, args);
  va_end(args);
}

void WriteManualParagraph(ManualContext* c, bool markFirst, bool tabsToSpaces, const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteManualFormatted(c, markFirst, false, tabsToSpaces, true, format, args);
  va_end(args);
}

void WriteManualTextIndexed(ManualContext* c, bool markFirst, bool alsoIndex, bool tabsToSpaces, const char* format,
                            ...) {
  va_list args;
  va_start(args, format);
  WriteManualFormatted(c, markFirst, alsoIndex, tabsToSpaces, true, format, args);
  va_end(args);
}

// A single carriage return is a first line without marking, so no indent code precedes it.
void WriteBreak(ManualContext* c, bool alsoIndex) { WriteManualText(c, alsoIndex, "%s", "\r"); }

void WriteRule(ManualContext* c) { WriteManualParagraph(c, true, true, "%s", "[$-]\r"); }

// Writes the title under the current section number, adds it to the section list and, down to
// depth 4, to the index. The number is not advanced and the heading style stays set, so the caller
// follows with NextSection and SetBodyStyle, as the titled level tag does.
void WriteHeading(ManualContext* c, bool numbered, bool markFirst, const char* format, ...) {
  if (c == nullptr || c->output == nullptr || format == nullptr) return;
  std::vector<char> title(kManualWriterBuffer);
  va_list args;
  va_start(args, format);
  std::vsnprintf(title.data(), title.size(), format, args);
  va_end(args);
  title[4000] = 0;  // a heading is one line
  SetHeadingStyle(c);
  // Copied into a string because SectionNumberText reuses one static buffer.
  const std::string number = SectionNumberText(c->section);
  WriteManualParagraph(c, markFirst, false, "[$T%s]%s %s", number.c_str(), numbered ? number.c_str() : "",
                       title.data());
  WriteBreak(c, false);
  const std::string plain = HeadingPlainTitle(title.data());
  AddSectionEntry(c->output, c->section, plain.substr(0, 63).c_str());
  if (c->index != nullptr && SectionDepth(c->section) <= 4) {
    ScriptWindowRecord* output = c->output;
    // For the index line the offset is raised by two levels, so a depth 1 heading of 24 points
    // appears there at 15. The output pointer is aimed at the index for one call so that the
    // paragraph writer fills it. Both are then restored, and the last style call brings back the
    // full heading size.
    c->levelOffset = static_cast<int16_t>(c->levelOffset + 2);
    SetHeadingStyle(c);
    c->output = c->index;
    WriteManualParagraph(c, false, false, "[$J%s %s$%s]\r", numbered ? number.c_str() : "", plain.c_str(),
                         number.c_str());
    c->output = output;
    c->levelOffset = static_cast<int16_t>(c->levelOffset - 2);
    SetHeadingStyle(c);
  }
}
