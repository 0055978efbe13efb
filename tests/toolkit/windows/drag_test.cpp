#include <gtest/gtest.h>

#include <vector>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/windows/IxelDrag.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// The mouse path the action procedure plays: each call moves to the next point, the last
// point releases the button there.
std::vector<Point> gPath;
size_t gStep = 0;
void PlayPath() {
  if (gStep >= gPath.size()) return;
  Point p = gPath[gStep++];
  UpdatePlatformInputState(0, p, gStep == gPath.size() ? 0 : 1);
}

int32_t Drag(std::vector<Point> path, int16_t axis, const Rect& slop) {
  PortRecord* port = NewOffscreenPort(300, 300, 32, 1);
  SetPort(port);
  RgnHandle region = NewRgn();
  Rect box{40, 40, 60, 80};
  RectRgn(region, &box);
  gPath = std::move(path);
  gStep = 0;
  const Point start{50, 50};
  UpdatePlatformInputState(0, start, 1);
  const Rect limit{0, 0, 200, 200};
  int32_t result = DragGrayRgn(region, start, &limit, &slop, axis, PlayPath);
  DisposeRgn(region);
  SetPort(nullptr);
  DisposePort(port);
  return result;
}

TEST(DragGrayRgn, FollowsTheMouseUntilReleased) {
  IxelInitGraphics(nullptr, 0);
  const Rect slop{-20, -20, 250, 250};
  struct {
    std::vector<Point> path;
    int16_t axis;
    int32_t result;
  } cases[] = {
      {{{60, 70}, {70, 80}}, kDragNoAxis, (20 << 16) | 30},
      {{{60, 70}, {70, 80}}, kDragHorizontal, 30},   // the vertical part stays 0
      {{{60, 70}, {70, 80}}, kDragVertical, 20 << 16},
      {{{10, 20}, {260, 80}}, kDragNoAxis, kGlisserAnnule},  // released outside the slop
      {{{230, 40}}, kDragNoAxis, (149 << 16) | 0xFFF6},      // clamped into the limit: 199 - 50, -10
  };
  for (auto& c : cases) EXPECT_EQ(Drag(c.path, c.axis, slop), c.result) << c.axis << " " << c.path.size();
  UpdatePlatformInputState(0, Point{0, 0}, 0);
}

}  // namespace
