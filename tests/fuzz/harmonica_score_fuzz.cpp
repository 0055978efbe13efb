// Fuzz entry point of harmonica parts in native score files: the bytes are read as a whole file
// into a fresh document; every staff with a harmonica part then has its holes assigned and its
// numbers placed. No read, assignment or placement may crash; every note's hole is below 20 and
// plays its pitch, or is none.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/files/Chargement.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/tablature/TablatureHarmonica.h"
#include "FuzzDocument.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DocumentPartition* doc = fuzzsupport::NewDocument();
  const int32_t before = SetReadVersion(0);
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  const bool ok = LitFichierPartition(doc, true, false, false);
  RestaureFlux();
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; ok && score != nullptr && i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    TablatureRecord** part = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
    const DonneesHarmonica* d = part != nullptr ? DonneesHarmonicaPartie(*part) : nullptr;
    if (d == nullptr) continue;
    FUZZ_CHECK(d->layout >= 0 && d->layout <= 2 && d->notationStyle >= 0 && d->notationStyle <= 4);
    InstallePartieHarmonica(staff);
    CalculeDoigtesHarmonica(staff);
    for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
      const EvenementRecord* e = EvenementPartie(staff, n);
      if (e == nullptr || e->pitch < 0) continue;
      const int32_t trou = static_cast<uint16_t>(e->secondLink) & 0xFF;
      const int32_t rangee = static_cast<uint16_t>(e->secondLink) >> 8;
      FUZZ_CHECK(trou < kTrousHarmonicaMax || trou == 255);
      if (trou != 255 && (e->flags & 0x20) == 0) FUZZ_CHECK(HauteurTrouHarmonica(staff, rangee & 0x0F, trou) == e->pitch);
      char texte[8];
      LibelleTrouHarmonica(part, trou, texte);
      FUZZ_CHECK(std::strlen(texte) > 0 && std::strlen(texte) < 8);
      GetYTabSymboleHarmonica(staff, e, true);
      LongRect rect{};
      RectNumeroHarmonica(staff, n, &rect);
    }
  }
  fuzzsupport::FreeDocument(doc, ok);
  SetReadVersion(before);
  return 0;
}
