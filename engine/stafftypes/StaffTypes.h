// Per-kind staff operation installers and staff-type services.
//
// Public headers of engine/stafftypes/:
//   AmbitusPianoRoll.h BandesPortees.h Batterie.h CouleursPistes.h DessinPortees.h EditeurGrille.h
//   EditionGregorienne.h EntetesPortees.h GrillePortee.h HampesAlterations.h HampesCrochets.h
//   Ligatures.h PagesPortee.h PianoRollPortee.h PorteesChantees.h PorteesParticulieres.h
//   RepetitionsMesures.h RythmesEnLigne.h StaffTypes.h SymbolesPortee.h TempoPortee.h
//   TetesSilences.h ValeursNotes.h
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

void InstallePorteeNotes(PorteeHandle staff);
void InstalleOpsBatterie(PorteeHandle staff);
void InstalleOpsType3(PorteeHandle staff);
void InstalleOpsTempo(PorteeHandle staff);
void InstalleOpsTablature(PorteeHandle staff);
void InstallePorteeNeutre(PorteeHandle staff);
void InstallePorteeGregorienne(PorteeHandle staff);
void InitPorteeAudio(PorteeHandle staff, int32_t rate, int32_t format);
void InstalleOpsPianoRoll(PorteeHandle staff);

void PorteesGenereesStub();
// The symbol drawing's process-wide state back as at start: the drawn extents, the stem list,
// the tuplet list, the pending beam, the chord's head list and the cached repeat-sign pictures.
void ResetDessinSymboles();
// Recomputes the screen-unit copies of the staff's layout values.
void MajMetriquesEcranPortee(PorteeHandle staff);
// Heights in screen units, in the form of the staff's vertical place routine (out 2 for the
// symbol's tablature line; the accidental kind shown for a grace note). A symbol on tablature
// line L lies at the part's offset + the staff top + (L + 0.5) line spacings of the part, half
// a spacing higher with its stem up; a grace note on its written step against the staff's
// reference note.
float GetYTablatureSymboleF(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* symbol, int8_t* out);
int32_t GetYTablatureSymbole(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* symbol, int8_t* out);
float GetYNoteGraceF(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* symbol, int8_t* out);
int32_t GetYNoteGrace(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* symbol, int8_t* out);
struct ArmureRecord;
struct ClefRecord;
struct SignatureMesure;
// Plain staff members (kinds 0 and 8): metrics, the vertical place of an event (hint: the
// event index, negative to work from the time alone; out: the accidental code, bits 0x18 of
// the accidental byte and 0x80 for a stem down), the symbol rectangle in view units.
void InitMetriquesPortee(PorteeHandle staff);
int32_t PositionVerticaleSymbole(PorteeHandle staff, int32_t time, int32_t hint, EvenementRecord* ev, int8_t* out);
int32_t PositionVerticaleSymbole2(PorteeHandle staff, int32_t time, int32_t hint, EvenementRecord* ev, int32_t* out);
int32_t CalculeRectSymbolePortee(PorteeHandle staff, int32_t index, LongRect* out, int32_t option);
// The plain staff's lines (and its part's body), the pitch from a view point (slot 6), the
// symbol drawing (slot 7) and the end of the group of chords that event n opens.
void DessineLignesPortee(PorteeHandle staff, const Rect* area, int32_t xNotes, const Rect* clip, int32_t startTime,
                         int32_t scoreStart);
int32_t HauteurNoteDepuisPoint(PorteeHandle staff, int32_t x, int32_t y, uint8_t display, EvenementRecord* ev,
                               bool refresh);
int32_t DessineSymbolePortee(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events, int32_t time,
                             int32_t n, int32_t count, int32_t measure, int16_t link, int32_t option1, int32_t option2);
int32_t FinGroupeSymboles(const EvenementRecord* events, int32_t n, int32_t count);
// Staff line n (-5 to 10) shown: 1, else 0 (also out of range).
int16_t GetLigneVisiblePortee(PorteeHandle staff, int16_t line);
// Half line spacings above line 0 of the seven accidentals of a key, in writing order (flats
// B E A D G C F, sharps F C G D A E B), for the clef (null: G clef on E 64).
void PlacesArmure(const ClefRecord* clef, bool sharps, int8_t out[7]);
// A key signature from x with naturals for what the key before (null: none) held, as the new
// key's cancellation mode says; advance is the room of one accidental. The x after it.
int32_t DessineArmure(PorteeHandle staff, const ArmureRecord* before, const ArmureRecord* after,
                      const ClefRecord* clef, int32_t x, int32_t advance);
// A clef change and/or a key inside a system (the neutral box on a kind-8 staff); the x after.
int32_t DessineCleEtArmure(PorteeHandle staff, const ArmureRecord* before, const ArmureRecord* after,
                           const ClefRecord* clef, int32_t x, int32_t advance, bool withClef, bool withKey);
