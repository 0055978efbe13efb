#include "engine/chords/NotesAccords.h"

#include <cstring>
#include <vector>

#include "engine/score/ValeursAccords.h"

namespace {

// A chord value: root letter 0-6 (255 none), accidental, third, fifth, seventh, ninth
// (2 absent), octave and inversion.
PartieAccord Accord(int racine, int alteration, int tierce, int quinte, int septieme, int neuvieme,
                    int octave, int renversement) {
  PartieAccord c{};
  c.RootNote = static_cast<uint8_t>(racine);
  c.Accidental = static_cast<uint8_t>(alteration);
  c.Third = static_cast<int16_t>(tierce);
  c.Fifth = static_cast<int16_t>(quinte);
  c.Seventh = static_cast<int16_t>(septieme);
  c.Ninth = static_cast<int16_t>(neuvieme);
  c.Octave = static_cast<int16_t>(octave);
  c.Inversion = static_cast<int16_t>(renversement);
  return c;
}

std::vector<int> Liste(const int16_t* hauteurs) {
  std::vector<int> v;
  for (int i = 0; hauteurs[i] >= 0; ++i) v.push_back(hauteurs[i]);
  return v;
}

TEST(NotesAccords, PitchesOfAChordValue) {
  struct Cas {
    const char* what;
    PartieAccord chord;
    std::vector<int> ordre;   // root, third, fifth, seventh, ninth, inversion applied
    std::vector<int> notes;   // CalcNotesAccord
  } cas[] = {
      {"C", Accord(0, 2, 0, 0, 2, 2, 4, 0), {48, 52, 55, -1, -1}, {48, 52, 55}},
      {"C, root raised", Accord(0, 2, 0, 0, 2, 2, 4, 1), {60, 52, 55, -1, -1}, {52, 55, 60}},
      {"C7, seventh in the bass", Accord(0, 2, 0, 0, -1, 2, 4, 7), {48, 52, 55, 46, -1}, {46, 48, 52, 55}},
      {"C, third in the bass", Accord(0, 2, 0, 0, 2, 2, 4, 5), {48, 40, 43, -1, -1}, {40, 43, 48}},
      {"Abm", Accord(5, 3, -1, 0, 2, 2, 3, 0), {44, 47, 51, -1, -1}, {44, 47, 51}},
      {"F#sus4 dim7 b9", Accord(3, 1, 1, -1, -2, -1, 4, 0), {54, 59, 60, 63, 67}, {54, 59, 60, 63, 67}},
      {"a ninth above 127", Accord(0, 2, 0, 0, 2, 0, 10, 0), {120, 124, 127, -1, -1}, {120, 124, 127}},
      {"no chord", Accord(255, 2, 0, 0, 0, 0, 4, 0), {-1, -1, -1, -1, -1}, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    int16_t cinq[5];
    CalcNotesDefAccord(&c.chord, cinq, true);
    EXPECT_EQ(std::vector<int>(cinq, cinq + 5), c.ordre);
    int16_t notes[6];
    CalcNotesAccord(&c.chord, notes);
    EXPECT_EQ(Liste(notes), c.notes);
  }
  // Without the inversion asked for, the tones stay where the root puts them.
  const PartieAccord c = Accord(0, 2, 0, 0, 2, 2, 4, 1);
  int16_t cinq[5];
  CalcNotesDefAccord(&c, cinq, false);
  EXPECT_EQ(cinq[0], 48);
}

TEST(NotesAccords, APianoDiagramSoundsItsChord) {
  AccordRecord d{};
  d.chord = Accord(0, 2, 0, 0, 2, 2, 4, 0);
  d.chord.neck = kMancheClavier;
  int16_t notes[17];
  CalcNotesDiagramme(&d, 0, nullptr, notes);
  EXPECT_EQ(Liste(notes), (std::vector<int>{48, 52, 55}));
  for (int32_t manche : {0, 1}) {
    d.chord.neck = manche;
    CalcNotesDiagramme(&d, 0, nullptr, notes);
    EXPECT_EQ(Liste(notes), std::vector<int>{}) << manche;
  }
}

}  // namespace
