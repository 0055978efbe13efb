#include "engine/links/ScoreLinks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/chords/SelectionObjets.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/editing/Editing.h"
#include "engine/links/OSTTEXT.h"
#include "engine/links/ReglagesMarques.h"
#include "engine/playback/SelectionFX.h"
#include "engine/score/PorteesAuPoint.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "app/shell/ShellServices.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "player/UpdateBlock.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"


uint16_t FiltreContenuPressePapiers = 0xFFFF;

namespace {

constexpr OSType kTypeEvenements = FourCC("Tevt");

struct EvenementCopie {
  int32_t debut;
  EvenementRecord rec;
};

// Longest pasted note.
constexpr int32_t kDureeMaxCollee = 16 * kTicksRonde;

// The notes of clipboard data, read whole before the staff changes: data that is not
// a whole number of copies, or a note with a duration or start that the score cannot
// hold, refuses the paste.
bool CopiesCollables(Handle h, int32_t len, PartitionHandle score, std::vector<EvenementCopie>* out) {
  constexpr int32_t taille = static_cast<int32_t>(sizeof(EvenementCopie));
  if (len <= 0 || len % taille != 0) return false;
  const int32_t finMax = GetTempsDebutMesure(score, kMaxMesuresPartition);
  for (int32_t i = 0; i < len / taille; ++i) {
    EvenementCopie c;
    memcpy(&c, *h + static_cast<size_t>(i) * taille, sizeof c);
    if (c.rec.pitch < 0) continue;  // rests and symbols are not pasted
    if (c.rec.duration <= 0 || c.rec.duration > kDureeMaxCollee) return false;
    if (c.debut < 0 || c.debut > finMax - c.rec.duration) return false;
    out->push_back(c);
  }
  return true;
}

}  // namespace

PorteeHandle DupliquePorteeDansDocument(DocumentPartition* doc, PorteeHandle staff,
                                        int16_t wholeGroup, int16_t withUndo, int16_t label) {
  if (doc == nullptr || staff == nullptr || (*staff)->score == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  int16_t head = GetIndexTeteGroupe(score, (*staff)->index);
  int16_t end = head;
  while (end + 1 < (*score)->staffCount && (*(*score)->staves[end])->joinToNext) ++end;
  if (withUndo) RememberUndoStep(doc, 512, label, 0);
  DebutBlocageMaj(score);
  PorteeHandle first = nullptr;
  int16_t from = wholeGroup ? head : (*staff)->index;
  int16_t to = wholeGroup ? end : (*staff)->index;
  for (int16_t i = from, at = static_cast<int16_t>(end + 1); i <= to; ++i, ++at) {
    PorteeHandle copy = DupliquePortee(score, (*score)->staves[i], 0);
    if (copy == nullptr) break;
    if (!wholeGroup) {
      (*copy)->joinToNext = 0;
      (*copy)->groupRole = 0;
    }
    if (InserePortee(score, copy, at) < 0) {
      LiberePortee(copy);
      break;
    }
    if (first == nullptr) first = copy;
  }
  FinBlocageMaj(score);
  return first;
}

void CopieSelectionPressePapiers(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  int32_t n = (*score)->firstSelectedStaff;
  if (n < 0 || n >= (*score)->staffCount) return;
  PorteeHandle staff = (*score)->staves[n];
  int32_t count = (*staff)->eventCount;
  if ((*staff)->events == nullptr) count = 0;
  int32_t size = count * static_cast<int32_t>(sizeof(EvenementCopie));
  auto* copies = reinterpret_cast<EvenementCopie*>(IxelNewPtrClear(size > 0 ? size : 1, FourCC("Tevt")));
  if (copies == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    copies[i].debut = GetDebutEvenement(staff, i);
    copies[i].rec = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
  }
  ZeroScrap();
  PutScrap(size, kTypeEvenements, copies);
  IxelDisposePtr(reinterpret_cast<Ptr>(copies));
}

void AjoutePressePapiers(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  int32_t n = (*score)->firstSelectedStaff;
  if (n < 0 || n >= (*score)->staffCount) return;
  PorteeHandle staff = (*score)->staves[n];
  Handle h = IxelNewHandle(0, FourCC("Tevt"));
  if (h == nullptr) return;
  int32_t len = GetScrap(h, kTypeEvenements, nullptr);
  std::vector<EvenementCopie> copies;
  if (!CopiesCollables(h, len, score, &copies)) {
    IxelDisposeHandle(h);
    return;
  }
  IxelDisposeHandle(h);
  for (EvenementCopie& c : copies) InsereSymboleAuTemps(staff, &c.rec, c.debut, false, true, 1);
}

namespace {
constexpr int32_t kAucunDebutCollage = -9999;
int32_t gDebutCollage = kAucunDebutCollage;
}  // namespace

void SetDebutCollageEnAttente(int32_t temps) { gDebutCollage = temps; }

void AbaisseDebutCollageEnAttente(int32_t temps) {
  if (gDebutCollage == kAucunDebutCollage || temps < gDebutCollage) gDebutCollage = temps;
}

int32_t GetDebutCollageEnAttente() { return gDebutCollage; }

void UnionSelectionTextes(PartitionHandle score, LongRect* rect) {
  if (score == nullptr || rect == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = 0; i < (*s)->textBlockCount; ++i) {
      const BlocTexte* b = GetBlocTexte(s, i);
      if (b == nullptr || !b->selectionne) continue;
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

void GetDebutSelectionObjets(PartitionHandle score, int16_t* staff, int32_t* temps) {
  if (score == nullptr) return;
  if ((*score)->selectionStart < (*score)->selectionEnd && (*score)->firstSelectedStaff >= 0) {
    if (staff) *staff = static_cast<int16_t>((*score)->firstSelectedStaff);
    if (temps) *temps = (*score)->selectionStart;
    return;
  }
  LongRect r{1, 0, 0, 0};
  UnionSelectionTextes(score, &r);
  UnionSelectionObjetsPortee(score, &r);
  UnionSelectionNuances(score, &r);
  UnionSelectionFX(score, &r);
  UnionSelectionDiagrammes(score, &r);
  if (r.left > r.right) return;
  if (staff) *staff = static_cast<int16_t>(r.top);
  if (temps) *temps = r.left;
}

void GetPositionDepart(PartitionHandle score, int16_t* staff, int32_t* temps) {
  if (score == nullptr) return;
  if ((*score)->selectionStart < (*score)->selectionEnd && (*score)->firstSelectedStaff >= 0) {
    int32_t t = (*score)->selectionStart;
    if (gDebutCollage != kAucunDebutCollage && gDebutCollage < t) t = gDebutCollage;
    if (staff) *staff = static_cast<int16_t>((*score)->firstSelectedStaff);
    if (temps) *temps = t;
    return;
  }
  if (staff) *staff = GetIndexPremierePorteeVisible(score);
  if (temps) *temps = GetTempsDefilement(score);
}
