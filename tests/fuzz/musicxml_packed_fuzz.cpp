// Packed data blocks of MusicXML files: a packing name chosen by the first byte, a declared
// size from the next four, then the base64 text; decoded and unpacked into a buffer with
// guard bytes on both sides.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  static const char* const kNoms[] = {"unpacked", "rle1", "zip", "RLE1", "lzw"};
  const char* packing = kNoms[data[0] % 5];
  const uint32_t declare = (uint32_t{data[1]} << 24 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 8 | data[4]);
  const int32_t n = static_cast<int32_t>(declare % (1u << 16));
  const int32_t dest = static_cast<int32_t>((declare >> 16) % (1u << 15));
  const std::string texte(reinterpret_cast<const char*>(data + 5), size - 5);
  Handle h = XMLDecodeBase64(texte.c_str(), n);
  FUZZ_CHECK(h != nullptr && IxelGetHandleSize(h) == n);
  constexpr int32_t kGarde = 32;
  std::vector<uint8_t> tampon(static_cast<size_t>(dest + 2 * kGarde), 0xA5);
  XMLUnpackData(reinterpret_cast<const uint8_t*>(*h), n, tampon.data() + kGarde, dest, packing);
  for (int32_t k = 0; k < kGarde; ++k) {
    FUZZ_CHECK(tampon[static_cast<size_t>(k)] == 0xA5);
    FUZZ_CHECK(tampon[static_cast<size_t>(dest + kGarde + k)] == 0xA5);
  }
  IxelDisposeHandle(h);
  return 0;
}
