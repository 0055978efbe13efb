#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/Fourier.h"

namespace {

class Fourier : public ::testing::Test {
 protected:
  void TearDown() override { LibereFFT(); }
};

TEST_F(Fourier, TheTransformOfImpulsesConstantsAndOneValue) {
  // One value: the transform gives it back.
  float re1[1] = {3.5f}, im1[1] = {-1.0f};
  TransformeeFourier(re1, im1, 0, false);
  EXPECT_FLOAT_EQ(re1[0], 3.5f);
  EXPECT_FLOAT_EQ(im1[0], -1.0f);
  // A unit impulse gives all ones; the inverse of all ones gives the impulse back.
  std::vector<float> re(16, 0.0f), im(16, 0.0f);
  re[0] = 1.0f;
  TransformeeFourier(re.data(), im.data(), 4, false);
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(re[k], 1.0f, 1e-5f) << k;
    EXPECT_NEAR(im[k], 0.0f, 1e-5f) << k;
  }
  TransformeeFourier(re.data(), im.data(), 4, true);
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(re[k], k == 0 ? 1.0f : 0.0f, 1e-5f) << k;
    EXPECT_NEAR(im[k], 0.0f, 1e-5f) << k;
  }
  // A constant 1 over 8 values: X[0] = 8, zeros elsewhere.
  std::vector<float> c(8, 1.0f), ci(8, 0.0f);
  TransformeeFourier(c.data(), ci.data(), 3, false);
  EXPECT_NEAR(c[0], 8.0f, 1e-5f);
  for (int k = 1; k < 8; ++k) {
    EXPECT_NEAR(c[k], 0.0f, 1e-5f) << k;
    EXPECT_NEAR(ci[k], 0.0f, 1e-5f) << k;
  }
}

TEST_F(Fourier, ASineLandsInItsBinWithTheSignOfTheForwardTransformAndComesBack) {
  const int N = 64, bin = 5;
  std::vector<float> re(N), im(N, 0.0f), x(N);
  for (int i = 0; i < N; ++i) x[i] = re[i] = std::sin(2.0f * std::numbers::pi_v<float> * bin * i / N);
  TransformeeFourier(re.data(), im.data(), 6, false);
  // sin = (e^{iwt} - e^{-iwt}) / 2i: X[bin] = -iN/2, X[N-bin] = +iN/2.
  EXPECT_NEAR(im[bin], -N / 2.0f, 1e-3f);
  EXPECT_NEAR(im[N - bin], N / 2.0f, 1e-3f);
  for (int k = 0; k < N; ++k) {
    if (k == bin || k == N - bin) continue;
    EXPECT_NEAR(std::hypot(re[k], im[k]), 0.0f, 1e-3f) << k;
  }
  // Another length rebuilds the tables; after LibereFFT the same length works again.
  float a[2] = {1.0f, 2.0f}, b[2] = {0.0f, 0.0f};
  TransformeeFourier(a, b, 1, false);
  EXPECT_FLOAT_EQ(a[0], 3.0f);
  EXPECT_FLOAT_EQ(a[1], -1.0f);
  LibereFFT();
  TransformeeFourier(re.data(), im.data(), 6, true);
  for (int i = 0; i < N; ++i) EXPECT_NEAR(re[i], x[i], 1e-4f) << i;
}

TEST_F(Fourier, WindowsMultiplyBothHalvesByTheirWeights) {
  const float tres = 0.5f * (1.0f - std::cos(3.0f * std::numbers::pi_v<float> / 4.0f));
  const struct {
    int kind, N;
    std::vector<float> poids;
  } cas[] = {
      {1, 4, {0.0f, 0.5f, 0.5f, 0.0f}},
      {2, 4, {0.0f, 0.75f, 0.75f, 0.0f}},
      {3, 8, {0.0f, 0.5f * (1.0f - std::cos(std::numbers::pi_v<float> / 4.0f)), 0.5f, tres, tres, 0.5f,
              0.5f * (1.0f - std::cos(std::numbers::pi_v<float> / 4.0f)), 0.0f}},
      {4, 4, {0.08f, 0.54f, 0.54f, 0.08f}},
      {1, 5, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f}},  // the middle of an odd length is left alone
      {3, 6, {0.0f, 0.25f, 0.75f, 0.75f, 0.25f, 0.0f}},  // not a power of two: the cosine itself
      {0, 4, {1.0f, 1.0f, 1.0f, 1.0f}},
      {5, 4, {1.0f, 1.0f, 1.0f, 1.0f}},
  };
  for (const auto& c : cas) {
    std::vector<float> v(c.N, 2.0f);
    FenetreFFT(v.data(), c.N, c.kind);
    for (int i = 0; i < c.N; ++i) EXPECT_NEAR(v[i], 2.0f * c.poids[i], 1e-5f) << c.kind << " " << c.N << " " << i;
  }
  FenetreFFT(nullptr, 4, 1);
  float un = 1.0f;
  FenetreFFT(&un, 0, 1);
  EXPECT_FLOAT_EQ(un, 1.0f);
}

}  // namespace
