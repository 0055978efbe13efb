// Score drawing primitives: texts in rectangles, music glyphs, cursors and invalidation.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/drawing/Curseurs.h"

struct DocumentPartition;
struct PorteeRecord;

// Draws the text inside the rectangle (alignment 1: centred).
void DessineTexteRect(const char* text, int16_t length, const Rect* r, int16_t alignment,
                      int16_t style);
// Text style of the current port: font, style, size code.
void SetTextStyle(int32_t font, int16_t style, int16_t size);
// One glyph of the music font at the pen.
void DessineCaractereJeu(int16_t glyph);
// Marks the score area of the document window for redraw.
void InvalideZonePartition(DocumentPartition* doc, int16_t flags);
// Labels the staff's events with the names of the rules that apply.
void AfficheNomsLoisPortee(PorteeRecord** staff);
