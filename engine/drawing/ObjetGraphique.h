// Graphic objects placed on a staff.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

#pragma pack(push, 1)
struct ObjetGraphique {
  Handle donnees;       // owned data
  void* dessinCache;    // cached drawing, never shared by a copy
  uint8_t reglages[206];
};
#pragma pack(pop)
static_assert(sizeof(ObjetGraphique) == 222);

// Index of a cleared graphic object ('T141') appended to the staff's list, negative on failure.
int16_t AjouteGraphiquePortee(PorteeHandle staff);
// Frees the first count objects' data and the list.
void LibereObjetsGraphiquesListe(Handle list, int16_t count);

// Anchors of every staff's graphic objects: 1 tied to events, 0 measure index x 10000
// plus the fraction of the measure width.
void PreserveAncragesGraphiques(PartitionHandle score, int16_t flag);
void RestaureAncragesGraphiques(PartitionHandle score, int16_t flag);

// Adds the time range and staff of each selected graphic object of the staves to the box
// (time across, staff index down; left > right is empty).
struct LongRect;
void UnionSelectionObjetsPortee(PartitionHandle score, LongRect* rect);
