#include "engine/chords/GlisseObjet.h"

#include "engine/utils/EngineUtils.h"

// Least form: calls the move callback at each new mouse position; no frame or cursor is shown and
//   the staff under the mouse is not looked up.
bool GlisseObjet(DocumentPartition*, Point start, PorteeHandle staff, int16_t, int16_t, int16_t,
                 RappelGlisseObjet move, void* data) {
  Point last = start, p{};
  bool moved = false;
  while (StillDownWait(&p)) {
    if (p.h == last.h && p.v == last.v) continue;
    last = p;
    moved = true;
    if (move != nullptr) move(data, staff, start, p);
  }
  return moved;
}
