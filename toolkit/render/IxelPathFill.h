// Anti-aliased path fill and stroke: a path of curve points flattened into a polyline,
// filled with the even-odd rule or stroked by pixel distance, and blended into 32-bit
// (or 24-bit) pixels by coverage, in one colour and one opacity.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

struct PortRecord;

// Fill kinds and cap codes of the renderer.
enum : int16_t { kPathFill = 0, kPathOpenStroke = 1, kPathClosedStroke = 2 };
enum : int16_t { kCapRound = 0, kCapSquare = 1, kCapButt = 2 };

// Pixels the renderer writes: width and height in units, pixel (0, 0) .. (width x scale - 1,
// height x scale - 1); bytes blue, green, red (and alpha with 4 bytes per pixel).
struct PathPixelBuffer {
  int32_t width;
  int32_t height;
  int32_t bytesPerPixel;  // 3 or 4, or 1 for a coverage mask (the colour's blue)
  int32_t rowBytes;
  uint8_t* data;
  int32_t scale;
};

// The colour of every blend: 8-bit components, the pen width in pixels, an opacity factor.
struct PathColour {
  int16_t unused;
  uint16_t red;
  uint16_t green;
  uint16_t blue;
  float scaledWidth;
  float opacityFactor;
};

// One piece of a flattened path; kept in 'kelv' handles (count = size / record size).
struct PathSegment {
  float startX, startY;
  float endX, endY;
  int16_t mostlyHorizontal;  // |dx| > |dy|
  float dxPerDy;             // 0 when dy is 0
  float dyPerDx;             // 0 when dx is 0
};

// Draws the path into the port in the colour (16-bit components) at opacity 0..255.
// miter, join and the two flags serve only a back end that draws paths itself.
void DrawPathInPort(PortRecord* port, const CurvePointF* points, int32_t count, uint16_t red,
                    uint16_t green, uint16_t blue, float width, float miter, int16_t opacity,
                    int16_t kind, int16_t cap, int16_t join, int16_t flag1, int16_t flag2);
// The straight path from start to end stroked open.
void DrawLineInPort(PortRecord* port, uint16_t red, uint16_t green, uint16_t blue, int16_t opacity,
                    float startH, float startV, float endH, float endV, float width, int16_t penMode,
                    int16_t cap, int16_t flag);
// The pixel-level renderer: the path moved by the offsets and multiplied by scale.
// False when memory ran short (nothing, or part of the path, drawn).
bool RenderPathPixels(const PathPixelBuffer* buffer, float offsetH, float offsetV,
                      const CurvePointF* points, int16_t count, uint16_t red, float scale, float width,
                      uint16_t green, uint16_t blue, int16_t kind, int16_t cap);
// The path at opacity 0..254 blended once into the 32-bit store through a coverage mask of
// box (local units, moved by the offsets to the store); false when memory ran short.
bool BlendPathCoverage(const PathPixelBuffer* store, const Rect& box, int32_t offH, int32_t offV,
                       const CurvePointF* points, int16_t count, uint16_t red, uint16_t green, uint16_t blue,
                       float width, int16_t opacity, int16_t kind, int16_t cap);
// Fills ends, flags and slopes; drops records whose end is their start unless keepDegenerate.
// Returns the record count.
int32_t PrepareSegments(Handle segments, Boolean closed, Boolean keepDegenerate);
// Appends the flat pieces of the cubic (three points each: start and the two controls)
// to out, a handle of float pairs; false when memory is short.
bool FlattenCubic(Handle out, PointF p0, PointF p1, PointF p2, PointF p3, int16_t depth);
// Distance-based stroke of the polyline; false when memory is short.
bool StrokePolyline(const PathPixelBuffer* buffer, Handle polyline, Boolean closed, int16_t cap,
                    const PathColour* colour);
// Even-odd fill of the polyline; false when memory is short.
bool FillPolyline(const PathPixelBuffer* buffer, Handle polyline, const PathColour* colour);
// Blends one pixel at transparency t (1 - coverage).
void BlendPixel(const PathPixelBuffer* buffer, int16_t x, int16_t y, const PathColour* colour, float t);
// 1: drawing code may use the curve renderer.
int16_t IxelCurvesAvailable();

