/*
 * Reads the state of single keys from a fresh key map on each call, and lets callers override the
 * Shift answer. The override lives in one shared state, which IsShiftDownOrForced consults before
 * the keyboard; IsShiftDown itself ignores it. The recording setting is read and written directly
 * in the general settings record.
 */
#include "engine/prefs/EtatOutils.h"

#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

// valeur counts only while force is true; the default means that the real key decides.
struct EtatShiftForce {
  bool force = false;
  bool valeur = false;
};
// The forced state, and the one a score tool's search set aside.
struct EtatShift {
  EtatShiftForce courant;
  EtatShiftForce avant;
};
EtatShift gShift;

bool ToucheCourante(int16_t k) {
  KeyMap map;
  GetKeys(map);
  return IsKeyDownInMap(map, k);
}

}  // namespace

// Eight keys share a byte, lowest bit first: key 0x38 (56) is bit 0 of byte 7, and 0x3A (58) is
// bit 2 of the same byte.
bool IsKeyDownInMap(const uint8_t map[16], int16_t k) {
  if (map == nullptr || k < 0 || k > 127) return false;
  return (map[k >> 3] >> (k & 7) & 1) != 0;
}

bool IsKeyDown(int16_t k) { return ToucheCourante(k); }
bool IsCommandDown() { return ToucheCourante(kToucheCommande); }
bool IsShiftDown() { return ToucheCourante(kToucheShift); }
bool IsOptionDown() { return ToucheCourante(kToucheOption); }
bool IsSpaceDown() { return ToucheCourante(kToucheEspace); }
bool IsControlDown() { return false; }

bool IsShiftDownOrForced() { return gShift.courant.force ? gShift.courant.valeur : IsShiftDown(); }
void ForceShiftState(bool down) { gShift.courant = EtatShiftForce{true, down}; }
void ReleaseShiftState() { gShift.courant = EtatShiftForce{}; }
void SetShiftForce(bool on) {
  if (on) ForceShiftState(true);
  else ReleaseShiftState();
}

// Only one earlier state is kept, so each call needs its RetablitEtatShift before the next one.
void ForceEtatShift(bool down) {
  gShift.avant = gShift.courant;
  ForceShiftState(down);
}
void RetablitEtatShift() { gShift.courant = gShift.avant; }

bool IsOptionDownIfEnabled() { return IsUnicodeTextMode() && IsOptionDown(); }

void GetModifiersClavier(bool* shift, bool* control, bool* alt) {
  const uint32_t m = GetCurrentKeyModifiers();
  if (shift != nullptr) *shift = (m & 0x200) != 0;
  if (control != nullptr) *control = (m & 0x100) != 0;
  if (alt != nullptr) *alt = (m & 0x800) != 0;
}

bool GetEvtOrginAutorise() { return ReglagesGeneraux().EvtOrginAutorise != 0; }

// The recording palette draws the setting when it is next shown (no palette refresh reaches
// here from the engine).
bool SetEvtOrginAutorise(bool on) {
  const bool avant = GetEvtOrginAutorise();
  ReglagesGeneraux().EvtOrginAutorise = on ? 1 : 0;
  return avant;
}

// Unlike SetEvtOrginAutorise, which changes only the record in memory, this also writes the
// preferences.
void BasculeEvtOrginAutorise() {
  SetEvtOrginAutorise(!GetEvtOrginAutorise());
  WriteSetupTheme();
}

void ResetEtatOutils() { gShift = EtatShift{}; }
