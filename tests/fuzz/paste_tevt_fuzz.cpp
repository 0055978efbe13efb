// Pasting copied events ('Tevt'): any clipboard data is pasted into a staff or
// refused, never leaving the staff's events broken.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/links/ScoreLinks.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/TempsEvenements.h"
#include "toolkit/scrap/IxelScrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  static const int32_t kKinds[] = {TypePorteeNotation, TypePorteeBatterie, TypePorteePianoRoll,
                                   TypePorteeTempo};
  int32_t kind = kKinds[in.Byte() % 4];
  if (in.size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore s(8);
  PorteeHandle staff = s.AddStaff(kind, {{60, 40320}, {64, 40320}, {-2, 80640}});
  (*s.score)->firstSelectedStaff = 0;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(in.size), FourCC("Tevt"), in.data);
  AjoutePressePapiers(s.score);
  // The staff still reads: every event has a duration and its start follows the one before.
  int32_t n = (*staff)->eventCount;
  int32_t before = 0;
  for (int32_t i = 0; i < n; ++i) {
    const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
    FUZZ_CHECK(e.duration >= 0);
    int32_t start = GetDebutEvenement(staff, i);
    FUZZ_CHECK(start >= before);
    before = start;
  }
  ZeroScrap();
  return 0;
}
