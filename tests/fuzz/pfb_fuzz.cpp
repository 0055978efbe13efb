// Bytes of any kind read as a .pfb font file, as the EPS writer embeds one: a font taken has
// a PostScript name of regular characters and a program made only of its segments.
#include "FuzzSupport.h"

#include <string>

#include "formats/vector/EPSWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string program, name;
  if (!EPSReadPfb(reinterpret_cast<const char*>(data), size, &program, &name)) return 0;
  FUZZ_CHECK(!name.empty());
  for (char c : name)
    FUZZ_CHECK(static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x7F &&
               std::string("()<>[]{}/%").find(c) == std::string::npos);
  // Text segments as they are, each binary byte as two hexadecimal digits and a line each.
  FUZZ_CHECK(program.size() <= 2 * size + size / 6 + 1);
  return 0;
}
