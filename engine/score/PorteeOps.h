// Staff handles, staff kinds and the per-kind operation table of a staff.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/LongRect.h"

struct PorteeRecord;
struct PartitionRecord;
struct DocumentPartition;
struct EvenementRecord;

typedef PorteeRecord** PorteeHandle;
typedef PartitionRecord** PartitionHandle;

// Where a chord grid was last laid out on a page (screen units), kept with the grid (the
// score's own, or a staff's) for its play highlight and its clicks.
struct MiseEnPageGrilleRecord {
  int16_t celluleSurlignee;  // -1 none
  int16_t tempsSurligne;
  int16_t haut, gauche, bas, droite;  // the grid, under its title
  int16_t hauteurTitre;              // the title's height above it
  int16_t largeurCellule, hauteurCellule;
  int16_t largeur, hauteur;
  int16_t margeH, margeV;
  int16_t premiere, fin;  // first cell shown, one past the last
  int16_t colonnes, rangees;
  uint8_t inverse;
  uint8_t diagrammes;
};

enum : int32_t {
  TypePorteeNotation = 0,
  TypePorteeBatterie = 2,
  TypePorteeType3 = 3,
  TypePorteeTempo = 4,
  TypePorteeTablature = 7,
  TypePorteeSansArmure = 8,
  TypePorteePlainChant = 9,
  TypePorteeAudio = 10,
  TypePorteePianoRoll = 11,
  TypePorteeMixeur = -99,  // mixer pseudo-staff standing for a real staff
};

// Fourteen operations in this order; slots 2, 5, 10 and 13 may be null.
struct PorteeOps {
  // 0: recompute metrics (header width, line spacing, extent)
  void (*calculeMetriques)(PorteeHandle staff);
  // 1: the staff frame (lines and what is drawn once per stretch): the staff rectangle, the x
  // where the notes may begin, the clip, the start time, and 1 when the stretch starts at the
  // score's beginning with the header column cut off the rectangle
  void (*dessine)(PorteeHandle staff, const Rect* area, int32_t xNotes, const Rect* clip,
                  int32_t startTime, int32_t scoreStart);
  // 2: the line-start header (clef and key at the start of a drawn stretch): the staff
  // rectangle, the clip, the time and the header option byte
  void (*dessineExtra)(PorteeHandle staff, const Rect* area, const Rect* clip, int32_t time,
                       int32_t option);
  // 3: vertical screen position of an event; the sign bit of *out gives the stem direction
  // (out may be null when the position alone is wanted)
  int32_t (*positionEcran)(PorteeHandle staff, int32_t time, int32_t mode,
                           EvenementRecord* ev, int8_t* out);
  // 4: vertical position of an event in view units, from the top of the staff's own band
  // (the band top itself is not added; out may be null)
  int32_t (*positionPoints)(PorteeHandle staff, int32_t time, int32_t index,
                            EvenementRecord* ev, int32_t* out);
  // 5: pitch of ev from a vertical position in layout points at a time (display byte: the
  // accidental kind in bits 0-2, 'c' a rest); the new pitch, or a negative code
  int32_t (*hauteurDepuisY)(PorteeHandle staff, int32_t y, int32_t time, uint8_t display,
                            EvenementRecord* ev, bool refresh);
  // 6: as 5 from a view point, the time being the one the click designates; -2 when none
  int32_t (*hauteurAPosition)(PorteeHandle staff, int32_t x, int32_t y, uint8_t display,
                              EvenementRecord* ev, bool refresh);
  // 7: draws event n and the events that go with it at x (measureX: its measure's start x,
  // -32768 none), n starting at time in measure; the index of the first event not drawn
  int32_t (*dessineSymboles)(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                             int32_t time, int32_t n, int32_t count, int32_t measure, int16_t link,
                             int32_t option1, int32_t option2);
  // 8: the measure start (bar line and measure header) at x, top the staff rectangle's top;
  // firstMeasure 0 opens a system; the x after the header
  int32_t (*debutMesure)(PorteeHandle staff, int32_t measure, int32_t x, int32_t top,
                         int32_t firstMeasure, int32_t continuation);
  // 9: append the kind's items to the staff popup menu
  void (*remplitMenu)(PorteeHandle staff, void* menu);
  // 10: popup on a symbol at a view point (n < 0: no event; ev its working copy); *consumed
  // and *mark (may be null) out; true when handled
  int32_t (*menuSymbole)(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char key,
                         EvenementRecord* ev, uint8_t* consumed, int32_t* mark, bool noPopup);
  // 11: run staff-menu command n, counted from the kind's first item; true when handled
  int32_t (*commandeMenu)(PorteeHandle staff, int32_t item);
  // 12: bounding rectangle of event n
  int32_t (*rectSymbole)(PorteeHandle staff, int32_t index, LongRect* out, int32_t option);
  // 13: piano-roll hook
  void (*hookPianoRoll)(PorteeHandle staff);
};
static_assert(sizeof(PorteeOps) == 14 * sizeof(void*));
