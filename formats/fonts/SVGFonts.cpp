/*
 * Converts a TrueType file into an SVG 1.1 font document and, where it can, keeps the result in a
 * private temporary folder, so that an unchanged font file is read back instead of converted
 * again. TrueTypeToSVGFont tries that cache first, then checks the file header, installs the
 * drawing hooks, opens the font and has the document written. For each glyph the TrueType reader
 * calls back into the hooks, which append path data through the global gConv, so two conversions
 * must not overlap. The folder, the files made and the cache entries live in gFonts until a reset
 * or process exit removes them.
 */
#include "formats/fonts/SVGFonts.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <new>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/fonts/TrueType.h"
#include "formats/fonts/TrueTypeInternal.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A cache file this run wrote, for the font file of the key (path, size, modification time).
struct CacheEntry {
  std::string key;
  std::string path;
};

struct SVGFontState {
  bool headerCheck = true;
  std::string folder;
  // Holds the files created in the folder, including those whose writing failed later, so that
  // cleanup finds them; cache lists only the completely written ones.
  std::vector<std::string> madeFiles;
  std::vector<CacheEntry> cache;
};
SVGFontState gFonts;
// Stays across resets: the exit handler is registered once per process.
bool gExitHandlerRegistered = false;

// The glyph being written: its path data, transform and offset, last point, first move.
struct Conversion {
  // Null outside a glyph, which turns the drawing hooks into no-ops. The string belongs to
  // TTWriteSVGGlyphs.
  std::string* path = nullptr;
  double xx = 1, xy = 0, yx = 0, yy = 1, tx = 0, ty = 0;
  // Kept in the glyph's own coordinates, before the transform is applied.
  double lastX = 0, lastY = 0;
  bool firstMove = true;
};
Conversion gConv;

void ResetSVGFonts() {
  DeleteSVGFontCache();
  gFonts.headerCheck = true;
  gConv = Conversion{};
}
// Initialising this constant registers the reset at program start; its value is not used here.
const bool kSVGFontsReset = RegisterStateReset(StateLayer::kUpper, ResetSVGFonts);

// op, then the point with no decimals.
void AppendPoint(std::string* out, const char* op, double a, double b) {
  char text[96];
  snprintf(text, sizeof text, "%s%.f %.f", op, a, b);
  *out += text;
}

// The transform is applied as each point is written, so a change to gConv affects only the points
// after it. AppendPoint then rounds to whole units.
double X(double x, double y) { return static_cast<float>(gConv.xx * x + gConv.xy * y + gConv.tx); }
double Y(double x, double y) { return static_cast<float>(gConv.yx * x + gConv.yy * y + gConv.ty); }

// Coordinates stay in font units, because the units-per-em attribute gives the reader of the
// document the scale.
int32_t SvgScale(TTFont*, int16_t v) { return v; }

void SvgMoveTo(TTFont*, double x, double y) {
  if (!gConv.path) return;
  // A further move ends the contour before it, so that one is closed first. The last contour has
  // no move after it and gets its z in TTWriteSVGGlyphs.
  if (!gConv.firstMove) *gConv.path += " z ";
  AppendPoint(gConv.path, "M", X(x, y), Y(x, y));
  gConv.firstMove = false;
  gConv.lastX = x;
  gConv.lastY = y;
}

void SvgLineTo(TTFont*, double x, double y) {
  if (!gConv.path) return;
  AppendPoint(gConv.path, "L", X(x, y), Y(x, y));
  gConv.lastX = x;
  gConv.lastY = y;
}

void SvgCurveTo(TTFont*, double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!gConv.path) return;
  AppendPoint(gConv.path, "C", X(x1, y1), Y(x1, y1));
  // A blank in place of a letter makes the remaining two pairs part of the same C command.
  AppendPoint(gConv.path, " ", X(x2, y2), Y(x2, y2));
  AppendPoint(gConv.path, " ", X(x3, y3), Y(x3, y3));
}

