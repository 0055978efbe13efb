// The EPS writer: document comments, the prolog and fonts of the setup, and the picture
// player's callbacks writing each page's drawing as PostScript.
#include "formats/vector/EPSWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "formats/fonts/PostScriptFonts.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPortText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

// In a list the picture handles are the list's own: AddEPSPage stores a copy and
// DisposeEPSPageList releases it. A stream uses the same Page type with the caller's handle and
// never disposes it.
struct EPSPageList {
  struct Page {
    // Already in points when stored, since EpwPage converts both rectangles from the caller's
    // resolution.
    Rect paper, target;
    int16_t resolution;
    bool portrait;
    Handle picture;
  };
  std::vector<Page> pages;
};

namespace {

// The PostScript graphics state as last written, shared by the callbacks so that an unchanged
// colour, pen, clip or font isn't written again. A cached value counts only while its bit in flags
// is set; clearing the bit forces the next setter to write.
struct EpwState {
  std::string* out = nullptr;  // null: the silent pass
  float base = 0;              // y of the frame's bottom
  bool clipOpen = false;
  uint32_t flags = 0;  // 1 pen, 2 colour, 8 clip, 16 font
  float penW = 0, penH = 0;
  uint16_t rgb[3] = {0, 0, 0};
  std::vector<RectF> clip;
  float clipAngle = 0;
  std::string font;
  // Style bits asked for that the font file doesn't supply itself; they are passed to _ft with the
  // name and size.
  int32_t synth = 0;
  float size = 0;
};

struct EpwFile {
  std::string path, psName;
  // The style the file was found under, which can have fewer bits than the style asked for.
  int16_t style = 0;
  bool standard = true;
};

EpwState gEpw;
// EpwEntry hands out references into this vector, so a reference holds only until another entry is
// added.
std::vector<EPSFontEntry> gEpwFonts;
// The font files of the open stream, and whether a font met is named at once.
std::vector<EpwFile> gEpwFiles;
bool gEpwLazy = false;

void EpwReset() {
  gEpw = EpwState{};
  gEpwFonts.clear();
  gEpwFiles.clear();
  gEpwLazy = false;
}

[[maybe_unused]] const bool gEpwResetDone = RegisterStateReset(StateLayer::kUpper, EpwReset);

void EpwPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// With no output set this returns at once, so the same callbacks can run a whole page just to
// register its fonts.
void EpwPrintf(const char* format, ...) {
  if (gEpw.out == nullptr) return;
  va_list a;
  va_start(a, format);
  char small[520];
  va_list copy;
  // The first vsnprintf uses up the list it is given, and the long case below needs the arguments
  // again, so the first try works on a copy.
  va_copy(copy, a);
  const int n = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    gEpw.out->append(small, static_cast<size_t>(n));
  } else if (n > 0) {
    // One byte more than the text, for the terminator vsnprintf writes; just the n characters
    // before it are appended.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(big.data(), big.size(), format, a);
    gEpw.out->append(big.data(), static_cast<size_t>(n));
  }
  va_end(a);
}

// Colours are compared as 16-bit values, so differences too small to survive that rounding write
// nothing. The components are clamped first, which keeps the conversion to uint16_t in range.
void EpwColour(const float c[3]) {
  uint16_t v[3];
  for (int i = 0; i < 3; ++i) v[i] = static_cast<uint16_t>(std::clamp(c[i], 0.0f, 1.0f) * 65535.0f);
  if ((gEpw.flags & 2) != 0 && std::equal(v, v + 3, gEpw.rgb)) return;
  double f[3];
  for (int i = 0; i < 3; ++i) {
    f[i] = v[i] / 65535.0;
    // Nearly full components become exactly 1: 0.995 is written as 1.000. The cache below keeps
    // the value before this step, so the comparison stays consistent.
    if (f[i] > 0.99) f[i] = 1.0;
  }
  EpwPrintf("%.3f %.3f %.3f setrgbcolor\n", f[0], f[1], f[2]);
  std::copy(v, v + 3, gEpw.rgb);
  gEpw.flags |= 2;
}

// A pattern is flattened to one solid colour, the average PatternAverageColor gives for the two
// colours, so no pattern reaches the PostScript.
void EpwPatternColour(const float c[3], const float back[3], const uint8_t* pattern) {
  if (pattern == nullptr) return EpwColour(c);
  const RGBColor fore{static_cast<uint16_t>(std::clamp(c[0], 0.0f, 1.0f) * 65535.0f),
                      static_cast<uint16_t>(std::clamp(c[1], 0.0f, 1.0f) * 65535.0f),
                      static_cast<uint16_t>(std::clamp(c[2], 0.0f, 1.0f) * 65535.0f)};
  const RGBColor bg{static_cast<uint16_t>(std::clamp(back[0], 0.0f, 1.0f) * 65535.0f),
                    static_cast<uint16_t>(std::clamp(back[1], 0.0f, 1.0f) * 65535.0f),
                    static_cast<uint16_t>(std::clamp(back[2], 0.0f, 1.0f) * 65535.0f)};
  RGBColor mixed{};
  PatternAverageColor(pattern, &fore, &bg, &mixed);
  const float f[3] = {mixed.red / 65535.0f, mixed.green / 65535.0f, mixed.blue / 65535.0f};
  EpwColour(f);
}

