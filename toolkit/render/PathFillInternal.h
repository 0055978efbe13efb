// Not for use outside toolkit/render/: what the path fill (IxelPathFill.cpp) shares with its
// small-path cache and the stamps (IxelPathStamps.cpp): the renderer's writes as they are
// recorded and replayed, its blends and its runs of full coverage.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/render/IxelPathFill.h"

namespace pathfill {

// One write of the renderer into its pixels: a blend of one pixel by t, or a run of full
// coverage along a row (run 1, from x to `to` on line y) or a column (run 2, from y to `to`
// on column x).
struct PathOp {
  int16_t x, y, to;
  int16_t run;
  float t;
};

inline int32_t PixelWidth(const PathPixelBuffer* b) { return b->width * b->scale; }
inline int32_t PixelHeight(const PathPixelBuffer* b) { return b->height * b->scale; }

// One pixel's bytes blended toward the colour: t of the old value is kept.
inline void BlendPixelBytes(uint8_t* px, int32_t bytesPerPixel, const PathColour* c, float t) {
  float tp = static_cast<float>((static_cast<double>(t) - 1) * c->opacityFactor + 1);
  float u = 1 - tp;
  px[0] = static_cast<uint8_t>(px[0] * tp + c->blue * u);
  if (bytesPerPixel == 1) return;
  px[1] = static_cast<uint8_t>(px[1] * tp + c->green * u);
  px[2] = static_cast<uint8_t>(px[2] * tp + c->red * u);
  if (bytesPerPixel == 4) px[3] = static_cast<uint8_t>(u * 255 + tp * px[3]);
}

// Full coverage from `from` to `to` on a row (rows) or a column of the buffer, clipped to it;
// the colour itself is written (what BlendPixel gives for t = 0 at factor 1).
void CoverRun(const PathPixelBuffer* b, int32_t from, int32_t to, int32_t line, bool rows, const PathColour* c);

// While a small path is drawn into `buffer` for the cache, the renderer appends its writes to
// ops, relative to the origin, instead of writing them; EndPathRecording stops it.
void BeginPathRecording(const PathPixelBuffer* buffer, std::vector<PathOp>* ops, int32_t originX, int32_t originY);
void EndPathRecording();
bool PathRecording();

// Draws a small opaque path from the cache (recording it first when new); false when the path
// is not one the cache takes, so the caller renders it.
bool DrawSmallPathFromCache(const PathPixelBuffer* store, int32_t offH, int32_t offV, const CurvePointF* points,
                            int32_t count, uint16_t red, uint16_t green, uint16_t blue, int32_t scale, float width,
                            int16_t kind, int16_t cap);

}  // namespace pathfill
