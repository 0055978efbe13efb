// Sideways shift of chords inside the room they have in their measure: a percentage stored
// in the shift byte of the chord's members, turned into a distance and back.
#include "engine/layout/DecalageX.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Partition.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// Engraver spacing on in its improved mode: only a quarter head is kept clear.
bool GraveurAmeliore(PartitionHandle score, PorteeHandle staff) {
  return IsEngraverActif(score, staff) && (*score)->engraverSettings.modeAmeliore != 0;
}

// Last member of the chord from n on.
int32_t DernierMembre(const EvenementRecord* ev, int32_t count, int32_t n) {
  while (n < count - 1 && (ev[n].flags & EvtChaine)) ++n;
  return n;
}

// The symbol before n's chord (a chord's last member), -1 when none.
int32_t SymbolePrecedent(const EvenementRecord* ev, int32_t n) {
  int32_t k = n - 1;
  while (k >= 0 && (ev[k].flags & EvtChaine)) --k;
  return k;
}

// The two geometries: screen units over the view's measure table, view units over the
// score's bar table.
struct Geometrie {
  PartitionHandle score;
  bool vue;
  float X(int32_t t) const {
    return static_cast<float>(vue ? TimeToPixel(score, t) : GetXOfTemps(score, t));
  }
  float DebutMesure(int32_t m) const {
    return static_cast<float>(vue ? BarStartX(score, m) : GetXDebutMesure(score, m));
  }
  // Start of the note area of m less its header part.
  float DebutNotesSansEntete(int32_t m, bool largeurDefaut) const {
    if (vue) return static_cast<float>(BarContentStartX(score, m) - DefaultBarWidth(score, m));
    int32_t entete =
        largeurDefaut ? DefaultBarWidth(score, m) : GetDecalageNotesApresEntete(score, m);
    return static_cast<float>(GetXDebutNotesMesure(score, m) - entete);
  }
};

// x of the place the chord at n may move to on its left (x1) and on its right (x2).
float PlaceAvant(const Geometrie& g, const EvenementRecord* ev, int32_t n, int32_t t, int32_t m,
                 bool largeurDefaut) {
  int32_t k = SymbolePrecedent(ev, n);
  if (k >= 0) {
    int32_t tp = t - ev[k].duration;
    if (tp >= GetTempsDebutMesure(g.score, m)) return g.X(tp);
  }
  return g.DebutNotesSansEntete(m, largeurDefaut);
}

float PlaceApres(const Geometrie& g, int32_t t, int32_t m, int32_t d, int32_t versFin) {
  if (versFin < d) return g.DebutMesure(m + 1);
  return g.X(t + d - 2);
}

float Decalage(const Geometrie& g, PorteeHandle staff, const EvenementRecord* ev, int32_t count,
               int32_t n, int32_t p, int32_t t, int32_t m, int32_t versFin) {
  if (p == 0 || n < 0 || n >= count) return 0.0f;
  float w = LargeurTetePortee(*staff);
  bool ameliore = GraveurAmeliore(g.score, staff);
  float xt = g.X(t);
  if (p > 0) {
    int32_t l = DernierMembre(ev, count, n);
    float x2 = PlaceApres(g, t, m, ev[l].duration, versFin);
    float place;
    if (g.vue) {
      place = static_cast<float>(static_cast<int32_t>(x2 - xt) / 2);
    } else {
      place = (x2 - xt) / 2.0f;
    }
    place -= ameliore ? w / 4.0f : w;
    if (place < 0) place = 0;
    if (g.vue) return static_cast<float>(static_cast<int32_t>(place) * p / 100);
    return place * static_cast<float>(p) / 100.0f;
  }
  float x1 = PlaceAvant(g, ev, n, t, m, false);
  float place;
  if (g.vue) {
    place = static_cast<float>(static_cast<int32_t>(xt - x1) / 2);
  } else {
    place = (xt - x1) / 2.0f;
  }
  if (ameliore) place -= w / 4.0f;
  if (g.vue) return static_cast<float>(static_cast<int32_t>(place) * p / 100);
  return place * static_cast<float>(p) / 100.0f;
}

// Start time, measure, time to the measure end and shift of the chord holding n.
struct Accord {
  int32_t t, m, versFin, p;
};
Accord LitAccord(PartitionHandle score, PorteeHandle staff, int32_t n) {
  const EvenementRecord* ev = Evts(staff);
  Accord a;
  a.t = GetDebutEvenement(staff, n);
  a.m = std::max<int32_t>(GetMesureAtTemps(score, a.t), 0);
  a.versFin = GetTempsDebutMesure(score, a.m + 1) - a.t;
  a.p = ev[DernierMembre(ev, Nb(staff), n)].shift;
  return a;
}

bool SansDecalage(PorteeHandle staff) {
  int32_t kind = (*staff)->kind;
  return kind == TypePorteeBatterie || kind == TypePorteePianoRoll;
}

}  // namespace