void EpwPen(float w, float h) {
  // A pen with no extent leaves the previous lineWidth in force; one positive side is enough to
  // write both.
  if (w <= 0 && h <= 0) return;
  if ((gEpw.flags & 1) != 0 && gEpw.penW == w && gEpw.penH == h) return;
  EpwPrintf("%.1f %.1f lineWidth\n", static_cast<double>(w), static_cast<double>(h));
  gEpw.penW = w;
  gEpw.penH = h;
  gEpw.flags |= 1;
}

// Picture y grows downwards and PostScript y upwards, so y is measured from the frame's bottom:
// with base 792, y 100 becomes 692. The base must be set before a callback runs.
double Y(float y) { return static_cast<double>(gEpw.base - y); }

}  // namespace

// Writes a closed run of Bézier curves and paints it as verb says. Other kinds of shape get 0; a
// path gets 1 even when it has no points to draw.
uint8_t EPSPathCallback(void*, int32_t kind, int32_t verb, const void* shape, const float color[3], const float back[3],
                 const uint8_t pattern[8], int16_t, float penW, float penH, const GradientSpec*) {
  if (kind != kPictPathKind) return 0;
  const auto* p = static_cast<const PictPath*>(shape);
  if (p == nullptr || p->points == nullptr) return 1;
  const int32_t held = IxelGetHandleSize(p->points) / static_cast<int32_t>(sizeof(CurvePointF));
  // The count is limited to the points the handle really holds: a count of 10 with room for 6
  // reads 6.
  const int32_t n = std::min(p->count, held);
  if (n < 1) return 1;
  const auto* c = reinterpret_cast<const CurvePointF*>(*p->points);
  EpwPatternColour(color, back, pattern);
  // The path's own pen width replaces the caller's pen, except for verb 1, which fills.
  EpwPen(verb != 1 && p->penWidth > 0 ? p->penWidth : penW, verb != 1 && p->penWidth > 0 ? p->penWidth : penH);
  EpwPrintf("newpath %.2f %.2f moveto\n", static_cast<double>(c[0].anchor.h), Y(c[0].anchor.v));
  // The modulo leads the last curve back to the first point: three points give 0 to 1, 1 to 2 and
  // 2 to 0. Each curve takes the outgoing control point of its start and the incoming one of its
  // end.
  for (int32_t i = 1; i <= n; ++i) {
    const CurvePointF& a = c[i - 1];
    const CurvePointF& b = c[i % n];
    EpwPrintf("%.2f %.2f %.2f %.2f %.2f %.2f curveto\n", static_cast<double>(a.out.h), Y(a.out.v),
              static_cast<double>(b.in.h), Y(b.in.v), static_cast<double>(b.anchor.h), Y(b.anchor.v));
  }
  // Without closepath, verb 0 gets line caps where the curve meets its start; verb 5 gets a proper
  // join there. Verb 1 fills by the even-odd rule, the remaining verbs by the nonzero winding
  // rule.
  if (verb == 0) {
    EpwPrintf("stroke\n");
  } else if (verb == 1) {
    EpwPrintf("closepath eofill\n");
  } else if (verb == 5) {
    EpwPrintf("closepath stroke\n");
  } else {
    EpwPrintf("closepath fill\n");
  }
  return 1;
}

uint8_t EPSLineCallback(void*, const RectF* line, const float color[3], const uint8_t pattern[8], int16_t, float penW,
                float penH) {
  // Thicker lines are declined with 0 before anything is written, so no colour or pen change is
  // left behind.
  if (penW > 4 || penH > 4) return 0;
  static const float kWhite[3] = {1, 1, 1};
  EpwPatternColour(color, kWhite, pattern);
  EpwPen(penW, penH);
  EpwPrintf("%.02f %.02f %.02f %.02f line\n", static_cast<double>(line->left), Y(line->top) - penW / 2.0,
            static_cast<double>(line->right), Y(line->bottom) - penW / 2.0);
  return 1;
}

// After a grestore the interpreter is back at an older state, so nothing cached describes it any
// more.
void EpwForget() { gEpw.flags = 0; }

