/*
 * Moves single symbols by staff steps or by semitones and keeps pitch, spelling and tablature fret
 * in agreement. Ordinary staves convert between height and pitch through the procedures of their
 * kind, while tablature goes through string, fret and the part's tuning. DecaleSymboleDegres and
 * TransposeSymbole handle one symbol each and share a ModificationHauteurs over the walk.
 * FinModificationSymboles then brings each changed staff up to date. Positions grow downwards,
 * whereas a positive amount means up.
 */
#include "engine/editing/HauteursSymboles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/playback/Playback.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Diatonique.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Tablature.h"

using acces_evenements::Evts;
using acces_evenements::Nb;
using champs_evenement::GetTabLine;

namespace {

bool Valide(PorteeHandle staff, int32_t n) { return staff != nullptr && n >= 0 && n < Nb(staff); }

// Half a line spacing, the unit of staff positions: a scale of 8 gives 4. The fallback of 3 keeps
// the divisions by this value away from zero.
float DemiInterligne(PorteeHandle staff) {
  const float e = (*staff)->metriquesVue.echelle / 2;
  return e > 0 ? e : 3.0f;
}

// Null for other staff kinds, and also when a tablature staff has no part record; callers then
// treat the staff as an ordinary one.
TablatureRecord** PartieTablature(PorteeHandle staff) {
  return (*staff)->kind == TypePorteeTablature ? GetPartStaffRecord(staff) : nullptr;
}

// Mouth organs and accordions have no strings to move along.
bool PartieSansCordes(TablatureRecord** part) {
  return part != nullptr && (*part)->partKind >= PartieHarmonica;
}

// The fret is the low byte of secondLink and the string the high byte: fret 5 on string 2 is
// stored as 5 + 2 * 256 = 517.
uint8_t Case(const EvenementRecord& e) { return static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) & 0xFF); }

void SetCaseCorde(EvenementRecord& e, uint8_t fret, uint8_t string) {
  e.secondLink = static_cast<int16_t>(static_cast<uint16_t>(fret | (string << 8)));
}

// The pitch of event n from its string and fret through the part's tuning; -1 without one.
int32_t HauteurTablature(PorteeHandle staff, TablatureRecord** part, int32_t n) {
  OpTablature op = part != nullptr ? (*part)->ops.slots[OpTabHauteur] : nullptr;
  if (op == nullptr) return -1;
  const EvenementRecord& e = Evts(staff)[n];
  const intptr_t p = op(reinterpret_cast<intptr_t>(staff), Case(e), GetTabLine(e), n, 0, 0, 0);
  // A pitch outside 0 to 127 is reported as none, and the callers then keep the old pitch.
  return p >= 0 && p <= 127 ? static_cast<int32_t>(p) : -1;
}

void RetientPremier(ModificationHauteurs* m, PorteeHandle staff, int32_t n) {
  if (m->firstStaff == nullptr) {
    m->firstStaff = staff;
    m->firstIndex = n;
  }
}

}  // namespace

int32_t GetPositionVerticaleSymbole(PorteeHandle staff, int32_t index) {
  if (!Valide(staff, index)) return 0;
  if (PartieTablature(staff) != nullptr) return GetTabLine(Evts(staff)[index]);
  if ((*staff)->ops.positionPoints == nullptr) return 0;
  // The procedure gets a copy, so whatever it writes there does not reach the staff.
  EvenementRecord copie = Evts(staff)[index];
  int32_t octet = 0;
  const int32_t y = (*staff)->ops.positionPoints(staff, GetDebutEvenement(staff, index), index, &copie, &octet);
  const float ref = static_cast<float>((*staff)->formesBande.ligneBaseVue);
  // Rounds to the nearest position with halves going up, also above the reference line: a height
  // of -6 with a half spacing of 4 is -1.5 and gives -1.
  return static_cast<int32_t>(std::floor((y - ref) / DemiInterligne(staff) + 0.5f));
}

int16_t SetPositionVerticaleSymbole(PorteeHandle staff, int32_t index, int32_t position) {
  if (!Valide(staff, index)) return 0;
  if (TablatureRecord** part = PartieTablature(staff); part != nullptr) {
    if (PartieSansCordes(part) || position < 0 || position >= (*part)->stringCount) return 0;
    EvenementRecord& e = Evts(staff)[index];
    // The fret is kept and only the string changes, so the pitch follows the tuning of the new
    // string.
    SetCaseCorde(e, Case(e), static_cast<uint8_t>(position));
    const int32_t p = HauteurTablature(staff, part, index);
    // A negative pitch is no note and is left alone.
    if (p >= 0 && Evts(staff)[index].pitch >= 0) Evts(staff)[index].pitch = static_cast<int8_t>(p);
    return 1;
  }
  const PorteeOps& ops = (*staff)->ops;
  if (ops.hauteurDepuisY == nullptr && ops.hauteurAPosition == nullptr) return 0;
  const float ref = static_cast<float>((*staff)->formesBande.ligneBaseVue);
  // The inverse of GetPositionVerticaleSymbole: position 3 with a half spacing of 4 and a
  // reference line at 20 gives a height of 32.
  const int32_t y = static_cast<int32_t>(std::lround(position * DemiInterligne(staff) + ref));
  EvenementRecord copie = Evts(staff)[index];
  const uint8_t code = static_cast<uint8_t>(copie.notation) & 7;
  const int32_t temps = GetDebutEvenement(staff, index);
  // The procedure that works from the time is preferred; the other needs the event's horizontal
  // position instead.
  int32_t r = ops.hauteurDepuisY != nullptr
                  ? ops.hauteurDepuisY(staff, y, temps, code, &copie, false)
                  : ops.hauteurAPosition(staff, GetXEvenement(staff, index), y, code, &copie, false);
  // Tested before anything is written, so a refusal leaves the event as it was.
  if (r < 0 || copie.pitch < 0) return 0;
  Evts(staff)[index].pitch = copie.pitch;
  // A plain note stays plain: the key spells it at its new place.
  if (code != 2) Evts(staff)[index].notation = copie.notation;
  ClearDisplayFlag(staff, index);
  return 1;
}

