/*
 * Converts between a text of $-codes and a DescriptionModele. LitDescriptionModele resets the
 * record, walks the text once, bounding each value with FinValeur and copying titles with
 * CopieValeur, then chooses the title to show. EcritDescriptionModele writes the fields back as
 * codes, each ended by a carriage return.
 */
#include "engine/files/DescriptionModele.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The value of a code: up to the next "$", carriage return or the end of the text.
size_t FinValeur(const char* t, size_t i, size_t n) {
  while (i < n && t[i] != '$' && t[i] != '\r' && t[i] != 0) ++i;
  return i;
}

void CopieValeur(char* dest, const char* t, size_t debut, size_t fin) {
  // At most 255 bytes are taken, leaving room for the final zero in a 256-byte title.
  size_t l = std::min<size_t>(fin - debut, 255);
  std::memcpy(dest, t + debut, l);
  // Trailing control characters are not part of the title.
  while (l > 0 && static_cast<unsigned char>(dest[l - 1]) < 32) --l;
  dest[l] = 0;
}

}  // namespace

void LitDescriptionModele(const char* text, size_t n, int16_t language, DescriptionModele* out) {
  if (out == nullptr) return;
  *out = DescriptionModele{};
  // Set before the null test, so that a missing text also leaves the option on.
  out->optionK = true;
  if (text == nullptr) return;
  for (size_t i = 0; i < n && text[i] != 0;) {
    if (text[i] != '$' || i + 1 >= n) {
      ++i;
      continue;
    }
    const char code = text[i + 1];
    const size_t debut = i + 2;
    const size_t fin = FinValeur(text, std::min(debut, n), n);
    if (code >= '0' && code < '0' + kNbLanguesModele) {
      CopieValeur(out->titres[code - '0'], text, std::min(debut, n), fin);
    } else if (code == 'P') {
      int32_t v = 0;
      // A "$P" without digits leaves the priority alone: "$P12" followed by an empty "$P" still
      // gives 12.
      bool chiffres = false;
      for (size_t k = debut; k < fin && text[k] >= '0' && text[k] <= '9'; ++k) {
        // Capping at each digit keeps v from overflowing however long the number is: 99999 goes 9,
        // 99, 999, 9999, then 32767.
        v = std::min(v * 10 + (text[k] - '0'), 32767);
        chiffres = true;
      }
      if (chiffres) out->priorite = static_cast<int16_t>(v);
    } else if (code == 'K') {
      if (debut < fin && text[debut] == '0') out->optionK = false;
    } else if (code == 'M') {
      out->marqueM = true;
    } else if (code == 'A') {
      out->accompagnements = true;
    } else if (code == 'B') {
      out->batterie = true;
    } else if (code == 'N') {
      out->notes = true;
    } else if (code == 'R') {
      out->rythmes = true;
    }
    // The scan resumes on the character that ended the value, so in "$1Abc$P5" the second "$" is
    // seen as a new code.
    i = std::max(fin, i + 1);
  }
  // The range is tested before language is used as an index; an unknown language or an empty title
  // falls back to titres[1].
  const bool langue = language >= 0 && language < kNbLanguesModele && out->titres[language][0] != 0;
  std::snprintf(out->titre, sizeof out->titre, "%s", langue ? out->titres[language] : out->titres[1]);
}

std::string EcritDescriptionModele(const DescriptionModele& d) {
  std::string s;
  for (int16_t l = 0; l < kNbLanguesModele; ++l) {
    // An omitted title reads back as empty, since the reader clears the record first.
    if (d.titres[l][0] == 0) continue;
    s += '$';
    s += static_cast<char>('0' + l);
    // A title never holds the characters that end a value.
    for (const char* c = d.titres[l]; *c != 0 && c < d.titres[l] + sizeof d.titres[l]; ++c)
      if (*c != '$' && *c != '\r') s += *c;
    s += '\r';
  }
  char nombre[32];
  // The clamp also bounds the length: "$P9999", "$K1" and their two returns take 11 characters.
  std::snprintf(nombre, sizeof nombre, "$P%d\r$K%d\r", std::clamp<int>(d.priorite, 0, 9999), d.optionK ? 1 : 0);
  s += nombre;
  if (d.notes) s += "$N\r";
  if (d.batterie) s += "$B\r";
  if (d.accompagnements) s += "$A\r";
  if (d.rythmes) s += "$R\r";
  if (d.marqueM) s += "$M\r";
  return s;
}
