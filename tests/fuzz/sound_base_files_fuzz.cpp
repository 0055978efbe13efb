// Fuzz entry point of the sound base's own files: the first byte chooses the reader (0 the
// cache file, 1 "PathBase.cfg", 2 the replacement table, 3 a 'Dgig' template, 4 a "%05d.rsd"
// sample file read through the loader), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  const uint8_t kind = in.Byte();
  switch (kind % 5) {
    case 0:
      if (DecodeCacheBase(in.data, in.size, 0)) {
        for (int16_t i = 0; i < NbFichiersBase(); ++i) FUZZ_CHECK(std::strlen(GetFichierBase(i)->name) < 256);
        for (int32_t i = 0; i < GetNbSonsBase(); ++i) {
          const SoundBaseEntry* e = GetEntreeIndex(i);
          FUZZ_CHECK(e->fileIndex >= -1 && e->fileIndex < NbFichiersBase());
        }
        char name[255];
        FindNearestSoundBaseEntry(0, name);
        ChoisitSonBase(21038, false);
      }
      LibereIndexBase();
      break;
    case 1: {
      char path[781];
      DecodePathBase(in.data, static_cast<int32_t>(in.size), path);
      FUZZ_CHECK(std::strlen(path) <= 780);
      break;
    }
    case 2: {
      for (int16_t n : {0, 2400, 20125, 20163}) AjouteEntreeBase(0, n, -1, 0, "x", 0, 0);
      const std::string text(reinterpret_cast<const char*>(in.data), in.size);
      AppliqueTableRemplacement(text.c_str());
      LibereIndexBase();
      break;
    }
    case 3: {
      SampleTemplate t;
      if (TemplateDepuisDgig(in.data, static_cast<int32_t>(in.size), &t))
        FUZZ_CHECK(t.NumberOfDigitalSounds >= 0 && t.NumberOfDigitalSounds <= 256);
      break;
    }
    case 4: {
      // The record asked, then the file; read twice: by searching, then through the position cache.
      const int16_t record = static_cast<int16_t>(in.Byte());
      const std::string path = fuzzsupport::HomeFile("00001.rsd");
      if (!fuzzsupport::WriteFile(path, in.data, in.size)) break;
      OubliePositionsEchantillons();
      for (int pass = 0; pass < 2; ++pass)
        if (Handle h = LitEnregistrementRsd(path.c_str(), 1, record)) {
          FUZZ_CHECK(IxelGetHandleSize(h) >= 22);
          IxelDisposeHandle(h);
        }
      break;
    }
  }
  return 0;
}