// Signed fixed point with 14 fraction bits: 0x4000 is 1.0, 0x6000 is 1.5 and 0x8000 is -2.0.
double Fixed214(const TTTable& t, size_t at) { return TTS16(t, at) / 16384.0; }

// Component records of a composite glyph: each component's outline continues the path.
void SvgComposite(TTFont* font, const uint8_t* records, size_t size, uint8_t* componentSet) {
  const TTTable r{records, static_cast<uint32_t>(size), true};
  size_t at = 0;
  uint16_t flags;
  do {
    flags = TTU16(r, at);
    const uint16_t glyph = TTU16(r, at + 2);
    at += 4;
    int a1, a2;
    if (flags & 1) {
      a1 = TTS16(r, at), a2 = TTS16(r, at + 2), at += 4;
    } else {
      a1 = static_cast<int8_t>(TTU8(r, at)), a2 = static_cast<int8_t>(TTU8(r, at + 1)), at += 2;
    }
    double xx = 1, xy = 0, yx = 0, yy = 1;
    if (flags & 8) {
      xx = yy = Fixed214(r, at), at += 2;
    } else if (flags & 64) {
      xx = Fixed214(r, at), yy = Fixed214(r, at + 2), at += 4;
    } else if (flags & 128) {
      // The file stores yx before xy. The values 0, 1, -1, 0 give a quarter turn: X and Y map the
      // point (10, 0) to (0, 10).
      xx = Fixed214(r, at), yx = Fixed214(r, at + 2), xy = Fixed214(r, at + 4), yy = Fixed214(r, at + 6);
      at += 8;
    }
    bool moved = false;
    double rememberedX = 0, rememberedY = 0;
    if (!(flags & 2)) {
      printf("do_svg_composite: unimplemented shift, arg1=%d, arg2=%d\n", a1, a2);
    } else if (a1 != 0 || a2 != 0) {
      moved = true;
      // Saved before the component is drawn, because its hooks overwrite the last point.
      rememberedX = gConv.lastX, rememberedY = gConv.lastY;
      gConv.tx = a1, gConv.ty = a2;
    }
    gConv.xx = xx, gConv.xy = xy, gConv.yx = yx, gConv.yy = yy;
    // Passing SvgComposite again lets a component that is itself composite be expanded in the same
    // way.
    TTGlyphOutline(font, glyph, componentSet, nullptr, SvgComposite);
    if (moved && gConv.path) {
      gConv.firstMove = false;
      AppendPoint(gConv.path, "M", X(rememberedX, rememberedY), Y(rememberedX, rememberedY));
      gConv.tx = gConv.ty = 0;
      gConv.lastX = rememberedX, gConv.lastY = rememberedY;
    }
    // Back to the identity, so that a scale does not carry over to the next record.
    gConv.xx = gConv.yy = 1, gConv.xy = gConv.yx = 0;
  } while (flags & 32);
}

// Attribute text: markup characters as references, control characters dropped.
std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += static_cast<char>(c);
    }
  }
  return out;
}

// An XML name: letters, digits, '.', '-' and '_' kept, others '_', a leading '_' before a
// character a name cannot start with.
std::string NameOf(const std::string& text) {
  std::string out;
  for (unsigned char c : text) out += (isalnum(c) || c == '.' || c == '-' || c == '_') ? static_cast<char>(c) : '_';
  if (out.empty() || !(isalpha(static_cast<unsigned char>(out[0])) || out[0] == '_')) out.insert(0, "_");
  return out;
}

// Space and four markup characters get spelled-out names, other printable ASCII its own character,
// and the rest hexadecimal: 65 gives A, 233 gives e9.
std::string GlyphName(uint32_t code) {
  switch (code) {
    case 32: return "space";
    case 34: return "quotedbl";
    case 38: return "ampersand";
    case 60: return "less";
    case 62: return "greater";
    default: break;
  }
  if (code > 32 && code < 127) return std::string(1, static_cast<char>(code));
  char text[16];
  snprintf(text, sizeof text, "%x", code);
  return text;
}

