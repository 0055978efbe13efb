// Chord values and chord definitions, as the chord code and the score files share them.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

// Chord definition that begins every chord-list entry and every staff diagram.
struct PartieAccord {
  char name[32];       // Name of a chord, ChordName of a diagram
  int32_t neck;        // neck definition the chord is fingered on
  uint8_t RootNote;
  uint8_t Accidental;
  int16_t Third;
  int16_t Seventh;
  int16_t Fifth;
  int16_t Ninth;
  uint8_t User;
  int16_t Octave;      // octave plus one, 4 by default
  int16_t Inversion;   // 0-8
};
static_assert(sizeof(PartieAccord) == 51);

struct DoigtAccord {
  uint8_t bytes[3];
};

constexpr int kDoigtsDiagramme = 5;   // fingers a diagram or a chord entry keeps
constexpr int kDoigtsListeMax = 63;   // finger count of a valid chord-list entry

// A chord diagram, entry of a chord list (the library's, a staff's). Fingers: case from
// firstFret, first and last diagram string.
struct AccordRecord {
  int32_t key;             // CleAccord of the contents
  PartieAccord chord;
  uint8_t frets[6];        // per diagram string: 'X'/'x' not played, else an annotation
  uint8_t firstFret;       // fret of case 0, at least 1
  uint8_t preferred;       // the diagram a lookup by name prefers
  uint8_t fullyFingered;   // no string sounds open
  uint8_t NumberOfFingers;
  DoigtAccord fingers[kDoigtsDiagramme];
  uint8_t autoAdded;       // made automatically in a staff's list
  uint8_t inUse;           // used by the staff's chord-name line since its last regeneration
  uint8_t reserve[14];
};
static_assert(sizeof(AccordRecord) == 96);

#pragma pack(pop)

constexpr int16_t kMaxAccordsCase = 16;

// A cell of the chord grid (the score's chordGrid block holds chordGridCount of them).
struct CaseGrille {
  uint8_t count;  // 1..16
  PartieAccord chords[kMaxAccordsCase];
};
