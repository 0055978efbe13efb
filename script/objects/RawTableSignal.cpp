// RawTable signal processing: convolution and resampling of Operation, windows, the spectrum
// and its inverse, the real cepstrum and additive sine synthesis.
#include <cmath>
#include <cstring>
#include <numbers>

#include <lua5.1/lua.hpp>

#include "engine/audio/Fourier.h"
#include "script/objects/RawTableInternal.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

float* RtsReals(RawTableRecord* t) { return static_cast<float*>(t->values); }

// Repeats the first and last value beyond the ends of a range. Count must be at least 1; for an
// empty range index 0 would give -1.
int32_t RtsClamp(int64_t j, int32_t count) {
  if (j < 0) return 0;
  if (j >= count) return count - 1;
  return static_cast<int32_t>(j);
}

// out[k] = (sum over j of h[j] x in[clamp(k + offset - j)]) x (1 / K), the sum in increasing j;
// the inner part runs eight targets at once without the clamp.
void RtsConvolveReals(const float* in, int32_t count, const float* h, int32_t K, int32_t offset, float* out) {
  const float inverse = 1.0f / static_cast<float>(K);
  // The targets from first to last read only inside the input. With count 100, K 5 and offset 2
  // they are 2 to 97: edge handles 0 and 1, the blocks cover 2 to 97, and edge finishes 98 and 99.
  const int64_t first = static_cast<int64_t>(K) - 1 - offset, last = static_cast<int64_t>(count) - 1 - offset;
  int32_t k = 0;
  // The slow form for a single target, used near both ends and for a tail shorter than eight.
  const auto edge = [&](int32_t at) {
    float sum = 0.0f;
    for (int32_t j = 0; j < K; ++j) sum += h[j] * in[RtsClamp(static_cast<int64_t>(at) + offset - j, count)];
    out[at] = sum * inverse;
  };
  for (; k < count && k < first; ++k) edge(k);
  for (; k + 8 <= count && k + 7 <= last; k += 8) {
    float sum[8] = {};
    const float* base = in + k + offset;
    for (int32_t j = 0; j < K; ++j) {
      const float hj = h[j];
      // Reads from base - (K - 1) to base + 7, which the loop's start at first and its test
      // against last keep inside the input.
      for (int b = 0; b < 8; ++b) sum[b] += hj * base[b - j];
    }
    for (int b = 0; b < 8; ++b) out[k + b] = sum[b] * inverse;
  }
  for (; k < count; ++k) edge(k);
}

}  // namespace

bool RawTableConvolve(RawTableRecord* t, int32_t start, int32_t count, RawTableRecord* s, int32_t from, int32_t K,
                      bool centred) {
  // Results go to a separate buffer because later targets still read the unmodified input, and the
  // kernel may lie in the same table. One buffer of 4-byte values serves both content types.
  auto* out = reinterpret_cast<int32_t*>(IxelNewPtr(count * 4, FourCC("optg")));
  if (out == nullptr) return false;
  if (t->contentType == 0) {
    RtsConvolveReals(RtsReals(t) + start, count, RtsReals(s) + from, K, centred ? K / 2 : 0,
                     reinterpret_cast<float*>(out));
  } else {
    const int32_t* in = static_cast<int32_t*>(t->values) + start;
    const int32_t* h = static_cast<int32_t*>(s->values) + from;
    // For integers the kernel runs forward from in[k - K / 2], and centred is not consulted.
    for (int32_t k = 0; k < count; ++k) {
      // The sum is unsigned so that overflow wraps in a defined way; it becomes signed again
      // before the division, which truncates toward zero. Kernel 1, 1, 1 over 3, 4, 6 gives 13 / 3
      // = 4.
      uint32_t sum = 0;
      for (int32_t j = 0; j < K; ++j)
        sum += static_cast<uint32_t>(h[j]) *
               static_cast<uint32_t>(in[RtsClamp(static_cast<int64_t>(k) - K / 2 + j, count)]);
      out[k] = static_cast<int32_t>(sum) / K;
    }
  }
  std::memcpy(static_cast<int32_t*>(t->values) + start, out, static_cast<size_t>(count) * 4);
  IxelDisposePtr(reinterpret_cast<Ptr>(out));
  return true;
}