// The glyph elements of every code from 32 up with a glyph; lowest and highest code out.
std::string TTWriteSVGGlyphs(TTFont* font, uint32_t* lowest, uint32_t* highest) {
  *lowest = 0xFFFF;
  *highest = 0;
  std::string out;
  uint16_t* map = GetGlyphMap(font);
  if (!map) TTFail(kTTNoMemory);
  // Handed to TTGlyphOutline, but not read here: components are drawn into the path of the glyph
  // that uses them.
  std::vector<uint8_t> components(8192);
  try {
    for (uint32_t code = 32; code < 0xFFFE; ++code) {
      // Surrogates are not characters in XML, not even as numeric references; the loop's upper
      // bound leaves out 0xFFFE and 0xFFFF for the same reason.
      if (code >= 0xD800 && code <= 0xDFFF) continue;
      const uint16_t glyph = TTGlyphForCode(code, map);
      if (glyph == 0) continue;
      std::string path;
      // A fresh state for each glyph: no transform, and a first move that writes no closing z.
      gConv = Conversion{};
      gConv.path = &path;
      int32_t advance = 0;
      TTGlyphOutline(font, glyph, components.data(), &advance, SvgComposite);
      gConv.path = nullptr;
      char head[160];
      snprintf(head, sizeof head, "<glyph  glyph-name=\"%s\" unicode=\"&#x%X;\" horiz-adv-x=\"%d\"",
               Escaped(GlyphName(code)).c_str(), code, advance);
      out += head;
      // A glyph without an outline, such as a space, keeps its advance but gets no d attribute.
      if (!path.empty()) out += "\nd=\"" + path + " z\"";
      out += " />\n";
      if (code < *lowest) *lowest = code;
      if (code > *highest) *highest = code;
    }
  } catch (...) {
    // The path string is gone once the exception leaves its block, so the hooks must not keep a
    // pointer to it.
    gConv.path = nullptr;
    TTDisposeGlyphMap(map);
    throw;
  }
  TTDisposeGlyphMap(map);
  return out;
}

// An attribute line: the text before the value, the value in quotes.
void Line(std::string* out, const char* before, long value) {
  char text[96];
  snprintf(text, sizeof text, "%s\"%ld\"\n", before, value);
  *out += text;
}

std::string TTWriteSVGFont(TTFont* font) {
  TTReadHead(font);
  TTReadNames(font, false);
  TTLoadTable(font, "post", &font->post);
  font->underlineThickness = TTS16(font->post, 10);
  // Moves the position from the top edge of the underline to its middle. Integer division drops
  // the half: position -100 and thickness 51 give -100 - 25 = -125.
  font->underlinePosition = static_cast<int16_t>(TTS16(font->post, 8) + font->underlineThickness / -2);
  TTLoadTable(font, "cmap", &font->cmap);
  TTReadHhea(font);
  TTLoadTable(font, "loca", &font->loca);
  TTLoadTable(font, "glyf", &font->glyf);
  TTLoadTable(font, "hmtx", &font->hmtx);
  uint32_t lowest = 0, highest = 0;
  // Built before the document's head, because unicode-range there needs the lowest and highest
  // codes found.
  const std::string glyphs = TTWriteSVGGlyphs(font, &lowest, &highest);
  std::string out =
      "<?xml version=\"1.0\" standalone=\"no\"?>\n"
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" >\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\">\n"
      "<metadata>\nV1.0 August 2016\n</metadata>\n<defs>\n";
  out += "<font id=\"" + Escaped(NameOf(font->postScriptName)) + "\" horiz-adv-x=\"1024\" >\n";
  out += "   <font-face \n";
  out += "    font-family=\"" + Escaped(font->familyName) + "\"\n";
  out += "    font-stretch=\"normal\"\n";
  Line(&out, "    units-per-em=", font->unitsPerEm);
  Line(&out, "    ascent=", font->ascent);
  Line(&out, "    descent=", font->descent);
  char box[96];
  snprintf(box, sizeof box, "   bbox=\"%d %d %d %d\"\n", font->box[0], font->box[1], font->box[2], font->box[3]);
  out += box;
  Line(&out, "  underline-thickness=", font->underlineThickness);
  Line(&out, "   underline-position=", font->underlinePosition);
  char range[64];
  snprintf(range, sizeof range, "   unicode-range=\"U+%04X-%04X\"\n", lowest, highest);
  out += range;
  out += " />\n";
  out += glyphs;
  out += "</font>\n</defs>\n</svg>\n";
  return out;
}