// The first rectangle is the bounds; when more follow, they make up the clip and the bounds serve
// just as the centre of rotation. A null or empty list leaves the current clip as it is.
void EPSClipCallback(void*, const RectF* rects, int32_t count, RgnHandle, float angle) {
  if (rects == nullptr || count <= 0) return;
  std::vector<RectF> clip(rects, rects + count);
  const auto same = [&] {
    if ((gEpw.flags & 8) == 0 || gEpw.clip.size() != clip.size() || gEpw.clipAngle != angle) return false;
    // A bitwise comparison: equal values with different bits, such as 0 and -0, merely cause the
    // clip to be written again.
    return memcmp(gEpw.clip.data(), clip.data(), clip.size() * sizeof(RectF)) == 0;
  };
  if (same()) return;
  // PostScript's clip can only shrink the area, so the old clip is dropped by grestore before a
  // new one is set. At most one clip level is open within a page.
  if (gEpw.clipOpen) {
    EpwPrintf("grestore\n");
    EpwForget();
  }
  // The first clip of a page needs no EpwForget, because gsave carries the current colour, pen and
  // font over.
  EpwPrintf("gsave newpath\n");
  const RectF& bounds = clip[0];
  const float cx = (bounds.left + bounds.right) / 2, cy = (bounds.top + bounds.bottom) / 2;
  // The sign is turned because y grows downwards here: at 90 degrees a point 10 to the right of
  // the centre lands 10 above it. That is counterclockwise, the same way PostScript's rotate turns
  // the text.
  const double r = -angle * 3.14159265358979 / 180, s = std::sin(r), k = std::cos(r);
  for (size_t i = count == 1 ? 0 : 1; i < clip.size(); ++i) {
    const RectF& q = clip[i];
    // Right and bottom reach just short of a unit past the edges: a line drawn at the last column
    // or row with a pen wider than a unit stays whole, as on the screen.
    float pts[5][2] = {{q.left, q.top}, {q.right + 0.99f, q.top}, {q.right + 0.99f, q.bottom + 0.99f},
                       {q.left, q.bottom + 0.99f}, {q.left, q.top}};
    if (angle != 0) {
      // Turned rectangles use their exact corners, without the extra 0.99 at right and bottom.
      const float corners[5][2] = {{q.left, q.top}, {q.right, q.top}, {q.right, q.bottom}, {q.left, q.bottom},
                                   {q.left, q.top}};
      for (int j = 0; j < 5; ++j) {
        const double dx = corners[j][0] - cx, dy = corners[j][1] - cy;
        pts[j][0] = static_cast<float>(cx + dx * k - dy * s);
        pts[j][1] = static_cast<float>(cy + dx * s + dy * k);
      }
    }
    EpwPrintf("%.2f %.2f moveto\n", static_cast<double>(pts[0][0]), Y(pts[0][1]));
    // The fifth point repeats the first, so each rectangle comes back to its start by itself, and
    // the single closepath after the loop is enough for all of them.
    for (int j = 1; j < 5; ++j) EpwPrintf("%.2f %.2f lineto\n", static_cast<double>(pts[j][0]), Y(pts[j][1]));
  }
  // Clipping to all the rectangles in one path gives their union; a clip for each would leave just
  // their intersection.
  EpwPrintf("closepath clip\n");
  gEpw.clip = clip;
  gEpw.clipAngle = angle;
  gEpw.flags |= 8;
  gEpw.clipOpen = true;
}

namespace {

// PostScript strings hold at most 65,535 bytes.
constexpr size_t kEpwStringMax = 65535;

// Hexadecimal image data: one string when it fits, else an array of full strings.
struct EpwHexData {
  std::string* out;
  bool many;
  // Counts data bytes, not hex digits, since the limit applies to the decoded string.
  size_t used = 0;
  void Byte(int v) {
    static const char kHex[] = "0123456789ABCDEF";
    // The break comes before the byte that would not fit, so an exactly full string isn't followed
    // by an empty one. As 65535 is 3 times 21845, colour data always breaks between pixels.
    if (many && used == kEpwStringMax) {
      *out += "><";
      used = 0;
    }
    *out += kHex[(v >> 4) & 15];
    *out += kHex[v & 15];
    ++used;
  }
};

}  // namespace

// Writes the operands _pict takes, in order: position, size, source size, colour string and mask
// string. An image that can't be read still gets all of them, with a 0 by 0 source and empty
// strings, so the operand count stays the same.
void EPSImageCallback(void*, PortRecord* image, const RectF* src, const RectF* dst, float, float) {
  if (image == nullptr || src == nullptr || dst == nullptr) return;
  Rect bounds{};
  int32_t rowBytes = 0;
  int16_t depth = 0;
  const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(image, &bounds, &rowBytes, &depth));
  const int32_t w = static_cast<int32_t>(src->right - src->left), h = static_cast<int32_t>(src->bottom - src->top);
  // The source rectangle is in the port's coordinates, which need not start at 0, while the pixel
  // rows do.
  const int32_t x0 = static_cast<int32_t>(src->left) - bounds.left, y0 = static_cast<int32_t>(src->top) - bounds.top;
  const bool ok = base != nullptr && depth == 32 && w > 0 && h > 0 && x0 >= 0 && y0 >= 0 &&
                  x0 + w <= bounds.right - bounds.left && y0 + h <= bounds.bottom - bounds.top;
  EpwPrintf("%.2f %.2f  %% target pos\n", static_cast<double>(dst->left), Y(dst->top));
  EpwPrintf("%.2f %.2f %% target size\n", static_cast<double>(dst->right - dst->left),
            static_cast<double>(dst->bottom - dst->top));
  EpwPrintf("%d %d  %% source size\n", ok ? static_cast<int>(w) : 0, ok ? static_cast<int>(h) : 0);
  // The silent pass ends here and is spared the conversion of the pixels.
  if (gEpw.out == nullptr) return;
  std::string& o = *gEpw.out;
  const size_t rows = ok ? static_cast<size_t>(h) : 0;
  // Sizes in decoded bytes decide the form: 100 by 300 pixels need 90000 colour bytes, so they
  // become an array of strings of 65535 and 24465 bytes. The mask's rows are padded to whole
  // bytes.
  const size_t colourBytes = rows * static_cast<size_t>(w) * 3, maskBytes = rows * ((static_cast<size_t>(w) + 7) / 8);
  auto open = [&o](bool many) { o += many ? "[<" : "<"; };
  auto close = [&o](bool many) { o += many ? ">]\n" : ">\n"; };
  EpwHexData colour{&o, colourBytes > kEpwStringMax};
  open(colour.many);
  for (int32_t y = 0; ok && y < h; ++y) {
    const uint8_t* row = base + static_cast<size_t>(y0 + y) * static_cast<size_t>(rowBytes) + static_cast<size_t>(x0) * 4;
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* px = row + x * 4;  // blue, green, red, alpha
      const int a = px[3];
      // The colour is blended over white by its alpha: a component of 100 at alpha 128 gives -155
      // * 128 / 255 + 255 = 178. Alpha 0 gives white, alpha 255 the colour itself.
      for (int c : {px[2], px[1], px[0]}) colour.Byte((c - 255) * a / 255 + 255);
    }
    // White space is ignored inside a hex string, so the line breaks are harmless and keep the
    // lines from growing without end.
    o += '\n';
  }
  close(colour.many);
  EpwHexData mask{&o, maskBytes > kEpwStringMax};
  open(mask.many);
  o += '\n';
  for (int32_t y = 0; ok && y < h; ++y) {
    const uint8_t* row = base + static_cast<size_t>(y0 + y) * static_cast<size_t>(rowBytes) + static_cast<size_t>(x0) * 4;
    int bits = 0, used = 0;
    for (int32_t x = 0; x < w; ++x) {
      // A set bit marks a pixel that is transparent or nearly so, at alpha 59 or below.
      bits = (bits << 1) | (row[x * 4 + 3] <= 59 ? 1 : 0);
      if (++used == 8 || x == w - 1) {
        // The last byte of a row is filled with zeros on the right: a row of 10 pixels leaves 2
        // bits, and 11 becomes C0.
        mask.Byte(bits << (8 - used));
        bits = 0;
        used = 0;
      }
    }
    o += '\n';
  }
  o += mask.many ? ">] _pict\n" : "> _pict\n";
}

