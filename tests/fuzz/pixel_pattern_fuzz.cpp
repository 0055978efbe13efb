// 'ppat' resources: any bytes load as a pixel pattern or are refused, and a loaded
// pattern tiles a port without reading past its rows.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstring>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    IxelInitGraphics(nullptr, 0);
    started = true;
  }
  // A resource file of each input's own: closing its map frees the entry of the pattern, whose
  // data a release may have taken.
  const std::string path = fuzzsupport::HomeFile("patterns.rsr");
  std::remove(path.c_str());
  FUZZ_CHECK(CreateResFile(path.c_str()) == noErr);
  const int16_t ref = OpenResFile(path.c_str());
  FUZZ_CHECK(ref > 0);
  Handle h = IxelNewHandle(static_cast<int32_t>(size), FourCC("fuzz"));
  if (!h) {
    CloseResFile(ref);
    return 0;
  }
  if (size) std::memcpy(*h, data, size);
  AddResource(h, FourCC("ppat"), 128, "");
  PixPatHandle pp = GetPixPat(128);
  if (!pp) {
    CloseResFile(ref);
    return 0;
  }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  PortRecord* port = NewOffscreenPort(24, 24, 32, 1);
  FUZZ_CHECK(port != nullptr);
  port->classicDrawing = 1;
  SetPort(port);
  const Rect r{-5, -7, 30, 29};
  FillRectPixPat(&r, pp);
  PixPatHandle copy = CopyPixPat(pp);
  PenPixPat(copy);
  PaintRect(&r);
  SetPort(saved);
  DisposePort(port);
  DisposePixPat(copy);
  DisposePixPat(pp);
  CloseResFile(ref);
  return 0;
}
