/*
 * Serves an object drag that knows text blocks by staff and index: it stores their state, reads
 * their rectangle, tells whether they count as selected and draws the arrow to their anchor. A
 * block can be selected by its own byte or by the score's shown selection. Drawing borrows the
 * current port's clip and pen and puts them back before returning.
 */
#include "engine/text/RappelsBlocsTexte.h"

#include <algorithm>
#include <cmath>

#include "engine/text/DessinTextes.h"
#include "engine/text/OSTTEXT.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/layout/Miroir.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"

void SetEtatBlocRappel(PorteeHandle staff, int16_t index, const EtatBlocTexte* value) {
  BlocTexte* b = GetBlocTexte(staff, index);
  if (b == nullptr || value == nullptr) return;
  b->selectionne = value->selectionne;
  b->placement = value->placement;
}

void GetRectBlocRappel(PorteeHandle staff, int16_t index, LongRect* rect) {
  PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
  GetRectTextBlock(score != nullptr ? (*score)->document : nullptr, staff, index, rect);
}

bool EtatSelectionBlocRappel(PorteeHandle staff, int16_t index, bool* selected, int32_t* placement) {
  const BlocTexte* b = GetBlocTexte(staff, index);
  if (b == nullptr) return false;
  if (placement != nullptr) *placement = b->placement;
  bool choisi = false;
  // Placement 1 excludes the block from selection, whatever its own byte or the score's selection
  // says.
  if (b->placement != 1) {
    choisi = b->selectionne != 0;
    PartitionHandle score = (*staff)->score;
    if (!choisi && b->type == BlocTexteLibre && score != nullptr && (*score)->selectionShown) {
      const PartitionRecord& s = **score;
      const int16_t k = static_cast<int16_t>((*staff)->index);
      // The compared range is narrower than the selection: 480 to 960 is tested as 482 to 957.
      if (k >= s.firstSelectedStaff && k <= s.lastSelectedStaff && s.selectionEnd - s.selectionStart > 1)
        choisi = PlageRencontre(b->debut, b->fin, s.selectionStart + 2, s.selectionEnd - 3);
    }
  }
  if (selected != nullptr) *selected = choisi;
  return true;
}

void DessineAncrageBlocRappel(DocumentPartition* doc, int32_t position) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const Point p = UnpackPoint(position);
  PositionPortee pos{};
  // All early exits come before the clip is saved, so none leaves a region allocated or the port
  // changed.
  if (!PointToStaffTime(doc, p.h, p.v, &pos, nullptr)) return;
  if (pos.staff < 0 || pos.staff >= (*score)->staffCount) return;
  PorteeHandle staff = (*score)->staves[pos.staff];
  int32_t x = TimeToPixel(score, pos.time);
  const int32_t y = ((*staff)->frame.top + (*staff)->frame.bottom) / 2;
  // Mirrored after the time conversion, so that the anchor is in window coordinates like the
  // point.
  x = XMiroir(x);
  RgnHandle clip = NewRgn();
  GetClip(clip);
  PenState pen{};
  GetPenState(&pen);
  Rect zone{};
  EngineZonePartition(doc, 0, &zone);
  ClipRect(&zone);
  PaletteForeColor(225);
  PenSize(2, 2);
  const int16_t fx = static_cast<int16_t>(std::clamp<int32_t>(x - 16, INT16_MIN, INT16_MAX));
  const int16_t fy = static_cast<int16_t>(std::clamp<int32_t>(y, INT16_MIN, INT16_MAX));
  MoveTo(p.h, p.v);
  LineTo(fx, fy);
  // The arrow head: 6 long, half as wide.
  const double dx = fx - p.h, dy = fy - p.v;
  // The minimum of 1 avoids dividing by zero when the point lies on the arrow's tip.
  const double l = std::max(1.0, std::sqrt(dx * dx + dy * dy));
  const double ux = dx / l, uy = dy / l;
  // Two strokes back from the tip, one on each side. A horizontal arrow ending at (100, 50) gets
  // them to (94, 52) and (94, 49) after rounding.
  for (int s : {-1, 1}) {
    MoveTo(fx, fy);
    LineTo(static_cast<int16_t>(std::lround(fx - 6 * ux + s * 1.5 * uy)),
           static_cast<int16_t>(std::lround(fy - 6 * uy - s * 1.5 * ux)));
  }
  // The margin of 4 keeps the dot's edges within 16 bits.
  const int16_t ax = static_cast<int16_t>(std::clamp<int32_t>(x, INT16_MIN + 4, INT16_MAX - 4));
  const Rect point{static_cast<int16_t>(fy - 4), static_cast<int16_t>(ax - 4), static_cast<int16_t>(fy + 4),
                   static_cast<int16_t>(ax + 4)};
  PaintOval(&point);
  SetPenState(&pen);
  ForeColor(33);
  SetClip(clip);
  DisposeRgn(clip);
}
