// Fuzz entry point of the 'Albu' clipboard reader (as the album rebuilds a clip's score): the
// bytes as the entry. The counts read are never negative, the name is ended, and the
// description written back reads the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "jukebox/DescriptionAlbum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DescriptionAlbu d{};
  if (!DecodeDescriptionAlbu(data, size, &d)) return 0;
  FUZZ_CHECK(d.staves >= 0 && d.instruments >= 0 && d.measures >= 0);
  FUZZ_CHECK(std::memchr(d.name, 0, sizeof d.name) != nullptr);
  FUZZ_CHECK(d.staffFrames.empty() || d.staffFrames.size() == static_cast<size_t>(d.staves));
  FUZZ_CHECK(d.signatures.empty() || d.signatures.size() == static_cast<size_t>(d.measures));
  const std::vector<uint8_t> octets = EncodeDescriptionAlbu(d);
  DescriptionAlbu again{};
  FUZZ_CHECK(DecodeDescriptionAlbu(octets.data(), octets.size(), &again));
  FUZZ_CHECK(again.tempo == d.tempo && again.staves == d.staves && again.measures == d.measures);
  FUZZ_CHECK(std::strcmp(again.name, d.name) == 0);
  FUZZ_CHECK(again.staffFrames.size() == d.staffFrames.size() && again.instrumentValues == d.instrumentValues);
  return 0;
}
