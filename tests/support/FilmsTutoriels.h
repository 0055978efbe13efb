// Tutorial movies for the tests, written by the program's own movie writer: frames of one
// colour each (RGB 555 words), shown for their duration, with a cursor and a score to play.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/ChunkStream.h"
#include "player/FilmTutoriel.h"
#include "toolkit/drawing/IxelGraphics.h"

namespace testsupport {

// One frame of a test movie: its 555 colour, its time, its cursor (a black square at the
// rect, none when empty) and the native score file it plays (none when empty).
struct ImageFilmTest {
  uint16_t colour = 0;
  int32_t duration = 1000;
  Rect cursor{0, 0, 0, 0};
  std::string score;
};

// A width x height movie of the frames, written by the program's movie writer.
inline bool EcritFilmTutoriel(const std::string& path, int16_t width, int16_t height, const std::vector<ImageFilmTest>& images) {
  IxelInitGraphics(nullptr, 0);
  TutorialMovie m{};
  m.width = width;
  m.height = height;
  bool ok = true;
  for (const ImageFilmTest& i : images) {
    const int16_t k = InsertMovieFrame(&m, 9999);
    std::vector<uint8_t> mots(2 * static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t p = 0; p < mots.size(); p += 2)
      mots[p] = static_cast<uint8_t>(i.colour >> 8), mots[p + 1] = static_cast<uint8_t>(i.colour);
    const int32_t cw = i.cursor.right - i.cursor.left, ch = i.cursor.bottom - i.cursor.top;
    if (k < 0) ok = false;
    else if (cw > 0 && ch > 0) {
      // A monochrome cursor whose mask and data are clear: black all over.
      const std::vector<uint8_t> curseur(1 + 2 * static_cast<size_t>(ch) * static_cast<size_t>((cw + 7) / 8), 0);
      ok = SetDataFrame(&m, k, mots.data(), static_cast<int32_t>(mots.size()), curseur.data(), i.cursor,
                        static_cast<int32_t>(curseur.size()), 0);
    } else {
      ok = SetDataImageFrame(&m, k, mots.data(), static_cast<int32_t>(mots.size()));
    }
    if (!ok) break;
    MovieFrame* f = MovieFrameAt(&m, k);
    f->coding = 0;
    f->duration = i.duration;
    f->loaded = 1;
    if (!i.score.empty()) {
      const int16_t o = AddOverlay(f);
      ok = o >= 0 && SetOverlayData(f, o, i.score.data(), static_cast<int32_t>(i.score.size()));
      if (ok) OverlayAt(f, o)->kind = 2;
      if (!ok) break;
    }
  }
  LinkCursorTargets(&m);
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

// A width x height movie with one frame per 555 colour, each shown duration ms.
inline bool EcritFilmTutoriel(const std::string& path, int16_t width, int16_t height, const std::vector<uint16_t>& colours,
                              int32_t duration) {
  std::vector<ImageFilmTest> images;
  for (uint16_t c : colours) images.push_back(ImageFilmTest{c, duration, Rect{0, 0, 0, 0}, ""});
  return EcritFilmTutoriel(path, width, height, images);
}

}  // namespace testsupport
