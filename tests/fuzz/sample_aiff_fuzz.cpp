// Fuzz entry point of the sample editor's AIFF and AIFF-C import: the bytes are read alone, then
// imported into the current zone of an edit, then given to the import of one file (WAV, bank,
// AIFF in turn); a refused file leaves the working sample as it was, an accepted one holds whole
// frames at a standard rate.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "engine/dialogs/samples/ConvertisseurSon.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AiffLu lu;
  if (LitAiff(data, size, &lu) == ErreurAiff::kAucune) {
    FUZZ_CHECK(lu.canaux > 0);
    FUZZ_CHECK(lu.frequence >= 1 && lu.frequence <= 1000000);
    FUZZ_CHECK(lu.donnees.size() <= size);
  }
  static const std::string chemin = fuzzsupport::HomeFile("fuzz.aif");
  if (!fuzzsupport::WriteFile(chemin, data, size)) return 0;
  auto ins = std::make_unique<InstrumentRecord>();
  ins->sons.IsCustomDigitalSounds = 1;
  for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
  if (DebuteEditionSon(nullptr, ins.get()) != 1) return 0;
  SetProgrammeConvertisseur("/nonexistent/converter");  // the outside converter is not fuzzed
  Handle avant = IxelHandToHand(SonCourant(), FourCC("fzai"));
  const int16_t r = ImporteAiff(nullptr, chemin.c_str());
  Handle apres = SonCourant();
  if (r == 1) {
    EnteteEchantillon e;
    std::memcpy(&e, *apres, sizeof e);
    FUZZ_CHECK(e.bits == 8 || e.bits == 16);
    FUZZ_CHECK(e.valeurs[2] >= 1);
    FUZZ_CHECK(IxelGetHandleSize(apres) >= kTailleEnteteEchantillon + e.valeurs[2] * (e.bits / 8));
    const int32_t hz = HertzFrequenceEchantillon(e.rate);
    FUZZ_CHECK(hz == 11025 || hz == 22050 || hz == 44100 || hz == 48000 || hz == 96000);
  } else {
    FUZZ_CHECK(IxelGetHandleSize(apres) == IxelGetHandleSize(avant));
    FUZZ_CHECK(std::memcmp(*apres, *avant, static_cast<size_t>(IxelGetHandleSize(avant))) == 0);
  }
  IxelDisposeHandle(avant);
  avant = IxelHandToHand(SonCourant(), FourCC("fzai"));
  const bool installe = ImporteFichierSonChemin(nullptr, chemin.c_str());
  apres = SonCourant();
  if (!installe) {
    FUZZ_CHECK(IxelGetHandleSize(apres) == IxelGetHandleSize(avant));
    FUZZ_CHECK(std::memcmp(*apres, *avant, static_cast<size_t>(IxelGetHandleSize(avant))) == 0);
  } else {
    EnteteEchantillon e;
    std::memcpy(&e, *apres, sizeof e);
    FUZZ_CHECK(e.bits == 8 || e.bits == 16);
    FUZZ_CHECK(IxelGetHandleSize(apres) >= kTailleEnteteEchantillon + e.valeurs[2] * (e.bits / 8));
  }
  IxelDisposeHandle(avant);
  ResetEditionSon();
  for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
  return 0;
}
