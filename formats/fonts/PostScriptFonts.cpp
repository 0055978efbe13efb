// Type 3 font programs from TrueType files: the header, the font information, one
// procedure a covered character code and one a composite's component, then BuildGlyph.
#include "formats/fonts/PostScriptFonts.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "formats/fonts/TrueType.h"
#include "formats/fonts/TrueTypeInternal.h"

namespace {

// Font units become thousandths of an em, to suit the .001 FontMatrix in PsfHeader. Adding half an
// em first rounds the result: 1023 units at 2048 per em, with 1024 as the half, give 1024024 /
// 2048 = 500, not 499. A zero unitsPerEm returns v as it is, since it cannot divide.
int32_t PsfScale(TTFont* font, int16_t v) {
  if (font->unitsPerEm == 0) return v;
  return (v * 1000 + font->halfUnitsPerEm) / font->unitsPerEm;
}

void PsfEmitF(TTFont* font, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PsfEmitF(TTFont* font, const char* format, ...) {
  char text[512];
  va_list a;
  va_start(a, format);
  vsnprintf(text, sizeof text, format, a);
  va_end(a);
  TTEmit(font, text);
}

// The double passes through int32_t because converting it straight to int16_t is undefined when
// out of range. Fractions are cut towards zero, so 12.7 prints as 12.
void PsfMoveTo(TTFont* font, double x, double y) {
  PsfEmitF(font, "%d %d _m\n", static_cast<int16_t>(static_cast<int32_t>(x)), static_cast<int16_t>(static_cast<int32_t>(y)));
}

void PsfLineTo(TTFont* font, double x, double y) {
  PsfEmitF(font, "%d %d _l\n", static_cast<int16_t>(static_cast<int32_t>(x)), static_cast<int16_t>(static_cast<int32_t>(y)));
}

void PsfCurveTo(TTFont* font, double x1, double y1, double x2, double y2, double x3, double y3) {
  PsfEmitF(font, "%d %d %d %d %d %d _c\n", static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2),
           static_cast<int32_t>(y2), static_cast<int32_t>(x3), static_cast<int32_t>(y3));
}

// Writes calls instead of outlines: a component becomes a call to its /g procedure, and its bit in
// componentSet makes PsfCharStrings write that procedure later. TTGlyphOutline receives this
// function as its composite callback.
void PsfComposite(TTFont* font, const uint8_t* records, size_t size, uint8_t* componentSet) {
  const TTTable r{records, static_cast<uint32_t>(size), true};
  size_t at = 0;
  uint16_t flags = 0;
  do {
    flags = TTU16(r, at);
    const uint16_t glyph = TTU16(r, at + 2);
    at += 4;
    int a1 = 0, a2 = 0;
    if ((flags & 1) != 0) {
      a1 = TTS16(r, at), a2 = TTS16(r, at + 2), at += 4;
    } else {
      a1 = static_cast<int8_t>(TTU8(r, at)), a2 = static_cast<int8_t>(TTU8(r, at + 1)), at += 2;
    }
    // A scale is one value, two values or a matrix of four, 2 bytes each; at must pass it so that
    // the next record is read from its start.
    if ((flags & 8) != 0) at += 2;
    else if ((flags & 64) != 0) at += 4;
    else if ((flags & 128) != 0) at += 8;
    const bool shift = (flags & 2) != 0 && (a1 != 0 || a2 != 0);
    if ((flags & 2) == 0) PsfEmitF(font, "%% unimplemented shift, arg1=%d, arg2=%d\n", a1, a2);
    // gsave and the later grestore confine the translation to this component, so the next one
    // starts from the glyph's own origin.
    if (shift)
      PsfEmitF(font, "gsave %d %d translate\n", PsfScale(font, static_cast<int16_t>(a1)),
               PsfScale(font, static_cast<int16_t>(a2)));
    // A glyph procedure starts with a boolean on the stack: false here for a component, true when
    // BuildGlyph runs it for a character. Glyph 300 is called as /g12C.
    PsfEmitF(font, "false CharStrings /g%X get exec\n", glyph);
    // One bit per glyph index: 300 sets bit 4 of byte 37.
    componentSet[glyph / 8] = static_cast<uint8_t>(componentSet[glyph / 8] | (1 << (glyph % 8)));
    if (shift) TTEmit(font, "grestore ");
  } while ((flags & 32) != 0);
}

void PsfAppend(void* user, const char* text) {
  if (user != nullptr) *static_cast<std::string*>(user) += text;
}

// Code 65 is named x41. The x keeps characters apart from the g names of components, which share
// the CharStrings dictionary.
std::string PsfGlyphName(uint32_t code) {
  if (code == 0) return ".notdef";
  char b[16];
  snprintf(b, sizeof b, "x%X", code);
  return b;
}

void PsfHeader(TTFont* font) {
  TTEmit(font, "%!PS-Adobe-3.0 Resource-Font\n");
  PsfEmitF(font, "%%%%Title: %s\n", PostScriptNameOf(font->fullName).c_str());
  if (!font->notice.empty()) PsfEmitF(font, "%%%%Copyright: %s\n", PostScriptStringOf(font->notice).c_str());
  TTEmit(font, "25 dict begin\n");
  PsfEmitF(font, "/FontName /%s def\n", PostScriptNameOf(font->postScriptName).c_str());
  TTEmit(font, "/PaintType 0 def\n/FontMatrix[.001 0 0 .001 0 0]def\n");
  PsfEmitF(font, "/FontBBox[%d %d %d %d]def\n", font->box[0], font->box[1], font->box[2], font->box[3]);
  TTEmit(font, "/FontType 3 def\n/Encoding ISOLatin1Encoding def\n/FontInfo 10 dict dup begin\n");
  PsfEmitF(font, "/FamilyName (%s) def\n", PostScriptStringOf(font->familyName).c_str());
  PsfEmitF(font, "/FullName (%s) def\n", PostScriptStringOf(font->fullName).c_str());
  if (!font->notice.empty() || !font->trademark.empty()) {
    std::string n = PostScriptStringOf(font->notice);
    if (!font->notice.empty() && !font->trademark.empty()) n += " ";
    n += PostScriptStringOf(font->trademark);
    PsfEmitF(font, "/Notice (%s) def\n", n.c_str());
  }
  PsfEmitF(font, "/Weight (%s) def\n", PostScriptStringOf(font->styleName).c_str());
  PsfEmitF(font, "/Version (%s) def\n", PostScriptStringOf(font->version).c_str());
  // The angle is signed 16.16 fixed point, so the cast must come before the division: 0xFFF40000
  // becomes -786432 / 65536 = -12.
  const double angle = static_cast<int32_t>(TTU32(font->post, 4)) / 65536.0;
  PsfEmitF(font, "/ItalicAngle %g def\n", angle);
  PsfEmitF(font, "/isFixedPitch %s def\n", TTU32(font->post, 12) != 0 ? "true" : "false");
  PsfEmitF(font, "/UnderlinePosition %d def\n", TTS16(font->post, 8));
  PsfEmitF(font, "/UnderlineThickness %d def\n", TTS16(font->post, 10));
  TTEmit(font, "end readonly def\n\n");
}

void PsfCharStrings(TTFont* font, bool emit, uint8_t* coverage) {
  uint16_t* map = GetGlyphMap(font);
  if (map == nullptr) TTFail(kTTNoMemory);
  std::vector<uint32_t> codes;
  // 8192 bytes hold 65536 bits, one per code. Clearing them here lets the caller pass an
  // uninitialised buffer.
  if (coverage != nullptr) memset(coverage, 0, 8192);
  for (uint32_t code = 0; code < 65536; ++code) {
    const uint16_t g = TTGlyphForCode(code, map);
    if (g == 0 || g == 0xFFFF) continue;
    codes.push_back(code);
    if (coverage != nullptr) coverage[code / 8] = static_cast<uint8_t>(coverage[code / 8] | (1 << (code % 8)));
  }
  if (!emit) {
    TTDisposeGlyphMap(map);
    return;
  }
  std::vector<uint8_t> components(8192, 0);
  try {
    // The size is written before the number of component procedures is known; 100 covered codes
    // ask for 301 entries.
    PsfEmitF(font, "/CharStrings %d dict dup begin\n", static_cast<int>(codes.size() * 3 + 1));
    for (uint32_t code : codes) {
      PsfEmitF(font, "/%s{", PsfGlyphName(code).c_str());
      TTGlyphOutline(font, TTGlyphForCode(code, map), components.data(), nullptr, PsfComposite);
      TTEmit(font, "}_d\n");
    }
    // This loop has to follow the first, whose composites set the bits it reads. A component
    // shared by several characters gets a single procedure.
    for (uint32_t g = 0; g < 65536; ++g) {
      if ((components[g / 8] & (1 << (g % 8))) == 0) continue;
      PsfEmitF(font, "/g%X{", g);
      TTGlyphOutline(font, static_cast<uint16_t>(g), components.data(), nullptr, PsfComposite);
      TTEmit(font, "}_d\n");
    }
    TTEmit(font, "end readonly def\n");
  } catch (...) {
    // The map is released before the error travels on to PsfRun, which turns it into an error
    // code.
    TTDisposeGlyphMap(map);
    throw;
  }
  TTDisposeGlyphMap(map);
}

// PsfHeader uses the names and the post table, so both are read before it; the glyph tables must
// be loaded by the time PsfCharStrings runs.
void PsfConvert(TTFont* font, bool outline, bool emit, uint8_t* coverage) {
  TTReadHead(font);
  // Names are read again on the second run.
  for (bool& h : font->haveName) h = false;
  font->postScriptName.clear();
  TTReadNames(font, outline);
  TTLoadTable(font, "post", &font->post);
  TTLoadTable(font, "cmap", &font->cmap);
  if (emit) PsfHeader(font);
  TTReadHhea(font);
  TTLoadTable(font, "loca", &font->loca);
  TTLoadTable(font, "glyf", &font->glyf);
  TTLoadTable(font, "hmtx", &font->hmtx);
  PsfCharStrings(font, emit, coverage);
  if (!emit) return;
  // BuildGlyph takes the font dictionary and a glyph name, falls back to /.notdef for an unknown
  // name, and leaves true on the stack under the procedure it runs.
  TTEmit(font,
         "\n/BuildGlyph\n {exch begin\n CharStrings exch\n 2 copy known not{pop /.notdef}if\n true 3 1 roll get "
         "exec\n end}_d\n\n");
  // BuildChar turns a character code into a name through Encoding, then hands over to BuildGlyph.
  TTEmit(font, "/BuildChar {\n 1 index /Encoding get exch get\n 1 index /BuildGlyph get exec\n}_d\n\n");
  TTEmit(font, "FontName currentdict end definefont pop\n");
}

// One run; false with the font's last error set.
bool PsfRun(TTFont* font, bool outline, bool emit, uint8_t* coverage, std::string* sink) {
  TTSetTextSink(font, sink != nullptr ? PsfAppend : nullptr, sink);
  try {
    PsfConvert(font, outline, emit, coverage);
  } catch (const TTError& e) {
    font->lastError = e.code;
    return false;
  } catch (const std::bad_alloc&) {
    font->lastError = kTTNoMemory;
    return false;
  }
  return true;
}

}  // namespace

