// Fuzz entry point of the raw-data import: the first 16 bytes choose the format (rate, bits,
// byte order, sign, channels) and a byte range that may lie anywhere, the rest is the file. A
// refused range leaves the working sample as it was; an accepted one holds whole frames.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/samples/Echantillons.h"
#include "engine/dialogs/samples/ConvertisseurSon.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  FormatBrut f;
  int32_t debut = 0, fin = 0;
  uint16_t hz = 0;
  std::memcpy(&hz, data, 2);
  std::memcpy(&debut, data + 4, 4);
  std::memcpy(&fin, data + 8, 4);
  f.frequence = hz;
  f.bits = (data[2] & 1) ? 8 : 16;
  f.petitBoutiste = (data[2] & 2) != 0;
  f.signe = (data[2] & 4) != 0;
  f.mono = (data[2] & 8) != 0;
  f.debut = debut;
  f.fin = fin;
  static const std::string chemin = fuzzsupport::HomeFile("fuzz.raw");
  if (!fuzzsupport::WriteFile(chemin, data + 16, size - 16)) return 0;
  auto ins = std::make_unique<InstrumentRecord>();
  ins->sons.IsCustomDigitalSounds = 1;
  for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
  if (DebuteEditionSon(nullptr, ins.get()) != 1) return 0;
  Handle avant = IxelHandToHand(SonCourant(), FourCC("fzbr"));
  FormatBrut v = f;
  const bool valide = ValideFormatBrut(static_cast<int64_t>(size - 16), &v);
  FUZZ_CHECK(!valide || (v.debut >= 0 && v.debut <= v.fin && v.fin <= static_cast<int64_t>(size - 16)));
  const int16_t r = ImporteBrutFormat(nullptr, chemin.c_str(), f);
  Handle apres = SonCourant();
  if (r == 1) {
    FUZZ_CHECK(valide);
    EnteteEchantillon e;
    std::memcpy(&e, *apres, sizeof e);
    FUZZ_CHECK(e.bits == 8 || e.bits == 16);
    FUZZ_CHECK(e.valeurs[2] >= 1);
    FUZZ_CHECK(IxelGetHandleSize(apres) >= kTailleEnteteEchantillon + e.valeurs[2] * (e.bits / 8));
  } else {
    FUZZ_CHECK(IxelGetHandleSize(apres) == IxelGetHandleSize(avant));
    FUZZ_CHECK(std::memcmp(*apres, *avant, static_cast<size_t>(IxelGetHandleSize(avant))) == 0);
  }
  IxelDisposeHandle(avant);
  ResetEditionSon();
  for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
  return 0;
}
