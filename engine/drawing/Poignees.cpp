/*
 * Tracks the mouse while the button is down and turns its position around the rectangle's centre
 * into a whole angle from 0 to 359.
 */
#include "engine/drawing/Poignees.h"

#include <cmath>

#include "engine/utils/DialoguesUtilitaires.h"

bool DeplacePoignee(DocumentPartition*, const Rect* rect, int16_t* angle, RappelPoignee callback, void* data,
                    int16_t maximum) {
  if (rect == nullptr || angle == nullptr) return false;
  const double cx = (rect->left + rect->right) / 2.0, cy = (rect->top + rect->bottom) / 2.0;
  const int16_t before = *angle;
  Point p{};
  while (StillDownWait(&p)) {
    // The centre itself has no direction, so the last angle stays.
    if (p.h == cx && p.v == cy) continue;
    // Counter-clockwise from the right, y growing downwards on the screen.
    double a = std::atan2(cy - p.v, p.h - cx) * 180.0 / M_PI;
    int32_t deg = static_cast<int32_t>(std::lround(a));
    if (deg < 0) deg += 360;
    // Larger angles stop at maximum: with 180, an angle of 270 becomes 180.
    if (maximum > 0 && deg > maximum) deg = maximum;
    *angle = static_cast<int16_t>(deg);
    if (callback != nullptr) callback(data, *angle);
  }
  return *angle != before;
}
