// Notes and rests entered at the insertion cursor from keys and MIDI notes.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ObjetsPortee.h"

struct DocumentPartition;

// What a typed chord needs until the cursor advances.
struct EtatSaisieNotes {
  uint32_t derniereSaisie = 0;             // tick count of the last entered note; 0 no chord pending
  DocumentPartition* documentClavier = nullptr;
  int32_t dureeMaxEnAttente = 0;           // longest duration inserted since the cursor advanced
  int16_t decalageLettre = 0;              // the shift when the last letter key went in
  uint32_t heureTouche = 0;                // tick time of the key being handled; 0 none
};
EtatSaisieNotes& SaisieNotes();
void ResetSaisieNotes();
// The time an entry counts from: the handled key's event time, else the tick count.
uint32_t HeureSaisie();

// The record of a note entered at `time`: pitch (-1: rest), duration, velocity and accidental
// with the note palettes applied (up to four marks out); true when its stem is automatic.
bool PrepareNoteSaisie(PorteeHandle staff, int16_t pitch, int32_t duration, int16_t velocity,
                       uint8_t accidental, int32_t time, EvenementRecord* ev, MarqueRecord marks[4]);
// After an entered note went in at the index, asked at `time`: its marks, the chord played
// (listen), the cursor just after its start (select), "OnInsertSymbol", the score recomputed
// from the note's measure, its beams redone (with its stem when automatic) and redrawn.
void ConclutNoteSaisie(PorteeHandle staff, int32_t index, int32_t time, const MarqueRecord marks[4], bool listen,
                       bool select, bool automaticStem);
// A note asked at `time` put into a bar's rest as a click there puts it (a note longer than
// the rest pushes what follows): with the caret (time + 1) at the end of a bar's rest, into the
// next bar's rest; with `refusee` (the plain insertion refused it), into the rest that starts
// where the note would. A rest that ends the staff: the note after it (InsereSymboleAuTemps
// with `remplace`). Its index, -1 when no rest takes it.
int32_t InsereDansSilenceMesure(PorteeHandle staff, const EvenementRecord* ev, int32_t time, bool refusee,
                                bool remplace);
// Inserts one note (pitch -1: rest) at `time` on the staff with the palettes' duration;
// the index of the new event, negative when the staff refused it.
// A refused note: its picture flashed at the caret and the reason on the help line.
void SignaleNoteRefusee(PorteeHandle staff);
int32_t InsereNoteAuTemps(PorteeHandle staff, int16_t pitch, int16_t velocity, uint8_t accidental,
                          int32_t time, bool select, bool listen);
// A typed key's pitch with the chosen accidental: a natural step is raised or lowered by it (C
// with the sharp is C sharp, B with the sharp B sharp); a black key, a rest or a pitch pushed out
// of 0..127 keeps its pitch, which the accidental only spells.
int16_t HauteurToucheTapee(int16_t pitch, uint8_t accidental);
// The pitch a note key of the computer keyboard gives at `time` (code: its note, read for its
// letter): the letter's step nearest the staff's previous note (a first note: in the octave of
// the clef's middle line), moved by `octaves`, with the accidental chosen, or with none (2) as
// the key and the bar's accidentals say. A black key keeps its place in the octave.
int16_t HauteurLettreTapee(PorteeHandle staff, int16_t code, int32_t time, uint8_t accidental, int16_t octaves);
// A note or rest at the cursor of the document's score: 1 when one was inserted.
int16_t InsereNoteClavier(DocumentPartition* doc, int16_t pitch, int16_t velocity, bool listen,
                          bool autoRepeat);
// A note key of the computer keyboard at the cursor (HauteurLettreTapee): 1 when inserted.
int16_t InsereLettreClavier(DocumentPartition* doc, int16_t code, bool listen, bool autoRepeat);
// The on-screen keyboard: a key pressed (1 when its note was entered) and released.
int16_t InsereNoteClavierVirtuel(int16_t pitch);
void RelacheNoteClavierVirtuel(int16_t pitch);
// A MIDI-through output is set.
bool IsMidiThruActifSaisie();
