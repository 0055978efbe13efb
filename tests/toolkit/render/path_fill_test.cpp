#include "toolkit/render/IxelPathFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "RenderTestSupport.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
using rendertest::Buffer;
using rendertest::FloatPort;
using rendertest::PolygonPoints;

TEST(PathFill, SquareWithIntegerCornersCoversExactlyItsPixels) {
  for (int scale : {1, 2}) {
    Buffer b(30, 30, scale);
    ASSERT_TRUE(rendertest::Fill(b, PolygonPoints({{10, 10}, {20, 10}, {20, 20}, {10, 20}})));
    for (int y = 0; y < 30 * scale; ++y)
      for (int x = 0; x < 30 * scale; ++x) {
        bool inside = x >= 10 * scale && x < 20 * scale && y >= 10 * scale && y < 20 * scale;
        ASSERT_EQ(b.Alpha(x, y), inside ? 255 : 0) << scale << ": " << x << "," << y;
        ASSERT_EQ(b.Red(x, y), inside ? 255 : 0);
      }
  }
}

TEST(PathFill, FractionalLeftEdgeGivesPartialCoverage) {
  struct Case {
    float left;
    int minAlpha, maxAlpha;  // column 10
  } cases[] = {
      {10.6f, 101, 102},  // 0.4 from the row pass alone
      {10.5f, 255, 255},  // the column pass reaches column 10 and writes it fully
      {10.0f, 255, 255},
  };
  for (const Case& c : cases) {
    Buffer b(30, 30);
    rendertest::Fill(b, PolygonPoints({{c.left, 10}, {20, 10}, {20, 20}, {c.left, 20}}));
    EXPECT_GE(b.Alpha(10, 15), c.minAlpha) << c.left;
    EXPECT_LE(b.Alpha(10, 15), c.maxAlpha) << c.left;
    EXPECT_EQ(b.Alpha(9, 15), 0) << c.left;
    EXPECT_EQ(b.Alpha(11, 15), 255) << c.left;
  }
}

TEST(PathFill, SelfOverlappingStarLeavesItsCentreEmpty) {
  // Five points joined every second point: the pentagon in the middle is covered twice.
  std::vector<PointF> corners;
  for (int i = 0; i < 5; ++i) {
    double a = (i * 144 - 90) * M_PI / 180;
    corners.push_back(PointF{static_cast<float>(50 + 40 * std::cos(a)), static_cast<float>(50 + 40 * std::sin(a))});
  }
  Buffer b(100, 100);
  rendertest::Fill(b, PolygonPoints({corners[0], corners[1], corners[2], corners[3], corners[4]}));
  EXPECT_EQ(b.Alpha(50, 52), 0);
  EXPECT_EQ(b.Alpha(50, 15), 255);  // a tip
}

TEST(PathFill, StrokesCoverByDistanceWithTheirCaps) {
  // Width 1: w = 1, full coverage only on the line, 1 - d up to one pixel away.
  Buffer thin(40, 20);
  rendertest::Fill(thin, PolygonPoints({{5, 10.5f}, {35, 10.5f}}), kPathOpenStroke, 1, kCapButt);
  EXPECT_EQ(thin.Alpha(20, 10), 255);
  EXPECT_EQ(thin.Alpha(20, 9), 0);  // d = 1: nothing
  EXPECT_EQ(thin.Alpha(20, 12), 0);

  // Width 5 (w = 3) open: butt caps stop at the ends, round caps pass them by about w.
  Buffer butt(40, 20), round(40, 20);
  rendertest::Fill(butt, PolygonPoints({{10, 10}, {30, 10}}), kPathOpenStroke, 5, kCapButt);
  rendertest::Fill(round, PolygonPoints({{10, 10}, {30, 10}}), kPathOpenStroke, 5, kCapRound);
  EXPECT_EQ(butt.Alpha(20, 10), 255);
  EXPECT_EQ(butt.Alpha(8, 10), 0);
  EXPECT_EQ(butt.Alpha(31, 10), 0);
  EXPECT_EQ(round.Alpha(8, 10), 255);
  EXPECT_EQ(round.Alpha(31, 10), 255);
  EXPECT_EQ(round.Alpha(34, 10), 0);
}

