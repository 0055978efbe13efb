// Pasting accompaniment ranges ('ACCO'): any clipboard data either pastes ranges inside
// the target span, naming existing lines, or nothing.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include <cstring>

#include "engine/drawing/Accompagnements.h"
#include "engine/selection/PressePapiersAccompagnements.h"
#include "engine/files/PartitionFichier.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/Plages.h"
#include "toolkit/scrap/IxelScrap.h"

// Feeds the same bytes to the 'ACCO' parser directly and then, through the scrap, to a paste over
// 3 to 9. The ranges and lines left in the score are checked against each other, then copied and
// pasted once more over a wider span.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore s(12);
  (*s.score)->rangeList0 = NouvelleListePlages(0);
  DonneesAccompagnements d{};
  if (LitDonneesAccompagnements(data, static_cast<int32_t>(size), &d)) {
    FUZZ_CHECK(d.ranges != nullptr);
    LibereDonneesAccompagnements(&d);
  }
  ZeroScrap();
  PutScrap(static_cast<int32_t>(size), FourCC("ACCO"), data);
  ColleAccompagnements(s.score, 3, 9, false);
  Handle list = (*s.score)->rangeList0;
  // Without an accompaniment list this is 0, so a single pasted range would fail the key check
  // below.
  const int32_t lines = (*s.score)->accompaniments ? (*s.score)->accompanimentCount : 0;
  FUZZ_CHECK(lines == NbLignesAccompagnement((*s.score)->accompaniments));
  for (int32_t i = 0; i < NbPlages(list); ++i) {
    const Plage p = PlagesDe(list)[i];
    // A key is an index into the lines: with 2 lines only 0 and 1 pass.
    FUZZ_CHECK(p.first >= 3 && p.last <= 9 && p.first <= p.last);
    FUZZ_CHECK(p.key >= 0 && p.key < lines);
  }
  // Nothing is checked after this second round; it only has to complete.
  CopieAccompagnements(s.score, 3, 9);
  ColleAccompagnements(s.score, 0, 11, true);
  LibereListePlages(&(*s.score)->rangeList0);
  LibereListeAccompagnements((*s.score)->accompaniments);
  DetacheListeAccompagnements(s.score);
  ZeroScrap();
  return 0;
}
