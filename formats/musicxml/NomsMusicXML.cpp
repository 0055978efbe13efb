// The MusicXML writer's tables and conversions: Base64, the played-measures list, pitches from
// staff positions, the names of note types, accidentals and dynamics, and font attributes.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "formats/musicxml/EcritureMusicXMLInternal.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

// Converts model values to and from what MusicXML output needs: Base64 data, measure lists,
// pitches, names and font attributes. Staff positions count down from a diatonic reference in
// which seven steps make an octave. PitchFromPosition and PositionFromDiatonic each compute that
// reference and must stay alike, and PositionFromPitch goes through the second. Apart from the
// static text in FontAttributes, the functions keep no state between calls.
std::string ExportBase64(const uint8_t* bytes, int32_t n) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(static_cast<size_t>(n) * 4 / 3 + static_cast<size_t>(n) / 96 + 8);
  int32_t column = 0;
  auto put = [&](char ch) {
    out += ch;
    // A line holds 129 characters, which is not a multiple of four, so a break can fall inside a
    // group.
    if (++column == 129) {
      out += '\n';
      column = 0;
    }
  };
  int32_t i = 0;
  for (; i + 2 < n; i += 3) {
    const uint32_t v = (static_cast<uint32_t>(bytes[i]) << 16) | (static_cast<uint32_t>(bytes[i + 1]) << 8) | bytes[i + 2];
    put(kAlphabet[(v >> 18) & 63]);
    put(kAlphabet[(v >> 12) & 63]);
    put(kAlphabet[(v >> 6) & 63]);
    put(kAlphabet[v & 63]);
  }
  // One leftover byte gives two characters and two give three, with the missing low bits taken as
  // zero.
  if (n - i == 1) {
    const uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
    put(kAlphabet[(v >> 18) & 63]);
    put(kAlphabet[(v >> 12) & 63]);
  } else if (n - i == 2) {
    const uint32_t v = (static_cast<uint32_t>(bytes[i]) << 16) | (static_cast<uint32_t>(bytes[i + 1]) << 8);
    put(kAlphabet[(v >> 18) & 63]);
    put(kAlphabet[(v >> 12) & 63]);
    put(kAlphabet[(v >> 6) & 63]);
  }
  out += "==\n";
  return out;
}

std::string PlayedMeasuresList(const char* text) {
  std::string out;
  bool inRun = false;
  for (const char* c = text; c != nullptr && *c; ++c) {
    if ((*c >= '0' && *c <= '9') || *c == '-') {
      // Whatever separates digits and hyphens collapses to one comma, written only once another
      // digit or hyphen follows: "1-4; 7" gives "1-4,7". The check for empty output prevents a
      // leading comma.
      if (inRun && !out.empty()) out += ',';
      inRun = false;
      out += *c;
    } else {
      inRun = true;
    }
  }
  while (!out.empty() && out.back() == ',') out.pop_back();
  return out;
}

void PitchFromPosition(const ExportClef* clef, int16_t position, int32_t* step, int32_t* octave, int32_t octaveOffset) {
  int32_t ref = 37;
  if (clef != nullptr) {
    if (clef->sign == 2) ref = 25;
    else if (clef->sign == 3) ref = 31;
    ref = ref - 2 * clef->line + 7 * clef->octave;
  }
  int32_t n = static_cast<int16_t>(ref - position);
  // Holding n at zero keeps the step within 0 to 6, since % on a negative number would give a
  // negative step.
  if (n < 0) n = 0;
  *step = n % 7;
  *octave = n / 7 + octaveOffset;
}

