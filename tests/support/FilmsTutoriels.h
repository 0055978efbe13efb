// Tutorial movies for the tests, written by the program's own movie writer: frames of one
// colour each (RGB 555 words), shown for their duration.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/ChunkStream.h"
#include "player/FilmTutoriel.h"
#include "toolkit/drawing/IxelGraphics.h"

namespace testsupport {

// A width x height movie with one frame per 555 colour, each shown duration ms.
inline bool EcritFilmTutoriel(const std::string& path, int16_t width, int16_t height, const std::vector<uint16_t>& colours,
                              int32_t duration) {
  IxelInitGraphics(nullptr, 0);
  TutorialMovie m{};
  m.width = width;
  m.height = height;
  bool ok = true;
  for (uint16_t w : colours) {
    const int16_t k = InsertMovieFrame(&m, 9999);
    std::vector<uint8_t> mots(2 * static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t p = 0; p < mots.size(); p += 2) mots[p] = static_cast<uint8_t>(w >> 8), mots[p + 1] = static_cast<uint8_t>(w);
    ok = ok && k >= 0 && SetDataImageFrame(&m, k, mots.data(), static_cast<int32_t>(mots.size()));
    if (!ok) break;
    MovieFrameAt(&m, k)->coding = 0;
    MovieFrameAt(&m, k)->duration = duration;
    MovieFrameAt(&m, k)->loaded = 1;
  }
  FILE* out = ok ? std::fopen(path.c_str(), "wb") : nullptr;
  if (out == nullptr) {
    DisposeMovieFrames(&m);
    return false;
  }
  FILE* avant = SwapChunkFile(out);
  PutChunkHeader(FourCC("entd"), 0);
  WriteWordChunk(FourCC("vers"), 2);
  PutChunkHeader(FourCC("entf"), 0);
  WriteWordChunk(FourCC("xize"), width);
  WriteWordChunk(FourCC("yize"), height);
  for (int16_t i = 0; i < CountMovieFrames(&m) && ok; ++i) ok = WriteMovieFrame(&m, i);
  PutChunkHeader(FourCC("end "), 0);
  CloseChunkFile();
  SwapChunkFile(avant);
  DisposeMovieFrames(&m);
  return ok;
}

}  // namespace testsupport