// Shrinking averages the source stretch behind each target, while equal or greater lengths
// interpolate between neighbours. Both s and t are read as floats, and count and L must be at
// least 1.
bool RawTableResample(RawTableRecord* t, int32_t start, int32_t count, RawTableRecord* s, int32_t from, int32_t L) {
  const float* in = RtsReals(s) + from;
  float* temporary = nullptr;
  // Source and target ranges may overlap within one table, so only that case needs the temporary
  // and the copy at the end.
  if (s == t) {
    temporary = reinterpret_cast<float*>(IxelNewPtr(count * 4, FourCC("optg")));
    if (temporary == nullptr) return false;
  }
  float* out = temporary != nullptr ? temporary : RtsReals(t) + start;
  // Source distance per target. It divides by count, not count - 1, so the last target stops short
  // of the last source value: 0, 10, 20 stretched to four values gives 0, 5, 10, 15.
  const float c = static_cast<float>(L - 1) / static_cast<float>(count);
  for (int32_t k = 0; k < count; ++k) {
    if (L == 1) {
      out[k] = in[0];
    } else if (count < L) {
      const float a = static_cast<float>(k) * c, b = static_cast<float>(k + 1) * c;
      const int32_t j0 = RtsClamp(static_cast<int64_t>(std::floor(a)), L);
      const int32_t j1 = RtsClamp(static_cast<int64_t>(std::floor(b)), L);
      // Here c is at least 1, so both ends meet on one source value only through float rounding or
      // the clamp.
      if (j1 <= j0) {
        out[k] = in[j0];
        continue;
      }
      // The partly covered end values count by their share and the ones between count fully. For L
      // 5 and count 2, target 0 spans 0 to 2: w0 is 1, w1 is 0, and the result is the mean of
      // in[0] and in[1].
      const float w0 = 1.0f - (a - static_cast<float>(j0)), w1 = b - static_cast<float>(j1);
      float sum = w0 * in[j0] + w1 * in[j1];
      for (int32_t j = j0 + 1; j < j1; ++j) sum += in[j];
      const float weight = w0 + static_cast<float>(j1 - j0 - 1) + w1;
      out[k] = weight > 0.0f ? sum / weight : in[j0];
    } else {
      const float x = static_cast<float>(k) * c;
      const int32_t j = RtsClamp(static_cast<int64_t>(std::floor(x)), L);
      const float f = x - static_cast<float>(j);
      out[k] = j < L - 1 ? in[j] * (1.0f - f) + in[j + 1] * f : in[L - 1];
    }
  }
  if (temporary != nullptr) {
    std::memcpy(RtsReals(t) + start, temporary, static_cast<size_t>(count) * 4);
    IxelDisposePtr(reinterpret_cast<Ptr>(temporary));
  }
  return true;
}

// Halving drops remainders, so the result can exceed n: 5 gives 4, but 6 gives 8. Callers
// therefore compare it with the table's length before using it.
int32_t RawTableFFTSize(int32_t n) {
  int32_t h = 0;
  while (n > 2) {
    n /= 2;
    ++h;
  }
  // From h = 30 on the shift would leave the int32_t range. INT32_MAX stands in for the size and
  // is refused by the callers' limit.
  return h >= 30 ? INT32_MAX : int32_t{1} << (h + 1);
}

namespace {

// Keeps N * 4 in RtsBuffers, at most 64 MiB, well within 32 bits.
constexpr int32_t kRtsLargestTransform = int32_t{1} << 24;

int32_t RtsLog2(int32_t N) {
  int32_t bits = 0;
  while ((int32_t{1} << bits) < N) ++bits;
  return bits;
}

// A live table of reals at argument index holding count values, else null.
RawTableRecord* RtsRealTable(ScriptState* L, int index, int64_t count) {
  // A negative count skips the length check; the content type must be real either way.
  RawTableRecord* t = GetLiveRawTableArg(L, index);
  return t != nullptr && t->contentType == 0 && (count < 0 || t->count == count) ? t : nullptr;
}

// The two work buffers of N values (the second zeroed); false, both released, without memory.
bool RtsBuffers(int32_t N, OSType realTag, OSType imaginaryTag, float** re, float** im) {
  *re = reinterpret_cast<float*>(IxelNewPtr(N * 4, realTag));
  *im = reinterpret_cast<float*>(IxelNewPtrClear(N * 4, imaginaryTag));
  if (*re != nullptr && *im != nullptr) return true;
  if (*re != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(*re));
  if (*im != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(*im));
  return false;
}

// Pairs with a successful RtsBuffers; when that fails it has already released both buffers.
void RtsRelease(float* re, float* im) {
  IxelDisposePtr(reinterpret_cast<Ptr>(re));
  IxelDisposePtr(reinterpret_cast<Ptr>(im));
}

// Truncated to an integer first, then cut to 16 bits, so 65544 reads as 8.
int16_t RtsShortArg(ScriptState* L, int n) { return static_cast<int16_t>(RawTableToInt(lua_tonumber(L, n))); }

}  // namespace

