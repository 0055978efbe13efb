#include "engine/chords/Chords.h"

#include "engine/hooks/EngineHooks.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/files/EnregistrementsNatifs.h"
#include "engine/utils/EngineUtils.h"

#include "engine/score/ReglagesAccords.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void LibereLignes(Handle matrix, int16_t count) {
  if (matrix == nullptr) return;
  int32_t n = IxelGetHandleSize(matrix) / static_cast<int32_t>(sizeof(LigneRythme));
  if (n > count) n = count;
  for (int32_t i = 0; i < n; ++i) {
    LigneRythme* l = reinterpret_cast<LigneRythme*>(*matrix) + i;
    l->sousEntrees = IxelDisposeHandle(l->sousEntrees);
  }
  IxelDisposeHandle(matrix);
}

}  // namespace

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
bool DupliqueMatriceRythmes(PartitionHandle src, PartitionHandle dst) {
  if (src == nullptr || dst == nullptr) return false;
  Handle m = (*src)->rhythmMatrix;
  if (m == nullptr) return true;
  int16_t count = (*src)->rhythmCount;
  Handle copy = IxelHandToHand(m, FourCC("dprt"));
  if (copy == nullptr) return false;
  int32_t n = IxelGetHandleSize(copy) / static_cast<int32_t>(sizeof(LigneRythme));
  if (n > count) n = count;
  for (int32_t i = 0; i < n; ++i) reinterpret_cast<LigneRythme*>(*copy)[i].sousEntrees = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    Handle sub = reinterpret_cast<LigneRythme*>(*m)[i].sousEntrees;
    if (sub == nullptr) continue;
    Handle dup = IxelHandToHand(sub, FourCC("dur1"));
    if (dup == nullptr) {
      LibereLignes(copy, count);
      return false;
    }
    reinterpret_cast<LigneRythme*>(*copy)[i].sousEntrees = dup;
  }
  (*dst)->rhythmMatrix = copy;
  (*dst)->rhythmCount = count;
  return true;
}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
void DetacheMatriceRythmes(PartitionHandle score) {
  if (score == nullptr) return;
  (*score)->rhythmMatrix = nullptr;
  (*score)->rhythmCount = 0;
}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
void LibereMatriceRythmes(PartitionHandle score) {
  if (score == nullptr) return;
  LibereLignes((*score)->rhythmMatrix, (*score)->rhythmCount);
  DetacheMatriceRythmes(score);
}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
void GenereRythmes(PartitionHandle, int16_t) {}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
void SupprimePorteesDiagrammes(PartitionHandle score) { SupprimePorteesParOrigine(score, 1); }

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
void ActualiseSymbolesAccords(PartitionHandle, int16_t) {}

void FinEditionPortees(PartitionHandle score) {
  if (score == nullptr) return;
  InvalideGrilleAccords(score);
  for (int16_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; ++i)
    FinEditionPortee((*score)->staves[i]);
}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
Handle DupliqueAccordsPortee(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->staffChords, FourCC("dpac")) : nullptr;
}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
void LibereAccordsPortee(PorteeHandle staff) {
  if (staff) (*staff)->staffChords = IxelDisposeHandle((*staff)->staffChords);
}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
Handle DupliqueListeAccordsPortee(Handle cache) { return IxelHandToHand(cache, FourCC("dla1")); }

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
void LibereListeAccordsPortee(PorteeHandle staff) {
  if (staff) (*staff)->chordCache = IxelDisposeHandle((*staff)->chordCache);
}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
Handle DupliqueDiagrammes(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->chordDiagrams, FourCC("dpD1")) : nullptr;
}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
void LibereDiagrammes(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->chordDiagrams = IxelDisposeHandle((*staff)->chordDiagrams);
  (*staff)->chordDiagramCount = 0;
}

int16_t AjouteDiagramme(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return AjouteEntreeListe(&(*staff)->chordDiagrams, &(*staff)->chordDiagramCount,
                           static_cast<int32_t>(sizeof(DiagrammePortee)), FourCC("T167"));
}

void TrieDiagrammes(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->chordDiagrams == nullptr) return;
  const int32_t n = std::clamp<int32_t>((*staff)->chordDiagramCount, 0,
                                        IxelGetHandleSize((*staff)->chordDiagrams) / static_cast<int32_t>(sizeof(DiagrammePortee)));
  auto* d = reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams);
  std::stable_sort(d, d + n, [](const DiagrammePortee& a, const DiagrammePortee& b) {
    if (a.AreaLeft != b.AreaLeft) return a.AreaLeft < b.AreaLeft;
    if (a.AreaTop != b.AreaTop) return a.AreaTop < b.AreaTop;
    return a.AreaBottom < b.AreaBottom;
  });
}

int16_t AjouteNuance(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return AjouteEntreeListe(&(*staff)->dynamics, &(*staff)->dynamicsCount,
                           static_cast<int32_t>(sizeof(NuanceRecord)), FourCC("T172"));
}

