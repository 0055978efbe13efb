// Fuzz entry point of the sample editor's MPEG and Ogg Vorbis imports: the bytes as an ".mp3"
// and as an ".ogg" file imported into the current zone of an edit; a refused file leaves the
// working sample as it was, an accepted one holds whole 16-bit frames at a standard rate.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/samples/Echantillons.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string mp3 = fuzzsupport::HomeFile("fuzz.mp3"), ogg = fuzzsupport::HomeFile("fuzz.ogg");
  if (!fuzzsupport::WriteFile(mp3, data, size) || !fuzzsupport::WriteFile(ogg, data, size)) return 0;
  auto ins = std::make_unique<InstrumentRecord>();
  ins->sons.IsCustomDigitalSounds = 1;
  for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
  if (DebuteEditionSon(nullptr, ins.get()) != 1) return 0;
  for (int k = 0; k < 2; ++k) {
    Handle avant = IxelHandToHand(SonCourant(), FourCC("fzcp"));
    const int16_t r = k == 0 ? ImporteMp3(nullptr, mp3.c_str()) : ImporteOgg(nullptr, ogg.c_str());
    Handle apres = SonCourant();
    if (r == 1) {
      EnteteEchantillon e;
      std::memcpy(&e, *apres, sizeof e);
      FUZZ_CHECK(e.bits == 16);
      FUZZ_CHECK(IxelGetHandleSize(apres) >= kTailleEnteteEchantillon + 2 * e.valeurs[2]);
    } else {
      FUZZ_CHECK(IxelGetHandleSize(apres) == IxelGetHandleSize(avant));
      FUZZ_CHECK(std::memcmp(*apres, *avant, static_cast<size_t>(IxelGetHandleSize(avant))) == 0);
    }
    IxelDisposeHandle(avant);
  }
  ResetEditionSon();
  for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
  return 0;
}
