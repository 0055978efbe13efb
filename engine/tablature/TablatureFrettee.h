// Fretted tablatures: the strings, capo and notation mode a staff's part record keeps, the
// labels of the five notation modes, the mapping between pitches and string/fret positions
// (capo, short strings, natural harmonics), the tab's metrics and positions, and the
// operations the staff kinds and the marks reach through the record's table.
//
// Public headers of engine/tablature/:
//   TablatureFrettee.h TablatureAccordeon.h TablatureHarmonica.h MotifsRythme.h
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/ObjetsPortee.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Tablature.h"

enum : int16_t {
  ModeTabChiffres = 0,
  ModeTabLettres = 1,
  ModeTabDiatonique = 2,
  ModeTabEtiquettes = 3,
  ModeTabCordes = 4,
};

// Event n's figures on the staff's tablature (with their technique marks) redrawn at the next
// update of the score's window; nothing when the staff shows no tablature.
void DessineTabEvenement(PorteeHandle staff, int32_t n);

// The fretted data of the record; null without a record or for a harmonica or accordion part.
DonneesFrettees* Frettees(TablatureRecord** record);

// ---- Installing
// The fretted operations in the record of the staff.
void InstalleTablatureFrettee(PorteeHandle staff);
// A new record: tuning 0, fingering defaults, operations, the neck of ID 0 when the table holds
// one, else a six-string guitar in standard tuning (24 frets), metrics.
void InitTablatureFrettee(PorteeHandle staff);
// The neck at an index of the neck table into the record: its ID, strings, transposition and
// notation mode (any mode outside 0..4: fret numbers). False without that neck.
bool CopieMancheTablature(int32_t neckIndex, TablatureRecord** record);
// The record's tuning ID looked up in the neck table and copied in, the metrics recomputed;
// false when the neck is absent.
bool AppliqueMancheTablature(PorteeHandle staff);
// Tuning 0 and the fingering defaults.
void ResetTablatureFrettee(TablatureRecord** record);
// The names the model's part callbacks know.
void InstallePartieGuitare(PorteeHandle staff);
void InstalleRappelsGuitare(PorteeHandle staff);
void LibereDonneesGuitare(TablatureRecord** record);

// ---- Labels, pitches and strings (record alone)
// Semitones of `steps` diatonic steps (12 per seven).
int32_t DegreVersDemiTons(int32_t steps);
// The label of fret p on string s in the record's notation mode (at most 15 characters).
void LibelleCaseTab(TablatureRecord** record, char* text, int32_t fret, int32_t string);
// The label of an event (text: 24 bytes): "?" for a fret above 100 or no fret, "<label>" for a natural
// harmonic; `circled` (may be null) whether the event carries a kind-6 mark.
void LibelleTabSymbole(PorteeHandle staff, const EvenementRecord* ev, char* text, bool* circled);
// Natural harmonics: the fret sounding `pitch` on an open string (-1 none), the pitch of a
// harmonic fret on string s (-1 none), whether the event is one.
int32_t FretFlageolet(int32_t open, int32_t pitch);
int32_t HauteurFlageolet(TablatureRecord** record, int32_t fret, int32_t string);
bool EstFlageoletTab(TablatureRecord** record, const EvenementRecord* ev);
// Pitch of a string and fret, capo included (slot 23).
int32_t HauteurCordeCase(TablatureRecord** record, int32_t string, int32_t fret);
// The validating form: -2 for a string outside the record or a fret below its first fret;
// mode 4 gives the open pitch.
int32_t HauteurCaseTab(TablatureRecord** record, int32_t fret, int32_t string);
// String and fret of a pitch (slot 24): the lowest-numbered string that plays it; -1, -1 none.
void CordeCaseHauteur(TablatureRecord** record, int32_t pitch, int32_t* string, int32_t* fret);
// The first free string after `start` (wrapping, `start` last) whose fret for the pitch lies
// from the capo to the string's fret count (below fingering parameter 0 + 9999 when `limit`);
// `busy` holds a mark per string, set for the string chosen. False when none.
bool ChoisitCordeLibre(TablatureRecord** record, int32_t pitch, bool harmonic, int32_t start, int32_t* string,
                       int32_t* fret, bool limit, uint8_t busy[kCordesFretteesMax]);
// Two notes of one chord may not share a string (slot 27).
bool AccepteNoteAccordTab(int32_t string, int32_t newString);

// ---- Entry (staff)
// Marks the strings of the other notes of event n's chord; `another` (may be null) whether it
// has any.
void ChercheCordeLibre(PorteeHandle staff, int32_t n, uint8_t busy[kCordesFretteesMax], bool* another);
// Event n on the next free string after its own that plays it, fixed there on a notation
// staff; false when none.
bool ChangeCordeSymbole(PorteeHandle staff, int32_t n);
// A click at view y on the tab (slot 10): the string under it becomes the palette's string;
// the palette's fret on it gives the pitch (-2 outside the strings or below a short string's
// first fret, -1 without a harmonic), stored with the position in `ev` (may be null) when valid.
int32_t SaisieTablatureAuPoint(PorteeHandle staff, int32_t y, EvenementRecord* ev);
// The note whose label lies under a view point of the tab; -1 none.
int32_t NoteTabAuPoint(PorteeHandle staff, int32_t x, int32_t y);
// The fret pop-up menu at the pointer (slot 9) for a click at a view point of the tab, on event
// n (-1 or a rest: the note under the point, if any). `ev` (may be null) receives the clicked
// event as it is afterwards. 1 when the menu was shown without a clicked note (the caller then
// enters one), else 0.
int32_t MenuCaseTablature(PorteeHandle staff, int32_t x, int32_t y, int32_t n, EvenementRecord* ev);

