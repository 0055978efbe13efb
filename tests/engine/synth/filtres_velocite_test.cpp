// The velocity filters: a stage whose cut-off passes half the rate is bypassed, a cut-off
// ratio of 0 designs the stage at 50 Hz, a flat result gives zeros, and the copy spans the
// source's range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/synth/Synthe.h"

namespace {

std::vector<int16_t> Bruit(int32_t n) {
  std::vector<int16_t> s(static_cast<size_t>(n));
  uint32_t x = 12345;
  for (auto& v : s) {
    x = x * 1103515245u + 12345u;
    v = static_cast<int16_t>((x >> 16) & 0xFFFF);
  }
  return s;
}

std::vector<int16_t> Filtre(const std::vector<int16_t>& s) {
  std::vector<int16_t> d(s.size());
  std::vector<double> t(s.size());
  EXPECT_TRUE(FiltreEchantillon(s.data(), static_cast<int32_t>(s.size()), d.data(), t.data()));
  return d;
}

TEST(FiltresVelocite, CutOffAboveHalfTheRateBypassesTheStage) {
  // 100 x 440 Hz is above 22050 Hz: the stage takes no share, the copy is the source.
  CalculeFiltreEchantillon(false, false, 440.0f, 44100.0f, 100.0f, 0.0f, 100.0f, 2.0f, 0.0f, 0.0f);
  EXPECT_EQ(PartEtageFiltre(0), 0.0f);
  EXPECT_EQ(PartEtageFiltre(1), 0.0f);
  const std::vector<int16_t> s = Bruit(2000);
  EXPECT_EQ(Filtre(s), s);
  CalculeFiltreEchantillon(false, true, 440.0f, 44100.0f, 2.0f, 0.0f, 150.0f, 2.0f, 0.0f, 40.0f);
  EXPECT_FLOAT_EQ(PartEtageFiltre(0), 1.0f);  // above 100 counts as 100
  EXPECT_FLOAT_EQ(PartEtageFiltre(1), 0.4f);
}

TEST(FiltresVelocite, RatioZeroDesignsAt50Hz) {
  const std::vector<int16_t> s = Bruit(4000);
  CalculeFiltreEchantillon(false, false, 440.0f, 44100.0f, 0.0f, 20.0f, 100.0f, 0.0f, 0.0f, 0.0f);
  const std::vector<int16_t> zero = Filtre(s);
  CalculeFiltreEchantillon(false, false, 440.0f, 44100.0f, 50.0f / 440.0f, 20.0f, 100.0f, 0.0f, 0.0f, 0.0f);
  const std::vector<int16_t> cinquante = Filtre(s);
  for (size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(zero[i], cinquante[i], 2) << i;
  EXPECT_NE(zero, s);
}

TEST(FiltresVelocite, FlatResultIsZerosAndTheCopySpansTheSource) {
  CalculeFiltreEchantillon(false, false, 440.0f, 44100.0f, 2.0f, 10.0f, 100.0f, 0.0f, 0.0f, 0.0f);
  const std::vector<int16_t> silence(500, 0);
  EXPECT_EQ(Filtre(silence), silence);
  const std::vector<int16_t> s = Bruit(5000);
  CalculeFiltreEchantillon(false, true, 440.0f, 44100.0f, 4.0f, 10.0f, 100.0f, 0.5f, 10.0f, 100.0f);
  const std::vector<int16_t> d = Filtre(s);
  const auto [smin, smax] = std::minmax_element(s.begin(), s.end());
  const auto [dmin, dmax] = std::minmax_element(d.begin(), d.end());
  // Scaled to the source's span (the 16-bit limits may clip one side).
  EXPECT_LE(*dmax - *dmin, *smax - *smin + 1);
  EXPECT_GT(*dmax - *dmin, (*smax - *smin) * 9 / 10);
  EXPECT_NE(d, s);
  // A low-pass at twice the note keeps less of the highs: fewer sign changes.
  auto changements = [](const std::vector<int16_t>& v) {
    int n = 0;
    for (size_t i = 1; i < v.size(); ++i) n += (v[i] >= 0) != (v[i - 1] >= 0);
    return n;
  };
  CalculeFiltreEchantillon(false, false, 440.0f, 44100.0f, 2.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_LT(changements(Filtre(s)), changements(s) / 4);
}

}  // namespace
