// Range operations and code expansion on a styled text from outside: results keep the
// plain bytes they are made of, stay zero-terminated and inside their buffers.
#include "FuzzSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/layout/PageLayout.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "toolkit/memory/IxelMemory.h"

// The first two input bytes become the positions a and b, and the rest becomes the text, so a
// position can lie past the end of a short text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  int32_t a = in.Byte(), b = in.Byte();
  std::string text(reinterpret_cast<const char*>(in.data), in.size);
  text = text.c_str();  // up to the first zero
  SetZoomResolution(72);
  const int32_t plain = StyledTextPlainLength(text.c_str());

  Handle marked = StyledTextToMarkedText(text.c_str(), -1);
  if (marked != nullptr) {
    // The copy gets its own final zero because the handle's size alone bounds the marked text.
    std::vector<char> m(*marked, *marked + IxelGetHandleSize(marked));
    m.push_back(0);
    IxelDisposeHandle(marked);
    Handle back = MarkedTextToStyledText(text.c_str(), -1, m.data());
    if (back != nullptr) {
      // The size is tested first, so an empty handle never leads to a read at index -1.
      FUZZ_CHECK(IxelGetHandleSize(back) > 0 && (*back)[IxelGetHandleSize(back) - 1] == 0);
      IxelDisposeHandle(back);
    }
  }
  // The text is inserted into itself, so 5 plain bytes may give at most 10.
  if (char* ins = InsereTexteStyle(text.c_str(), -1, text.c_str(), a, -1)) {
    FUZZ_CHECK(StyledTextPlainLength(ins) <= 2 * plain);
    DisposeTextPtr(ins);
  }
  if (char* ex = ExtraitTexteStyle(text.c_str(), a, b, nullptr)) {
    FUZZ_CHECK(StyledTextPlainLength(ex) <= plain);
    // A list of one range must match the single extraction, compared before ex is released.
    const std::vector<std::string> ensemble = ExtraitTextesStyle(text.c_str(), {{a, b}});
    FUZZ_CHECK(ensemble.size() == 1 && ensemble[0] == ex);
    DisposeTextPtr(ex);
  }
  // Unlike the extraction above, the deletion gets its bounds in ascending order.
  if (char* del = DeleteStyledTextRange(text.c_str(), std::min(a, b), std::max(a, b), plain)) {
    FUZZ_CHECK(StyledTextPlainLength(del) <= plain);
    DisposeTextPtr(del);
  }
  char out[40];
  std::memset(out, 0x55, sizeof out);
  int32_t n = DeveloppeCodesTexte(nullptr, nullptr, nullptr, text.c_str(), out, 32, nullptr);
  FUZZ_CHECK(n >= 0 && n < 32 && out[n] == 0);
  // With a limit of 32, the last zero may sit at out[31]; out[32] must keep its fill.
  FUZZ_CHECK(static_cast<uint8_t>(out[32]) == 0x55);
  return 0;
}