TEST(PathFill, PortRoutesBlendByOpacityAndStayInTheStore) {
  FloatPort port(40, 40);
  CurvePointF square[4];
  auto corners = PolygonPoints({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  std::copy(corners.begin(), corners.end(), square);
  // Direct route: opaque.
  DrawPathInPort(port.get(), square, 4, 0xFFFF, 0, 0, 1, 1, 255, kPathFill, kCapButt, 0, 0, 0);
  EXPECT_EQ(port.At(15, 15), 0xFFFF0000u);
  // Offscreen route: opacity 128 is 50 percent, a byte of 127, over white.
  FloatPort white(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) std::memset(white->pixelBuffer + y * white->rowBytes + x * 4, 0xFF, 4);
  DrawPathInPort(white.get(), square, 4, 0, 0, 0, 1, 1, 128, kPathFill, kCapButt, 0, 0, 0);
  EXPECT_EQ(white.At(15, 15), 0xFF808080u);  // 255 x 128 / 255
  EXPECT_EQ(white.At(25, 25), 0xFFFFFFFFu);
  // Bounds outside the store: nothing, and nothing written before the buffer.
  FloatPort empty(40, 40);
  auto far = PolygonPoints({{-50, -50}, {-30, -50}, {-30, -30}});
  DrawPathInPort(empty.get(), far.data(), 3, 0xFFFF, 0, 0, 1, 1, 128, kPathFill, kCapButt, 0, 0, 0);
  DrawPathInPort(empty.get(), far.data(), 3, 0xFFFF, 0, 0, 1, 1, 255, kPathFill, kCapButt, 0, 0, 0);
  EXPECT_EQ(empty.CountSet(), 0);
}

TEST(PathFill, PortsOfEightBitsTakeTheOffscreenRoute) {
  FloatPort port(40, 40, 8);
  auto tri = PolygonPoints({{5, 5}, {35, 8}, {20, 35}});
  uint8_t before = reinterpret_cast<const uint8_t*>(port->pixelBuffer)[20 * port->rowBytes + 20];
  DrawPathInPort(port.get(), tri.data(), 3, 0, 0, 0, 1, 1, 255, kPathFill, kCapButt, 0, 0, 0);
  const auto* px = reinterpret_cast<const uint8_t*>(port->pixelBuffer);
  EXPECT_NE(px[20 * port->rowBytes + 20], before);  // inside: black now
  EXPECT_EQ(px[38 * port->rowBytes + 2], before);   // outside: unchanged
}

TEST(PathFill, ShortMemoryDrawsNothing) {
  FloatPort port(40, 40);
  auto tri = PolygonPoints({{5, 5}, {35, 8}, {20, 35}});
  for (int nth = 1; nth <= 4; ++nth) {
    SetAllocationFailure(nth, 100);
    DrawPathInPort(port.get(), tri.data(), 3, 0xFFFF, 0, 0, 1, 1, 255, kPathFill, kCapButt, 0, 0, 0);
    DrawPathInPort(port.get(), tri.data(), 3, 0xFFFF, 0, 0, 1, 1, 100, kPathOpenStroke, kCapRound, 0, 0, 0);
    SetAllocationFailure(0);
    EXPECT_EQ(port.CountSet(), 0) << nth;
  }
  Buffer b(40, 40);
  SetAllocationFailure(1, 100);
  EXPECT_FALSE(rendertest::Fill(b, tri));
  SetAllocationFailure(0);
  InvalidateDrawClip();  // a clip computed while memory was short is empty
  DrawPathInPort(port.get(), tri.data(), 3, 0xFFFF, 0, 0, 1, 1, 255, kPathFill, kCapButt, 0, 0, 0);
  EXPECT_GT(port.CountSet(), 0);
}

TEST(PathFill, FlatteningSplitsCurvesAndKeepsLines) {
  Handle out = IxelNewHandle(0, FourCC("kelv"));
  ASSERT_TRUE(FlattenCubic(out, {0, 0}, {0, 0}, {10, 0}, {10, 0}, 0));
  EXPECT_EQ(IxelGetHandleSize(out), 24);  // one flat piece: three float pairs
  IxelSetHandleSize(out, 0);
  ASSERT_TRUE(FlattenCubic(out, {0, 0}, {0, 50}, {50, 50}, {50, 0}, 0));
  int pieces = IxelGetHandleSize(out) / 24;
  EXPECT_GT(pieces, 4);
  EXPECT_LE(pieces, 128);
  IxelDisposeHandle(out);
}

// Small shapes drawn again at whole-pixel offsets come from the renderer's cache: every pixel
// must be what rendering each shape afresh gives, blends over earlier shapes included.
TEST(PathFill, RepeatedSmallShapesDrawAsRenderedAfresh) {
  constexpr int kWidth = 600, kHeight = 300;
  FloatPort port(kWidth, kHeight);
  Buffer fresh(kWidth, kHeight);
  uint32_t seed = 12345;
  auto next = [&](float lo, float hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f;
  };
  int drawn = 0;
  for (int i = 0; i < 150; ++i) {
    const float x = next(40, 520), y = next(20, 260), r = next(0.6f, 4), w = next(0.3f, 2.5f);
    const auto red = static_cast<uint16_t>(next(0, 65535)), green = static_cast<uint16_t>(next(0, 65535));
    std::vector<CurvePointF> path;
    int16_t kind = kPathFill, cap = static_cast<int16_t>(i % 3);
    switch (i % 4) {
      case 0: {  // a dot, as ovals are written
        const float k = 0.2238f;
        path = {{{x, y - r}, {x - (0.5f - k) * 2 * r, y - r}, {x + (0.5f - k) * 2 * r, y - r}},
                {{x + r, y}, {x + r, y - (0.5f - k) * 2 * r}, {x + r, y + (0.5f - k) * 2 * r}},
                {{x, y + r}, {x + (0.5f - k) * 2 * r, y + r}, {x - (0.5f - k) * 2 * r, y + r}},
                {{x - r, y}, {x - r, y + (0.5f - k) * 2 * r}, {x - r, y - (0.5f - k) * 2 * r}}};
        break;
      }
      case 1:  // a stroke
        path = PolygonPoints({{x, y}, {x + 3 * r, y - r / 2}});
        kind = kPathOpenStroke;
        break;
      case 2:  // an accent's wedge
        path = PolygonPoints({{x - 2 * r, y - r / 2}, {x + 2 * r, y}, {x - 2 * r, y + r / 2}});
        kind = kPathOpenStroke;
        break;
      default:
        path = PolygonPoints({{x, y}, {x + 2 * r, y + r / 3}, {x + r, y + 2 * r}});
        break;
    }
    for (PointF shift : {PointF{0, 0}, PointF{1, 0}, PointF{7, 3}, PointF{-5, 11}, PointF{0, 0}}) {
      std::vector<CurvePointF> moved = path;
      for (CurvePointF& c : moved)
        for (PointF* q : {&c.anchor, &c.in, &c.out}) *q = PointF{q->h + shift.h, q->v + shift.v};
      DrawPathInPort(port.get(), moved.data(), static_cast<int32_t>(moved.size()), red, green, 0, w, 1, 255, kind,
                     cap, 0, 0, 0);
      ASSERT_TRUE(RenderPathPixels(&fresh.buffer, 0, 0, moved.data(), static_cast<int16_t>(moved.size()), red, 1, w,
                                   green, 0, kind, cap));
      ++drawn;
    }
  }
  int differing = 0, set = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* f = fresh.bytes.data() + static_cast<size_t>(y) * fresh.buffer.rowBytes + x * 4;
      const uint32_t want = static_cast<uint32_t>(f[3]) << 24 | static_cast<uint32_t>(f[2]) << 16 |
                            static_cast<uint32_t>(f[1]) << 8 | f[0];
      set += want != 0;
      differing += port.At(x, y) != want;
    }
  EXPECT_EQ(drawn, 750);
  EXPECT_GT(set, 5000);
  EXPECT_EQ(differing, 0);
}

// A rectangle is outside the drawing clip only when no pixel of it can fall inside, in local
// coordinates moved by the origin; while a picture or the drawing log takes the drawing nothing
// is outside.
TEST(PathFill, ARectangleIsOutsideTheDrawClipOnlyPastItsEdges) {
  FloatPort port(200, 120);
  struct Cas {
    RectF r;  // left, top, right, bottom
    bool outside;
  };
  const Cas cases[] = {
      {{40, 30, 60, 50}, false},     {{0, 0, 200, 120}, false},     {{10, 30, 30, 50}, false},
      {{10, 30, 29.5f, 50}, true},   {{149.5f, 30, 170, 50}, false}, {{150, 30, 170, 50}, true},
      {{40, 5, 60, 20}, false},      {{40, 5, 60, 19.5f}, true},    {{40, 79.5f, 60, 90}, false},
      {{40, 80, 60, 90}, true},      {{-50, -50, -10, -10}, true},  {{60, 50, 40, 30}, false},
  };
  for (const int16_t origin : {0, 25}) {
    SetOrigin(origin, origin);
    const Rect clip{static_cast<int16_t>(20 + origin), static_cast<int16_t>(30 + origin),
                    static_cast<int16_t>(80 + origin), static_cast<int16_t>(150 + origin)};
    ClipRect(&clip);
    for (const Cas& c : cases) {
      const float o = origin;
      EXPECT_EQ(IxelRectOutsideDrawClip(c.r.left + o, c.r.top + o, c.r.right + o, c.r.bottom + o), c.outside)
          << origin << " " << c.r.left << " " << c.r.top << " " << c.r.right << " " << c.r.bottom;
    }
  }
  SetOrigin(0, 0);
  const Rect clip{20, 30, 80, 150};
  ClipRect(&clip);
  ASSERT_TRUE(IxelRectOutsideDrawClip(150, 30, 170, 50));
  const Rect frame{0, 0, 120, 200};
  PicHandle picture = OpenPicture(&frame);
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(IxelRectOutsideDrawClip(150, 30, 170, 50));
  ClosePicture();
  KillPicture(picture);
  SetDrawLogTrace(true);
  EXPECT_FALSE(IxelRectOutsideDrawClip(150, 30, 170, 50));
  SetDrawLogTrace(false);
  EXPECT_TRUE(IxelRectOutsideDrawClip(150, 30, 170, 50));
}

// A drawing made through the pen (a stroke, a dot and a whole-pixel line, as marks are) again
// and again, from its stamp once kept: every pixel is what drawing it without stamps gives, at
// scales 1 and 2, across powers of two, over earlier traces, and where the clip cuts it at its
// first drawing or at a later one, on a clear ground and on an opaque white one (whose blends a
// stamp writes as their known results).
TEST(PathFill, StampedPiecesWriteWhatDrawingThemGives) {
  constexpr int16_t kWidth = 700, kHeight = 300;
  struct Cas {
    int16_t scale;
    uint8_t ground;  // every byte of every pixel
  };
  for (const Cas cas : {Cas{1, 0x00}, Cas{2, 0x00}, Cas{1, 0xFF}, Cas{2, 0xFF}}) {
    const int16_t scale = cas.scale;
    const uint32_t ground = cas.ground == 0 ? 0u : 0xFFFFFFFFu;
    SetStampsEnabled(true);
    const int32_t before = IxelStampsWritten();
    drawingtest::CurrentOffscreen stamped(kWidth, kHeight, 32, scale, false), plain(kWidth, kHeight, 32, scale, false);
    for (PortRecord* port : {stamped.get(), plain.get()})
      std::memset(GetPortPixels(port), cas.ground, static_cast<size_t>(port->rowBytes) * kHeight * scale);
    uint32_t seed = 777;
    auto next = [&](float lo, float hi) {
      seed = seed * 1103515245u + 12345u;
      return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f;
    };
    struct Trace {
      float x, y, r, w;
      uint16_t grey;
    };
    std::vector<Trace> traces;
    for (int i = 0; i < 60; ++i)
      traces.push_back({next(20, 600), next(20, 240), next(1, 4), next(0.5f, 2), static_cast<uint16_t>(i % 3 * 0x5000)});
    // The same traces at whole-unit shifts, some across 256 and 512, part of the run clipped.
    const PointF shifts[] = {{0, 0}, {0, 0}, {1, 0}, {7, 3}, {-5, 11}, {256, 0}, {0, 40}, {0, 0}};
    for (int pass = 0; pass < 8; ++pass) {
      for (const Trace& q : traces) {
        for (PortRecord* port : {stamped.get(), plain.get()}) {
          SetPort(port);
          SetStampsEnabled(port == stamped.get());
          const Rect clip = pass == 4 || pass == 6 ? Rect{60, 100, 200, 420} : Rect{0, 0, kHeight, kWidth};
          ClipRect(&clip);
          const RGBColor c{q.grey, 0, static_cast<uint16_t>(0xFFFF - q.grey)};
          RGBForeColor(&c);
          IxelPenSizeF(q.w, q.w);
          const float x = q.x + shifts[pass].h, y = q.y + shifts[pass].v;
          const float key[3] = {q.r, q.w, static_cast<float>(q.grey)};
          IxelStamp s{};
          if (IxelBeginStamp(&s, key, sizeof key, x, y) == kStampDraw) {
            IxelMoveToF(x - 2 * q.r, y - q.r);
            IxelLineToF(x + 2 * q.r, y);
            const RectF dot{x - q.r / 2, y + q.r, x + q.r / 2, y + 2 * q.r};
            IxelPaintOvalF(&dot);
            IxelPenSizeF(1, 1);
            IxelMoveToF(std::floor(x) - 3, std::floor(y) + 6);
            IxelLineToF(std::floor(x) + 3, std::floor(y) + 6);
          }
          IxelEndStamp(&s);
          EXPECT_EQ(port->penSizeF[0], q.w);
        }
      }
    }
    SetStampsEnabled(true);
    int differing = 0, set = 0;
    for (int y = 0; y < kHeight * scale; ++y)
      for (int x = 0; x < kWidth * scale; ++x) {
        set += drawingtest::Pixel32(plain.get(), x, y) != ground;
        differing += drawingtest::Pixel32(stamped.get(), x, y) != drawingtest::Pixel32(plain.get(), x, y);
      }
    EXPECT_GT(set, 5000) << scale << " " << ground;
    EXPECT_EQ(differing, 0) << scale << " " << ground;
    // Of the 420 drawings after the first pass, those in a wide power-of-two range and inside the
    // clip come from stamps.
    EXPECT_GT(IxelStampsWritten() - before, 150) << scale << " " << ground;
  }
}

}  // namespace
