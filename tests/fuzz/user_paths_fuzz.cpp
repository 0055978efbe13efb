// Fuzz entry point of the per-user path files: chemins.cfg (first byte 0) and
// PathUser.cfg (first byte 1), decoded from bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/paths/Dossiers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t which = data[0];
  ++data;
  --size;
  if (which & 1) {
    char path[kTaillePathUser];
    DecodePathUser(data, size, path);
    if (std::memchr(path, 0, sizeof path) == nullptr) abort();
    return 0;
  }
  std::vector<EnregistrementCheminCfg> records(64);
  int32_t n = DecodeCheminsCfg(data, size, records.data(), static_cast<int32_t>(records.size()));
  if (n > static_cast<int32_t>(records.size())) abort();
  if (n > 0 && static_cast<uint64_t>(n) * kTailleEnregistrementCfg + 6 > size) abort();
  for (int32_t i = 0; i < n; ++i)
    if (records[static_cast<size_t>(i)].path[kTailleCheminCfg - 1] != 0) abort();
  return 0;
}
