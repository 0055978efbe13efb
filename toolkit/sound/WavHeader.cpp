#include "toolkit/sound/IxelWav.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

bool FormatKnown(int32_t rate, int32_t bits, int32_t channels) {
  return rate >= 1 && rate <= 768000 && (bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
         channels >= 1 && channels <= 8;
}

}  // namespace

// Least form: plain PCM WAV images only; waits for the WAV reader and writer of the audio-file
//   subsystem; `PlayWaveData` ignores its loop setting.
bool ParseWavHeader(const uint8_t** data, int32_t length, int32_t* dataSize, int32_t* rate,
                    int16_t* bits, int16_t* channels) {
  if (!data || !*data || length < 12) return false;
  const uint8_t* p = *data;
  if (memcmp(p, "RIFF", 4) != 0 || memcmp(p + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  uint32_t r = 0, b = 0, c = 0;
  int64_t at = 12;
  while (at + 8 <= length) {
    const uint8_t* chunk = p + at;
    uint32_t size = Le32(chunk + 4);
    int64_t body = at + 8;
    if (memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || body + 16 > length) return false;
      if (Le16(chunk + 8) != 1) return false;  // PCM only
      c = Le16(chunk + 10);
      r = Le32(chunk + 12);
      b = Le16(chunk + 22);
      if (!FormatKnown(static_cast<int32_t>(r > 0x7FFFFFFF ? 0 : r), static_cast<int32_t>(b),
                       static_cast<int32_t>(c)))
        return false;
      haveFormat = true;
    } else if (memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return false;
      int64_t available = length - body;
      int64_t bytes = size < available ? size : available;
      int64_t frameBytes = static_cast<int64_t>(b / 8) * c;
      bytes -= bytes % frameBytes;
      *data = p + body;
      if (dataSize) *dataSize = static_cast<int32_t>(bytes);
      if (rate) *rate = static_cast<int32_t>(r);
      if (bits) *bits = static_cast<int16_t>(b);
      if (channels) *channels = static_cast<int16_t>(c);
      return true;
    }
    at = body + size + (size & 1);
  }
  return false;
}

// Least form: plain PCM WAV images only; waits for the WAV reader and writer of the audio-file
//   subsystem; `PlayWaveData` ignores its loop setting.
Handle MakeWavHeader(int32_t rate, int16_t bits, int16_t channels, int16_t, int32_t frames,
                     int32_t, int32_t, int32_t, int32_t* dataLength) {
  if (!FormatKnown(rate, bits, channels) || frames < 0) return nullptr;
  int64_t bytes = static_cast<int64_t>(frames) * channels * (bits / 8);
  if (bytes > 0x7FFFFFFF - 44) return nullptr;
  Handle h = IxelNewHandleClear(44, FourCC("wavh"));
  if (!h) return nullptr;
  uint8_t* p = reinterpret_cast<uint8_t*>(*h);
  memcpy(p, "RIFF", 4);
  Put32(p + 4, static_cast<uint32_t>(36 + bytes));
  memcpy(p + 8, "WAVEfmt ", 8);
  Put32(p + 16, 16);
  Put16(p + 20, 1);
  Put16(p + 22, static_cast<uint16_t>(channels));
  Put32(p + 24, static_cast<uint32_t>(rate));
  Put32(p + 28, static_cast<uint32_t>(rate * channels * (bits / 8)));
  Put16(p + 32, static_cast<uint16_t>(channels * (bits / 8)));
  Put16(p + 34, static_cast<uint16_t>(bits));
  memcpy(p + 36, "data", 4);
  Put32(p + 40, static_cast<uint32_t>(bytes));
  if (dataLength) *dataLength = static_cast<int32_t>(bytes);
  return h;
}
