#include "engine/score/TempsEvenements.h"

#include <algorithm>
#include <atomic>

#include "engine/score/AccesEvenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "toolkit/core/StateResets.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// Start time the most recent lookup ended on; the player thread looks up too.
std::atomic<int32_t> gDebutTrouve{0};
void ResetDebutTrouve() { gDebutTrouve.store(0, std::memory_order_relaxed); }
[[maybe_unused]] const bool kDebutTrouveReset = RegisterStateReset(StateLayer::kEngine, ResetDebutTrouve);

// Seen from a sixty-fourth before its end, a measure rest hands over to the next event.
constexpr int32_t kToleranceSilenceMesure = 2520;

int32_t Avance(const EvenementRecord& e) { return (e.flags & EvtChaine) ? 0 : e.duration; }

int32_t Ajoute(int32_t t, int32_t d) {
  return static_cast<int32_t>(static_cast<int64_t>(t) + d);
}

struct Trouve {
  int32_t index;
  int32_t temps;
};

// A time a little before the last lookup's: the bracket grows backwards from it by doubling
// before the halving. False when the starts there are not known.
bool ChercheAvant(const EvenementRecord* ev, int32_t count, Trouve depart, int32_t t, Trouve* out) {
  if (ev[depart.index - 1].cachedStart == -1) return false;
  const int32_t ici = depart.index < count ? ev[depart.index].cachedStart
                                           : Ajoute(ev[count - 1].cachedStart, Avance(ev[count - 1]));
  if (ici != depart.temps) return false;
  int32_t hi = depart.index;  // the first start at or after t lies at or before hi
  int32_t lo = hi - 1;
  int32_t pas = 1;
  while (lo > 0 && ev[lo].cachedStart >= t) {
    hi = lo;
    pas *= 2;
    lo = std::max(0, hi - pas);
  }
  if (ev[lo].cachedStart >= t) {
    *out = {lo, ev[lo].cachedStart};
    return true;
  }
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (ev[mid].cachedStart >= t) hi = mid;
    else lo = mid;
  }
  *out = hi == depart.index ? depart : Trouve{hi, ev[hi].cachedStart};
  return true;
}

// Steps shared by both lookups: the first event whose start is at or after t.
Trouve Cherche(PorteeHandle staff, int32_t t) {
  int32_t count = Nb(staff);
  // The starts are known up to the end, so the search below never walks from the start: the
  // invalid entries are a tail, filled from the last known one.
  if (count > 0 && Evts(staff)[count - 1].cachedStart == -1) GetDebutEvenement(staff, count - 1);
  PorteeRecord* p = *staff;
  Trouve depart{p->lookupCacheIndex, p->lookupCacheTime};
  if (depart.temps > t && t > 0 && depart.index > 0 && depart.index <= count) {
    Trouve avant;
    if (ChercheAvant(Evts(staff), count, depart, t, &avant)) return avant;
  }
  if (depart.temps > t || depart.index > count || depart.index < 0) depart = {0, 0};
  if (t <= depart.temps || depart.index == count) return depart;

  const EvenementRecord* ev = Evts(staff);
  int32_t k;
  if (ev[depart.index].cachedStart >= t) {
    k = depart.index;
  } else {
    // Lookups mostly ask near the last one: the bracket grows from it by doubling before the
    // halving (the same bracket ends as from the whole tail, the starts rising).
    const int32_t dernier = count - depart.index - 1;
    int32_t lo = 0;
    int32_t hi = std::min(1, dernier);
    while (hi < dernier && ev[depart.index + hi].cachedStart < t) {
      lo = hi;
      hi = hi > dernier / 2 ? dernier : 2 * hi;
    }
    while (hi - lo > 1) {
      int32_t mid = (lo + hi) / 2;
      if (ev[depart.index + mid].cachedStart >= t) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    int32_t off = t >= ev[depart.index + hi].cachedStart ? hi : lo;
    if (off < 0) off = 0;
    k = depart.index + off;
  }

  Trouve marche = depart;
  if (ev[k].cachedStart != -1) {
    int32_t debut = ev[k].cachedStart;
    while (k > 0 && ev[k - 1].cachedStart == debut) k--;
    if (debut >= t) return {k, debut};
    marche = {k, debut};
  } else {
    // The starts are dropped from an event to the end: the walk starts from the last start
    // still known before t, not from the lookup's start (each note added at the end of a
    // long staff walked it whole).
    int32_t j = k;
    while (j > depart.index && ev[j].cachedStart == -1) j--;
    const int32_t debut = ev[j].cachedStart;
    if (j > depart.index && debut != -1 && debut < t) marche = {j, debut};
  }
  while (marche.temps < t && marche.index < count) {
    marche.temps = Ajoute(marche.temps, Avance(ev[marche.index]));
    marche.index++;
  }
  return marche;
}

// True when a lookup answer r at time `temps` lies past a measure rest that covers t.
bool DansSilenceMesure(PorteeHandle staff, int32_t t, const Trouve& r) {
  if ((*staff)->kind == TypePorteeBatterie || r.index <= 0) return false;
  const EvenementRecord& avant = Evts(staff)[r.index - 1];
  return avant.pitch == HauteurSilenceMesure &&
         static_cast<int64_t>(t) + kToleranceSilenceMesure < r.temps;
}

void Memorise(PorteeHandle staff, int32_t index, int32_t temps) {
  (*staff)->lookupCacheIndex = index;
  (*staff)->lookupCacheTime = temps;
  gDebutTrouve.store(temps, std::memory_order_relaxed);
}

}  // namespace

