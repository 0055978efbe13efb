// Fuzz entry point of the inline notation of texts: arbitrary bytes as the content of a
// "$(...)", read, drawn alone at two scales and drawn inside a text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/layout/Zoom.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/RythmesTexte.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testsupport::CurrentDrawingPort port(200, 100);
  SetZoomResolution(72);
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::string c(text.c_str());
  RythmeTexte r;
  if (AnalyseRythmeTexte(c.c_str(), 1.0f, &r)) IxelDisposeHandle(r.evenements);
  for (float scale : {1.0f, 2.5f}) {
    MoveTo(20, 60);
    (void)DessineRythmeTexte(c.c_str(), scale);
  }
  const std::string dans = "a$(" + c + ")b";
  TextStyleRecord st{};
  st.size = 12;
  Rect rect{0, 0, 100, 200};
  int16_t h = 0;
  DrawTextInRect(&st, dans.c_str(), static_cast<int32_t>(dans.size()), &rect, &h, nullptr, 1.0f, nullptr);
  return 0;
}
