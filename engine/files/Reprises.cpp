/*
 * Works out the order in which the bars are played, following repeats, endings and jumps, and
 * gives each entry its times and pass number. CalculeOrdreLecture copies the bar actions into a
 * Marche, indexes them by bar and calls Tour, which walks the bars and appends them to the list.
 * After each run Differe looks for a jump that waits for the end; if there is one, the list is cut
 * behind it and a new run starts at its target. RemplitTemps finishes the list. The last functions
 * keep the actions sorted by bar.
 */
#include "engine/files/Reprises.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/files/ActionsMesures.h"
#include "engine/files/OrdreLecture.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kPasses = 16;
constexpr int32_t kPlaceMax = 10000;
constexpr int32_t kCroissance = 16;
constexpr int32_t kToursMax = 21;
constexpr int32_t kIndexMax = 9997;
constexpr int32_t kActionsParMesureMax = 64;
constexpr uint32_t kIntervalleAvertissement = 600;

// The last bad-jump warning: for which score and when.
struct EtatReprises {
  PartitionHandle score = nullptr;
  uint32_t tick = 0;
};
EtatReprises gReprises;

void ResetEtatReprises() { gReprises = EtatReprises{}; }
[[maybe_unused]] const bool kEtatReprisesReset = RegisterStateReset(StateLayer::kEngine, ResetEtatReprises);

EntreeOrdreJeu* Entrees(Handle h) { return reinterpret_cast<EntreeOrdreJeu*>(*h); }

// Times, and passes when asked, of the first `count` entries.
void RemplitTemps(PartitionHandle score, Handle list, int32_t count, bool passes) {
  if (list == nullptr || *list == nullptr) return;
  // The stored count may exceed what the handle holds, so the smaller of the two is used.
  count = std::min(count, IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  const int32_t mesures = (*score)->measureCount;
  std::vector<int16_t> compteurs(static_cast<size_t>(std::max(mesures, 0)), 0);
  int64_t temps = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t m = Entrees(list)[i].mesure;
    const bool dedans = m >= 0 && m < mesures;
    const int32_t debut = dedans ? GetTempsDebutMesure(score, m) : 0;
    const int32_t duree = dedans ? GetDureeMesure(score, m) : 0;
    // Addressed after the two time calls, since the block behind a handle can move.
    EntreeOrdreJeu& e = Entrees(list)[i];
    // Counts how often the bar has come up so far: the order 0, 1, 0, 1 gets passes 1, 1, 2, 2. An
    // entry outside the score gets 1 and adds no time.
    if (passes) e.mot = dedans ? ++compteurs[static_cast<size_t>(m)] : 1;
    // The sum is kept in 64 bits and clamped when stored, so a very long order stays at the limit
    // instead of wrapping.
    e.debutJeu = static_cast<int32_t>(std::clamp<int64_t>(temps, INT32_MIN, INT32_MAX));
    e.debutMesure = debut;
    temps += duree;
  }
}

struct Reprise {
  int32_t bar;
  int32_t count;  // -1 open start, -2 start used by an ending, >= 0 repeats to come
};

// One pass of an ending group: bar is where its ending starts, -1 when none is known; reached
// means the walk has met it in the current round, taken that it was played.
struct CaseVolta {
  int32_t bar = -1;
  bool reached = false;
  bool taken = false;
};

// The endings that belong together, with slots indexed by pass from 0. A jump over one of them
// sets repeated, which lets AvanceGroupeVolta start the passes again.
struct GroupeVolta {
  int32_t pass = 0;
  bool repeated = false;
  CaseVolta slots[kPasses];
};

// A bar and its count on top of the repeat stack.
void EmpileReprise(std::vector<Reprise>& pile, int32_t bar, int32_t count) {
  pile.push_back(Reprise{bar, count});
}

// Work state of one computation of the played order.
struct Marche {
  PartitionHandle score;
  std::vector<ActionMesure> a;
  std::vector<int16_t> compteurs;
  // The actions of bar b are ordre[debutBar[b]] up to, but not including, ordre[debutBar[b + 1]];
  // debutBar has one element more than there are bars.
  std::vector<int32_t> debutBar, ordre;  // actions of each bar, in list order
  int32_t nbMesures = 0;
  int32_t barDepart = 0;

