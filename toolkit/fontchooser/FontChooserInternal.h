// Parts of the font chooser shared with its tests.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

enum : int16_t {
  kChooserFontList = 1,
  kChooserFontScroll = 2,
  kChooserStyleList = 3,
  kChooserSizeList = 4,
  kChooserSizeScroll = 5,
  kChooserSwatch = 6,
  kChooserSample = 7,
  kChooserCancel = 8,
  kChooserOK = 9,
  kChooserItemCount = 9
};

constexpr int16_t kChooserMaxSizes = 20;

// The size rows for the bounds, ending with -1; the row count, the "..." row included.
int16_t BuildChooserSizes(int16_t minSize, int16_t maxSize, int16_t* sizes);
// A typed size ("%hd") kept between the bounds; the current size when nothing is read.
int16_t ParseChooserSize(const char* text, int16_t current, int16_t minSize, int16_t maxSize);
// The first row a row count and a new row give when scrolled into view (rows visible).
int16_t ChooserScrollTo(int16_t scroll, int16_t row, int16_t visible);

// What the open dialog holds (the port is null when closed).
struct ChooserView {
  int16_t font, style, size;
  int16_t fontScroll, sizeScroll;
  int16_t fontCount;
  int16_t fontRow;  // the current font's row, -1 when not listed
};
PortRecord* GetFontChooserPort();
void GetFontChooserView(ChooserView* out);
// The item's rectangle in the dialog; empty when the item is absent.
void GetFontChooserItemRect(int16_t item, Rect* out);
// Row i's font name in list order; "" past the end.
const char* GetFontChooserFontName(int16_t row);