namespace {

void EpwNameEntry(EPSFontEntry& e);

// Finds or adds the entry for a family and style. A new one has an empty psName, which
// EPSTextCallback takes as not yet named.
EPSFontEntry& EpwEntry(const std::string& family, int16_t style) {
  for (EPSFontEntry& e : gEpwFonts)
    if (e.family == family && e.style == style) return e;
  gEpwFonts.push_back(EPSFontEntry{family, style, false, 0, "", -1});
  return gEpwFonts.back();
}

// Characters that can stand in a PostScript string as they are. Parentheses and the backslash are
// left out, since they would end the string or start an escape.
bool EpwPlain(UniChar u) { return (u < 0x80 && isalnum(u) != 0) || u == ' ' || u == ',' || u == ':' || u == ';'; }

void EpwStandardText(const std::vector<UniChar>& units) {
  std::string t = "(";
  for (UniChar u : units) {
    char b[8];
    if (EpwPlain(u)) {
      t += static_cast<char>(u);
    } else {
      // Standard fonts are addressed by single bytes: é (E9) becomes \351, and anything above FF
      // becomes \077, a question mark.
      snprintf(b, sizeof b, "\\%03o", u > 0xFF ? '?' : static_cast<unsigned>(u));
      t += b;
    }
  }
  EpwPrintf("%s) _prstd ", t.c_str());
}

// Plain characters are gathered into strings and each other one is called by a name made from its
// code: "Aé" gives (A) _pr /xE9 _gs.
void EpwConvertedText(const std::vector<UniChar>& units) {
  std::string run;
  for (UniChar u : units) {
    if (EpwPlain(u)) {
      run += static_cast<char>(u);
      continue;
    }
    if (!run.empty()) EpwPrintf("(%s) _pr ", run.c_str());
    run.clear();
    EpwPrintf("/x%X _gs ", static_cast<unsigned>(u));
  }
  if (!run.empty()) EpwPrintf("(%s) _pr ", run.c_str());
}

// Picks a built-in font by looking for a known word anywhere in the family name, ignoring case;
// the first match in table order wins. "Arial Narrow" gives Helvetica, as does a name with no
// match.
const char* EpwStandardName(const std::string& family) {
  static const char* const kNames[][2] = {
      {"AvantGarde", "AvantGarde-Book"}, {"Bookman", "Bookman"},   {"Courier", "Courier"},
      {"Helvetica", "Helvetica"},        {"Arial", "Helvetica"},   {"Geneva", "Helvetica"},
      {"NewCentury", "NewCenturySchlbk-Roman"}, {"Palatino", "Palatino-Roman"}, {"Symbol", "Symbol"},
      {"Times", "Times-Roman"},          {"Chancery", "ZapfChancery-MediumItalic"}, {"Ding", "ZapfDingbats"}};
  std::string low = family;
  for (char& c : low) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNames) {
    std::string k = n[0];
    for (char& c : k) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (low.find(k) != std::string::npos) return n[1];
  }
  return "Helvetica";
}

}  // namespace

