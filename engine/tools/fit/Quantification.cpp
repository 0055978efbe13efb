/*
 * Turns played note starts and lengths into written ones, stored in the records next to the played
 * values. On the main path, QuantifieNotes clamps and sorts the records, sets short lead-in notes
 * apart, gathers near-simultaneous notes into groups, then walks left to right fixing starts and
 * lengths. A second sweep fits the lengths to the gaps, and articulation marks come last because
 * they compare played lengths with the final written ones. The settings live in one shared gMoteur
 * read throughout a run, so they must be set beforehand. QuantifieNotesSimple only rounds down,
 * with neither settings nor groups.
 */
#include "engine/tools/fit/Quantification.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TimeModel.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
namespace quantification {

ReglagesQuantification gMoteur{3, 0, 0, 100, 0, 0};
void ResetMoteur() { gMoteur = ReglagesQuantification{3, 0, 0, 100, 0, 0}; }
// The constant exists for its initializer, which registers the reset during static initialization;
// its value is not read.
[[maybe_unused]] const bool kMoteurReset = RegisterStateReset(StateLayer::kEngine, ResetMoteur);

// Ticks in one beat, as Millisecondes uses it. Since 40320 is 2^7 x 9 x 5 x 7, halves, dotted
// values and triplets all stay whole numbers of ticks.
constexpr int32_t kNoire = 40320;
constexpr int32_t kDureeMax = 1 << 26;  // played lengths beyond are taken as this
// Capping starts at 2^30 keeps a start plus a capped played length within 32 bits.
constexpr int32_t kDebutMax = 1 << 30;

// The derived values of one run.
struct Pas {
  // pas is the tolerance and rounding limit for lengths, pasGroupe the widest spread of starts in
  // a group, grilleMax the coarsest grid for starts.
  int32_t pas, pasGroupe, grilleMax;
};

Pas Derives() {
  // The exponent is limited to 0..6, so pas runs from 5040 to 322560. With 3, pas is 40320 and
  // both other values are 40320 too; with 0 all three are 5040.
  const int32_t p = std::clamp<int32_t>(gMoteur.puissance, 0, 6);
  Pas r{};
  r.pas = std::max<int32_t>(5040 << p, 5040);
  r.pasGroupe = std::min<int32_t>(r.pas, quantification::kNoire);
  r.grilleMax = p != 0 ? quantification::kNoire : r.pasGroupe;
  return r;
}

int32_t Debut(const NoteAQuantifier& r) { return r.evenement.cachedStart; }
int32_t Duree(const NoteAQuantifier& r) { return r.evenement.duration; }

// A value fitted to the played length d: doubled while below d / 4, halved while above 32 d.
int32_t Ajuste(int64_t v, int64_t d) {
  if (d < 1) d = 1;
  // A zero would never grow by doubling, so the loop below would not end without this floor.
  // Example: v = 2520 for d = 40320 goes to 5040, then 10080, and stops at d / 4.
  if (v <= 0) v = 1;
  while (v < d / 4) v *= 2;
  while (v > 32 * d) v /= 2;
  return static_cast<int32_t>(std::min<int64_t>(v, kDureeMax * 4LL));
}

// base x 2^k for one of the bases.
bool EstPuissance(int64_t v, std::initializer_list<int32_t> bases) {
  if (v <= 0) return false;
  for (int32_t b : bases) {
    // Only doublings are tried, so a value smaller than every base fails, as do zero and negative
    // values above.
    int64_t x = b;
    while (x < v) x *= 2;
    if (x == v) return true;
  }
  return false;
}
// The bases are a plain value, its dotted form (x 3/2), its triplet form (x 2/3) and its
// double-dotted form (x 7/4).
bool EstValeurEcrite(int64_t v) { return EstPuissance(v, {2520, 3780, 1680, 4410}); }

// Sort order: grace records first, gathered by main note, then the rest by start. The unique
// numero settles ties, so the result does not depend on std::sort being unstable.
bool Avant(const NoteAQuantifier& a, const NoteAQuantifier& b) {
  const bool ga = a.principale != 0, gb = b.principale != 0;
  if (ga != gb) return ga;
  if (ga && a.principale != b.principale) return a.principale < b.principale;
  if (Debut(a) != Debut(b)) return Debut(a) < Debut(b);
  return a.numero < b.numero;
}

// Milliseconds of ticks at the tempo at a tick.
int64_t Millisecondes(PartitionHandle score, int64_t ticks, int32_t at) {
  float tempo = GetTempoAtTemps(score, at);
  // Written as a negation so that a NaN tempo also falls back to 120. At 120, 40320 ticks give 500
  // ms.
  if (!(tempo > 1.0f)) tempo = 120.0f;
  return static_cast<int64_t>(static_cast<double>(ticks) * 60000.0 / (static_cast<double>(tempo) * quantification::kNoire));
}

// The measure holding a tick and the start of the next one.
int32_t DebutMesureDe(PartitionHandle score, int32_t t) { return GetTempsDebutMesure(score, GetMesureAtTemps(score, t)); }
int32_t BarreSuivante(PartitionHandle score, int32_t t) {
  const int32_t m = GetMesureAtTemps(score, t);
  int32_t b = GetTempsDebutMesure(score, m + 1);
  // The two fallbacks make the result strictly later than t, so callers get a positive gap even
  // when the measure start or measure length is of no use.
  if (b <= t) b = t + GetDureeMesure(score, m);
  if (b <= t) b = t + 4 * quantification::kNoire;
  return b;
}

// The run of records of one group: [first, end).
void BornesGroupe(const NoteAQuantifier* r, int32_t index, int32_t debut, int32_t count, int32_t* first, int32_t* end) {
  // Groups are contiguous runs, so scanning outwards from index is enough. It requires debut <=
  // index < count, and records before debut are not looked at.
  int32_t a = index, b = index + 1;
  while (a > debut && r[a - 1].groupe == r[index].groupe) --a;
  while (b < count && r[b].groupe == r[index].groupe) ++b;
  *first = a;
  *end = b;
}

// Working state of one run. It borrows the caller's array; the sorted array holds grace records in
// [0, premier) and ordinary ones in [premier, count).
struct Moteur {
  PartitionHandle score;
  NoteAQuantifier* r;
  int32_t count;
  int32_t premier;  // first ordinary record
  Pas p;

