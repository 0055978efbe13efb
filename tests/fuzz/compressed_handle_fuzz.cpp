// Compressed handles: zlib data inflated from a handle, PackBits runs and Base64
// text decoded; what is compressed must come back.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/compress/IxelCompress.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Feeds the input to the zlib, PackBits and Base64 decoders, then packs it and requires the same
// bytes back through SameBytes. The byte read first serves twice: as the size given to the
// PackBits decoders, and by its low bit as the choice between the zlib and PackBits round trips. A
// null handle fails the comparison even when the input is empty.
bool SameBytes(Handle h, const uint8_t* data, size_t size) {
  return h != nullptr && static_cast<size_t>(IxelGetHandleSize(h)) == size &&
         (size == 0 || memcmp(*h, data, size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  uint8_t what = in.Byte();
  // Only the result is disposed, so the call is relied on to take over the handle passed in.
  IxelDisposeHandle(ZipDecodeHandle(fuzzsupport::HandleOf(in.data, in.size)));

  Handle unpacked = UnpackBitsToHandle(in.data, static_cast<long>(in.size), what);
  IxelDisposeHandle(unpacked);
  // Holds exactly the size passed on, 0 to 255 bytes, so one byte more would land outside it.
  std::vector<unsigned char> buffer(what);
  UnpackBitsToBuffer(in.data, static_cast<long>(in.size), what, buffer.data());

  std::string text(reinterpret_cast<const char*>(in.data), in.size);
  Handle decoded = IxelNewHandle(0, FourCC("fuzz"));
  Base64DecodeToHandle(text.c_str(), decoded);
  IxelDisposeHandle(decoded);

  if (what & 1) {
    Handle zipped = IxelZipHandleAndFree(fuzzsupport::HandleOf(in.data, in.size));
    FUZZ_CHECK(zipped != nullptr);
    Handle back = ZipDecodeHandle(zipped);
    FUZZ_CHECK(SameBytes(back, in.data, in.size));
    IxelDisposeHandle(back);
  } else {
    Handle packed = PackBitsToHandle(in.data, static_cast<long>(in.size), false);
    FUZZ_CHECK(packed != nullptr);
    // PackBits data does not record its unpacked length, so the original size is supplied.
    Handle back = UnpackBitsToHandle(*packed, IxelGetHandleSize(packed), static_cast<long>(in.size));
    FUZZ_CHECK(SameBytes(back, in.data, in.size));
    IxelDisposeHandle(back);
    IxelDisposeHandle(packed);
  }
  return 0;
}
