// Old pictures: the input is the whole PICT picture handed to the old-format converter.
#include "FuzzSupport.h"

#include <cstring>

#include "engine/drawing/ImagesAnciennes.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Handle h = fuzzsupport::HandleOf(data, size);
  if (h == nullptr) return 0;
  const int32_t r = ConvertPictureFromOldFormat(h);
  FUZZ_CHECK(r == 0 || r == 1);
  FUZZ_CHECK(r == 1 || (IxelGetHandleSize(h) == static_cast<int32_t>(size) &&
                        (size == 0 || std::memcmp(*h, data, size) == 0)));
  IxelDisposeHandle(h);
  return 0;
}
