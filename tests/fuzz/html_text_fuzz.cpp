// Fuzz entry point of the HTML text reader on a file of the input's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "toolkit/encodings/IxelHtmlText.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::HomeFile("page.htm");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  Handle h = HtmlFileToText(path.c_str(), "");
  FUZZ_CHECK(h != nullptr);
  FUZZ_CHECK(GetHandleSize(h) >= 1 && (*h)[GetHandleSize(h) - 1] == 0);
  FUZZ_CHECK(static_cast<size_t>(GetHandleSize(h)) <= size + 1);
  DisposeHandle(h);
  Handle none = HtmlFileToText(path.c_str(), "\x01\x02\x03never");
  if (none) DisposeHandle(none);
  return 0;
}