// The record's fingering brought up to date: CalculeDoigte on a staff with its tab below the
// notes; on a tab-only staff each note without a position, or with one sounding another pitch,
// takes the first free string of its chord that plays it.
void CalculeDoigtesTablature(PorteeHandle staff);
// The strings and frets of the staff's notes not fixed by the user, searched over windows of
// notes (fingering parameter 5 long) for the least hand movement (span 0, move weight 1, open
// string cost 2, string-change weight 3, gap cost 4). A part that serves its group and heads it
// fingers the notes of the group's staves without a part of their own with its own.
void CalculeDoigte(PorteeHandle staff);
// The staves whose notes the staff's part fingers and writes: the staff, then its group's
// staves without a part of their own when its part serves the group it heads.
std::vector<PorteeHandle> PorteesTablatureGroupe(PorteeHandle staff);
// The staff needs CalculeDoigte: a staff with a fretted tab below its notes whose fingering is
// out of date.
bool DoigteAJour(PorteeHandle staff);

// ---- Metrics and positions (staff)
// Spacings and heights; the drawing height.
int32_t CalculeMetriquesTablature(PorteeHandle staff);
// Lines drawn: the string count, at most 6 in mode 1, 1 in mode 4.
int32_t LignesTablature(TablatureRecord** record);
int32_t GetHauteurTablature(PorteeHandle staff, bool withHalf);
// The rectangle of event n's label on the tab (slot 20), view units, adapted to the measure's
// width: a note's label on its string, a rest's value symbol (only when the tab shows the
// values of rests: else all -1), a repeat sign above the middle of the strings. False without a
// fretted part or an event.
bool GetRectTabSymbole(PorteeHandle staff, int32_t n, LongRect* out);
// The string under a view y (-1 none).
int32_t CordeAuPointTab(PorteeHandle staff, int32_t y);
// The y of an event on the tab, in drawing units or view units.
int32_t GetYTabSymbole(PorteeHandle staff, const EvenementRecord* ev, bool view);
// A mark's anchor on the tab (slot 26) from the event's x and its place on the tab; units as
// the marks' (0 view units).
void PlaceMarqueTabSymbole(int32_t units, PorteeHandle staff, const EvenementRecord* ev, const MarqueRecord* mark,
                           int32_t* x, int32_t* y);

// The labels of event n's extra notes (slot 25: grace and ornament notes, the event's fret
// plus each offset; in mode 4 the string that plays the pitch) joined by ",": the list before
// the note, or the list after it as the decimals of the frets. `colour` (may be null) gets the
// list's palette colour (0 none). Empty without extra notes or a fretted part.
void TexteNotesSupplementairesTab(PorteeHandle staff, int32_t n, bool after, char* text, int32_t size,
                                  int16_t* colour);

// ---- Harmonica models and holes (staff with a harmonica part record)
// The working table of one operation: the model, then 16 rows of 20 pitches by row code (level
// x 2 + blow bit): 0 draw, 1 blow; 2 and 3 the slide rows (chromatic), the valve rows draw -1,
// blow -1, -2, -2, draw -3 from 2 (valved), or the bent notes draw - k, blow - k at 2k and
// 2k + 1 (diatonic with bends); 14 overdraw, 15 overblow (diatonic with over-notes).
struct TrousHarmonica {
  ModeleHarmonica model;
  uint8_t rows[16][kTrousHarmonicaMax];
};
// The nine built-in models in the pop-up's order: their count and names.
int32_t GetNbModelesHarmonica();
const char* GetNomModeleHarmonica(int32_t index, bool french);
// The model of an identifier (-1 the staff's custom model, its counts held to 1..20 and
// 0..20), a built-in one transposed to the staff's base note; a diatonic model takes the
// staff's bends and over-notes options. False for an unknown identifier.
bool GetModeleHarmonica(int32_t id, PorteeHandle staff, ModeleHarmonica* out);
// The working table of the model (zeroed first); false for an unknown identifier.
bool PrepareTrousHarmonica(int32_t id, PorteeHandle staff, TrousHarmonica* out);
// The pitch of a row code and hole on the staff's model; -1 without a harmonica part, for an
// unknown model or a hole outside 0..19.
int32_t HauteurTrouHarmonica(PorteeHandle staff, int32_t row, int32_t hole);
// The first row code (0 to 15) and its lowest hole that play the pitch; 255 and 255 none.
void PositionHauteurHarmonica(PorteeHandle staff, int32_t pitch, int32_t* row, int32_t* hole);
// The holes and row bytes of every event not fixed by the user (hole in the position's low
// byte, the row byte above: (notes after it in its chord) x 16 + row code), chords on the row
// that holds most of their notes; with the staff's optimise option single notes then move
// towards their neighbours.
void CalculeDoigtesHarmonica(PorteeHandle staff);
// The event moved to the position nearest hole n of the neighbour whose row byte is r; false
// (the event unchanged) when no row plays it or its row byte has bit 7 set.
bool ChoisitTrouVoisin(const TrousHarmonica* table, EvenementRecord* ev, int32_t n, int32_t r);

// Slots 16 to 19 of a part's operations: the tablature palette's fret and string, read and set.
void InstalleSlotsCasePalette(OpTablature* slots);
