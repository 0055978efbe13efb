// PDF content operators, the current point and glyph box, matrices, Type 1 and Type 3 fonts
// and image objects.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/vector/PDFWriter.h"

namespace {

// Writes PDF content operators and font and image objects, either into the string given as
// destination or, for a null one, into the shared writer state's output. Path operators also keep
// the current point and the glyph box in that state; relative operators start from the point, and
// PDFWriteCharProc takes a glyph's width from the box, so the box must be reset before each glyph
// is drawn. Glyph records collected in a list are later grouped by font and written as Type 3
// fonts. Fonts and images are entered in the state's lists under their resource names.
void PdoGrow(float x, float y) {
  auto& b = PDFState().box;
  b[0] = std::min(b[0], x);
  b[1] = std::max(b[1], x);
  b[2] = std::min(b[2], y);
  b[3] = std::max(b[3], y);
}

// The point is remembered as absolute coordinates, which the relative variants add their offsets
// to.
void PdoPoint(PDFDest d, float x, float y, const char* op) {
  PDFWriteNumber(d, x);
  PDFWriteNumber(d, y);
  PDFWriteTextLine(d, op);
  PDFState().curX = x;
  PDFState().curY = y;
  PdoGrow(x, y);
}

bool PdoNone(const char* t) { return t == nullptr || strcasecmp(t, "none") == 0; }

int PdoHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Six hex digits and no seventh: what "%8X" reads of them; false for anything else.
bool PdoSixHex(const char* t, unsigned* v) {
  unsigned r = 0;
  for (int i = 0; i < 6; ++i) {
    // The terminator is no hex digit, so a short string ends the loop here, and t[6] is read only
    // after six digits were found.
    const int h = PdoHexDigit(t[i]);
    if (h < 0) return false;
    r = r << 4 | static_cast<unsigned>(h);
  }
  if (PdoHexDigit(t[6]) >= 0) return false;
  *v = r;
  return true;
}

void PdoColour(PDFDest d, const char* colour, const char* op) {
  if (PdoNone(colour)) return;
  const char* t = colour[0] == '#' ? colour + 1 : colour;
  if (strncmp(t, "url", 3) == 0) {
    PDFWriteLineTo(d, "1 0 0 %s", op);
    return;
  }
  unsigned v = 0;
  // Text of another length goes to sscanf, which reads up to eight digits, of which the low 24
  // bits count; unreadable text gives black.
  if (!PdoSixHex(t, &v) && sscanf(t, "%8X", &v) != 1) v = 0;
  const unsigned rgb[3] = {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
  // Widening by 257 maps 0 to 255 onto 0 to 65535, so 255 gives exactly 1.0 and 128 gives 32896 /
  // 65535, about 0.502.
  for (unsigned c : rgb) PDFWriteNumber(d, static_cast<float>(c * 257) / 65535.0f);
  PDFWriteTextLine(d, op);
}

float PdoTan(float deg) { return std::tan(deg * 0.017453294f); }

}  // namespace

void PDFOpSave(PDFDest d) { PDFWriteTextLine(d, "q"); }
void PDFOpRestore(PDFDest d) { PDFWriteTextLine(d, "Q"); }
void PDFOpEndPath(PDFDest d) { PDFWriteTextLine(d, "n"); }
void PDFOpClosePath(PDFDest d) { PDFWriteTextLine(d, "h"); }
void PDFOpClip(PDFDest d) { PDFWriteTextLine(d, "W"); }
void PDFOpFill(PDFDest d) { PDFWriteTextLine(d, "f"); }
void PDFOpStroke(PDFDest d) { PDFWriteTextLine(d, "S"); }
void PDFOpFillStroke(PDFDest d) { PDFWriteTextLine(d, "B"); }

// The saved graphics state is given back by PDFEndText, so the two must be called in pairs; font
// and colour set between them do not reach later content.
void PDFBeginText(PDFDest d) {
  PDFOpSave(d);
  PDFWriteTextLine(d, "BT");
}

void PDFEndText(PDFDest d) {
  PDFWriteTextLine(d, "ET");
  PDFOpRestore(d);
}

// The -1 turns the glyphs over, so they stand upright where the surrounding matrix lets y grow
// downwards.
void PDFTextMatrix(PDFDest d, float x, float y) {
  PDFWriteText(d, "1 0 0 -1 ");
  PDFWriteNumber(d, x);
  PDFWriteNumber(d, y);
  PDFWriteTextLine(d, "Tm");
}

void PDFTextFont(PDFDest d, const char* name, float size) {
  if (name == nullptr) return;
  PDFWriteFragmentTo(d, "/%s ", name);
  PDFWriteNumber(d, size);
  PDFWriteTextLine(d, "Tf");
}

// The text stands between parentheses in the PDF, so it is escaped first; a bare parenthesis or
// backslash could otherwise end or alter the string.
void PDFTextShow(PDFDest d, const std::string& text) {
  PDFWriteLineTo(d, "(%s) Tj", PDFEscapeString(text.data(), text.size()).c_str());
}

void PDFColorStroke(PDFDest d, const char* colour) { PdoColour(d, colour, "RG"); }
void PDFColorFill(PDFDest d, const char* colour) { PdoColour(d, colour, "rg"); }

// An unknown or null cap writes nothing, and the cap set before stays in force.
void PDFLineCap(PDFDest d, const char* cap) {
  if (cap == nullptr) return;
  if (strcasecmp(cap, "butt") == 0) PDFWriteTextLine(d, "0 J");
  if (strcasecmp(cap, "round") == 0) PDFWriteTextLine(d, "1 J");
  if (strcasecmp(cap, "square") == 0) PDFWriteTextLine(d, "2 J");
}

void PDFOpacity(PDFDest, const char*) {}

// atof reads the leading number and ignores a unit behind it: "2.5px" becomes "2.50 w". Null or
// "none" leaves the width unchanged.
void PDFLineWidth(PDFDest d, const char* width) {
  if (PdoNone(width)) return;
  PDFWriteLineTo(d, "%.2f w", atof(width));
}

void PDFMoveTo(PDFDest d, float x, float y) { PdoPoint(d, x, y, "m"); }
void PDFLineTo(PDFDest d, float x, float y) { PdoPoint(d, x, y, "l"); }
// PDF has no relative path operators, so the offset is added to the current point and an absolute
// one is written.
void PDFRelMoveTo(PDFDest d, float dx, float dy) { PdoPoint(d, PDFState().curX + dx, PDFState().curY + dy, "m"); }
void PDFRelLineTo(PDFDest d, float dx, float dy) { PdoPoint(d, PDFState().curX + dx, PDFState().curY + dy, "l"); }

void PDFCurveTo(PDFDest d, float x1, float y1, float x2, float y2, float x3, float y3) {
  const float v[6] = {x1, y1, x2, y2, x3, y3};
  for (float f : v) PDFWriteNumber(d, f);
  PDFWriteTextLine(d, "c");
  // The control points are counted as well. A Bézier curve stays within the hull of its points, so
  // the box surely holds the curve but can be larger than it.
  PdoGrow(x1, y1);
  PdoGrow(x2, y2);
  PdoGrow(x3, y3);
  PDFState().curX = x3;
  PDFState().curY = y3;
}

void PDFRelCurveTo(PDFDest d, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
  // All three offsets count from the point where the curve starts, not from one another.
  const float x = PDFState().curX, y = PDFState().curY;
  PDFCurveTo(d, x + dx1, y + dy1, x + dx2, y + dy2, x + dx3, y + dy3);
}

void PDFRect(PDFDest d, float x, float y, float w, float h) {
  for (float f : {x, y, w, h}) PDFWriteNumber(d, f);
  PDFWriteTextLine(d, "re");
}

void PDFEllipse(PDFDest d, float cx, float cy, float rx, float ry) {
  // The usual factor for a quarter circle drawn as one cubic curve: with a radius of 10 the
  // control points lie about 5.52 from the quarter's ends. The four curves run from the top point
  // round and back to it.
  constexpr float k = 0.5522848f;
  PDFMoveTo(d, cx, cy - ry);
  PDFCurveTo(d, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  PDFCurveTo(d, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  PDFCurveTo(d, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  PDFCurveTo(d, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
}

// Minimum and maximum start the wrong way round, so the first point added sets all four. The order
// is min x, max x, min y, max y, unlike a PDF box.
void PDFResetGlyphBox() { PDFState().box = {9999999, -9999999, 9999999, -9999999}; }
void PDFOffsetX(float offset) { PDFState().pageOffset = offset; }

void PDFMatrixIdentity(PDFMatrix* m) { *m = {1, 0, 0, 1, 0, 0}; }

// The shift is taken in the matrix's own coordinates: after a scale by 2, a translation by 10 adds
// 20 to the offset. As in SVG transform lists, the newest step is applied to a point first.
void PDFMatrixTranslate(PDFMatrix* m, float tx, float ty) {
  auto& a = *m;
  a[4] += tx * a[0] + ty * a[2];
  a[5] += tx * a[1] + ty * a[3];
}

// The offsets stay as they are, because the scale acts on points before the existing matrix does.
void PDFMatrixScale(PDFMatrix* m, float sx, float sy) {
  auto& a = *m;
  a[0] *= sx;
  a[1] *= sx;
  a[2] *= sy;
  a[3] *= sy;
}

void PDFMatrixRotate(PDFMatrix* m, float angle, float cx, float cy) {
  const bool about = cx != 0 || cy != 0;
  // Moving the centre to the origin and back after the turn keeps that point fixed; for a centre
  // of 0, 0 both steps would change nothing.
  if (about) PDFMatrixTranslate(m, cx, cy);
  const float s = std::sin(angle * 0.017453294f), k = std::cos(angle * 0.017453294f);
  auto& a = *m;
  // Each new entry mixes two old ones, so the old values are kept apart. A turn of 90 degrees
  // makes the identity about 0 1 -1 0.
  const PDFMatrix o = a;
  a[0] = k * o[0] + s * o[2];
  a[1] = k * o[1] + s * o[3];
  a[2] = -s * o[0] + k * o[2];
  a[3] = -s * o[1] + k * o[3];
  if (about) PDFMatrixTranslate(m, -cx, -cy);
}

// Only the second column pair changes and it reads only the first, so no copy is needed; 45
// degrees makes the identity about 1 0 1 1.
void PDFMatrixSkewX(PDFMatrix* m, float angle) {
  auto& a = *m;
  a[2] += PdoTan(angle) * a[0];
  a[3] += PdoTan(angle) * a[1];
}

void PDFMatrixSkewY(PDFMatrix* m, float angle) {
  auto& a = *m;
  a[0] += PdoTan(angle) * a[2];
  a[1] += PdoTan(angle) * a[3];
}

// The result applies s to a point first and then the former matrix, the same order as the single
// steps above.
void PDFMatrixMultiply(PDFMatrix* m, const float s[6]) {
  auto& a = *m;
  const PDFMatrix o = a;
  a[0] = s[0] * o[0] + s[1] * o[2];
  a[1] = s[0] * o[1] + s[1] * o[3];
  a[2] = s[2] * o[0] + s[3] * o[2];
  a[3] = s[2] * o[1] + s[3] * o[3];
  a[4] = s[4] * o[0] + s[5] * o[2] + o[4];
  a[5] = s[4] * o[1] + s[5] * o[3] + o[5];
}

void PDFConcatMatrix(PDFDest d, const PDFMatrix& m) {
  // The factors get four decimals because their error grows with the coordinates: 0.01 off in a
  // scale moves a point at 1000 by 10 units.
  for (int i = 0; i < 4; ++i) PDFWriteNumberPrec(d, 4, m[static_cast<size_t>(i)]);
  PDFWriteNumber(d, m[4]);
  PDFWriteNumber(d, m[5]);
  PDFWriteTextLine(d, "cm");
}

int32_t PDFGlyphIdSplitF0(const std::string& id, std::string* fontId, std::string* codeText, bool* f0) {
  // The last dash separates the code, so a font id may contain dashes itself: "a-b-F041" gives
  // font "a-b", code text "41", the F0 flag and the value 65. Without a dash the whole id is the
  // font and the code is 0.
  const size_t dash = id.rfind('-');
  *f0 = false;
  if (dash == std::string::npos) {
    *fontId = id;
    codeText->clear();
    return 0;
  }
  *fontId = id.substr(0, dash);
  *codeText = id.substr(dash + 1);
  if (codeText->size() >= 2 && (*codeText)[0] == 'F' && (*codeText)[1] == '0') {
    *f0 = true;
    codeText->erase(0, 2);
  }
  unsigned v = 0;
  if (codeText->empty() || sscanf(codeText->c_str(), "%x", &v) != 1) return 0;
  return static_cast<int32_t>(v);
}

int32_t PDFGlyphIdSplit(const std::string& id, std::string* fontId, std::string* codeText) {
  bool f0 = false;
  return PDFGlyphIdSplitF0(id, fontId, codeText, &f0);
}

int32_t PDFWriteType1Font(const std::string& base, const std::string& resource, const char* subtype,
                          const char* extra) {
  const int32_t n = PDFBeginObject();
  PDFWriteFragment("<< /Type /Font /Subtype /%s /Name /%s /BaseFont /%s ", subtype, resource.c_str(),
                     base.c_str());
  // Passed as an argument, not as the format, so a percent sign in it is written as it stands.
  PDFWriteFragment("%s", extra);
  PDFWriteLine(" >> ");
  PDFListAdd(&PDFState().fonts, base, resource, n, 0);
  PDFEndObject();
  return n;
}

// The glyph's box must be complete by now, as its width is written in front of the drawing. The
// glyph string is emptied for the next one, and the width is returned cut to a whole number.
int32_t PDFWriteCharProc(PDFDest d, std::string* glyph) {
  const auto& b = PDFState().box;
  const float w = b[1] - b[0];
  std::string s;
  // Horizontal fonts take wy 0.
  PDFWriteLineTo(&s, "%f %f d0", static_cast<double>(w), 0.0);
  s += *glyph;
  glyph->clear();
  PDFWriteLineTo(d, "<</Length %ld >>", static_cast<long>(s.size()));
  PDFWriteLineTo(d, "stream");
  (d != nullptr ? *d : PDFState().out) += s;
  // Puts endstream on a line of its own; this line end is not part of the stated length.
  PDFWriteLineTo(d, "%s", "");
  PDFWriteLineTo(d, "endstream");
  return static_cast<int32_t>(w);
}

namespace {

// Turns a glyph code back into the character slot that shows it. The first match from slot 1 wins,
// and a code that is not in the map, or a font without a record, uses the code itself.
int32_t PdoSlot(const PDFRecord* fid, int32_t code) {
  if (fid != nullptr)
    for (int32_t s = 1; s < 256; ++s)
      if (fid->map[static_cast<size_t>(s)] == code) return s;
  return code;
}

// Expects a run that is not empty and holds glyphs of one font only; the F0 form of the names is
// taken from the first glyph. Procedures, encoding and descriptor are written as finished objects
// first, because the font object refers to their numbers.
void PdoType3Font(const PDFList& run) {
  PDFWriterState& w = PDFState();
  std::string fontId, code;
  bool f0 = false;
  PDFGlyphIdSplitF0(run.front().name, &fontId, &code, &f0);
  const PDFRecord* fid = PDFListFind(&w.fontIds, fontId);
  const std::string fontName = fid != nullptr ? fid->value : fontId;
  float fb[4] = {9999999, 9999999, -9999999, -9999999};
  const int32_t procs = PDFBeginObject();
  PDFWriteLine("<< ");
  for (const PDFRecord& g : run) {
    std::string f, c;
    PDFGlyphIdSplit(g.name, &f, &c);
    PDFWriteLine("/%s %ld 0 R", c.c_str(), static_cast<long>(g.number));
    float b[4] = {0, 0, 0, 0};
    // The record's value holds the glyph's box as four numbers in text form; a value that does not
    // read as four leaves the font's box alone.
    if (sscanf(g.value.c_str(), "%f %f %f %f", &b[0], &b[1], &b[2], &b[3]) == 4) {
      fb[0] = std::min(fb[0], b[0]);
      fb[1] = std::min(fb[1], b[1]);
      fb[2] = std::max(fb[2], b[2]);
      fb[3] = std::max(fb[3], b[3]);
    }
  }
  PDFWriteLine(">> ");
  PDFEndObject();
  const int32_t enc = PDFBeginObject();
  PDFWriteLine("<< ");
  PDFWriteLine("/Type /Encoding ");
  PDFWriteLine("/Differences [");
  int32_t first = 256, last = 0;
  for (const PDFRecord& g : run) {
    std::string f, c;
    const int32_t slot = PdoSlot(fid, PDFGlyphIdSplit(g.name, &f, &c));
    // The name after the slot must equal the key written in the procedures dictionary, since a
    // viewer goes from slot to name to procedure.
    PDFWriteLine("%ld /%s", static_cast<long>(slot), c.c_str());
    first = std::min(first, slot);
    last = std::max(last, slot);
  }
  PDFWriteLine("] >>");
  PDFEndObject();
  const int32_t desc = PDFBeginObject();
  PDFWriteLine("<< ");
  PDFWriteLine("/Type /FontDescriptor ");
  PDFWriteLine("/FontName /%s ", fontName.c_str());
  PDFWriteLine("/Flags %ld ", 68L);
  PDFWriteLine("/FontBBox [%.2f %.2f %.2f %.2f] ", fb[0], fb[1], fb[2], fb[3]);
  PDFWriteLine("/ItalicAngle 20 ");
  PDFWriteLine(" >>");
  PDFEndObject();
  std::string dict;
  // The font matrix turns y over, and so does PDFTextMatrix; together the two cancel, and the
  // glyph keeps the direction it was drawn in.
  PDFWriteFragmentTo(&dict,
                     "/FontBBox [%.2f %.2f %.2f %.2f]  /FontDescriptor %ld 0 R  /FontMatrix [1 0 0 -1 0 0]  /CharProcs "
                     "%ld 0 R /Encoding %ld 0 R /FirstChar %ld /LastChar %ld ",
                     fb[0], fb[1], fb[2], fb[3], static_cast<long>(desc), static_cast<long>(procs),
                     static_cast<long>(enc), static_cast<long>(first), static_cast<long>(last));
  dict += "/Widths [";
  // PDF expects one width for every slot from first to last, so gaps get 0: glyphs in slots 65 and
  // 67 give three widths, the middle one 0.
  for (int32_t s = first; s <= last; ++s) {
    const int32_t c = fid != nullptr && s < 256 ? fid->map[static_cast<size_t>(s)] : s;
    char gid[300];
    // Must build the very form the glyph names have, two capital hex digits with F0 before them
    // where used, or the lookup finds nothing and the width becomes 0.
    snprintf(gid, sizeof gid, f0 ? "%s-F0%02X" : "%s-%02X", fontId.c_str(), static_cast<unsigned>(c));
    const PDFRecord* g = nullptr;
    for (const PDFRecord& r : run)
      if (r.name == gid) g = &r;
    PDFWriteFragmentTo(&dict, "%d ", g != nullptr ? static_cast<int>(g->extra) : 0);
  }
  dict += "]";
  const int32_t font = PDFBeginObject();
  PDFWriteFragment("<< /Type /Font /Subtype /%s /Name /%s /BaseFont /%s ", "Type3", fontName.c_str(),
                     fontName.c_str());
  w.out += dict;
  PDFWriteLine(" >> ");
  PDFListAdd(&w.fonts, fontName, fontName, font, 0);
  PDFEndObject();
}

}  // namespace

void PDFWriteType3Fonts(PDFList* glyphs) {
  const auto count = static_cast<size_t>(PDFListCount(glyphs));
  if (count == 0) return;
  // The grouping below takes neighbours only, so the glyphs of one font must stand together; a
  // font split in the list would be written twice.
  PDFListSort(glyphs);
  size_t at = 0;
  while (at < count) {
    std::string font, code;
    PDFGlyphIdSplit((*glyphs)[at].name, &font, &code);
    PDFList run;
    // The first glyph always matches its own font, so each run takes at least one and the outer
    // loop moves on.
    while (at < count) {
      std::string f;
      PDFGlyphIdSplit((*glyphs)[at].name, &f, &code);
      if (f != font) break;
      run.push_back((*glyphs)[at++]);
    }
    PdoType3Font(run);
  }
}

// Eight bits per component: the samples should be three bytes a pixel for colour and one for grey.
// A mask of 0 means none, as no PDF object in use has that number.
void PDFWriteImage(PDFDest d, const uint8_t* samples, size_t n, int32_t width, int32_t height, bool colour,
                   int32_t mask) {
  std::string raw(reinterpret_cast<const char*>(samples), n), z;
  const bool packed = PDFCompress(raw, &z);
  // When compression fails the raw samples are written, and the filter entry is left out to match;
  // length and data both come from this choice.
  const std::string& data = packed ? z : raw;
  PDFWriteLineTo(d, "<</Length %ld /Type /XObject /Subtype /Image /Width %ld /Height %ld /BitsPerComponent 8 %s",
                 static_cast<long>(data.size()), static_cast<long>(width), static_cast<long>(height),
                 packed ? "/Filter /FlateDecode" : "");
  PDFWriteLineTo(d, "%s", colour ? "/ColorSpace /DeviceRGB " : "/ColorSpace /DeviceGray ");
  if (mask != 0) PDFWriteLineTo(d, "/SMask %d 0 R", static_cast<int>(mask));
  PDFWriteLineTo(d, " >> ");
  PDFWriteLineTo(d, "stream");
  (d != nullptr ? *d : PDFState().out) += data;
  PDFWriteLineTo(d, "%s", "");
  PDFWriteLineTo(d, "endstream");
}

void PDFDrawImage(PDFDest content, int32_t object, float x, float y, float w, float h) {
  // The counter gives each drawing a name of its own, so an object drawn twice is listed under two
  // names.
  const std::string name = "Image" + std::to_string(++PDFState().images);
  PDFListAdd(&PDFState().imageList, name, name, object, 0);
  PDFOpSave(content);
  // An image fills the unit square with its top row at 1. This matrix takes (0, 0) to (x, y + h)
  // and (1, 1) to (x + w, y), so the top row lands at y where y grows downwards. The save and
  // restore around it keep the matrix from what follows.
  for (float f : {w, 0.0f, 0.0f, -h}) PDFWriteNumberPrec(content, 4, f);
  PDFWriteNumber(content, x);
  PDFWriteNumber(content, y + h);
  PDFWriteTextLine(content, "cm");
  PDFWriteLineTo(content, "/%s Do", name.c_str());
  PDFOpRestore(content);
}
