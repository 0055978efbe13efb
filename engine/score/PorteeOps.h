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
  // 1: draw the staff body
  void (*dessine)(PorteeHandle staff, const Rect* area, int32_t flags, const Rect* clip,
                  int32_t option1, int32_t option2);
  // 2: draw extra contents after the body
  void (*dessineExtra)(PorteeHandle staff, const Rect* area, const Rect* area2, int16_t bottom,
                       int32_t option);
  // 3: vertical screen position of an event; the sign bit of *out gives the stem direction
  int32_t (*positionEcran)(PorteeHandle staff, int32_t time, int32_t mode,
                           EvenementRecord* ev, int8_t* out);
  // 4: vertical position of an event in page points
  int32_t (*positionPoints)(PorteeHandle staff, int32_t time, int32_t index,
                            EvenementRecord* ev, int32_t* out);
  // 5: turn a typed key into an event
  int32_t (*toucheVersEvenement)(PorteeHandle staff, int32_t key, EvenementRecord* ev);
  // 6: pitch under a vertical position, written into ev; -2 when none
  int32_t (*hauteurAPosition)(PorteeHandle staff, int32_t y, char key, EvenementRecord* ev,
                              int32_t flag);
  // 7: draw the staff's symbols
  void (*dessineSymboles)(PorteeHandle staff, int32_t x, int32_t y, int32_t option);
  // 8: lay the staff out on a page
  void (*miseEnPage)(PorteeHandle staff, int32_t y, int32_t a, int32_t b, int32_t zero,
                     int32_t option);
  // 9: fill the staff's context menu
  void (*remplitMenu)(PorteeHandle staff, void* menu);
  // 10: act on a staff-menu or edit choice
  int32_t (*actionChoix)(PorteeHandle staff, int32_t choice);
  // 11: run staff-menu command n
  int32_t (*commandeMenu)(PorteeHandle staff, int32_t item);
  // 12: bounding rectangle of event n
  int32_t (*rectSymbole)(PorteeHandle staff, int32_t index, LongRect* out, int32_t option);
  // 13: piano-roll hook
  void (*hookPianoRoll)(PorteeHandle staff);
};
static_assert(sizeof(PorteeOps) == 14 * sizeof(void*));