// Even in the silent pass this registers the font through EpwEntry, which is how EPSEmbedFonts
// knows what to embed. With output set, it writes colour, position, font if changed, then the
// text.
void EPSTextCallback(void*, const char* utf8, int32_t count, int16_t font, int16_t face, int16_t, float x, float y, float size,
             float, float angle, float, const float*, const float color[3], uint8_t) {
  if (utf8 == nullptr || count <= 0) return;
  EpwColour(color);
  EpwPrintf("%.2f %.2f moveto\n", static_cast<double>(x), Y(y));
  // The rotation must follow moveto: the current point stays where it was set and just the
  // direction turns. It is undone at the end by the opposite rotate instead of grestore, so the
  // cached colour and font stay valid.
  if (angle != 0) EpwPrintf("%.2f rotate ", static_cast<double>(angle));
  char family[256] = "";
  GetFontName(font, family);
  std::vector<UniChar> units;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  for (int32_t at = 0; at < count;) {
    UniChar u = 0;
    int32_t used = UTF8CharToUnichar(p + at, &u, count - at);
    // A byte that isn't valid UTF-8 is taken as a character of its own value, so the loop always
    // advances.
    if (used <= 0) {
      used = 1;
      u = p[at];
    }
    units.push_back(u);
    at += used;
  }
  // The mask drops underline (4) and shadow (16), which don't choose a font file; they still reach
  // _ft through the synthesised bits.
  EPSFontEntry& e = EpwEntry(family, static_cast<int16_t>(face & 0x6B));
  if (gEpwLazy && e.psName.empty()) EpwNameEntry(e);
  if (gEpw.out != nullptr && !e.psName.empty()) {
    // What the file lacks is left to _ft: bold underlined text (5) in a file that is bold (1)
    // leaves 4.
    const int32_t synth = (face & 0xFF) & ~e.matched;
    if ((gEpw.flags & 16) == 0 || gEpw.font != e.psName || gEpw.size != size || gEpw.synth != synth) {
      EpwPrintf("/%s %.2f %d _ft ", e.psName.c_str(), static_cast<double>(size), static_cast<int>(synth));
      gEpw.font = e.psName;
      gEpw.size = size;
      gEpw.synth = synth;
      gEpw.flags |= 16;
    }
    if (e.standard) {
      EpwStandardText(units);
    } else {
      EpwConvertedText(units);
    }
  } else if (gEpw.out != nullptr) {
    EpwPrintf("/%s %.2f %d _ft ", EpwStandardName(family), static_cast<double>(size), static_cast<int>(face & 0xFF));
    // This font isn't in the cache, so the bit is cleared and the next named font writes its _ft
    // again, even if it is the one cached.
    gEpw.flags &= ~16u;
    EpwStandardText(units);
  }
  if (angle != 0) EpwPrintf("%.2f rotate ", static_cast<double>(-angle));
  EpwPrintf("\n");
}

namespace {

// A .pfb file's PostScript name, its segments appended to program when not null; false when
// it is not a well-formed .pfb.
bool EpwPfb(const char* path, std::string* psName, std::string* out) {
  Handle h = ReadFileToHandle(path);
  if (h == nullptr) return false;
  std::string program;
  // Read into a local string first, so a malformed file adds nothing to the output.
  const bool ok = EPSReadPfb(*h, static_cast<size_t>(IxelGetHandleSize(h)), &program, psName);
  IxelDisposeHandle(h);
  if (ok && out != nullptr) *out += program + "\n";
  return ok;
}

// Asks for the file of the exact style and drops condensed, extended, bold and italic in turn
// until one is found: style 35 tries 35, 3, 2 and 0. Returns its index in files, or -1 when the
// plain style has no file either.
int32_t EpwFindFile(const EPSFontEntry& e, std::vector<EpwFile>* files) {
  int16_t style = static_cast<int16_t>(e.style & 0x63);
  char path[3072];
  static const int16_t kDrop[] = {32, 64, 1, 2};
  size_t drop = 0;
  while (GetFontFilePath(e.family.c_str(), 12, style, path, sizeof path) == 0) {
    while (drop < 4 && (style & kDrop[drop]) == 0) ++drop;
    if (drop == 4) return -1;
    style = static_cast<int16_t>(style & ~kDrop[drop]);
  }
  std::string p = path;
  // The suffix gives an outlined face a record apart from the plain face of the same file.
  if ((e.style & 8) != 0) p += "-OUTLINE";
  // Entries that end at the same path share one record, so its program is embedded once.
  for (size_t i = 0; i < files->size(); ++i)
    if ((*files)[i].path == p) return static_cast<int32_t>(i);
  files->push_back(EpwFile{p, "", style, true});
  return static_cast<int32_t>(files->size() - 1);
}

}  // namespace

// Turns the segments of a .pfb into text: type 1 is copied, type 2 becomes hex digits, type 3 ends
// the file. A file that stops exactly after a segment is accepted without the end mark. On false,
// program and psName are left untouched.
bool EPSReadPfb(const char* bytes, size_t size, std::string* program, std::string* psName) {
  if (bytes == nullptr) return false;
  const std::string_view file(bytes, size);
  std::string data, name;
  size_t at = 0;
  bool ok = false;
  while (at + 2 <= file.size() && static_cast<unsigned char>(file[at]) == 0x80) {
    const int type = static_cast<unsigned char>(file[at + 1]);
    if (type == 3) {
      ok = true;
      break;
    }
    if ((type != 1 && type != 2) || at + 6 > file.size()) break;
    const auto* b = reinterpret_cast<const unsigned char*>(file.data() + at + 2);
    // The length is little-endian: 10 27 00 00 is 10000. The top byte is widened before its shift,
    // as a value of 128 or more would overflow an int.
    const uint64_t len = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint64_t>(b[3]) << 24);
    at += 6;
    // Comparing with the bytes left, instead of adding len to at, can't overflow.
    if (len > file.size() - at) break;
    const std::string_view seg = file.substr(at, static_cast<size_t>(len));
    at += static_cast<size_t>(len);
    if (type == 1) {
      const size_t n = seg.find("/FontName /");
      // The first name found counts; 11 is the length of the searched text, slash included.
      if (n != std::string::npos && name.empty()) {
        size_t end = n + 11;
        // The name token ends at white space or a PostScript delimiter.
        while (end < seg.size() && static_cast<unsigned char>(seg[end]) > ' ' &&
               std::strchr("()<>[]{}/%", seg[end]) == nullptr)
          ++end;
        name = seg.substr(n + 11, end - n - 11);
      }
      data += seg;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      // The encrypted part may be given to eexec in hex, which keeps the document free of binary
      // data.
      for (unsigned char c : seg) {
        data += kHex[c >> 4];
        data += kHex[c & 15];
      }
      data += '\n';
    }
    if (at == file.size()) ok = true;
  }
  if (!ok || name.empty()) return false;
  *psName = PostScriptNameOf(name);
  *program = std::move(data);
  return true;
}