float CalculeDecalageXAccord(PartitionHandle score, PorteeHandle staff, const EvenementRecord* events,
                             int32_t n, int32_t p, int32_t t, int32_t m, int32_t versFin) {
  if (score == nullptr || staff == nullptr || events == nullptr) return 0.0f;
  return Decalage(Geometrie{score, false}, staff, events, Nb(staff), n, p, t, m, versFin);
}

int32_t CalculeDecalageXAccordVue(PartitionHandle score, PorteeHandle staff,
                                  const EvenementRecord* events, int32_t n, int32_t p, int32_t t,
                                  int32_t m, int32_t versFin) {
  if (score == nullptr || staff == nullptr || events == nullptr) return 0;
  return static_cast<int32_t>(
      Decalage(Geometrie{score, true}, staff, events, Nb(staff), n, p, t, m, versFin));
}

int32_t GetDecalageXSymbole(PartitionHandle score, PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= Nb(staff) || SansDecalage(staff)) return 0;
  PartitionHandle s = score != nullptr ? score : (*staff)->score;
  if (s == nullptr) return 0;
  // Most chords have no shift: its times are read only for one that has.
  const EvenementRecord* ev = Evts(staff);
  if (ev[DernierMembre(ev, Nb(staff), n)].shift == 0) return 0;
  Accord a = LitAccord(s, staff, n);
  if (a.p == 0) return 0;
  if (score != nullptr) return CalculeDecalageXAccordVue(s, staff, Evts(staff), n, a.p, a.t, a.m, a.versFin);
  return static_cast<int32_t>(CalculeDecalageXAccord(s, staff, Evts(staff), n, a.p, a.t, a.m, a.versFin));
}

int32_t CalculeDecalageX(PorteeHandle staff, int32_t n, int32_t s) {
  if (staff == nullptr || n < 0 || n >= Nb(staff) || (*staff)->score == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  const EvenementRecord* ev = Evts(staff);
  Geometrie g{score, false};
  Accord a = LitAccord(score, staff, n);
  float w = LargeurTetePortee(*staff);
  bool ameliore = GraveurAmeliore(score, staff);
  int32_t xt = static_cast<int32_t>(g.X(a.t));
  int32_t r;
  if (s <= 0) {
    int32_t d = xt - static_cast<int32_t>(PlaceAvant(g, ev, n, a.t, a.m, true));
    if (d <= 0) return 0;
    int32_t k = ameliore ? static_cast<int32_t>(w / 4.0f) : 0;
    // No room left once the head is kept clear: no shift rather than a division by zero
    // or a percentage of the wrong sign.
    if (d / 2 - k <= 0) return 0;
    r = MulDivRound(s, 100, d / 2 - k);
  } else {
    int32_t d = static_cast<int32_t>(PlaceApres(g, a.t, a.m, ev[n].duration, a.versFin)) - xt;
    if (d <= 0) return 0;
    int32_t k = static_cast<int32_t>(ameliore ? w / 4.0f : w);
    d >>= 1;
    if (k >= d) return 0;
    r = MulDivRound(s, 100, d - k);
  }
  return std::clamp(r, -100, 100);
}

void GetBornesDecalageX(PorteeHandle staff, int32_t n, int32_t* minOut, int32_t* maxOut) {
  if (minOut) *minOut = 0;
  if (maxOut) *maxOut = 0;
  if (staff == nullptr || n < 0 || n >= Nb(staff) || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const EvenementRecord* ev = Evts(staff);
  Geometrie g{score, true};
  Accord a = LitAccord(score, staff, n);
  float w = LargeurTetePortee(*staff);
  bool ameliore = GraveurAmeliore(score, staff);
  int32_t xt = static_cast<int32_t>(g.X(a.t));
  int32_t x1 = static_cast<int32_t>(PlaceAvant(g, ev, n, a.t, a.m, true));
  int32_t l = DernierMembre(ev, Nb(staff), n);
  int32_t x2 = static_cast<int32_t>(PlaceApres(g, a.t, a.m, ev[l].duration, a.versFin));
  float avant = static_cast<float>((xt - x1) / 2) - (ameliore ? w / 4.0f : 0.0f);
  float apres = static_cast<float>((x2 - xt) / 2) - (ameliore ? w / 4.0f : w);
  if (minOut) *minOut = std::min(0, -static_cast<int32_t>(avant));
  if (maxOut) *maxOut = std::max(0, static_cast<int32_t>(apres));
}

void SetDecalageXAccord(PorteeHandle staff, int32_t n, int8_t shift) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return;
  EvenementRecord* ev = Evts(staff);
  int32_t i = n;
  while (i > 0 && (ev[i - 1].flags & EvtChaine)) --i;
  for (; i < Nb(staff); ++i) {
    ev[i].shift = shift;
    if (!(ev[i].flags & EvtChaine)) break;
  }
}
