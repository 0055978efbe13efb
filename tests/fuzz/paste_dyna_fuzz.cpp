// Pasting dynamics ('DYNA'): any clipboard data adds records within the staves that exist,
// or nothing, and what was pasted copies and draws again.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

// Pastes the input as 'DYNA' scrap with only staff 1 of three selected, then walks the records of
// every staff and tests each one's area, title and hit testing. A copy and a second paste follow
// before the records are freed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore s(4);
  for (int i = 0; i < 3; ++i) (*s.AddStaff(0, {{60, 40320}}))->shown = 1;
  (*s.score)->selectionStart = 0;
  (*s.score)->selectionEnd = 161280;
  (*s.score)->firstSelectedStaff = 1;
  (*s.score)->lastSelectedStaff = 1;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(size), FourCC("DYNA"), data);
  const int32_t n = ColleNuances(s.score);
  // Staff 0 lies above the selection, so the paste must leave it empty.
  FUZZ_CHECK(NbNuances(s.staves[0]) == 0);
  int32_t total = 0;
  for (PorteeHandle staff : s.staves) {
    total += NbNuances(staff);
    for (int32_t i = 0; i < NbNuances(staff); ++i) {
      const NuanceRecord* d = GetNuance(staff, i);
      FUZZ_CHECK(d != nullptr && d->AreaLeft >= 0 && d->AreaRight >= d->AreaLeft);
      // strnlen returns the full limit when it finds no terminator, so a strictly smaller result
      // proves the title ends within its field.
      FUZZ_CHECK(strnlen(TitreNuance(d), kTailleTitreNuance) < static_cast<size_t>(kTailleTitreNuance));
      int32_t edges = 0;
      NuanceAuPoint(nullptr, staff, 10, 10, &edges);
    }
  }
  // The paste's return value must equal the records found across all staves.
  FUZZ_CHECK(total == n);
  CopieNuances(s.score);
  ColleNuances(s.score);
  for (PorteeHandle staff : s.staves) LibereNuances(staff);
  ZeroScrap();
  return 0;
}
