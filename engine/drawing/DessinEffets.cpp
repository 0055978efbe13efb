#include "engine/drawing/DessinEffets.h"

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

// Least form: a framed white disc; the effect's own icon is not drawn.
void DessineEffet(const ObjetFX* effect, const Rect* rect) {
  if (effect == nullptr || rect == nullptr) return;
  RGBColor noir{0, 0, 0}, blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&blanc);
  PaintOval(rect);
  RGBForeColor(&noir);
  PenSize(1, 1);
  FrameOval(rect);
}
