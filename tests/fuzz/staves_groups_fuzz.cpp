// Fuzz entry point of the staves-group block of native score files: the bytes after the
// first are read as the block of a score of six staves (two of them sharing lines), at
// version 2335 or the current one as the first byte says; the score then goes through the
// staff-list upkeep and is laid out. No read may crash, and every group stays within the
// staff list.
#include <cstddef>
#include <cstdint>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/GroupesFichier.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "FuzzDocument.h"

namespace {

void VerifieGroupes(PartitionHandle score) {
  const int16_t n = (*score)->staffCount;
  for (int16_t i = 0; i < NbGroupesPortees((*score)->staffGroups); ++i) {
    const GroupePortees* g = GetGroupePortees(score, i);
    FUZZ_CHECK(g->StaffBegin >= 0 && g->StaffBegin < n);
    FUZZ_CHECK(g->StaffEnd >= 0 && g->StaffEnd < n);
    FUZZ_CHECK(g->AllowOnSingleStaff || g->StaffBegin < g->StaffEnd);
    FUZZ_CHECK(g->HorizontalOffset >= 0);
  }
}

// Sign widths, staff joins and the joins of a system of every staff.
void Mesure(PartitionHandle score) {
  const int16_t n = (*score)->staffCount;
  int16_t lignes[8];
  LiensLigneSysteme codes[8];
  for (int16_t i = 0; i < n; ++i) {
    lignes[i] = i;
    CalculeLiensGroupePortee((*score)->staves[i]);
  }
  FUZZ_CHECK(LargeurSignesGroupes(score, nullptr, 0, 0, static_cast<int16_t>(n - 1)) >= 2);
  FUZZ_CHECK(LargeurSignesGroupes(score, lignes, n, 0, static_cast<int16_t>(n - 1)) >= 2);
  LiensLignesSysteme(score, lignes, n, codes);
  for (int16_t i = 0; i < n; ++i) FUZZ_CHECK(codes[i].barreHaut >= 0 && codes[i].barreHaut <= 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  DocumentPartition* doc = fuzzsupport::NewDocument();
  PartitionHandle score = doc->currentScore;
  for (int i = 0; i < 6; ++i) FUZZ_CHECK(CreePortee(score, 0) != nullptr);
  (*(*score)->staves[3])->groupRole = 2;
  (*(*score)->staves[3])->joinToNext = 1;
  (*(*score)->staves[4])->groupRole = 2;

  const int32_t before = SetReadVersion((data[0] & 1) ? 0 : 2335);
  OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
  Handle groupes = LitGroupesPortees(score);
  RestaureFlux();
  SetReadVersion(before);
  (*score)->staffGroups = groupes;
  VerifieGroupes(score);

  Mesure(score);
  CalculeMiseEnPageDocument(doc);
  MajGroupesPortees(score);
  VerifieGroupes(score);
  DeplacePortee(score, (*score)->staves[5], 0);
  VerifieGroupes(score);
  SupprimePortee(score, 2, 0);
  VerifieGroupes(score);
  Mesure(score);
  fuzzsupport::FreeDocument(doc, true);
  return 0;
}