  int32_t FinGroupe(int32_t i) const {
    int32_t a = 0, b = 0;
    BornesGroupe(r, i, premier, count, &a, &b);
    return b;
  }
  int32_t DebutGroupe(int32_t i) const {
    int32_t a = 0, b = 0;
    BornesGroupe(r, i, premier, count, &a, &b);
    return a;
  }
  // PlaceGroupe scans from index 0, so the array is passed from the first ordinary record on and
  // the index shifted to match.
  bool Place(int32_t i, int32_t start) { return PlaceGroupe(r + premier, i - premier, count - premier, start) != 0; }
};

void Groupes(Moteur& m) {
  int32_t g = 0;
  for (int32_t i = m.premier; i < m.count;) {
    ++g;
    int32_t j = i;
    m.r[j].groupe = g;
    // A note joins when it starts less than 5040 after the previous one and less than pasGroupe
    // after the first. The second test stops a fast run from chaining into one endless group.
    while (j + 1 < m.count && Debut(m.r[j + 1]) - Debut(m.r[j]) < 5040 && Debut(m.r[j + 1]) - Debut(m.r[i]) < m.p.pasGroupe) {
      ++j;
      m.r[j].groupe = g;
    }
    i = j + 1;
  }
  for (int32_t i = m.premier; i < m.count;) {
    const int32_t fin = m.FinGroupe(i);
    for (int32_t k = i; k < fin; ++k) {
      NoteAQuantifier& n = m.r[k];
      const int64_t d = Duree(n);
      // The first estimate of a length is the gap to the next group, as if the note were held
      // until then; the last group has only its played length. A note played for 30000 with the
      // next group 40320 later starts out as 40320.
      int32_t q = fin < m.count ? Ajuste(std::max<int64_t>(Debut(m.r[fin]) - Debut(n), 1), d) : Ajuste(d, d);
      if (q < 2520) q = Ajuste(2520, d);
      while (q < d / 4) q *= 2;
      n.dureeQuantifiee = q;
    }
    i = fin;
  }
}

// Step 5.1: the group's start on the grid.
void PlaceDebut(Moteur& m, int32_t v) {
  NoteAQuantifier& n = m.r[v];
  int64_t d = Duree(n);
  // The estimate stands in for the played length when they differ by less than pas, so a slightly
  // clipped note gets the same grid as a full one.
  if (n.dureeQuantifiee > d - m.p.pas && n.dureeQuantifiee < d + m.p.pas) d = n.dureeQuantifiee;
  int64_t g = m.p.grilleMax;
  while (d / 2 < g && g > 1) g /= 2;
  int64_t s = Debut(n);
  // The whole group is placed from its earliest start, whichever record v is.
  for (int32_t k = m.DebutGroupe(v); k < m.FinGroupe(v); ++k) s = std::min<int64_t>(s, Debut(m.r[k]));
  const int64_t r = s % g, lo = s - r, hi = lo + g;
  int64_t choisi = lo;
  // The lower half of a cell goes down and the last third goes up; in between, the even multiple
  // of g wins. With g = 20160, a start of 52000 lies 11680 into cell 2 and goes down to 40320,
  // while 31840 lies 11680 into cell 1 and goes up to 40320.
  if (2 * r < g) choisi = lo;
  else if (3 * r >= 2 * g) choisi = hi;
  else choisi = (s / g) % 2 != 0 ? hi : lo;
  // Place refuses a start that would leave some note of the group under 2520, so one grid step
  // earlier is tried.
  if (!m.Place(v, static_cast<int32_t>(choisi))) m.Place(v, static_cast<int32_t>(choisi - g));
}

// Step 5.2: three triplet values from V; the record after the third group, or -1.
int32_t Triolet(Moteur& m, int32_t v) {
  const int32_t n2 = m.FinGroupe(v);
  if (n2 >= m.count) return -1;
  const int32_t n3 = m.FinGroupe(n2);
  if (n3 >= m.count) return -1;
  const int64_t q = m.r[v].dureeQuantifiee;
  // t ends as the largest halving of 107520 whose two thirds do not exceed q. For q = 13440 it
  // stops at 13440, a third of a beat, with a tolerance of 840.
  int64_t t = 107520;
  while (t * 2 / 3 > q && t > 1) t /= 2;
  const int64_t tol = t / 16;
  // The triplet is laid out from this start, so the group of v must already be placed.
  const int64_t vs = m.r[v].debutQuantifie;
  const NoteAQuantifier& a = m.r[n2];
  const NoteAQuantifier& b = m.r[n3];
  if (std::llabs(a.dureeQuantifiee - t) >= tol) return -1;
  // The third note may match by its played length or by its estimate, because a rest after it
  // stretches the gap to the next group.
  if (std::llabs(Duree(b) - t) >= tol && std::llabs(b.dureeQuantifiee - t) >= tol) return -1;
  const int64_t cible = vs + 3 * t;
  const bool fin = static_cast<int64_t>(Debut(b)) + Duree(b) - cible < tol ||
                   static_cast<int64_t>(Debut(b)) + b.dureeQuantifiee - cible < tol;
  if (!fin) return -1;
  const int32_t debuts[3] = {v, n2, n3};
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t g0 = m.DebutGroupe(debuts[k]), g1 = m.FinGroupe(debuts[k]);
    for (int32_t i = g0; i < g1; ++i) {
      NoteAQuantifier& n = m.r[i];
      // All checks have passed by now, so a rejected triplet leaves the records untouched. Starts
      // are written directly, not through Place: from 0 with t = 13440 they become 0, 13440 and
      // 26880.
      n.dureeQuantifiee = Ajuste(t, Duree(n));
      n.debutQuantifie = static_cast<int32_t>(vs + k * t);
      n.evenement.ratio2 = static_cast<uint8_t>((n.evenement.ratio2 | 0x02) & ~0x04);
    }
  }
  return n3;
}

