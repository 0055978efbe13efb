// Float pictures: the "FPCT" text of drawing elements in float coordinates that float
// ports record while a picture is open, its token writers and readers, and its player,
// which hands every element to the callbacks of the classic player.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/drawing/IxelPictPlayer.h"

typedef Handle PicHandle;

// ---- Tokens ---------------------------------------------------------------------------

struct FloatSymbol {
  int32_t code;
  const char* name;  // null ends a table
};
extern const FloatSymbol kFloatVerbs[];
extern const FloatSymbol kFloatCaps[];
extern const FloatSymbol kFloatJoins[];
extern const FloatSymbol kFloatFaces[];
extern const FloatSymbol kFloatTruth[];

enum : int32_t {
  kFpEnd = 0, kFpVers, kFpBBox, kFpClip, kFpPenSize, kFpBrush, kFpBackBrush, kFpGradient, kFpFillPattern,
  kFpLineCap, kFpLine, kFpRect, kFpShape, kFpTxFont, kFpText, kFpOffscreen, kFpUnknown
};

// Writers append to h; a failed growth is kept by the recorder (FloatPictureOverflowed).
void WriteIntToken(Handle h, int32_t value);
void WriteSymbolToken(Handle h, int32_t value, const FloatSymbol* table);
void WriteFloatToken(Handle h, float value);
void WriteStringToken(Handle h, const char* bytes);
void WritePatternToken(Handle h, const uint8_t* pattern);  // null: the empty string
void WriteElementHeader(Handle h, int32_t kind, int32_t count);
void WriteCommentToken(Handle h, const char* label);

// Readers take the next token of text[start, end) and return the position after it.
int32_t NextToken(const char* text, int32_t start, int32_t end, char* out, int32_t capacity);
int32_t ReadIntToken(const char* text, int32_t start, int32_t end, int32_t* out);
int32_t ReadFloatToken(const char* text, int32_t start, int32_t end, float* out);
int32_t ReadPatternToken(const char* text, int32_t start, int32_t end, uint8_t out[8]);
// The picture handle must not be null.
Boolean IsClassicPictureData(PicHandle picture);

// ---- Recording --------------------------------------------------------------------------

// Starts a float picture on the current port (its pen hidden); null when memory is short
// or the port has a picture open.
PicHandle StartFloatPicture(const RectF* frame);
// Writes END and ends the current port's float picture. A picture that could not grow
// is reported and holds the elements written before.
void EndFloatPicture();
// True when the last float picture ended (or the one open) lost elements.
Boolean FloatPictureOverflowed();
// Appends one element: 0 when the current port has no picture open, else 1. Arguments
// in token order: integers as int, floats as double, patterns as const uint8_t*
// (null: empty), CLIP's region as RgnHandle, SHAPE's points as const CurvePointF* and
// int count, TEXT's text as const char* (UTF-8), OFFSCREEN's image as PortRecord*.
int RecordFloatElement(int kind, ...);
void SyncFloatPictureState(int verb, bool shape);
// Red, green, blue 0..1 of the current port's colour for the verb; ERASE, INVERT and
// FILL come back as PAINT.
int GetBrushColorF(int verb, float out[3]);
// Handle ('ccpt') of four turned corners (h, v) per rectangle of the list.
Handle RectFListToCornerPoints(Handle rects, float centreH, float centreV, float angle);

// The frame (BBOX) of a float picture; false when it has none.
Boolean GetFloatPictureFrame(PicHandle picture, RectF* out);
// A classic picture drawn from the float picture (recorded on a 1 x 1 classic
// offscreen), or null.
PicHandle FloatPictureToClassic(PicHandle picture);

// ---- Playback ----------------------------------------------------------------------------

struct FloatPictElement {
  int32_t kind;
  char name[12];
  const char* text;
  int32_t start;
  int32_t end;
  int32_t count;
  int32_t consumed;
  int32_t* positions;
  int32_t valueCount;
  void** values;
};

// Plays a float picture into dst through the callbacks (a classic picture goes to
// IxelBrowsePicture). The opcode callback is the element observer: it gets the kind,
// 1, null, null, the FloatPictElement and the length -1. The port's pen, colours and
// text size are restored at the end. An empty destination or frame draws nothing.
void IxelPlayPicture(PicHandle picture, const RectF* dst, void* ref, const PictCallbacks* callbacks, float angle);

// Draws a float picture into r of the current port with the port's float calls,
// within the port's clip; pen, colours and clip are left as they were.
void DrawFloatPictureInPort(PicHandle picture, const Rect* r, float angle);