int32_t DecaleSymboleDegres(PorteeHandle staff, int32_t index, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  auto* m = static_cast<ModificationHauteurs*>(value);
  if (!Valide(staff, index) || m == nullptr || m->amount == 0) return 0;
  if (PartieSansCordes(PartieTablature(staff))) return 0;
  // Ends the edit in progress before the event is read, so that the copy below reflects its
  // outcome.
  FinEditionPortee(staff);
  const EvenementRecord e = Evts(staff)[index];
  if (e.pitch >= 0) {
    // Subtracted because positions grow downwards: an amount of 2 takes position 5 to 3. On
    // tablature the same step goes from string 5 to string 3, and is refused if it leaves the
    // part's strings.
    if (!SetPositionVerticaleSymbole(staff, index, GetPositionVerticaleSymbole(staff, index) - m->amount)) return 0;
    RetientPremier(m, staff, index);
  } else if (e.pitch == HauteurSilence && index > 0 && (Evts(staff)[index - 1].flags & EvtChaine)) {
    // A rest inside a chord moves its vertical offset with the notes, in half line spacings.
    const float demi = ViewUnitsToPointsF((*staff)->score, DemiInterligne(staff));
    // With an amount of 2 and a half spacing of 3.5 points the offset grows by 7; the clamp below
    // keeps the sum within a signed byte.
    const int32_t pas = static_cast<int32_t>(std::lround(static_cast<float>(m->amount) * demi));
    SetDecalageAlteration(Evts(staff)[index],
                          static_cast<int8_t>(std::clamp<int32_t>(GetDecalageAlteration(e) + pas, -127, 127)));
  } else {
    return 0;
  }
  Evts(staff)[index].changed = 1;
  if (changed) *changed = 1;
  return 1;
}

void EpelleDepuisArmure(PorteeHandle staff, int32_t index) {
  if (!Valide(staff, index)) return;
  EvenementRecord& e = Evts(staff)[index];
  // The low three bits hold the accidental code and 2 is the plain one: a notation of 29 becomes
  // 24 + 2 = 26. If no degree is found below, the note simply stays plain.
  e.notation = static_cast<int8_t>((static_cast<uint8_t>(e.notation) & ~7u) | 2u);
  ArmureRecord key;
  GetArmureAtTemps(staff, GetDebutEvenement(staff, index), &key);
  int16_t d = 0, o = 0, k = 0;
  if (DegreDiatonique(&e, &key, &d, &o, &k)) SetDegreDiatonique(&e, &key, d, o, k);
}

int32_t TransposeSymbole(PorteeHandle staff, int32_t index, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  auto* m = static_cast<ModificationHauteurs*>(value);
  if (!Valide(staff, index) || m == nullptr || m->amount == 0 || Evts(staff)[index].pitch < 0) return 0;
  if (TablatureRecord** part = PartieTablature(staff); part != nullptr && !PartieSansCordes(part)) {
    EvenementRecord& e = Evts(staff)[index];
    // The note stays on its string. Fret 2 lowered by 5 stops at 0, and the pitch is then taken
    // from the fret actually reached, not from the amount asked for.
    const int32_t fret = std::clamp<int32_t>(Case(e) + m->amount, 0, 255);
    SetCaseCorde(e, static_cast<uint8_t>(fret), GetTabLine(e));
    const int32_t p = HauteurTablature(staff, part, index);
    if (p >= 0) Evts(staff)[index].pitch = static_cast<int8_t>(p);
  } else if (IsPorteeNotesStandard(staff) && ((*staff)->kind != TypePorteeSansArmure || m->userCommand == 1)) {
    EvenementRecord& e = Evts(staff)[index];
    const int32_t p = e.pitch + m->amount;
    // Held at 0 rather than made a rest: the note and its duration stay.
    if (p < 0) ++m->heldAtBottom;
    // Pitch 3 lowered by 5 is held at 0 and counted; pitch 125 raised by 5 is held at 127 without
    // being counted.
    e.pitch = static_cast<int8_t>(std::clamp(p, 0, 127));
    // Whole octaves keep their spelling, since the note name does not change. Notes held at either
    // end are not respelt either.
    if (m->amount % 12 != 0 && p >= 0 && p <= 127) EpelleDepuisArmure(staff, index);
    ClearDisplayFlag(staff, index);
    RetientPremier(m, staff, index);
  } else {
    return 0;
  }
  Evts(staff)[index].changed = 1;
  if (changed) *changed = 1;
  return 1;
}

// Meant to run after the walk, once per staff, so that this upkeep is not repeated for each
// symbol.
void FinModificationSymboles(PorteeHandle staff, void*) {
  if (staff == nullptr) return;
  ActualisePorteeApresEdition(staff);
  EngineMarkPartSungDirty(staff);
}
