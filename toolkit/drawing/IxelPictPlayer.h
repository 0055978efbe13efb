// Playing classic pictures (native, standard version 2 and version 1) element by
// element through callbacks, in float coordinates mapped from the picture's frame
// to a destination rectangle. The player draws nothing itself and changes no port.
// Every read is bounded by the picture's size: a picture that ends inside an
// opcode, or holds an opcode the player does not know, stops with a report.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/drawing/IxelRegions.h"

struct PortRecord;

struct PictPlayState {
  float originH, originV;
  float penH, penV;
  float lineWidthDivisor;
  float penWidth, penHeight;
  uint8_t backPattern[8];
  uint8_t penPattern[8];
  uint8_t fillPattern[8];
  int16_t penMode;
  float foreColor[3];  // red, green, blue, 0..1
  float backColor[3];
  float ovalWidth, ovalHeight;
  uint8_t symbolMapping;
  int16_t textFont;
  int16_t textFace;
  int16_t textMode;
  float textSize;
  float textEditSize;
  uint8_t commentFlag;
  float spaceExtra;
  float ratio[2];  // present (1.0), numerator v / denominator v
  float pendingAngle;
  uint16_t* pendingText;
  int32_t pendingCount;
};

// A polygon handed to the shape callback: bounds, count, then the points.
struct FloatPolygon {
  RectF bounds;
  int32_t count;
  PointF points[1];
};

// A path handed to the shape callback as kind 6.
struct PictPath {
  int32_t first;  // -1, or the verb of a curve comment
  int32_t lineCap;
  int32_t lineJoin;
  float miterLimit;
  float penWidth;
  int32_t count;
  Handle points;  // CurvePointF
};

// A rectangle shape; rounded rects add the oval size, arcs the two angles.
struct PictShapeRect {
  RectF rect;
  float ovalWidth, ovalHeight;
  int16_t startAngle, arcAngle;
};

// A region (kind 5) comes as its RgnHandle, mapped to the destination with the origin.
enum : int32_t {
  kPictRect = 0,
  kPictRoundRect = 1,
  kPictArc = 2,
  kPictOval = 3,
  kPictPolygon = 4,
  kPictRegion = 5,
  kPictPathKind = 6
};

typedef void (*PictOpcodeCallback)(void* ref, int16_t opcode, uint8_t native, const PictPlayState* before,
                                   const PictPlayState* after, const uint8_t* operands, int32_t length);
typedef uint8_t (*PictCommentCallback)(void* ref, int16_t kind, int16_t size, const uint8_t* data);
typedef uint8_t (*PictLineCallback)(void* ref, const RectF* line, const float foreColor[3], const uint8_t pattern[8],
                                    int16_t mode, float penWidth, float penHeight);
// rects: the clip's bounds mapped (count 1); scaled: the region mapped to the destination.
typedef void (*PictClipCallback)(void* ref, const RectF* rects, int32_t count, RgnHandle scaled, float angle);
// The gradient of a float picture's GRADIENT element, handed with the shape that follows it.
struct GradientStop {
  uint16_t red, green, blue, opacity;
};
struct GradientSpec {
  uint8_t direction;
  uint16_t stopCount;
  GradientStop stops[4];
};
// gradient: null, except for the shape right after a float picture's GRADIENT element.
typedef uint8_t (*PictShapeCallback)(void* ref, int32_t kind, int32_t verb, const void* shape, const float foreColor[3],
                                     const float backColor[3], const uint8_t pattern[8], int16_t mode, float penWidth,
                                     float penHeight, const GradientSpec* gradient);
typedef void (*PictTextCallback)(void* ref, const char* utf8, int32_t count, int16_t font, int16_t face, int16_t mode,
                                 float x, float y, float size, float spaceExtra, float angle, float one,
                                 const float* ratio, const float foreColor[3], uint8_t symbolMapping);
// image: a 32-bit offscreen with alpha holding the image; src in it, dst mapped.
typedef void (*PictPixelsCallback)(void* ref, PortRecord* image, const RectF* src, const RectF* dst, float hRes,
                                   float vRes);

struct PictCallbacks {
  PictOpcodeCallback opcode;
  PictCommentCallback comment;
  PictLineCallback line;
  PictClipCallback clip;
  PictShapeCallback shape;
  PictTextCallback text;
  PictPixelsCallback pixels;
};

// Plays the picture into dst (null: its frame). Returns 1 when it reached the end
// opcode, 0 when it stopped early (bad header, unknown opcode, truncated data) or
// had nothing to play.
int32_t IxelBrowsePicture(Handle picture, const RectF* dst, void* ref, const PictCallbacks* callbacks);

// The low three bits of a shape opcode, 0 becoming 5 (frame).
int32_t ShapeVerbOfOpcode(int16_t opcode);