// Dropped characters leave no gap: "My Font (Bold)" becomes MyFontBold. The fallback ensures that
// a name follows the slash in /FontName.
std::string PostScriptNameOf(const std::string& s) {
  std::string r;
  for (char c : s) {
    const bool regular = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '_' || c == '.' || c == '+';
    if (regular && r.size() < 127) r += c;
  }
  return r.empty() ? "Unnamed" : r;
}

std::string PostScriptStringOf(const std::string& s) {
  std::string r;
  for (unsigned char c : s) {
    if (c == '\\' || c == '(' || c == ')') {
      r += '\\';
      r += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7E) {
      char b[8];
      // Three digits are written even for small codes, so that a following digit is not read as
      // part of the escape: a tab before 5 gives \0115.
      snprintf(b, sizeof b, "\\%03o", c);
      r += b;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

int32_t TrueTypeToPostScript(const char* path, std::string* out, std::string* psName, uint8_t* coverage) {
  if (path == nullptr) return 2;
  std::string file = path;
  bool outline = false;
  if (file.size() >= 9 && file.compare(file.size() - 8, 8, "-OUTLINE") == 0) {
    file.resize(file.size() - 8);
    outline = true;
  }
  // Hooks and fill operator are set without naming a font, so they outlast this call; the operator
  // is put back to _clf after a failed open and before the close.
  TTSetOutlineHooks(TTOutlineHooks{PsfScale, PsfMoveTo, PsfLineTo, PsfCurveTo});
  TTSetFillOperator(outline ? "_cls" : "_clf");
  TTFont* font = nullptr;
  if (TTOpenFont(file.c_str(), &font) != 0) {
    TTSetFillOperator("_clf");
    return 2;
  }
  bool ok = true;
  if (out == nullptr) {
    ok = PsfRun(font, outline, false, coverage, nullptr);
  } else {
    std::string text;
    // The first run has no sink and serves as a trial. The text reaches out only after both runs
    // succeed.
    ok = PsfRun(font, outline, true, coverage, nullptr) && PsfRun(font, outline, true, coverage, &text);
    if (ok) *out += text;
  }
  if (ok && psName != nullptr) *psName = PostScriptNameOf(font->postScriptName);
  // The sink may still point to text, whose block has ended, so it is detached before the font is
  // closed.
  TTSetTextSink(font, nullptr, nullptr);
  TTSetFillOperator("_clf");
  if (TTCloseFont(font) != 0) return 4;
  return ok ? 0 : 3;
}
