// The plainchant staff (kind 9): four lines in square notation, where notes joined by links
// of the first set form neumes of one to four notes.
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

// One note of a neume; places in view units, vertically from the top of the staff's area.
struct NoteNeume {
  int32_t x, y;            // centre of the head
  int16_t pitch;
  uint8_t court;           // an eighth or shorter
  LongRect tete;           // head rectangle
  uint8_t alteration;      // 0 natural, 3 flat; other kinds draw nothing
  uint8_t pointee;
  uint8_t typeHampe;       // 1: a virga
  int16_t couleur;         // palette index, 0 or less the staff's colour
  int16_t taille;          // percent, 0 not drawn
  int16_t marqueHorizontale, marqueVerticale;  // index of the ';' and 'T' marks, -1 none
};

struct NeumeRecord {
  int16_t lien;            // link id starting at the first note, 0 none
  int32_t type;            // 0 to 22, -1 none
  int32_t premier;         // index of the first note, -1 none yet
  int16_t dernier;
  int16_t nbNotes;
  NoteNeume notes[4];
};

// The link ids of the first set that start and end on symbol n (0 none).
int32_t LienSortantNeume(PorteeHandle staff, int32_t n);
int32_t LienEntrantNeume(PorteeHandle staff, int32_t n);
// Gathers the neume starting at symbol `start` of symbols[0..count) and places it at x; the
// index after the last symbol examined.
int32_t ConstruitNeume(PorteeHandle staff, const EvenementRecord* symbols, int32_t start, int32_t count, int32_t x,
                       NeumeRecord* neume);
int32_t TypeNeume(const NeumeRecord* neume);
// "Bad neume type" outside 0 to 22.
const char* NomNeume(int32_t type);
// Appends "'<name>' (<note>,<note>...)" to a length-prefixed text (at most 255 bytes).
void DecritNeume(const NeumeRecord* neume, uint8_t* text);
// Places the notes from the staff's slot 4 at the start time of the first note.
void PlaceNotesNeume(PorteeHandle staff, const EvenementRecord* symbols, int32_t x, NeumeRecord* neume);
// The same at a time given (for symbols that are not the staff's own).
void PlaceNotesNeumeAuTemps(PorteeHandle staff, const EvenementRecord* symbols, int32_t x, int32_t time,
                            NeumeRecord* neume);
// Note n of symbols (a copy drawn on its own, not the staff's) as a one-note neume, with the
// fields ConstruitNeume gives and the stroke marks asked, placed at x (view units) at time.
// No notes for a symbol that is no note.
void ConstruitNeumeSeul(PorteeHandle staff, const EvenementRecord* symbols, int32_t n, int32_t time, int32_t x,
                        bool horizontal, bool vertical, NeumeRecord* neume);

// The drawn (screen) rectangle of a note's head; xNeume is the neume's x in view units, x the
// screen x it is drawn at.
typedef void (*RectNoteVue)(PorteeHandle staff, const NeumeRecord* neume, int32_t i, int32_t x, RectF* out);
// Draws the neume at screen x.
void DessineNeume(PorteeHandle staff, const NeumeRecord* neume, int32_t x, int32_t measure, RectNoteVue toView);
// The square head inside r: flip 0 a concave bottom, 1 a concave top.
void DessineTeteCarree(const RectF* r, int32_t flip);
void DessineIconeTeteCarree(float x, float y, float side);
void DessineIconeTeteCarreeInversee(float x, float y, float side);
// A stroke over the notes first..last of the neume (horizontal, above = true) or under note
// first (vertical), in screen rectangles heads[0..4).
void DessineTraitHorizontalNeume(bool above, PorteeHandle staff, const RectF* heads, int32_t first, int32_t last);

// The installer of kind 9 (declared in StaffTypes.h too).
void InstallePorteeGregorienne(PorteeHandle staff);
// A plainchant bar at x: kind 0 nothing, 1 across the top line, 2 across the middle lines,
// 3 the whole staff, 4 or more a double bar; colour a palette index (0 or less the staff's).
void DessineBarreGregorienne(PorteeHandle staff, float x, int32_t kind, int16_t colour);
// A C (3) or F (2) clef figure at x (other kinds none), then the key when asked; the x after.
float DessineCleGregorienne(PorteeHandle staff, int32_t clefKind, int32_t clefLine, float x);
// The custos: a small square at the height y (screen) ending at x, with its stem.
void DessineCustos(PorteeHandle staff, float x, float y);
