// Packed integer arrays: arbitrary bytes unpack within the block; what is unpacked packs
// again and comes back the same.
#include "FuzzSupport.h"

#include <vector>

#include "engine/layout/TableauxCompactes.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  const bool isSigned = (in.Byte() & 1) != 0;
  const int32_t count = in.Byte() * 4 + in.Byte();
  std::vector<int32_t> out(static_cast<size_t>(count));
  DecompacteTableauEntiers(in.data, static_cast<int32_t>(in.size), out.data(), count, isSigned);
  Handle h = CompacteTableauEntiers(out.data(), count, isSigned);
  FUZZ_CHECK(h != nullptr);
  const int32_t n = IxelGetHandleSize(h);
  FUZZ_CHECK(n >= 5);
  std::vector<int32_t> back(static_cast<size_t>(count), 0);
  FUZZ_CHECK(DecompacteTableauEntiers(reinterpret_cast<const uint8_t*>(*h) + 4, n - 4, back.data(),
                                      count, isSigned) == 1);
  FUZZ_CHECK(back == out);
  IxelDisposeHandle(h);
  return 0;
}
