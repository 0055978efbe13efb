// Pasting time signatures ('Metr'): any clipboard data changes measures of the score
// inside its table or nothing.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/editing/PressePapiersMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "toolkit/scrap/IxelScrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  int16_t at = static_cast<int16_t>(in.Byte() % 12);
  if (in.size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore s(10);
  s.AddStaff(0, {{60, 40320}});
  (*s.score)->selectionStart = GetTempsDebutMesure(s.score, at);
  (*s.score)->selectionEnd = (*s.score)->selectionStart;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(in.size), FourCC("Metr"), in.data);
  ColleSignatures(s.score);
  FUZZ_CHECK(NbEntreesTableMesures(s.score) <= kMaxMesuresPartition);
  // Measure starts still follow each other.
  int32_t before = -1;
  for (int16_t m = 0; m < NbEntreesTableMesures(s.score); ++m) {
    int32_t t = GetTempsDebutMesure(s.score, m);
    FUZZ_CHECK(t >= before);  // equal only where starts saturate
    before = t;
  }
  // The first measures as they are now copy and paste again (each pasted signature
  // recomputes the table: a copy of thousands of measures costs seconds).
  (*s.score)->selectionStart = 0;
  (*s.score)->selectionEnd = GetTempsDebutMesure(s.score, 12);
  CopieSignaturesPressePapiers(s.score);
  ColleSignatures(s.score);
  ZeroScrap();
  return 0;
}
