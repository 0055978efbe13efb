#include "engine/utils/EngineUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/stream/Stream.h"
#include "engine/score/Score.h"
#include "toolkit/memory/IxelMemory.h"

// Least form: accompaniments are not generated.
Handle DupliqueIndexEvenementsPortee(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->staffEventsIndex, FourCC("dSHe")) : nullptr;
}

// Least form: accompaniments are not generated.
void LibereIndexEvenementsPortee(PorteeHandle staff) {
  if (staff) (*staff)->staffEventsIndex = IxelDisposeHandle((*staff)->staffEventsIndex);
}

// Least form: accompaniments are not generated.
void DeplacePorteeAccordeons(PartitionHandle score, int16_t oldIndex, int16_t newIndex) {
  if (score == nullptr || (*score)->accompaniments == nullptr) return;
  auto* e = reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments);
  for (int16_t i = 0; i < (*score)->accompanimentCount; ++i) {
    int16_t s = e[i].staff;
    if (s < 0) continue;
    if (s == oldIndex)
      e[i].staff = newIndex;
    else if (oldIndex < newIndex && s > oldIndex && s <= newIndex)
      --e[i].staff;
    else if (newIndex < oldIndex && s >= newIndex && s < oldIndex)
      ++e[i].staff;
  }
}

// Least form: accompaniments are not generated.
void GenereAccompagnement(PartitionHandle, int16_t, int16_t) {}

int16_t AjouteEntreeListe(Handle* list, int16_t* count, int32_t size, OSType tag) {
  if (list == nullptr || count == nullptr || *count < 0 || *count >= INT16_MAX) return -1;
  if (*list == nullptr) {
    *list = IxelNewHandle(0, tag);
    if (*list == nullptr) return -1;
  }
  const int32_t n = *count;
  IxelSetHandleSize(*list, (n + 1) * size);
  if (IxelGetHandleSize(*list) != (n + 1) * size) return -1;
  std::memset(**list + static_cast<size_t>(n) * size, 0, static_cast<size_t>(size));
  *count = static_cast<int16_t>(n + 1);
  return static_cast<int16_t>(n);
}

void WriteTableEvenements(Handle table) {
  const int32_t n = table ? IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(EntreeTableEvenements)) : 0;
  const int16_t count = static_cast<int16_t>(n > INT16_MAX ? INT16_MAX : n);
  WriteShort(count);
  for (int16_t i = 0; i < count; ++i) {
    const EntreeTableEvenements e = reinterpret_cast<const EntreeTableEvenements*>(*table)[i];
    WriteShort(e.a);
    WriteShort(e.b);
    WriteLong(e.c);
  }
}

Handle ReadTableEvenements() {
  int16_t n = ReadShort();
  if (n <= 0) return nullptr;  // at most 32767 entries of 8 bytes: read as they come
  Handle h = IxelNewHandle(n * static_cast<int32_t>(sizeof(EntreeTableEvenements)), FourCC("evth"));
  if (h == nullptr) {
    SkipBytes(n * 8);
    return nullptr;
  }
  for (int16_t i = 0; i < n && !EstFinFlux(); ++i) {
    EntreeTableEvenements e;
    e.a = ReadShort();
    e.b = ReadShort();
    e.c = ReadLong();
    reinterpret_cast<EntreeTableEvenements*>(*h)[i] = e;
  }
  return h;
}

int16_t GetInterfaceFontNumFixe() { return GetInterfaceFontNum(1); }

namespace {

int32_t NbEvenementsMesure(PorteeHandle staff) {
  return IxelGetHandleSize((*staff)->staffEventsIndex) / static_cast<int32_t>(sizeof(EvenementMesurePortee));
}

EvenementMesurePortee* EvenementsMesure(PorteeHandle staff) {
  return reinterpret_cast<EvenementMesurePortee*>(*(*staff)->staffEventsIndex);
}

}  // namespace

// Least form: a list of letter, measure and value entries read within the block's size; the
//   staff-event editor and the file block are missing.
int32_t GetMeasureEventValue(PorteeHandle staff, int16_t letter, int16_t first, int16_t last) {
  if (staff == nullptr || *staff == nullptr || (*staff)->staffEventsIndex == nullptr) return 0;
  const int32_t n = NbEvenementsMesure(staff);
  const EvenementMesurePortee* e = EvenementsMesure(staff);
  for (int32_t i = 0; i < n; ++i)
    if (e[i].letter == letter && e[i].measure >= first && e[i].measure <= last) return e[i].value;
  return 0;
}

// Least form: a list of letter, measure and value entries read within the block's size; the
//   staff-event editor and the file block are missing.
bool SetMeasureEventValue(PorteeHandle staff, int16_t letter, int16_t first, int16_t last, int32_t value) {
  if (staff == nullptr || *staff == nullptr) return false;
  Handle& h = (*staff)->staffEventsIndex;
  if (h == nullptr && (h = IxelNewHandle(0, FourCC("evMe"))) == nullptr) return false;
  int32_t n = NbEvenementsMesure(staff);
  int32_t garde = 0;
  for (int32_t i = 0; i < n; ++i) {
    EvenementMesurePortee e = EvenementsMesure(staff)[i];
    if (e.letter == letter && e.measure >= first && e.measure <= last) continue;
    EvenementsMesure(staff)[garde++] = e;
  }
  const int32_t nb = last >= first ? last - first + 1 : 0;
  const int32_t taille = (garde + nb) * static_cast<int32_t>(sizeof(EvenementMesurePortee));
  IxelSetHandleSize(h, taille);
  if (IxelGetHandleSize(h) < taille) {
    IxelSetHandleSize(h, garde * static_cast<int32_t>(sizeof(EvenementMesurePortee)));
    return false;
  }
  for (int32_t m = 0; m < nb; ++m)
    EvenementsMesure(staff)[garde + m] = EvenementMesurePortee{letter, static_cast<int16_t>(first + m), value, 0};
  return true;
}

void EffaceValeursItemsMesure(PartitionHandle score, int16_t letter) {
  if (score == nullptr || *score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || *staff == nullptr || (*staff)->staffEventsIndex == nullptr) continue;
    const int32_t n = NbEvenementsMesure(staff);
    for (int32_t k = 0; k < n; ++k)
      if (EvenementsMesure(staff)[k].letter == letter) EvenementsMesure(staff)[k].value = 0;
  }
}

void ReinitialiseEvenementsPortees(PartitionHandle score) {
  if (score == nullptr || *score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || *staff == nullptr || (*staff)->staffEventsIndex == nullptr) continue;
    IxelDisposeHandle((*staff)->staffEventsIndex);
    (*staff)->staffEventsIndex = nullptr;
  }
}

// Least form: no staff is made (null).
PorteeHandle CopieLigneTexteNouvellePortee(PorteeHandle, int16_t, int16_t) { return nullptr; }

namespace {
int16_t gOptionEditeurTexte = 0;
}  // namespace

int16_t SetOptionEditeurTexte(int16_t value) {
  const int16_t avant = gOptionEditeurTexte;
  gOptionEditeurTexte = value;
  return avant;
}
int16_t GetOptionEditeurTexte() { return gOptionEditeurTexte; }

void ResetOptionEditeurTexte() { gOptionEditeurTexte = 0; }
