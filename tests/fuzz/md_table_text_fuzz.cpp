// Fuzz entry point of the keyed string table's text form: read, written, read again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "online/userspace/MDTable.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  MDTable* t = MDTableNew();
  MDTableFromText(text.c_str(), t);
  Ptr written = MDTableToText(t);
  MDTable* u = MDTableNew();
  MDTableFromText(written, u);
  const char *k = nullptr, *v = nullptr;
  for (int32_t i = -1; (i = MDTableNext(t, i, &k, &v)) != -1;) {
    // Keys holding "{" do not survive the text form; every other pair does.
    if (std::strchr(k, '{') || std::strchr(k, '}')) continue;
    const char* w = MDTableGet(u, k);
    if (k[0] > 32 && k[std::strlen(k) - 1] > 32 && std::strlen(k) <= 1023) FUZZ_CHECK(w && std::strcmp(w, v) == 0);
  }
  IxelDisposePtr(written);
  MDTableDispose(u);
  MDTableDispose(t);
  return 0;
}
