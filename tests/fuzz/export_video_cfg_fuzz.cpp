// Fuzz entry point of the ExportVideo.cfg reader: the bytes as the file's text. Every text stays
// terminated within its field, and the checks bound what was read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/audio/ExportVideo.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReglagesExportVideo r{};
  LitTexteReglagesVideo(reinterpret_cast<const char*>(data), static_cast<int32_t>(size), &r);
  FUZZ_CHECK(std::memchr(r.destFileFormat, 0, sizeof r.destFileFormat) != nullptr);
  FUZZ_CHECK(std::memchr(r.imageFond, 0, sizeof r.imageFond) != nullptr);
  for (int i = 0; i < 3; ++i) {
    FUZZ_CHECK(std::memchr(r.avant[i], 0, sizeof r.avant[i]) != nullptr);
    FUZZ_CHECK(std::memchr(r.apres[i], 0, sizeof r.apres[i]) != nullptr);
  }
  VerifieReglagesVideo(&r);
  FUZZ_CHECK(r.fps >= 2 && r.fps <= 200 && r.sizeX >= 32 && r.sizeY >= 32);
  FUZZ_CHECK(r.textDuration >= 0 && r.textDuration <= 16 && r.fadeDuration >= 0 && r.fadeDuration <= 16);
  FUZZ_CHECK(r.mode >= 0 && r.mode <= 2);
  return 0;
}