// Step 5.3: the written length of V.
int64_t Longueur(Moteur& m, int32_t v) {
  NoteAQuantifier& n = m.r[v];
  const int64_t d = Duree(n);
  // A written length is believable within one step of the played one, and within the d / 4 to 32 d
  // range that Ajuste enforces.
  const int64_t lo = std::max<int64_t>(d - m.p.pas, d / 4), hi = std::min<int64_t>(d + m.p.pas, 32 * d);
  const int64_t q = n.dureeQuantifiee;
  const int32_t vs = n.debutQuantifie;
  const int64_t barGap = static_cast<int64_t>(BarreSuivante(m.score, vs)) - vs;
  const auto arrondi = [&](int64_t x, bool fine) {
    return static_cast<int64_t>(ArrondiDuree(static_cast<int32_t>(std::clamp<int64_t>(x, 0, kDureeMax)), m.p.pas, fine));
  };
  int64_t res = 0;
  // Here the gap to the next group is too far from the played length, as before a rest. The gap to
  // the bar line is used if it fits and is already a rounded value; otherwise the played length is
  // rounded.
  if (q < lo || q > hi) {
    if (barGap >= lo && barGap <= hi && barGap > 3 * d / 4 && arrondi(barGap, false) == barGap) return barGap;
    int64_t base = d;
    // A very short note with room after it is written as half a step: with pas 40320, d = 5000 and
    // q = 80640, the base becomes 20160.
    if (d < m.p.pas / 2 && m.p.pas / 2 <= q && m.p.pas / 2 <= barGap) base = m.p.pas / 2;
    return arrondi(base, true);
  }
  if (barGap < q) {
    const int64_t fin = vs + q;
    // Looking 2 ticks before the end puts a note that stops exactly on a bar line in the measure
    // it fills, not in the next one.
    const int64_t reste = fin - DebutMesureDe(m.score, static_cast<int32_t>(std::min<int64_t>(fin - 2, kDebutMax)));
    // For a note crossing a bar line, only the part in its last measure is rounded; under 5040
    // that part is treated as imprecision and the whole length is rounded.
    res = reste < 5040 ? arrondi(q, false) : q - reste + arrondi(reste, false);
  } else {
    res = arrondi(q, false);
  }
  if (barGap > 0 && arrondi(barGap, false) == barGap && std::llabs(barGap - d) < std::llabs(res - d)) res = barGap;
  return res;
}

