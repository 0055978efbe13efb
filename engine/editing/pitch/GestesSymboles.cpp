/*
 * Sets stem, accidental, dot and grace note values of events within their allowed ranges, and
 * translates between accidental bytes and menu items. The setters share one signature so that
 * ForEachSelectedSymbol can run them over a selection: value points to the new value, and changed
 * is cleared first, then set once the event is written. A setter returns 0 and leaves the event
 * alone when its checks fail.
 */
#include "engine/editing/pitch/GestesSymboles.h"

#include <algorithm>

#include "engine/hooks/EngineHooks.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Document.h"
#include "engine/selection/SelectionSymboles.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {
bool Valide(PorteeHandle staff, int32_t n) { return staff != nullptr && n >= 0 && n < Nb(staff); }
int8_t Octet(int32_t v, int32_t lo, int32_t hi) { return static_cast<int8_t>(std::clamp(v, lo, hi)); }
}  // namespace

// The sign gives the direction and the size the height: 40 gives 40 down, -40 gives 40 up. The
// height stays within 1 to 127, so 0 becomes 1 down and -300 becomes 127 up.
void HampeDepuisLongueur(int32_t length, uint8_t* height, bool* down) {
  bool bas = true;
  int32_t h = 1;
  if (length >= 128) {
    h = 127;
  } else if (length < -127) {
    bas = false;
    h = 127;
  } else if (length < 0) {
    bas = false;
    h = -length;
  } else if (length > 0) {
    h = length;
  }
  if (height) *height = static_cast<uint8_t>(h);
  if (down) *down = bas;
}

int8_t BorneDecalageAlteration(int32_t v) { return Octet(v, -20, 20); }
int8_t BorneDecalagePoint(int32_t v) { return Octet(v, -32, 32); }
int16_t BorneDecalageAppoggiatures(int32_t v) { return static_cast<int16_t>(std::clamp(v, -100, 100)); }

// Events with a negative pitch are refused here and in SetDecalageAlterationSymbole, while the dot
// and stem type setters accept them.
int32_t SetHauteurHampe(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr || Evts(staff)[n].pitch < 0) return 0;
  Evts(staff)[n].rest[champs_evenement::kHauteurHampe] =
      static_cast<uint8_t>(std::clamp(*static_cast<int32_t*>(value), 0, 127));
  if (changed) *changed = 1;
  return 1;
}

int32_t SetDecalageAlterationSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr || Evts(staff)[n].pitch < 0) return 0;
  SetDecalageAlteration(Evts(staff)[n], BorneDecalageAlteration(*static_cast<int32_t*>(value)));
  if (changed) *changed = 1;
  return 1;
}

int32_t SetDecalagePoints(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr) return 0;
  const int32_t* d = static_cast<int32_t*>(value);
  Evts(staff)[n].rest[champs_evenement::kPointDecalageX] = static_cast<uint8_t>(BorneDecalagePoint(d[0]));
  Evts(staff)[n].rest[champs_evenement::kPointDecalageY] = static_cast<uint8_t>(BorneDecalagePoint(d[1]));
  if (changed) *changed = 1;
  return 1;
}

// value must point to an int16_t here, not to an int32_t as in the other setters. Type 0 clears
// the override and leaves the direction flag as it is; 1 forces the stem down and any other value
// up, and SetSensLiaison then gets the opposite direction.
int32_t SetTypeHampe(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr) return 0;
  const int16_t type = *static_cast<int16_t*>(value);
  EvenementRecord& e = Evts(staff)[n];
  e.stemOverride = static_cast<uint8_t>(type);
  if (type != 0) {
    const bool bas = type == 1;
    e.flags = static_cast<uint8_t>(bas ? e.flags | EvtHampeBas : e.flags & ~EvtHampeBas);
    SetSensLiaison(staff, n, !bas);
  }
  if (changed) *changed = 1;
  return 1;
}

void ChangeTypeHampeSelection(DocumentPartition* doc, int16_t type) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  // The undo step is recorded before any event changes.
  EngineRememberUndoStep(doc, 512, 143, 0);
  int16_t t = type;
  ForEachSelectedSymbol(doc->currentScore, SetTypeHampe, nullptr, &t, 0, nullptr);
  EngineActiveDocument(doc, nullptr);
}

// The low three bits hold a code that checks one item of 3 to 8, and bits 3 to 5 check items 10 to
// 12. For 0x09, code 1 gives item 4 and bit 3 gives item 10, so the mask is 0x410. Codes 6 and 7
// check no item.
uint16_t ItemsCochesAlteration(uint8_t accidental) {
  static constexpr int16_t kItemDuCode[6] = {6, 4, 3, 5, 7, 8};
  uint16_t items = 0;
  const uint8_t code = accidental & 7;
  if (code < 6) items |= static_cast<uint16_t>(1u << kItemDuCode[code]);
  for (int bit = 3; bit <= 5; ++bit)
    if (accidental & (1u << bit)) items |= static_cast<uint16_t>(1u << (bit + 7));
  return items;
}

uint8_t AppliqueChoixAlteration(uint8_t accidental, int16_t choice) {
  // This is the inverse of kItemDuCode, so the two tables must change together. Choice 4 on 0x0A
  // keeps bit 3 and gives 0x09, while choice 10 only flips bit 3 and gives 0x02.
  static constexpr uint8_t kCodeDuChoix[6] = {2, 1, 3, 0, 4, 5};
  if (choice >= 3 && choice <= 8) return static_cast<uint8_t>((accidental & ~7u) | kCodeDuChoix[choice - 3]);
  if (choice >= 10 && choice <= 12) return static_cast<uint8_t>(accidental ^ (1u << (choice - 7)));
  return accidental;
}
