// The audio reading of NewRawTable: WAV and AIFF files into interleaved host-order frames.
#include <cstring>
#include <vector>

#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "script/objects/RawTables.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/FichiersWav.h"

namespace {

// A decoded sound: bytes as stored, their width, order and channel count.
struct RtaSource {
  // Borrowed, not owned: it points into the caller's file bytes or into a local AiffLu, and must
  // stay valid until RtaConvert has copied the samples.
  const uint8_t* data = nullptr;
  size_t size = 0;
  int32_t rate = 0;
  int16_t bits = 0;
  int16_t channels = 0;
  bool bigEndian = false;
  bool signed8 = false;
};

// Bytes are gathered from the most significant down, whichever order they are stored in.
// Little-endian 01 02 03 gives v = 0x030201, returned as 0x03020100; a 16-bit 0xFF80 is shifted up
// to 0xFF800000 and back down to -128.
int32_t RtaReadSample(const uint8_t* p, int16_t bytes, bool bigEndian) {
  uint32_t v = 0;
  for (int16_t i = 0; i < bytes; ++i) {
    const uint8_t b = bigEndian ? p[i] : p[bytes - 1 - i];
    v = (v << 8) | b;
  }
  // Sign extension from the sample's width, then widened to 32 bits for 24-bit data.
  const int shift = 32 - bytes * 8;
  const auto s = static_cast<int32_t>(v << shift);
  return bytes == 3 ? s : s >> shift;
}

// The frames as 8-bit (as stored), 16-bit or 32-bit host integers (24 bits become 32).
Handle RtaConvert(const RtaSource& in, int32_t* rate, bool* stereo, int16_t* bits, bool* signed8) {
  // These checks also keep frameBytes from being zero. The output parameters are written only on
  // success.
  if (in.rate <= 0 || (in.channels != 1 && in.channels != 2)) return nullptr;
  if (in.bits != 8 && in.bits != 16 && in.bits != 24 && in.bits != 32) return nullptr;
  const int16_t inBytes = static_cast<int16_t>(in.bits / 8);
  const int16_t outBytes = in.bits == 24 ? 4 : inBytes;
  const size_t frameBytes = static_cast<size_t>(inBytes) * static_cast<size_t>(in.channels);
  // An incomplete last frame is dropped: 10 bytes of 16-bit stereo make 2 frames of 4 bytes, so 4
  // samples.
  const size_t frames = in.size / frameBytes;
  const size_t samples = frames * static_cast<size_t>(in.channels);
  // The limit applies to the output, which for 24-bit input is a third larger than the input, and
  // keeps the int32_t cast in range.
  if (samples * outBytes > 0x7FFFFFF0u) return nullptr;
  Handle out = IxelNewHandle(static_cast<int32_t>(samples * outBytes), FourCC("rauf"));
  if (out == nullptr) return nullptr;
  uint8_t* o = HandleData<uint8_t>(out);
  for (size_t i = 0; i < samples; ++i) {
    const uint8_t* p = in.data + i * inBytes;
    if (inBytes == 1) {
      o[i] = p[0];
    } else if (outBytes == 2) {
      const auto s = static_cast<int16_t>(RtaReadSample(p, 2, in.bigEndian));
      std::memcpy(o + i * 2, &s, 2);
    } else {
      const int32_t s = RtaReadSample(p, inBytes, in.bigEndian);
      std::memcpy(o + i * 4, &s, 4);
    }
  }
  *rate = in.rate;
  *stereo = in.channels == 2;
  *bits = static_cast<int16_t>(outBytes * 8);
  *signed8 = in.signed8;
  return out;
}

}  // namespace

// WAV is tried first, and AIFF only when the WAV header is refused. An accepted WAV header with
// impossible offsets gives null at once. The caller owns the returned handle.
Handle DecodeAudioFileBytes(const uint8_t* bytes, size_t size, int32_t* rate, bool* stereo, int16_t* bits,
                            bool* signed8) {
  if (bytes == nullptr) return nullptr;
  RtaSource in;
  InfosEnteteWav wav;
  if (LitEnteteWavMemoire(bytes, size, &wav) == ErreurWav::kAucune) {
    if (wav.debutDonnees < 0 || static_cast<uint64_t>(wav.debutDonnees) > size || wav.tailleDonnees < 0) return nullptr;
    in.data = bytes + wav.debutDonnees;
    // The declared length is cut to the bytes present: data at 44 in a 1000-byte file, declared as
    // 5000, gives 956. The check above keeps the subtraction from wrapping.
    in.size = std::min<size_t>(static_cast<size_t>(wav.tailleDonnees), size - static_cast<size_t>(wav.debutDonnees));
    in.rate = wav.frequence;
    in.bits = wav.bits;
    in.channels = wav.canaux;
    return RtaConvert(in, rate, stereo, bits, signed8);
  }
  AiffLu aiff;
  if (LitAiff(bytes, size, &aiff) != ErreurAiff::kAucune) return nullptr;
  in.data = aiff.donnees.data();
  in.size = aiff.donnees.size();
  in.rate = aiff.frequence;
  in.bits = aiff.bits;
  in.channels = aiff.canaux;
  in.bigEndian = true;
  in.signed8 = true;
  return RtaConvert(in, rate, stereo, bits, signed8);
}

Handle LoadAudioFileSamples(const char* path, int32_t* rate, bool* stereo, int16_t* bits, bool* signed8) {
  Handle file = path != nullptr ? ReadFileToHandle(path) : nullptr;
  if (file == nullptr) return nullptr;
  const Handle samples = DecodeAudioFileBytes(HandleData<uint8_t>(file), static_cast<size_t>(IxelGetHandleSize(file)),
                                              rate, stereo, bits, signed8);
  // The samples have their own handle, so the file's is released whether or not decoding worked.
  IxelDisposeHandle(file);
  return samples;
}
