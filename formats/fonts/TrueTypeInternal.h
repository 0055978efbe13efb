// The reader's record and the steps the converters of this folder run inside a public call:
// a failure throws TTError, which the public call catches and records as the last error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/fonts/TrueType.h"

struct TTError {
  int32_t code;
};
[[noreturn]] void TTFail(int32_t code);

// A table of the file: a view into the font's bytes, checked on every read.
struct TTTable {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  bool loaded = false;
};

uint16_t TTU16(const TTTable& t, size_t offset);
int16_t TTS16(const TTTable& t, size_t offset);
uint32_t TTU32(const TTTable& t, size_t offset);
uint8_t TTU8(const TTTable& t, size_t offset);

constexpr uint32_t kTTValidMark = 1442;

struct TTFont {
  uint32_t mark = kTTValidMark;
  int32_t lastError = 0;
  std::string path;
  std::vector<uint8_t> bytes;  // the whole file
  uint16_t tableCount = 0;
  std::string postScriptName, fullName, familyName, styleName, notice, trademark, version;
  bool haveName[8] = {};
  int32_t box[4] = {};
  int16_t versionWhole = 0;
  uint16_t versionFraction = 0;
  int16_t revisionWhole = 0;
  uint16_t revisionFraction = 0;
  TTTable post, loca, glyf, hmtx, name, cmap;
  int16_t ascent = 0, descent = 0, lineGap = 0;
  uint16_t longMetrics = 0;
  int32_t unitsPerEm = 0, halfUnitsPerEm = 0;
  int16_t underlinePosition = 0, underlineThickness = 0;
  int32_t locaFormat = 0;
  TTTextSink sink = nullptr;
  void* sinkUser = nullptr;
};

void TTLoadTable(TTFont* font, const char* tag, TTTable* table);
void TTReadHead(TTFont* font);
void TTReadNames(TTFont* font, bool outline);
void TTReadHhea(TTFont* font);
void TTEmit(TTFont* font, const char* text);
const TTOutlineHooks& TTHooks();

// One glyph inside the caller's error context; depth counts the composite levels above it.
void TTGlyphOutline(TTFont* font, uint16_t glyph, uint8_t* componentSet, int32_t* advance,
                    TTCompositeHandler composite);
// Nesting of composite glyphs the converters follow; deeper ones fail with error 7.
constexpr int kTTMaxCompositeDepth = 8;
