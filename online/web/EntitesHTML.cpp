/*
 * Turns one entity name into a single MacRoman byte: a numeric reference is parsed, another name
 * is searched in EntityTable.
 */
#include "online/web/EntitesHTML.h"

#include <cstdlib>
#include <cstring>

#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"

// Least form: the toolkit's entity table and numeric references, through the MacRoman table; waits
//   for the online services.
unsigned char DecodeEntiteHTML(const char* name) {
  if (name == nullptr || name[0] == 0) return '?';
  uint32_t code = 0;
  if (name[0] == '#') {
    const bool hexa = name[1] == 'x' || name[1] == 'X';
    const char* chiffres = name + (hexa ? 2 : 1);
    if (*chiffres == 0) return '?';
    char* fin = nullptr;
    const unsigned long v = std::strtoul(chiffres, &fin, hexa ? 16 : 10);
    // The digits must run to the end of the name: "#65" gives 'A', while "#65z" leaves fin on the
    // z and gives '?'.
    if (fin == nullptr || *fin != 0 || v == 0 || v > 0xFFFF) return '?';
    code = static_cast<uint32_t>(v);
  } else {
    // An entry with code 0 ends the search early. The length test rejects a longer name that
    // merely starts with a full-width table name.
    for (int i = 0; i < kEntityCount && EntityTable[i].code != 0; ++i)
      if (std::strncmp(EntityTable[i].name, name, sizeof EntityTable[i].name) == 0 &&
          std::strlen(name) <= sizeof EntityTable[i].name) {
        code = EntityTable[i].code;
        break;
      }
    if (code == 0) return '?';
  }
  if (code < 0x80) return static_cast<unsigned char>(code);
  return UnicharToMacRoman(static_cast<UniChar>(code));
}
