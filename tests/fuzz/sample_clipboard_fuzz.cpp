// Fuzz entry point of the sample editor's clipboard entries: the first byte picks the command
// (paste, paste over, mix), the next 24 bytes are the 'SAMP' entry, the rest the 'DATA' entry;
// the working sample always holds whole frames behind its header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/samples/Echantillons.h"
#include "engine/dialogs/samples/CommandesEditionSon.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int16_t commandes[3] = {kEditionColle, kEditionColleSurSelection, kEditionMixe};
  const int16_t commande = commandes[data[0] % 3];
  const size_t samp = size - 1 < 24 ? size - 1 : 24;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(samp), FourCC("SAMP"), data + 1);
  if (size > 25) PutScrap(static_cast<int32_t>(size - 25), FourCC("DATA"), data + 25);
  auto ins = std::make_unique<InstrumentRecord>();
  ins->sons.IsCustomDigitalSounds = 1;
  for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
  if (DebuteEditionSon(nullptr, ins.get()) != 1) return 0;
  // A 16-bit working sample of 40 frames, 10 to 30 selected.
  Handle h = SonCourant();
  IxelSetHandleSize(h, kTailleEnteteEchantillon + 80);
  EnteteEchantillon e;
  std::memcpy(&e, *h, sizeof e);
  e.valeurs[2] = 40;
  std::memcpy(*h, &e, sizeof e);
  GetEtatEditionSon().selectionDebut = 10;
  GetEtatEditionSon().selectionFin = 30;
  ExecuteMenuEdition(nullptr, commande);
  h = SonCourant();
  std::memcpy(&e, *h, sizeof e);
  FUZZ_CHECK(e.bits == 16);
  FUZZ_CHECK(e.valeurs[2] >= 20);
  FUZZ_CHECK(IxelGetHandleSize(h) >= kTailleEnteteEchantillon + 2 * e.valeurs[2]);
  if (commande != kEditionColle) FUZZ_CHECK(e.valeurs[2] == 40);
  ResetEditionSon();
  for (Handle& s : ins->sons.echantillons) s = IxelDisposeHandle(s);
  ResetScrapState();
  return 0;
}
