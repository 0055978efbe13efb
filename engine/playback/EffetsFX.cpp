#include "engine/playback/EffetsFX.h"

#include <algorithm>
#include <cstring>

#include "engine/stream/Stream.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/memory/IxelMemory.h"

void LitParamFx(Handle settings, ParamFx* block) { LitBlocParamFx(settings, block); }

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

void WriteObjetFX(const ObjetFX* fx) {
  WriteString(fx->Title);
  WriteString(fx->Comments);
  WriteTextStyle(&fx->style);
  const LongRect zone{fx->AreaLeft, fx->AreaRight, fx->AreaTop, fx->AreaBottom};
  WriteRectLong(&zone);
  if (GetWriteVersion() >= 2048) {
    WriteShort(fx->decalageGauche);
    WriteShort(fx->decalageDroite);
  }
  WriteCar(fx->shown);
  WriteBlock(fx->iconePixels, sizeof fx->iconePixels);
  WriteBlock(fx->iconeCouleurs, sizeof fx->iconeCouleurs);
  WriteParamFx(&fx->paramFx);
}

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
  if (GetReadVersion() >= 2048) {
    fx->decalageGauche = ReadShort();
    fx->decalageDroite = ReadShort();
  }
  fx->shown = static_cast<uint8_t>(ReadCar() & 0xFF);
  bool ok = ReadBlock(fx->iconePixels, sizeof fx->iconePixels);
  ok = ReadBlock(fx->iconeCouleurs, sizeof fx->iconeCouleurs) && ok;
  ReadParamFx(&fx->paramFx);
  return ok && !GetErreurFlux();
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
  if (n >= 0 && n < NbFX(staff)) SupprimeFX(staff, n);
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
