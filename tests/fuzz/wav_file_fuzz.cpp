// Fuzz entry point of the WAV reader: the bytes as a file read into a sample handle; a refused
// file leaves the handle as it was, an accepted one holds whole mono frames.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "toolkit/sound/FichiersWav.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

// The input is written to a file and read twice: first its header alone, whose data range must
// stay within the input, then the whole file into a handle with known content. On acceptance the
// sample is written out and read again, and both handles must have the same size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string chemin = fuzzsupport::HomeFile("fuzz.wav");
  if (!fuzzsupport::WriteFile(chemin, data, size)) return 0;
  FILE* f = OpenFileByPath(chemin.c_str(), "rb");
  if (f != nullptr) {
    InfosEnteteWav h;
    if (LitEnteteWavDetail(f, &h) == ErreurWav::kAucune) {
      FUZZ_CHECK(h.tailleDonnees >= 0);
      FUZZ_CHECK(h.debutDonnees + h.tailleDonnees <= static_cast<int64_t>(size));
      // Two channels of 16 bits make frames of 2 * 16 / 8 = 4 bytes, so a data size of 10 would
      // fail here.
      FUZZ_CHECK(h.tailleDonnees % (h.canaux * h.bits / 8) == 0);
    }
    std::fclose(f);
  }
  Handle sample = IxelNewHandleClear(kTailleEnteteEchantillon + 4, FourCC("fzwv"));
  if (sample == nullptr) return 0;
  (*sample)[kTailleEnteteEchantillon] = 7;
  // Taken once the byte after the header is 7, so a refused read that clears or resizes the handle
  // is noticed.
  std::vector<uint8_t> avant(reinterpret_cast<uint8_t*>(*sample),
                             reinterpret_cast<uint8_t*>(*sample) + IxelGetHandleSize(sample));
  if (LitFichierWav(chemin.c_str(), sample) == 1) {
    EnteteEchantillon e;
    std::memcpy(&e, *sample, sizeof e);
    FUZZ_CHECK(e.bits == 8 || e.bits == 16);
    // valeurs[2] counts values, not bytes: 100 values of 16 bits need 200 bytes after the header.
    FUZZ_CHECK(IxelGetHandleSize(sample) == kTailleEnteteEchantillon + e.valeurs[2] * (e.bits / 8));
    const std::string copie = fuzzsupport::HomeFile("fuzz-out.wav");
    FUZZ_CHECK(EcritFichierWav(copie.c_str(), sample, 0, 0) == 1);
    Handle relu = IxelNewHandleClear(kTailleEnteteEchantillon, FourCC("fzwv"));
    FUZZ_CHECK(LitFichierWav(copie.c_str(), relu) == 1);
    FUZZ_CHECK(IxelGetHandleSize(relu) == IxelGetHandleSize(sample));
    IxelDisposeHandle(relu);
  } else {
    FUZZ_CHECK(IxelGetHandleSize(sample) == static_cast<int32_t>(avant.size()));
    FUZZ_CHECK(std::memcmp(*sample, avant.data(), avant.size()) == 0);
  }
  IxelDisposeHandle(sample);
  return 0;
}
