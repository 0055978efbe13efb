/*
 * Changes and reads the kind of a staff, answers questions that depend on it, such as whether the
 * staff is empty or where its top line lies, and deletes staves by origin. A kind change goes
 * through the observers, and the result is read back from the staff record before its metrics are
 * recomputed. The queries change nothing and accept null handles.
 */
#include "engine/score/PorteeKinds.h"

#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "engine/score/Observateurs.h"
#include "toolkit/memory/IxelMemory.h"

bool SetTypePortee(PorteeHandle staff, int32_t kind) {
  if (staff == nullptr) return false;
  int32_t old = (*staff)->kind;
  // The kind is not written here, so the code below reads it again from the record to see what
  // this call did.
  Observateurs().typePorteeChoisi(staff, kind);
  // A staff without the part record a tablature needs keeps its kind.
  const bool refuse = kind == TypePorteeTablature && (*staff)->kind != kind;
  if ((*staff)->ops.calculeMetriques) (*staff)->ops.calculeMetriques(staff);
  if ((*staff)->kind != old) RafraichitDockSiActif();
  return !refuse;
}

void RafraichitDockSiActif() { Observateurs().typesPorteesChanges(); }

int32_t GetTypePorteeIndex(PartitionHandle score, int16_t n) {
  if (score == nullptr || (*score)->staves == nullptr || n < 0 || n >= (*score)->staffCount)
    return -1;
  return (*(*score)->staves[n])->kind;
}

bool AuMoinsUnePorteeVisible(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*(*score)->staves[i])->shown) return true;
  return false;
}

bool EstPorteeVide(PorteeHandle staff) {
  if (staff == nullptr) return true;
  PorteeRecord* s = *staff;
  if (s->textBlockCount > 0 || s->graphicObjectCount > 0 || s->chordDiagramCount > 0 ||
      s->dynamicsCount > 0 || s->kind == TypePorteeAudio)
    return false;
  if (s->events == nullptr) return true;
  // The block size and eventCount can differ; the smaller one bounds the scan. An event with a
  // negative pitch does not make the staff non-empty.
  int32_t n = IxelGetHandleSize(s->events) / static_cast<int32_t>(sizeof(EvenementRecord));
  if (n > s->eventCount) n = s->eventCount;
  auto* ev = reinterpret_cast<const EvenementRecord*>(*s->events);
  for (int32_t i = 0; i < n; ++i)
    if (ev[i].pitch >= 0) return false;
  return true;
}

int32_t GetYLigneHautePortee(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  PorteeRecord* s = *staff;
  // With baseLine 100 and lineSpacing 8, notation gives 68, TypePorteePlainChant 76 and
  // TypePorteeBatterie 84.
  switch (s->kind) {
    case TypePorteeNotation:
    case TypePorteeSansArmure: return s->baseLine - s->lineSpacing * 4;
    case TypePorteeBatterie: return s->baseLine - s->lineSpacing * 2;
    case TypePorteePlainChant: return s->baseLine - s->lineSpacing * 3;
    case TypePorteeTablature: {
      TablatureRecord** part = GetPartStaffRecord(staff);
      if (part == nullptr) return 0;
      if ((*part)->flags & DrapeauTablatureNotation) return s->baseLine - 4 * s->lineSpacing;
      return (*part)->storedTop;
    }
    default: return 0;
  }
}

void SupprimePorteesParOrigine(PartitionHandle score, int32_t origin) {
  if (score == nullptr) return;
  // Runs downwards because each deletion closes the gap and replaces the list block, hence the
  // fresh look at staves on each pass.
  for (int16_t i = static_cast<int16_t>((*score)->staffCount - 1); i >= 0; --i) {
    if ((*score)->staves && i < (*score)->staffCount &&
        (*(*score)->staves[i])->origin == origin)
      SupprimePortee(score, i, 0);
  }
}

