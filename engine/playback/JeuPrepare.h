// The played score's events expanded on the main thread ahead of the play: the notes each
// event sounds (counted from a time base of 0), its written length, whether a chord goes on
// with the next event, and the event its tie goes on to. The play step strikes what was
// prepared and reads no event, object, key, link or tempo of the score for it. The window
// prepared covers the next measures in play order from the play's place (and the loop's
// start); the idle pass moves it on under the sound lock the step holds.
#pragma once

#include <cstdint>

#include "engine/playback/ExpansionNotes.h"
#include "engine/utils/MetronomeDecompte.h"

struct EvenementPrepare {
  int32_t duree = 0;          // the written length
  int32_t suiteLiaison = -1;  // SuiteLiaisonJouee
  int32_t premiere = 0;       // its first note in the prepared notes
  int16_t nombre = 0;         // its notes
  bool accord = false;        // the chord goes on with the next event
  bool silence = true;        // a rest, or an event without pitch: nothing struck
  int8_t hauteur = -1;        // the event's written pitch and velocity (the keyboards' lights)
  uint8_t velocite = 0;
  uint32_t generation = 0;    // the preparation it belongs to (0 none)
};

// The measures in play order the window holds from the play's place.
constexpr int32_t kMesuresJeuPrepare = 8;

// What was prepared let go and the window prepared again from the play's place: at a play's
// start and when an edit's bracket closes, while no play step runs. The notes take their played
// pitches, made again first unless the caller just made them with the dynamics.
void PrepareJeu(PartitionHandle score, bool hauteursFaites = false);
// The idle pass's share, on the main thread: the window moved on to where the play stands (the
// events it lacks expanded outside the lock, then handed over under it). Nothing while no score
// plays; a score played since the last preparation is prepared whole.
void AvanceJeuPrepare();
// The prepared events let go (the play's stop).
void OublieJeuPrepare();
// The staff's events the preparation knew, -1 when it did not know the staff (a staff made
// since, or no play started).
int32_t NbEvenementsPrepares(PorteeHandle staff);
// Event k of the staff as prepared; null when it was not.
const EvenementPrepare* EvenementPrepareDe(PorteeHandle staff, int32_t k);
// Event k's notes written to the table from its base (the play's own expansion of the event,
// its record's length and the lead span at its time); an event not prepared is expanded from
// the score now.
void FrappeEvenementPrepare(PorteeHandle staff, int32_t k, TableNotesJouees* table);
// The event the tie of event n goes on to, prepared or read from the score.
int32_t SuiteLiaisonPreparee(PorteeHandle staff, int32_t n);
// The staff's first sustain-pedal change at or after tick `from` as prepared (tick -1 when none
// is left); false when the staff was not prepared.
bool PedalePreparee(PorteeHandle staff, int32_t from, int32_t* tick, int16_t* niveau);
// The written length of event n, prepared or read from the score.
int32_t DureeEvenementPreparee(PorteeHandle staff, int32_t n);

// What the step reads of the score beside its events, as prepared with the window: the measure
// at place n of the play order (-1 past its end), a measure's length, the measure count, and
// the tempo at a tick (from a copy of the tempo table, which the step never builds). Read from
// the score (and counted) for a place or a measure the window does not hold, or before any
// preparation.
int32_t MesureOrdrePreparee(PartitionHandle score, int32_t n);
int32_t DureeMesurePreparee(PartitionHandle score, int32_t mesure);
int32_t NbMesuresPreparees(PartitionHandle score);
float TempoPrepare(PartitionHandle score, int32_t tick);
// The score tick of play time t (MapTemps) from the play order's mapping as prepared.
int32_t MapTempsPrepare(PartitionHandle score, int32_t t);
// The staff's cursor at tick a: the first event at or after it, and that event's start from
// the start of the measure holding a.
void CurseurPorteeAuTemps(PartitionHandle score, PorteeHandle staff, int32_t a, int32_t* index, int32_t* temps);
// The cursor at the start of a measure of the window as prepared; false when it was not.
bool CurseurPrepareAMesure(PorteeHandle staff, int32_t mesure, int32_t* index, int32_t* temps);

// What the step reads of a staff beside its events: whether it plays (its file setting, the
// play switch and the exclusions), and its instrument, channel, sounding offset and kind (the
// keyboards' lights). The idle pass hands over a change of them.
struct PorteeJeu {
  bool joue = false;
  bool entendue = false;  // the file setting and the play switch alone (an audio track's mix)
  bool pianoRoll = false;
  int16_t instrument = -1;
  int16_t canal = 0;
  int32_t decalage = 0;
};
// The staff's facts as prepared, else read from the score (and counted).
PorteeJeu PorteeJeuPreparee(PorteeHandle staff);
// The staff's facts read from the score.
PorteeJeu LitPorteeJeu(PorteeHandle staff);
// The metronome's data of a measure, as prepared for the measures of the window and the
// loop's start; null (and counted) for another.
const MesureMetronome* MesureMetronomePreparee(PartitionHandle score, int16_t mesure);

// Where a play put at a clock position stands: its place in play order, the measure there,
// the clock of that measure's start, the measure's length, and the score tick the staves'
// cursors go to.
struct PlacementLecture {
  int32_t index = 0;
  int32_t mesure = 0;
  int32_t base = 0;
  int32_t duree = 0;
  int32_t tick = 0;
};
// Read from the score (the clock position as SetPositionLecture takes it).
void CalculePlacementLecture(PartitionHandle score, int32_t t, PlacementLecture* out);
// The loop's return prepared with the window for the range's start `debut`: `auDebut` false
// the placement SetPositionLecture(debut) gives, true the play from the start again (place 0,
// the measure holding `debut`, its length, the staves at `debut` itself); the tempo at its
// tick. False (counted) when the preparation was for another start.
bool RetourBouclePrepare(PartitionHandle score, int32_t debut, bool auDebut, PlacementLecture* out, double* tempo);
// The staff's cursor at that return as prepared; false when it was not.
bool CurseurRetourPrepare(PorteeHandle staff, bool auDebut, int32_t* index, int32_t* temps);

// Called where the score's events are read for the play: counted when inside a play step.
void NoteLecturePartitionPendantPas();
// How many times a play step read the score for its events (an event or a staff not
// prepared, an expansion run inside the step) since the count was last reset; a test hook.
int32_t GetLecturesPartitionPendantPas();
void ResetLecturesPartitionPendantPas();