  std::vector<Reprise> pile;
  std::vector<GroupeVolta> groupes;  // the head of the list is the back
  int32_t courant = -1;
  bool sautEnAttente = false, stop = false, alCoda = false, alFine = false, dcFait = false;
  bool arriveeReprise = false;
  // Index in a of the volta start now being played, -1 outside a volta.
  int32_t active = -1;
  int32_t retour = -1;

  Handle liste = nullptr;
  // place counts the entries the handle has room for, longueur those in use.
  int32_t place = 0, longueur = 0;

  template <typename F>
  void PourBar(int32_t b, F f) const {
    // A bar outside the score has no actions, so callers may ask about b + 1 on the last bar. The
    // callback returns false to stop.
    if (b < 0 || b >= nbMesures) return;
    for (int32_t k = debutBar[static_cast<size_t>(b)]; k < debutBar[static_cast<size_t>(b) + 1]; ++k)
      if (!f(ordre[static_cast<size_t>(k)])) return;
  }
  int32_t Cherche(int32_t b, int32_t code) const {
    int32_t trouve = -1;
    PourBar(b, [&](int32_t i) {
      if (a[static_cast<size_t>(i)].Action != code) return true;
      trouve = i;
      return false;
    });
    return trouve;
  }
  const uint8_t* Passes(int32_t i) const { return a[static_cast<size_t>(i)].TriggerMask; }

  bool Declenche(int32_t i) {
    const ActionMesure& x = a[static_cast<size_t>(i)];
    int16_t& c = compteurs[static_cast<size_t>(i)];
    // n is the number of earlier visits. The counter goes up even when the action does not fire,
    // and stops at INT16_MAX so that it cannot turn negative.
    const int32_t n = c;
    c = static_cast<int16_t>(std::min<int32_t>(n + 1, INT16_MAX));
    switch (x.TriggerType) {
      case 0: return true;
      // With parameter 1 the visits 0 and 1 fire, so the action works twice.
      case 1: return n <= x.TriggerParameter;
      case 2:
        // Fires and starts again from 0: with parameter 2, on the third visit, the sixth and so
        // on.
        if (n != x.TriggerParameter) return false;
        c = 0;
        return true;
      case 3: return n < kPasses && x.TriggerMask[n] != 0;
      // Only a stop after an al fine, or a jump to the coda sign after an al coda, fires here;
      // other actions of this trigger wait for Differe.
      case 4: return (x.Action == 1 && alFine) || (x.Action == 6 && alCoda);
      default: return true;
    }
  }

  void MarqueGroupesVolta(int32_t x, int32_t y) {
    const int32_t lo = std::min(x, y), hi = std::max(x, y);
    for (GroupeVolta& g : groupes)
      for (const CaseVolta& s : g.slots)
        if (s.bar >= 0 && s.bar >= lo && s.bar <= hi) g.repeated = true;
  }

  bool TousEgaux(const GroupeVolta& g, int32_t d) const {
    for (int32_t k = 0; k < kPasses; ++k)
      if (Passes(d)[k] && g.slots[k].bar != a[static_cast<size_t>(d)].Bar) return false;
    return true;
  }
  bool TousVides(const GroupeVolta& g, int32_t d) const {
    for (int32_t k = 0; k < kPasses; ++k)
      if (Passes(d)[k] && g.slots[k].bar != -1) return false;
    return true;
  }
  static bool VidesOuPris(const GroupeVolta& g) {
    // True when no known ending is still to be played.
    for (const CaseVolta& s : g.slots)
      if (s.bar != -1 && !s.taken) return false;
    return true;
  }
  void Enregistre(GroupeVolta& g, int32_t d) {
    for (int32_t k = 0; k < kPasses; ++k)
      if (Passes(d)[k]) g.slots[k] = CaseVolta{a[static_cast<size_t>(d)].Bar, true, false};
  }
  void AvanceGroupeVolta(GroupeVolta& g, int32_t d) {
    const int32_t bar = a[static_cast<size_t>(d)].Bar;
    bool atteint = false;
    for (const CaseVolta& s : g.slots) atteint = atteint || (s.bar == bar && s.reached);
    // Meeting the same ending again means a new round has begun, so the pass goes up and the marks
    // are cleared. With endings at bars 4 and 5, the second arrival at bar 4 gives pass 1: bar 4
    // is skipped, and bar 5, not yet reached in this round, keeps pass 1 and is played.
    if (atteint) {
      g.pass = std::min(g.pass + 1, static_cast<int32_t>(INT16_MAX));
      for (CaseVolta& s : g.slots) s.reached = false;
    }
    // When every known ending has been played and a jump has led back over the group, all groups
    // start again from pass 0.
    if (VidesOuPris(g) && g.repeated)
      for (GroupeVolta& h : groupes) {
        h.pass = 0;
        h.repeated = false;
        for (CaseVolta& s : h.slots) s.reached = s.taken = false;
      }
    for (int32_t k = 0; k < kPasses; ++k)
      if (Passes(d)[k]) g.slots[k].reached = true;
  }
  bool DansUnGroupe(int32_t bar) const {
    for (const GroupeVolta& g : groupes)
      for (const CaseVolta& s : g.slots)
        if (s.bar == bar) return true;
    return false;
  }

