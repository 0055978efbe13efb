// Fretted tablatures: the strings, capo and notation mode a staff's part record keeps, the
// labels of the five notation modes, the mapping between pitches and string/fret positions
// (capo, short strings, natural harmonics), the tab's metrics and positions, and the
// operations the staff kinds and the marks reach through the record's table.
//
// Public headers of engine/tablature/:
//   TablatureFrettee.h TablatureAccordeon.h
#pragma once

#include <cstdint>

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
// string cost 2, string-change weight 3, gap cost 4).
void CalculeDoigte(PorteeHandle staff);
// The staff needs CalculeDoigte: a staff with a fretted tab below its notes whose fingering is
// out of date.
bool DoigteAJour(PorteeHandle staff);

// ---- Metrics and positions (staff)
// Spacings and heights; the drawing height.
int32_t CalculeMetriquesTablature(PorteeHandle staff);
// Lines drawn: the string count, at most 6 in mode 1, 1 in mode 4.
int32_t LignesTablature(TablatureRecord** record);
int32_t GetHauteurTablature(PorteeHandle staff, bool withHalf);
// The string under a view y (-1 none).
int32_t CordeAuPointTab(PorteeHandle staff, int32_t y);
// The y of an event on the tab, in drawing units or view units.
int32_t GetYTabSymbole(PorteeHandle staff, const EvenementRecord* ev, bool view);
// A mark's anchor on the tab (slot 26) from the event's x and its place on the tab; units as
// the marks' (0 view units).
void PlaceMarqueTabSymbole(int32_t units, PorteeHandle staff, const EvenementRecord* ev, const MarqueRecord* mark,
                           int32_t* x, int32_t* y);

// Headers of this module that its callers outside reach through this one:
#include "engine/tablature/TablatureAccordeon.h"
