// Fuzz entry point of the manual file: arbitrary bytes read through LoadManualFile and each
// stored picture read at its position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "script/tools/manual/ManualFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::HomeFile("manual.bin");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  ManualFileData manual;
  if (LoadManualFile(path.c_str(), &manual) != kManualFileRead) return 0;
  // Nothing read can be longer than the file (LZW parts at most what their bytes can yield).
  if (manual.sections.size() * 80 > size * 2048 + 80) std::abort();
  for (const ManualFilePicture& p : manual.pictures) {
    std::string bytes;
    ReadManualFilePicture(path.c_str(), p.position, &bytes);
  }
  return 0;
}