int RawTableApplyWindow(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    ScriptError("RawTable.ApplyWindow: Bad number of parameters");
    return 0;
  }
  RawTableRecord* t = RawTableSelf(L);
  if (t == nullptr || t->count == 0) return 0;
  const int32_t kind = GetIntArg(L, 2);
  if (t->contentType == 0) {
    ApplyFFTWindow(RtsReals(t), t->count, kind);
    return 0;
  }
  // Integers are weighed by the window's values and truncated.
  auto* w = reinterpret_cast<float*>(IxelNewPtr(t->count * 4, FourCC("rtwn")));
  if (w == nullptr) return 0;
  // Applying the window to ones yields the bare weights, which can then scale integers: 10 at a
  // weight of 0.55 becomes 5.
  for (int32_t i = 0; i < t->count; ++i) w[i] = 1.0f;
  ApplyFFTWindow(w, t->count, kind);
  auto* v = static_cast<int32_t*>(t->values);
  for (int32_t i = 0; i < t->count; ++i) v[i] = RawTableToInt(static_cast<double>(v[i]) * w[i]);
  IxelDisposePtr(reinterpret_cast<Ptr>(w));
  return 0;
}

// Takes the table, sample format, window kind, a magnitude table and an optional phase table. Only
// the first N values are analysed: 1500 values use 1024, while 1000 values are refused because
// their N is 1024 too.
int RawTableFFT(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 4) {
    ScriptError("RawTable.FFT: Bad number of parameters");
    return 0;
  }
  RawTableRecord* t = RawTableSelf(L);
  if (t == nullptr) return 0;
  const int32_t n = t->count, N = RawTableFFTSize(n);
  // The result tables are sized from n, not N. As N is at most n, the N / 2 + 1 results fit, and
  // any entries after them keep their old contents.
  RawTableRecord* magnitudes = RtsRealTable(L, 4, n / 2 + 1);
  // A fifth argument that is no userdata, such as nil, means that phases are not wanted; a
  // userdata must be a fitting table.
  const bool withPhases = top >= 5 && lua_type(L, 5) == LUA_TUSERDATA;
  RawTableRecord* phases = withPhases ? RtsRealTable(L, 5, n / 2 + 1) : nullptr;
  // A transform longer than the table would read and write past it.
  if (t->contentType != 0 || magnitudes == nullptr || (withPhases && phases == nullptr) || N > n ||
      N > kRtsLargestTransform) {
    ScriptError("RawTable.FFT: Bad parameters");
    return 0;
  }
  const int16_t format = RtsShortArg(L, 2), window = RtsShortArg(L, 3);
  float *re = nullptr, *im = nullptr;
  if (!RtsBuffers(N, FourCC("dffx"), FourCC("dffy"), &re, &im)) return 0;
  const float* v = RtsReals(t);
  // Brings samples to about -1 to 1: 192 in format 8 and 16384 in format 16 both become 0.5. Other
  // formats are taken unscaled.
  for (int32_t j = 0; j < N; ++j)
    re[j] = format == 8 ? static_cast<float>((static_cast<double>(v[j]) - 128.0) / 128.0)
            : format == 16 ? v[j] / 32768.0f
                           : v[j];
  ApplyFFTWindow(re, N, window);
  ComputeFFT(re, im, RtsLog2(N), false);
  // The input is real, so the bins above N / 2 mirror the lower ones and are not stored.
  for (int32_t k = 0; k <= N / 2; ++k) {
    const float power = re[k] * re[k] + im[k] * im[k];
    RtsReals(magnitudes)[k] = std::sqrt(power);
    if (phases != nullptr) RtsReals(phases)[k] = power == 0.0f ? 0.0f : std::atan2(im[k], re[k]);
  }
  RtsRelease(re, im);
  return 0;
}