namespace {

// The file's PostScript name and kind, its program appended to out when not null.
void EpwLoadFile(EpwFile& f, std::string* out) {
  const size_t n = f.path.size();
  // A file named as .pfb that EpwPfb rejects goes on to the TrueType converter below, and when
  // that fails too, the name Times is used.
  const bool pfb = n >= 3 && strcasecmp(f.path.c_str() + n - 3, "pfb") == 0;
  if (pfb && EpwPfb(f.path.c_str(), &f.psName, out)) {
    f.standard = true;
    return;
  }
  std::string program;
  // Without an output only the name is wanted, so no buffer for the program is passed.
  if (TrueTypeToPostScript(f.path.c_str(), out != nullptr ? &program : nullptr, &f.psName, nullptr) == 0) {
    if (out != nullptr) *out += program;
    f.standard = false;
  } else {
    f.psName = "Times";
    f.standard = true;
  }
}

void EpwFillEntry(EPSFontEntry& e, const std::vector<EpwFile>& files) {
  if (e.file < 0) {
    e.psName = "-";
    e.style = 0;
    e.standard = true;
    return;
  }
  const EpwFile& f = files[static_cast<size_t>(e.file)];
  e.psName = f.psName;
  e.standard = f.standard;
  // The bits both asked for and supplied: bold italic (3) served by an italic file (2) gives 2,
  // and bold is left for _ft.
  e.matched = static_cast<int16_t>(f.style & e.style);
}

// A font met in a stream: its file found and named now, its program embedded at the end.
void EpwNameEntry(EPSFontEntry& e) {
  // An index at or past the old size means the file was just added; a known file has its name
  // already and isn't read again.
  const size_t known = gEpwFiles.size();
  e.file = EpwFindFile(e, &gEpwFiles);
  if (e.file >= 0 && static_cast<size_t>(e.file) >= known) EpwLoadFile(gEpwFiles[static_cast<size_t>(e.file)], nullptr);
  EpwFillEntry(e, gEpwFiles);
}

}  // namespace

// Runs between the silent pass and the written pages. The entries are filled last because the
// PostScript names are known only once the files are loaded, and text uses them from then on.
void EPSEmbedFonts() {
  std::vector<EpwFile> files;
  for (EPSFontEntry& e : gEpwFonts) e.file = EpwFindFile(e, &files);
  for (EpwFile& f : files) EpwLoadFile(f, gEpw.out);
  for (EPSFontEntry& e : gEpwFonts) EpwFillEntry(e, files);
}

namespace {

// The picture's frame, from its float header when it has one.
RectF EpwFrame(Handle picture) {
  RectF frame{};
  if (!GetFloatPictureFrame(reinterpret_cast<PicHandle>(picture), &frame)) {
    Rect r{};
    GetPictureFrame(reinterpret_cast<PicHandle>(picture), &r);
    frame = RectF{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                  static_cast<float>(r.bottom)};
  }
  return frame;
}

// Reads the given file, or Setup.ps from the data folder when path is null. A file that can't be
// read gives an empty prolog.
std::string EpwProlog(const char* path) {
  std::string text;
  if (path != nullptr) {
    if (Handle h = ReadFileToHandle(path)) {
      text.assign(*h, static_cast<size_t>(IxelGetHandleSize(h)));
      IxelDisposeHandle(h);
    }
    return text;
  }
  char here[4096] = "";
  // VaDossierData changes the current folder for the whole program, so the old one is noted here
  // and restored below, whether or not the load succeeded.
  GetCurrentDirPath(here, sizeof here);
  if (VaDossierData() == noErr) {
    if (Handle h = ChargeFichierEnMemoire("Setup.ps")) {
      text.assign(*h, static_cast<size_t>(IxelGetHandleSize(h)));
      IxelDisposeHandle(h);
    }
  }
  if (here[0] != 0) ChdirPath(here);
  return text;
}

// The document's comments, the setup's start and the prolog into the output.
void EpwHead(const EPSPageList::Page& first, int32_t pages, const char* prolog) {
  // Needs gEpw.out set, as the prolog is appended to it directly.
  const time_t now = time(nullptr);
  struct tm t {};
  localtime_r(&now, &t);
  char date[64];
  strftime(date, sizeof date, "%d/%m/%Y", &t);
  EpwPrintf("%%!PS-Adobe-3.0\n");
  EpwPrintf("%%%%Creator: (Vorlane IXEL EPS File)\n");
  EpwPrintf("%%%%CreationDate: (%s %2d:%02d:%02d)\n", date, t.tm_hour, t.tm_min, t.tm_sec);
  // The page count stands near the top of the document, which is why a stream can write its head
  // only after its last page.
  EpwPrintf("%%%%Pages: %d\n", static_cast<int>(pages));
  // Taken from the first page alone and measured from the paper's corner: a paper left of -18 and
  // a target left of 18 give 36.
  EpwPrintf("%%%%BoundingBox:%d %d %d %d\n", first.target.left - first.paper.left, first.target.top - first.paper.top,
            first.target.right - first.paper.left, first.target.bottom - first.paper.top);
  EpwPrintf("%%%%EndComments\n");
  EpwPrintf("%%%%BeginSetup\n");
  *gEpw.out += EpwProlog(prolog);
}

void EpwPageHead(int32_t n) {
  EpwPrintf("\n%%%%Page: %d %d\n%%%%BeginPageSetup\n%%%%EndPageSetup\n", static_cast<int>(n), static_cast<int>(n));
}

// The page's rectangles in points.
EPSPageList::Page EpwPage(Handle picture, const Rect& paper, const Rect& target, int16_t resolution, bool portrait) {
  // A resolution of zero or less is read as 72, which leaves the rectangles unchanged. At 600, a
  // width of 4960 dots becomes 595 points.
  const int32_t res = resolution > 0 ? resolution : 72;
  // Rounded to the nearest point: a page of dots at a printer's resolution keeps its size.
  auto pt = [res](int16_t v) { return static_cast<int16_t>(std::lround(v * 72.0 / res)); };
  auto pts = [pt](const Rect& r) { return Rect{pt(r.top), pt(r.left), pt(r.bottom), pt(r.right)}; };
  return EPSPageList::Page{pts(paper), pts(target), resolution, portrait, picture};
}

// A page played on a scratch port, the caller's port kept.
void EpwPlayOn(PortRecord* scratch, const EPSPageList::Page& p) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // Without a scratch port the picture plays on the caller's current port.
  if (scratch != nullptr) SetPort(scratch);
  const RectF frame = EpwFrame(p.picture);
  WriteEPSPage(p.picture, &frame, &p.paper, &p.target, p.portrait);
  SetPort(saved);
}

}  // namespace

