#include "formats/fonts/TrueType.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "formats/fonts/TrueTypeInternal.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFiles.h"

namespace {

int32_t ScaleUnchanged(TTFont*, int16_t v) { return v; }
void NoPoint(TTFont*, double, double) {}
void NoCurve(TTFont*, double, double, double, double, double, double) {}

const TTOutlineHooks kDefaultHooks = {ScaleUnchanged, NoPoint, NoPoint, NoCurve};
TTOutlineHooks gHooks = kDefaultHooks;
void ResetTrueTypeHooks() { gHooks = kDefaultHooks; }
const bool kTrueTypeHooksReset = RegisterStateReset(StateLayer::kUpper, ResetTrueTypeHooks);

bool IsOpen(const TTFont* font) { return font != nullptr && font->mark == kTTValidMark; }

// Runs a step of a public call: a failure becomes its code and the font's last error.
template <typename Step>
int32_t Guarded(TTFont* font, Step step) {
  try {
    step();
    return 0;
  } catch (const TTError& e) {
    font->lastError = e.code;
    return e.code;
  } catch (const std::bad_alloc&) {
    font->lastError = kTTNoMemory;
    return kTTNoMemory;
  }
}

void AppendUTF8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | c >> 6));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | c >> 12));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | c >> 18));
    out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Big-endian UTF-16 to UTF-8, stopping at a zero unit; a lone surrogate becomes U+FFFD.
std::string FromUTF16BE(const uint8_t* p, uint32_t n) {
  std::string out;
  for (uint32_t i = 0; i + 1 < n; i += 2) {
    uint32_t u = static_cast<uint32_t>(p[i]) << 8 | p[i + 1];
    if (u == 0) break;
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < n) {
      const uint32_t low = static_cast<uint32_t>(p[i + 2]) << 8 | p[i + 3];
      if (low >= 0xDC00 && low < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        u = 0xFFFD;
      }
    } else if (u >= 0xD800 && u < 0xE000) {
      u = 0xFFFD;
    }
    AppendUTF8(&out, u);
  }
  return out;
}

// The toolkit's converters of single-byte texts, their buffer copied and released.
std::string Through(char* (*convert)(const char*, int32_t, int32_t, int32_t*), const uint8_t* p,
                    uint32_t n) {
  std::string raw(reinterpret_cast<const char*>(p), n);
  raw.resize(strnlen(raw.c_str(), raw.size()));
  int32_t count = 0;
  char* text = convert(raw.c_str(), 0, static_cast<int32_t>(raw.size()), &count);
  std::string out = text ? std::string(text, static_cast<size_t>(count)) : std::string();
  if (text) ReleaseConvertedString(text);
  return out;
}

// False when the platform's names are not read.
bool ConvertNameString(uint16_t platform, uint16_t encoding, const uint8_t* p, uint32_t n,
                       std::string* out) {
  switch (platform) {
    case 0: *out = FromUTF16BE(p, n); return true;
    case 1: *out = Through(TextToUTF8, p, n); return true;
    case 3:
      *out = encoding == 1 ? FromUTF16BE(p, n) : Through(WindowsLatin1ToUTF8, p, n);
      return true;
    default: return false;
  }
}

std::string* NameSlot(TTFont* font, uint16_t id, int* index) {
  switch (id) {
    case 0: *index = 0; return &font->notice;
    case 1: *index = 1; return &font->familyName;
    case 2: *index = 2; return &font->styleName;
    case 4: *index = 4; return &font->fullName;
    case 5: *index = 5; return &font->version;
    case 6: *index = 6; return &font->postScriptName;
    case 7: *index = 7; return &font->trademark;
    default: return nullptr;
  }
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  FILE* f = OpenFileByPath(path, "rb");
  if (!f) return false;
  uint8_t chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  fclose(f);
  return true;
}

// Codes a map reads at most: overlapping segments of a damaged table would otherwise cost
// billions of steps.
constexpr uint32_t kMaxMappedCodes = 1u << 20;

