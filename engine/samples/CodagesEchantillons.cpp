// The compact codings of sample buffers: one sample in two, the 8-bit step table and the
// run-length coding. Each works in place on a buffer whose header stays as it was.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/samples/Echantillons.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kEnteteCodage = static_cast<int32_t>(sizeof(EnteteEchantillon));
constexpr int32_t kTailleTable = 256;  // 128 steps of two bytes

EnteteEchantillon EnteteCodage(Handle h) {
  EnteteEchantillon e;
  std::memcpy(&e, *h, sizeof e);
  return e;
}
uint8_t* DonneesCodage(Handle h) { return reinterpret_cast<uint8_t*>(*h) + kEnteteCodage; }
int32_t LongueurCodage(Handle h) { return std::max(IxelGetHandleSize(h) - kEnteteCodage, 0); }

// Success is judged by reading the size back. The block may move, so callers fetch DonneesCodage
// again afterwards.
bool RedimensionneCodage(Handle h, int64_t size) {
  if (size < kEnteteCodage || size > 0x7FFFFFFF) return false;
  IxelSetHandleSize(h, static_cast<int32_t>(size));
  return IxelGetHandleSize(h) == size;
}

// Plain samples stay in the host's byte order, while step tables and coded words are stored high
// byte first; the two pairs of helpers must not be mixed.
int16_t LitMotHote(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void EcritMotHote(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }
uint16_t LitMotGros(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
void EcritMotGros(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

bool EstSeizeBits(Handle h) { return EnteteCodage(h).bits == 16; }

}  // namespace

bool Compacte1MotSur2(Handle sample, uint16_t* format) {
  if (!EstSeizeBits(sample)) {
    IxelCollapse("Compacte1MotSur2 : echantillon non 16 bits");
    *format = static_cast<uint16_t>(*format & ~kDugitUnSurDeux);
    return false;
  }
  EnteteEchantillon e = EnteteCodage(sample);
  const int32_t present = std::min(std::max(int32_t{e.valeurs[2]}, 0), LongueurCodage(sample) / 2);
  if (e.valeurs[2] & 1) e.valeurs[2]++;
  // The header goes back with the uncompacted count, made even: 5 samples become a count of 6, and
  // m = 3 keeps samples 0, 2 and 4.
  const int32_t m = e.valeurs[2] / 2;
  uint8_t* d = DonneesCodage(sample);
  // Source offset 4i never falls behind target offset 2i, so ascending order lets the packing run
  // in place.
  for (int32_t i = 0; i < m; ++i) EcritMotHote(d + 2 * i, 2 * i < present ? LitMotHote(d + 4 * i) : 0);
  std::memcpy(*sample, &e, sizeof e);
  RedimensionneCodage(sample, static_cast<int64_t>(m) * 2 + kEnteteCodage);
  return true;
}

bool Decompacte1MotSur2(Handle sample) {
  if (!EstSeizeBits(sample)) {
    IxelCollapse("Compacte1MotSur2 : echantillon non 16 bits");
    return false;
  }
  const int32_t m = LongueurCodage(sample) / 2;
  if (!RedimensionneCodage(sample, static_cast<int64_t>(m) * 4 + kEnteteCodage)) return false;
  uint8_t* d = DonneesCodage(sample);
  std::vector<int32_t> out(static_cast<size_t>(2 * m), 0);
  if (m > 2) {
    for (int32_t i = 0; i < m; ++i) out[static_cast<size_t>(2 * i)] = LitMotHote(d + 2 * i);
    // The four-point formula below needs two kept samples on each side, so the first and last gaps
    // take the plain mean of their neighbours.
    out[1] = (out[0] + out[2]) >> 1;
    for (int32_t i = 1; i <= m - 3; ++i) {
      const int32_t a = out[static_cast<size_t>(2 * i)], b = out[static_cast<size_t>(2 * i + 2)];
      const int32_t c = out[static_cast<size_t>(2 * i - 2)], dd = out[static_cast<size_t>(2 * i + 4)];
      // The weights come to about 0.6 for each near sample and -0.1 for each far one: 0, 100, 200,
      // 300 give 150 in the middle. Peaks can overshoot, as two samples of 32767 between two of
      // -32768 give 45874, hence the clamp.
      out[static_cast<size_t>(2 * i + 1)] = std::clamp((2 * a + 2 * b + 8 * ((a + b) >> 1) - c - dd) / 10, -32768, 32767);
    }
    out[static_cast<size_t>(2 * m - 3)] = (out[static_cast<size_t>(2 * m - 4)] + out[static_cast<size_t>(2 * m - 2)]) >> 1;
    out[static_cast<size_t>(2 * m - 1)] = out[static_cast<size_t>(2 * m - 2)] >> 1;
  }
  for (int32_t i = 0; i < 2 * m; ++i) EcritMotHote(d + 2 * i, static_cast<int16_t>(out[static_cast<size_t>(i)]));
  return true;
}

// Fills the step sizes for a largest jump of g. Entries from 1 on mix the geometric curve q^k with
// the straight line k x d, weighted by a so that, before rounding, entry 2 is 2 and entry 127 is
// g. With g = 32767 the table starts 0, 1, 2 and ends at 32767: fine steps for small moves, coarse
// ones for large.
void TablePasFibo(int32_t g, uint16_t table[128]) {
  table[0] = 0;
  if (g <= 0) {
    // Every code decodes to a step of 0: a constant sample comes back as itself.
    std::fill(table, table + 128, 0);
    return;
  }
  const float d = static_cast<float>(g) * 0.007936508f;
  const float q = static_cast<float>(std::exp(std::log(static_cast<double>(g)) / 126.0));
  const float a = static_cast<float>((2.0 - d) / static_cast<double>(static_cast<float>(q - d)));
  for (int k = 0; k <= 126; ++k) {
    const float kd = static_cast<float>(k) * d;
    const double v = std::floor(std::pow(static_cast<double>(q), k) * a + 0.5 + static_cast<double>(kd) * (1.0 - a));
    table[k + 1] = static_cast<uint16_t>(static_cast<int64_t>(v));
  }
}

// Codes each sample after the first as a signed step number, the sign giving the direction. The
// result is the 256-byte table, the first sample in full and one byte per later sample: 1000
// samples go from 2000 bytes to 1257. Below 257 samples the block is larger than the source, and
// the resize then grows the buffer.
bool CompacteFibo8bits(Handle sample, uint16_t* format) {
  if (!EstSeizeBits(sample)) {
    IxelCollapse("CompacteFibo8bits : echantillon non 16 bits");
    *format = static_cast<uint16_t>(*format & ~kDugitFibo8Bits);
    return false;
  }
  const int32_t n = LongueurCodage(sample) / 2;
  if (n < 1) {
    *format = static_cast<uint16_t>(*format & ~kDugitFibo8Bits);
    return false;
  }
  const uint8_t* d = DonneesCodage(sample);
  int32_t g = 0;
  for (int32_t k = 1; k < n; ++k) g = std::max(g, std::abs(LitMotHote(d + 2 * k) - LitMotHote(d + 2 * k - 2)));
  uint16_t v[128];
  TablePasFibo(g, v);
  std::vector<uint8_t> bloc(static_cast<size_t>(kTailleTable + 2 + n - 1));
  for (int k = 0; k < 128; ++k) EcritMotGros(bloc.data() + 2 * k, v[k]);
  const int16_t x0 = LitMotHote(d);
  EcritMotGros(bloc.data() + kTailleTable, static_cast<uint16_t>(x0));
  // r follows the value the decoder will have reached, not the source, so the error of one step is
  // made up by later ones instead of adding up.
  int32_t r = x0;
  for (int32_t k = 1; k < n; ++k) {
    const int32_t diff = LitMotHote(d + 2 * k) - r;
    const int32_t a = std::abs(diff);
    int32_t code = 0;
    // A move smaller than the first step is coded 0 and leaves r alone; it stays in the next
    // difference.
    if (a >= v[1]) {
      // The search stops at the first step above a and takes the one before it; when none is
      // above, 127 stays. With steps 1 and 2, a move of 1 gets code 1.
      int32_t l = 127;
      for (int32_t i = 1; i <= 126; ++i)
        if (a < v[i + 1]) {
          l = i;
          break;
        }
      if (diff >= 0) {
        code = l;
        r = std::min(r + v[l], 32767);
      } else {
        code = -l;
        r = std::max(r - v[l], -32768);
      }
    }
    bloc[static_cast<size_t>(kTailleTable + 1 + k)] = static_cast<uint8_t>(static_cast<int8_t>(code));
  }
  if (!RedimensionneCodage(sample, static_cast<int64_t>(bloc.size()) + kEnteteCodage)) {
    *format = static_cast<uint16_t>(*format & ~kDugitFibo8Bits);
    return false;
  }
  std::memcpy(DonneesCodage(sample), bloc.data(), bloc.size());
  return true;
}

bool DecompacteFibo8bits(Handle sample) {
  const int32_t n = LongueurCodage(sample) - kTailleTable - 1;
  if (n < 1) return false;
  uint16_t v[128];
  const uint8_t* d = DonneesCodage(sample);
  for (int k = 0; k < 128; ++k) v[k] = LitMotGros(d + 2 * k);
  // Table and codes are copied out first, since the decoded samples overwrite them and the resize
  // may move the block.
  std::vector<uint8_t> codes(d + kTailleTable, d + kTailleTable + 1 + n);
  if (!RedimensionneCodage(sample, static_cast<int64_t>(n) * 2 + kEnteteCodage)) return false;
  uint8_t* o = DonneesCodage(sample);
  int32_t x = static_cast<int16_t>(LitMotGros(codes.data()));
  EcritMotHote(o, static_cast<int16_t>(x));
  for (int32_t k = 1; k < n; ++k) {
    const int32_t c = static_cast<int8_t>(codes[static_cast<size_t>(k + 1)]);
    // A code of -128 never comes from the coder: it takes the largest step.
    x = c >= 0 ? std::min(x + v[c], 32767) : std::max(x - v[std::min(-c, 127)], -32768);
    EcritMotHote(o + 2 * k, static_cast<int16_t>(x));
  }
  return true;
}

// Replaces runs by short records behind a 6-byte head: two zeros, then the data length, high byte
// first. The marker is 0x80 for 8-bit data and the word 0x8000 otherwise; a count of 0 after it
// stands for the marker value itself, a count e for e + 1 copies of what follows. Five bytes 0x41
// amid other data become 80 04 41; five equal words take 5 bytes instead of 10.
bool CompacteRLE(Handle sample, uint16_t* format) {
  const bool huit = EnteteCodage(sample).bits == 8;
  const int32_t len = LongueurCodage(sample);
  const uint8_t* d = DonneesCodage(sample);
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(len) + 16);
  out.insert(out.end(), {0, 0, static_cast<uint8_t>(len >> 24), static_cast<uint8_t>(len >> 16),
                         static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len)});
  bool complet = true;
  if (huit) {
    for (int32_t i = 0; i < len;) {
      if (static_cast<int32_t>(out.size()) >= len) {
        complet = false;
        break;
      }
      const uint8_t b = d[i++];
      if (b == 0x80) {
        out.insert(out.end(), {0x80, 0x00});
        continue;
      }
      int32_t e = 0;
      while (e < 255 && len - i >= 2 && d[i] == b) ++e, ++i;
      // A record costs three bytes, so runs of up to three are written out plainly; the count byte
      // limits a run to 256.
      if (e >= 3) out.insert(out.end(), {0x80, static_cast<uint8_t>(e), b});
      else out.insert(out.end(), static_cast<size_t>(e + 1), b);
    }
  } else {
    // An odd length gets a zero byte to fill its last word; the decoder cuts it off again by the
    // stored length.
    const int32_t mots = (len + 1) / 2;
    auto mot = [&](int32_t i) {
      uint8_t p[2] = {d[2 * i], 2 * i + 1 < len ? d[2 * i + 1] : uint8_t{0}};
      return LitMotHote(p);
    };
    auto ecrit = [&out](int16_t w) {
      out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
      out.push_back(static_cast<uint8_t>(w));
    };
    for (int32_t i = 0; i < mots;) {
      if (static_cast<int32_t>(out.size()) >= len) {
        complet = false;
        break;
      }
      const int16_t w = mot(i++);
      if (w == -32768) {
        out.insert(out.end(), {0x80, 0x00, 0x00});
        continue;
      }
      int32_t e = 0;
      while (e < 255 && i < mots && mot(i) == w) ++e, ++i;
      if (e >= 3) {
        out.insert(out.end(), {0x80, 0x00, static_cast<uint8_t>(e)});
        ecrit(w);
      } else {
        for (int32_t k = 0; k <= e; ++k) ecrit(w);
      }
    }
  }
  // A block that does not shrink the data is dropped.
  if (!complet || static_cast<int32_t>(out.size()) >= len ||
      !RedimensionneCodage(sample, static_cast<int64_t>(out.size()) + kEnteteCodage)) {
    *format = static_cast<uint16_t>(*format & ~kDugitRle);
    return false;
  }
  std::memcpy(DonneesCodage(sample), out.data(), out.size());
  return true;
}