  // Matches the volta start d to a group and gives the pass.
  int32_t ChoisitPasse(int32_t d) {
    // The current group is tried first, if it already holds this ending and then if it has room
    // for its passes; after that the older groups, newest first. Only when none holds it is a new
    // group opened.
    if (courant >= 0 && TousEgaux(groupes[static_cast<size_t>(courant)], d)) {
      AvanceGroupeVolta(groupes[static_cast<size_t>(courant)], d);
    } else if (courant >= 0 && TousVides(groupes[static_cast<size_t>(courant)], d)) {
      Enregistre(groupes[static_cast<size_t>(courant)], d);
    } else {
      int32_t g = -1;
      for (int32_t i = static_cast<int32_t>(groupes.size()) - 1; i >= 0 && g < 0; --i)
        if (TousEgaux(groupes[static_cast<size_t>(i)], d)) g = i;
      if (g >= 0) {
        courant = g;
        AvanceGroupeVolta(groupes[static_cast<size_t>(g)], d);
      } else {
        groupes.emplace_back();
        courant = static_cast<int32_t>(groupes.size()) - 1;
        Enregistre(groupes.back(), d);
      }
    }
    GroupeVolta& g = groupes[static_cast<size_t>(courant)];
    if (!dcFait) return g.pass;
    // After a jump to the beginning only the last ending is wanted. Endings not met yet are
    // entered in free slots, then the highest filled slot gives the pass: with endings 1 and 2
    // this is 1, so the first is skipped and the second played.
    for (size_t i = 0; i < a.size(); ++i) {
      const ActionMesure& v = a[i];
      if (v.Action != 11 || v.Type != 0 || DansUnGroupe(v.Bar)) continue;
      for (int32_t k = 0; k < kPasses; ++k)
        if (v.TriggerMask[k] && g.slots[k].bar == -1) g.slots[k].bar = v.Bar;
    }
    for (int32_t k = kPasses - 1; k >= 0; --k)
      if (g.slots[k].bar != -1) {
        g.pass = k;
        g.slots[k].taken = false;
        return k;
      }
    return 0;
  }

  int32_t Renvoi(int32_t i) {
    const ActionMesure& x = a[static_cast<size_t>(i)];
    const int32_t r = ResoutRenvoi(score, &x, barDepart, &sautEnAttente, &stop, &alCoda, &alFine);
    // Endings between the jump and its target will be met again, so their groups are marked.
    if (r >= 0) MarqueGroupesVolta(r, x.Bar);
    return r;
  }

  void SautReprise(int32_t s, int32_t* next) {
    *next = s;
    // The two flags tell the next turn of the walk that it arrived by a jump, and by a repeat, so
    // that the repeat start there is not pushed a second time.
    sautEnAttente = true;
    arriveeReprise = true;
  }

