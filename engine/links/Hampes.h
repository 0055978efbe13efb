// Stem lengths and beam lines of beamed groups, and the fine hit-tests of
// stems, beams, accidentals, drawn positions and grace notes.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// The staves the hit-tests act on: shown standard-notes staves with events, not greyed in a
// group.
bool PorteeTestable(PorteeHandle staff);
// On a tablature staff the standard position in points stands in while a test runs; the
// staff's own routine is put back afterwards.
struct PositionStandard {
  PorteeHandle staff;
  int32_t (*garde)(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t*);
  bool pose;
};
PositionStandard PosePositionStandard(PorteeHandle staff);
void RetirePositionStandard(const PositionStandard& p);

// Stem length of event n in view units (to the beam line inside a beamed group).
int32_t GetLongueurHampe(PorteeHandle staff, int32_t n);
// While one lives, events and their positions stay as they are: a beamed group's line is
// computed once for all its stems.
struct LignesLigaturesFigees {
  LignesLigaturesFigees();
  ~LignesLigaturesFigees();
  LignesLigaturesFigees(const LignesLigaturesFigees&) = delete;
  LignesLigaturesFigees& operator=(const LignesLigaturesFigees&) = delete;
};
// Limits the slope of the beam over events b..i and moves it clear of the inner notes.
void AjusteLigneLigature(DocumentPartition* doc, PorteeHandle staff, int32_t b, int32_t i,
                         int32_t x1, int32_t* y1, int32_t x2, int32_t* y2);
// Note whose stem end is under the point, or -1; n is a measure hint.
int32_t GetIndexBoutHampeAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x,
                                 int32_t y, int32_t n);
// 1 and the beamed events when a beam lies under the point, else 0.
int32_t GetLigatureAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y,
                           int32_t n, int32_t* premier, int32_t* dernier);
// Note whose accidental is under the point, or -1.
int32_t GetIndexAlterationAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x,
                                  int32_t y, int32_t n);
// How far (view units) the columns of its chord move event n's accidental to the left; 0 for
// a note alone or without an accidental.
int32_t DecalageColonneAlteration(PorteeHandle staff, int32_t n);
// First event whose stored drawn position lies within 3 units of the point, or -1.
int32_t GetIndexSymbolePositionAtPoint(DocumentPartition* doc, PorteeHandle staff, Point where,
                                       int32_t ignored, int32_t n);
// Event whose grace note is under the point, or -1; *grace receives the grace note.
int32_t GetAppogiatureAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y,
                              int32_t value, int32_t n, int16_t* grace);
