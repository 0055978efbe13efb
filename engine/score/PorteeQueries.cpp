#include "engine/score/PorteeQueries.h"

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "toolkit/memory/IxelMemory.h"

void RenumeroteIndexPortees(PartitionHandle score) {
  if (score == nullptr) return;
  int16_t count = (*score)->staffCount;
  if ((*score)->staves == nullptr || count <= 0) {
    RecalculePorteesLiaisons(score);
    return;
  }
  auto* old = reinterpret_cast<int16_t*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(int16_t) * count), FourCC("lutp")));
  bool moved = false;
  for (int16_t i = 0; i < count; ++i) {
    PorteeRecord* s = *(*score)->staves[i];
    if (old != nullptr) old[i] = s->index;
    if (s->index != i && s->origin == 0) moved = true;
    s->index = i;
  }
  if (moved && old != nullptr && (*score)->accompaniments != nullptr) {
    int32_t n = IxelGetHandleSize((*score)->accompaniments) /
                static_cast<int32_t>(sizeof(AccordeonRecord));
    if (n > (*score)->accompanimentCount) n = (*score)->accompanimentCount;
    auto* entries = reinterpret_cast<AccordeonRecord*>(*(*score)->accompaniments);
    for (int32_t e = 0; e < n; ++e) {
      for (int16_t i = 0; i < count; ++i) {
        if (old[i] == i || (*(*score)->staves[i])->origin != 0) continue;
        if (entries[e].portee == old[i]) {
          entries[e].portee = i;
          break;
        }
      }
    }
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(old));
  RecalculePorteesLiaisons(score);
}

namespace {
int32_t TypeDe(PorteeHandle staff) { return staff != nullptr ? (*staff)->kind : -1; }
}  // namespace

bool IsPorteeTablature(PorteeHandle staff) { return TypeDe(staff) == TypePorteeTablature; }

bool IsPorteeGregorienne(PorteeHandle staff) { return TypeDe(staff) == TypePorteePlainChant; }

bool IsPorteeNormale(PorteeHandle staff) {
  int32_t k = TypeDe(staff);
  return k == 0 || k == 7 || k == 8 || k == 9 || k == 11;
}

bool IsPorteeNotesStandard(PorteeHandle staff) {
  int32_t k = TypeDe(staff);
  if (k == TypePorteeTablature) {
    TablatureRecord** part = GetPartStaffRecord(staff);
    return part != nullptr && ((*part)->flags & DrapeauTablatureNotation) != 0;
  }
  return k == 0 || k == 8 || k == 9 || k == 11;
}

bool PorteeAvecArmure(PorteeHandle staff) {
  int32_t k = TypeDe(staff);
  return k == 0 || k == 7 || k == 9 || k == 11;
}

bool PorteeAvecClef(PorteeHandle staff) { return PorteeAvecArmure(staff); }

void ReconstruitEvenements(PorteeHandle, int32_t) {}
