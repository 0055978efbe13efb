// The LZH unpacker and packed blocks. An input is a packed block as CompresseBlocLZH
// makes it: unpacked length n and stored length m (32-bit big-endian), then the data.
// The data is unpacked to n bytes (at most 256 KB here) into a buffer of exactly that
// size; the block is decoded (null, or exactly n bytes); the whole input is packed and
// must unpack to itself.
#include "FuzzSupport.h"

#include <cstring>
#include <vector>

#include "engine/files/CompressionBlocs.h"
#include "engine/files/PackLZH.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {

constexpr uint32_t kLongest = 1u << 18;

uint32_t Word(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  uint8_t* bytes = const_cast<uint8_t*>(data);
  if (size >= 8) {
    uint32_t n = Word(data);
    uint32_t length = n < kLongest ? n : kLongest;
    std::vector<uint8_t> out(length);
    int64_t got = UnpackLZH(false, bytes + 8, static_cast<int64_t>(size - 8), false, out.data(), length);
    FUZZ_CHECK(got >= 0 && got <= static_cast<int64_t>(length));
    if (n <= kLongest) {
      Handle h = DecodeAR(data, static_cast<int32_t>(size));
      FUZZ_CHECK(h == nullptr || IxelGetHandleSize(h) == static_cast<int32_t>(n));
      IxelDisposeHandle(h);
    }
  } else {
    FUZZ_CHECK(DecodeAR(data, static_cast<int32_t>(size)) == nullptr);
  }

  std::vector<uint8_t> packed(size);
  int64_t m = PackLZH(false, bytes, static_cast<int64_t>(size), false, packed.data(), static_cast<int64_t>(size));
  FUZZ_CHECK(m >= 0 && m < static_cast<int64_t>(size > 0 ? size : 1));
  if (m > 0) {
    std::vector<uint8_t> back(size);
    FUZZ_CHECK(UnpackLZH(false, packed.data(), m, false, back.data(), static_cast<int64_t>(size)) ==
               static_cast<int64_t>(size));
    FUZZ_CHECK(memcmp(back.data(), data, size) == 0);
  }
  ClearErrorBoxCapture();
  return 0;
}