void PositionFromPitch(int32_t chromatic, int16_t* position, int16_t* alteration) {
  // Altered notes are always raised, never lowered: class 10 is step 5 with alteration 1.
  static const int8_t kStep[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  static const int8_t kAlter[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
  // Rounds down so that the class stays within 0 to 11 below zero too: -1 gives octave -1 and
  // class 11, where plain division would give class -1 and read before the tables.
  const int32_t octave = chromatic >= 0 ? chromatic / 12 : -((11 - chromatic) / 12);
  const int32_t classe = chromatic - 12 * octave;
  // Chromatic 61 is octave 5, class 1, so diatonic 35 and position 37 - 35 = 2, with alteration 1.
  // Either output may be null.
  if (position != nullptr) *position = PositionFromDiatonic(nullptr, 7 * octave + kStep[classe]);
  if (alteration != nullptr) *alteration = kAlter[classe];
}

int16_t PositionFromDiatonic(const ExportClef* clef, int32_t diatonic) {
  int32_t ref = 37;
  if (clef != nullptr) {
    if (clef->sign == 2) ref = 25;
    else if (clef->sign == 3) ref = 31;
    ref = ref - 2 * clef->line + 7 * clef->octave;
  }
  return static_cast<int16_t>(ref - diatonic);
}

// Each limit is one below an undotted value, and these halve from 645120 down to 630. Testing from
// the longest down names a dotted note by its base: 60480 lies between 40320 and 80640 and is a
// quarter.
const char* NoteTypeName(int32_t v) {
  if (v > 645119) return "long";
  if (v > 322559) return "breve";
  if (v > 161279) return "whole";
  if (v > 80639) return "half";
  if (v > 40319) return "quarter";
  if (v > 20159) return "eighth";
  if (v > 10079) return "16th";
  if (v > 5039) return "32nd";
  if (v > 2519) return "64th";
  if (v > 1259) return "128th";
  if (v > 629) return "256th";
  return "???";
}

const char* AccidentalName(int32_t code) {
  switch (code) {
    case 0: return "natural";
    case 1: case 209: case 352: return "sharp";
    case 3: case 220: return "flat";
    case 4: return "sharp-sharp";
    case 5: case 226: return "flat-flat";
    case 51: case 212: case 353: return "quarter-sharp";
    case 52: case 355: return "slash-flat";
    case 100: return "sori";
    case 101: return "koron";
    case 206: return "three-quarters-sharp";
    case 207: return "sharp-up";
    case 211: return "sharp-down";
    case 213: return "natural-up";
    case 216: return "natural-down";
    case 218: return "flat-up";
    case 222: return "flat-down";
    case 223: return "three-quarters-flat";
    case 305: return "sharp-3";
    case 306: return "sharp-2";
    case 307: return "sharp-1";
    case 308: return "flat-1";
    case 309: return "flat-2";
    case 310: return "flat-3";
    case 311: return "flat-4";
    case 350: return "slash-sharp";
    case 351: return "slash-quarter-sharp";
    case 354: return "quarter-flat";
    case 356: return "bemol";
    case 357: return "double-slash-flat";
    // Unknown codes give null, so callers must check before using the name as a string.
    default: return nullptr;
  }
}

int32_t DynamicCode(const char* t) {
  static const struct {
    const char* name;
    int32_t code;
  } kTable[] = {{"pppppp", 21}, {"ppppp", 22}, {"pppp", 23}, {"ppp", 5},    {"pp", 6},     {"p", 7},
                {"mp", 8},      {"mf", 9},     {"f", 10},    {"ff", 11},    {"fff", 12},   {"ffff", 26},
                {"fffff", 25},  {"ffffff", 24}, {"sf", 13},  {"fz", 14},    {"fp", 15},    {"fpp", 16},
                {"sfz", 17},    {"sffz", 18},  {"sfpp", 19}, {"rf", 27},    {"rfz", 28}};
  // Matching is exact and case-sensitive; 0 means null or unknown, and no table entry uses it.
  if (t == nullptr) return 0;
  for (const auto& e : kTable)
    if (std::strcmp(t, e.name) == 0) return e.code;
  return 0;
}

const char* FontAttributes(const ExportScore* s, int32_t font, int16_t style, float size, const ExportRGB* colour,
                           float rotation) {
  // Stays across resets: scratch, rebuilt at each call.
  static std::string text;
  (void)s;
  text = "font-family=\"" + ecriturexml::FontName(font) + "\"";
  char buf[96];
  if (size > 0) {
    std::snprintf(buf, sizeof buf, " font-size=\"%d\"", ecriturexml::FontPoints(size));
    text += buf;
  }
  std::snprintf(buf, sizeof buf, " font-weight=\"%s\" font-style=\"%s\"", (style & 1) ? "bold" : "normal",
                (style & 2) ? "italic" : "normal");
  text += buf;
  // Black is left out, just like a null colour.
  if (colour != nullptr && (colour->red || colour->green || colour->blue)) {
    // The shift keeps the high byte of a 16-bit component: 0x80FF is written as 80.
    std::snprintf(buf, sizeof buf, " color=\"#%02X%02X%02X\"", colour->red >> 8, colour->green >> 8, colour->blue >> 8);
    text += buf;
  }
  if (rotation != 0) {
    // Angles above 180 are written as negative turns: 270 becomes -90.00.
    std::snprintf(buf, sizeof buf, " rotation=\"%.2f\"", rotation > 180 ? rotation - 360 : rotation);
    text += buf;
  }
  // The pointer leads into the static string, so the result must be used or copied before the next
  // call overwrites it.
  return text.c_str();
}
