// AIFF and AIFC import: samples never come from beyond the file.
#include "FuzzSupport.h"

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelAiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzzsupport::HomeFile("in.aiff");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  int32_t rate = 0;
  Boolean stereo = 0;
  int16_t bits = 0, found = 0;
  Handle h = IxelDoImportAiff(path.c_str(), &rate, &stereo, &bits, &found);
  if (h != nullptr) {
    FUZZ_CHECK(bits <= 16);
    // The whole input, headers included, is the upper bound for the samples, so a chunk length
    // claiming more than the file holds fails here if the importer believes it.
    FUZZ_CHECK(static_cast<size_t>(IxelGetHandleSize(h)) <= size);
  }
  IxelDisposeHandle(h);
  return 0;
}