bool DecompacteRLE(Handle sample, int32_t limite) {
  const bool huit = EnteteCodage(sample).bits == 8;
  const int32_t len = LongueurCodage(sample);
  if (len < 6) return false;
  const uint8_t* d = DonneesCodage(sample);
  uint32_t n = (static_cast<uint32_t>(d[2]) << 24) | (d[3] << 16) | (d[4] << 8) | d[5];
  // For 8-bit data the length is also accepted low byte first. Read high byte first, E8 03 00 00
  // would be far above 16 million, so a nonzero first byte with a zero last one is taken the other
  // way round and gives 1000.
  if (huit && d[2] != 0 && d[5] == 0)
    n = (static_cast<uint32_t>(d[5]) << 24) | (d[4] << 16) | (d[3] << 8) | d[2];
  // Checked before the allocation, so a wrong length cannot ask for more than the limit; a
  // negative limit counts as 0.
  if (n > static_cast<uint32_t>(std::max(limite, 0))) return false;
  // The zero filling stands in for data that ends before n bytes are reached.
  std::vector<uint8_t> out(static_cast<size_t>(n) + 1, 0);
  size_t o = 0;
  auto pose = [&](uint8_t b) {
    if (o < n) out[o++] = b;
  };
  int32_t i = 6;
  if (huit) {
    while (i < len && o < n) {
      const uint8_t b = d[i++];
      if (b != 0x80) {
        pose(b);
      } else if (i < len) {
        const uint8_t c = d[i++];
        if (c == 0) pose(0x80);
        else if (i < len)
          for (int32_t k = 0, v = d[i++]; k <= c; ++k) pose(static_cast<uint8_t>(v));
      }
    }
  } else {
    auto posemot = [&](int16_t w) {
      uint8_t p[2];
      EcritMotHote(p, w);
      pose(p[0]);
      pose(p[1]);
    };
    while (i + 1 < len && o < n) {
      const int16_t w = static_cast<int16_t>(LitMotGros(d + i));
      i += 2;
      if (w != -32768) {
        posemot(w);
      } else if (i < len) {
        const uint8_t c = d[i++];
        if (c == 0) posemot(-32768);
        else if (i + 1 < len) {
          const int16_t v = static_cast<int16_t>(LitMotGros(d + i));
          i += 2;
          for (int32_t k = 0; k <= c; ++k) posemot(v);
        }
      }
    }
  }
  // The sample is touched only from here on; the refusals above leave it coded as it was.
  if (!RedimensionneCodage(sample, static_cast<int64_t>(n) + kEnteteCodage)) return false;
  std::memcpy(DonneesCodage(sample), out.data(), n);
  return true;
}
