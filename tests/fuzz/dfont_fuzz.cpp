// dfont files: the 'sfnt' data taken never runs past the file.
#include "FuzzSupport.h"

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelDfont.h"

// Writes the bytes after the first to a file and takes its sfnt data twice, by a style of 0 to 3
// drawn from that first byte and then with -1, bounding each returned handle by the file's size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  int16_t style = static_cast<int16_t>(in.Byte() % 4);
  std::string path = fuzzsupport::HomeFile("in.dfont");
  if (!fuzzsupport::WriteFile(path, in.data, in.size)) return 0;
  Handle h = GetDFontSfnt(path.c_str(), style);
  if (h != nullptr) FUZZ_CHECK(static_cast<size_t>(IxelGetHandleSize(h)) <= in.size);
  IxelDisposeHandle(h);
  h = ProcessDFontRes(path.c_str(), -1);
  if (h != nullptr) FUZZ_CHECK(static_cast<size_t>(IxelGetHandleSize(h)) <= in.size);
  IxelDisposeHandle(h);
  return 0;
}
