// The play state the main thread and the timer thread share, the play clock and the
// sequencer step.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/score/Portee.h"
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
  // The step clock of the previous step: the block a step plays spans it to horlogePas.
  std::atomic<double> horlogePasPrecedent{0.0};
  // Where the note handed to an output lies in the step's block, 0 (its start) to 1 (its end).
  std::atomic<double> placeNoteBloc{0.0};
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
// The step of file exports: one sequencer step, then the clock moves by the export's step
// (`GetPasExportMidi`, ticks); false once the end is reached (playback is then stopped).
bool AvanceLectureHorsLigne();
int32_t GetPasExportMidi();
void SetPasExportMidi(int32_t ticks);
// The clock of the current measure's start, as the player tells the MIDI file writer when it
// is put at a position.
int32_t GetDebutMesureExport();
void SetDebutMesureExport(int32_t horloge);

// The player's position: at the first measure in play order (false when the order is empty),
// at a clock position (a position within 6 ticks of a measure's end is in the next one).
bool InitEtatLecture(PartitionHandle score);
void SetPositionLecture(int32_t ticks);
// Every staff's event cursor at a score tick; the tempo there.
double PositionnePortees(PartitionHandle score, int32_t tick);
int32_t GetPositionLectureAbsolue();
// The n-th measure played (n itself in play mode 1, else the play order); -1 past the end.
int32_t GetMesureOrdreJeuSiMappe(PartitionHandle score, int32_t n);
void SetMesureJoueeCourante(int32_t measure);
int32_t GetMesureJoueeCourante();
// A jump of the play order to measure n: the current measure, every staff repositioned at its
// start; the tempo there.
float SauteAMesureJouee(int32_t measure);
// The play kind, the score's own taken at the start: 0 the play order, 1 the selection in
// written order, 2 every score of the document.
int16_t GetTypeLecture();
void SetTypeLecture(int16_t mode);
int32_t GetTranspositionJeu();
void SetTranspositionLecture(int32_t demiTons);
// The play-clock time at which a played range ends (then loops or stops), 0 none.
void SetFinPlageLecture(int32_t fin);
int32_t GetFinPlageLecture();
// The count-in measures of the play start, given again at each loop or next score.
void SetReglageDecompte(int16_t mesures);
int16_t GetReglageDecompte();

// A staff's events through its output: the plain note held until the clock reaches its
// heard start (the lead span after now, moved by its timing offset), then played with a
// pending note-off at its end; the due note-offs, and every note cut. The event's notes are
// those prepared on the main thread (JeuPrepare.h).
// retard: how long after the event's own time the step found it (its start keeps that time).
void JoueEvenementPortee(PorteeHandle staff, int32_t index, int32_t retard = 0);
void JoueFinsDeNotes(PorteeHandle staff, uint8_t drapeau);
// A played note's key lit (or put up) on the keyboards of the notes heard, and on its
// piano-roll staff's own keyboard.
void SignaleToucheJouee(PorteeHandle staff, const NoteJouee& note, bool enfoncee);
void CoupeNotesPortees(PartitionHandle score);

// The staves' written dynamics copied on the main thread before play (made when missing), and
// the velocity a note plays with under them at a played time, -1 for a staff without dynamics
// (timer thread: no allocation).
void PrepareNuancesLecture(PartitionHandle score);
void LibereNuancesLecture();
int32_t VelociteNuanceeLecture(PorteeHandle staff, int32_t velocity, int32_t playedTime);

// The rings of heard positions: (re)made for the current latency on the main thread, freed
// at the stop; the entry heard now (false without rings); the heard position (the live one
// without rings) and the loop totals heard.
void InitAnneauxPositions();
void LibereAnneauxPositions();
int32_t CapaciteAnneauxPositions();
// The staves' level rings: count rings of capacity entries each (a ring already of that size
// keeps its entries; a new count makes them all anew), freed with the others; false when memory
// is short. A staff ring's capacity, -1 past the count.
bool ReserveAnneauxPortees(int32_t count, int32_t capacity);
int32_t GetCapaciteAnneauPortee(int32_t index);
bool LitAnneauPositions(uint32_t maintenant, int32_t valeurs[4]);
// The levels current one latency ago of staff ring index, or of the score's ring for -1; false
// without the digital output, past the ring count or while the ring holds no entry.
bool LitAnneauNiveaux(int32_t index, uint32_t maintenant, int32_t valeurs[4]);
int32_t GetPositionEntendue();
int32_t GetCumulJeuCourant(bool ms);
// The output latency the rings cover, in ticks of 1/60 s.
uint32_t LatenceAnneaux();
// The largest MIDI port delay (5 ms units) and the digital output's latency setting (ms).
int32_t GetRetardMidiLecture();
int32_t GetDeltaTimeDigit();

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
