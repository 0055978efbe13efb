/*
 * Moves PCM samples of 8, 16, 24 or 32 bits through a common signed 32-bit form, in which narrower
 * samples fill the top bits. LitEchantillon32 and EcritEchantillon32 are the two directions, and
 * ReechantillonneSon uses them on either side of a linear interpolation. The resampling ratio
 * comes from the block sizes of the two rates, not from the rates themselves.
 */
#include "engine/audio/EchantillonsPCM.h"

#include <climits>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {

// The first byte in memory of the value 1 is 0 only when the high byte comes first.
bool HoteBigEndian() {
  const uint16_t v = 1;
  uint8_t b;
  std::memcpy(&b, &v, 1);
  return b == 0;
}

}  // namespace

bool LargeurEchantillonConnue(int16_t width) {
  return width == 8 || width == 16 || width == 24 || width == 32;
}

int32_t SatureEchantillon(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t EchantillonsParBloc(int32_t rate) {
  // A rate of 0 or less (a damaged file) has no block.
  if (rate <= 0) return 0;
  // 22050 Hz gives 110; 8000 Hz gives 39.9, rounded to 40.
  return static_cast<int32_t>(static_cast<double>(rate) * 220.0 / 44100.0 + 0.5);
}

int32_t LitEchantillon32(const void* p, int16_t width, int16_t byteOrder) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  if (b == nullptr) return 0;
  switch (width) {
    case 8:
      // 8-bit samples are stored unsigned around 0x80. Flipping the top bit makes them signed:
      // 0x80 gives 0 and 0xFF gives 0x7F000000.
      return static_cast<int32_t>(static_cast<uint32_t>(b[0] ^ 0x80) << 24);
    case 16: {
      bool big = byteOrder < 0 ? HoteBigEndian() : byteOrder > 0;
      uint16_t v = big ? static_cast<uint16_t>((b[0] << 8) | b[1])
                       : static_cast<uint16_t>((b[1] << 8) | b[0]);
      return static_cast<int32_t>(static_cast<uint32_t>(v) << 16);
    }
    case 24:
      // 24-bit samples are read as little-endian whatever byteOrder says, and 32-bit ones in host
      // order.
      return static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 8) |
                                  (static_cast<uint32_t>(b[1]) << 16) |
                                  (static_cast<uint32_t>(b[2]) << 24));
    case 32: {
      int32_t v;
      std::memcpy(&v, b, 4);
      return v;
    }
    default:
      return 0;
  }
}

// The reverse of LitEchantillon32. Low bits are cut off, not rounded: 0x12345678 is written as
// 0x1234 at 16 bits. An unknown width writes nothing.
void EcritEchantillon32(int32_t value, int16_t width, void* p, int16_t byteOrder) {
  uint8_t* b = static_cast<uint8_t*>(p);
  if (b == nullptr) return;
  uint32_t u = static_cast<uint32_t>(value);
  switch (width) {
    case 8:
      b[0] = static_cast<uint8_t>((u >> 24) ^ 0x80);
      break;
    case 16: {
      bool big = byteOrder < 0 ? HoteBigEndian() : byteOrder > 0;
      uint8_t hi = static_cast<uint8_t>(u >> 24), lo = static_cast<uint8_t>(u >> 16);
      b[0] = big ? hi : lo;
      b[1] = big ? lo : hi;
      break;
    }
    case 24:
      b[0] = static_cast<uint8_t>(u >> 8);
      b[1] = static_cast<uint8_t>(u >> 16);
      b[2] = static_cast<uint8_t>(u >> 24);
      break;
    case 32:
      std::memcpy(b, &value, 4);
      break;
    default:
      break;
  }
}

Ptr ReechantillonneSon(const void* data, int32_t count, int32_t inRate, int16_t inWidth,
                       bool isSigned, int32_t outRate, int16_t outWidth, int32_t* outCount) {
  int64_t h = EchantillonsParBloc(inRate), g = EchantillonsParBloc(outRate);
  int64_t n = 0;
  // Counts and positions in 64-bit integers: single precision drifts past 2^24 samples.
  if (h > 0 && g > 0 && count > 0) n = static_cast<int64_t>(count) * g / h;
  int64_t octets = LargeurEchantillonConnue(outWidth) ? outWidth / 8 : 0;
  // A result too large for a 32-bit byte count becomes an empty one.
  if (n * (octets ? octets : 1) > INT32_MAX) n = 0;
  if (outCount) *outCount = static_cast<int32_t>(n);
  // At least one byte is requested, so null means a failed allocation and not an empty result.
  Ptr out = IxelNewPtr(static_cast<int32_t>(n * octets > 0 ? n * octets : 1), FourCC("nopd"));
  if (out == nullptr) return nullptr;
  const uint8_t* in = static_cast<const uint8_t*>(data);
  int64_t inOctets = LargeurEchantillonConnue(inWidth) ? inWidth / 8 : 0;
  for (int64_t j = 0; j < n; ++j) {
    // Output 3 with sizes 110 and 220 falls at 330 / 220: sample 1 and a remainder of 110, so
    // halfway to sample 2.
    int64_t i = j * h / g;
    int64_t reste = j * h % g;
    int32_t s0 = inOctets ? LitEchantillon32(in + i * inOctets, inWidth, -1) : 0;
    int32_t v = s0;
    // The last input sample has no right neighbour and is used as it is, which keeps the read
    // inside the data.
    if (reste != 0 && i < count - 1) {
      double r = static_cast<double>(reste) / static_cast<double>(g);
      int32_t s1 = LitEchantillon32(in + (i + 1) * inOctets, inWidth, -1);
      v = SatureEchantillon(static_cast<int64_t>((1.0 - r) * s0 + r * s1));
    }
    if (!isSigned) v = static_cast<int32_t>(static_cast<uint32_t>(v) ^ 0x80000000u);
    if (octets) EcritEchantillon32(v, outWidth, out + j * octets, -1);
  }
  return out;
}
