// The player as the editing operations drive it: the played score, starting,
// stopping, position, play range and the staves' outputs.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

PartitionHandle GetPartitionJouee();
// The played document (null when none); a score is played.
DocumentPartition* GetPartitionCourante();
bool IsPartitionJouee();
// The document is the played document.
bool EstPartitionCourante(DocumentPartition* doc);
// The played document set alone.
void SetDocumentJoue(DocumentPartition* doc);
void SetPartitionJouee(PartitionHandle score, DocumentPartition* doc);
// The play state: the end is reached (the output drains), the voices shortage forgotten, the
// time and clock ticks of the loop passes that are over, the first tick of the play range.
bool EstEnLecture();
void OublieAlerteVoix();
int32_t GetMsCumulees();
int32_t GetTicksCumules();
int32_t GetDebutPlage();
// The score's play mode byte (0 play order, 1 the selection, 2 every score); a change marks the
// sung parts for rendering again.
void SetOptionLecture(PartitionHandle score, int16_t option);
// The end was reached and the largest output delay has passed since.
bool EstFinLectureEcoulee();

// Starts the score after its playback preparation (every staff's output open); false when
// that fails. The caller starts the outputs (`StoppeLectureAuCurseur`).
bool DemarreLecturePartition(PartitionHandle score, int16_t mode);
// Plays the document's current score and starts the outputs.
bool DemarreLecture(DocumentPartition* doc);
// Plays the current score of the pane's document as DemarreLecture, from the position the
// document holds (then cleared), the view following the play as the preference says.
bool DemarreLectureDocument(DocumentPartition* pane);
// Plays the document of the front score window (already playing: true, nothing restarted);
// false after internal error 1 when there is none, or when its start fails.
bool JoueDocumentDevant();
// Starts the document's score with the play options (karaoke, two play options, count-in
// measures, played-note colour); 0 when it did not start.
int16_t LanceLecture(DocumentPartition* doc, int16_t karaoke, int16_t optionA, int16_t optionB,
                     int16_t mesuresDecompte, int16_t couleurJouee);
// The play palette's mode (0 at start) and its two play options. Each change of the mode is
// told to the hook the shell installs (the transport redraws its play and pause items).
int16_t GetModeJoue();
void SetModeJoue(int16_t mode);
typedef void (*RappelModeJoue)(int16_t mode);
void SetRappelModeJoue(RappelModeJoue hook);
void GetOptionsPaletteJeu(int16_t* a, int16_t* b);
void SetOptionsPaletteJeu(int16_t a, int16_t b);
// The palette's mode and options as at start.
void ResetPaletteJeu();
// The preparation of a score for playback (bar repeat symbols written out into hidden play
// copies), and the removal of the staves made for it (origins 6 and 4).
bool PrepareLecturePartition(PartitionHandle score);
void NettoiePorteesLecture(PartitionHandle score);
// The split of the staves by the instruments of their rules as a score starts playing (the
// editing layer's): hidden staves of origin 4 whose source staff is muted meanwhile (its play
// switch is given back from theirs when they go). None until installed.
typedef bool (*EclatementLoisLecture)(PartitionHandle score);
void SetEclatementLoisLecture(EclatementLoisLecture split);
int32_t GetPositionLecture();
void SetPositionSiLecture(int32_t position);
// Starts the MIDI output queues and resumes a running digital input at its position.
void StoppeLectureAuCurseur();
// Pauses the outputs (the MIDI driver's task and queues) around an update block.
void PauseSortiesSon();
// Ends that pause: the outputs go on with their time where it stood.
void ReprendSortiesSon();

// The staves' outputs.
void FlushMisesAJour(PorteeHandle staff);
// Installs and opens the staff's output back end; false (after messages 193 or 194 with the
// staff's name) when it cannot play.
bool OpenStaffOutput(PartitionHandle score, PorteeHandle staff);
// Opens every staff's output; on a failure releases what the staves opened so far and the
// failed one took (their outputs and their instruments' use counts) and answers false.
bool ChargeSonsPartition(PartitionHandle score);
// Closes the outputs the staves opened.
void LibereSonsPartition(PartitionHandle score);
void LibereSonInstrumentPortee(PorteeHandle staff);
// Queues the staff's events again from a time of the score.
void RejoueEvenementsPorteeDepuis(PorteeHandle staff, int32_t time);

// Play range: the player's mode (1 plays the selection), the range from the selection,
// and a jump to its start.
int16_t GetModePlageLecteur();
void CalculePlageLectureSelection(PartitionHandle score);
// The play range of play mode 1 from the selection (the whole score for a short one).
void CalculePlageLecture(PartitionHandle score);
void GetPlageLecture(int32_t* start, int32_t* end);
void SauteDebutPlageLecture();
void SetBoucleLecture(bool on);
bool GetBoucleLecture();

// Off-line playback (rendering) of the score in a mode; false when it cannot start. A step
// renders the next part of the play; false once playback has ended (it is then stopped).
bool DemarreLectureRendu(PartitionHandle score, int16_t mode);
bool EtapeRenduLecture();
// The play-event slot of a staff's sound output (`SortieSonOps`), and its form on the
// metronome staff (output kind 3): one tick at a time in ticks, bell 1 for the bar's first.
constexpr int kSlotJoueEvenement = 1;
constexpr int32_t kSortieMetronome = 3;
typedef void (*JoueBattementProc)(PorteeHandle staff, int32_t time, uint8_t bell);

// A score is being loaded without showing anything (no alert, no progress); the setter answers
// the value it replaces, for the caller to put back.
bool IsChargementSilencieux();
bool SetChargementSilencieux(bool on);

// Until the player runs: a record of the calls made, one line each, and the
// answer of the next starts.
const char* GetJournalLecteur();
void VideJournalLecteur();
void SetDemarrageLectureReussit(bool succeeds);

// The playing time in score time (-1 for a negative one, 0 when nothing plays), the
// latency-corrected play position, and the bar being played (-1 when none).
int32_t GetTempsJeuMappe();
int32_t GetPositionJeuPartition();
// The absolute play position heard now, in score time less the lead (the live position without
// the rings).
int32_t GetTempsJeuCourant();
int32_t GetMesureSousLecture();

// The periodic playback task of every loop turn (the end of play, the position follow-up).
void IdleLecture();
// A task of a higher layer run at the end of every turn of IdleLecture (null: none).
void SetTacheIdleLecture(void (*task)());

// The staff's current playing position corrected for latency (four values; a value above 0
// while the staff sounds).
void GetPositionJeuCourante(PorteeHandle staff, int32_t out[4]);
