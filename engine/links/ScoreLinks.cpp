/*
 * Duplicates staves with their instruments and links, and works out where a paste or insertion
 * begins. Both duplication entry points go through DupliqueGroupe, which inserts the copies one by
 * one and brings groups and staff calculations up to date after each; the document version adds
 * undo and redraw around it. The pending paste start is one shared value that a paste resets and
 * then lowers, and GetPositionDepart lets it pull the start ahead of the selection. The clipboard
 * filter stores nothing itself and passes through to the general settings.
 */
#include "engine/links/ScoreLinks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/utils/EngineUtils.h"
#include "engine/chords/Chords.h"
#include "engine/links/OstLiaison.h"
#include "engine/instruments/Instruments.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Groupes.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SelectionPartition.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

// Stays across resets: it holds no value of its own (it reads and writes the copy mode setting).
FiltreContenu FiltreContenuPressePapiers;

FiltreContenu::operator uint16_t() const {
  return static_cast<uint16_t>(ReglagesGeneraux().ModeCopierColler & 0xFFFF);
}

FiltreContenu& FiltreContenu::operator=(uint16_t masque) {
  ReglagesGeneraux().ModeCopierColler = masque;
  return *this;
}

namespace {

// Copies the staff (or its whole group) from index `point` on (after its group when negative);
// each copy goes to `rappel`.
PorteeHandle DupliqueGroupe(PartitionHandle score, PorteeHandle staff, int16_t wholeGroup, int16_t point,
                            void (*rappel)(PorteeHandle copy)) {
  // The group is found from both ends: its head by index, its end by following joinToNext. For a
  // group at 2 to 4, whole-group copies with a negative point go in at 5, 6 and 7.
  int16_t head = GetIndexTeteGroupe(score, (*staff)->index);
  int16_t end = head;
  while (end + 1 < (*score)->staffCount && (*(*score)->staves[end])->joinToNext) ++end;
  PorteeHandle last = nullptr;
  int16_t from = wholeGroup ? head : (*staff)->index;
  int16_t to = wholeGroup ? end : (*staff)->index;
  const int16_t apresGroupe = static_cast<int16_t>(end + 1);
  if (point < 0 || point > (*score)->staffCount) point = apresGroupe;
  for (int16_t i = from, at = point; i <= to; ++i, ++at) {
    PorteeHandle source = (*score)->staves[i];
    PorteeHandle copy = DupliquePortee(score, source, 0);
    if (copy == nullptr) return nullptr;
    (*copy)->selected = 0;
    (*copy)->selectedSymbols = 0;
    // The duplicated events carry their selection bits with them; clearing these agrees with the
    // zeroed selection fields of the copy.
    if ((*copy)->events != nullptr)
      for (int32_t k = 0; k < (*copy)->eventCount; ++k)
        reinterpret_cast<EvenementRecord*>(*(*copy)->events)[k].marks &= static_cast<uint8_t>(~MarqueSelection);
    // Gives the copy an instrument of its own, so that editing it does not alter the source staff.
    // When no instrument could be copied, n is negative and the fields stay as DupliquePortee left
    // them.
    if ((*source)->instrument != nullptr) {
      int16_t n = CopieInstrumentCopie(score, (*source)->instrumentIndex);
      if (n >= 0) {
        (*copy)->instrumentIndex = n;
        (*copy)->instrument = (*score)->instruments + n;
      }
    }
    if (!wholeGroup) {
      // The copy comes after the group's last staff: an active member's copy is a silent one.
      (*copy)->joinToNext = 0;
      if ((*source)->groupRole == RoleGroupeActif) (*copy)->groupRole = RoleGroupeInactif;
    }
    PrepareLiaisonsCopie(copy, at);
    // A copy that could not be inserted belongs to no score yet, so it is freed here.
    if (InserePortee(score, copy, at) == 0) {
      LiberePortee(copy);
      return nullptr;
    }
    // The group's last staff joins the copy of a member, so that it belongs to the group
    // (also for an active member's copy, which would otherwise be a member of no group).
    if (!wholeGroup && point == apresGroupe && (*copy)->groupRole != RoleGroupeAucun)
      (*(*score)->staves[at - 1])->joinToNext = 1;
    // Groups and staff calculations are refreshed before the callback, which thus receives a staff
    // already in place in the score.
    MajGroupesPortees(score);
    RecalculePortees(score);
    if (rappel) rappel(copy);
    last = copy;
  }
  return last;
}

}  // namespace

