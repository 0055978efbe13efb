// Fuzz entry point of the coded sample buffers: bytes 0 and 1 are the format word (most
// significant first), byte 2 picks 8 or 16 bits, bytes 3 and 4 the sample count (most
// significant first); the rest is the buffer's data, decoded, converted and coded again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/samples/Echantillons.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  EnteteEchantillon h{};
  h.flags = static_cast<uint16_t>(in.Byte() << 8);
  h.flags = static_cast<uint16_t>(h.flags | in.Byte());
  h.bits = in.Byte() & 1 ? 16 : 8;
  h.rate = 44100u << 16;
  h.valeurs[2] = in.Byte() << 8;
  h.valeurs[2] |= in.Byte();
  h.valeurs[0] = h.valeurs[2] / 4;
  h.valeurs[1] = h.valeurs[2] / 2;
  if (in.size > (1u << 20)) return 0;
  Handle s = IxelNewHandle(static_cast<int32_t>(sizeof h + in.size), FourCC("T020"));
  if (s == nullptr) return 0;
  std::memcpy(*s, &h, sizeof h);
  if (in.size > 0) std::memcpy(*s + sizeof h, in.data, in.size);
  Handle plain = CvtBuffDugit(s, 16, 22050u << 16, 0);
  if (plain != nullptr) {
    EnteteEchantillon e;
    std::memcpy(&e, *plain, sizeof e);
    FUZZ_CHECK(e.flags == 0);
    FUZZ_CHECK(static_cast<int64_t>(e.valeurs[2]) * 2 <= IxelGetHandleSize(plain) - static_cast<int64_t>(sizeof e));
    Handle again = CvtBuffDugit(plain, 16, 0, static_cast<uint16_t>(kDugitUnSurDeux | kDugitFibo8Bits | kDugitRle));
    if (again != nullptr) {
      Handle back = CvtBuffDugit(again, 16, 0, 0);
      FUZZ_CHECK(back != nullptr);
      IxelDisposeHandle(back);
    }
    IxelDisposeHandle(again);
  }
  IxelDisposeHandle(plain);
  IxelDisposeHandle(s);
  return 0;
}
