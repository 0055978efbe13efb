// MPEG audio decoding in memory: any bytes give a result, whole blocks and no read outside them.
#include "FuzzSupport.h"

#include "engine/codecs/Codecs.h"

namespace {

void Compte(const int16_t* samples, int32_t values, void* user) {
  FUZZ_CHECK(values >= 0 && values <= 1152);
  int64_t somme = 0;
  for (int32_t i = 0; i < values; ++i) somme += samples[i];
  *static_cast<int64_t*>(user) += somme != 0 ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  int64_t blocs = 0;
  int32_t rate = 0;
  bool stereo = false;
  const int32_t r = DecodeMpegMemoire(data, static_cast<int32_t>(size), Compte, &blocs, &rate, &stereo);
  FUZZ_CHECK(r == 0 || r == -1);
  if (r == 0) FUZZ_CHECK(rate >= 16000 && rate <= 48000);
  return 0;
}
