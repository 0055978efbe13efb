// Fuzz entry point of the PostProcess.cfg reader: the bytes as the file's text. The equalizer
// count stays within its 11 levels, and the settings written back read as the same record.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/paths/FichiersCfg.h"
#include "engine/playback/PostProcess.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LitTextePostProcess(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
  ReglagesPostTraitement lu = ReglagesPostTraitementUtilisateur();
  FUZZ_CHECK(lu.nbNiveauxEgaliseur >= 0 && lu.nbNiveauxEgaliseur <= 11);
  Handle h = IxelNewHandle(0, FourCC("fuzz"));
  if (h == nullptr) return 0;
  const Handle avant = CfgOuvreHandle(h);
  FUZZ_CHECK(EcritPostProcessCfg(&lu));
  CfgOuvreHandle(avant);
  HLock(h);
  LitTextePostProcess(*h, IxelGetHandleSize(h));
  HUnlock(h);
  IxelDisposeHandle(h);
  ReglagesPostTraitement relu = ReglagesPostTraitementUtilisateur();
  // Switches are written as 0 or 1; the count becomes 11.
  for (uint8_t* s : {&lu.IsReverb, &lu.IsSurround, &lu.IsNoiseRed, &lu.IsBassBoost, &lu.IsAgc}) *s = *s != 0;
  lu.nbNiveauxEgaliseur = 11;
  FUZZ_CHECK(std::memcmp(&lu, &relu, sizeof lu) == 0);
  return 0;
}