  void RegleReprise(int32_t b, int32_t P, int32_t* next) {
    if (active < 0) {
      // Starts already used by an ending are dropped, but the bar of the last one dropped stays in
      // retour as a target when the stack is then empty.
      while (!pile.empty() && pile.back().count == -2) {
        retour = pile.back().bar;
        pile.pop_back();
      }
      if (pile.empty()) {
        if (retour < 0) return;
        EmpileReprise(pile, retour, P);
        MarqueGroupesVolta(retour, b);
        SautReprise(retour, next);
        return;
      }
      Reprise r = pile.back();
      pile.pop_back();
      retour = r.bar;
      // An open start takes P as its count and jumps; a counted one goes down by one and ends at
      // 0. With P = 2 the counts are 2, 1, 0, which plays the passage three times.
      if (r.count != -1 && --r.count <= 0) return;
      EmpileReprise(pile, r.bar, r.count == -1 ? P : r.count);
      MarqueGroupesVolta(r.bar, b);
      SautReprise(r.bar, next);
      return;
    }
    const int32_t voltaSuivante = Cherche(b + 1, 11);
    // A repeat end inside a volta, with neither the volta's end here nor another one next, works
    // as a plain repeat and leaves the volta active.
    if (Cherche(b, 12) < 0 && voltaSuivante < 0) {
      if (pile.empty()) return;
      Reprise r = pile.back();
      pile.pop_back();
      retour = r.bar;
      if (r.count >= 0 && --r.count <= 0) return;
      EmpileReprise(pile, r.bar, r.count < 0 ? P : r.count);
      SautReprise(r.bar, next);
      return;
    }
    if (courant < 0) return;  // an active volta always has its group
    GroupeVolta& g = groupes[static_cast<size_t>(courant)];
    // The following ending joins this group before the jump back; its slot, not yet taken, shows
    // that another pass is due.
    if (voltaSuivante >= 0 && TousVides(g, voltaSuivante)) Enregistre(g, voltaSuivante);
    int32_t nbPasses = 0;
    for (int32_t k = 0; k < kPasses; ++k) nbPasses += Passes(active)[k] != 0;
    // An ending that serves several passes repeats only while one is left: for passes 1 and 2 with
    // no further ending, the first time slot 1 is still free to play and the walk goes back; the
    // second time it goes on.
    if (nbPasses >= 2 && VidesOuPris(g)) return;
    if (pile.empty()) return;
    // Marks the start as used by an ending but leaves it on the stack, as the next endings go back
    // to it too.
    pile.back().count = -2;
    active = -1;
    SautReprise(pile.back().bar, next);
  }

