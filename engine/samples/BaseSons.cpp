#include "engine/samples/BaseSons.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

// No sound bank is installed yet: the bank is empty.
// Least form: no sound bank is installed: "???" and false.
bool FindNearestSoundBaseEntry(int32_t, char* name) {
  if (name != nullptr) std::strcpy(name, "???");
  return false;
}

// Least form: no sound base is set up: "<Not inited> (Vers 0)".
void GetTexteBaseDeSon(char* buffer) {
  if (buffer != nullptr) std::snprintf(buffer, 256, "%s (Vers %s)", "<Not inited>", "0");
}

namespace {

struct EtatBanqueSons {
  char nom[256] = "";
  Handle sons = nullptr;
  std::vector<EntreeBanqueSons> entrees;
};
EtatBanqueSons gBanque;

void OublieBanqueSons() {
  if (gBanque.sons != nullptr) IxelDisposeHandle(gBanque.sons);
  gBanque = EtatBanqueSons{};
}
const bool kBanqueSonsReset = RegisterStateReset(StateLayer::kEngine, OublieBanqueSons);

int16_t NbSons() {
  return gBanque.sons ? static_cast<int16_t>(IxelGetHandleSize(gBanque.sons) / sizeof(SonInstrument)) : 0;
}

}  // namespace

// Least form: the bank is the one tests set with `DefinitBanqueSons`; the program loads none.
Handle GetListeSonsInstruments() { return gBanque.sons; }

int16_t NbEntreesBanqueSons() { return static_cast<int16_t>(gBanque.entrees.size()); }

const EntreeBanqueSons* GetEntreeBanqueSons(int16_t index) {
  if (index < 0 || index >= NbEntreesBanqueSons()) return nullptr;
  return &gBanque.entrees[static_cast<size_t>(index)];
}

const char* GetSoundBaseName() { return gBanque.nom[0] ? gBanque.nom : "<Not inited>"; }

int16_t FindSoundBaseEntry(int32_t key) {
  if (key < kPremierSonBanque) return -1;
  const SonInstrument* sons = gBanque.sons ? reinterpret_cast<const SonInstrument*>(*gBanque.sons) : nullptr;
  for (int16_t i = 0; i < NbSons(); i++)
    if (sons[i].id >= kPremierSonBanque && (sons[i].id - kPremierSonBanque) / kSonsParEntree == (key - kPremierSonBanque) / kSonsParEntree)
      return i;
  return -1;
}

int16_t SoundIdToBaseIndex(int32_t id) {
  if (id < kPremierSonBanque) return -1;
  const int32_t numero = (id - kPremierSonBanque) / kSonsParEntree;
  for (int16_t i = 0; i < NbEntreesBanqueSons(); i++)
    if (gBanque.entrees[static_cast<size_t>(i)].number == numero) return i;
  return -1;
}

// Least form: the bank's files are not read: every replacement goes back to none.
void RechargeBanqueSons() {
  SonInstrument* sons = gBanque.sons ? reinterpret_cast<SonInstrument*>(*gBanque.sons) : nullptr;
  for (int16_t i = 0; i < NbSons(); i++) sons[i].replacement = -1;
}

void DefinitBanqueSons(const char* name, const SonInstrument* sons, int16_t nbSons,
                       const EntreeBanqueSons* entrees, int16_t nbEntrees) {
  OublieBanqueSons();
  std::snprintf(gBanque.nom, sizeof gBanque.nom, "%s", name ? name : "");
  if (sons != nullptr && nbSons > 0) {
    gBanque.sons = IxelNewHandle(static_cast<int32_t>(nbSons * sizeof(SonInstrument)), FourCC("sons"));
    if (gBanque.sons) std::memcpy(*gBanque.sons, sons, nbSons * sizeof(SonInstrument));
  }
  if (entrees != nullptr && nbEntrees > 0) gBanque.entrees.assign(entrees, entrees + nbEntrees);
}
