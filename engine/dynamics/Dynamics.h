// Dynamics objects and the drags that move and resize free objects of the staves.
//
// Public headers of engine/dynamics/:
//   Dynamics.h
//   ObjetsNuances.h
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// Edge codes of a resize, summed for a corner; 0 moves the whole object.
constexpr int32_t kBordDroit = 1;
constexpr int32_t kBordBas = 2;
constexpr int32_t kBordGauche = 4;
constexpr int32_t kBordHaut = 8;

// What a kind of object gives the drag of its selected objects.
struct OpsObjetsSuivis {
  void (*selectionneObjet)(PorteeHandle staff, int32_t index, bool value);
  void (*getRectObjet)(PorteeHandle staff, int32_t index, LongRect* out);
  // The object takes the rectangle, on `target` (its own staff or the one it moves to); its
  // new index.
  int32_t (*deplaceObjet)(PorteeHandle staff, PorteeHandle target, int32_t index, const LongRect* rect);
  void (*dessineObjetSuivi)(const LongRect* rect, int16_t angle);  // may be null
  // False when the index is outside the list.
  bool (*objetSelectionne)(PorteeHandle staff, int32_t index, bool* selected);
  int32_t (*nbObjets)(PorteeHandle staff);
};

// The rectangle moved by (dx, dy), or its named edges moved, each kept one unit from the
// opposite edge.
LongRect RectObjetSuivi(const LongRect& start, int32_t edges, int32_t dx, int32_t dy);
// Drags the selection of the staff's objects, the object at `index` selected first, from the
// mouse's position until the button is released (undo label `undoLabel`); true when something
// moved. An object left wholly outside its staff then moves to the staff under its top-left corner.
bool SuitDeplacementObjets(DocumentPartition* doc, int32_t edges, int16_t angle, PorteeHandle staff, int32_t index,
                           int16_t undoLabel, const OpsObjetsSuivis& ops);
// Each object of the staff whose rectangle no longer meets the staff's goes to the staff under
// its rectangle's top-left corner, until none moves; the number of moves.
int32_t RangeObjetsSousPortees(DocumentPartition* doc, PorteeHandle staff, const OpsObjetsSuivis& ops);

#include "engine/dynamics/ObjetsNuances.h"
