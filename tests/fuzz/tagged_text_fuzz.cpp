// Tagged text from outside: read into a styled record, written back and read again; the
// writer and the bracket stripper stay inside their buffers and the second reading gives
// the same text.
#include "FuzzSupport.h"

#include <cstring>
#include <string>

#include "engine/text/BalisesTexte.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

std::string Texte(TEHandle te) { return std::string(*(*te)->hText, static_cast<size_t>((*te)->length)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    FontEntry serif{14, "Serif"};
    AddFontEntry(&serif);
    PortRecord* p = NewOffscreenPort(120, 60, 32, 1);
    SetPort(p);
    return p;
  }();
  SetPort(port);
  std::string tagged(reinterpret_cast<const char*>(data), size);
  tagged = tagged.c_str();
  Rect r{0, 0, 60, 120};
  TEHandle te = TEStyleNew(&r, &r);
  if (te == nullptr) return 0;
  TESetUTF8Mode(te, true);
  int16_t alignment = 0;
  AppliqueBalisesTexte(te, tagged.c_str(), &alignment);
  FUZZ_CHECK(alignment >= -1 && alignment <= 2);

  static char out[1 << 16];
  const int32_t limit = 1 << 15;
  std::memset(out, 0x55, sizeof out);
  int32_t n = ConvertitTexteEnBalises(out, te, alignment, limit);
  FUZZ_CHECK(n >= 0 && n < limit && out[n] == 0);
  FUZZ_CHECK(static_cast<uint8_t>(out[limit]) == 0x55);
  if (n < limit - 400) {
    // Not cut (a character and its tags take less than 400 bytes): read back, the same characters.
    TEHandle again = TEStyleNew(&r, &r);
    if (again != nullptr) {
      TESetUTF8Mode(again, true);
      AppliqueBalisesTexte(again, out, nullptr);
      FUZZ_CHECK(Texte(again) == Texte(te));
      TEDispose(again);
    }
  }
  TEDispose(te);

  char stripped[64];
  std::memset(stripped, 0x55, sizeof stripped);
  RetireCrochets(tagged.c_str(), stripped, 40);
  FUZZ_CHECK(std::strlen(stripped) < 40 && static_cast<uint8_t>(stripped[40]) == 0x55);
  return 0;
}
