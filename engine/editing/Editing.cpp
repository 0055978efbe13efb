#include "engine/editing/Editing.h"

#include "engine/layout/VuePixels.h"
#include "engine/score/Armure.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

void MontreNouvellePortee(DocumentPartition*) {}

void LibereCacheTempsPortee(PorteeHandle staff) {
  if (staff) (*staff)->timeCache = IxelDisposeHandle((*staff)->timeCache);
}

void LibereCachesTempsPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) LibereCacheTempsPortee((*score)->staves[i]);
}

int32_t LargeurActionsMesure(PartitionHandle, int32_t) { return 0; }

int32_t GetXDefilement(DocumentPartition*) { return 0; }

int32_t GetTempsDefilement(PartitionHandle score) {
  if (score == nullptr) return 0;
  int32_t x = GetXDefilement((*score)->document);
  return x <= 0 ? 0 : PixelToTime(score, x);
}

void TransposeSelection(PartitionHandle score, int16_t n, int16_t) {
  if (score == nullptr || (*score)->staves == nullptr || n == 0) return;
  for (int32_t s = (*score)->firstSelectedStaff; s <= (*score)->lastSelectedStaff; ++s) {
    if (s < 0 || s >= (*score)->staffCount) continue;
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr || (*staff)->events == nullptr) continue;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      int32_t t = GetDebutEvenement(staff, i);
      if (t < (*score)->selectionStart || t > (*score)->selectionEnd) continue;
      EvenementRecord& ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
      if (ev.pitch < 0) continue;
      int32_t p = ev.pitch + n;
      while (p > 127) p -= 12;
      while (p < 0) p += 12;
      ev.pitch = static_cast<int8_t>(p);
    }
  }
}

namespace {
int16_t gToniqueAvant = 0;
}  // namespace

void TransposeNoteAvantArmure(EvenementRecord*, const ArmureRecord* oldKey, const ClefRecord*) {
  gToniqueAvant = oldKey != nullptr ? GetToniqueMajeureArmure(oldKey) : 0;
}

void TransposeNoteApresArmure(EvenementRecord* ev, const ArmureRecord* newKey) {
  if (ev == nullptr || newKey == nullptr || ev->pitch < 0) return;
  int32_t d = ((GetToniqueMajeureArmure(newKey) - gToniqueAvant) % 12 + 12) % 12;
  if (d > 6) d -= 12;
  int32_t p = ev->pitch + d;
  while (p > 127) p -= 12;
  while (p < 0) p += 12;
  ev->pitch = static_cast<int8_t>(p);
}

void PreserveAncragesEffets(PartitionHandle, int16_t) {}
void RestaureAncragesEffets(PartitionHandle, int16_t) {}