// Least form: the entry is taken out of the list; its selection, the redraw and the flag's
//   undo and envelope updates are left to the callers.
void DeleteNuance(PorteeHandle staff, int16_t n, int16_t) {
  if (staff == nullptr || *staff == nullptr || (*staff)->dynamics == nullptr) return;
  const int16_t count = (*staff)->dynamicsCount;
  const int32_t taille = static_cast<int32_t>(sizeof(NuanceRecord));
  if (n < 0 || n >= count || IxelGetHandleSize((*staff)->dynamics) < count * taille) return;
  NuanceRecord* d = reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics);
  std::memmove(d + n, d + n + 1, static_cast<size_t>(count - n - 1) * sizeof(NuanceRecord));
  (*staff)->dynamicsCount = static_cast<int16_t>(count - 1);
  if ((*staff)->dynamicsCount == 0) (*staff)->dynamics = IxelDisposeHandle((*staff)->dynamics);
  else IxelSetHandleSize((*staff)->dynamics, (count - 1) * taille);
}

// Least form: do nothing.
void NettoieAccordsPortee(PorteeHandle) {}
// Least form: do nothing.
bool RelieDiagrammesPortee(PorteeHandle) { return false; }
void MajLigneAccordsPortee(PorteeHandle staff) { EngineMajLigneAccordsPortee(staff); }

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
Handle DupliqueNuances(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->dynamics, FourCC("ddyn")) : nullptr;
}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
void LibereNuances(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->dynamics = IxelDisposeHandle((*staff)->dynamics);
  (*staff)->dynamicsCount = 0;
}

// Least form: plain block copies and frees; rhythm lines own one sub-entry block (tag 'dur2'
//   unused); generation and refresh do nothing.
Handle DupliqueMarqueursPiste(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->markers, FourCC("dmp1")) : nullptr;
}

// Least form: do nothing.
void ChargeDefHarmonica(TablatureRecord**) {}
// Least form: do nothing.
void LibereDonneesGuitare(TablatureRecord**) {}
// Least form: do nothing.
void LibereDonneesHarmonica(TablatureRecord**) {}
// Least form: do nothing.
void InstallePartieGuitare(PorteeHandle) {}
// Least form: do nothing.
void InstallePartieHarmonica(PorteeHandle) {}
// Least form: do nothing.
void InstalleRappelsGuitare(PorteeHandle) {}
// Least form: do nothing.
void InstalleRappelsHarmonica(PorteeHandle) {}

uint8_t SurlignageTablature = 0;
RGBColor CouleurSurlignage = {0xFFFF, 0, 0};

namespace {
void ResetSurlignage() {
  SurlignageTablature = 0;
  CouleurSurlignage = {0xFFFF, 0, 0};
}
[[maybe_unused]] const bool kSurlignageReset =
    RegisterStateReset(StateLayer::kEngine, ResetSurlignage);
}  // namespace

int16_t NbDiagrammes(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->chordDiagrams == nullptr) return 0;
  const int32_t tenus = IxelGetHandleSize((*staff)->chordDiagrams) / static_cast<int32_t>(sizeof(DiagrammePortee));
  return static_cast<int16_t>(std::clamp<int32_t>((*staff)->chordDiagramCount, 0, tenus));
}

namespace {
DiagrammePortee* Diagrammes(PorteeHandle staff) { return reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams); }
}  // namespace

// Only the outermost save of nested ones converts.
void PreserveAncragesDiagrammes(PartitionHandle score, int16_t flag) {
  if (score == nullptr) return;
  if ((*score)->diagramAnchorNesting++ != 0) return;
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle staff = (*score)->staves[p];
    for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
      const DiagrammePortee d = Diagrammes(staff)[i];
      int32_t offset = 0;
      const int32_t anchor = PositionVersAncrage(score, staff, d.IsFixedScale != 0, d.AreaLeft, flag != 0, &offset);
      Diagrammes(staff)[i].anchor = anchor;
      Diagrammes(staff)[i].anchorOffset = offset;
    }
  }
}

void RestaureAncragesDiagrammes(PartitionHandle score, int16_t flag) {
  if (score == nullptr) return;
  if ((*score)->diagramAnchorNesting == 1) {
    for (int16_t p = 0; p < (*score)->staffCount; ++p) {
      PorteeHandle staff = (*score)->staves[p];
      for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
        const DiagrammePortee d = Diagrammes(staff)[i];
        int32_t left = d.AreaLeft;
        AncrageVersPosition(score, staff, d.IsFixedScale != 0, flag != 0, d.anchor, d.anchorOffset, &left);
        const int64_t right = static_cast<int64_t>(d.AreaRight) - d.AreaLeft + left;
        Diagrammes(staff)[i].AreaLeft = left;
        Diagrammes(staff)[i].AreaRight = static_cast<int32_t>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX));
      }
    }
  }
  if ((*score)->diagramAnchorNesting > 0) --(*score)->diagramAnchorNesting;
}

// Marks are not measured yet: they take no room.
// Least form: marks take no room (0 above and below).
void GetEtendueMarquesSymbole(PorteeHandle, int32_t, int32_t* top, int32_t* bottom) {
  if (top) *top = 0;
  if (bottom) *bottom = 0;
}
