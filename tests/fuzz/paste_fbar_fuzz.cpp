// Pasting measure properties ('Fbar'): any clipboard data changes measures of the
// score inside its table or nothing.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/editing/PressePapiersMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "toolkit/scrap/IxelScrap.h"

// Pastes the input as 'Fbar' scrap at a measure picked by its first byte, checks the table's size
// limit, then copies, pastes and resets the properties over the whole table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  // The range is 0 to 11 although the score is built with 10, so a byte of 23 gives 11, beyond
  // that number.
  int16_t at = static_cast<int16_t>(in.Byte() % 12);
  if (in.size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore s(10);
  (*s.score)->selectionStart = GetTempsDebutMesure(s.score, at);
  (*s.score)->selectionEnd = (*s.score)->selectionStart;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(in.size), FourCC("Fbar"), in.data);
  CollePropMesures(s.score);
  FUZZ_CHECK(NbEntreesTableMesures(s.score) <= kMaxMesuresPartition);
  (*s.score)->selectionStart = 0;
  (*s.score)->selectionEnd = GetTempsDebutMesure(s.score, NbEntreesTableMesures(s.score));
  // The selection end was computed from the entry count after the first paste.
  CopiePropMesuresPressePapiers(s.score);
  CollePropMesures(s.score);
  RetablitPropMesuresSelection(s.score);
  ZeroScrap();
  return 0;
}