// Format 4 and 12 pairs of the subtable at offset into the map.
void ReadFormat4(const TTTable& t, size_t at, uint16_t* map) {
  uint32_t budget = kMaxMappedCodes;
  const uint32_t segments = TTU16(t, at + 6) / 2u;
  const size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
               ranges = deltas + 2 * segments;
  for (uint32_t s = 0; s < segments; ++s) {
    const uint32_t end = TTU16(t, ends + 2 * s), start = TTU16(t, starts + 2 * s);
    const uint16_t delta = TTU16(t, deltas + 2 * s), range = TTU16(t, ranges + 2 * s);
    if (start > end || start == 0xFFFF) continue;
    for (uint32_t c = start; c <= end && budget > 0; ++c, --budget) {
      uint16_t glyph;
      if (range == 0) {
        glyph = static_cast<uint16_t>(c + delta);
      } else {
        glyph = TTU16(t, ranges + 2 * s + (range & ~1u) + 2 * (c - start));
        if (glyph != 0) glyph = static_cast<uint16_t>(glyph + delta);
      }
      if (glyph != 0) map[c] = glyph;
    }
  }
}

void ReadFormat12(const TTTable& t, size_t at, uint16_t* map) {
  uint32_t budget = kMaxMappedCodes;
  const uint32_t groups = TTU32(t, at + 12);
  for (uint32_t g = 0; g < groups && budget > 0; ++g) {
    const size_t rec = at + 16 + 12 * static_cast<size_t>(g);
    const uint32_t start = TTU32(t, rec), end = TTU32(t, rec + 4), glyph = TTU32(t, rec + 8);
    for (uint32_t c = start; c <= end && c <= 0xFFFF && budget > 0; ++c, --budget)
      map[c] = static_cast<uint16_t>(glyph + (c - start));
  }
}

}  // namespace

[[noreturn]] void TTFail(int32_t code) { throw TTError{code}; }

uint8_t TTU8(const TTTable& t, size_t offset) {
  if (offset >= t.length) TTFail(kTTShortRead);
  return t.data[offset];
}
uint16_t TTU16(const TTTable& t, size_t offset) {
  if (offset + 2 > t.length || offset + 2 < offset) TTFail(kTTShortRead);
  return static_cast<uint16_t>(t.data[offset] << 8 | t.data[offset + 1]);
}
int16_t TTS16(const TTTable& t, size_t offset) { return static_cast<int16_t>(TTU16(t, offset)); }
uint32_t TTU32(const TTTable& t, size_t offset) {
  return static_cast<uint32_t>(TTU16(t, offset)) << 16 | TTU16(t, offset + 2);
}

const TTOutlineHooks& TTHooks() { return gHooks; }

void TTSetOutlineHooks(const TTOutlineHooks& hooks) {
  if (hooks.scale) gHooks.scale = hooks.scale;
  if (hooks.moveTo) gHooks.moveTo = hooks.moveTo;
  if (hooks.lineTo) gHooks.lineTo = hooks.lineTo;
  if (hooks.curveTo) gHooks.curveTo = hooks.curveTo;
}

void TTSetTextSink(TTFont* font, TTTextSink sink, void* user) {
  if (!IsOpen(font)) return;
  font->sink = sink;
  font->sinkUser = user;
}

void TTEmit(TTFont* font, const char* text) {
  if (font->sink) font->sink(font->sinkUser, text);
}