  // Appends b; false when the walk stops here (full list, or the room cannot grow).
  bool Ajoute(int32_t b, bool* dernier) {
    if (longueur == place) {
      if (place < kPlaceMax) {
        IxelSetHandleSize(liste, (place + kCroissance) * static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
        // The size is read again because that is how a failed growth shows; the walk then stops
        // with the entries it has.
        if (IxelGetHandleSize(liste) < (place + kCroissance) * static_cast<int32_t>(sizeof(EntreeOrdreJeu)))
          return false;
        std::memset(Entrees(liste) + place, 0, kCroissance * sizeof(EntreeOrdreJeu));
        place += kCroissance;
      } else {
        // Once place has reached kPlaceMax the list no longer grows: the last entry is overwritten
        // with b and the run ends, which bounds an order that loops.
        --longueur;
        *dernier = true;
      }
    }
    Entrees(liste)[longueur++].mesure = b;
    return true;
  }

  void Tour(int32_t depart) {
    // The state of a run starts afresh, but sautEnAttente, alFine, dcFait, retour and the trigger
    // counters carry over from the run before.
    stop = alCoda = arriveeReprise = false;
    active = -1;
    groupes.clear();
    courant = -1;
    // An open start at bar 0 lies at the bottom, so a repeat end without a written start goes back
    // to the beginning.
    pile.assign(1, Reprise{0, -1});
    int32_t b = depart;
    while (!stop && b >= 0 && b < nbMesures) {
      const bool arriveSaut = sautEnAttente;
      sautEnAttente = false;
      if (!arriveeReprise && !dcFait && Cherche(b, 13) >= 0) EmpileReprise(pile, b, -1);
      arriveeReprise = false;

      const int32_t d = Cherche(b, 11);
      if (d >= 0) {
        const int32_t pass = ChoisitPasse(d);
        // A pass of 16 or more, beyond the mask, plays no ending.
        if (pass >= 0 && pass < kPasses && Passes(d)[pass]) {
          groupes[static_cast<size_t>(courant)].slots[pass].taken = true;
          active = d;
        } else {
          active = -1;
          // Skips to the bar after the volta's end, or to the next volta start if that comes
          // first. If this leads past the last bar the run ends; otherwise the new bar is examined
          // from the top, as one reached by a jump.
          int32_t c = b;
          while (c + 1 < nbMesures && Cherche(c, 12) < 0 && Cherche(c + 1, 11) < 0) ++c;
          if (c + 1 >= nbMesures) break;
          sautEnAttente = true;
          b = c + 1;
          continue;
        }
      }

      // Actions not placed at the end of the bar run before it is appended, so a stop among them
      // leaves the bar out of the order.
      PourBar(b, [&](int32_t i) {
        const ActionMesure& x = a[static_cast<size_t>(i)];
        if (x.BarlinePosition == 3 || !Declenche(i)) return true;
        if (x.ActionActivation == 1) alCoda = true;
        if (x.ActionActivation == 2) alFine = true;
        // The coda sign ends the run when the walk comes to it bar by bar, and lets it pass when a
        // jump led there.
        if (x.Action == 8 && !arriveSaut) stop = true;
        return !stop;
      });
      if (stop) break;

      bool dernier = false;
      if (!Ajoute(b, &dernier) || dernier) break;

      int32_t next = b;
      int32_t P = 0;
      // Actions at the end of the bar run once it is in the list. P keeps the parameter of the
      // last one looked at, for RegleReprise, and the first jump raised ends the search.
      PourBar(b, [&](int32_t i) {
        const ActionMesure& x = a[static_cast<size_t>(i)];
        if (x.BarlinePosition != 3) return true;
        P = x.TriggerParameter;
        if (!Declenche(i)) return true;
        retour = Renvoi(i);
        if (retour >= 0) next = retour;
        if (x.Action == 3) dcFait = true;
        return !sautEnAttente;
      });
      if (stop) break;
      if (!sautEnAttente) {
        // Repeats are considered only when no other jump was raised, and not after a jump to the
        // beginning. The end mark, action 10, comes after them, so a repeat on the final bar is
        // still played.
        if (!dcFait && Cherche(b, 14) >= 0) RegleReprise(b, P, &next);
        if (!sautEnAttente) {
          if (Cherche(b, 12) >= 0) active = -1;
          if (Cherche(b, 10) >= 0) break;
          next = b + 1;
        }
      }
      b = next;
    }
    groupes.clear();
    pile.clear();
  }

  // The deferred jump at the end of the run that began at `debut`: the index of the entry it
  // follows, or -1 when none.
  int32_t Differe(int32_t debut, int32_t* action) {
    int32_t derniers[15];
    std::fill(std::begin(derniers), std::end(derniers), -1);
    // Going backwards from the end, the first find for each action code is its last occurrence in
    // this run; entries before debut belong to earlier runs.
    for (int32_t i = longueur - 1; i >= debut; --i)
      PourBar(Entrees(liste)[i].mesure, [&](int32_t j) {
        const ActionMesure& x = a[static_cast<size_t>(j)];
        if (x.BarlinePosition != 3 || x.TriggerType != 4 || x.Action == 1 || (x.Action == 6 && alCoda)) return true;
        if (x.Action >= 0 && x.Action < 15 && derniers[x.Action] < 0) derniers[x.Action] = i;
        return true;
      });
    int32_t code = -1;
    // Of those last occurrences the earliest wins: code 3 at entry 20 and code 5 at entry 12 give
    // code 5 and index 12.
    for (int32_t c = 0; c < 15; ++c)
      if (derniers[c] >= 0 && (code < 0 || derniers[c] < derniers[code])) code = c;
    if (code < 0) return -1;
    *action = Cherche(Entrees(liste)[derniers[code]].mesure, code);
    return derniers[code];
  }
};

void AvertitRenvoi(PartitionHandle score) {
  const uint32_t maintenant = TickCount();
  // The same score is warned about again only after 600 ticks; the unsigned difference stays right
  // when the tick counter wraps.
  if (gReprises.score == score && maintenant - gReprises.tick < kIntervalleAvertissement) return;
  gReprises.score = score;
  gReprises.tick = maintenant;
  Avertissement(FrontNonFloatingWindow(), 0, "Numero de mesure incorrect lors d'un renvoi");
}

}  // namespace

