/*
 * Treats beamed groups as chains of events joined by numbered links, which may cross from one
 * staff to another, and works out their geometry and beam levels. A link's levels and cut position
 * sit in the block of the event it leaves, so a chain of four events has three such blocks.
 * Drawing points lie on the line between the stem ends of the chain's first and last events, found
 * by walking both ways. When the horizontal order has changed, the chain is sorted and relinked
 * first; levels are recomputed afterwards because that step follows the links.
 */
#include "engine/links/LiensLigatures.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/links/OstLiaison.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ReglagesGraveur.h"
#include "engine/layout/Zoom.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

int32_t NbEvts(PorteeHandle staff) { return staff ? acces_evenements::Nb(staff) : 0; }
using acces_evenements::Evts;

int16_t IndexDe(PorteeHandle staff) { return staff ? (*staff)->index : -1; }

// Bound of any walk: a chain never has more members than the score has events.
int32_t LimiteChaine(PorteeHandle staff) {
  // The bound is one more than the event count, so a group using every event is still walked to
  // its end, while links that run in a circle cannot hold the walk forever.
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || (*score)->staves == nullptr) return NbEvts(staff) + 1;
  int32_t n = 1;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) n += NbEvts((*score)->staves[i]);
  return n;
}

// The member before (after) n in its chain; false when none.
bool Voisin(PorteeHandle staff, int32_t n, bool avant, PorteeHandle* ps, int32_t* pn) {
  // A link id is held twice, at the outgoing end of one event and the incoming end of the next.
  // The staff named at n is searched for the opposite end, so a link with one end missing counts
  // as no neighbour. The results are written only on success, which lets callers pass in the very
  // variables they walk with.
  PorteeHandle autre = nullptr;
  int32_t id = avant ? GetLiaisonFin(staff, n, &autre, JeuLigatures) : GetLiaisonDebut(staff, n, &autre, JeuLigatures);
  if (id <= 0 || autre == nullptr) return false;
  int32_t m = avant ? ChercheLiaisonDebut(autre, id, staff, JeuLigatures)
                    : ChercheLiaisonFin(autre, id, staff, JeuLigatures);
  if (m < 0) return false;
  *ps = autre;
  *pn = m;
  return true;
}

bool Precedent(PorteeHandle staff, int32_t n, PorteeHandle* ps, int32_t* pn) { return Voisin(staff, n, true, ps, pn); }
bool Suivant(PorteeHandle staff, int32_t n, PorteeHandle* ps, int32_t* pn) { return Voisin(staff, n, false, ps, pn); }

// Either count of 2 or more makes a tuplet: 0x23 does, 0x00 and 0x11 do not.
bool EstTriolet(uint8_t ratio) { return (ratio & 0x0F) >= 2 || ratio >= 32; }

// The two beam counts are written only when the note splits into at least two tied pieces; callers
// must test the result before reading them. The pieces take the note's own ratio before their
// beams are counted.
int32_t NbMorceaux(PorteeHandle staff, int32_t n, int32_t* premier, int32_t* dernier) {
  Handle pieces = DecoupeNoteEnLiees(staff, n);
  int32_t nb = pieces ? IxelGetHandleSize(pieces) / static_cast<int32_t>(sizeof(EvenementRecord)) : 0;
  if (nb >= 2) {
    const EvenementRecord* p = reinterpret_cast<const EvenementRecord*>(*pieces);
    EvenementRecord a = p[0], z = p[nb - 1];
    a.ratio = z.ratio = Evts(staff)[n].ratio;
    *premier = GetNbCrochetsSymbole(&a);
    *dernier = GetNbCrochetsSymbole(&z);
  }
  IxelDisposeHandle(pieces);
  return nb;
}

// Null also for the last event of a chain, which has no outgoing link. Callers write levels
// through the returned pointer.
BlocLigature* BlocSortant(PorteeHandle staff, int32_t n) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr || o->libre || o->ligature.lienSortant <= 0) return nullptr;
  return &o->ligature;
}

int32_t EpaisseurHampe(PorteeHandle staff, bool dessin) {
  ReglagesCoulees reg;
  GetReglagesCoulees((*staff)->score, &reg);
  return dessin ? DocToScreen(reg.StemLineThickNess)
                : PointsToViewUnits((*staff)->score, reg.StemLineThickNess);
}