int32_t TTOpenFont(const char* path, TTFont** out) {
  if (out) *out = nullptr;
  auto* font = new (std::nothrow) TTFont;
  if (!font) return kTTNoMemory;
  font->path = path ? path : "";
  const int32_t result = Guarded(font, [&] {
    if (!path || !ReadWholeFile(path, &font->bytes)) TTFail(kTTNotOpened);
    const TTTable file{font->bytes.data(), static_cast<uint32_t>(font->bytes.size()), true};
    font->tableCount = TTU16(file, 4);
    TTU32(file, 12 + 16 * static_cast<size_t>(font->tableCount) - 4);  // the directory is whole
    font->versionWhole = TTS16(file, 0);
    font->versionFraction = TTU16(file, 2);
  });
  if (result != 0 || !out) {
    delete font;
    return result != 0 ? result : kTTNoMemory;
  }
  *out = font;
  return 0;
}

int32_t TTCloseFont(TTFont* font) {
  if (!IsOpen(font)) return -1;
  font->mark = 0;
  delete font;
  return 0;
}

int32_t TTGetLastError(const TTFont* font) { return IsOpen(font) ? font->lastError : 1; }

void TTLoadTable(TTFont* font, const char* tag, TTTable* table) {
  if (table->loaded) return;
  const TTTable file{font->bytes.data(), static_cast<uint32_t>(font->bytes.size()), true};
  for (uint32_t i = 0; i < font->tableCount; ++i) {
    const size_t entry = 12 + 16 * static_cast<size_t>(i);
    if (TTU32(file, entry) != (static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) << 24 |
                               static_cast<uint8_t>(tag[1]) << 16 | static_cast<uint8_t>(tag[2]) << 8 |
                               static_cast<uint8_t>(tag[3])))
      continue;
    const uint32_t offset = TTU32(file, entry + 8), length = TTU32(file, entry + 12);
    if (offset > file.length) TTFail(kTTSeekFailed);
    if (length > file.length - offset) TTFail(kTTShortRead);
    *table = TTTable{font->bytes.data() + offset, length, true};
    return;
  }
  TTFail(kTTMissingTable);
}

void TTReadHead(TTFont* font) {
  TTTable head;
  TTLoadTable(font, "head", &head);
  font->revisionWhole = TTS16(head, 4);
  font->revisionFraction = TTU16(head, 6);
  font->unitsPerEm = TTU16(head, 18);
  font->halfUnitsPerEm = font->unitsPerEm / 2;
  for (int i = 0; i < 4; ++i) font->box[i] = gHooks.scale(font, TTS16(head, 36 + 2 * i));
  font->locaFormat = TTS16(head, 50);
  if (font->locaFormat < 0 || font->locaFormat > 1) TTFail(kTTBadLocaFormat);
  if (TTS16(head, 52) != 0) TTFail(kTTBadGlyphFormat);
}

void TTReadNames(TTFont* font, bool outline) {
  TTLoadTable(font, "name", &font->name);
  const TTTable& t = font->name;
  const uint32_t count = TTU16(t, 2), storage = TTU16(t, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t rec = 6 + 12 * static_cast<size_t>(i);
    const uint16_t platform = TTU16(t, rec), encoding = TTU16(t, rec + 2), id = TTU16(t, rec + 6);
    const uint32_t length = TTU16(t, rec + 8), offset = TTU16(t, rec + 10);
    int index = 0;
    std::string* slot = NameSlot(font, id, &index);
    if (!slot || (font->haveName[index] && platform != 0)) continue;
    if (length > 0) TTU8(t, storage + offset + length - 1);
    std::string text;
    if (!ConvertNameString(platform, encoding, t.data + storage + offset, length, &text)) continue;
    *slot = text;
    font->haveName[index] = true;
  }
  if (font->postScriptName.empty() || font->fullName.empty() || font->familyName.empty() ||
      font->version.empty())
    TTFail(kTTMissingName);
  if (outline) font->postScriptName += "-Outline";
}

void TTReadHhea(TTFont* font) {
  TTTable hhea;
  TTLoadTable(font, "hhea", &hhea);
  font->ascent = TTS16(hhea, 4);
  font->descent = TTS16(hhea, 6);
  font->lineGap = TTS16(hhea, 8);
  font->longMetrics = TTU16(hhea, 34);
}