// Step 5.4: the start again on the grid of the length, and the last measure's part rounded.
void Realigne(Moteur& m, int32_t v, int64_t res) {
  NoteAQuantifier& n = m.r[v];
  const int64_t d = Duree(n);
  // Triplet lengths keep their start, since the binary grid below would pull them off their
  // thirds.
  if (!EstPuissance(res, {1680})) {
    int64_t x = 2520;
    while (x * 2 <= res) x *= 2;
    // The grid follows the largest plain value within the length: half of it up to 20160, a
    // quarter above, at most one beat. Lengths of 20160, 40320 and 60480 all give 10080.
    int64_t g = x <= 20160 ? x / 2 : std::min<int64_t>(x / 4, quantification::kNoire);
    g = std::min<int64_t>(g, m.p.grilleMax);
    const int64_t s = n.debutQuantifie;
    if (g > 0 && s % g != 0) {
      const int64_t r = s % g, lo = s - r, hi = lo + g;
      bool bas = 3 * r < 2 * g;
      const int32_t g0 = m.DebutGroupe(v);
      if (bas && g0 > m.premier) {
        const int64_t precedent = m.r[g0 - 1].debutQuantifie;
        // Going down is allowed only if the group still starts at least 2520 after the previous
        // one; otherwise it goes up.
        bas = lo - precedent > 2519;
      }
      const int64_t choisi = bas ? lo : hi;
      if (!m.Place(v, static_cast<int32_t>(choisi))) m.Place(v, static_cast<int32_t>(choisi - g));
    }
  }
  // Read again because Place may have moved the start.
  const int64_t vs = n.debutQuantifie;
  const int64_t fin = vs + res;
  const int32_t mesure = GetMesureAtTemps(m.score, static_cast<int32_t>(std::clamp<int64_t>(fin - 2, 0, kDebutMax)));
  const int64_t debutMesure = GetTempsDebutMesure(m.score, mesure);
  // True only when the end lies in a later measure than the start. The part before that measure is
  // kept and the part inside it is rounded.
  if (debutMesure > vs) {
    const int64_t reste = fin - debutMesure;
    const int64_t reste2 = vs + n.dureeQuantifiee - debutMesure;
    const int64_t longueur = GetDureeMesure(m.score, mesure);
    const auto arrondi = [&](int64_t x) {
      return static_cast<int64_t>(ArrondiDuree(static_cast<int32_t>(std::clamp<int64_t>(x, 0, kDureeMax)), m.p.pas, false));
    };
    res = reste2 >= 5040 && reste2 < longueur ? res - reste + arrondi(reste2) : res - reste + arrondi(reste);
  }
  n.dureeQuantifiee = Ajuste(res, d);
}

