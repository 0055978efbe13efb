// The SVG writer's font table: SVG fonts of the fonts folder, fonts made from the family's
// font file and the fail-safe files, and the glyphs a document uses.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/fonts/SVGFonts.h"
#include "formats/vector/SVGWriter.h"
#include "formats/vector/SVGWriterState.h"
#include "toolkit/drawing/IxelPortText.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include <strings.h>
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/resources/IxelDfont.h"

namespace {

std::string ValueOf(const std::vector<SVGAttribute>& list, const char* name) {
  for (const SVGAttribute& a : list)
    if (a.name == name) return a.value;
  return std::string();
}

bool HasValue(const std::vector<SVGAttribute>& list, const char* name) {
  for (const SVGAttribute& a : list)
    if (a.name == name) return true;
  return false;
}

int16_t Short(const std::string& v) {
  const long n = std::strtol(v.c_str(), nullptr, 10);
  return static_cast<int16_t>(n < -32768 ? -32768 : n > 32767 ? 32767 : n);
}

bool ReadWhole(const char* path, std::string* out) {
  Handle h = ReadFileToHandle(path);
  if (h == nullptr) return false;
  out->assign(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return true;
}

// The file of the family's face; a family the font table does not know has none (the text
// layer would answer with the default family's face).
bool FontFileFor(const char* family, int16_t number, int16_t style, char* path, int32_t size) {
  if (number == 0) return false;
  return GetFontFilePath(family, 12, style, path, size) != 0;
}

// The SVG font made from the family's font file: false when none could be made.
bool MakeFromFontFile(SVGFontRecord* r, const char* file) {
  Handle h = IxelNewHandle(0, FourCC("svgh"));
  if (h == nullptr) return false;
  const bool ok = TrueTypeToSVGFont(file, h) == 0 && IxelGetHandleSize(h) > 0;
  if (ok) SVGReadFontFace(r, *h, IxelGetHandleSize(h));
  IxelDisposeHandle(h);
  SetSVGFontHeaderCheck(1);
  return ok;
}

bool IsDfontPath(const char* path) {
  const size_t n = std::strlen(path);
  return n > 6 && strcasecmp(path + n - 6, ".dfont") == 0;
}

// The TrueType data of the style in a ".dfont" file written to "family-style.ttf" in the run's
// private folder; empty when the file holds none or it cannot be written.
std::string ExtractDfontFile(const char* path, const char* family, int16_t style) {
  Handle sfnt = GetDFontSfnt(path, style);
  if (sfnt == nullptr) return std::string();
  std::string name = std::string(family) + "-" + std::to_string(style) + ".ttf";
  for (char& c : name)
    if (c == '/') c = '_';
  char made[2048];
  FILE* f = CreateSVGFontFolderFile(name.c_str(), made, sizeof made);
  const auto n = static_cast<size_t>(IxelGetHandleSize(sfnt));
  bool ok = f != nullptr && std::fwrite(*sfnt, 1, n, f) == n;
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  IxelDisposeHandle(sfnt);
  if (f != nullptr && !ok) DeleteFileByPath(made);
  return ok ? std::string(made) : std::string();
}

bool ReadFailSafe(SVGFontRecord* r, const std::string& family, int16_t style) {
  SVGWriterState& s = SVGState();
  const char sep = GetPathSeparator();
  std::string text;
  const std::string base = s.fontsFolderPath + "SVGFailSafe" + sep + family;
  // Only the plain style may use the name without a number: style 1 of "Geneva" tries
  // "Geneva-1.svg" alone, style 0 tries "Geneva-0.svg" and then "Geneva.svg".
  if (!ReadWhole((base + "-" + std::to_string(style) + ".svg").c_str(), &text) &&
      !(style == 0 && ReadWhole((base + ".svg").c_str(), &text)))
    return false;
  r->loaded = 1;
  r->face = style;
  SVGReadFontFace(r, text.data(), static_cast<int32_t>(text.size()));
  return true;
}

// The font an earlier document made of the same file for the same family, face and key,
// moved into r: the file is converted and its glyphs indexed once a run.
bool TakeMadeFont(SVGFontRecord* r, const char* file) {
  std::vector<SVGFontRecord>& made = SVGState().madeFonts;
  for (size_t i = 0; i < made.size(); ++i) {
    const SVGFontRecord& m = made[i];
    if (m.filePath != file || m.name != r->name || m.key != r->key) continue;
    *r = std::move(made[i]);
    made.erase(made.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

uint64_t GlyphKey(int32_t font, int32_t code) {
  // Font index in the high half, code in the low half: font 2 with code 0x41 gives 0x200000041.
  // The unsigned 32-bit casts keep a negative code from spilling into the font half.
  return static_cast<uint64_t>(static_cast<uint32_t>(font)) << 32 | static_cast<uint32_t>(code);
}

int32_t CodeOfUnicode(const std::string& v) {
  // strtol stops at the semicolon, so "&#x41;" gives 0x41, and of several references only the
  // first counts. A literal character or a missing attribute gives 0x7FFF.
  if (v.compare(0, 3, "&#x") != 0) return 0x7FFF;
  return static_cast<int32_t>(std::strtol(v.c_str() + 3, nullptr, 16));
}

}  // namespace

bool SVGFontFromFile(SVGFontRecord* r, const char* file, const char* family, int16_t style) {
  // A ".dfont" gives its TrueType data of the style through a file of its own, whose header
  // is not checked.
  const std::string made = IsDfontPath(file) ? ExtractDfontFile(file, family, style) : std::string();
  // This must come before the conversion; MakeFromFontFile turns the check on again. If nothing
  // could be extracted, the ".dfont" path itself goes to the converter.
  if (!made.empty()) SetSVGFontHeaderCheck(0);
  const char* used = made.empty() ? file : made.c_str();
  const bool ok = MakeFromFontFile(r, used);
  if (ok) {
    // For a ".dfont" this is the extracted file, deleted below. The path then differs from the one
    // NumSVGFont asked for, which keeps the record out of the made fonts.
    r->filePath = used;
    r->loaded = 1;
    r->face = style;
  }
  if (!made.empty()) DeleteFileByPath(made.c_str());
  return ok;
}

// Searches from *position for the next start tag of the name and reads its attributes into out,
// replacing what was there. *position moves past the tag, or to limit when nothing is found, so
// repeated calls walk through the elements.
bool SVGFindElement(const char* text, const char* name, int32_t limit, int32_t* position,
                    std::vector<SVGAttribute>* out, int32_t* elementStart) {
  out->clear();
  const auto len = static_cast<int32_t>(std::strlen(name));
  int32_t at = *position < 0 ? 0 : *position;
  int32_t found = -1;
  // The bound keeps the name and the character after it inside the text. That character must be a
  // space or control character, so a search for "font" passes over "<font-face", and a tag without
  // attributes such as "<glyph>" is not matched.
  for (; at <= limit - len - 3 && found < 0; ++at)
    if (text[at] == '<' && std::memcmp(text + at + 1, name, static_cast<size_t>(len)) == 0 &&
        static_cast<unsigned char>(text[at + 1 + len]) < '!')
      found = at;
  if (found < 0) {
    *position = limit;
    return false;
  }
  if (elementStart != nullptr) *elementStart = found;
  const int32_t start = found + 1 + len;
  // Depth starts at 1 for the bracket already passed, so a balanced pair of brackets inside a
  // value does not end the tag.
  int32_t end = start, depth = 1;
  for (; end < limit; ++end) {
    if (text[end] == '<') ++depth;
    if (text[end] == '>' && --depth == 0) break;
  }
  *position = end < limit ? end + 1 : limit;
  int32_t i = start;
  while (i < end) {
    while (i < end && static_cast<unsigned char>(text[i]) < '!') ++i;
    const int32_t n0 = i;
    while (i < end && text[i] != '=' && static_cast<unsigned char>(text[i]) >= '!') ++i;
    if (i == n0) {
      ++i;
      continue;
    }
    SVGAttribute a{std::string(text + n0, static_cast<size_t>(i - n0)), std::string()};
    // The value lies between the next two double quotes; without a closing one it runs to the end
    // of the tag. A name with no quote after it is kept with an empty value.
    int32_t q = i;
    while (q < end && text[q] != '"') ++q;
    if (q < end) {
      int32_t q2 = q + 1;
      while (q2 < end && text[q2] != '"') ++q2;
      a.value.assign(text + q + 1, static_cast<size_t>((q2 < end ? q2 : end) - q - 1));
      i = q2 + 1;
    }
    if (a.name != "/") out->push_back(std::move(a));
  }
  return true;
}

void SVGReadFontFace(SVGFontRecord* r, const char* text, int32_t n) {
  r->data.assign(text, static_cast<size_t>(n));
  r->failed = 0;
  std::vector<SVGAttribute> list;
  int32_t at = 0;
  if (!SVGFindElement(r->data.c_str(), "font-face", n, &at, &list)) {
    r->unitsPerEm = 1;
    return;
  }
  r->unitsPerEm = Short(ValueOf(list, "units-per-em"));
  const std::string range = ValueOf(list, "unicode-range");
  // strtol stops at the dash, so "U+0020-00FF" gives 0x20 and 0xFF; the second "U+" is optional. A
  // single code such as "U+20" leaves lastCode unchanged.
  if (range.size() >= 4) {
    const char* p = range.c_str();
    if (std::strncmp(p, "U+", 2) == 0) p += 2;
    r->firstCode = static_cast<int32_t>(std::strtol(p, nullptr, 16));
    if (const char* dash = std::strchr(range.c_str(), '-')) {
      p = dash + 1;
      if (std::strncmp(p, "U+", 2) == 0) p += 2;
      r->lastCode = static_cast<int32_t>(std::strtol(p, nullptr, 16));
    }
  }
  r->underlineThickness = Short(ValueOf(list, "underline-thickness"));
  r->underlinePosition = Short(ValueOf(list, "underline-position"));
}

// Reads the current folder, so the caller must have entered the fonts folder first. An id of 0 or
// more marks the folder as read and makes later calls return at once, which is why a negative id
// is stored as 0.
void ChargeFichiersSVG() {
  SVGWriterState& s = SVGState();
  if (s.fontsFolderId >= 0) return;
  s.fontTable.clear();
  char path[kIxelPathBufferSize] = "";
  int32_t id = 0;
  GetCurrentFolderIDAndPath(path, &id);
  s.fontsFolderPath = path;
  s.fontsFolderId = id < 0 ? 0 : id;
  FindFileRec rec{};
  rec.recordSize = kFindFileRecSize;
  if (!IxelFindFirstFile("*.svg", &rec)) return;
  do {
    // In a do loop, continue goes to the condition, so a skipped entry still moves on to the next
    // file.
    if (rec.attribute != 0) continue;
    std::string text;
    const std::string file = s.fontsFolderPath + rec.name;
    if (!ReadWhole(file.c_str(), &text)) continue;
    SVGFontRecord r{};
    r.inUse = 1;
    r.key = SVGFolderFontKey(static_cast<int32_t>(s.fontTable.size()));
    r.name = std::string(rec.name).substr(0, std::string(rec.name).find('.'));
    r.filePath = file;
    r.loaded = 1;
    SVGReadFontFace(&r, text.data(), static_cast<int32_t>(text.size()));
    s.fontTable.push_back(std::move(r));
  } while (IxelFindNextFile(&rec));
  IxelFindClose(&rec);
}

// Gives the index in fontTable, or -1, loading the font on first use. Only bits 1 and 2 of the
// face count. Each round tries table, font file and fail-safe file, then drops bit 1, then bit 2:
// face 3 is tried as 3, 2 and 0.
int32_t NumSVGFont(const char* family, int16_t face) {
  SVGWriterState& s = SVGState();
  if (family == nullptr) return -1;
  int16_t style = static_cast<int16_t>(face & 3);
  int16_t number = -1;
  for (;;) {
    for (size_t i = 0; i < s.fontTable.size(); ++i) {
      const SVGFontRecord& r = s.fontTable[i];
      if (r.name != family) continue;
      // A failed record met in the scan answers for the family whatever style is asked, so files
      // are not searched again in this document.
      if (r.failed) return -1;
      if (r.face == style) return static_cast<int32_t>(i);
    }
    if (number < 0) GetFNum(family, &number);
    SVGFontRecord r{};
    // Marked failed until a font is read or taken over, so the push below records either outcome.
    r.failed = 1;
    // Style in the upper 16 bits, font number in the lower: style 1 of font 20 gives 65556.
    r.key = static_cast<int32_t>(style) << 16 | static_cast<uint16_t>(number);
    r.name = family;
    int32_t result = -1;
    char file[kIxelPathBufferSize] = "";
    if (FontFileFor(family, number, style, file, sizeof file)) {
      if (TakeMadeFont(&r, file) || SVGFontFromFile(&r, file, family, style))
        result = static_cast<int32_t>(s.fontTable.size());
      r.fromFontFile = result >= 0 && r.filePath == file;
    } else {
      std::printf("NumSVGFont error : can't locate file for '%s'\n", family);
      std::fflush(stdout);
    }
    if (result < 0 && ReadFailSafe(&r, family, style)) result = static_cast<int32_t>(s.fontTable.size());
    if (result < 0 && (style & 1)) {
      style = static_cast<int16_t>(style & ~1);
      continue;
    }
    if (result < 0 && (style & 2)) {
      style = static_cast<int16_t>(style & ~2);
      continue;
    }
    s.fontTable.push_back(std::move(r));
    return result;
  }
}

// Returns size / unitsPerEm, or 0 when no glyph is found. With size 12, 1000 units and an advance
// of 500, the scale is 0.012 and the advance 6. When another family supplies the glyph, *keyOut is
// the key of that family's font.
float GetSVGChar(const char* family, int32_t code, int16_t face, int32_t* keyOut, float* advanceOut,
                 bool* hasOutlineOut, float size) {
  SVGWriterState& s = SVGState();
  *keyOut = -1;
  *hasOutlineOut = false;
  *advanceOut = 0;
  const int32_t index = NumSVGFont(family, face);
  if (index < 0) return 0;
  const SVGFontRecord& font = s.fontTable[static_cast<size_t>(index)];
  auto answer = [&](const SVGGlyphRecord& g) {
    const float scale = font.unitsPerEm != 0 ? size / font.unitsPerEm : 0;
    *keyOut = g.fontKey;
    *advanceOut = font.unitsPerEm != 0 ? static_cast<float>(static_cast<double>(g.advance) * size / font.unitsPerEm) : 0;
    *hasOutlineOut = g.hasOutline;
    return scale;
  };
  const auto known = s.glyphIndex.find(GlyphKey(index, code));
  if (known != s.glyphIndex.end()) return answer(s.glyphTable[static_cast<size_t>(known->second)]);
  if (font.data.empty()) IxelErreur("GetSVGChar on font %s : empty data", family);
  // Fonts that start in the 0xF000 block are asked there: with firstCode 0xF020, code 0x41 becomes
  // 0xF041. The cache still uses the code asked for.
  const int32_t wanted = font.firstCode > code && font.firstCode > 0xEFFF ? (code | 0xF000) : code;
  SVGFontRecord& f = s.fontTable[static_cast<size_t>(index)];
  std::vector<SVGAttribute> list;
  const auto limit = static_cast<int32_t>(f.data.size());
  if (!f.indexed) {
    // Each glyph element's position once, the first of a code kept.
    f.indexed = true;
    int32_t at = 0, start = 0;
    while (SVGFindElement(f.data.c_str(), "glyph", limit, &at, &list, &start))
      f.glyphAt.emplace(CodeOfUnicode(ValueOf(list, "unicode")), start);
  }
  const auto place = f.glyphAt.find(wanted);
  // A code missing from the index starts the search at limit, so it fails at once instead of
  // finding some other glyph.
  int32_t at = place == f.glyphAt.end() ? limit : place->second;
  if (SVGFindElement(f.data.c_str(), "glyph", limit, &at, &list)) {
    SVGGlyphRecord g{};
    g.fontIndex = static_cast<int16_t>(index);
    g.fontKey = f.key;
    g.code = code;
    g.advance = static_cast<int32_t>(std::strtol(ValueOf(list, "horiz-adv-x").c_str(), nullptr, 10));
    g.outline = ValueOf(list, "d");
    g.hasOutline = HasValue(list, "d") && !g.outline.empty();
    s.glyphIndex[GlyphKey(index, code)] = static_cast<int32_t>(s.glyphTable.size());
    s.glyphTable.push_back(std::move(g));
    return answer(s.glyphTable.back());
  }
  // Another installed family whose file maps the character.
  char other[256] = "";
  // The upper limit is that of the uint16_t argument. The recursive call can grow fontTable and so
  // move its records; its result is returned directly, and font and f are not used after it.
  if (code >= 0 && code <= 0xFFFF && FindFontWithChar(static_cast<uint16_t>(code), face, other, sizeof other) &&
      strcasecmp(other, family) != 0)
    return GetSVGChar(other, code, face, keyOut, advanceOut, hasOutlineOut, size);
  return 0;
}

void SVGDropDocumentFonts() {
  SVGWriterState& s = SVGState();
  std::vector<SVGFontRecord> kept;
  // A few made fonts wait for the next document, the latest first.
  constexpr size_t kMadeFontsKept = 16;
  // Fonts of the folder stay, and good fonts made from a font file wait in madeFonts. The rest,
  // failed records and fail-safe fonts included, are dropped, so the next document tries them
  // again.
  for (SVGFontRecord& r : s.fontTable) {
    if (r.inUse) {
      kept.push_back(std::move(r));
    } else if (r.fromFontFile && !r.failed) {
      s.madeFonts.insert(s.madeFonts.begin(), std::move(r));
      if (s.madeFonts.size() > kMadeFontsKept) s.madeFonts.pop_back();
    }
  }
  s.fontTable.swap(kept);
  // Glyph records refer to fonts by table index, and the indexes can change with the swap.
  s.glyphTable.clear();
  s.glyphIndex.clear();
}
