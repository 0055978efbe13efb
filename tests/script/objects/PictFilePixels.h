// A drawing made by script text on a new picture file, written as PNG and read back through
// ImageMagick as RGB pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/FilesAndPrograms.h"

struct PngPixels {
  int width = 0, height = 0;
  std::string rgb;
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return uint32_t(uint8_t(rgb[i])) << 16 | uint32_t(uint8_t(rgb[i + 1])) << 8 | uint8_t(rgb[i + 2]);
  }
  bool Dark(int x, int y) const { return (At(x, y) >> 16) < 128; }
  // Some pixel of x0..x1 by y0..y1 is not white.
  bool Ink(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y) != 0xFFFFFF) return true;
    return false;
  }
};

// Runs `drawing` (script text using g) on a new w x h picture file erased white, through the
// fixture's script runner `run`, and reads the written pixels.
template <typename Run>
PngPixels DrawPictFile(Run run, const std::string& folder, int w, int h, const std::string& drawing) {
  const std::string png = folder + "/drawn.png", raw = folder + "/drawn.rgb";
  const std::string ws = std::to_string(w), hs = std::to_string(h);
  run("local g = Graph.NewPictFile(0, 0, " + ws + ", " + hs + ") g.RGBBackColor('FFFFFF') g.EraseRect(0, 0, " + ws +
           ", " + hs + ") " + drawing + " g.WritePictFile('" + png + "')");
  PngPixels p;
  EXPECT_EQ(testsupport::RunProgram({"convert-im6.q16", png, "-depth", "8", "rgb:" + raw}), 0);
  p.rgb = testsupport::ReadFileText(raw);
  p.width = w;
  p.height = h;
  EXPECT_EQ(p.rgb.size(), static_cast<size_t>(w) * h * 3);
  return p;
}
