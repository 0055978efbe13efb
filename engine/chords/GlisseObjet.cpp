/*
 * Runs the mouse drag of an object through a replaceable callback. GlisseObjet forwards to the
 * table in gRappels, which starts with GlisseSimple and changes when InstalleRappelsGlisseObjet is
 * called.
 */
#include "engine/chords/GlisseObjet.h"

#include "engine/utils/EngineUtils.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/IxelFunctionTables.h"

namespace {

// Without the tracking installed: the move callback at each new mouse position.
bool GlisseSimple(DocumentPartition*, Point start, PorteeHandle staff, int16_t index, int16_t, int16_t,
                  RappelGlisseObjet move, void* data, OpsGlisseObjet* ops) {
  Point last = start, p{};
  bool moved = false;
  for (bool fin = false; StillDownOuRelachement(&p, &fin);) {
    // A button held without movement calls nothing, so a plain click returns false.
    if (p.h == last.h && p.v == last.v) continue;
    last = p;
    moved = true;
    // The callback gets the original start with the current position, so it can work from the
    // total displacement.
    if (move != nullptr) move(data, staff, start, p);
  }
  if (ops != nullptr) {
    // This loop does not change staff, so the object ends where it began.
    ops->staffFinal = staff;
    ops->indexFinal = index;
  }
  return moved;
}

const RappelsGlisseObjet kDefauts = {GlisseSimple};
// Stays across resets: installed once at start-up.
RappelsGlisseObjet gRappels = kDefauts;

}  // namespace

void InstalleRappelsGlisseObjet(const RappelsGlisseObjet& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsGlisseObjet() {
  return {"RappelsGlisseObjet", &gRappels, &kDefauts, sizeof(RappelsGlisseObjet)};
}

bool GlisseObjet(DocumentPartition* doc, Point start, PorteeHandle staff, int16_t index, int16_t angle,
                 int16_t cursor, RappelGlisseObjet move, void* data, OpsGlisseObjet* ops) {
  return gRappels.glisse(doc, start, staff, index, angle, cursor, move, data, ops);
}
