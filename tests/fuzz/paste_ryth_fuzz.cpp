// Pasting rhythm ranges ('RYTH'): any clipboard data either pastes ranges inside the target
// span, naming the score's rhythms, or leaves the band and the rhythms as they were.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/rhythmband/BandeRythmes.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/Plages.h"
#include "engine/selection/CommandesSelection.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// Reduces the rhythm band to a list of numbers, the rhythm and instrument counts and then four
// fields per range, so that two states compare with one ==. The fuzz entry sets up one instrument,
// one rhythm and one range, parses the bytes directly, then pastes them from the clipboard and
// compares this list before and after a refusal. What the band then holds is copied and pasted
// once more.
std::vector<int32_t> Etat(PartitionHandle score) {
  std::vector<int32_t> v{NbRythmes(score), (*score)->instrumentCount};
  Handle list = (*score)->rangeList1;
  for (int32_t i = 0; i < NbPlages(list); ++i) {
    const Plage p = PlagesDe(list)[i];
    v.insert(v.end(), {p.row, p.first, p.last, p.key});
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore s(12);
  (*s.score)->rangeList1 = CreeBandeRythmes();
  CreeInstrumentNumero(s.score, 20036, "Kit", 0);
  const int16_t k = AjouteRythme(s.score, 0);
  std::strcpy(GetRythme(s.score, k)->name, "Rock");
  AjoutePlage((*s.score)->rangeList1, -1, 0, 1, 2, k);
  DonneesRythmes d{};
  // A successful read hands over data that must be released here; the paste below parses the same
  // bytes again by itself.
  if (LitDonneesRythmes(data, static_cast<int32_t>(size), &d)) {
    FUZZ_CHECK(d.ranges != nullptr && d.measures >= 1);
    LibereDonneesRythmes(&d);
  }
  ZeroScrap();
  CopieInstrumentsPressePapiers(s.score);
  PutScrap(static_cast<int32_t>(size), FourCC("RYTH"), data);
  const std::vector<int32_t> avant = Etat(s.score);
  if (!ColleRythmesPressePapiers(s.score, 3, 9, false)) FUZZ_CHECK(Etat(s.score) == avant);
  Handle list = (*s.score)->rangeList1;
  for (int32_t i = 0; i < NbPlages(list); ++i) {
    const Plage p = PlagesDe(list)[i];
    // The lower bound is 1 although the paste targets 3 to 9, because the range set up earlier
    // over 1 to 2 may still be in the list.
    FUZZ_CHECK(p.first <= p.last && p.first >= 1 && p.last <= 9);
    // The count is read after the paste, since a paste may add rhythms.
    FUZZ_CHECK(p.key >= 0 && p.key < NbRythmes(s.score));
  }
  CopieRythmesPressePapiers(s.score, 0, 11);
  ColleRythmesPressePapiers(s.score, 0, 11, true);
  LibereMotifsPartition(s.score);
  LibereBandeRythmes(s.score);
  IxelDisposePtr(reinterpret_cast<Ptr>((*s.score)->instruments));
  ZeroScrap();
  return 0;
}
