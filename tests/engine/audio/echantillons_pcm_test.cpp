/*
 * Checks the PCM sample helpers on small buffers: single samples go to and from a left-aligned
 * signed 32-bit value at several widths and byte orders, then whole runs are resampled to another
 * rate or width. A resampled run comes back as a block with its sample count in n, and the test
 * disposes of it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/audio/EchantillonsPCM.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

TEST(EchantillonsPCM, SingleSamplesInEveryWidth) {
  struct Cas {
    std::vector<uint8_t> octets;
    int16_t width, order;
    uint32_t common;
  } cas[] = {
      {{128}, 8, 0, 0}, {{255}, 8, 0, 0x7F000000u}, {{0}, 8, 0, 0x80000000u},
      {{0x34, 0x12}, 16, 0, 0x12340000u}, {{0x12, 0x34}, 16, 1, 0x12340000u},
      {{0x56, 0x34, 0x12}, 24, 0, 0x12345600u}, {{1, 2}, 12, 0, 0},
  };
  for (const Cas& c : cas) {
    // 8-bit data is centred on 128, so 255 gives 127 << 24 = 0x7F000000 and 0 gives 0x80000000;
    // width 12 reads as 0.
    EXPECT_EQ(static_cast<uint32_t>(LitEchantillon32(c.octets.data(), c.width, c.order)), c.common)
        << c.width;
    if (c.width % 8 == 0) {
      // The 0xEE fill exposes any byte the writer leaves out.
      std::vector<uint8_t> ecrit(c.octets.size(), 0xEE);
      EcritEchantillon32(static_cast<int32_t>(c.common), c.width, ecrit.data(), c.order);
      EXPECT_EQ(ecrit, c.octets) << c.width;
    }
  }
  uint8_t b[4] = {0, 0, 0, 0xEE};
  EcritEchantillon32(0x12345678, 24, b, 0);
  EXPECT_EQ(b[0], 0x56);
  EXPECT_EQ(b[1], 0x34);
  EXPECT_EQ(b[2], 0x12);
  EXPECT_EQ(b[3], 0xEE);
  EXPECT_EQ(LitEchantillon32(b, 24, 0), 0x12345600);

  // 44100 / 200 = 220.5 is cut to 220, but 48000 gives 239 and not 240, so the count is not simply
  // the rate over 200.
  EXPECT_EQ(EchantillonsParBloc(44100), 220);
  EXPECT_EQ(EchantillonsParBloc(22050), 110);
  EXPECT_EQ(EchantillonsParBloc(11025), 55);
  EXPECT_EQ(EchantillonsParBloc(48000), 239);
}

TEST(EchantillonsPCM, ResamplesByLinearInterpolation) {
  std::vector<int16_t> in(100);
  for (int i = 0; i < 100; ++i) in[static_cast<size_t>(i)] = static_cast<int16_t>(i * 100);
  int32_t n = 0;
  Ptr p = ReechantillonneSon(in.data(), 100, 44100, 16, true, 22050, 16, &n);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(n, 50);
  const int16_t* out = reinterpret_cast<const int16_t*>(p);
  for (int j = 0; j < 50; ++j) EXPECT_EQ(out[j], in[static_cast<size_t>(2 * j)]) << j;
  IxelDisposePtr(p);

  p = ReechantillonneSon(in.data(), 100, 22050, 16, true, 44100, 16, &n);
  ASSERT_EQ(n, 200);
  out = reinterpret_cast<const int16_t*>(p);
  // An odd output lies halfway between its neighbours: out[1] = (0 + 100) / 2 = 50.
  for (int j = 1; j < 199; j += 2) EXPECT_EQ(out[j], (out[j - 1] + out[j + 1]) / 2) << j;
  // The last output has no input to its right and repeats the last sample.
  EXPECT_EQ(out[199], in[99]);
  IxelDisposePtr(p);

  // Unsigned 8-bit data to signed 16 bits: the top bit flips.
  uint8_t u[2] = {0x80, 0x80};
  p = ReechantillonneSon(u, 2, 44100, 8, false, 44100, 16, &n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(static_cast<uint16_t>(reinterpret_cast<int16_t*>(p)[0]), 0x8000);
  IxelDisposePtr(p);
}

}  // namespace
