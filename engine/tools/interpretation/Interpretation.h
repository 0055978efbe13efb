// A staff's performance display: the velocity of each note, or its played start and played
// length, drawn over the staff and dragged with the mouse; and the lane of a staff showing a
// parameter curve, drawn and edited with the mouse.
//
// Public headers of engine/tools/interpretation/:
//   Interpretation.h
#pragma once

#include <cstdint>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The staff's performance display mode.
enum : int32_t {
  InterpretationAucune = 0,
  InterpretationVelocites = 1,
  InterpretationJeu = 2,
};

// Draws the display of the staff's mode from the event at `premierTemps` on, clipped to the
// staff's area (kind 11 and empty staves show nothing).
void DessineInterpretationPortee(PartitionHandle score, PorteeHandle staff, const Rect* rectPortee,
                                 int32_t decalageV, int32_t premierTemps);
// Drags the velocity or a played start or end under the click; false when the click is on
// no staff, on a staff of mode 0, or (mode 2) on no handle.
bool ClicInterpretationPortee(DocumentPartition* doc, int32_t pointFenetre, PointPartition pointPartition);

// The velocity of a pointer at v over a staff from haut to bas, 0..127.
int32_t VelociteAuPoint(int32_t haut, int32_t bas, int32_t v);
// The played start and the played length of an event starting at `debut`, ticks.
int32_t DebutJoue(const EvenementRecord& e, int32_t debut);
int32_t LongueurJouee(const EvenementRecord& e);
// The start offset (1/256 of a quarter) that puts the played start at t.
float DecalageAuTemps(int32_t t, int32_t debut);
// The played length (percent, at least 1) that puts the played end at t.
float PressionAuTemps(const EvenementRecord& e, int32_t t, int32_t debut);

// The staff's lane showing its shown curve (made when missing) over the box moved down by the
// offset, between the two times: the three guide lines, the name and range, the curve and its
// labelled points.
void DessineCourbePortee(PartitionHandle score, PorteeHandle staff, const Rect* box, int32_t decalageV, int32_t debut,
                         int32_t fin);
// Over the lane of the staff under the packed window point: 1 on a point of its shown curve, 2
// on a segment, 0 otherwise.
int16_t TestCurseurCourbe(DocumentPartition* doc, int32_t pointFenetre);
// One mouse gesture in the lane under the packed window point, until the release: a point
// added or grabbed and dragged; with the deleting modifier a point removed or a segment cut.
// False when the point is on no lane showing a curve, or nothing was there to delete.
bool EditeCourbeSouris(DocumentPartition* doc, int32_t pointFenetre, bool effacement);
// The first point of curve n drawn within 3 pixels of the packed window point.
bool PointCourbeSousSouris(PorteeHandle staff, int32_t n, int32_t pointFenetre, int32_t* index);
// The point starting the segment of curve n under the packed window point; -1 when none, -2
// for a curve with a fixed value and no points.
int32_t SegmentCourbeSousSouris(PorteeHandle staff, int32_t n, int32_t pointFenetre);
