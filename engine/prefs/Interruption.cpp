/*
 * Polls the keyboard for a stop request at a limited rate and latches a positive answer in one
 * shared state. UserAbortRequested tries the simulated countdown first, then the clock, then the
 * keys; ConsumeUserAbort hands over the latch and clears it.
 */
#include "engine/prefs/Interruption.h"

#include "engine/prefs/EtatOutils.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

struct EtatInterruption {
  uint32_t prochainExamen = 0;  // tick of the next allowed look at the keys
  bool demandee = false;        // latched until ConsumeUserAbort
  int32_t restants = -1;        // calls before the simulated request; -1 none
  uint32_t (*horloge)() = nullptr;
};
EtatInterruption gInterruption;

bool DemandeSimulee() {
  if (gInterruption.restants < 0) return false;
  // With restants at 3, two calls count down to 1 and answer false; the third and later ones
  // answer true.
  if (gInterruption.restants > 1) {
    gInterruption.restants--;
    return false;
  }
  gInterruption.restants = 1;
  return true;
}

}  // namespace

bool UserAbortRequested() {
  if (DemandeSimulee()) return gInterruption.demandee = true;
  const uint32_t maintenant = gInterruption.horloge != nullptr ? gInterruption.horloge() : TickCount();
  // After a look at tick 100 the next one comes at tick 161, since 160 itself is still refused.
  if (gInterruption.prochainExamen >= maintenant) return false;
  gInterruption.prochainExamen = maintenant + 60;
  KeyMap map;
  GetKeysNow(map);
  const bool arret = IsKeyDownInMap(map, kToucheEchap) ||
                     (IsKeyDownInMap(map, kToucheCommande) && IsKeyDownInMap(map, kToucheVirgule));
  // A later look with the keys up leaves the latch set.
  if (arret) gInterruption.demandee = true;
  return arret;
}

bool ConsumeUserAbort() {
  const bool demandee = gInterruption.demandee;
  gInterruption.demandee = false;
  return demandee;
}

void SetHorlogeInterruption(uint32_t (*ticks)()) { gInterruption.horloge = ticks; }
void SimuleDemandeArret(int32_t n) { gInterruption.restants = n < 0 ? -1 : (n == 0 ? 1 : n); }
void ResetInterruption() { gInterruption = EtatInterruption{}; }
