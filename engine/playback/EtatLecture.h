// The play state the main thread and the timer thread share, the play clock and the
// sequencer step.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/score/PorteeOps.h"

// One instance (`GetEtatLecture`). The fields both threads touch are atomic; the main thread
// moves the player only under the timer-task lock, which the sequencer step runs under.
struct EtatLecture {
  std::atomic<bool> enLecture{false};         // the timer thread advances the play
  std::atomic<bool> erreurSortie{false};      // the digital output failed for good
  std::atomic<bool> demarrageEnCours{false};  // a start or a stop question is in progress
  std::atomic<bool> finAtteinte{false};       // the clock passed the end; the output drains
  std::atomic<uint32_t> heureFin{0};          // TickCount when the end was reached
  std::atomic<bool> boucle{false};
  std::atomic<bool> sortieDigitUtilisee{false};
  std::atomic<int16_t> indexPartitionDocument{0};
  std::atomic<int32_t> debutPlage{0}, finPlage{0};
  std::atomic<double> tempoPrecedent{120.0}, tempoCourant{120.0};
  std::atomic<int32_t> msCumulees{0}, ticksCumules{0};
  std::atomic<bool> alerteVoix{false};
  std::atomic<double> horloge{0.0}, horlogeExacte{0.0}, horlogePas{0.0};
  // measure tracking
  std::atomic<int16_t> indexMesureJouee{0};
  std::atomic<int32_t> debutMesure{0}, finMesure{0}, basePosition{0}, positionPartition{-1};
  std::atomic<int32_t> finBoucle{0};  // loop end in clock ticks, 0 none
  // digital output
  std::atomic<bool> sortieDigitOuverte{false};
  std::atomic<int32_t> nbBlocsJoues{0};
  std::atomic<int16_t> modeLecture{0};  // 0 play order, 1 the selection, 2 every score
};

EtatLecture& GetEtatLecture();

// Ticks per millisecond at one quarter note per minute (161280 ticks a whole note).
constexpr double kTicksParMsEtTempo = 40320.0 / 60000.0;
// The length in ms of the MIDI task's step.
constexpr double kDureePasMidiMs = 5.0;

// Advances the clock by one 5 ms step; the new clock.
double AdvancePlayClock();
// Advances the clock by a step of the given real length (a digital block: frames / rate).
double AvanceHorlogeLecture(double dureeMs);
// One sequencer step at the clock: due note-offs, metronome, tempo, effects, events, end.
void PlaySequencerStep();

// The digital output: open, and the 5 ms blocks rendered since play started.
bool IsSortieDigitOuverte();
void SetSortieDigitOuverte(bool ouverte);
int32_t GetNbBlocsJoues();
void SetNbBlocsJoues(int32_t n);

// The writer of the rings of heard positions, on the timer thread with a TickCount stamp.
void EcritAnneauxPositions(uint32_t heure);

// The hardware setting that resets the controllers after playing (on by default).
bool ResetControleursFinLecture();
void SetResetControleursFinLecture(bool on);
