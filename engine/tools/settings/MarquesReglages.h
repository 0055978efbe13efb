// Marks attached to a staff's clef, key and time changes: found under the mouse, dragged by
// their body or a handle, their popup, and deleted.
#pragma once

#include <cstdint>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// Handle codes of a hit.
enum : int16_t {
  PoigneeCorps = 0,
  PoigneeDroite = 1,   // kinds 31 to 34
  PoigneeBas = 2,      // kind 98
  PoigneeCoin = 3,     // kind 106
  PoigneeDebutCourbe = 4,
  PoigneeControleCourbe = 5,
  PoigneeFinCourbe = 6,
};

// Points added to the horizontal offset of every such mark.
int16_t& DecalageGlobalMarques();

// The measure of the entry whose mark lies under the view point, -1 when none; the mark's
// index, its rectangle, the Option flag (picture-like marks) and the handle code.
int16_t TrouveMarqueReglage(DocumentPartition* doc, PorteeHandle staff, PointPartition point, int16_t* mark,
                            LongRect* rect, uint8_t* option, int16_t* handle);
// The popup (picture-like marks) or the drag of mark `mark` of the entry at the measure,
// from the click at the view point.
void SuitMarqueReglage(DocumentPartition* doc, PorteeHandle staff, int16_t measure, int16_t entry, int16_t mark,
                       PointPartition click, int16_t handle);
// 1 when the mark was deleted from the staff's own entry at the measure (its slot freed
// with its last mark), else 0.
int16_t SupprimeMarqueReglage(PorteeHandle staff, int16_t measure, int16_t mark);