// Stamps: the pixels one drawing writes (a mark of a score, say), kept the first time and
// written again with one call where the same drawing is made at the same fractions of a
// pixel. The key holds everything the drawing depends on besides the port's pen, colour and
// place, which the stamp adds itself. A drawing is kept only when every write of its
// drawing was one the stamp can repeat (opaque small paths, solid opaque spans), wholly inside
// the drawing clip and the store, and is written again only where that still holds.
struct IxelStamp {
  int16_t state;  // 0 drawn by the caller, 1 recorded as it is drawn, 2 written from the stamp
  PortRecord* port;
  float penLoc[2], penSize[2];
  Point pnLoc, pnSize;
};
enum : int16_t { kStampDraw = 0, kStampWritten = 1 };
constexpr int32_t kStampKeyBytes = 320;
// kStampWritten when the drawing was written from its stamp (the caller draws nothing); else
// kStampDraw, and the caller draws it. keyBytes is at most kStampKeyBytes.
int16_t IxelBeginStamp(IxelStamp* stamp, const void* key, int32_t keyBytes, float h, float v);
// The same for a drawing that writes glyphs too: the key also holds the text's place in the
// port's text view (its origin and clip) and the text settings, and the glyphs' blends are kept
// with the other writes (a glyph cut by the view or the clip keeps nothing).
int16_t IxelBeginTextStamp(IxelStamp* stamp, const void* key, int32_t keyBytes, float h, float v);
// Keeps the drawing when it was recorded whole; puts the pen back as IxelBeginStamp found it.
void IxelEndStamp(IxelStamp* stamp);
// Asks the memory for the current port's store pixels under a local rectangle, ahead of a
// drawing there (a hint: nothing is read or written; at most 64 rows).
void IxelPrefetchArea(float left, float top, float right, float bottom);
// The bounding box of the current port's drawing clip in local coordinates, when nothing but the
// port's pixels takes the drawing (no picture, region, recorded path or drawing log); false
// otherwise. What is drawn wholly outside the box writes nothing.
bool IxelDrawClipBox(RectF* box);
// True when the local rectangle lies wholly outside the box IxelDrawClipBox gives.
inline bool IxelRectOutsideClipBox(const RectF& box, float left, float top, float right, float bottom) {
  return right < box.left || left >= box.right || bottom < box.top || top >= box.bottom;
}
// Both at once for one rectangle.
bool IxelRectOutsideDrawClip(float left, float top, float right, float bottom);
// Stamps on (the default) or off, for tests drawing both ways; drawings written from stamps since
// the toolkit's state was last reset.
void SetStampsEnabled(bool on);
int32_t IxelStampsWritten();
// For the writers of the toolkit while a drawing is recorded: every invalidation (bounds-relative
// units, inclusive), each following the one write reported before it; a rectangle a write needs
// wholly inside the drawing clip (bounds-relative, right and bottom excluded); a write of solid
// opaque rows in the port's fore colour (device pixels from drawBase, inclusive), whole when
// nothing of it was cut.
bool IxelStampRecording();
void IxelStampInvalidated(int16_t left, int16_t top, int16_t right, int16_t bottom);
void IxelStampNeedsClip(int16_t left, int16_t top, int16_t right, int16_t bottom);
void IxelStampSpan(const PortRecord* port, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool whole);
// For the text renderer while a drawing is recorded: a text run begins (one write, invalidated
// once after it), plain when nothing of it but its glyphs' blends is written; one glyph's blend
// covers columns x rows store pixels from `first`, whole when none of it was cut; each pixel it
// blends (d = (colour x v + d x (255 - v)) / 255 on the first three bytes, v in 1..255).
void IxelStampTextRun(const PortRecord* port, bool plain);
void IxelStampGlyphBox(const uint8_t* first, int32_t columns, int32_t rows, int32_t bytesPerPixel, bool whole);
void IxelStampGlyphPixel(const uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue, int32_t v);