void RecalculeEntreesOrdreLecture(PartitionHandle score) {
  if (score == nullptr || (*score)->playOrder == nullptr) return;
  RemplitTemps(score, (*score)->playOrder, (*score)->playOrderCount, true);
}

void CalculeTempsOrdreLecture(PartitionHandle score, Handle list) {
  if (score == nullptr || list == nullptr) return;
  RemplitTemps(score, list, IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)), true);
}

// Turns a jump action into its target bar. A jump is due only if jumpPending was raised: -1
// without it means nothing to do, or a stop. The activation flags are raised even when the action
// itself does not jump.
int32_t ResoutRenvoi(PartitionHandle score, const ActionMesure* action, int32_t startBar,
                     bool* jumpPending, bool* stop, bool* alCoda, bool* alFine) {
  if (score == nullptr || action == nullptr) return -1;
  if (action->ActionActivation == 1) *alCoda = true;
  if (action->ActionActivation == 2) *alFine = true;
  int32_t cible = -1;
  switch (action->Action) {
    case 1:
      *stop = true;
      return -1;
    case 2:
      // The bar is returned unchecked with the jump raised, so a negative one reaches
      // CalculeOrdreLecture as a bad jump and brings the warning.
      cible = action->ActionParameter;
      *jumpPending = true;
      return cible;
    case 3: cible = 0; break;
    case 4: cible = startBar; break;
    case 5:
    case 6: {
      const int32_t signe = action->Action == 5 ? 7 : 8;
      const int32_t i = ChercheActionMesureGenre(score, 0, -1, signe, action->ActionParameter);
      if (i < 0) return -1;  // no such sign: the jump is nothing
      cible = reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[i].Bar;
      break;
    }
    default: return -1;
  }
  *jumpPending = true;
  return cible;
}

