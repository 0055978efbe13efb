// A benchmark's offscreen written as a PPM picture to look at.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "toolkit/drawing/IxelPorts.h"

// The 32-bit port's first width x height pixels into the PPM file TESSARO_BENCH_PICTURE names,
// if any.
inline void EcritImageBanc(const PortRecord* port, int largeur, int hauteur) {
  const char* chemin = std::getenv("TESSARO_BENCH_PICTURE");
  if (chemin == nullptr || port == nullptr) return;
  FILE* f = std::fopen(chemin, "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", largeur, hauteur);
  for (int y = 0; y < hauteur; ++y)
    for (int x = 0; x < largeur; ++x) {
      const uint32_t v = reinterpret_cast<const uint32_t*>(port->drawBase + static_cast<int64_t>(y) * port->rowBytes)[x];
      const unsigned char rgb[3] = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v)};
      std::fwrite(rgb, 1, 3, f);
    }
  std::fclose(f);
}
