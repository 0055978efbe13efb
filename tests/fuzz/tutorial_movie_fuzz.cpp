// Tutorial movie files: the bytes as a .vot file read into a movie, its frames decoded and
// compacted, the first frame written back as chunks into a handle.
#include "FuzzSupport.h"

#include <cstdio>

#include "player/ChunkStream.h"
#include "player/FilmTutoriel.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool graphics = (IxelInitGraphics(nullptr, 0), true);
  (void)graphics;
  const std::string chemin = fuzzsupport::HomeFile("essai.vot");
  if (!fuzzsupport::WriteFile(chemin, data, size)) return 0;
  TutorialMovie m{};
  LoadTutorialMovie(&m, chemin.c_str());
  // Pictures are decoded only at a size a screen can hold.
  if (m.width > 0 && m.height > 0 && m.width <= 256 && m.height <= 256) {
    for (int16_t i = 0; i < CountMovieFrames(&m) && i < 8; ++i) {
      PortRecord* p = DecodeMovieFrame(&m, i);
      if (p != nullptr) DisposeOffscreenPort(p);
    }
    if (CountMovieFrames(&m) <= 8) CompactMovieFrames(&m, 5);
  }
  Handle h = IxelNewHandle(0, FourCC("fuzz"));
  SetChunkOutputHandle(h);
  WriteMovieFrame(&m, 0);
  SetChunkOutputHandle(nullptr);
  IxelDisposeHandle(h);
  if (m.cached != nullptr) DisposeOffscreenPort(m.cached);
  m.cached = nullptr;
  DisposeMovieFrames(&m);
  return 0;
}
