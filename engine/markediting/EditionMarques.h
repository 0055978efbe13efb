// Note marks under the mouse: the hit test of one mark with its frame and handles, the search
// of the mark under a point of a staff, and the click that follows (the mark menu of text and
// picture marks, the size drags, the point drags of a line mark, the move by the offsets).
//
// Public headers of engine/markediting/:
//   EditionMarques.h
#pragma once

#include <cstdint>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/LongRect.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"

struct DocumentPartition;
struct EvenementRecord;

// The mark menu of text and picture marks.
constexpr int16_t kMenuMarque = 1133;

// True when the view point lies in the rectangle of `mark` anchored at (x, y); shows its
// selection frame; the rectangle, the Option flag (text and picture marks) and the handle code
// (the codes of MarquesReglages.h) out, each optional.
bool TesteClicMarque(DocumentPartition* doc, PorteeHandle staff, int32_t n, bool onTablature, PointPartition point,
                     const ObjetPortee* slot, const MarqueRecord* mark, int32_t x, int32_t y, LongRect* outRect,
                     uint8_t* outOption, int16_t* outHandle);
// The event whose mark lies under the view point, -1 when none; `measure` narrows the search to
// the events of measures measure - 1 to measure + 1 (trills, arpeggios, pictures and lines are
// tested wherever they are).
int32_t TrouveMarqueAuPoint(DocumentPartition* doc, PorteeHandle staff, PointPartition point, int32_t measure,
                            int16_t* outMark, LongRect* outRect, uint8_t* outOption, int16_t* outHandle,
                            bool* outOnTablature);
// The click on mark m of event n at the view point, with the handle code of the hit; follows
// the mouse while its button is down.
void ClicMarque(DocumentPartition* doc, PorteeHandle staff, int32_t n, int16_t m, PointPartition point, int16_t handle,
                bool onTablature);
// Turns mark m of event n with the mouse: its rotation handle follows the pointer around the
// mark's rectangle until the button is released; the angle is written into `Rotation`.
void TourneMarque(DocumentPartition* doc, PorteeHandle staff, int32_t n, int16_t m, bool onTablature);
// A menu item of the mark menu applied to mark m of event n (3 to 6: the rotations 0, 90,
// 180 and -90; 8, 9, 10: hidden, along the stem, played toggled); false for another item.
bool AppliqueMenuMarque(PorteeHandle staff, int32_t n, int16_t m, int16_t item);
// The new values of a size drag, from the distances in points from the rectangle's top or
// from its left edge plus 14 points.
uint8_t LongueurArpegeGlissee(float fromTop);
uint8_t ExtensionTrilleGlissee(float fromLeft);
// The picture's scale (1e-8 to 2); `scale` unchanged when the picture has no height.
float EchelleImageGlissee(float fromTop, float pictureHeight, float scale);

// The names the score tools use.
inline int32_t ChercheMarqueSymbole(DocumentPartition* doc, PorteeHandle staff, PointPartition point, int32_t measure,
                                    int16_t* outMark, LongRect* outRect, uint8_t* outOption, int16_t* outHandle,
                                    bool* outOnTablature) {
  return TrouveMarqueAuPoint(doc, staff, point, measure, outMark, outRect, outOption, outHandle, outOnTablature);
}
inline void SuitMarqueSymbole(DocumentPartition* doc, PorteeHandle staff, int32_t n, int16_t m, PointPartition point,
                              int16_t handle, bool onTablature) {
  ClicMarque(doc, staff, n, m, point, handle, onTablature);
}
inline void DeplacePoigneeMarqueSymbole(DocumentPartition* doc, PorteeHandle staff, int32_t n, int16_t m,
                                        bool onTablature) {
  TourneMarque(doc, staff, n, m, onTablature);
}