// Takes magnitudes and phases shaped as RawTableFFT writes them and fills the first N values of
// the table. No window is undone.
int RawTableIFFT(ScriptState* L) {
  if (lua_gettop(L) != 4) {
    ScriptError("RawTable.IFFT: Bad number of parameters");
    return 0;
  }
  RawTableRecord* t = RawTableSelf(L);
  if (t == nullptr) return 0;
  const int32_t n = t->count, N = RawTableFFTSize(n);
  RawTableRecord* magnitudes = RtsRealTable(L, 2, n / 2 + 1);
  RawTableRecord* phases = RtsRealTable(L, 3, n / 2 + 1);
  if (t->contentType != 0 || magnitudes == nullptr || phases == nullptr || N > n || N > kRtsLargestTransform) {
    ScriptError("RawTable.IFFT: Bad parameters");
    return 0;
  }
  const int16_t format = RtsShortArg(L, 4);
  float *re = nullptr, *im = nullptr;
  if (!RtsBuffers(N, FourCC("iffx"), FourCC("iffy"), &re, &im)) return 0;
  for (int32_t k = 0; k <= N / 2; ++k) {
    const double m = RtsReals(magnitudes)[k], phi = RtsReals(phases)[k];
    re[k] = static_cast<float>(m * std::cos(phi));
    im[k] = static_cast<float>(m * std::sin(phi));
  }
  // The upper half becomes the complex conjugate of the lower, which makes the transformed signal
  // real: with N 8, bin 3 is copied to bin 5 with its imaginary part negated.
  for (int32_t k = 1; k <= N / 2; ++k) {
    re[N - k] = re[k];
    im[N - k] = -im[k];
  }
  ComputeFFT(re, im, RtsLog2(N), true);
  float* out = RtsReals(t);
  // Reverses the scaling of RawTableFFT, so 0.5 becomes 192 in format 8 and 16384 in format 16. A
  // format other than 8, 16 or 0 leaves the table unchanged.
  if (format == 8 || format == 16 || format == 0)
    for (int32_t j = 0; j < N; ++j) out[j] = format == 8 ? (re[j] + 1.0f) * 128.0f : format == 16 ? re[j] * 32768.0f : re[j];
  RtsRelease(re, im);
  return 0;
}

namespace {

// Cepstrum and its inverse: the checks, then the transform of the mirrored half spectrum.
int RtsCepstrum(ScriptState* L, bool inverse) {
  const char* name = inverse ? "RawTable.ICepstrum" : "RawTable.Cepstrum";
  if (lua_gettop(L) != 2) {
    ScriptError("%s : Bad number of parameters", name);
    return 0;
  }
  RawTableRecord* t = RawTableSelf(L);
  if (t == nullptr) return 0;
  const int32_t m = t->count;
  RawTableRecord* target = RtsRealTable(L, 2, m);
  // The table holds half a spectrum, ends included, so N / 2 + 1 must fit in m. 513 values give N
  // = 1024; 7 values give N = 16, need 9 and are refused. The 64-bit type keeps the doubling from
  // overflowing.
  const int64_t N = m >= 1 ? 2 * static_cast<int64_t>(RawTableFFTSize(m - 1)) : 0;
  if (t->contentType != 0 || target == nullptr || m < 1 || N / 2 + 1 > m || N > kRtsLargestTransform) {
    ScriptError("%s : bad source or target RawTable", name);
    return 0;
  }
  const auto size = static_cast<int32_t>(N);
  float *re = nullptr, *im = nullptr;
  if (!RtsBuffers(size, inverse ? FourCC("icsx") : FourCC("cpsx"), inverse ? FourCC("icsy") : FourCC("cpsy"), &re, &im)) {
    ScriptError("%s : memory allocation error", name);
    return 0;
  }
  const float* s = RtsReals(t);
  for (int32_t k = 0; k <= size / 2; ++k) {
    // The forward direction needs values above zero, since the logarithm of 0 is minus infinity
    // and would spread through the whole transform.
    re[k] = inverse ? s[k] : std::log(s[k]);
    // Entries 0 and size / 2 have no partner; for size 8, entry 1 also goes to 7 and entry 3 to 5.
    // With im zero, this symmetry makes the result real, so only re is read back.
    if (k > 0 && k < size / 2) re[size - k] = re[k];
  }
  // The cepstrum uses the inverse transform and its inverse the forward one, hence the negation.
  ComputeFFT(re, im, RtsLog2(size), !inverse);
  float* out = RtsReals(target);
  // The source was copied to re beforehand, so the target may be the source table itself.
  for (int32_t k = 0; k <= size / 2; ++k) out[k] = inverse ? static_cast<float>(std::exp(static_cast<double>(re[k]))) : re[k];
  RtsRelease(re, im);
  return 0;
}

}  // namespace

