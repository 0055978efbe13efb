// Rectangles, points and the conversion between local and global coordinates.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Results of the clamping operations lie in -32767..32767. A rectangle whose four
// sides lie beyond +-32000 is the whole plane and is never offset.
constexpr int16_t kCoordMin = -32767;
constexpr int16_t kCoordMax = 32767;

// Stores the sides given in the order left, top, right, bottom.
void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
// Moves the four sides, each sum clamped to -32767..32767; the whole plane stays.
void OffsetRect(Rect* r, int16_t dh, int16_t dv);
// left and right move inwards by dh, top and bottom by dv; no clamping.
void InsetRect(Rect* r, int16_t dh, int16_t dv);
// True when a and b overlap; out (may be null, may be a or b) gets the overlap or 0,0,0,0.
Boolean SectRect(const Rect* a, const Rect* b, Rect* out);
// out = the smallest rectangle holding both; an empty rectangle never widens the other.
void UnionRect(const Rect* a, const Rect* b, Rect* out);
Boolean EmptyRect(const Rect* r);
Boolean EqualRect(const Rect* a, const Rect* b);
// True when the point lies inside r (right and bottom edges excluded).
Boolean PtInRect(Point pt, const Rect* r);
Boolean EqualPt(Point a, Point b);
// The rectangle whose corners are the two points, each side including its point.
void Pt2Rect(Point a, Point b, Rect* out);
Boolean EqualPattern(const uint8_t* a, const uint8_t* b);

// A point travelling as one 32-bit value: v in the low half, h in the high half.
int32_t PackPoint(Point p);
Point UnpackPoint(int32_t packed);
int32_t LoWord(int32_t value);
int32_t HiWord(int32_t value);

// Conversions on the current port, through its global origin; nothing without one.
void LocalToGlobal(Point* pt);
void GlobalToLocal(Point* pt);
void LocalToGlobalRect(Rect* r);
// Sets the current port's global origin.
void MovePortTo(int16_t h, int16_t v);
