// Pasting text blocks ('TXTS'): any clipboard data adds zero-terminated blocks to the
// staves that exist, or nothing, and what was pasted copies again.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/text/OSTTEXT.h"
#include "engine/selection/TextesPressePapiers.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

// Pastes the input into a score of three staves with only staff 1 selected, checks the text blocks
// of each staff, then copies the selection and pastes it over the same span. The blocks are
// disposed of staff by staff at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore s(4);
  for (int i = 0; i < 3; ++i) (*s.AddStaff(0, {{60, 40320}}))->shown = 1;
  (*s.score)->selectionStart = 0;
  (*s.score)->selectionEnd = 161280;
  (*s.score)->firstSelectedStaff = 1;
  (*s.score)->lastSelectedStaff = 1;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(size), FourCC("TXTS"), data);
  ColleTextes(s.score);
  // Staff 0 lies above the selected staff and must get nothing; staff 2 below it may receive
  // blocks.
  FUZZ_CHECK((*s.staves[0])->textBlockCount == 0);
  for (PorteeHandle staff : s.staves)
    for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
      const BlocTexte* b = GetBlocTexte(staff, i);
      FUZZ_CHECK(b != nullptr && b->texte != nullptr && b->fin >= b->debut);
      const int32_t n = IxelGetHandleSize(b->texte);
      // The size is tested first because an empty handle has no last byte to look at.
      FUZZ_CHECK(n > 0 && (*b->texte)[n - 1] == 0);
    }
  CopieTextesSelection(s.score);
  ColleTextes(s.score);
  for (PorteeHandle staff : s.staves) DisposeTextBlocks(staff);
  ZeroScrap();
  return 0;
}
