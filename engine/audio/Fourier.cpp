/*
 * Transforms complex arrays by an iterative radix-2 method and tapers sample blocks before
 * analysis. One static cache holds the work array, the bit-reversal offsets and a cosine table
 * shared between calls. A transform first has the cache fitted to its length, scatters its input
 * into the work array in bit-reversed order, runs the butterfly passes there and copies the scaled
 * result back. The caller's arrays are written only in that last step, so a failed allocation
 * leaves them untouched.
 */
#include "engine/audio/Fourier.h"

#include <cmath>
#include <numbers>

#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kEntreesCosinus = 4096;  // a half period of 8192 steps

struct CacheFFT {
  int32_t longueur = 0;
  float* travail = nullptr;     // 2N floats, interleaved (real, imaginary)
  int32_t* inverses = nullptr;  // N float offsets, twice the bit reversal of each index
  float* cosinus = nullptr;     // cos(2 pi k / 8192), k < 4096
};
CacheFFT gCache;

template <class T>
void Libere(T*& p) {
  if (p != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(p));
  p = nullptr;
}

void LibereTables() {
  Libere(gCache.travail);
  Libere(gCache.inverses);
  Libere(gCache.cosinus);
  gCache = CacheFFT{};
}

[[maybe_unused]] const bool kFourierReset = RegisterStateReset(StateLayer::kEngine, LibereTables);

// Fits the work array and the offsets to 2^n and keeps them while the length stays the same. With
// n at most 24 the larger block is 134,217,728 bytes, which fits the 32-bit size. The length is
// cleared before allocating, so after a failure the next call starts afresh.
bool PrepareLongueur(int32_t n) {
  const int32_t N = int32_t{1} << n;
  if (N == gCache.longueur && gCache.travail != nullptr) return true;
  Libere(gCache.travail);
  Libere(gCache.inverses);
  gCache.longueur = 0;
  auto* travail = reinterpret_cast<float*>(IxelNewPtr(static_cast<int32_t>(2 * N * sizeof(float)), FourCC("fftb")));
  auto* inverses = reinterpret_cast<int32_t*>(IxelNewPtr(static_cast<int32_t>(N * sizeof(int32_t)), FourCC("lbr1")));
  if (travail == nullptr || inverses == nullptr) {
    Libere(travail);
    Libere(inverses);
    return false;
  }
  for (int32_t i = 0; i < N; ++i) {
    int32_t r = 0;
    for (int32_t bit = 0; bit < n; ++bit)
      if (i & (int32_t{1} << bit)) r |= int32_t{1} << (n - 1 - bit);
    // For n = 3, index 1 (001) reverses to 4 (100) and gives offset 8, because a complex value
    // takes two floats.
    inverses[i] = 2 * r;
  }
  gCache.travail = travail;
  gCache.inverses = inverses;
  gCache.longueur = N;
  return true;
}

const float* TableCosinus() {
  if (gCache.cosinus == nullptr) {
    auto* c = reinterpret_cast<float*>(IxelNewPtr(kEntreesCosinus * static_cast<int32_t>(sizeof(float)), FourCC("cosw")));
    if (c == nullptr) return nullptr;
    for (int32_t k = 0; k < kEntreesCosinus; ++k)
      c[k] = static_cast<float>(std::cos(2.0 * std::numbers::pi * k / 8192.0));
    gCache.cosinus = c;
  }
  return gCache.cosinus;
}

}  // namespace

void TransformeeFourier(float* re, float* im, int32_t n, bool inverse) {
  if (re == nullptr || im == nullptr || n < 0 || n > 24 || !PrepareLongueur(n)) return;
  const int32_t N = gCache.longueur;
  float* d = gCache.travail;
  for (int32_t i = 0; i < N; ++i) {
    d[gCache.inverses[i]] = re[i];
    d[gCache.inverses[i] + 1] = im[i];
  }
  const float signe = inverse ? 1.0f : -1.0f;
  const int32_t floats = 2 * N;
  // mmax counts floats: blocks of mmax / 2 complex values are joined in pairs, doubling the block
  // at each pass. With n = 0 no pass runs and the single value comes back unchanged.
  for (int32_t mmax = 2; mmax < floats; mmax *= 2) {
    const int32_t pas = 2 * mmax;
    const float angle = signe * 2.0f * std::numbers::pi_v<float> / static_cast<float>(mmax);
    float s = 0.0f, c = 1.0f;
    sincosf(angle, &s, &c);
    float wr = 1.0f, wi = 0.0f;
    for (int32_t m = 0; m < mmax; m += 2) {
      for (int32_t i = m; i < floats; i += pas) {
        const int32_t j = i + mmax;
        const float tr = wr * d[j] - wi * d[j + 1];
        const float ti = wr * d[j + 1] + wi * d[j];
        d[j] = d[i] - tr;
        d[j + 1] = d[i + 1] - ti;
        d[i] += tr;
        d[i + 1] += ti;
      }
      // The old real part is saved because the imaginary part of the rotated factor still needs
      // it.
      const float w = wr;
      wr = wr * c - wi * s;
      wi = wi * c + w * s;
    }
  }
  const float echelle = inverse ? 1.0f / static_cast<float>(N) : 1.0f;
  for (int32_t i = 0; i < N; ++i) {
    re[i] = d[2 * i] * echelle;
    im[i] = d[2 * i + 1] * echelle;
  }
}

void FenetreFFT(float* values, int32_t N, int32_t kind) {
  if (values == nullptr || N <= 0 || kind < 1 || kind > 4) return;
  const int32_t H = N / 2;
  if (H == 0) return;
  // The table serves the cosine windows of every power-of-two length up to 8192.
  const float* table = (kind >= 3 && kEntreesCosinus % H == 0 && 8192 % N == 0) ? TableCosinus() : nullptr;
  // A weight goes to k and to its mirror N - 1 - k; with an odd N the middle value is left as it
  // is.
  for (int32_t k = 0; k < H; ++k) {
    float w = 1.0f;
    if (kind == 1) {
      w = static_cast<float>(k) / static_cast<float>(H);
    } else if (kind == 2) {
      const float x = static_cast<float>(k - H) / static_cast<float>(H);
      w = 1.0f - x * x;
    } else {
      // For N = 1024 the step is 8, so k = 256 reads entry 2048, cos(pi / 2) = 0, and the Hann
      // weight is 0.5. Without a table the cosine is computed directly.
      const float cosinus = table != nullptr ? table[k * (8192 / N)]
                                             : std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(k) /
                                                        static_cast<float>(N));
      w = kind == 3 ? 0.5f * (1.0f - cosinus) : 0.54f - 0.46f * cosinus;
    }
    values[k] *= w;
    values[N - 1 - k] *= w;
  }
}

void LibereFFT() { LibereTables(); }