int32_t GetDebutEvenement(PorteeHandle staff, int32_t n) {
  if (staff == nullptr) return 0;
  int32_t count = Nb(staff);
  if (n < 0 || count <= 0) return 0;
  EvenementRecord* ev = Evts(staff);
  int32_t extra = 0;
  if (n >= count) {
    n = count - 1;
    extra = ev[n].duration;
  }
  if (ev[n].cachedStart != -1) return Ajoute(ev[n].cachedStart, extra);
  int32_t j;
  int32_t t;
  if (ev[0].cachedStart != 0) {
    ev[0].cachedStart = 0;
    j = 0;
    t = 0;
  } else {
    j = n - 1;
    while (j > 0 && ev[j].cachedStart == -1) j--;
    t = ev[j].cachedStart;
  }
  for (; j < n; j++) {
    t = Ajoute(t, Avance(ev[j]));
    ev[j + 1].cachedStart = t;
  }
  return Ajoute(t, extra);
}

int32_t GetMesureEvenement(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || (*staff)->score == nullptr) return 0;
  int32_t debut = n < 0 ? 0 : GetDebutEvenement(staff, n);
  return GetMesureAtTemps((*staff)->score, debut);
}

void RecalculeDebutsEvenements(PorteeHandle staff) {
  if (staff == nullptr) return;
  int32_t count = Nb(staff);
  EvenementRecord* ev = count ? Evts(staff) : nullptr;
  int32_t t = 0;
  for (int32_t i = 0; i < count; i++) {
    ev[i].cachedStart = t;
    t = Ajoute(t, Avance(ev[i]));
  }
  (*staff)->cachedEndTime = -1;
}

void InvalideDebutsEvenements(PorteeHandle staff, int32_t n) {
  if (staff == nullptr) return;
  PorteeRecord* p = *staff;
  if (n < 0) n = 0;
  if (p->lookupCacheIndex > n) {
    p->lookupCacheIndex = 0;
    p->lookupCacheTime = 0;
  }
  int32_t count = Nb(staff);
  EvenementRecord* ev = count ? Evts(staff) : nullptr;
  for (int32_t i = n; i < count; i++) ev[i].cachedStart = -1;
  p->cachedEndTime = -1;
}

int32_t GetEvenementAtTemps(PorteeHandle staff, int32_t t) {
  if (staff == nullptr) return 0;
  Trouve r = Cherche(staff, t);
  if (DansSilenceMesure(staff, t, r)) {
    r.index--;
    r.temps = Ajoute(r.temps, -Evts(staff)[r.index].duration);
  }
  Memorise(staff, r.index, r.temps);
  return r.index;
}

int32_t GetEvenementAtTemps2(PorteeHandle staff, int32_t t) {
  if (staff == nullptr) return 0;
  Trouve r = Cherche(staff, t);
  if ((*staff)->kind == TypePorteeBatterie) {
    Memorise(staff, r.index, r.temps);
    return r.index > 0 ? r.index - 1 : 0;
  }
  if (r.index == 0) {
    Memorise(staff, 0, r.temps);
    return 0;
  }
  if (DansSilenceMesure(staff, t, r)) {
    int32_t silence = r.index - 1;
    Memorise(staff, silence, Ajoute(r.temps, -Evts(staff)[silence].duration));
    return silence > 0 ? silence - 1 : 0;
  }
  Memorise(staff, r.index, r.temps);
  return r.index - 1;
}

int32_t GetDebutEvenementTrouve() { return gDebutTrouve.load(std::memory_order_relaxed); }

int32_t ChercheEvenementDepuisFin(PorteeHandle staff, int32_t t, int32_t pitch) {
  if (staff == nullptr || (*staff)->events == nullptr) return -1;
  const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  for (int32_t i = (*staff)->eventCount - 1; i >= 0; --i) {
    const int32_t debut = GetDebutEvenement(staff, i);
    if (debut < t) break;
    if (debut == t && ev[i].pitch == pitch) return i;
  }
  return -1;
}

int32_t GetEvenementDebutMesure(PartitionHandle score, PorteeHandle staff, int32_t n) {
  return GetEvenementAtTemps(staff, GetTempsDebutMesure(score, n));
}

int32_t GetPlageEvenementsMesures(PartitionHandle score, PorteeHandle staff, int32_t n,
                                  int32_t a, int32_t* premier, int32_t* fin) {
  int32_t count = staff ? Nb(staff) : 0;
  int32_t p;
  int32_t f;
  if (n < 0) {
    p = 0;
    f = count;
  } else {
    p = n - a < 0 ? 0 : GetEvenementAtTemps(staff, GetTempsDebutMesure(score, n - a));
    f = (score == nullptr || n + a > (*score)->measureCount)
            ? count
            : GetEvenementAtTemps(staff, GetTempsDebutMesure(score, n + a + 1));
  }
  if (premier) *premier = p;
  if (fin) *fin = f;
  return f;
}

bool CopieEvenement(PorteeHandle staff, int32_t n, EvenementRecord* out) {
  if (staff == nullptr || out == nullptr || n < 0 || n >= Nb(staff)) return false;
  *out = Evts(staff)[n];
  return true;
}

bool EstEvenementLigature(PorteeHandle staff, int32_t n) {
  if (staff == nullptr) return false;
  int32_t count = Nb(staff);
  const EvenementRecord* ev = count ? Evts(staff) : nullptr;
  if (n >= 0 && n < count && (ev[n].flags & EvtLigature)) return true;
  return n - 1 >= 0 && n - 1 < count && (ev[n - 1].flags & EvtLigature);
}
