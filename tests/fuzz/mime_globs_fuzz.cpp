// MIME globs and type descriptions: a found type or comment always fits its buffer.
#include <cstring>
#include <string>

#include "FuzzSupport.h"

#include "toolkit/files/IxelMimeTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  char out[kMimeTextSize];
  for (const char* ext : {"png", "a", "mus", ""}) {
    if (FindMimeTypeInGlobsText(text.c_str(), ext, out)) FUZZ_CHECK(strlen(out) < kMimeTextSize);
  }
  if (FindMimeComment(text.c_str(), out)) FUZZ_CHECK(strlen(out) < kMimeTextSize);
  return 0;
}
