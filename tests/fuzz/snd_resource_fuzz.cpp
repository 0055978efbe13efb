// 'snd ' resources and WAV headers: a converted sound and a parsed header never reach
// beyond the bytes given.
#include <cstring>

#include "FuzzSupport.h"

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/sound/IxelWav.h"

// Runs the same bytes through two separate readers, first as a sound resource copied into a
// handle, then as a WAV header parsed in place.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  Handle snd = IxelNewHandle(static_cast<int32_t>(size), FourCC("fuzz"));
  if (!snd) return 0;
  if (size) memcpy(*snd, data, size);
  Handle wav = nullptr;
  if (SndResourceToWav(snd, &wav) == noErr) {
    FUZZ_CHECK(wav != nullptr);
    // The converted sound may add at most a 44-byte WAV header to the input's size.
    FUZZ_CHECK(IxelGetHandleSize(wav) <= static_cast<int32_t>(size) + 44);
  }
  IxelDisposeHandle(wav);
  IxelDisposeHandle(snd);

  const uint8_t* p = data;
  int32_t bytes = 0, rate = 0;
  int16_t bits = 0, channels = 0;
  if (ParseWavHeader(&p, static_cast<int32_t>(size), &bytes, &rate, &bits, &channels)) {
    FUZZ_CHECK(p >= data && p + bytes <= data + size);
    FUZZ_CHECK(channels > 0 && bits > 0 && rate > 0);
    // The data must hold whole frames: 16-bit stereo takes 4 bytes a frame, so 12 bytes pass and
    // 10 fail.
    FUZZ_CHECK(bytes % (channels * bits / 8) == 0);
  }
  return 0;
}
