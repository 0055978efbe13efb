// Graphic objects placed on the score's pages ('objl' list of 1780-byte entries).
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/drawing/Offscreens.h"
#include "engine/score/PorteeOps.h"

enum : uint8_t {
  AncrageDroite = 1,  // horizontal distances from the right edge
  AncrageBas = 2,     // vertical distances from the bottom edge
};

// The fields the score model reads; the rest belongs to the graphic objects.
#pragma pack(push, 1)
struct ObjetGraphiquePage {
  int32_t kind;               // kinds 2 and above carry no layout number
  OffscreenSlot cache;        // cached drawing
  int16_t distances[4];       // left, top, right, bottom, hundredths of a centimetre
  uint8_t anchoring;
  uint8_t pageFlag;
  int16_t layoutNumber;
  uint8_t rest[1780 - 4 - sizeof(OffscreenSlot) - 8 - 2 - 2];
};
#pragma pack(pop)
static_assert(sizeof(ObjetGraphiquePage) == 1780);

int32_t NbObjetsGraphiques(PartitionHandle score);
void LibereOffscreenObjetGraphique(ObjetGraphiquePage* objet);
// Places object n on the page rectangle for layout entry m; the number of layout entries.
int32_t AjouteObjetGraphiqueMiseEnPage(DocumentPartition* doc, int16_t view, const Rect* page,
                                       int32_t n, int32_t m, bool atEnd);
