/*
 * Gives access to the rate and sample size of the shared digital settings, and edits the effect
 * records of a staff. Each change of format recomputes the derived sizes at once. The effect
 * records lie packed in the staff's effectCurves handle, whose size alone gives their number.
 */
#include "engine/devices/SortieNumerique.h"

#include <cstring>

#include "engine/devices/SortiePcm.h"
#include "engine/stream/Courbes.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr uint32_t kCodeHaut = 0xF0000000u;

constexpr int32_t kTailleParam = static_cast<int32_t>(sizeof(ParamEffetRecord));

// A null staff or a missing list counts as 0, which keeps the loops below from reaching Params,
// where neither is checked.
int32_t NbParams(PorteeHandle staff) {
  Handle h = staff != nullptr ? (*staff)->effectCurves : nullptr;
  return h != nullptr ? IxelGetHandleSize(h) / kTailleParam : 0;
}
ParamEffetRecord* Params(PorteeHandle staff) { return reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves); }

}  // namespace

uint32_t EncodeSoundRef(int32_t rate) {
  if (rate <= 0) return 0;
  // The largest rate coded this way, 61439, gives 0xEFFF0000, still under the high form's base;
  // 96000 goes on to give 0xF0017700.
  if (rate < 61440) return static_cast<uint32_t>(rate) << 16;
  return kCodeHaut + (static_cast<uint32_t>(rate) & 0x0FFFFFFFu);
}

int32_t DecodeSoundRef(uint32_t code) {
  if (code <= kCodeHaut) return static_cast<int32_t>(code >> 16);
  return static_cast<int32_t>(code & 0x0FFFFFFFu);
}

uint32_t GetFrequenceSortieNumerique() { return GetReglagesDigit()->sampleRate; }
void SetFrequenceSortieNumerique(uint32_t code) {
  GetReglagesDigit()->sampleRate = code;
  CalculeFormatSortie(GetReglagesDigit());
}
int16_t GetTailleSortieNumerique() { return GetReglagesDigit()->bits; }
void SetTailleSortieNumerique(int16_t bits) {
  GetReglagesDigit()->bits = bits;
  CalculeFormatSortie(GetReglagesDigit());
}
void ResetSortieNumerique() {
  const ReglagesDigit d = ReglagesDigitDefaut();
  GetReglagesDigit()->sampleRate = d.sampleRate;
  GetReglagesDigit()->bits = d.bits;
  CalculeFormatSortie(GetReglagesDigit());
}

int32_t TrouveParamEffetPortee(PorteeHandle staff, OSType code) {
  // 0 is what GetCodeEffet gives for no entry, so it never matches a record.
  if (code == 0) return -1;
  const int32_t n = NbParams(staff);
  for (int32_t i = 0; i < n; ++i)
    if (Params(staff)[i].Type == code) return i;
  return -1;
}

// The bypass byte: 0 while the effect runs.
bool EstParamEffetActif(const ParamEffetRecord* record) { return record != nullptr && record->desactive == 0; }

void SupprimeParamEffet(PorteeHandle staff, OSType code) {
  const int32_t i = TrouveParamEffetPortee(staff, code);
  if (i < 0) return;
  const int32_t n = NbParams(staff);
  // The record's curve points go first, while the record can still be reached; the list pointer is
  // then taken again from its handle.
  IxelDisposeHandle(Params(staff)[i].points);
  ParamEffetRecord* p = Params(staff);
  // With four records and i = 1, the last two move down one place before the handle shrinks to
  // three.
  std::memmove(p + i, p + i + 1, static_cast<size_t>(n - i - 1) * sizeof(ParamEffetRecord));
  IxelSetHandleSize((*staff)->effectCurves, (n - 1) * kTailleParam);
}

void ActiveParamsEffetPortee(PorteeHandle staff, bool active) {
  const int32_t n = NbParams(staff);
  for (int32_t i = 0; i < n; ++i) Params(staff)[i].desactive = active ? 0 : 1;
}

OSType GetCodeEffet(int32_t n) { return GetCodeParamEffet(n - 1); }
