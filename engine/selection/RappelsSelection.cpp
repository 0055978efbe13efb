/*
 * Works on selected material in two ways: callbacks that read or change one symbol of a staff per
 * call, and a two-pass alignment of object rectangles. The symbol callbacks share one signature,
 * clear the optional flag first and return 0 without touching anything when the index is out of
 * range. What must survive from one symbol to the next travels through the caller's value pointer.
 * For alignment, one function accumulates a reference coordinate over the objects, and the other
 * then shifts each selected object to it.
 */
#include "engine/selection/RappelsSelection.h"

#include <algorithm>
#include <cstring>

#include "engine/score/Ornements.h"
#include "engine/links/ScoreLinks.h"
#include "engine/selection/Selection.h"
#include "engine/editing/Editing.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/links/FusionNotes.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// The pointer goes straight into the staff's event array, so fetch it again after a call that may
// add, remove or move events.
EvenementRecord* Symbole(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return nullptr;
  return &Evts(staff)[n];
}

int16_t* Valeur(void* v) { return static_cast<int16_t*>(v); }

void Raz(uint8_t* flag) {
  if (flag) *flag = 0;
}

bool Joignable(PorteeHandle staff) {
  return (*staff)->kind != TypePorteeBatterie && (*staff)->kind != TypePorteePianoRoll;
}

}  // namespace

// A value of -1 means nothing has been read yet, so the caller must preset it. The first symbol
// with a non-negative pitch fills it and later ones leave it alone. The cast drops the fraction:
// 87.6 is read as 87.
int32_t LitPremierFloatSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  Raz(flag);
  EvenementRecord* e = Symbole(staff, n);
  if (e != nullptr && value != nullptr && e->pitch >= 0 && *Valeur(value) == -1)
    *Valeur(value) = static_cast<int16_t>(e->playedLength);
  return 0;
}

int32_t LitSecondFloatSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  Raz(flag);
  EvenementRecord* e = Symbole(staff, n);
  // Here a negative pitch also settles the value, as 0, where the playedLength reader passes over
  // such symbols.
  if (e != nullptr && value != nullptr && *Valeur(value) == -1)
    *Valeur(value) = e->pitch < 0 ? 0 : static_cast<int16_t>(e->startDelay);
  return 0;
}

int32_t EcritPremierFloatSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  Raz(flag);
  EvenementRecord* e = Symbole(staff, n);
  if (e == nullptr || value == nullptr || e->pitch < 0) return 0;
  e->playedLength = *Valeur(value);
  EngineMarkPartSungDirty(staff);
  return 0;
}

int32_t EcritSecondFloatSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  Raz(flag);
  EvenementRecord* e = Symbole(staff, n);
  if (e == nullptr || value == nullptr) return 0;
  e->startDelay = *Valeur(value);
  EngineMarkPartSungDirty(staff);
  return 0;
}

int32_t RazFloatsSymbole(PorteeHandle staff, int32_t n, void*, uint8_t* flag) {
  Raz(flag);
  EvenementRecord* e = Symbole(staff, n);
  if (e == nullptr) return 0;
  e->playedLength = 100.0f;
  e->startDelay = 0.0f;
  EngineMarkPartSungDirty(staff);
  return 0;
}

int32_t TesteJointureSymbole(PorteeHandle staff, int32_t n, void*, uint8_t* flag) {
  Raz(flag);
  EvenementRecord* e = Symbole(staff, n);
  // The answer goes out through the flag; the return value is 0 either way.
  if (e != nullptr && Joignable(staff) && e->splitOffset != 0 && flag) *flag = 1;
  return 0;
}

int32_t SepareSymbole(PorteeHandle staff, int32_t n, void*, uint8_t* flag) {
  Raz(flag);
  EvenementRecord* e = Symbole(staff, n);
  if (e == nullptr || !Joignable(staff) || e->splitOffset == 0) return 0;
  return CoupeSymboleAuTemps(staff, n, nullptr) ? 1 : 0;
}

int32_t RetireDonneesObjetSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  Raz(flag);
  EvenementRecord* e = Symbole(staff, n);
  if (e == nullptr || e->objectSlot < 0) return 0;
  // The slot index is kept because it is needed again after the object's contents have been
  // cleared.
  int16_t i = e->objectSlot;
  ObjetPortee* o = GetSlotPortee(staff, i);
  if (o == nullptr) return 0;
  // A value of 1 erases only the appoggiatura use; any other value, or a null pointer, frees the
  // object's data.
  if (value != nullptr && *Valeur(value) == 1) {
    EffaceUsageAppogiatures(o);
  } else {
    LibereObjetData(o);
  }
  // The symbol drops its slot index only if the slot was really released; an object that still
  // holds something stays attached.
  if (LibereObjetSiVide(staff, i)) Evts(staff)[n].objectSlot = -1;
  return 0;
}

int32_t SetSensLiaisonSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  Raz(flag);
  if (Symbole(staff, n) == nullptr || value == nullptr) return 0;
  SetSensLiaison(staff, n, *Valeur(value) == 1);
  return 0;
}

