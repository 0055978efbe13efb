// The page view's dimension overlay: dimension lines with arrowheads and values in
// centimetres or inches over each page, and editing a value in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The label of a length in tenths of a millimetre: "%.2f" centimetres, or inches when the
// preference says so.
void TexteCote(int32_t value, char* out, size_t size);
// A value typed in the display unit, back in tenths of a millimetre, raised to the minimum
// and cut at 1000.
int32_t ValeurCoteTapee(double typed, int32_t minimum);

// One arrowhead, its tip at (x, y); end: the arrowhead of the far end.
void DessineFlecheCote(int16_t x, int16_t y, bool vertical, bool end);
// With a hit point they only place the label (label out) and tell whether the point lies in
// it; without, they draw the dimension in the colour, font 14, plain, 12 points.
bool DessineCoteHorizontale(const Point* hit, Rect* label, int16_t x1, int16_t x2, int16_t y, const RGBColor* colour,
                            int32_t value);
bool DessineCoteVerticale(const Point* hit, Rect* label, int16_t y1, int16_t y2, int16_t x, const RGBColor* colour,
                          int32_t value);
// Edits the value in a box over the label; the new value (the old one when cancelled).
int32_t EditeValeurCote(const Rect* label, int32_t value, int32_t minimum);

// The overlay of page index `page` of the document's page view.
void DessineCotesPage(DocumentPartition* doc, int32_t page);
// True when the point lies on a label of the overlay (page view, overlay shown).
bool ChercheCotePage(DocumentPartition* doc, Point p);
// The click on a label: one undo step, the value edited and applied, the views redrawn.
void ModifieCotePage(DocumentPartition* doc, Point p);