// The font file's offset table is a plausible one (the binary search fields agree).
bool HeaderPasses(const char* path) {
  FILE* f = OpenFileByPath(path, "rb");
  if (!f) return false;
  uint8_t b[12];
  const bool read = fread(b, 1, 12, f) == 12;
  fclose(f);
  if (!read) return false;
  const uint32_t count = b[4] << 8 | b[5], range = b[6] << 8 | b[7], selector = b[8] << 8 | b[9],
                 shift = b[10] << 8 | b[11];
  if (count < 2 || count > 256) return false;
  uint32_t log = 0;
  while ((2u << log) <= count) ++log;
  // For 17 tables log is 4, range 16 << 4 = 256 and shift 17 * 16 - 256 = 16. The selector is
  // compared first, so the shift by it never exceeds 8. A range of 16 times the selector passes
  // too, if the last field agrees with it.
  return selector == log && (range == 16u << selector || range == 16 * selector) &&
         count * 16 - range == shift;
}

// A font file whose size or modification time has changed gets a new key, so its old entry no
// longer matches.
std::string CacheKey(const char* path) {
  return std::string(path) + '\n' + std::to_string(GetFileSizeByPath(path)) + '\n' +
         std::to_string(GetFileModTime(path));
}

// The cache file's name: the font file's name without its extension, then "_1.1.svg".
std::string CacheName(const char* path) {
  std::string name = path;
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // Arial.ttf gives Arial_1.1.svg. A dot in first place is not taken for the start of an
  // extension.
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  return name + "_1.1.svg";
}

bool ReadCache(const std::string& key, Handle out) {
  for (size_t i = 0; i < gFonts.cache.size(); ++i) {
    if (gFonts.cache[i].key != key) continue;
    Handle bytes = ReadFileToHandle(gFonts.cache[i].path.c_str());
    if (bytes) {
      const int32_t n = IxelGetHandleSize(bytes);
      IxelSetHandleSize(out, n);
      // The new size is read back to see whether the resize worked, before anything is copied.
      if (IxelGetHandleSize(out) == n) {
        memcpy(*out, *bytes, static_cast<size_t>(n));
        IxelDisposeHandle(bytes);
        return true;
      }
      IxelDisposeHandle(bytes);
    }
    // An entry that cannot be delivered is dropped, and the caller converts the font again.
    // Returning at once also ends the loop whose vector has just changed.
    gFonts.cache.erase(gFonts.cache.begin() + static_cast<std::ptrdiff_t>(i));
    return false;
  }
  return false;
}

void WriteCache(const std::string& key, const char* fontPath, const std::string& document) {
  char path[2048];
  FILE* f = CreateSVGFontFolderFile(CacheName(fontPath).c_str(), path, sizeof path);
  if (!f) return;
  const bool ok = fwrite(document.data(), 1, document.size(), f) == document.size();
  // fclose comes first in the test so that it runs even after a short write; an entry is added
  // only when both succeeded.
  if (fclose(f) == 0 && ok) gFonts.cache.push_back({key, path});
}

}  // namespace

// Makes the folder on first use. The pointer belongs to gFonts and holds only until
// DeleteSVGFontCache clears the name.
const char* GetSVGFontFolder() {
  if (gFonts.folder.empty()) {
    char folder[1024];
    if (!MakePrivateTemporaryFolder("svgfonts", folder, sizeof folder)) return nullptr;
    gFonts.folder = folder;
  }
  return gFonts.folder.c_str();
}