// Merges the chord at n with what follows, repeating until no note of it can be merged. The
// PlageJointure carries the selection range between calls on the same staff, and code keeps the
// last status of 1 or 2 reported by a refused merge.
int32_t JointSymboles(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  Raz(flag);
  auto* p = static_cast<PlageJointure*>(value);
  if (Symbole(staff, n) == nullptr || p == nullptr || !Joignable(staff)) return 0;
  // The range is read from the selection only when the staff changes; afterwards the stored one,
  // corrected for merged events, is used.
  if (p->staff != staff) {
    p->staff = staff;
    GetPlageSelectionPortee(staff, &p->first, &p->end);
  }
  // The stored end is capped to the event count, then trailing measure rests are left out, keeping
  // at least one event. With first 4, end 7 and measure rests at 5 and 6, end becomes 5.
  int32_t first = p->first, end = std::min(p->end, Nb(staff));
  while (end - 1 > first && Evts(staff)[end - 1].pitch == HauteurSilenceMesure) --end;
  for (int32_t i = first; i < end; ++i) Evts(staff)[i].changed = 1;
  int32_t i = GetDebutAccord(staff, n);
  const int32_t debut = i;
  while (i < Nb(staff)) {
    int32_t dernier = i;
    while (dernier + 1 < Nb(staff) && (Evts(staff)[dernier].flags & EvtChaine)) ++dernier;
    bool fusion = false;
    // Tries the chord's notes from last to first and stops at the first merge, because the indices
    // i and dernier no longer hold after it.
    for (int32_t j = dernier; j >= i && !fusion; --j) {
      int32_t premier = i, count = Nb(staff);
      int16_t status = 0;
      int32_t avant = Nb(staff);
      if (FusionneNoteSuivante(staff, j, &premier, &count, &status)) {
        fusion = true;
        // Keeps the stored range in step with the shorter array: going from 10 events to 9 lowers
        // end by 1.
        p->end -= avant - Nb(staff);
        i = premier;
      } else if (status == 1 || status == 2) {
        p->code = status;
      }
    }
    if (!fusion) break;
  }
  if ((*staff)->score != nullptr) RelieLiaisons((*staff)->score);
  // Uses the chord start saved before the loop, since i may have moved with the merges.
  InvalideDebutsEvenements(staff, debut);
  return 1;
}

void RedessineStaffFin(PorteeHandle staff, void*) {
  if (staff == nullptr || (*staff)->score == nullptr || (*(*staff)->score)->document == nullptr) return;
  InvalideZonePartition((*(*staff)->score)->document, 0);
}

// The caller seeds acc: a high value for the minimum modes 0 and 2, a low one for the maximum
// modes 1 and 3, a negative one for the centre modes 4 and 5.
void CalculeReferenceAlignement(DocumentPartition*, void* list, int16_t mode, int32_t i,
                                GetRectObjetSelection get, int32_t* acc) {
  LongRect r;
  if (get == nullptr || acc == nullptr || !get(list, i, &r)) return;
  switch (mode) {
    case 0: *acc = std::min(*acc, r.left); break;
    case 1: *acc = std::max(*acc, r.right); break;
    case 2: *acc = std::min(*acc, r.top); break;
    case 3: *acc = std::max(*acc, r.bottom); break;
    case 4:
      // The first centre found is kept: edges 100 and 201 give 150. The 64-bit sum avoids
      // overflow.
      if (*acc < 0) *acc = static_cast<int32_t>((static_cast<int64_t>(r.left) + r.right) / 2);
      break;
    case 5:
      if (*acc < 0) *acc = static_cast<int32_t>((static_cast<int64_t>(r.top) + r.bottom) / 2);
      break;
    default: break;
  }
}

void AligneObjets(DocumentPartition*, void* list, int16_t mode, EnumereObjetsSelection enumerate,
                  GetRectObjetSelection get, SetRectObjetSelection set, int32_t reference) {
  if (enumerate == nullptr || get == nullptr || set == nullptr) return;
  bool selected = false;
  // The enumerator returning false ends the list; unselected objects are stepped over.
  for (int32_t i = 0; enumerate(list, i, &selected); ++i) {
    LongRect r;
    if (!selected || !get(list, i, &r)) continue;
    int64_t dx = 0, dy = 0;
    switch (mode) {
      case 0: dx = static_cast<int64_t>(reference) - r.left; break;
      case 1: dx = static_cast<int64_t>(reference) - r.right; break;
      case 2: dy = static_cast<int64_t>(reference) - r.top; break;
      case 3: dy = static_cast<int64_t>(reference) - r.bottom; break;
      // Half the width is subtracted so that the centre lands on the reference: with 150 and edges
      // 20 and 61, dx is 150 - 20 - 20 = 110, giving 130 and 171.
      case 4: dx = static_cast<int64_t>(reference) - r.left - (static_cast<int64_t>(r.right) - r.left) / 2; break;
      case 5: dy = static_cast<int64_t>(reference) - r.top - (static_cast<int64_t>(r.bottom) - r.top) / 2; break;
      // An unknown mode skips the object, so its rectangle is not written back.
      default: continue;
    }
    // Opposite edges move by the same amount, which preserves the object's size.
    r.left = static_cast<int32_t>(r.left + dx);
    r.right = static_cast<int32_t>(r.right + dx);
    r.top = static_cast<int32_t>(r.top + dy);
    r.bottom = static_cast<int32_t>(r.bottom + dy);
    set(list, i, &r);
  }
}