// Step 5.5: the next group placed at V's end when it was played close to it.
void Suivant(Moteur& m, int32_t v) {
  const int32_t ni = m.FinGroupe(v);
  if (ni >= m.count) return;
  NoteAQuantifier& n = m.r[ni];
  const int64_t e = static_cast<int64_t>(m.r[v].debutQuantifie) + m.r[v].dureeQuantifiee;
  const int64_t s = Debut(n);
  // On a small overlap the next group is moved even if already placed. After a small silence it is
  // moved only while unplaced, so later notes of the same chord do not shift it again. A group
  // placed here skips PlaceDebut in the main loop.
  if (s < e) {
    const int64_t ecart = e - s;
    if (ecart < m.p.pasGroupe / 2 && 2 * ecart < Duree(n) && 2 * ecart < n.dureeQuantifiee) m.Place(ni, static_cast<int32_t>(e));
  } else if (n.debutQuantifie == -1) {
    const int64_t ecart = s - e;
    if (ecart < m.p.pasGroupe && ecart < Duree(n) && ecart < n.dureeQuantifiee) m.Place(ni, static_cast<int32_t>(e));
  }
}

// Step 6: lengths made to fill the gap to the next group or the bar line.
void Intervalles(Moteur& m) {
  for (int32_t i = m.premier; i < m.count;) {
    const int32_t fin = m.FinGroupe(i);
    for (int32_t k = i; k < fin; ++k) {
      NoteAQuantifier& n = m.r[k];
      const int64_t d = Duree(n);
      const int64_t vs = n.debutQuantifie;
      const int64_t barre = BarreSuivante(m.score, n.debutQuantifie);
      const int64_t t = fin < m.count ? m.r[fin].debutQuantifie - vs : barre - vs;
      // A note that already meets the next group or ends on the bar line is left as it is.
      if (t == n.dureeQuantifiee || vs + n.dureeQuantifiee == barre) continue;
      const int64_t pas = m.p.pas;
      const int64_t versBarre = barre - vs;
      // A zero or negative gap is not a written value, so it does not pass this test.
      if (EstValeurEcrite(t) && t * 10 > d && t <= 4 * d && t > d - pas && t < d + pas) {
        n.dureeQuantifiee = Ajuste(t, d);
      } else if (d < pas && pas <= 4 * d && EstPuissance(pas, {5040, 7560, 6720, 8820})) {
        n.dureeQuantifiee = Ajuste(pas, d);
      } else if (EstValeurEcrite(versBarre) && versBarre < t && versBarre < 4 * d && versBarre < d + pas &&
                 2 * versBarre < d && versBarre > d - pas) {
        n.dureeQuantifiee = Ajuste(versBarre, d);
      }
    }
    i = fin;
  }
}

ObjetPortee* ObjetDe(NoteAQuantifier& n, OSType tag) {
  if (n.objet == nullptr) {
    // Created on first need and kept by the record, so graces and marks of one note share a single
    // object. The result is null when allocation fails, and callers then skip the note.
    n.objet = reinterpret_cast<ObjetPortee*>(IxelNewPtrClear(sizeof(ObjetPortee), tag));
    if (n.objet != nullptr) {
      InitObjetPortee(nullptr, n.objet);
      n.objet->proprietaire = -1;
    }
  }
  return n.objet;
}

