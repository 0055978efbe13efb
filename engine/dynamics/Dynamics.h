// Dynamics objects and the drags that move and resize free objects of the staves.
//
// Public headers of engine/dynamics/:
//   Dynamics.h
//   ObjetsNuances.h
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/hooks/RappelsGlisse.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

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

// The preview of an outline drag: the object drawn at the rectangle the pointer gives.
typedef void (*ApercuRectSuivi)(void* data, const Rect* rect);
// Follows the pointer with the outline of `rect` (window units, drawn inverted) until the
// button is released: the drag starts once the pointer leaves the press point, or after 30
// ticks held; the view scrolls when the pointer leaves the score area on an allowed axis.
// True when the rectangle ended elsewhere; `rect` holds where.
bool SuitPoigneeRect(DocumentPartition* doc, Rect* rect, bool pageZoom, ApercuRectSuivi preview, void* data,
                     bool scrollHorizontal, bool scrollVertical, const Rect* clip);

// What `AppliqueRectObjets` asks of a kind of object.
struct OpsRectObjets {
  void (*getRect)(PorteeHandle staff, int32_t index, LongRect* out);
  void (*setRect)(PorteeHandle staff, int32_t index, const LongRect* rect);
  // False past the staff's last object; `selected` tells whether this one is.
  bool (*iteration)(PorteeHandle staff, int32_t index, bool* selected);
};
// The scale flag of `AppliqueRectObjets`: the edges named are scaled by the factors.
constexpr int32_t kEchelleRectObjets = 0x80;
// Every selected object of every staff: without edge flags its rectangle is moved by (-dx,
// -dy); with kEchelleRectObjets the named edges are scaled by the factors (the opposite edge
// stays); otherwise the named edges move by dx, dy. True when an object changed.
bool AppliqueRectObjets(int32_t mode, DocumentPartition* doc, int32_t dx, int32_t dy, const OpsRectObjets& ops,
                        float xFactor, float yFactor);
// One edge or corner of `rect` follows the pointer (the edges of `edges` on the allowed axes),
// each edge kept 3 units from the opposite one; the preview is the caller's, else every
// selected object of `ops` shown scaled alike. True when the rectangle changed.
bool SuitPoigneeObjets(DocumentPartition* doc, Rect* rect, int32_t edges, bool horizontal, bool vertical,
                       ApercuRectSuivi preview, void* data, const OpsRectObjets* ops);
// The name the piano-roll tools use.
inline bool SuitBordRect(DocumentPartition* doc, Rect* rect, int32_t edges, ApercuRectSuivi preview, void* data,
                         const OpsRectObjets* ops) {
  return SuitPoigneeObjets(doc, rect, edges & 0x0F, true, false, preview, data, ops);
}

// The drag of one free object (text blocks, effect objects) behind `GlisseObjet`: the move
// cursor (or `cursor`), the object's frame turned by `angle` at each new position, and after
// release the object carried to the staff under its top-left corner when it left its own.
bool SuitGlisseObjet(DocumentPartition* doc, Point start, PorteeHandle staff, int16_t index, int16_t angle,
                     int16_t cursor, RappelGlisseObjet move, void* data, OpsGlisseObjet* ops);

// The tick clock of the drags (TickCount unless a test installs its own); null restores it.
void InstalleHorlogeSuivi(uint32_t (*ticks)());

#include "engine/dynamics/ObjetsNuances.h"
