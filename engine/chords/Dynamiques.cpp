/*
 * Finds the tempo marks among a staff's dynamics objects and converts their tempo between a float
 * and the stored integer and hundredths. The staff versions look up the record through MarqueTempo
 * and pass it, or null, to the record versions, which accept null.
 */
#include "engine/chords/Dynamiques.h"

#include <algorithm>

#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr int32_t kTypeTempo = 22;
constexpr float kTicksNoireReel = 40320.0f;

// The staff's i-th tempo mark among its dynamics objects, or null.
NuanceRecord* MarqueTempo(PorteeHandle staff, int16_t i) {
  if (staff == nullptr || (*staff)->dynamics == nullptr || i < 0) return nullptr;
  const int32_t tenus = IxelGetHandleSize((*staff)->dynamics) / static_cast<int32_t>(sizeof(NuanceRecord));
  // The smaller of the stored count and what the handle holds, so a count too high does not read
  // past the block.
  const int32_t n = std::min<int32_t>((*staff)->dynamicsCount, tenus);
  auto* d = reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics);
  // Here vu counts tempo marks alone: with kinds 3, 22, 5, 22, i = 1 gives element 3.
  for (int32_t k = 0, vu = 0; k < n; ++k)
    if (d[k].Type == kTypeTempo && vu++ == i) return &d[k];
  return nullptr;
}

}  // namespace

// The two level fields hold the integer part and the hundredths.
float GetTempoCentiemes(const NuanceRecord* m) {
  if (m == nullptr) return 0.0f;
  return static_cast<float>(m->StartValue) + static_cast<float>(m->EndValue) * 0.01f;
}

int32_t SetTempoCentiemes(NuanceRecord* m, float tempo) {
  if (m == nullptr) return 0;
  // The added 0.005 makes the truncations below round: 120.456 becomes 120.461, stored as 120 and
  // 46.
  const float v = std::clamp(tempo + 0.005f, 1.0f, 5000.0f);
  const int16_t entier = static_cast<int16_t>(v);
  m->StartValue = entier;
  m->EndValue = static_cast<int16_t>(std::clamp(static_cast<int>((v - entier) * 100.0f), 0, 99));
  return m->EndValue;
}

float TempoEnNoires(const NuanceRecord* m) {
  if (m == nullptr) return 0.0f;
  // 40320 ticks are one quarter note: 80 beats of 60480 ticks give 120 quarters.
  return GetTempoCentiemes(m) * static_cast<float>(m->TempoReferenceNote) / kTicksNoireReel;
}

int16_t NbMarquesTempo(PorteeHandle staff) {
  int16_t n = 0;
  while (MarqueTempo(staff, n) != nullptr) ++n;
  return n;
}

bool GetMarqueTempo(PorteeHandle staff, int16_t i, MarqueTempoInfo* out) {
  const NuanceRecord* m = MarqueTempo(staff, i);
  if (m == nullptr || out == nullptr) return false;
  out->debut = m->AreaLeft;
  out->fin = m->AreaRight;
  out->graduel = m->IsTempoSoftChange;
  out->p1 = m->TempoCurvePoint1;
  out->p2 = m->TempoCurvePoint2;
  out->noires = TempoEnNoires(m);
  return true;
}

float GetTempoCentiemes(PorteeHandle staff, int16_t i) { return GetTempoCentiemes(MarqueTempo(staff, i)); }

void SetTempoCentiemes(PorteeHandle staff, int16_t i, float tempo) { SetTempoCentiemes(MarqueTempo(staff, i), tempo); }

int32_t CategorieNuance(int32_t kind) {
  if (kind == 0) return 0;
  if (kind <= 2) return 2;
  if (kind <= 17) return 1;
  if (kind <= 21) return 3;
  if (kind == 22) return 4;
  return kind <= 24 ? 5 : 1;
}
