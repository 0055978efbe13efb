#include "engine/links/ScoreLinks.h"

#include "engine/links/ReglagesMarques.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
void DessinePlages0() {}
void DessinePlages1() {}
}  // namespace

Handle NouvelleListePlages(int32_t kind) {
  Handle h = IxelNewHandleClear(sizeof(ListePlages), FourCC("T154"));
  if (h == nullptr) return nullptr;
  auto* l = reinterpret_cast<ListePlages*>(*h);
  l->kind = kind;
  if (kind == 0) l->dessin = reinterpret_cast<void*>(&DessinePlages0);
  if (kind == 1) l->dessin = reinterpret_cast<void*>(&DessinePlages1);
  return h;
}

Handle DupliquePlages(Handle list) {
  if (list == nullptr) return nullptr;
  Handle copy = IxelHandToHand(list, FourCC("dpm1"));
  if (copy == nullptr) return nullptr;
  auto* l = reinterpret_cast<ListePlages*>(*copy);
  Handle entries = l->entries;
  l->entries = nullptr;
  if (entries != nullptr) {
    Handle e = IxelHandToHand(entries, FourCC("dpm2"));
    if (e == nullptr) {
      IxelDisposeHandle(copy);
      return nullptr;
    }
    reinterpret_cast<ListePlages*>(*copy)->entries = e;
  }
  return copy;
}

void LibereListePlages(Handle list) {
  if (list == nullptr) return;
  IxelDisposeHandle(reinterpret_cast<ListePlages*>(*list)->entries);
  IxelDisposeHandle(list);
}

void InitReglagesMarquesTexte(PartitionHandle score) {
  if (score == nullptr) return;
  ReglagesMarquesTexte& m = (*score)->textMarks;
  m.valeurA = 20;
  m.valeurB = 24;
  m.valeurC = 129;
  m.actif = 1;
  m.premier = 0x41;
  m.style = 0;
  m.encadre = 1;
  m.decalage = -8;
}

Handle DupliqueObjetsGraphiques(PartitionHandle score) {
  if (score == nullptr) return nullptr;
  return IxelHandToHand((*score)->graphicObjects, FourCC("objl"));
}

void LibereObjetsGraphiques(PartitionHandle score) {
  if (score == nullptr) return;
  (*score)->graphicObjects = IxelDisposeHandle((*score)->graphicObjects);
}

Handle DupliqueLoisPortee(PorteeHandle staff) {
  if (staff == nullptr) return nullptr;
  return IxelHandToHand((*staff)->rules, FourCC("dlo1"));
}

void LibereLoisPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->rules = IxelDisposeHandle((*staff)->rules);
  (*staff)->ruleCount = 0;
}

void DisposeTextBlocks(PorteeHandle staff) {
  if (staff == nullptr) return;
  Handle list = (*staff)->textBlocks;
  if (list != nullptr) {
    int32_t n = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(BlocTexte));
    if (n > (*staff)->textBlockCount) n = (*staff)->textBlockCount;
    for (int32_t i = 0; i < n; ++i) {
      BlocTexte* b = reinterpret_cast<BlocTexte*>(*list) + i;
      b->texte = IxelDisposeHandle(b->texte);
    }
    IxelDisposeHandle(list);
  }
  (*staff)->textBlocks = nullptr;
  (*staff)->textBlockCount = 0;
}

void RecalculePorteesLiaisons(PartitionHandle) {}

const char* StyledTextPlainPart(const char* text) {
  if (text == nullptr || static_cast<unsigned char>(text[0]) != 1) return text;
  const char* p = text + 1;
  while (*p != 0 && *p != 2) ++p;
  return *p == 2 ? p + 1 : p;
}

void PreserveAncragesTextes(PartitionHandle, int16_t) {}
void RestaureAncragesTextes(PartitionHandle, int16_t) {}
void PreserveAncragesNuances(PartitionHandle, int16_t) {}
void RestaureAncragesNuances(PartitionHandle, int16_t) {}

void AjusteLiaisonsSymbole(PorteeHandle, int32_t) {}

int32_t RelieLiaisons(PartitionHandle score) {
  if (score == nullptr) return 0;
  return (*score)->staffCount > 0 ? 1 : (*score)->staffCount;
}

void GetPositionDepart(PartitionHandle score, int16_t* staff, int32_t* temps) {
  if (staff) *staff = score ? static_cast<int16_t>((*score)->firstSelectedStaff) : 0;
  if (temps) *temps = score ? (*score)->selectionStart : 0;
}
