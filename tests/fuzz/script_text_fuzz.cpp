// Fuzz entry point of the script windows' texts. The first byte chooses the reader: 0 a
// script text with its trailer loaded into an editor's record, 1 styled text with "[$" codes
// measured and hit-tested in a help window's record, 2 the number reader (a format, a zero
// byte, then its input), 3 the bytes of VorScriptGUI.cfg.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/StyledText.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

void LoadAndMeasure(int32_t kind, const uint8_t* data, size_t size) {
  ScriptWindowRecord w;
  if (!AttachScriptTextRecord(&w, kind)) return;
  const char* text = reinterpret_cast<const char*>(data);
  Rect rect{};
  LoadScriptTextWithTrailer(&w, text, size, &rect);
  const std::string shown = ScriptWindowText(&w);
  FUZZ_CHECK(shown.size() <= size);
  FUZZ_CHECK(w.breakpoints.size() <= size);
  if (kind == kScriptWindowHelp) {
    const int32_t n = static_cast<int32_t>(shown.size());
    for (int32_t start = 0; start < n; start += 97) {
      const float width = MeasureStyledRun(w.te, shown.data(), start, std::min<int32_t>(n - start, 300));
      FUZZ_CHECK(width >= 0 && width <= 32767);
    }
    char code[256];
    for (int16_t v = 0; v < 200; v += 13) {
      const int32_t at = FindCodeAtPoint(w.te, Point{v, static_cast<int16_t>(v * 2)}, code, sizeof code);
      FUZZ_CHECK(at < n);
    }
    Rect view{0, 0, 300, 600};
    TEUpdate(&view, w.te);
  }
  TEDispose(w.te);
}

void Scan(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t zero = bytes.find('\0');
  std::string format = bytes.substr(0, zero);
  const std::string input = zero == std::string::npos ? "" : bytes.substr(zero + 1);
  // Callers pass at most eight conversions; the format is cut after its eighth "%".
  size_t conversions = 0;
  for (size_t i = 0; i < format.size(); ++i)
    if (format[i] == '%' && ++conversions > 8) {
      format.resize(i);
      break;
    }
  int32_t out[8] = {};
  MyScanf(input.c_str(), format.c_str(), &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    return NewOffscreenPort(640, 480, 32, 1);
  }();
  SetPort(port);
  switch (data[0] & 3) {
    case 0: LoadAndMeasure(kScriptWindowEditor, data + 1, size - 1); break;
    case 1: LoadAndMeasure(kScriptWindowHelp, data + 1, size - 1); break;
    case 2: Scan(data + 1, size - 1); break;
    default: {
      Rect rects[5] = {};
      const bool read = DecodeScriptGUISettings(data + 1, size - 1, rects);
      FUZZ_CHECK(read == (size - 1 == 40));
      break;
    }
  }
  return 0;
}
