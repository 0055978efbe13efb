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
  // 7: draws event n and the events that go with it at x (measureX: its measure's start x,
  // -32768 none), n starting at time in measure; the index of the first event not drawn
  int32_t (*dessineSymboles)(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                             int32_t time, int32_t n, int32_t count, int32_t measure, int16_t link,
                             int32_t option1, int32_t option2);
  // 8: the measure start (bar line and measure header) at x, top the staff rectangle's top;
  // firstMeasure 0 opens a system; the x after the header
  int32_t (*debutMesure)(PorteeHandle staff, int32_t measure, int32_t x, int32_t top,
                         int32_t firstMeasure, int32_t continuation);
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
