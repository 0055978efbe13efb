// Classic pictures to standard version 2: any bytes convert in place or are refused
// untouched; a converted picture keeps its length, converts again as itself and plays.
#include "FuzzSupport.h"

#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
void Convert(const uint8_t* data, size_t size) {
  Handle pic = fuzzsupport::HandleOf(data, size);
  const bool native = IsClassicPicture(pic) && size >= 14 && data[10] == 0x00 && data[11] == 0x11 &&
                      data[12] == 0xCA && data[13] == 0xFE;
  int32_t ok = ConvertPictToStandardV2(pic, 1);
  FUZZ_CHECK(IxelGetHandleSize(pic) == static_cast<int32_t>(size));
  const auto* b = reinterpret_cast<const uint8_t*>(*pic);
  if (!ok || !native) {
    // Refused, or nothing to do: the bytes are as they were.
    FUZZ_CHECK(size == 0 || std::memcmp(b, data, size) == 0);
  } else {
    FUZZ_CHECK(b[12] == 0x02 && b[13] == 0xFF);
    std::vector<uint8_t> once(b, b + size);
    FUZZ_CHECK(ConvertPictToStandardV2(pic, 1) == 1);
    FUZZ_CHECK(std::memcmp(*pic, once.data(), size) == 0);
    PictCallbacks cb{};
    IxelBrowsePicture(pic, nullptr, nullptr, &cb);
  }
  IxelDisposeHandle(pic);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    IxelInitGraphics(nullptr, 0);
    started = true;
  }
  Convert(data, size);
  if (size > 512 + 14) Convert(data + 512, size - 512);
  return 0;
}
