// Score drawing primitives: texts in rectangles, music glyphs, cursors and invalidation.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct PorteeRecord;

// Draws the text inside the rectangle (alignment 1: centred).
void DessineTexteRect(const char* text, int16_t length, const Rect* r, int16_t alignment,
                      int16_t style);
// Text style of the current port: font, style, size code.
void SetTextStyle(int32_t font, int16_t style, int16_t size);
// One glyph of the music font at the pen.
void DessineCaractereJeu(int16_t glyph);
// Cursor number (39 wait, 40 normal ...); the last one set.
void SetCurseurNum(int16_t cursor);
int16_t GetCurseurNum();
// Marks the score area of the document window for redraw.
void InvalideZonePartition(DocumentPartition* doc, int16_t flags);
// The theme button face, icon id (a colour icon) stretched into r, a veil when disabled.
void DessineBouton(const Rect* r, int16_t icon, int16_t pressed, int16_t enabled);
// Labels the staff's events with the names of the rules that apply.
void AfficheNomsLoisPortee(PorteeRecord** staff);