// The caller closes the returned stream. On failure path is an empty string, provided it has room
// for one.
FILE* CreateSVGFontFolderFile(const char* name, char* path, int32_t size) {
  if (path && size > 0) path[0] = 0;
  const char* folder = GetSVGFontFolder();
  // A slash is refused so that the file lands directly in the folder.
  if (!folder || !name || !*name || strchr(name, '/') || !path || size <= 0) return nullptr;
  // A number goes before the cache suffix or the extension.
  std::string base = name, extension;
  const std::string suffix = "_1.1.svg";
  // The cache suffix is cut off whole, since it has a dot of its own: the second Arial_1.1.svg
  // becomes Arial-1_1.1.svg, not Arial_1.1-1.svg.
  size_t cut = base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0
                   ? base.size() - suffix.size()
                   : base.rfind('.');
  if (cut != std::string::npos && cut != 0) extension = base.substr(cut), base.resize(cut);
  // Tries the plain name, then -1 to -99.
  for (int n = 0; n < 100; ++n) {
    const std::string candidate =
        std::string(folder) + "/" + base + (n ? "-" + std::to_string(n) : std::string()) + extension;
    if (candidate.size() >= static_cast<size_t>(size)) return nullptr;
    if (FILE* f = CreateFileExclusive(candidate.c_str())) {
      snprintf(path, static_cast<size_t>(size), "%s", candidate.c_str());
      gFonts.madeFiles.push_back(candidate);
      return f;
    }
  }
  return nullptr;
}

void SetSVGFontHeaderCheck(int16_t on) { gFonts.headerCheck = on != 0; }

// Files go before the folder, which has to be empty to be removed. With the lists and the name
// cleared, a second call finds nothing to do, and the next use makes a new folder.
void DeleteSVGFontCache() {
  for (const std::string& file : gFonts.madeFiles) DeleteFileByPath(file.c_str());
  gFonts.madeFiles.clear();
  gFonts.cache.clear();
  if (!gFonts.folder.empty()) RemoveFolder(gFonts.folder.c_str());
  gFonts.folder.clear();
}

// Returns 0 when done, 2 when an argument is null or the font is refused or does not open, -1 when
// the conversion fails and 4 when the close fails.
int32_t TrueTypeToSVGFont(const char* fontPath, Handle out) {
  if (!fontPath || !out) return 2;
  if (!gExitHandlerRegistered) {
    gExitHandlerRegistered = true;
    // Exit handlers run in reverse order of registration, so this one, added after gFonts was
    // built, runs before gFonts is destroyed.
    std::atexit(DeleteSVGFontCache);
  }
  const std::string key = CacheKey(fontPath);
  if (ReadCache(key, out)) return 0;
  if (gFonts.headerCheck && !HeaderPasses(fontPath)) return 2;
  // Set on each conversion, because TrueTypeToPostScript installs its own hooks in the same place.
  TTSetOutlineHooks(TTOutlineHooks{SvgScale, SvgMoveTo, SvgLineTo, SvgCurveTo});
  TTFont* font = nullptr;
  if (TTOpenFont(fontPath, &font) != 0) return 2;
  int32_t result = 0;
  std::string document;
  try {
    document = TTWriteSVGFont(font);
  } catch (const TTError& e) {
    font->lastError = e.code;
    result = -1;
  } catch (const std::bad_alloc&) {
    font->lastError = kTTNoMemory;
    result = -1;
  }
  gConv = Conversion{};
  // A failed close takes precedence over a failed conversion.
  if (TTCloseFont(font) != 0) return 4;
  if (result != 0) return result;
  IxelPtrAndHand(document.data(), out, static_cast<int32_t>(document.size()));
  // Comes last and reports nothing: without a cache file the caller still has the document, and
  // the next call converts again.
  if (!document.empty()) WriteCache(key, fontPath, document);
  return 0;
}
