/*
 * Measures or changes 16-bit mono samples handed in by the caller and keeps nothing between calls.
 * The loop search and the decay measure both turn the MIDI note into a period with PeriodeNote and
 * size their comparison windows by it. The gain ramp and the cross-fade compute in floating point
 * and store through Sature16, which clips where a plain cast would not fit. Positions outside the
 * samples are clamped, read as zero or refused.
 */
#include "engine/audio/SignalEchantillons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

int16_t Sature16(double v) { return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0)); }

}  // namespace

double PeriodeNote(int32_t rate, int16_t note) {
  // Note 0 is 8.1758 Hz and each semitone multiplies by 1.0594631: note 69 gives 440 Hz, about
  // 100.2 samples at 44100 Hz.
  return rate / (8.17580125 * std::pow(1.05946309, std::clamp<int16_t>(note, 0, 127)));
}

bool TrouveBoucle(const int16_t* x, int32_t count, int32_t rate, int16_t note, int32_t start, int32_t end,
                   int32_t* loopStart, int32_t* loopEnd) {
  start = std::clamp(start, 0, count);
  end = std::clamp(end, start, count);
  const int32_t n = std::min(end - start, 32767);
  const int32_t d = static_cast<int32_t>(PeriodeNote(rate, note));
  if (x == nullptr || n < d || d <= 0) return false;
  *loopStart = *loopEnd = start;
  // Both crossings need a full period around them plus a margin of 20. With d = 100 the range must
  // exceed 340 samples; otherwise the empty loop set above is the answer.
  if (!(d + 20 < n - 2 * d - 20)) return true;
  const int16_t* r = x + start;
  auto descend = [r](int32_t i) { return r[i] >= 0 && r[i + 1] < 0; };
  std::vector<int32_t> passages;
  for (int32_t i = d + 20; i <= n - d - 21; ++i)
    if (descend(i)) passages.push_back(i);
  int64_t meilleur = -1;
  int32_t bi = 0, bj = 0;
  for (size_t a = 0; a < passages.size(); ++a) {
    const int32_t i = passages[a];
    if (i > n - 2 * d - 21) break;
    for (size_t b = a + 1; b < passages.size(); ++b) {
      const int32_t j = passages[b];
      if (j < i + 20) continue;
      int64_t score = 0;
      // One period on each side of both crossings is compared; the <= below lets the later pair
      // win a tie.
      for (int32_t k = -d; k < d; ++k) score += std::abs(r[i + k] - r[j + k]);
      if (meilleur < 0 || score <= meilleur) {
        meilleur = score;
        bi = i;
        bj = j;
      }
    }
  }
  if (meilleur >= 0) {
    *loopStart = start + bi;
    *loopEnd = start + bj;
  }
  return true;
}

namespace {

// The decay over v[a, b): 0 unless the regression slope falls.
int16_t Decroissance(const std::vector<int64_t>& v, int32_t a, int32_t b) {
  if (a >= b) return 0;
  const int32_t m = (a + b) / 2;
  auto val = [&v](int32_t k) -> double { return k >= 0 && k < static_cast<int32_t>(v.size()) ? static_cast<double>(v[k]) : 0.0; };
  const double q = val(m);
  double num = 0, den = 0, pic = 0;
  for (int32_t k = a; k < b; ++k) {
    // Least-squares slope of a line forced through the middle value. A single entry leaves den at
    // 0 and so gives no decay.
    num += (val(k) - q) * (k - m);
    den += static_cast<double>(k - m) * (k - m);
    pic = std::max(pic, val(k));
  }
  if (den == 0) return 0;
  const double s = num / den;
  if (s >= 0) return 0;
  // Entries the peak would need to fall to zero: peak 1000 and slope -10 give 100, hence a result
  // of 160.
  const double u = pic / -s;
  if (u == 0) return 5000;
  return static_cast<int16_t>(std::clamp(std::trunc(16000.0 / u), 0.0, 5000.0));
}

}  // namespace

bool AnalyseDecroissance(const int16_t* x, int32_t n, int32_t rate, int16_t note, int32_t start, int32_t end,
                        int16_t* first, int16_t* second) {
  const int32_t j = static_cast<int32_t>(PeriodeNote(rate, note));
  if (x == nullptr || j <= 0 || static_cast<int64_t>(4) * j >= n) return false;
  std::vector<int64_t> e;
  for (int64_t k = 0; k * j < n - 4 * j; ++k) {
    int64_t somme = 0;
    for (int64_t i = 0; i < 4 * j; ++i) somme += std::abs(static_cast<int32_t>(x[k * j + i]));
    e.push_back(somme / (4 * j));
  }
  std::vector<int64_t> v;
  for (int64_t i = 0; 440 * i < n; ++i) {
    // Entry i takes the window that starts nearest below sample 440 * i. With a period of 100, i =
    // 5 reads e[22], samples 2200 to 2599.
    const size_t at = static_cast<size_t>(440 * i / j);
    v.push_back(at < e.size() ? e[at] : 0);
  }
  const int32_t a = std::max(0, start) / 440, b = std::max(0, end) / 440;
  *first = Decroissance(v, a, b);
  *second = Decroissance(v, b, static_cast<int32_t>(v.size()));
  return true;
}

void RampeGain(int16_t* x, int32_t n, int32_t start, int32_t end, int16_t percent) {
  if (x == nullptr || n <= 0) return;
  const double g = percent / 100.0;
  start = std::clamp(start, 0, n);
  end = std::clamp(end, 0, n);
  if (start < end)
    for (int32_t i = start; i < end; ++i) x[i] = Sature16(x[i] * (1.0 + (g - 1.0) * (i - start) / (end - start)));
  // With end at or before start the rising part is skipped and the return to gain 1 begins at
  // start.
  const int32_t debut = std::max(start, end);
  for (int32_t i = debut; i < n; ++i) x[i] = Sature16(x[i] * (g + (1.0 - g) * (i - debut) / (n - debut)));
}

void FonduBoucle(int16_t* x, int32_t n, int32_t s, int32_t e, int16_t percent) {
  if (x == nullptr || s < 0 || e <= s || e > n) return;
  // With s = 1000, e = 3000 and 50 percent, c is 50 percent of 500, so 250 samples.
  const int32_t c = std::max(2, percent * std::min(e - s, s / 2) / 100);
  if (s - c < 0 || e - c < 0) return;
  for (int32_t i = 0; i < c; ++i) {
    // Just before e the sound nears what precedes s, so the jump back to s continues smoothly.
    const double w = std::min(1.0, static_cast<double>(i) / c);
    x[e - c + i] = Sature16(w * x[s - c + i] + (1.0 - w) * x[e - c + i]);
  }
  for (int32_t i = 0; e + i < n && i < c; ++i) {
    const double h = std::max(0.0, 1.0 - static_cast<double>(i) / c);
    x[e + i] = Sature16(h * x[s + i] + (1.0 - h) * x[e + i]);
  }
}