// Step 7: the grace records attached to their main notes.
void AttacheAppogiatures(Moteur& m) {
  for (int32_t g = 0; g < m.premier; ++g) {
    const NoteAQuantifier& a = m.r[g];
    int32_t principale = -1;
    // The main note is looked up by numero, not by index, because sorting has moved the records.
    for (int32_t k = m.premier; k < m.count && principale < 0; ++k)
      if (m.r[k].numero == a.principale) principale = k;
    if (principale < 0) continue;
    NoteAQuantifier& p = m.r[principale];
    ObjetPortee* o = ObjetDe(p, FourCC("T264"));
    if (o == nullptr) continue;
    const int32_t utilisees = NbAppogiaturesObjet(o);
    // At most 16 graces fit on one object; further ones are dropped.
    if (utilisees >= 16) continue;
    if (utilisees == 0) {
      int32_t plusLongue = 0;
      for (int32_t k = 0; k < m.premier; ++k)
        if (m.r[k].principale == a.principale) plusLongue = std::max(plusLongue, Duree(m.r[k]));
      // Set once, by the first grace, from the longest grace of the same main note, in 256ths of a
      // beat. A longest grace of 10080 gives (10080 + 315) x 256 / 40320 = 66.
      o->GraceNoteStdPlayDuration = static_cast<int16_t>(std::min(MulDivRound(plusLongue + 315, 256, quantification::kNoire), 32767));
    }
    const int64_t l = static_cast<int64_t>(o->GraceNoteStdPlayDuration) * quantification::kNoire / 256;
    const int64_t dd = Duree(a);
    const int64_t e4 = std::llabs(dd - l / 4), e3 = std::llabs(dd - l / 3), e2 = std::llabs(dd - l / 2),
                  e1 = std::llabs(dd - std::min<int64_t>(l, quantification::kNoire));
    uint8_t code = 0;
    // The code is the nearest of l / 4, l / 3, l / 2 and l itself, the last capped at one beat.
    // With the value 66 above, l is 10395, and a grace of 10080 is nearest to l, giving 0.
    if (e4 <= e3 && e4 <= e2 && e4 <= e1) code = 3;
    else if (e3 < e2 && e3 < e1) code = 2;
    else if (e2 < e1) code = 1;
    Appogiature* graces = AppogiaturesEcrites(o);
    if (graces == nullptr) continue;
    Appogiature& x = graces[utilisees];
    x = Appogiature{};
    x.used = 1;
    x.IsAfter = 0;
    x.PitchOffset = static_cast<int8_t>(std::clamp(a.evenement.pitch - p.evenement.pitch, -128, 127));
    x.Accidental = 2;
    x.Divider = code;
    // When the velocity equals the main note's, 255 is stored instead, which the signed byte holds
    // as -1.
    x.Velocity = static_cast<int8_t>(a.evenement.velocity == p.evenement.velocity ? 255 : a.evenement.velocity);
  }
}

// Step 8: staccato and tenuto marks.
void Articulations(Moteur& m) {
  for (int32_t k = m.premier; k < m.count; ++k) {
    NoteAQuantifier& n = m.r[k];
    // Also keeps the division below from meeting a zero.
    if (n.dureeQuantifiee <= 0) continue;
    const double ratio = static_cast<double>(Duree(n)) / n.dureeQuantifiee;
    int16_t kind = 0;
    // A note played for 10080 but written 40320 has ratio 0.25 and gets kind 60 when that setting
    // is on; one played more than twice its written length gets 59.
    if (gMoteur.staccato != 0 && ratio < 0.5) kind = 60;
    else if (gMoteur.tenuto != 0 && ratio > 2.0) kind = 59;
    if (kind == 0) continue;
    ObjetPortee* o = ObjetDe(n, FourCC("T265"));
    if (o == nullptr) continue;
    MarqueRecord mark{};
    mark.Type = kind;
    mark.Origin = 64;
    AjouteMarqueObjet(o, &mark);
  }
}

}  // namespace quantification
}  // namespace
using namespace quantification;

int32_t SetReglagesQuantification(const ReglagesQuantification* r) {
  // The settings are copied; null keeps the current ones, and the result is 1 either way.
  if (r != nullptr) gMoteur = *r;
  return 1;
}

// Points at the live settings, so what the caller sees changes with the next
// SetReglagesQuantification.
const ReglagesQuantification* GetReglagesMoteurQuantification() { return &gMoteur; }

int32_t AppliqueReglagesQuantification() {
  ReglagesQuantification* stocke = GetReglagesQuantification();
  // A negative puissance marks stored settings as unset; they are filled with defaults in place
  // before being copied.
  if (stocke->puissance < 0) ReglagesQuantificationDefaut(stocke);
  return SetReglagesQuantification(stocke);
}

