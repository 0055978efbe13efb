// What the mouse drag of a free staff object (engine/chords/GlisseObjet, called by the text
// blocks and the effect objects) asks of the object tracking above it (engine/dynamics): the
// loop with its cursor, frame and the move to the staff under the object. The default stands
// for a program without the tracking: the move callback at each new mouse position, nothing
// shown, the object kept on its staff.
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Called at each new mouse position with the start point of the drag.
typedef void (*RappelGlisseObjet)(void* data, PorteeHandle staff, Point start, Point now);

// What a kind of object gives the drag beyond its move callback; every member may be null.
struct OpsGlisseObjet {
  // The object's rectangle in score coordinates (view units).
  void (*getRect)(DocumentPartition* doc, PorteeHandle staff, int16_t index, LongRect* out);
  // The object moved to the target staff's list; its index there, negative when refused.
  int16_t (*changePortee)(void* data, PorteeHandle staff, PorteeHandle target, int16_t index);
  // Out: where the object is after the drag.
  PorteeHandle staffFinal;
  int16_t indexFinal;
};

struct RappelsGlisseObjet {
  // Follows the mouse until the button is released; true when it moved. `cursor` 0 is the
  // move cursor; `ops` may be null.
  bool (*glisse)(DocumentPartition* doc, Point start, PorteeHandle staff, int16_t index, int16_t angle,
                 int16_t cursor, RappelGlisseObjet move, void* data, OpsGlisseObjet* ops);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsGlisseObjet(const RappelsGlisseObjet& rappels);
TableHooks TableRappelsGlisseObjet();
