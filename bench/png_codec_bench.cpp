// The toolkit's PNG encoder on an A4 page at 300 dpi (2480 x 3508 pixels), beside libpng
// at zlib's default level with all five filters tried on every row: a grey page (staff
// lines, heads and antialiased edges) and the same page with coloured marks (RGB).
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/SideBySide.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kWidth = 2480, kHeight = 3508;

// Blue, green, red, alpha pixels of a page of staves, with coloured marks when asked.
std::vector<uint8_t> Page(bool colour) {
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4, 255);
  auto set = [&](int x, int y, uint8_t b, uint8_t g, uint8_t r) {
    uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
    p[0] = b, p[1] = g, p[2] = r;
  };
  // A coloured title band of more than 255 colours: the codec writes RGB, as libpng does.
  for (int y = 100; y < 160 && colour; ++y)
    for (int x = 200; x < 2200; ++x) set(x, y, static_cast<uint8_t>(x % 251), 128, static_cast<uint8_t>(255 - x % 253));
  for (int staff = 0; staff < 24; ++staff) {
    const int top = 250 + staff * 130;
    for (int line = 0; line < 5; ++line)
      for (int x = 200; x < kWidth - 200; ++x)
        for (int t = 0; t < 3; ++t) set(x, top + line * 20 + t, 0, 0, 0);
    for (int head = 0; head < 40; ++head) {
      const double cx = 260 + head * 50, cy = top + (head * 7 % 9) * 10;
      for (int y = static_cast<int>(cy) - 12; y <= cy + 12; ++y)
        for (int x = static_cast<int>(cx) - 16; x <= cx + 16; ++x) {
          const double d = std::hypot((x - cx) / 16.0, (y - cy) / 11.0);
          if (d >= 1.1) continue;
          const auto v = static_cast<uint8_t>(d < 0.9 ? 0 : (d - 0.9) / 0.2 * 255);
          if (colour && head % 4 == 0) set(x, y, v, v, 255); else set(x, y, v, v, v);
        }
    }
  }
  return px;
}

std::vector<uint8_t> g_out;
void Write(png_structp, png_bytep data, png_size_t n) { g_out.insert(g_out.end(), data, data + n); }
void Flush(png_structp) {}

// libpng writes the page as the codec chose to (grey or RGB, 8 bits) from rows it is given.
size_t Libpng(const std::vector<uint8_t>& px, bool colour) {
  g_out.clear();
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return 0;
  }
  png_set_write_fn(p, nullptr, Write, Flush);
  png_set_IHDR(p, info, kWidth, kHeight, 8, colour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(p, 0, PNG_ALL_FILTERS);
  png_set_compression_level(p, Z_DEFAULT_COMPRESSION);
  png_write_info(p, info);
  std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 3);
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* s = &px[static_cast<size_t>(y) * kWidth * 4];
    for (int x = 0; x < kWidth; ++x) {
      if (colour) {
        row[3 * x] = s[4 * x + 2], row[3 * x + 1] = s[4 * x + 1], row[3 * x + 2] = s[4 * x];
      } else {
        row[x] = s[4 * x];
      }
    }
    png_write_row(p, row.data());
  }
  png_write_end(p, info);
  png_destroy_write_struct(&p, &info);
  return g_out.size();
}

void Encode(benchmark::State& state, bool colour) {
  const std::vector<uint8_t> px = Page(colour);
  const PNGPixels view{px.data(), kWidth * 4, 4, kWidth, kHeight, nullptr};
  size_t ours = 0, theirs = 0;
  sidebyside::Run(
      state,
      [&] {
        Handle h = PNGHandleFromPixels(&view, false, false, "", "", "", "");
        ours = h ? static_cast<size_t>(IxelGetHandleSize(h)) : 0;
        IxelDisposeHandle(h);
      },
      [&] { theirs = Libpng(px, colour); });
  if (ours == 0 || theirs == 0) state.SkipWithError("an encoder failed");
  // The codec's colour type, which libpng's is meant to match.
  Handle h = PNGHandleFromPixels(&view, false, false, "", "", "", "");
  state.counters["colour_type"] = h ? static_cast<uint8_t>((*h)[25]) : -1;
  IxelDisposeHandle(h);
  state.counters["project_bytes"] = static_cast<double>(ours);
  state.counters["peer_bytes"] = static_cast<double>(theirs);
}

void BM_PngA4Grey300Dpi(benchmark::State& state) { Encode(state, false); }
void BM_PngA4Colour300Dpi(benchmark::State& state) { Encode(state, true); }
BENCHMARK(BM_PngA4Grey300Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PngA4Colour300Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