int32_t ArrondiDuree(int32_t d, int32_t limit, bool fine) {
  const int64_t dd = d;
  // Only candidates strictly below the larger of limit and twice the duration are considered in
  // the first two passes.
  const int64_t l = std::max<int64_t>(limit, 2 * dd);
  constexpr int64_t kErreurMax = 1612800;
  int64_t meilleur = -1, erreur = kErreurMax;
  for (int64_t v : {int64_t{2520}, int64_t{5040}, int64_t{10080}, int64_t{20160}, int64_t{40320}, int64_t{80640}, int64_t{161280}}) {
    if (l <= v) break;
    const int64_t e = std::min<int64_t>(std::llabs(dd - v), kErreurMax);
    if (meilleur < 0 || e < erreur) meilleur = v, erreur = e;
  }
  // Dotted values start at 30240 when fine is set, otherwise at three quarters of the best plain
  // value. For d = 16000 and limit 40320 the plain pass picks 20160 (error 4160); 15120 then wins
  // with a weighted error of 880 x 4 = 3520. With fine set, 20160 stays.
  int64_t f = fine ? 30240 : (meilleur > 0 ? meilleur * 3 / 4 : 0);
  while (f > 0 && f < l && f <= 241920) {
    int64_t e = std::llabs(dd - f);
    // The error counts double below 40320 and four times below 20160, so a short dotted value must
    // fit much better than a plain one to be chosen.
    if (f < 40320) e *= 2;
    if (f < 20160) e *= 2;
    if (e < erreur) meilleur = f, erreur = e;
    f *= 2;
  }
  if (2 * dd >= 241920)
    for (int64_t v = 241920; v <= 2 * dd; v += 40320) {
      const int64_t e = std::llabs(dd - v);
      if (e < erreur) meilleur = v, erreur = e;
    }
  // When no candidate fits under the limit, the shortest value, 2520, is returned.
  return meilleur > 0 ? static_cast<int32_t>(std::min<int64_t>(meilleur, int64_t{INT32_MAX})) : 2520;
}

int32_t PlaceGroupe(NoteAQuantifier* records, int32_t index, int32_t count, int32_t start) {
  if (records == nullptr || index < 0 || index >= count) return 0;
  int32_t a = 0, b = 0;
  BornesGroupe(records, index, 0, count, &a, &b);
  // Every note is checked before any is changed, so a refusal leaves the whole group as it was.
  for (int32_t k = a; k < b; ++k)
    if (static_cast<int64_t>(Debut(records[k])) + records[k].dureeQuantifiee - start < 2520) return 0;
  for (int32_t k = a; k < b; ++k) {
    NoteAQuantifier& n = records[k];
    // The length absorbs the shift of the start: a note played at 1000 with length 39320 and
    // placed at 0 becomes 40320.
    n.dureeQuantifiee = Ajuste(static_cast<int64_t>(Debut(n)) + n.dureeQuantifiee - start, Duree(n));
    n.debutQuantifie = start;
  }
  return 1;
}

void AjusteDureeQuantif(NoteAQuantifier* records, int32_t index, int32_t value) {
  if (records == nullptr || index < 0) return;
  // There is no count to check against, so the caller must keep index below the number of records.
  records[index].dureeQuantifiee = Ajuste(value, Duree(records[index]));
}

int32_t NbAppogiaturesObjet(const ObjetPortee* o) {
  if (o == nullptr) return 0;
  // Slots are filled from the front, so the first unused one ends the count.
  int32_t n = 0;
  while (n < 16 && AppogiaturesLues(o)[n].used != 0) ++n;
  return n;
}