void CalculeOrdreLecture(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  // An order with this value set is kept as it is, passes included; only its times are refreshed.
  if ((*score)->playOrderValue != 0) {
    RemplitTemps(score, (*score)->playOrder, (*score)->playOrderCount, false);
    return;
  }
  if ((*score)->barActions == nullptr) {
    IxelDisposeHandle((*score)->playOrder);
    (*score)->playOrder = nullptr;
    (*score)->playOrderCount = 0;
    return;
  }
  Marche m;
  m.score = score;
  m.nbMesures = std::max<int32_t>((*score)->measureCount, 0);
  const int32_t n = NbActions(score);
  const auto* src = reinterpret_cast<const ActionMesure*>(n > 0 ? *(*score)->barActions : nullptr);
  m.a.assign(src, src + n);
  m.compteurs.assign(static_cast<size_t>(n), 0);
  m.debutBar.assign(static_cast<size_t>(m.nbMesures) + 1, 0);
  // A bar holds a few actions; a damaged file's thousands on one bar would make each visit
  // of it cost them all: the walk takes the first ones.
  for (const ActionMesure& x : m.a)
    if (x.Bar >= 0 && x.Bar < m.nbMesures && m.debutBar[static_cast<size_t>(x.Bar) + 1] < kActionsParMesureMax)
      ++m.debutBar[static_cast<size_t>(x.Bar) + 1];
  // Turns the counts, stored one place up, into start positions: bars with 2, 0 and 1 actions give
  // 0, 2, 2, 3.
  for (int32_t b = 0; b < m.nbMesures; ++b) m.debutBar[static_cast<size_t>(b) + 1] += m.debutBar[static_cast<size_t>(b)];
  m.ordre.assign(static_cast<size_t>(m.debutBar.back()), 0);
  {
    std::vector<int32_t> pos(m.debutBar.begin(), m.debutBar.end() - 1);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t b = m.a[static_cast<size_t>(i)].Bar;
      // The second test applies the same limit as the count above, so the surplus actions of a
      // crowded bar do not spill into the next bar's range.
      if (b >= 0 && b < m.nbMesures && pos[static_cast<size_t>(b)] < m.debutBar[static_cast<size_t>(b) + 1])
        m.ordre[static_cast<size_t>(pos[static_cast<size_t>(b)]++)] = i;
    }
  }
  // The first action 9 names the starting bar, which action 4 also jumps back to; without one it
  // is bar 0.
  for (const ActionMesure& x : m.a)
    if (x.Action == 9) {
      m.barDepart = x.Bar;
      break;
    }

  if ((*score)->playOrder == nullptr) (*score)->playOrder = IxelNewHandleClear(0, FourCC("T099"));
  m.liste = (*score)->playOrder;
  if (m.liste == nullptr) {
    (*score)->playOrderCount = 0;
    return;
  }
  IxelSetHandleSize(m.liste, m.nbMesures * static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  // Taken from the real size, so a resize that failed does not give room that is not there.
  m.place = IxelGetHandleSize(m.liste) / static_cast<int32_t>(sizeof(EntreeOrdreJeu));
  if (m.place > 0) std::memset(*m.liste, 0, static_cast<size_t>(m.place) * sizeof(EntreeOrdreJeu));

  int32_t depart = m.barDepart, debut = 0;
  bool fineAPlacer = true;
  for (int32_t tours = 1;; ++tours) {
    m.Tour(depart);
    int32_t action = -1;
    const int32_t i = m.Differe(debut, &action);
    if (i < 0 || action < 0) {
      fineAPlacer = !m.alFine;
      break;
    }
    // Cleared so that the flag, once Renvoi returns, speaks for this action alone; it then stays
    // raised for the next run, whose first bar counts as reached by a jump.
    m.sautEnAttente = false;
    const int32_t cible = m.Renvoi(action);
    if (!m.sautEnAttente) {
      fineAPlacer = !m.alFine;
      break;
    }
    // What was played after the jump's bar is dropped: a jump found at entry 7 leaves 8 entries,
    // and the next run appends from index 8.
    m.longueur = i + 1;
    fineAPlacer = false;
    if (cible < 0) {
      AvertitRenvoi(score);
      break;
    }
    // Both limits end orders whose deferred jumps would lead back to each other for ever.
    if (tours >= kToursMax || m.longueur > kIndexMax) break;
    depart = cible;
    debut = m.longueur;
  }
  // When no al fine was raised, the last run is cut behind its last bar that carries a stop
  // action, provided it has one.
  if (fineAPlacer)
    for (int32_t i = m.longueur - 1; i >= debut; --i)
      if (m.Cherche(Entrees(m.liste)[i].mesure, 1) >= 0) {
        m.longueur = i + 1;
        break;
      }
  IxelSetHandleSize(m.liste, m.longueur * static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  (*score)->playOrderCount = static_cast<int16_t>(m.longueur);
  RemplitTemps(score, m.liste, m.longueur, true);
}

// Sorts the actions by bar, then by SorteActionMesure, and returns where the action at index has
// gone, so that a caller can keep hold of it. With fewer than two actions, or in a list already
// sorted, index comes back unchanged.
int32_t TrieActionsMesure(PartitionHandle score, int32_t index) {
  if (score == nullptr || *score == nullptr) return index;
  const int32_t n = NbActions(score);
  if (n < 2) return index;
  Handle h = (*score)->barActions;
  auto* a = reinterpret_cast<ActionMesure*>(*h);
  const auto avant = [](const ActionMesure& x, const ActionMesure& y) {
    return x.Bar < y.Bar || (x.Bar == y.Bar && SorteActionMesure(&x) < SorteActionMesure(&y));
  };
  bool trie = true;
  for (int32_t i = 0; trie && i + 1 < n; ++i) trie = !avant(a[i + 1], a[i]);
  if (trie) return index;
  // A stable sort of the places, then one permutation: equal actions keep their order.
  std::vector<int32_t> ordre(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) ordre[static_cast<size_t>(i)] = i;
  std::stable_sort(ordre.begin(), ordre.end(), [&](int32_t x, int32_t y) { return avant(a[x], a[y]); });
  std::vector<ActionMesure> copie(a, a + n);
  int32_t nouvel = index;
  for (int32_t i = 0; i < n; ++i) {
    a[i] = copie[static_cast<size_t>(ordre[static_cast<size_t>(i)])];
    // ordre[i] is the old place of what is now at i: with ordre 2, 0, 1 the action once at 0 is
    // now at 1.
    if (ordre[static_cast<size_t>(i)] == index) nouvel = i;
  }
  return nouvel;
}

// No place equals -1, so no action is followed.
void TrieActionsMesures(PartitionHandle score) { TrieActionsMesure(score, -1); }