// The chord note that stands for n at a beam end: farthest from the beam among the
// chord's notes of n's duration.
int32_t NoteRepresentative(PorteeHandle staff, int32_t n, bool versBas) {
  EvenementRecord* ev = Evts(staff);
  int32_t a = n, b = n;
  acces_evenements::BornesAccord(ev, n, NbEvts(staff), &a, &b);
  int32_t best = n;
  for (int32_t i = a; i <= b; ++i) {
    if (ev[i].pitch < 0 || ev[i].duration != ev[n].duration) continue;
    // Stem down: the beam is below, so the highest note is the farthest.
    if (versBas ? ev[i].pitch > ev[best].pitch : ev[i].pitch < ev[best].pitch) best = i;
  }
  return best;
}

// The anchor belongs to the chord note farthest from the beam, and GetYBoutHampe counts on this:
// it adds the span of the chord to the y found here.
bool AncreLigature(PorteeHandle staff, int32_t n, bool piece, bool tablature, bool dessin,
                   int32_t* x, int32_t* y) {
  if (n < 0 || n >= NbEvts(staff)) return false;
  bool bas = (Evts(staff)[n].flags & EvtHampeBas) != 0;
  int32_t r = NoteRepresentative(staff, n, bas);
  if (!GetPointAccrocheSymbole(staff, r, bas ? 1 : 0, piece, true, tablature, dessin, x, y))
    return false;
  return true;
}

}  // namespace

// The first minimum reached wins, so the rows must stay in descending order. 30240 misses 40320
// but reaches 20160 and gives 1 beam; anything below 630 gives 7.
int32_t GetNbCrochetsDuree(int32_t d) {
  static const struct {
    int32_t min;
    int32_t beams;
  } table[] = {{645120, -3}, {322560, -2}, {161280, -1}, {40320, 0}, {20160, 1},
               {10080, 2},   {5040, 3},    {2520, 4},    {1260, 5},  {630, 6}};
  for (const auto& e : table)
    if (d >= e.min) return e.beams;
  return 7;
}

int32_t GetNbCrochetsSymbole(const EvenementRecord* ev) {
  int32_t d = ev->duration;
  int32_t bas = ev->ratio & 0x0F, haut = ev->ratio >> 4;
  // Scaling gives back the written value: 13440 with ratio 0x23 becomes 13440 * 3 / 2 = 20160, one
  // beam. The product is taken in 64 bits, since it can exceed 32.
  if (bas >= 2 && haut >= 2) d = static_cast<int32_t>(static_cast<int64_t>(d) * bas / haut);
  return GetNbCrochetsDuree(d);
}

// Walks back from n to the first member, then forward from n to the last, with one count for both
// walks: from the middle of three events it takes one step each way and returns 3. An event
// without links, or an index out of range, returns 1 with n as both ends. Any output may be null.
int32_t GetChaineLigature(PorteeHandle staff, int32_t n, PorteeHandle* premierePortee,
                          int32_t* premier, PorteeHandle* dernierePortee, int32_t* dernier,
                          bool* triolet) {
  PorteeHandle fs = staff, ls = staff;
  int32_t f = n, l = n, count = 1;
  bool t = false;
  if (staff != nullptr && n >= 0 && n < NbEvts(staff)) {
    int32_t limite = LimiteChaine(staff);
    t = EstTriolet(Evts(staff)[n].ratio);
    PorteeHandle ps;
    int32_t pn;
    while (count < limite && Precedent(fs, f, &ps, &pn) && !(ps == staff && pn == n)) {
      fs = ps;
      f = pn;
      ++count;
      t = t || EstTriolet(Evts(fs)[f].ratio);
    }
    while (count < limite && Suivant(ls, l, &ps, &pn) && !(ps == staff && pn == n)) {
      ls = ps;
      l = pn;
      ++count;
      t = t || EstTriolet(Evts(ls)[l].ratio);
    }
  }
  if (premierePortee) *premierePortee = fs;
  if (premier) *premier = f;
  if (dernierePortee) *dernierePortee = ls;
  if (dernier) *dernier = l;
  if (triolet) *triolet = t;
  return count;
}

