#include "engine/playback/EffetsFX.h"

#include <algorithm>
#include <cstring>

#include "engine/stream/Stream.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/memory/IxelMemory.h"

// Least form: reads nothing: the instrument's effect-processor block is a kind and sixteen values,
//   which hold no effect settings yet, so a sound's 'FXpr' resource is not read.
void LitParamFx(Handle, ProcesseurFX*) {}

// Least form: a kind and sixteen values; the effect processor's own record is missing.
void WriteProcesseurFX(const ProcesseurFX* record) {
  WriteLong(record->kind);
  for (int16_t v : record->valeurs) WriteShort(v);
}

// Least form: a kind and sixteen values; the effect processor's own record is missing.
void ReadProcesseurFX(ProcesseurFX* record) {
  std::memset(record, 0, sizeof *record);
  record->kind = ReadLong();
  for (int16_t& v : record->valeurs) v = ReadShort();
}

int16_t AjouteFXListe(int16_t* count, Handle* list) {
  return AjouteEntreeListe(list, count, static_cast<int32_t>(sizeof(ObjetFX)), FourCC("TFx1"));
}

// Least form: no preset is applied and the post-processing settings stay ("MidiFx.rsrc",
//   the .fx preset search and the post-processing record are missing).
void AppliqueEffetsImport(PartitionHandle score, bool postTraitement) {
  (void)score;
  (void)postTraitement;
}

int16_t AjouteFX(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return AjouteFXListe(&(*staff)->effectCount, &(*staff)->effects);
}

// Least form: names, style, time and row rectangle, values and blocks of an effect object; its
//   parameter block is 44 raw bytes; the shown flag and the effect settings are not kept (read back
//   shown, with the defaults of `InitParamFx`).
void WriteObjetFX(const ObjetFX* fx) {
  WriteString(fx->Title);
  WriteString(fx->Comments);
  WriteTextStyle(&fx->style);
  const LongRect zone{fx->AreaLeft, fx->AreaRight, fx->AreaTop, fx->AreaBottom};
  WriteRectLong(&zone);
  WriteShort(fx->valeurA);
  WriteShort(fx->valeurB);
  WriteCar(fx->option);
  WriteBlock(fx->iconeCouleurs, sizeof fx->iconeCouleurs);
  WriteBlock(fx->iconePixels, sizeof fx->iconePixels);
  WriteBlock(fx->parametres, sizeof fx->parametres);
}

// Least form: names, style, time and row rectangle, values and blocks of an effect object; its
//   parameter block is 44 raw bytes; the shown flag and the effect settings are not kept (read back
//   shown, with the defaults of `InitParamFx`).
bool ReadObjetFX(ObjetFX* fx) {
  std::memset(static_cast<void*>(fx), 0, sizeof *fx);
  ReadString(fx->Title, sizeof fx->Title);
  ReadString(fx->Comments, sizeof fx->Comments);
  ReadTextStyle(&fx->style);
  LongRect zone{};
  ReadRectLong(&zone);
  fx->AreaLeft = zone.left;
  fx->AreaRight = zone.right;
  fx->AreaTop = zone.top;
  fx->AreaBottom = zone.bottom;
  // The file keeps neither the shown flag nor the settings yet: shown, with the defaults.
  fx->shown = 1;
  InitParamFx(&fx->paramFx);
  fx->valeurA = ReadShort();
  fx->valeurB = ReadShort();
  fx->option = static_cast<uint8_t>(ReadCar());
  bool ok = ReadBlock(fx->iconeCouleurs, sizeof fx->iconeCouleurs);
  ok = ReadBlock(fx->iconePixels, sizeof fx->iconePixels) && ok;
  return ReadBlock(fx->parametres, sizeof fx->parametres) && ok;
}

