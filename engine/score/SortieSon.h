// Sound output table of a staff.
#pragma once

#include <cstdint>

// Nine operations of a staff's sound output; the table is copied with its staff.
struct SortieSonOps {
  void (*ops[9])(void);
};
static_assert(sizeof(SortieSonOps) == 9 * sizeof(void (*)(void)));

// The current values of the parameter curves, rewritten at every sequencer step: one record
// in each staff, one in the score for the score-level curves. -32768 is no value.
constexpr int NbValeursAudioEffets = 11;  // Resr Resf Ovep Ovet Flap Equa Equg Ster Revp Volu Freq
constexpr int NbValeursVoixEffets = 23;   // the voice codes in the table's order
constexpr int TailleMessageEffets = 254;
struct ValeursEffets {
  uint8_t present;                    // a value or a MIDI message is held
  int16_t audio[NbValeursAudioEffets];
  uint8_t longueurMidi;
  uint8_t midi[TailleMessageEffets];  // whole messages built from the MIDI curves' templates
  int16_t voix[NbValeursVoixEffets];
};