// Writes one page between gsave and showpage: placement, scale, then the picture played through
// the callbacks above, which share gEpw instead of a reference argument.
int16_t WriteEPSPage(Handle picture, const RectF* frame, const Rect* paper, const Rect* target, bool portrait) {
  // Each page starts from a fresh graphics state, so nothing remembered from the previous page may
  // suppress a setting.
  gEpw.flags = 0;
  gEpw.clip.clear();
  gEpw.font.clear();
  gEpw.clipOpen = false;
  EpwPrintf("gsave\n");
  if (portrait) {
    EpwPrintf("%d %d translate\n", -paper->left, -paper->top);
  } else {
    // A landscape page is turned and then moved back by the paper's width: left 0 and right 842
    // give -842.
    EpwPrintf("-90 rotate\n");
    EpwPrintf("%d %d translate\n", paper->left - paper->right, -paper->top);
  }
  RectF f = *frame;
  const float fw = f.right - f.left, fh = f.bottom - f.top;
  // Fits the frame to the target: a frame 500 wide on a target of 250 gives 0.5. An empty side
  // keeps scale 1 and avoids a division by zero.
  EpwPrintf("%f %f scale\n", fw > 0 ? (target->right - target->left) / static_cast<double>(fw) : 1.0,
            fh > 0 ? (target->bottom - target->top) / static_cast<double>(fh) : 1.0);
  gEpw.base = f.bottom;
  PictCallbacks cb{};
  cb.line = EPSLineCallback;
  cb.clip = EPSClipCallback;
  cb.shape = EPSPathCallback;
  cb.text = EPSTextCallback;
  cb.pixels = EPSImageCallback;
  IxelPlayPicture(reinterpret_cast<PicHandle>(picture), &f, nullptr, &cb, 0);
  // The open clip must be closed before the page's own gsave, or the pairs no longer match.
  if (gEpw.clipOpen) EpwPrintf("grestore\n");
  gEpw.clipOpen = false;
  EpwPrintf("grestore\n");
  EpwPrintf("showpage\n");
  return 1;
}

EPSPageList* NewEPSPageList() { return new EPSPageList(); }

int16_t AddEPSPage(EPSPageList* list, Handle picture, const Rect* paper, const Rect* target, int16_t resolution,
                   bool portrait) {
  if (list == nullptr || picture == nullptr || paper == nullptr || target == nullptr) return 0;
  // The list keeps its own copy, so the caller may dispose of the picture right after the call.
  Handle copy = IxelHandToHand(picture, FourCC("Aep4"));
  if (copy == nullptr) return 0;
  list->pages.push_back(EpwPage(copy, *paper, *target, resolution, portrait));
  return 1;
}

int32_t EPSPageCount(const EPSPageList* list) { return list != nullptr ? static_cast<int32_t>(list->pages.size()) : 0; }

void DisposeEPSPageList(EPSPageList* list) {
  if (list == nullptr) return;
  for (EPSPageList::Page& p : list->pages) IxelDisposeHandle(p.picture);
  delete list;
}

