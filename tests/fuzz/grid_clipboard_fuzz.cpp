// 'GRIL' clipboard data (chord-grid bars, possibly from another X11 client) pasted over a range
// longer than the copy: no read past the data, every beat count in 1..16.
#include "FuzzScore.h"
#include "FuzzSupport.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/selection/Selection.h"
#include "toolkit/scrap/IxelScrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  fuzzsupport::FuzzScore s(12);
  // The first byte picks the range; the rest is the clipboard data.
  const int32_t premier = data[0] % 4, dernier = premier + data[0] / 4 % 12;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(size - 1), FourCC("GRIL"), data + 1);
  ColleGrillePresse(s.score, premier, dernier);
  for (int32_t b = 0; b < (*s.score)->chordGridCount; ++b) {
    const CaseGrille* c = GetCaseGrille(s.score, b);
    FUZZ_CHECK(c->count >= 1 && c->count <= 16);
  }
  CopieGrillePresse(s.score, 0, dernier);
  ZeroScrap();
  LibereCasesGrille(s.score);
  return 0;
}