// The neutral clef's framed box from x.
void DessineCleNeutre(PorteeHandle staff, int32_t x);
// The measure start of the plain staff: the system's clef and key at a system start, else the
// clef, key and time changes of the measure's flags; the bar number and the bar line. The x
// at which the measure's content begins (0 when the staff draws no measure starts).
int32_t DessineDebutMesurePortee(PorteeHandle staff, int32_t measure, int32_t x, bool systemStart);
// A plain staff's header reminder at TIME (clef, key, and the time signature with WITHTIME).
void DessineEnteteNotation(PorteeHandle staff, const Rect* area, int32_t time, int32_t withTime);
// Staff popup items of the plain kinds, the popup on a symbol and the staff menu commands.
void RemplitMenuPorteeNotes(PorteeHandle staff, void* menu);
int32_t MenuSymbolePortee(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char key, EvenementRecord* ev,
                          uint8_t* consumed, int32_t* mark, bool noPopup);
int32_t CommandeMenuPorteeNotes(PorteeHandle staff, int32_t item);
// Edit code on event n: on its working copy (code - 32 back), or on the stored event (0 back).
int32_t AppliqueCodeEdition(PorteeHandle staff, int32_t n, EvenementRecord* ev, int32_t code);
int32_t AppliqueCodeEditionSelection(PorteeHandle staff, int32_t n, int32_t code);
// Palette entry n modulo 8 of the score's staff colours, and whether the score colours the
// staves that share a band.
int16_t GetCouleurPorteeIndex(PartitionHandle score, int16_t n);
bool PartitionColoriePortees(PartitionHandle score);
// Lowest and highest pitch of the notes and grace notes of the staff's group: 9999 and -1
// without notes.
void GetAmbitusGroupe(PorteeHandle staff, int16_t* low, int16_t* high);
// The group's range centred on x, cached in the staff until its layout or symbols change.
void DessineAmbitusGroupe(PartitionHandle score, PorteeHandle staff, int16_t x);
// Every staff of the staff's group takes its kind.
void PropageTypeGroupe(PorteeHandle staff);
// A multi-measure rest between x1 and x2 as a bar with end strokes, or as the rest glyph;
// count is the number of measures after the first, and count + 1 is shown.
void DessineSilenceMultiMesures(PorteeHandle staff, int32_t count, int16_t x1, int16_t x2);
void DessineSilenceMultiMesuresSymbole(PorteeHandle staff, int32_t count, int16_t x1, int16_t x2);
// The name of the staff's group head: the long name in the system's left margin (left ..
// right, right being where the group signs start), or the short name in the header column;
// nothing when it misses the clip rectangle (null: no clip).
void DessineNomPortee(PorteeHandle staff, const Rect* clip, bool longForm, int16_t left, int16_t right);
// Screen width of the header column that holds the long name of the staff's group head on one
// line, right of it the group signs (0 without a name). Sets the name's text style.
int32_t LargeurNomLongPortee(PorteeHandle staff);
// Drawing colours of a staff: a group head always draws in palette colour 247. Its notes
// otherwise take its own symbol colour when that is on, else black; the setters below take
// the given colour (a null staff too).
void GetCouleurNotesPortee(PorteeHandle staff, RGBColor* out);
void SetCouleurNotesPortee(PorteeHandle staff);
void SetCouleurNotesPorteeTablature(PorteeHandle staff, const RGBColor* color);
void SetCouleurDessinPortee(PorteeHandle staff, int16_t paletteIndex);
void SetCouleurGroupeOuRGB(PorteeHandle staff, const RGBColor* color);
// The staff's own colour, as its notes take it.
void SetCouleurPortee(PorteeHandle staff);
// Voice colours: with the score's voices shown in colours (printed ones too while printing),
// staff k of a merged group takes the preferences' voice colour k (wrapping after 8).
bool GetCouleurVoixPortee(PorteeHandle staff, RGBColor* out);
// The colour of an event's head, dots and accidentals: selection, the event's own colour,
// the voice colour, the staff's symbol colour, else black.
void GetCouleurSymbolePortee(PorteeHandle staff, const EvenementRecord& e, RGBColor* out);
// Foreground for a stem, flag or beam drawn in the given head colour: a group head's are grey
// unless the voices are coloured.
void SetCouleurTraitPortee(PorteeHandle staff, const RGBColor& headColor);


struct SignatureMesure;
// TexteChiffrage, the texts of a time signature: engine/score/TimeModel.h.
// Draws the time signature in the staff's music font, its middle at y, ending before a
// positive right limit when there is room; the x after it.
int32_t DessineChiffrageTexte(PorteeHandle staff, int32_t x, int32_t y, int32_t limite,
                              const SignatureMesure* signature);

// Actual 4/4, displayed 4 (no second numerator) / 4, and the three low bits of the
// first beam-mask word set.
bool EstMesure44(const SignatureMesure* s);

// The program's short palette (palette resource 129), loaded once: its colour count, and
// entry i (0 <= i < count - 1) as an index of the 256-entry palette, 0 outside.
void InitPaletteCouleurs();
void LiberePaletteCouleurs();
int16_t NbCouleursListePalette();
int16_t GetCouleurListePalette(int16_t i);