// y must be the anchor of the note farthest from the beam. The stem crosses the chord to its other
// outer note and then runs on by its length: with y 100, a span of 12 and a length of 35 it ends
// at 147 when down, at 53 when up. If that other note has no anchor, the span stays 0.
int32_t GetYBoutHampe(PorteeHandle staff, int32_t n, bool tablature, bool dessin, int32_t y) {
  if (staff == nullptr || n < 0 || n >= NbEvts(staff)) return y;
  EvenementRecord* ev = Evts(staff);
  bool bas = (ev[n].flags & EvtHampeBas) != 0;
  int32_t a = n, b = n;
  acces_evenements::BornesAccord(ev, n, NbEvts(staff), &a, &b);
  int32_t o = 0;
  if (a != b) {
    // Farthest note in the stem's direction: the lowest for a stem down.
    int32_t best = n;
    for (int32_t i = a; i <= b; ++i) {
      if (ev[i].pitch < 0 || ev[i].duration != ev[n].duration) continue;
      if (bas ? ev[i].pitch < ev[best].pitch : ev[i].pitch > ev[best].pitch) best = i;
    }
    int32_t x2 = 0, y2 = y;
    if (GetPointAccrocheSymbole(staff, best, bas ? 1 : 0, false, true, tablature, dessin, &x2, &y2))
      o = std::abs(y2 - y);
  }
  const int32_t longueur = dessin ? GetLongueurHampeVue2(staff, &ev[n], n, false) : GetLongueurHampeVue(staff, &ev[n], n);
  return bas ? y + o + longueur : y - o - longueur;
}

bool GetLigneLigature(PorteeHandle staff, int32_t n, bool piece, bool tablature, bool dessin,
                      int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
  PorteeHandle fs, ls;
  int32_t f, l;
  // The line always spans the whole chain, whichever member n is, so all links of a group share
  // one slope. On failure some outputs may already be written.
  if (GetChaineLigature(staff, n, &fs, &f, &ls, &l, nullptr) < 2) return false;
  if (!AncreLigature(fs, f, piece, tablature, dessin, x1, y1)) return false;
  if (!AncreLigature(ls, l, false, tablature, dessin, x2, y2)) return false;
  *y1 = GetYBoutHampe(fs, f, tablature, dessin, *y1);
  *y2 = GetYBoutHampe(ls, l, tablature, dessin, *y2);
  return true;
}

