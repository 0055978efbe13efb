// Geometric moves of 32-bit offscreen ports: rotation by any angle, horizontal and
// vertical skews, a perspective tilt about the bottom edge and a relief distortion by a
// map port. Angles are degrees; positive rotations turn clockwise on screen. Resampling
// is alpha-weighted with 8-bit weights, so the image's edge fades into the background.
// New ports belong to the caller and have the source's scale and alpha channel.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// The bounding box of rect.right x rect.bottom turned about its centre, moved to the origin.
void GetRotatedBounds(const Rect* rect, Rect* out, float angle);
// The whole turned image; the background fills what the source does not cover. Null
// when memory is short.
PortRecord* RotateOffscreen(PortRecord* port, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, float angle);
// Angles are limited to -45..45; a positive one shifts the top row right (the left
// column up for the vertical skew).
PortRecord* SkewOffscreenHorizontal(PortRecord* port, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                    float angle);
PortRecord* SkewOffscreenVertical(PortRecord* port, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                  float angle);
// Tilts the image backwards about its bottom edge as seen from distance pixels, in
// place; returns the output row of the tilted top edge (0 when none, or for angle 0).
int16_t PerspectiveOffscreen(PortRecord* port, float angle, float distance);
// Displaces, shades and highlights target by the relief of the map's blue bytes, the
// map laid at (dx, dy) of the target.
void DistortOffscreen(PortRecord* map, PortRecord* target, int16_t dx, int16_t dy, float amplitude, float shading,
                      float highlight);
