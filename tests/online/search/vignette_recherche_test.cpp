// The 'bm16' thumbnails: the codes of the format's own examples and a generated picture.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "online/search/VignetteRecherche.h"
#include "engine/drawing/Offscreens.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace vignette_recherche_test {

std::string Bits(const std::vector<uint8_t>& block) {
  std::string s;
  for (size_t i = 4; i < block.size(); i++)
    for (int b = 7; b >= 0; b--) s += (block[i] >> b) & 1 ? '1' : '0';
  return s;
}

TEST(Vignette, CodesOfTheExamples) {
  const std::vector<uint8_t> blanc = CodeVignetteNiveaux({15}, 1, 1);
  EXPECT_EQ(blanc, (std::vector<uint8_t>{1, 0, 1, 0, 0xC0}));
  const std::vector<uint8_t> noir = CodeVignetteNiveaux({0}, 1, 1);
  EXPECT_EQ(Bits(noir), "01" + std::string(14, '0') + "1" + std::string(7, '0'));
  EXPECT_EQ(Bits(CodeVignetteNiveaux(std::vector<uint8_t>(6, 15), 1, 6)), "10111000");
  EXPECT_EQ(Bits(CodeVignetteNiveaux({15, 15, 15, 15, 15}, 1, 5)), "1110100" + std::string(1, '0'));
  // Level steps +3 then -1 (from 12, after a first step of -3).
  EXPECT_EQ(Bits(CodeVignetteNiveaux({12, 15, 14}, 1, 3)), "01001" "00001" "011" "000");
  std::vector<uint8_t> niveaux;
  int16_t r = 0, k = 0;
  ASSERT_TRUE(DecodeVignetteNiveaux(noir.data(), noir.size(), &niveaux, &r, &k));
  EXPECT_EQ(niveaux, std::vector<uint8_t>{0});
  const std::vector<uint8_t> six = CodeVignetteNiveaux({0, 15, 15, 15, 15, 15, 15}, 1, 7);
  ASSERT_TRUE(DecodeVignetteNiveaux(six.data(), six.size(), &niveaux, &r, &k));
  EXPECT_EQ(niveaux, (std::vector<uint8_t>{0, 15, 15, 15, 15, 15, 15}));
}

TEST(Vignette, RoundTripAndBadBlocks) {
  std::mt19937 gen(3);
  std::vector<uint8_t> image(64 * 48);
  for (size_t i = 0; i < image.size(); i++) image[i] = static_cast<uint8_t>(gen() % 3 == 0 ? gen() % 16 : (i / 64) % 16);
  const std::vector<uint8_t> bloc = CodeVignetteNiveaux(image, 48, 64);
  std::vector<uint8_t> niveaux;
  int16_t r = 0, k = 0;
  ASSERT_TRUE(DecodeVignetteNiveaux(bloc.data(), bloc.size(), &niveaux, &r, &k));
  EXPECT_EQ(r, 48);
  EXPECT_EQ(k, 64);
  EXPECT_EQ(niveaux, image);
  // Zero or oversized sides give nothing; a cut stream leaves the rest white.
  const uint8_t zero[] = {0, 0, 1, 0, 0xC0};
  EXPECT_FALSE(DecodeVignetteNiveaux(zero, sizeof zero, &niveaux, &r, &k));
  const uint8_t enorme[] = {0xFF, 0x7F, 0xFF, 0x7F, 0xC0};
  EXPECT_FALSE(DecodeVignetteNiveaux(enorme, sizeof enorme, &niveaux, &r, &k));
  ASSERT_TRUE(DecodeVignetteNiveaux(bloc.data(), 6, &niveaux, &r, &k));
  EXPECT_EQ(niveaux.size(), image.size());
  EXPECT_EQ(niveaux.back(), 15);
}

TEST(Vignette, ReductionOfAPicture) {
  // A white picture stays white, a black one black; outside cells count as white.
  const std::vector<uint8_t> blanc(40 * 20, 255), noir(40 * 20, 0);
  EXPECT_EQ(ReduitEnNiveaux(blanc.data(), 40, 20, 2, 4), std::vector<uint8_t>(8, 15));
  const std::vector<uint8_t> n = ReduitEnNiveaux(noir.data(), 40, 20, 2, 4);
  EXPECT_EQ(n, std::vector<uint8_t>(8, 0));
  // A picture white on its left half.
  std::vector<uint8_t> moitie(40 * 20, 0);
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 20; x++) moitie[y * 40 + x] = 255;
  const std::vector<uint8_t> m = ReduitEnNiveaux(moitie.data(), 40, 20, 1, 2);
  EXPECT_EQ(m[0], 15);
  EXPECT_LE(m[1], 1);
}

// A port's pixels made into a thumbnail and back: the left half black, the right white, at a
// quarter of the size; a block without rows gives no port.
TEST(Vignette, APortBecomesAThumbnailAndBack) {
  PortRecord* source = NouvelOffscreen(80, 40, 32);
  ASSERT_NE(source, nullptr);
  int32_t rowBytes = 0;
  uint8_t* base = reinterpret_cast<uint8_t*>(GetPortPixels(source, nullptr, &rowBytes));
  ASSERT_NE(base, nullptr);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) std::memset(base + y * rowBytes + 4 * x, x < 40 ? 0 : 255, 3);
  Handle bloc = CodeVignette(source, 10, 20);
  DisposeOffscreenPort(source);
  ASSERT_NE(bloc, nullptr);
  PortRecord* image = DecodeVignette(bloc);
  IxelDisposeHandle(bloc);
  ASSERT_NE(image, nullptr);
  std::vector<uint8_t> gris;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(GrisDuPort(image, &gris, &w, &h));
  DisposeOffscreenPort(image);
  ASSERT_EQ(w, 20);
  ASSERT_EQ(h, 10);
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(gris[static_cast<size_t>(y * 20 + 2)], 0) << y;
    EXPECT_EQ(gris[static_cast<size_t>(y * 20 + 17)], 255) << y;
  }
  const std::vector<uint8_t> vide{0, 0, 5, 0};
  Handle sansRangs = IxelNewHandle(static_cast<int32_t>(vide.size()), FourCC("bm16"));
  std::memcpy(*sansRangs, vide.data(), vide.size());
  EXPECT_EQ(DecodeVignette(sansRangs), nullptr);
  IxelDisposeHandle(sansRangs);
}

}  // namespace vignette_recherche_test
