// Colour cursor resources: any bytes are refused or give a cursor whose resampling stays
// inside its pixel data and colour table.
#include "FuzzSupport.h"

#include <cstring>
#include <vector>

#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/images/IxelPortImages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ColorCursorHandle cursor = ColorCursorFromData(data, size, 1);
  if (cursor != nullptr) {
    const ColorCursorRecord* r = *cursor;
    FUZZ_CHECK(r->pixMap != nullptr && (*r->pixMap)->table != nullptr);
    FUZZ_CHECK(r->dataSize >= 0 && static_cast<size_t>(r->dataSize) <= size);
    CursorDescription d{};
    d.cursorKind = kCursorColor;
    memcpy(d.cursorMask, r->mask, 32);
    d.cursorData = r->pixMap;
    for (int32_t n : {8, 16, 32}) {
      std::vector<uint8_t> image(static_cast<size_t>(n) * n * 4), mask(static_cast<size_t>(n) * n);
      ResampleColorCursor(&d, n, n / 16.0f, image.data(), mask.data());
    }
  }
  DisposeColorCursor(cursor);
  return 0;
}