int RawTableCepstrum(ScriptState* L) { return RtsCepstrum(L, false); }
int RawTableICepstrum(ScriptState* L) { return RtsCepstrum(L, true); }

// Adds up P sines whose amplitudes and frequencies glide linearly over the table. The five
// parameter tables are modified: afterwards they hold the state reached, so a following call can
// carry on from the same phases.
int RawTableSineSynth(ScriptState* L) {
  if (lua_gettop(L) != 7) {
    ScriptError("RawTable.SineSynth : bad number of parameters");
    return 0;
  }
  RawTableRecord* t = RawTableSelf(L);
  if (t == nullptr) return 0;
  RawTableRecord* phases = RtsRealTable(L, 3, -1);
  const int32_t P = phases != nullptr ? phases->count : 0;
  // With phases missing P is 0, and the null check below still ends the call. Otherwise all five
  // tables must have the same length.
  RawTableRecord* amplitudes = RtsRealTable(L, 4, P);
  RawTableRecord* frequencies = RtsRealTable(L, 5, P);
  RawTableRecord* endAmplitudes = RtsRealTable(L, 6, P);
  RawTableRecord* endFrequencies = RtsRealTable(L, 7, P);
  const int32_t rate = GetIntArg(L, 2);
  // A rate of 0 would divide by zero.
  if (t->contentType != 0 || phases == nullptr || amplitudes == nullptr || frequencies == nullptr ||
      endAmplitudes == nullptr || endFrequencies == nullptr || rate == 0) {
    ScriptError("RawTable.SineSynth : bad parameter");
    return 0;
  }
  const int32_t n = t->count;
  // Has to come before the division by n.
  if (n == 0) return 0;
  float *ph = RtsReals(phases), *a = RtsReals(amplitudes), *f = RtsReals(frequencies);
  float *dA = RtsReals(endAmplitudes), *dF = RtsReals(endFrequencies);
  const float inverse = 1.0f / static_cast<float>(n);
  for (int32_t j = 0; j < P; ++j) {
    // The end tables are reused to hold the increment per sample, so they must be different tables
    // from those with the start values. From 0 to 1 over 4 samples the increment is 0.25.
    dA[j] = (dA[j] - a[j]) * inverse;
    dF[j] = (dF[j] - f[j]) * inverse;
  }
  const double twoPi = 2.0 * std::numbers::pi;
  // Radians per sample for 1 Hz. At rate 44100, 441 Hz advances by 2 pi / 100, one cycle in 100
  // samples.
  const double step = twoPi / static_cast<double>(static_cast<float>(rate));
  float* out = RtsReals(t);
  for (int32_t i = 0; i < n; ++i) {
    float sum = 0.0f;
    for (int32_t j = 0; j < P; ++j) {
      sum = static_cast<float>(sum + static_cast<double>(a[j]) * std::sin(static_cast<double>(ph[j])));
      const auto argument = static_cast<float>(ph[j] + f[j] * step);
      // Wraps the phase into -pi to pi, so it stays small and keeps its float precision over long
      // tables: 4.0 becomes about -2.283.
      ph[j] = static_cast<float>(std::remainder(static_cast<double>(argument), twoPi));
      // Stepped after use, so with the 0.25 above the samples see 0, 0.25, 0.5 and 0.75, and a[j]
      // arrives at 1 for the next block.
      a[j] += dA[j];
      f[j] += dF[j];
    }
    out[i] = sum;
  }
  // Replaces the increments with the values reached, which match the requested ends apart from
  // rounding.
  for (int32_t j = 0; j < P; ++j) {
    dA[j] = a[j];
    dF[j] = f[j];
  }
  return 0;
}