int32_t TTReadFontInfo(TTFont* font, bool outline, TTFontInfo* info) {
  if (!IsOpen(font)) return -1;
  const int32_t result = Guarded(font, [&] {
    TTReadHead(font);
    if (!font->haveName[6]) TTReadNames(font, outline);
    TTReadHhea(font);
    TTLoadTable(font, "cmap", &font->cmap);
    TTLoadTable(font, "loca", &font->loca);
    TTLoadTable(font, "glyf", &font->glyf);
    TTLoadTable(font, "hmtx", &font->hmtx);
  });
  if (info) {
    *info = TTFontInfo{font->postScriptName.c_str(), font->fullName.c_str(), font->familyName.c_str(),
                       font->styleName.c_str(), font->version.c_str(), font->unitsPerEm,
                       {font->box[0], font->box[1], font->box[2], font->box[3]}, font->ascent,
                       font->descent, font->lineGap, font->longMetrics};
  }
  return result;
}

const char* TTGetPostScriptName(TTFont* font) {
  if (!IsOpen(font)) return nullptr;
  if (!font->postScriptName.empty()) return font->postScriptName.c_str();
  const int32_t result = Guarded(font, [&] {
    TTLoadTable(font, "name", &font->name);
    const TTTable& t = font->name;
    const uint32_t count = TTU16(t, 2), storage = TTU16(t, 4);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t rec = 6 + 12 * static_cast<size_t>(i);
      if (TTU16(t, rec) != 1 || TTU16(t, rec + 6) != 6) continue;
      const uint32_t length = TTU16(t, rec + 8), offset = TTU16(t, rec + 10);
      if (length > 0) TTU8(t, storage + offset + length - 1);
      font->postScriptName.assign(reinterpret_cast<const char*>(t.data + storage + offset), length);
      font->postScriptName.resize(strnlen(font->postScriptName.c_str(), length));
      return;
    }
  });
  return result == 0 && !font->postScriptName.empty() ? font->postScriptName.c_str() : nullptr;
}

uint16_t* GetGlyphMap(TTFont* font) {
  auto* map = new (std::nothrow) uint16_t[65536];
  if (!map) return nullptr;
  std::fill(map, map + 65536, static_cast<uint16_t>(0xFFFF));
  if (!IsOpen(font) || !font->cmap.loaded) return map;
  const TTTable& t = font->cmap;
  const int32_t result = Guarded(font, [&] {
    const uint32_t count = TTU16(t, 2);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t offset = TTU32(t, 4 + 8 * static_cast<size_t>(i) + 4);
      if (offset == 0) continue;
      const uint32_t format = TTU16(t, offset);
      if (format == 4) {
        ReadFormat4(t, offset, map);
        return;
      }
      if (format == 12) {
        ReadFormat12(t, offset, map);
        return;
      }
    }
  });
  if (result != 0) std::fill(map, map + 65536, static_cast<uint16_t>(0xFFFF));
  return map;
}

void TTDisposeGlyphMap(uint16_t* map) { delete[] map; }

uint16_t TTGlyphForCode(uint32_t code, const uint16_t* map) {
  if (!map || code > 0xFFFF) return 0;
  uint16_t glyph = map[code];
  if (glyph == 0xFFFF && code <= 255) glyph = map[code | 0xF000];
  return glyph == 0xFFFF ? 0 : glyph;
}

uint32_t TTCodeForGlyph(uint16_t glyph, const uint16_t* map) {
  if (!map) return 0;
  for (uint32_t c = 0; c < 65536; ++c)
    if (map[c] == glyph) return c;
  return 0;
}

int32_t TTConvertGlyph(TTFont* font, uint16_t glyph, uint8_t* componentSet, int32_t* advance,
                       TTCompositeHandler composite) {
  if (!IsOpen(font)) return -1;
  return Guarded(font, [&] { TTGlyphOutline(font, glyph, componentSet, advance, composite); });
}