void InitParamFx(ParamFx* p) {
  if (p == nullptr) return;
  *p = ParamFx{};
  p->FixedResonatorFrequency = 1000;
  p->FixedResonatorResonance = p->FixedResonatorGain = 50;
  p->LFOResonatorStartFrequency = 1000;
  p->LFOResonatorMinFrequency = 500;
  p->LFOResonatorMaxFrequency = 2000;
  p->LFOResonatorResonance = p->LFOResonatorGain = 50;
  p->LFOResonatorPeriod = 3000;
  p->WahResonatorMinFrequency = 500;
  p->WahResonatorMaxFrequency = 2000;
  p->WahResonatorMinVolume = 20;
  p->WahResonatorMaxVolume = 80;
  p->WahResonatorResonance = p->WahResonatorGain = 50;
  p->DistortionPower = p->DistortionGain = p->DistortionTone = 50;
  p->OverdrivePower = p->OverdriveGain = p->OverdriveTone = 50;
  p->FlangerMaxDelay = 6000;
  p->FlangerPeriod = 3000;
  p->FlangerPower = 80;
  p->EqualizerGain = p->EqualizerLimiter = 100;
  p->FixedFadingValue = -100;
  p->LFOPanningMinValue = p->LFOFaderMinValue = -50;
  p->LFOPanningMaxValue = p->LFOFaderMaxValue = 50;
  p->LFOPanningPeriod = 3000;
  p->DelayTime = p->MultipleDelayTime = 400;
  p->DelayPower = p->MultipleDelayPower = p->ReverbPower = 40;
  p->ReverbTime = 3000;
}

int16_t NbFX(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->effects == nullptr) return 0;
  const int32_t tenus = IxelGetHandleSize((*staff)->effects) / static_cast<int32_t>(sizeof(ObjetFX));
  return static_cast<int16_t>(std::clamp<int32_t>((*staff)->effectCount, 0, tenus));
}

ObjetFX* GetFX(PorteeHandle staff, int16_t n) {
  if (n < 0 || n >= NbFX(staff)) return nullptr;
  return reinterpret_cast<ObjetFX*>(*(*staff)->effects) + n;
}

void DeleteFX(PorteeHandle staff, int16_t n) {
  const int16_t nb = NbFX(staff);
  if (n < 0 || n >= nb) return;
  ObjetFX* e = reinterpret_cast<ObjetFX*>(*(*staff)->effects);
  std::memmove(static_cast<void*>(e + n), e + n + 1, static_cast<size_t>(nb - n - 1) * sizeof(ObjetFX));
  (*staff)->effectCount = static_cast<int16_t>(nb - 1);
  if (nb - 1 == 0) {
    IxelDisposeHandle((*staff)->effects);
    (*staff)->effects = nullptr;
  } else {
    IxelSetHandleSize((*staff)->effects, (nb - 1) * static_cast<int32_t>(sizeof(ObjetFX)));
  }
}

void SetEtatSelectFX(PorteeHandle staff, int16_t n, uint8_t state) {
  if (ObjetFX* e = GetFX(staff, n)) e->IsSelected = state;
}

void GetRectFX(DocumentPartition*, PorteeHandle staff, int16_t n, LongRect* out) {
  if (out == nullptr) return;
  *out = LongRect{0, 0, 0, 0};
  const ObjetFX* e = GetFX(staff, n);
  if (e == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t haut = (*staff)->metriquesVue.bande.top;
  out->left = TimeToPixel(score, e->AreaLeft);
  out->right = std::max(TimeToPixel(score, e->AreaRight), out->left + 1);
  out->top = haut + PointsToViewUnits(score, e->AreaTop);
  out->bottom = std::max(haut + PointsToViewUnits(score, e->AreaBottom), out->top + 1);
}

void SetRectFX(PorteeHandle staff, int16_t n, const LongRect* rect) {
  ObjetFX* e = GetFX(staff, n);
  if (e == nullptr || rect == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t haut = (*staff)->metriquesVue.bande.top;
  e->AreaLeft = std::max(PixelToTime(score, rect->left), 0);
  e->AreaRight = std::max(PixelToTime(score, rect->right), e->AreaLeft + 1);
  e->AreaTop = ViewUnitsToPoints(score, rect->top - haut);
  e->AreaBottom = std::max(ViewUnitsToPoints(score, rect->bottom - haut), e->AreaTop + 1);
}

int16_t ChercheFXAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y, int16_t* part) {
  if (part != nullptr) *part = 0;
  // The last drawn lies on top.
  for (int16_t i = static_cast<int16_t>(NbFX(staff) - 1); i >= 0; --i) {
    if (!GetFX(staff, i)->shown) continue;
    LongRect r{};
    GetRectFX(doc, staff, i, &r);
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    if (part != nullptr) *part = x >= r.right - 6 && y >= r.bottom - 6 ? 1 : 0;
    return i;
  }
  return -1;
}
