#include "engine/synth/Synthe.h"

#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

CanalSynthe* gCanaux = nullptr;
int32_t gNbCanaux = 0;

int32_t* NouveauTamponCanal() {
  const size_t octets = sizeof(int32_t) * 2 * kFramesBlocMax * kSurechantillonnageMax;
  return reinterpret_cast<int32_t*>(IxelNewPtrClear(static_cast<int32_t>(octets), FourCC("FXbf")));
}

[[maybe_unused]] const bool kCanauxReset = RegisterStateReset(StateLayer::kEngine, LibereCanauxEffets);

}  // namespace

bool CreeCanauxEffets(const PorteeCanalSynthe* portees, int32_t nbPortees, const ReglagesDigit* r) {
  LibereCanauxEffets();
  const ReglagesDigit defaut = ReglagesDigitDefaut();
  if (r == nullptr) r = &defaut;
  const int32_t taux = FrequenceDepuisCode(r->sampleRate);
  InitEffetsPartages(taux, r->tramesParBloc);
  InitPostTraitement(taux, 2);
  if (nbPortees < 0 || (nbPortees > 0 && portees == nullptr)) nbPortees = 0;
  const int32_t n = nbPortees + 1;
  gCanaux = reinterpret_cast<CanalSynthe*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(CanalSynthe) * static_cast<size_t>(n)), FourCC("FXch")));
  if (gCanaux == nullptr) return false;
  gNbCanaux = n;
  for (int32_t i = 0; i < n; ++i) {
    CanalSynthe& c = gCanaux[i];
    c.alias = -1;
    c.indexPortee = static_cast<int16_t>(i - 1);
    c.volumeEffet = 100;
    const bool tampon = i == 0 || (portees[i - 1].synthe && portees[i - 1].proprietaire < 0);
    if (i > 0 && portees[i - 1].proprietaire >= 0 && portees[i - 1].proprietaire < nbPortees)
      c.alias = static_cast<int16_t>(portees[i - 1].proprietaire + 1);
    if (tampon) {
      c.tampon = NouveauTamponCanal();
      if (c.tampon == nullptr) {
        LibereCanauxEffets();
        return false;
      }
    }
  }
  return true;
}

void LibereCanauxEffets() {
  if (gCanaux != nullptr) {
    for (int32_t i = 0; i < gNbCanaux; ++i)
      if (gCanaux[i].tampon != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gCanaux[i].tampon));
    IxelDisposePtr(reinterpret_cast<Ptr>(gCanaux));
  }
  gCanaux = nullptr;
  gNbCanaux = 0;
  LibereEffetsPartages();
}

CanalSynthe* GetCanauxEffets() { return gCanaux; }
int32_t GetNbCanauxEffets() { return gNbCanaux; }

CanalSynthe* CanalDePortee(int32_t indexPortee) {
  if (gCanaux == nullptr) return nullptr;
  int32_t i = indexPortee + 1;
  if (i <= 0 || i >= gNbCanaux) i = 0;
  for (int32_t garde = 0; gCanaux[i].alias >= 0 && garde < gNbCanaux; ++garde) {
    const int32_t cible = gCanaux[i].alias;
    if (cible < 0 || cible >= gNbCanaux) break;
    i = cible;
  }
  return gCanaux[i].tampon != nullptr ? &gCanaux[i] : nullptr;
}