bool CalculePointsLigature(bool dessin, PorteeHandle staff, int32_t n, bool tablature, int32_t slot,
                           PointLiaison* debut, PointLiaison* controle, PointLiaison* fin) {
  if (staff == nullptr) return false;
  const ObjetPortee* o = slot >= 0 ? GetSlotPortee(staff, slot) : GetObjetSymbole(staff, n);
  if (o == nullptr || o->libre || o->ligature.lienSortant <= 0) return false;
  // A slot given by the caller decides the event: its owner, when found, replaces n.
  if (const int32_t p = slot >= 0 ? ProprietaireObjet(staff, slot) : -1; p >= 0) n = p;
  BlocLigature bloc = o->ligature;
  PorteeHandle autre;
  int32_t b;
  if (!Suivant(staff, n, &autre, &b)) return false;
  PointLiaison A, B;
  if (!AncreLigature(staff, n, true, tablature, dessin, &A.x, &A.y)) return false;
  if (!AncreLigature(autre, b, false, tablature, dessin, &B.x, &B.y)) return false;
  int32_t lx1, ly1, lx2, ly2;
  if (!GetLigneLigature(staff, n, true, tablature, dessin, &lx1, &ly1, &lx2, &ly2)) return false;
  debut->x = A.x;
  fin->x = B.x;
  // The cut is a percentage of the way to the next event: from x 100 to 140, a cut of 25 falls at
  // 110.
  controle->x = A.x + static_cast<int32_t>((B.x - A.x) * bloc.positionCoupure * 0.01);
  // A line without width has no slope to divide by, so the ends are used as they are and the cut
  // takes their middle.
  if (lx1 == lx2) {
    debut->y = ly1;
    fin->y = ly2;
    controle->y = (ly1 + ly2) / 2;
  } else {
    auto yAt = [&](int32_t x) {
      int64_t num = static_cast<int64_t>(ly2 - ly1) * (x - lx1);
      int64_t den = lx2 - lx1;
      int64_t q = num / den, r = num % den;
      // Integer division drops the fraction; this rounds to the nearest unit, halves away from
      // zero. 70 / 20 leaves 3 remainder 10 and becomes 4, and -70 / 20 becomes -4.
      if (2 * std::llabs(r) >= std::llabs(den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
      return ly1 + static_cast<int32_t>(q);
    };
    debut->y = yAt(debut->x);
    fin->y = yAt(fin->x);
    controle->y = yAt(controle->x);
  }
  return true;
}

// Fits the link from a to b together with its neighbours: k, r and d are its start level, end
// level and cut; p and q are the end level and cut of the link into a; s and t are the start level
// and cut of the link out of b.
void CalculeNiveauxLigature(PorteeHandle staffA, int32_t a, PorteeHandle staffB, int32_t b,
                            NiveauxLigature* out) {
  int32_t m = GetNbCrochetsSymbole(&Evts(staffA)[a]);
  int32_t n = GetNbCrochetsSymbole(&Evts(staffB)[b]);
  int32_t pa1 = 0, pa2 = 0, pb1 = 0, pb2 = 0;
  bool coupeA = NbMorceaux(staffA, a, &pa1, &pa2) >= 2;
  bool coupeB = NbMorceaux(staffB, b, &pb1, &pb2) >= 2;
  // A split note meets this link with one piece only: the last piece of a, the first piece of b.
  if (coupeA) m = pa2;
  if (coupeB) n = pb1;
  // -2 stands for no neighbouring link and is lower than any beam count, so it loses each
  // comparison with a real level.
  int32_t e = -2, g = -2;
  PorteeHandle ws;
  int32_t w;
  if (!coupeA && Precedent(staffA, a, &ws, &w)) {
    if (const BlocLigature* bl = BlocSortant(ws, w)) e = bl->ligaturesDebut;
  }
  if (!coupeB) {
    if (const BlocLigature* bl = BlocSortant(staffB, b)) g = bl->ligaturesFin;
  }
  int32_t K = m, R = n, D = 0, P = -2, Q = 0, S = -2;
  int step;
  if (n > e) {
    P = std::min(e, K);
    step = g <= K ? 2 : 3;
  } else if (K >= n) {
    P = K;
    K = n;
    if (g <= n) {
      step = 2;
    } else {
      S = n;
      step = 6;
    }
  } else {
    P = K;
    step = g > K ? 3 : 2;
  }
  // No step leads back to one already run, so the loop ends. Two eighths alone, with m and n 1 and
  // e and g -2, run 2, 5, 7, 10, 13 and give k 1, r 1, d 50.
  while (step != 0) {
    switch (step) {
      case 2:
        S = std::min(R, g);
        step = P == K ? 4 : 5;
        break;
      case 3:
        // b's count goes to the next link while this one is held to a's. For the second eighth of
        // eighth, eighth, sixteenth, sixteenth (e 1, m 1, n 2, g 2), r becomes 1 and s 2.
        S = R;
        R = std::min(R, K);
        step = P == K ? 4 : 5;
        break;
      case 4:
        if (R <= e) {
          K = R;
          step = 5;
        } else {
          step = R == S ? 12 : 9;
        }
        break;
      case 5:
        step = R == S ? 6 : 7;
        break;
      case 6:
        if (K < g) {
          step = 11;
        } else {
          S = g;
          step = 7;
        }
        break;
      case 7:
        Q = 25;
        if (e <= P) {
          Q = 75;
          step = e < P ? 8 : 10;
        } else {
          step = 8;
        }
        break;
      case 8:
        D = 25;
        step = K <= R ? 13 : 0;
        break;
      case 9:
        // With eighth, eighth, sixteenth closing a group (e 1, m 1, n 2, g -2), the steps 2, 4, 9,
        // 10, 13 give k 1, r 2, d 75: the second beam is a short piece beside b.
        P = e;
        step = 10;
        break;
      case 10:
        Q = 50;
        D = 25;
        step = K > R ? 0 : 13;
        break;
      case 11:
        // An eighth b between sixteenths (e 2, m 2, n 1, g 2) comes here: k, r and s are 1, p
        // stays 2.
        S = R;
        Q = 25;
        R = K;
        D = 50;
        step = e > P ? 0 : 14;
        break;
      case 12:
        S = g;
        if (g <= P) {
          step = 9;
        } else {
          S = R;
          R = P;
          P = e;
          step = 14;
        }
        break;
      case 13:
        D = K < R ? 75 : 50;
        step = 0;
        break;
      case 14:
        Q = 75;
        D = 50;
        if (P > e) {
          step = 0;
        } else {
          Q = 50;
          step = 13;
        }
        break;
      default:
        step = 0;
        break;
    }
  }
  out->k = K;
  out->r = R;
  out->d = D;
  out->p = P;
  out->q = Q;
  out->s = S;
  // As with d and q, the cut lies nearer the side with fewer beams reversed: 25 when the start
  // level is higher, 75 when the end level is, 50 when they are equal.
  out->t = g < S ? 25 : (g > S ? 75 : 50);
}

// Up to three links change: the one leaving a, the one leaving b and the one entering a. Without a
// link leaving a nothing is done.
void AjusteLigaturesSymbole(PorteeHandle staff, int32_t a) {
  PorteeHandle bs;
  int32_t b;
  if (staff == nullptr || !Suivant(staff, a, &bs, &b)) return;
  NiveauxLigature nv;
  CalculeNiveauxLigature(staff, a, bs, b, &nv);
  if (BlocLigature* bl = BlocSortant(staff, a)) {
    // A level of -2 means there is nothing to store, so the old one stays.
    if (nv.k >= -1) bl->ligaturesDebut = static_cast<int16_t>(nv.k);
    if (nv.r >= -1) bl->ligaturesFin = static_cast<int16_t>(nv.r);
    if (nv.d > 0) bl->positionCoupure = static_cast<int16_t>(nv.d);
  }
  if (BlocLigature* bl = BlocSortant(bs, b)) {
    if (nv.s >= -1) bl->ligaturesDebut = static_cast<int16_t>(nv.s);
    if (nv.t > 0) bl->positionCoupure = static_cast<int16_t>(nv.t);
  }
  PorteeHandle ws;
  int32_t w;
  if (Precedent(staff, a, &ws, &w)) {
    if (BlocLigature* bl = BlocSortant(ws, w)) {
      if (nv.p >= -1) bl->ligaturesFin = static_cast<int16_t>(nv.p);
      if (nv.q > 0) bl->positionCoupure = static_cast<int16_t>(nv.q);
    }
  }
}

namespace {

struct MembreLigature {
  int32_t place;
  PorteeHandle staff;
  int32_t symbole;
  int32_t x;
};

// Ties on x fall to the staff index and then the event index, because qsort gives no order to
// members that compare equal.
int CompareMembresLigature(const void* pa, const void* pb) {
  const MembreLigature* a = static_cast<const MembreLigature*>(pa);
  const MembreLigature* b = static_cast<const MembreLigature*>(pb);
  if (a->x != b->x) return a->x < b->x ? -1 : 1;
  if (IndexDe(a->staff) != IndexDe(b->staff)) return IndexDe(a->staff) < IndexDe(b->staff) ? -1 : 1;
  if (a->symbole != b->symbole) return a->symbole < b->symbole ? -1 : 1;
  return 0;
}

int32_t XMembre(PorteeHandle staff, int32_t n) {
  if ((*staff)->kind == TypePorteePianoRoll && (*staff)->ops.rectSymbole) {
    LongRect r{};
    (*staff)->ops.rectSymbole(staff, n, &r, 0);
    return r.right;
  }
  int32_t x = GetXEvenement(staff, n);
  const EvenementRecord& e = Evts(staff)[n];
  // An upward stem stands at the right of the head, a downward one at the left. With a head of 10
  // and a stem of 6, the first lies 9 to the right of the event.
  if (e.pitch >= 0 && (e.flags & EvtHampeBas) == 0)
    x += static_cast<int32_t>(LargeurTetePortee(*staff)) - std::max(EpaisseurHampe(staff, false) / 4, 1);
  return x;
}

}  // namespace

// Returns true only when the chain was out of order and has been relinked. Different events at the
// same x count as ordered, so they are not swapped.
bool TrieChaineLigature(PorteeHandle staff, int32_t n) {
  PorteeHandle fs;
  int32_t f;
  int32_t count = GetChaineLigature(staff, n, &fs, &f, nullptr, nullptr, nullptr);
  if (count < 2) return false;
  std::vector<MembreLigature> m;
  PorteeHandle cs = fs;
  int32_t c = f;
  for (int32_t i = 0; i < count; ++i) {
    m.push_back({i, cs, c, XMembre(cs, c)});
    if (!Suivant(cs, c, &cs, &c)) break;
  }
  bool ordre = true;
  for (size_t i = 1; i < m.size(); ++i)
    if (m[i].x < m[i - 1].x || (m[i].staff == m[i - 1].staff && m[i].symbole == m[i - 1].symbole))
      ordre = false;
  if (ordre) return false;
  // The old order is kept to tell, after sorting, which places hold another event.
  std::vector<MembreLigature> avant = m;
  std::qsort(m.data(), m.size(), sizeof(MembreLigature), CompareMembresLigature);
  PartitionHandle score = (*staff)->score;
  int32_t idPrecedent = 0;
  PorteeHandle porteePrecedente = nullptr;
  for (size_t i = 0; i < m.size(); ++i) {
    // The first member gets id 0 and no staff, which clears the incoming link it may have had in
    // the old order.
    SetLiaisonFin(m[i].staff, m[i].symbole, idPrecedent, porteePrecedente, JeuLigatures);
    bool dernier = i + 1 == m.size() ||
                   (m[i + 1].staff == m[i].staff && m[i + 1].symbole == m[i].symbole);
    if (dernier) {
      SetLiaisonDebut(m[i].staff, m[i].symbole, 0, nullptr, JeuLigatures);
      idPrecedent = 0;
      porteePrecedente = nullptr;
    } else {
      // The new id is stored as this member's outgoing end here and as the next member's incoming
      // end on the next pass; both must match for Voisin to find the way.
      idPrecedent = NouvelIdLiaison(score);
      porteePrecedente = m[i].staff;
      SetLiaisonDebut(m[i].staff, m[i].symbole, idPrecedent, m[i + 1].staff, JeuLigatures);
    }
  }
  // Levels depend on both neighbours, so members beside a changed place are redone too. If A B C D
  // E becomes B A C D E, then B, A and C are redone, D and E are not.
  for (size_t i = 0; i < m.size(); ++i) {
    bool change = avant[i].staff != m[i].staff || avant[i].symbole != m[i].symbole;
    if (!change) {
      bool prev = i > 0 && (avant[i - 1].staff != m[i - 1].staff || avant[i - 1].symbole != m[i - 1].symbole);
      bool next = i + 1 < m.size() &&
                  (avant[i + 1].staff != m[i + 1].staff || avant[i + 1].symbole != m[i + 1].symbole);
      change = prev || next;
    }
    if (change) AjusteLigaturesSymbole(m[i].staff, m[i].symbole);
  }
  return true;
}

namespace {

// True when `test` holds for some note of n's chord (from its first note on).
template <typename Test>
bool UneNoteAccord(PorteeHandle staff, int32_t n, Test test) {
  int32_t count = NbEvts(staff);
  if (n < 0 || n >= count) return false;
  EvenementRecord* ev = Evts(staff);
  int32_t a = n;
  while (a > 0 && (ev[a - 1].flags & EvtChaine)) --a;
  for (int32_t i = a; i < count; ++i) {
    if (test(i)) return true;
    // The note that advances time closes the chord, and it has been tested before the walk stops.
    if (EvtAvanceTemps(Evts(staff)[i])) break;
  }
  return false;
}

}  // namespace

// The mark sits on the link leaving the event, so a chord that ends its group answers false.
bool EstDebutLigatureMarquee(PorteeHandle staff, int32_t n) {
  return UneNoteAccord(staff, n, [&](int32_t i) {
    const BlocLigature* bl = BlocSortant(staff, i);
    return bl && bl->marque;
  });
}

bool EstFinLigatureMarquee(PorteeHandle staff, int32_t n) {
  return UneNoteAccord(staff, n, [&](int32_t i) {
    const ObjetPortee* o = GetObjetSymbole(staff, i);
    // The mark is stored with the link's start, so the incoming id and staff index lead back to
    // the event that holds it.
    if (!o || o->libre || o->ligature.lienEntrant <= 0 || o->ligature.porteeEntrante < 0) return false;
    PartitionHandle score = (*staff)->score;
    int16_t pi = o->ligature.porteeEntrante;
    int32_t id = o->ligature.lienEntrant;
    if (!score || !(*score)->staves || pi >= (*score)->staffCount) return false;
    PorteeHandle ps = (*score)->staves[pi];
    // Only the first slot holding the id is looked at.
    int32_t w = ChercheLiaisonDebut(ps, id, nullptr, JeuLigatures);
    const BlocLigature* bl = w >= 0 ? BlocSortant(ps, w) : nullptr;
    return bl && bl->marque;
  });
}
