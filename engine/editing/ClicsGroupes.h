// The mouse on the staves groups' signs and titles: hit tests of the sign column and the
// titles, and the edits a click starts (menu, creation by dragging, moving either end or the
// whole sign, moving and turning a title, removal). Points are packed window points (h in the
// high 16 bits, v in the low 16 bits).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// String list of the group menu: items 1-7 the symbol, 9-11 the join mode, 13 the single-staff
// switch, 15 the titles dialog, 17 removal.
constexpr int16_t kListeMenuGroupe = 1093;

// The sign under the point on the system of the staff and measure (the score view only while
// scrolled to time 0): true with its index, its rectangle and whether the point lies in its
// middle part; also true, with index -1, in the column where a new group can begin.
bool TrouveSigneGroupe(DocumentPartition* doc, int16_t staff, int32_t measure, int32_t point, Rect* rect,
                       int16_t* index, bool* middle);
// The title under the point: its group and whether the option key is down; the title gets a
// selection frame.
bool TrouveTitreGroupe(DocumentPartition* doc, int16_t staff, int32_t measure, int32_t point, int16_t* index,
                       bool* option);
// The staff under (r.left, y) and the offset in points of y from its top (end 0) or bottom
// (end 1), offsets within 3 points of 0 being 0; false when y lies outside r.
bool PointVersAncrageGroupe(DocumentPartition* doc, const Rect* r, int32_t x, int32_t y, int32_t end,
                            int16_t* staff, int16_t* offset);
// One undo step, then the group is removed and the document recomputed.
void SupprimeGroupePorteesClic(DocumentPartition* doc, int16_t group);
// A click on a sign (group) or in the sign column (group -1): the group menu with Shift or the
// second button, else a drag of an end or of the whole sign, or the creation of a group.
void ClicSigneGroupe(DocumentPartition* doc, int16_t staff, int32_t measure, int16_t group, int32_t point);
// A click on a title: its menu (rotations, titles dialog), or a drag of the title.
void ClicTitreGroupe(DocumentPartition* doc, int32_t point, int16_t staff, int32_t measure, int16_t group);
// Turns the title shown there with the rotation handle.
void TourneTitreGroupe(DocumentPartition* doc, int32_t point, int16_t staff, int32_t measure, int16_t group);
