// Note names and chord symbols read from the texts of other score formats: the first byte
// picks the key (its low four bits the key number, bit 4 the minor mode), the second the
// chord-naming flags, the rest (at most 300 bytes) is the text. A pitch read is -1 or 0..127
// and never reads past the text; a chord's fields stay in their ranges.
#include "FuzzSupport.h"

#include <cstring>
#include <string>

#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/score/Armure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 302) return 0;
  ArmureRecord key{};
  InitArmure(static_cast<int16_t>(data[0] & 0x0F), (data[0] & 0x10) ? ModeMineur : ModeMajeur, &key);
  const int16_t flags = data[1];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  uint8_t alteration = 0;
  int16_t lu = 0;
  const int16_t pitch = ParseNomDeNote(text.c_str(), &alteration, &lu);
  FUZZ_CHECK(pitch >= -1 && pitch <= 127);
  FUZZ_CHECK(lu >= 0 && static_cast<size_t>(lu) <= std::strlen(text.c_str()));
  FUZZ_CHECK(alteration >= 1 && alteration <= 5);
  char nom[9];
  // A name read back gives its pitch (below 24 a respelling may name octave -1, which has no text form).
  if (pitch >= 24) {
    NomDeNote(pitch, static_cast<int16_t>(data[1] & 7), -1, nom);
    FUZZ_CHECK(ParseNomDeNote(nom) == pitch);
  }
  PartieAccord chord{};
  const int16_t r = ParseNomAccord(text.c_str(), (data[0] & 0x20) ? &key : nullptr, flags, &chord);
  FUZZ_CHECK(r == 0 || r == 1);
  if (r == 0) {
    FUZZ_CHECK(chord.RootNote == 255);
    return 0;
  }
  FUZZ_CHECK(chord.RootNote <= 6);
  FUZZ_CHECK(chord.Accidental >= 1 && chord.Accidental <= 3);
  for (int16_t v : {chord.Third, chord.Fifth, chord.Seventh, chord.Ninth}) FUZZ_CHECK(v >= -3 && v <= 2);
  FUZZ_CHECK(chord.Inversion >= 0 && chord.Inversion <= 8);
  int16_t notes[6];
  CalcNotesAccord(&chord, notes);
  for (int i = 0; i < 5 && notes[i] >= 0; ++i) FUZZ_CHECK(notes[i] <= 127);
  return 0;
}
