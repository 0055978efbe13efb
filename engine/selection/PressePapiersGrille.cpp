// The chord grid's bars on the clipboard ('GRIL', big-endian): bar count, marker 0xCAFEDECA,
// the cells' version word, then the cells as the score file writes them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/selection/Selection.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/files/PartitionFichier.h"
#include "engine/score/TableMesures.h"
#include "engine/stream/PressePapiersFlux.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr OSType kTypeGrille = FourCC("GRIL");
constexpr int32_t kMarqueurGrille = static_cast<int32_t>(0xCAFEDECAu);
constexpr int32_t kVersionGrille = 0x9960;
// Four bytes of bar count, four of marker and two of version make the ten bytes ahead of the first
// cell.
constexpr int32_t kEnteteGrille = 10;
constexpr int32_t kCelluleMin = 2;  // a slot count and at least one byte of a slot

}  // namespace

void CopieGrillePresse(PartitionHandle score, int32_t first, int32_t last) {
  if (score == nullptr || (*score)->chordGrid == nullptr || (*score)->chordGridCount <= 0) return;
  const int32_t premier = std::max(first, 0);
  // The range is clipped to the cells that exist: with 8 of them, a request for -1 to 20 copies 0
  // to 7.
  const int32_t dernier = std::min<int32_t>(last, (*score)->chordGridCount - 1);
  if (dernier < premier) return;
  presse_papiers_flux::CopieVersPressePapiers(
      kTypeGrille,
      [] {
        WriteLong(kMarqueurGrille);
        WriteShort(static_cast<int16_t>(kVersionGrille));
      },
      [&] {
        for (int32_t b = premier; b <= dernier; ++b) {
          const CaseGrille c = *GetCaseGrille(score, b);
          EcritCaseGrille(&c);
        }
        // The bar count of the entry, both ends included: bars 3 to 5 give 3.
        return dernier - premier + 1;
      });
}

bool ColleGrillePresse(PartitionHandle score, int32_t first, int32_t last) {
  if (score == nullptr || first < 0 || last < first || last >= kMaxMesuresPartition) return false;
  presse_papiers_flux::LecteurEntrees l;
  const int32_t n = presse_papiers_flux::OuvreLecteurEntrees(&l, kTypeGrille, kEnteteGrille + kCelluleMin, kEnteteGrille,
                                                             kCelluleMin, kMarqueurGrille, true);
  std::vector<CaseGrille> cellules;
  if (n > 0 && l.version == kVersionGrille) {
    // Every cell is read against the data's length; a damaged one ends the list.
    OuvreFluxTampon(*l.data + l.position, l.taille - l.position);
    // The read version and the damage flag are shared with other readers, so both are saved here
    // and put back after the loop, whichever way it ends.
    const int32_t avant = GetReadVersion();
    SetReadVersion(l.version);
    const bool endommagee = EstLectureEndommagee();
    SetLectureEndommagee(false);
    EffaceLectureCourte();
    for (int32_t i = 0; i < n && OctetsRestantsFlux() > 0; ++i) {
      CaseGrille c{};
      // A cell that fails is dropped, but those read before it are still pasted.
      if (!LitCaseGrille(&c) || ErreurFlux() || EstLectureCourte()) break;
      cellules.push_back(c);
    }
    SetLectureEndommagee(endommagee);
    SetReadVersion(avant);
    RestaureFlux();
  }
  IxelDisposeHandle(l.data);
  if (cellules.empty()) return false;
  // The grid grows only once a cell has been read, so unusable data leaves the score as it was.
  // The count is tested again because the growth may not have happened.
  if ((*score)->chordGridCount <= last) SetNbCasesGrille(score, last + 1);
  if ((*score)->chordGridCount <= last) return false;
  // A target longer than the copy repeats it: 4 cells over bars 2 to 7 give cells 0, 1, 2, 3, 0,
  // 1.
  for (int32_t b = first; b <= last; ++b)
    *GetCaseGrille(score, b) = cellules[static_cast<size_t>(b - first) % cellules.size()];
  (*score)->chordGridChanged = 1;
  InvalideGrilleAccords(score);
  return true;
}
