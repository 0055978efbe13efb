// Accidental names of the MusicXML reader.
#include <cstring>
#include <string>

#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"

namespace {

// The row of 30 shared by both microtonal series, by offset.
const char* const kRangee[30] = {
    "five-quarters-sharp", "seven-six-sharp",    "thirteen-twelve-sharp", "sharp-sharp",
    "eleven-twelve-sharp", "five-six-sharp",     "three-quarters-sharp",  "sharp-up",
    "seven-twelve-sharp",  "sharp",              "five-twelve-sharp",     "sharp-down",
    "quarter-sharp",       "natural-up",         "one-twelve-sharp",      "one-twelve-flat",
    "natural-down",        "quarter-flat",       "flat-up",               "five-twelve-flat",
    "flat",                "seven-twelve-flat",  "flat-down",             "three-quarters-flat",
    "five-six-flat",       "eleven-twelve-flat", "flat-flat",             "thirteen-twelve-flat",
    "seven-six-flat",      "five-quarters-flat"};

// Offsets of the row that the plain names and the "gost-" names reach in series one.
constexpr int kSimples[] = {6, 7, 11, 13, 16, 17, 18, 22, 23};
// Offsets 9, 12, 20 and 26 (sharp, quarter-sharp, flat, flat-flat) are in neither list, so codes
// 209, 212, 220 and 226 are not given.
constexpr int kGost[] = {0, 1, 2, 3, 4, 5, 8, 10, 14, 15, 19, 21, 24, 25, 27, 28, 29};

// Gives the offset in the shared row, not the position in the list passed, so the caller can add
// it straight to a series base; -1 when the list does not reach the name.
int DecalageRangee(const char* name, const int* offsets, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (std::strcmp(name, kRangee[offsets[i]]) == 0) return offsets[i];
  return -1;
}

}  // namespace

// Tries the fixed names first, then the numbered ones, then the two series; the first match wins.
// The name must not be null, which XMLAccidentalCode checks before it calls.
int32_t XMLExtendedAccidentalCode(const char* name) {
  struct Nom {
    const char* nom;
    int32_t code;
  };
  static const Nom kNoms[] = {{"flat-flat", 5},
                              {"quarter-sharp", 51},
                              {"arabic-three-quarters-sharp", 50},
                              {"arabic-three-quarters-flat", 53},
                              {"sori", 100},
                              {"koron", 101},
                              {"slash-sharp", 350},
                              {"slash-quarter-sharp", 351},
                              {"slash-flat", 355},
                              {"double-slash-flat", 357}};
  for (const Nom& n : kNoms)
    if (std::strcmp(name, n.nom) == 0) return n.code;
  for (int k = 1; k <= 8; ++k) {
    // The two runs meet without overlap: sharp-8 to sharp-1 give 300 to 307, flat-1 to flat-8 give
    // 308 to 315.
    if (std::string("sharp-") + std::to_string(k) == name) return 308 - k;
    if (std::string("flat-") + std::to_string(k) == name) return 307 + k;
  }
  int d = DecalageRangee(name, kSimples, std::size(kSimples));
  if (d >= 0) return 200 + d;
  // The prefix is cut off before the lookup: "gost-sharp-sharp" is offset 3 and gives 203. A rest
  // that kGost does not reach falls through to 2.
  if (std::strncmp(name, "gost-", 5) == 0) {
    d = DecalageRangee(name + 5, kGost, std::size(kGost));
    if (d >= 0) return 200 + d;
  }
  // This series takes the whole row, so "wys-sharp" gives 259 and "wys-flat" 270.
  if (std::strncmp(name, "wys-", 4) == 0)
    for (int i = 0; i < 30; ++i)
      if (std::strcmp(name + 4, kRangee[i]) == 0) return 250 + i;
  return 2;
}


int32_t XMLAccidentalCode(const char* name) {
  if (name == nullptr) return 2;
  if (std::strcmp(name, "sharp") == 0) return 1;
  if (std::strcmp(name, "natural") == 0) return 0;
  if (std::strcmp(name, "flat") == 0) return 3;
  // "sharp-sharp" is settled here as 4.
  if (std::strcmp(name, "double-sharp") == 0 || std::strcmp(name, "sharp-sharp") == 0) return 4;
  return XMLExtendedAccidentalCode(name);
}