PorteeHandle DupliquePorteeDansDocument(DocumentPartition* doc, PorteeHandle staff,
                                        int16_t wholeGroup, int16_t withUndo, int16_t label) {
  // These checks come before the update block is opened, so DebutBlocageMaj and FinBlocageMaj stay
  // paired even when the duplication returns null.
  if (doc == nullptr || staff == nullptr || (*staff)->score == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  // The undo step is taken before the first change, so it records the score without the copies.
  if (withUndo) EngineRememberUndoStep(doc, 512, label, 0);
  DebutBlocageMaj(score);
  PorteeHandle last = DupliqueGroupe(score, staff, wholeGroup, -1, nullptr);
  InvalideCalculsPartition(score, RecalculHorizontal);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
  FinBlocageMaj(score);
  return last;
}

PorteeHandle DupliquePorteeModele(PartitionHandle score, PorteeHandle staff, int16_t wholeGroup, int16_t point,
                                  void (*callback)(PorteeHandle copy)) {
  if (score == nullptr || staff == nullptr) return nullptr;
  PorteeHandle last = DupliqueGroupe(score, staff, wholeGroup, point, callback);
  InvalideCalculsPartition(score, RecalculHorizontal);
  return last;
}

namespace {
// Stands for "no paste start yet". It is tested by equality, so other negative times remain usable
// values.
constexpr int32_t kAucunDebutCollage = -9999;

struct EtatCollage {
  int32_t debutCollage = kAucunDebutCollage;
};
EtatCollage gEtatCollage;
void ResetEtatCollage() { gEtatCollage = EtatCollage{}; }
// Registered during static initialisation, so an engine state reset also drops a pending start.
[[maybe_unused]] const bool kEtatCollageReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatCollage);

}  // namespace

void SetDebutCollageEnAttente(int32_t temps) { gEtatCollage.debutCollage = temps; }

// The sentinel needs its own test because it is lower than ordinary times and a plain minimum
// would keep it. From -9999, lowering to 1920, 960 and then 1440 leaves 960.
void AbaisseDebutCollageEnAttente(int32_t temps) {
  if (gEtatCollage.debutCollage == kAucunDebutCollage || temps < gEtatCollage.debutCollage)
    gEtatCollage.debutCollage = temps;
}

int32_t GetDebutCollageEnAttente() { return gEtatCollage.debutCollage; }

void UnionSelectionTextes(PartitionHandle score, LongRect* rect) {
  if (score == nullptr || rect == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = 0; i < (*s)->textBlockCount; ++i) {
      const BlocTexte* b = GetBlocTexte(s, i);
      if (b == nullptr || !b->selectionne) continue;
      // An empty box is replaced outright, so its old bounds cannot leak into the union. Blocks
      // 0..480 on staff 1 and 240..960 on staff 3 give times 0..960 and staves 1..3, both ends
      // included.
      if (rect->left > rect->right) {
        *rect = LongRect{b->debut, b->fin, k, k};
        continue;
      }
      rect->left = std::min(rect->left, b->debut);
      rect->right = std::max(rect->right, b->fin);
      rect->top = std::min<int32_t>(rect->top, k);
      rect->bottom = std::max<int32_t>(rect->bottom, k);
    }
  }
}

// Either output pointer may be null, and a null score leaves both targets unchanged.
void GetPositionDepart(PartitionHandle score, int16_t* staff, int32_t* temps) {
  if (score == nullptr) return;
  if ((*score)->selectionStart < (*score)->selectionEnd && (*score)->firstSelectedStaff >= 0) {
    int32_t t = (*score)->selectionStart;
    // A pending start counts only when it is earlier than the selection: 1440 against a selection
    // at 1920 gives 1440, while 2400 leaves 1920.
    if (gEtatCollage.debutCollage != kAucunDebutCollage && gEtatCollage.debutCollage < t)
      t = gEtatCollage.debutCollage;
    if (staff) *staff = static_cast<int16_t>((*score)->firstSelectedStaff);
    if (temps) *temps = t;
    return;
  }
  // Without a time selection on a staff, the visible part of the score decides, and the pending
  // paste start plays no part.
  if (staff) *staff = GetIndexPremierePorteeVisible(score);
  if (temps) *temps = GetTempsDefilement(score);
}
