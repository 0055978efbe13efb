#include "engine/chords/NotesAccords.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/score/Score.h"

namespace {

constexpr int16_t kDemiTonsLettre[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int16_t kAbsent = 2;  // an interval field of 2: the tone is left out

int16_t Intervalle(int16_t racine, int16_t base, int16_t champ) {
  return champ == kAbsent ? int16_t{-1} : static_cast<int16_t>(racine + base + champ);
}

}  // namespace

void CalcNotesDefAccord(const PartieAccord* c, int16_t out[5], bool inversion) {
  std::fill(out, out + 5, int16_t{-1});
  if (c == nullptr || c->RootNote > 6) return;  // 255: no chord
  int16_t racine = static_cast<int16_t>(12 * c->Octave + kDemiTonsLettre[c->RootNote]);
  if (c->Accidental == 1) ++racine;
  if (c->Accidental == 3) --racine;
  out[0] = racine;
  out[1] = Intervalle(racine, 4, c->Third);
  out[2] = Intervalle(racine, 7, c->Fifth);
  out[3] = Intervalle(racine, 11, c->Seventh);
  out[4] = Intervalle(racine, 14, c->Ninth);
  if (inversion) {
    const int16_t r = c->Inversion;
    // 1 to 4 raise the lowest tones an octave; 5 to 8 lower the third, fifth, seventh or
    // ninth and the tones above it. The ninth is never raised, the root never lowered.
    for (int k = 0; k < 5; ++k) {
      if (out[k] <= 0) continue;
      if (r >= 1 && r <= 4 && k < 4 && r > k) out[k] = static_cast<int16_t>(out[k] + 12);
      if (r >= 5 && r <= 8 && k >= 1 && k >= r - 4) out[k] = static_cast<int16_t>(out[k] - 12);
    }
  }
  for (int k = 0; k < 5; ++k)
    if (out[k] >= 128) out[k] = -1;
}

void CalcNotesAccord(const PartieAccord* chord, int16_t out[6]) {
  int16_t cinq[5];
  CalcNotesDefAccord(chord, cinq, true);
  int n = 0;
  for (int16_t h : cinq)
    if (h >= 0) out[n++] = h;
  std::sort(out, out + n);
  out[n] = -1;
}

// Only piano diagrams sound; fretted necks give an empty list until the neck definitions and their open strings are loaded.
// Least form: only piano diagrams sound; fretted necks give an empty list until the neck
//   definitions and their open strings are loaded.
void CalcNotesDiagramme(const AccordRecord* diagram, int16_t, const int16_t*, int16_t* out) {
  out[0] = -1;
  if (diagram != nullptr && diagram->chord.neck == kMancheClavier) CalcNotesAccord(&diagram->chord, out);
}

// Least form: English letter names with sharps and the octave (60 is C4) whatever the style.
void NomDeNote(int32_t pitch, int16_t, int32_t length, char* out) {
  if (out == nullptr || length <= 0) return;
  static const char* const kNoms[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const int32_t p = pitch < 0 ? 0 : pitch;
  std::snprintf(out, static_cast<size_t>(length), "%s%d", kNoms[p % 12], p / 12 - 1);
}

// Least form: reads the letter names that `NomDeNote` writes; the Latin names are missing.
int16_t ParseNomDeNote(const char* text) {
  if (text == nullptr) return -1;
  while (*text == ' ') text++;
  if (strncasecmp(text, "max", 3) == 0 && text[3 + std::strspn(text + 3, " ")] == 0) return 127;
  const char lettre = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
  if (lettre < 'A' || lettre > 'G') return -1;
  int32_t pitch = kDemiTonsLettre[(lettre - 'C' + 7) % 7];
  const char* p = text + 1;
  if (*p == '#') {
    pitch++;
    p++;
  } else if (*p == 'b') {
    pitch--;
    p++;
  }
  const bool negatif = *p == '-';
  if (negatif) p++;
  if (*p < '0' || *p > '9') return -1;
  int32_t octave = 0;
  for (; *p >= '0' && *p <= '9' && octave < 100; p++) octave = octave * 10 + (*p - '0');
  while (*p == ' ') p++;
  if (*p != 0) return -1;
  pitch += ((negatif ? -octave : octave) + 1) * 12;
  return pitch >= 0 && pitch <= 127 ? static_cast<int16_t>(pitch) : -1;
}
