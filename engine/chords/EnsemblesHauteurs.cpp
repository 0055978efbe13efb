/*
 * Turns a text of pitches and ranges into 128 flags, one per pitch. Each pass of the main loop
 * reads a first name, an optional dash and a second name. It then marks the exact span, or the
 * pitch classes in every octave when a name has no octave.
 */
#include <cctype>
#include <cstring>

#include "engine/chords/NotesAccords.h"

namespace {

bool Blanc(char c) { return c == ' ' || c == '\t'; }

// A token's pitch, -1 when it is no note name; *classe set when it ends without an octave.
int16_t LitJeton(const char* debut, size_t n, bool* classe) {
  char jeton[64];
  if (n == 0 || n > 40) return -1;
  std::memcpy(jeton, debut, n);
  jeton[n] = 0;
  *classe = !std::isdigit(static_cast<unsigned char>(jeton[n - 1]));
  int16_t p = ParseNomDeNote(jeton);
  // Octave 4 only makes the name readable; the caller then uses the pitch modulo 12.
  if (p < 0 && *classe) {
    std::strcat(jeton, "4");
    p = ParseNomDeNote(jeton);
  }
  return p;
}

}  // namespace

bool ParseEnsembleHauteurs(const char* text, uint8_t flags[128]) {
  std::memset(flags, 0, 128);
  // A null text is an empty set and succeeds.
  if (text == nullptr) return true;
  const char* p = text;
  while (*p != 0) {
    while (Blanc(*p) || *p == ',') p++;
    if (*p == 0) break;
    int16_t debut = 0, fin = -1;
    bool classeDebut = false, classeFin = false, tiret = false, aDebut = false;
    const char* t = p;
    while (*p != 0 && !Blanc(*p) && *p != ',' && *p != '-') p++;
    if (p > t) {
      debut = LitJeton(t, static_cast<size_t>(p - t), &classeDebut);
      if (debut < 0) return false;
      aDebut = true;
    }
    while (Blanc(*p) || *p == '-') tiret |= *p++ == '-';
    t = p;
    while (*p != 0 && !Blanc(*p) && *p != ',') p++;
    if (p > t) {
      fin = LitJeton(t, static_cast<size_t>(p - t), &classeFin);
      if (fin < 0) return false;
    } else if (tiret) {
      // A dash with nothing after it runs to the top: "C4-" marks C4 to 127.
      fin = 127;
    } else if (!aDebut) {
      continue;
    } else {
      fin = debut;
      classeFin = classeDebut;
    }
    int16_t bas = debut < fin ? debut : fin, haut = debut < fin ? fin : debut;
    if (!classeDebut && !classeFin) {
      for (int32_t h = bas; h <= haut; ++h) flags[h] = 1;
      continue;
    }
    bas = static_cast<int16_t>(debut % 12);
    haut = static_cast<int16_t>(fin % 12);
    if (bas > haut) {
      const int16_t x = bas;
      bas = haut;
      haut = x;
    }
    // "C-E" marks 0 to 4, 12 to 16 and so on up to 120 to 124.
    for (int32_t octave = 0; octave <= 127; octave += 12)
      for (int32_t h = octave + bas; h <= octave + haut && h <= 127; ++h) flags[h] = 1;
  }
  return true;
}