// Plays the pages twice: silently to collect the fonts, then into the output after the setup that
// embeds them. The list is disposed of on each path, so the caller must not use it afterwards.
Handle WriteEPSDocument(EPSPageList* list, const char* prolog) {
  if (list == nullptr || list->pages.empty()) {
    DisposeEPSPageList(list);
    return nullptr;
  }
  if (list->pages.size() > 1023) list->pages.resize(1023);
  PortRecord* scratch = NewOffscreenPort(128, 128, 32, 1);
  // Fonts stay unnamed during the first pass; EPSEmbedFonts names them all together.
  gEpwLazy = false;
  gEpw.out = nullptr;
  for (const EPSPageList::Page& p : list->pages) EpwPlayOn(scratch, p);
  std::string out;
  gEpw.out = &out;
  EpwHead(list->pages.front(), static_cast<int32_t>(list->pages.size()), prolog);
  EPSEmbedFonts();
  EpwPrintf("%%%%EndSetup\n");
  for (size_t i = 0; i < list->pages.size(); ++i) {
    EpwPageHead(static_cast<int32_t>(i + 1));
    EpwPlayOn(scratch, list->pages[i]);
  }
  EpwPrintf("%%%%Trailer\n%%%%EOF\n");
  // The output is a local string, so the shared pointer is cleared before the function ends.
  gEpw.out = nullptr;
  if (scratch != nullptr) DisposeOffscreenPort(scratch);
  DisposeEPSPageList(list);
  Handle h = IxelNewHandle(static_cast<int32_t>(out.size()), FourCC("Aep5"));
  if (h != nullptr && !out.empty()) memcpy(*h, out.data(), out.size());
  return h;
}

// A document written page by page: finished pages go to body at once, while head receives the
// start of the document at the end, when the page count and fonts are known. The head's text
// belongs before the body's.
struct EPSStream {
  EPSSink body = nullptr, head = nullptr;
  void* ref = nullptr;
  std::string prolog;
  bool defaultProlog = true;
  // Kept for its rectangles, which the bounding box needs at the end; its picture belongs to the
  // caller and isn't used again.
  EPSPageList::Page first{};
  int32_t pages = 0;
  bool failed = false;
  PortRecord* scratch = nullptr;
};

EPSStream* BeginEPSStream(EPSSink body, EPSSink head, void* ref, const char* prolog) {
  if (body == nullptr || head == nullptr) return nullptr;
  auto* s = new EPSStream();
  s->body = body;
  s->head = head;
  s->ref = ref;
  s->defaultProlog = prolog == nullptr;
  if (prolog != nullptr) s->prolog = prolog;
  s->scratch = NewOffscreenPort(128, 128, 32, 1);
  // The font lists are shared by the whole writer, so starting a stream discards those of another
  // one still open.
  gEpwFonts.clear();
  gEpwFiles.clear();
  return s;
}

// Plays the page once, naming each font as it is met, and passes the page's text to body in one
// call. The picture is needed only during this call.
int16_t AddEPSStreamPage(EPSStream* stream, Handle picture, const Rect* paper, const Rect* target, int16_t resolution,
                         bool portrait) {
  if (stream == nullptr || picture == nullptr || paper == nullptr || target == nullptr || stream->failed) return 0;
  const EPSPageList::Page page = EpwPage(picture, *paper, *target, resolution, portrait);
  if (stream->pages == 0) stream->first = page;
  std::string text;
  gEpwLazy = true;
  gEpw.out = &text;
  EpwPageHead(stream->pages + 1);
  EpwPlayOn(stream->scratch, page);
  gEpw.out = nullptr;
  gEpwLazy = false;
  if (!stream->body(stream->ref, text.data(), text.size())) {
    // A failed write is final: later pages are refused and EndEPSStream writes nothing more.
    stream->failed = true;
    return 0;
  }
  stream->pages++;
  return 1;
}

int32_t EPSStreamPageCount(const EPSStream* stream) { return stream != nullptr ? stream->pages : 0; }

// Finishes the document and deletes the stream in all cases; write false abandons it. Returns true
// only if there was a page and both sinks took everything.
bool EndEPSStream(EPSStream* stream, bool write) {
  if (stream == nullptr) return false;
  bool ok = write && !stream->failed && stream->pages > 0;
  if (ok) {
    static const char kTrailer[] = "%%Trailer\n%%EOF\n";
    ok = stream->body(stream->ref, kTrailer, sizeof kTrailer - 1);
  }
  if (ok) {
    std::string head;
    gEpw.out = &head;
    EpwHead(stream->first, stream->pages, stream->defaultProlog ? nullptr : stream->prolog.c_str());
    // These files were loaded for their names alone while the pages were written; now they are
    // read again for their programs.
    for (EpwFile& f : gEpwFiles) EpwLoadFile(f, &head);
    EpwPrintf("%%%%EndSetup\n");
    gEpw.out = nullptr;
    ok = stream->head(stream->ref, head.data(), head.size());
  }
  if (stream->scratch != nullptr) DisposeOffscreenPort(stream->scratch);
  delete stream;
  return ok;
}

int32_t EPSFontCount() { return static_cast<int32_t>(gEpwFonts.size()); }
const EPSFontEntry* EPSFontAt(int32_t index) {
  // The pointer goes into the font list, so it holds only until the list changes.
  return index >= 0 && index < EPSFontCount() ? &gEpwFonts[static_cast<size_t>(index)] : nullptr;
}

// Prepares the callbacks for use without a page: all remembered state is dropped, but the font
// list stays. The string must outlive its use here; null makes the callbacks silent.
void EPSSetOutput(std::string* out, float base) {
  gEpw = EpwState{};
  gEpw.out = out;
  gEpw.base = base;
}
