// Pasting staff graphic objects ('IMAG'): any clipboard data adds at most the announced
// objects to the shown staves, each owning its data, and copies back out.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/selection/OutilsGraphiques.h"
#include "toolkit/scrap/IxelScrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore s(8);
  for (int i = 0; i < 3; ++i) (*s.AddStaff(0, {{60, 40320}}))->shown = 1;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(size), FourCC("IMAG"), data);
  const int32_t n = NbGraphiquesPressePapiers();
  FUZZ_CHECK(n >= 0 && static_cast<size_t>(n) <= size);
  CollePressePapiersGraphiques(s.score);
  int32_t pasted = 0;
  for (PorteeHandle st : s.staves) pasted += NbGraphiquesPortee(st);
  FUZZ_CHECK(pasted <= n);
  // What was pasted copies and pastes again.
  (*s.score)->selectionStart = 0;
  (*s.score)->selectionEnd = 8 * 161280;
  (*s.score)->firstSelectedStaff = 0;
  (*s.score)->lastSelectedStaff = 2;
  CopieGraphiquesPressePapiers(s.score);
  CollePressePapiersGraphiques(s.score);
  for (PorteeHandle st : s.staves) LibereGraphiquesPortee(st);
  ZeroScrap();
  return 0;
}
