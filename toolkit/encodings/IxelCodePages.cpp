/*
 * Translates code page numbers to names and back, and to the older character-set numbers. Both
 * name functions read one table built on first use, so a name handed out for a number finds that
 * number again. Several code pages share a character set, so going there and back may change the
 * number: 15 gives 1, which gives 13.
 */
#include "toolkit/encodings/IxelCodePages.h"

#include <cstdio>
#include <cstring>

namespace {

// The number is used directly as a table index, so it must stay from 0 to 53.
struct NomCodePage {
  int16_t number;
  const char* name;
};
constexpr NomCodePage kNomsConnus[] = {
    {0, "UTF-8"},
    {1, "Shift-Jis"},
    {2, "Macintosh Roman-Croatian"},
    {13, "Windows-1252 (ANSI)"},
    {53, "koi8-r (Russian U*IX encoding)"},
};

struct TableCodePages {
  char names[kNbCodePages][40];
};

const TableCodePages& Table() {
  static const TableCodePages table = [] {
    TableCodePages t{};
    // Generic names go in first, so that the known names can overwrite them.
    for (int16_t i = 0; i < kNbCodePages; ++i) std::snprintf(t.names[i], sizeof t.names[i], "Code page %d", i);
    for (const NomCodePage& n : kNomsConnus) std::snprintf(t.names[n.number], sizeof t.names[n.number], "%s", n.name);
    return t;
  }();
  return table;
}

}  // namespace

// Least form: the names of code pages 0, 1, 2, 13 and 53; the others are "Code page <n>".
const char* CodePageName(int16_t codePage) {
  if (codePage == -1) return "auto";
  if (codePage < 0 || codePage >= kNbCodePages) return nullptr;
  return Table().names[codePage];
}

// Least form: the names of code pages 0, 1, 2, 13 and 53; the others are "Code page <n>".
int16_t CodePageFromName(const char* name) {
  if (name == nullptr) return -2;
  if (std::strcmp(name, "auto") == 0) return -1;
  for (int16_t i = 0; i < kNbCodePages; ++i)
    if (std::strcmp(name, Table().names[i]) == 0) return i;
  return -2;
}

int16_t CodePageToCharSet(int16_t codePage) {
  if (codePage == -1) return -1;
  if (codePage == 0) return 4;
  if (codePage == 1) return 5;
  if (codePage >= 2 && codePage <= 9) return 2;
  if (codePage >= 10 && codePage <= 19) return 1;
  if (codePage >= 20 && codePage <= 38) return 0;
  return 1;
}

int16_t CharSetToCodePage(int16_t charSet) {
  switch (charSet) {
    case -1: return -1;
    case 0: return 20;
    case 1: return 13;
    case 2: return 7;
    case 5: return 1;
    // Character set 4 comes here, as the counterpart of code page 0.
    default: return 0;
  }
}