void QuantifieNotes(PartitionHandle score, NoteAQuantifier* records, int32_t count, bool percussion) {
  if (records == nullptr || count <= 0) return;
  Moteur m{score, records, count, 0, Derives()};
  for (int32_t i = 0; i < count; ++i) {
    EvenementRecord& e = records[i].evenement;
    const int32_t debut = e.cachedStart, duree = e.duration;
    // The clamped values are written back to the events, so the played data in the records can
    // change even before graces are handled.
    e.cachedStart = std::clamp(debut, 0, kDebutMax);
    e.duration = std::clamp(duree, 1, kDureeMax);
    if (percussion && e.duration > quantification::kNoire) e.duration = quantification::kNoire;
    records[i].principale = 0;
    // Numbering starts at 1 because a principale of 0 means "not a grace".
    records[i].numero = i + 1;
    records[i].groupe = 0;
  }
  const bool graces = gMoteur.appogiature != 0 && !percussion;
  std::sort(records, records + count, Avant);
  if (graces) {
    const int64_t limite = gMoteur.tailleAppogiature;
    for (int32_t i = 0; i < count; ++i) {
      if (records[i].principale != 0) continue;
      if (Millisecondes(score, Duree(records[i]), Debut(records[i])) > limite) continue;
      int32_t k = 0, j = i;
      // Collects up to 16 short notes, each followed closely by a strictly later one. Notes
      // starting together break the chain, so a short chord is not taken for graces.
      while (k < 16 && j + 1 < count && Debut(records[j + 1]) > Debut(records[j]) &&
             Millisecondes(score, Duree(records[j]), Debut(records[j])) < limite &&
             Millisecondes(score, Debut(records[j + 1]) - Debut(records[j]), Debut(records[j])) < limite) {
        ++k;
        ++j;
      }
      if (k == 0) continue;
      NoteAQuantifier& p = records[i + k];
      // The note ending the chain must itself last at least the limit; otherwise it is no main
      // note and nothing is marked.
      if (Millisecondes(score, Duree(p), Debut(p)) < limite) continue;
      int64_t somme = 0;
      for (int32_t g = i; g < i + k; ++g) {
        records[g].principale = p.numero;
        somme += Duree(records[g]);
      }
      // The main note takes over the time of its graces. At tempo 120 with a limit of 100 ms, a
      // grace at 38000 lasting 2000 before a note at 40320 lasting 40320 gives a main note at
      // 38000 lasting 42320.
      p.evenement.duration = static_cast<int32_t>(std::min<int64_t>(Duree(p) + somme, kDureeMax));
      p.evenement.cachedStart = Debut(records[i]);
      i += k;
    }
    // Sorting again moves the graces to the front, which the premier split below relies on.
    std::sort(records, records + count, Avant);
  }
  while (m.premier < count && records[m.premier].principale != 0) ++m.premier;
  // -1 marks a start as not yet placed; PlaceDebut and Suivant both depend on it.
  for (int32_t i = m.premier; i < count; ++i) records[i].debutQuantifie = -1;
  if (m.premier >= count) return;
  Groupes(m);

  // The walk goes record by record, since notes of one group share a start but each gets its own
  // length. Order matters: the start is set first, a triplet attempt replaces the ordinary steps
  // when it succeeds, and Suivant needs the final end of v.
  for (int32_t v = m.premier; v < count;) {
    if (records[v].debutQuantifie == -1) PlaceDebut(m, v);
    if (gMoteur.triolet != 0) {
      const int32_t n3 = Triolet(m, m.DebutGroupe(v));
      if (n3 >= 0) {
        Suivant(m, n3);
        v = m.FinGroupe(n3);
        continue;
      }
    }
    Realigne(m, v, Longueur(m, v));
    Suivant(m, v);
    ++v;
  }
  // Runs after the walk because it needs the quantized start of the following group.
  Intervalles(m);
  if (graces) AttacheAppogiatures(m);
  if (!percussion && (gMoteur.staccato != 0 || gMoteur.tenuto != 0)) Articulations(m);
  // Plain, dotted and double-dotted values are multiples of 9 (2520 = 9 x 280) and get 17; triplet
  // values such as 13440 are not and get 35.
  for (int32_t k = m.premier; k < count; ++k) records[k].evenement.ratio = records[k].dureeQuantifiee % 9 == 0 ? 17 : 35;
}

int32_t QuantifieSiNotes(PartitionHandle score, NoteAQuantifier* records, int32_t count, bool percussion) {
  if (count > 0) QuantifieNotes(score, records, count, percussion);
  return 1;
}

int32_t QuantifieNotesSimple(PartitionHandle, NoteAQuantifier* records, int32_t count) {
  if (records == nullptr) return 1;
  for (int32_t i = 0; i < count; ++i) {
    NoteAQuantifier& n = records[i];
    const int32_t s = std::max(Debut(n), 0);
    // Rounds down, not to the nearest: a start of 6000 becomes 5040.
    n.debutQuantifie = s - s % 2520;
    const int32_t d = std::max(Duree(n), 1);
    // The length is cut to a multiple of 10080, with 10080 as the floor: 25000 gives 20160 and
    // 3000 gives 10080. Ajuste lowers that floor for very short notes, so 100 gives 2520.
    n.dureeQuantifiee = std::max(Ajuste(d - d % 10080, d), Ajuste(10080, d));
  }
  return 1;
}
