/*
 * Keeps the links between symbols: ties and slurs in one set, beams in the other. A link is two
 * halves, an outgoing one in the slot of its first symbol and an incoming one in the slot of its
 * last, which share an id and each name the other's staff by index. Lookups go from id to slot to
 * owning event. RelieSymboles makes a link, and RelieLiaisons puts the whole score in order: it
 * turns links round, drops halves without a partner and renumbers from 1. Negative ids are
 * temporary, for copied staves and during renumbering.
 */
#include "engine/links/OstLiaison.h"

#include <climits>
#include <initializer_list>

#include "engine/links/OstLiaisonCoule.h"
#include "engine/links/LiensLigatures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/links/Hampes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

int32_t NbEvts(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->events == nullptr || *(*staff)->events == nullptr) return 0;
  return (*staff)->eventCount > 0 ? (*staff)->eventCount : 0;
}

EvenementRecord* Evts(PorteeHandle staff) {
  return reinterpret_cast<EvenementRecord*>(*(*staff)->events);
}

PorteeHandle PorteeDeIndex(PartitionHandle score, int32_t i) {
  if (score == nullptr || (*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount)
    return nullptr;
  return (*score)->staves[i];
}

PorteeHandle PorteeDeIndex(PorteeHandle staff, int32_t i) {
  return staff ? PorteeDeIndex((*staff)->score, i) : nullptr;
}

// The used slot of symbol n, null when n is out of range or has none.
ObjetPortee* SlotSymbole(PorteeHandle staff, int32_t n) {
  if (n < 0 || n >= NbEvts(staff)) return nullptr;
  ObjetPortee* o = GetSlotPortee(staff, Evts(staff)[n].objectSlot);
  return o && !o->libre ? o : nullptr;
}

// Set 0 reads the tie and slur block, other values the beam block; sortant picks the half that
// leaves the symbol.
int32_t LitId(const ObjetPortee* o, int16_t set, bool sortant) {
  if (set) return sortant ? o->ligature.lienSortant : o->ligature.lienEntrant;
  return sortant ? o->liaison.lienSortant : o->liaison.lienEntrant;
}

int16_t LitPartenaire(const ObjetPortee* o, int16_t set, bool sortant) {
  if (set) return sortant ? o->ligature.porteeSortante : o->ligature.porteeEntrante;
  return sortant ? o->liaison.porteeSortante : o->liaison.porteeEntrante;
}

void Ecrit(ObjetPortee* o, int16_t set, bool sortant, int32_t id, int16_t partner) {
  if (set) {
    if (sortant) {
      o->ligature.lienSortant = id;
      o->ligature.porteeSortante = partner;
    } else {
      o->ligature.lienEntrant = id;
      o->ligature.porteeEntrante = partner;
    }
  } else if (sortant) {
    o->liaison.lienSortant = id;
    o->liaison.porteeSortante = partner;
  } else {
    o->liaison.lienEntrant = id;
    o->liaison.porteeEntrante = partner;
  }
}

// The event's index is cleared with the slot, or the event would go on pointing at a slot it no
// longer owns.
void LibereSlotSiVide(PorteeHandle staff, int32_t n) {
  if (n < 0 || n >= NbEvts(staff)) return;
  if (LibereObjetSiVide(staff, Evts(staff)[n].objectSlot)) Evts(staff)[n].objectSlot = -1;
}

// Writes one end of symbol n; a non-zero id gives the symbol a slot first.
void EcritExtremite(PorteeHandle staff, int32_t n, int32_t id, int16_t partner, int16_t set,
                    bool sortant) {
  if (n < 0 || n >= NbEvts(staff)) return;
  int16_t slot = Evts(staff)[n].objectSlot;
  ObjetPortee* o = GetSlotPortee(staff, slot);
  if (o == nullptr || o->libre) {
    // A slot index beyond the table, or a freed slot, leaves the symbol without slot.
    Evts(staff)[n].objectSlot = -1;
    if (id == 0) return;
    slot = AjouteObjetPortee(staff);
    o = GetSlotPortee(staff, slot);
    if (o == nullptr) return;
    Evts(staff)[n].objectSlot = slot;
  }
  // Read before it is overwritten: only a beam start that existed takes the EvtLigature flag away
  // when it is cleared.
  int32_t ancien = LitId(o, set, sortant);
  o->proprietaire = n;
  Ecrit(o, set, sortant, id, partner);
  // A slot holding an id is in use: only a cleared end may leave it empty.
  if (id != 0) return;
  if (set == JeuLigatures && sortant && ancien != 0)
    Evts(staff)[n].flags = static_cast<uint8_t>(Evts(staff)[n].flags & ~EvtLigature);
  LibereSlotSiVide(staff, n);
}

// A cleared end names its own staff as partner. The slot may be freed with it, so pointers to it
// must be fetched again afterwards.
void EffaceExtremite(PorteeHandle staff, int32_t n, int16_t set, bool sortant) {
  if (SlotSymbole(staff, n) == nullptr) return;
  EcritExtremite(staff, n, 0, (*staff)->index, set, sortant);
}

// Where the last search of a link end found it. Ends are mostly looked up in score order, so
// the next one usually lies close by; this is only where the next search starts (an id has
// one slot of each end).
struct DernierTrouve {
  PorteeHandle staff = nullptr;
  int32_t slot = 0;
};
DernierTrouve gDernierTrouve;
void ResetDernierTrouve() { gDernierTrouve = DernierTrouve{}; }
[[maybe_unused]] const bool kDernierTrouveReset = RegisterStateReset(StateLayer::kEngine, ResetDernierTrouve);

// Finds the symbol holding one end of link id, or -1. A null partner accepts an end whatever staff
// it names. A match whose slot no event owns gives -1 as well.
int32_t ChercheExtremite(PorteeHandle staff, int32_t id, PorteeHandle partner, int16_t set,
                         bool sortant) {
  if (staff == nullptr || id == 0 || (*staff)->objectSlots == nullptr) return -1;
  const int32_t n = (*staff)->objectSlotCount;
  const int32_t depart = gDernierTrouve.staff == staff && gDernierTrouve.slot < n ? gDernierTrouve.slot : 0;
  // Outwards from there, both ways: a slur's start is looked up just after its notes were
  // read, a few slots back.
  for (int32_t k = 0; k < n; ++k) {
    // Offsets run 0, -1, 1, -2, 2: with five slots and a start at 0 the order is 0, 4, 1, 3, 2, so
    // each slot is met once.
    const int32_t pas = (k & 1) != 0 ? -((k + 1) / 2) : k / 2;
    int32_t i = (depart + pas) % n;
    if (i < 0) i += n;
    const ObjetPortee* o = GetSlotPortee(staff, i);
    if (o == nullptr || o->libre || LitId(o, set, sortant) != id) continue;
    if (partner && LitPartenaire(o, set, sortant) != (*partner)->index) continue;
    gDernierTrouve = DernierTrouve{staff, i};
    return ProprietaireObjet(staff, i);
  }
  return -1;
}

// The staff in out is null without a link, and also when the partner index leads to no staff, so a
// non-zero id alone does not promise a staff.
int32_t GetExtremite(PorteeHandle staff, int32_t n, PorteeHandle* out, int16_t set,
                     bool sortant) {
  if (out) *out = nullptr;
  const ObjetPortee* o = SlotSymbole(staff, n);
  if (o == nullptr) return 0;
  int32_t id = LitId(o, set, sortant);
  if (out && id != 0) *out = PorteeDeIndex(staff, LitPartenaire(o, set, sortant));
  return id;
}

// Start time comparable across the staves of a score (they share one time base).
int32_t DebutAbs(PorteeHandle staff, int32_t n) { return GetDebutEvenement(staff, n); }

// A tie or slur whose end f lies before its start i: f becomes the start.
void RenverseLiaison(PorteeHandle staff, int32_t i, PorteeHandle autre, int32_t f, int32_t e) {
  ObjetPortee* oi = SlotSymbole(staff, i);
  ObjetPortee* of = SlotSymbole(autre, f);
  if (oi == nullptr || of == nullptr) return;
  // The block also holds the type and style, which are read at the start of a link, so it moves to
  // f as a whole with ids and partner staves set anew. The old start i becomes the end.
  BlocLiaison bloc = oi->liaison;
  bloc.lienSortant = e;
  bloc.porteeSortante = (*staff)->index;
  bloc.lienEntrant = 0;
  bloc.porteeEntrante = -1;
  of->liaison = bloc;
  of->proprietaire = f;
  oi = SlotSymbole(staff, i);
  oi->liaison.lienSortant = 0;
  oi->liaison.porteeSortante = -1;
  oi->liaison.lienEntrant = e;
  oi->liaison.porteeEntrante = (*autre)->index;
  oi->proprietaire = i;
}

// The first pass turns round links whose end lies before their start, judged by time across staves
// and by index on one staff. The second makes negative ids positive, because Renumerote needs the
// sign for its own use.
void OrdreEtCopies(PartitionHandle score, PorteeHandle staff, int16_t set) {
  // From 0, not from the first id: on a staff holding only copied (negative) ids the
  // largest would be negative and turn -1 into 0, losing that link.
  int32_t plusGrand = 0;
  for (int32_t i = 0; i < NbEvts(staff); ++i) {
    const ObjetPortee* o = SlotSymbole(staff, i);
    if (o == nullptr) continue;
    int32_t e = LitId(o, set, true);
    PorteeHandle autre = PorteeDeIndex(score, LitPartenaire(o, set, true));
    if (e == 0 || autre == nullptr) continue;
    if (e > plusGrand) plusGrand = e;
    int32_t f = ChercheLiaisonFin(autre, e, staff, set);
    if (f < 0) continue;
    bool arriere = autre != staff ? DebutAbs(autre, f) < DebutAbs(staff, i) : f < i;
    if (!arriere) continue;
    if (set == JeuLigatures)
      TrieChaineLigature(staff, i);
    else
      RenverseLiaison(staff, i, autre, f, e);
  }
  // Negative ids come from copied staves: they go above the largest id of the staff (an
  // id that cannot go there, only in a damaged file, unlinks its end).
  auto audessus = [plusGrand](int32_t x) {
    // With 12 as the largest, -3 becomes 15. Both ends of a copied link hold the same negative id
    // on the same staff, so they still match.
    const int64_t id = static_cast<int64_t>(plusGrand) - x;
    return id <= INT32_MAX ? static_cast<int32_t>(id) : 0;
  };
  for (int32_t i = 0; i < NbEvts(staff); ++i) {
    const ObjetPortee* o = SlotSymbole(staff, i);
    if (o == nullptr) continue;
    int32_t x = LitId(o, set, true);
    int16_t p = LitPartenaire(o, set, true);
    if (x < 0) EcritExtremite(staff, i, audessus(x), p, set, true);
    o = SlotSymbole(staff, i);
    if (o == nullptr) continue;
    x = LitId(o, set, false);
    p = LitPartenaire(o, set, false);
    if (x < 0) EcritExtremite(staff, i, audessus(x), p, set, false);
  }
}

// Numbers the links in the order of their starts, c running on across staves and sets. A start
// whose end is not found is cleared.
void Renumerote(PartitionHandle score, PorteeHandle staff, int16_t set, int32_t* c) {
  for (int32_t j = 0; j < NbEvts(staff); ++j) {
    const ObjetPortee* o = SlotSymbole(staff, j);
    if (o == nullptr) continue;
    int32_t l = LitId(o, set, true);
    if (l == 0) continue;
    PorteeHandle autre = PorteeDeIndex(score, LitPartenaire(o, set, true));
    int32_t f = autre ? ChercheLiaisonFin(autre, l, staff, set) : -1;
    if (f < 0) {
      EffaceExtremite(staff, j, set, true);
      continue;
    }
    // Written negative so that new numbers are not taken for old ones not yet visited: if old link
    // 2 became plain 1, the search for the end of old link 1 could stop at the wrong slot.
    EcritExtremite(staff, j, -*c, (*autre)->index, set, true);
    EcritExtremite(autre, f, -*c, (*staff)->index, set, false);
    ++*c;
  }
}

// Ends the numbering: negative ids turn positive, and an id still positive is an end that no start
// claimed, so it is cleared. It must wait until Renumerote has passed over all the staves, as a
// start may number an end on another staff.
void Signes(PartitionHandle score, PorteeHandle staff, int16_t set) {
  for (int32_t i = 0; i < NbEvts(staff); ++i) {
    for (bool sortant : {true, false}) {
      const ObjetPortee* o = SlotSymbole(staff, i);
      // Clearing the outgoing half may have freed the slot.
      if (o == nullptr) break;
      int32_t id = LitId(o, set, sortant);
      PorteeHandle autre = PorteeDeIndex(score, LitPartenaire(o, set, sortant));
      if (id < 0)
        EcritExtremite(staff, i, -id, autre ? (*autre)->index : (*staff)->index, set, sortant);
      else
        EffaceExtremite(staff, i, set, sortant);
    }
  }
}

struct PaireIds {
  int32_t ancien;
  int32_t nouveau;
};
Handle gTableIds = nullptr;

}  // namespace

// Stops at INT32_MAX instead of overflowing, since negative ids have a meaning of their own here.
// The 0 given without a score means no link.
int32_t NouvelIdLiaison(PartitionHandle score) {
  if (score == nullptr) return 0;
  if ((*score)->linkCounter < INT32_MAX) ++(*score)->linkCounter;
  return (*score)->linkCounter;
}

int32_t ChercheLiaisonDebut(PorteeHandle staff, int32_t id, PorteeHandle partner, int16_t set) {
  return ChercheExtremite(staff, id, partner, set, true);
}

int32_t ChercheLiaisonFin(PorteeHandle staff, int32_t id, PorteeHandle partner, int16_t set) {
  return ChercheExtremite(staff, id, partner, set, false);
}

int32_t GetLiaisonDebut(PorteeHandle staff, int32_t n, PorteeHandle* out, int16_t set) {
  return GetExtremite(staff, n, out, set, true);
}

int32_t GetLiaisonFin(PorteeHandle staff, int32_t n, PorteeHandle* out, int16_t set) {
  return GetExtremite(staff, n, out, set, false);
}

int32_t GetLiaisonDebutObjet(PorteeHandle staff, int32_t slot, PorteeHandle* out, int16_t set) {
  if (out) *out = nullptr;
  const ObjetPortee* o = GetSlotPortee(staff, slot);
  if (o == nullptr || o->libre) return 0;
  int32_t id = LitId(o, set, true);
  if (out && id != 0) *out = PorteeDeIndex(staff, LitPartenaire(o, set, true));
  return id;
}

// Writes one half only: the caller has to write the matching end with the same id, as
// RelieSymboles does, or the next RelieLiaisons clears it.
void SetLiaisonDebut(PorteeHandle staff, int32_t n, int32_t id, PorteeHandle partner,
                     int16_t set) {
  if (staff == nullptr) return;
  EcritExtremite(staff, n, id, (*(partner ? partner : staff))->index, set, true);
}

void SetLiaisonFin(PorteeHandle staff, int32_t n, int32_t id, PorteeHandle partner,
                   int16_t set) {
  if (staff == nullptr) return;
  EcritExtremite(staff, n, id, (*(partner ? partner : staff))->index, set, false);
}

// True only for a symbol that starts a link; out is also filled when it merely ends one, and left
// alone when it has no slot.
bool GetDonneesLiaison(PorteeHandle staff, int32_t n, BlocLiaison* out) {
  const ObjetPortee* o = SlotSymbole(staff, n);
  if (o == nullptr) return false;
  if (out) *out = o->liaison;
  return o->liaison.lienSortant > 0;
}

bool GetDonneesLiaison2(PorteeHandle staff, int32_t n, BlocLigature* out) {
  const ObjetPortee* o = SlotSymbole(staff, n);
  if (o == nullptr) return false;
  if (out) *out = o->ligature;
  return o->ligature.lienSortant > 0;
}

// Replaces the whole block, ids and partner staves included, so a caller changing a few fields
// starts from a block read with GetDonneesLiaison.
void SetDonneesLiaison(PorteeHandle staff, int32_t n, const BlocLiaison* block) {
  ObjetPortee* o = SlotSymbole(staff, n);
  if (o == nullptr) {
    EngineBigBadError("OstLiaison", 264);
    return;
  }
  if (block) o->liaison = *block;
}

void SetDonneesLiaison2(PorteeHandle staff, int32_t n, const BlocLigature* block) {
  ObjetPortee* o = SlotSymbole(staff, n);
  if (o == nullptr) {
    EngineBigBadError("OstLiaison", 264);
    return;
  }
  if (block) o->ligature = *block;
}

// Links a to b, first taking away a's outgoing link and b's incoming one. With one index negative
// it only takes away the link of the other symbol; linking a symbol to itself is refused. A link
// already there is left as it is.
bool RelieSymboles(PorteeHandle staffA, int32_t a, PorteeHandle staffB, int32_t b,
                   int16_t set) {
  if (staffA == nullptr || staffB == nullptr) return false;
  if (staffA == staffB && a == b) return false;
  if (a >= 0 && b >= 0) {
    int32_t id = GetLiaisonDebut(staffA, a, nullptr, set);
    if (id != 0 && id == GetLiaisonFin(staffB, b, nullptr, set)) return true;
  }
  if (a >= 0) {
    PorteeHandle autre = nullptr;
    int32_t id = GetLiaisonDebut(staffA, a, &autre, set);
    int32_t f = id != 0 && autre ? ChercheLiaisonFin(autre, id, staffA, set) : -1;
    if (f >= 0) {
      EffaceExtremite(staffA, a, set, true);
      EffaceExtremite(autre, f, set, false);
    }
  }
  if (b < 0) return true;
  PorteeHandle debut = nullptr;
  int32_t ancien = GetLiaisonFin(staffB, b, &debut, set);
  if (ancien != 0 && debut) {
    int32_t s = ChercheLiaisonDebut(debut, ancien, staffB, set);
    if (s >= 0) EffaceExtremite(debut, s, set, true);
  }
  EffaceExtremite(staffB, b, set, false);
  if (a < 0) return true;
  // The id b had is taken over when there was one, so replacing a link does not advance the
  // counter.
  int32_t id = ancien != 0 ? ancien : NouvelIdLiaison((*staffA)->score);
  SetLiaisonDebut(staffA, a, id, staffB, set);
  SetLiaisonFin(staffB, b, id, staffA, set);
  SetLiaisonCouleeDefaut(staffA, a, set);
  if (set == JeuLigatures) {
    BlocLigature bloc;
    // The block is read back after the ids are written, so storing it with the levels keeps them.
    if (GetDonneesLiaison2(staffA, a, &bloc)) {
      NiveauxLigature nv;
      CalculeNiveauxLigature(staffA, a, staffB, b, &nv);
      bloc.ligaturesDebut = static_cast<int16_t>(nv.k);
      bloc.ligaturesFin = static_cast<int16_t>(nv.r);
      bloc.positionCoupure = static_cast<int16_t>(nv.d);
      SetDonneesLiaison2(staffA, a, &bloc);
    }
  }
  return true;
}

// Takes away the link that leaves n, not one that arrives. The id and staff of the end are read
// before the start is cleared. The whole score is then renumbered, even when n had no link, so ids
// read before the call no longer hold.
void SupprimeLiaisonSymbole(DocumentPartition* doc, PorteeHandle staff, int32_t n,
                            int16_t set) {
  if (SlotSymbole(staff, n) != nullptr) {
    PorteeHandle autre = nullptr;
    int32_t id = GetLiaisonDebut(staff, n, &autre, set);
    int32_t f = id != 0 && autre ? ChercheLiaisonFin(autre, id, staff, set) : -1;
    EffaceExtremite(staff, n, set, true);
    if (f >= 0) EffaceExtremite(autre, f, set, false);
  }
  PartitionHandle score = doc ? doc->currentScore : (staff ? (*staff)->score : nullptr);
  RelieLiaisons(score);
}

// Works in three phases, each over all the staves before the next, because the two ends of a link
// may lie on different staves. With three links the ids become 1 to 3, the counter stands at 4 and
// NouvelIdLiaison next gives 5.
int32_t RelieLiaisons(PartitionHandle score) {
  if (score == nullptr) return 0;
  if ((*score)->staves == nullptr || (*score)->staffCount <= 0) {
    (*score)->linkCounter = 1;
    return (*score)->staffCount;
  }
  RenumeroteObjetsSymboles(score);
  int16_t count = (*score)->staffCount;
  for (int16_t k = 0; k < count; ++k)
    for (int16_t set : {JeuLiaisons, JeuLigatures}) OrdreEtCopies(score, (*score)->staves[k], set);
  int32_t c = 1;
  (*score)->linkCounter = 1;
  for (int16_t k = 0; k < count; ++k) {
    for (int16_t set : {JeuLiaisons, JeuLigatures}) {
      Renumerote(score, (*score)->staves[k], set, &c);
      (*score)->linkCounter = c;
    }
  }
  for (int16_t k = 0; k < count; ++k)
    for (int16_t set : {JeuLiaisons, JeuLigatures}) Signes(score, (*score)->staves[k], set);
  return 1;
}

// Finds the partner staves again from the ids alone, without trusting the stored indices. It
// relies on an id belonging to one link in the whole score, both sets together, which the shared
// counter of RelieLiaisons provides. Does nothing while linkGuard is set.
void RecalculePorteesLiaisons(PartitionHandle score) {
  if (score == nullptr || (*score)->document == nullptr || (*score)->document->linkGuard) return;
  if ((*score)->staves == nullptr) return;
  int16_t count = (*score)->staffCount;
  // Index of the first staff with a used slot whose opposite id (either set) is id.
  auto cherche = [&](int32_t id, bool sortant) -> int16_t {
    for (int16_t k = 0; k < count; ++k) {
      PorteeHandle s = (*score)->staves[k];
      for (int32_t i = 0; s && i < (*s)->objectSlotCount; ++i) {
        const ObjetPortee* o = GetSlotPortee(s, i);
        if (o == nullptr || o->libre) continue;
        if (LitId(o, 0, !sortant) == id || LitId(o, 1, !sortant) == id) return k;
      }
    }
    return -1;
  };
  for (int16_t k = 0; k < count; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int32_t i = 0; s && i < (*s)->objectSlotCount; ++i) {
      for (int16_t set : {JeuLiaisons, JeuLigatures}) {
        for (bool sortant : {true, false}) {
          ObjetPortee* o = GetSlotPortee(s, i);
          if (o == nullptr || o->libre) continue;
          int32_t id = LitId(o, set, sortant);
          if (id <= 0) continue;
          // Without an opposite end the partner becomes -1, which leads to no staff, and
          // RelieLiaisons then clears this end.
          Ecrit(o, set, sortant, id, cherche(id, sortant));
        }
      }
    }
  }
  RelieLiaisons(score);
}

// Links inside the staff stay, with negated id and the new index; links to other staves are
// dropped. The sign keeps id 7 of the copy, now -7, apart from 7 of the source until RelieLiaisons
// moves it above the largest id.
void PrepareLiaisonsCopie(PorteeHandle staff, int16_t newIndex) {
  if (staff == nullptr) return;
  int16_t propre = (*staff)->index;
  for (int32_t i = 0; i < (*staff)->objectSlotCount; ++i) {
    ObjetPortee* o = GetSlotPortee(staff, i);
    if (o == nullptr) continue;
    for (int16_t set : {JeuLiaisons, JeuLigatures}) {
      for (bool sortant : {true, false}) {
        int32_t id = LitId(o, set, sortant);
        int16_t p = LitPartenaire(o, set, sortant);
        if (p == propre)
          Ecrit(o, set, sortant, -id, newIndex);
        else
          Ecrit(o, set, sortant, 0, p);
      }
    }
  }
}

// Gives both ends of a link the same new id: the first call for an old id makes one, later calls
// find it in the table. LibereTableIdsLiaisons has to come between two separate copies, or equal
// old ids would get the same new one.
int32_t TraduitIdLiaison(PartitionHandle score, int32_t oldId) {
  int32_t n = gTableIds ? IxelGetHandleSize(gTableIds) / static_cast<int32_t>(sizeof(PaireIds)) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const PaireIds& p = reinterpret_cast<const PaireIds*>(*gTableIds)[i];
    if (p.ancien == oldId) return p.nouveau;
  }
  int32_t nouveau = NouvelIdLiaison(score);
  if (gTableIds == nullptr) gTableIds = IxelNewHandle(0, FourCC("tlli"));
  if (gTableIds == nullptr) return nouveau;
  PaireIds paire = {oldId, nouveau};
  IxelPtrAndHand(&paire, gTableIds, static_cast<int32_t>(sizeof(paire)));
  return nouveau;
}

void LibereTableIdsLiaisons() { gTableIds = IxelDisposeHandle(gTableIds); }
namespace {
[[maybe_unused]] const bool kTableIdsLiaisonsReset = RegisterStateReset(StateLayer::kEngine, LibereTableIdsLiaisons);
}  // namespace

void RenumeroteObjetsPortee(PorteeHandle staff) {
  // A staff without slots has nothing to number: its events are not walked.
  if (staff == nullptr || (*staff)->objectSlotCount <= 0 || GetSlotPortee(staff, 0) == nullptr) return;
  const int32_t nb = NbEvts(staff);
  const int32_t slots = (*staff)->objectSlotCount;
  const EvenementRecord* ev = nb > 0 ? Evts(staff) : nullptr;
  ObjetPortee* table = GetSlotPortee(staff, 0);
  for (int32_t n = 0; n < nb; ++n) {
    const int32_t i = ev[n].objectSlot;
    if (i >= 0 && i < slots) table[i].proprietaire = n;
  }
}

// The stored owner is only a hint; the event's objectSlot decides. The hint is tried first, then
// up to 16 events on either side, nearest first, then the whole staff is renumbered. -1 means no
// event points at the slot.
int32_t ProprietaireObjet(PorteeHandle staff, int32_t slot) {
  const ObjetPortee* o = GetSlotPortee(staff, slot);
  if (o == nullptr) return -1;
  const int32_t nb = NbEvts(staff);
  const EvenementRecord* ev = nb > 0 ? Evts(staff) : nullptr;
  auto possede = [&](int32_t n) { return n >= 0 && n < nb && ev[n].objectSlot == slot; };
  const int32_t p = o->proprietaire;
  if (possede(p)) return p;
  // An edit shifts the events after it by a few: look there before numbering the staff again.
  constexpr int32_t kVoisins = 16;
  if (p >= 0) {
    for (int32_t d = 1; d <= kVoisins; ++d) {
      for (int32_t n : {p + d, p - d}) {
        if (!possede(n)) continue;
        GetSlotPortee(staff, slot)->proprietaire = n;
        return n;
      }
    }
  }
  RenumeroteObjetsPortee(staff);
  const int32_t q = GetSlotPortee(staff, slot)->proprietaire;
  return possede(q) ? q : -1;
}

void RenumeroteObjetsSymboles(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) RenumeroteObjetsPortee((*score)->staves[k]);
}

// Clears the halves of ties and slurs whose other half cannot be found; beams are not touched.
// Unlike RelieLiaisons it renumbers nothing, so the remaining ids still hold.
void NettoieLiaisonsOrphelines(PorteeHandle staff) {
  for (int32_t i = 0; i < NbEvts(staff); ++i) {
    PorteeHandle autre = nullptr;
    int32_t id = GetLiaisonDebut(staff, i, &autre, JeuLiaisons);
    if (id != 0 && (autre == nullptr || ChercheLiaisonFin(autre, id, staff, JeuLiaisons) < 0))
      EffaceExtremite(staff, i, JeuLiaisons, true);
    id = GetLiaisonFin(staff, i, &autre, JeuLiaisons);
    if (id != 0 && (autre == nullptr || ChercheLiaisonDebut(autre, id, staff, JeuLiaisons) < 0))
      EffaceExtremite(staff, i, JeuLiaisons, false);
  }
}

// b has to start exactly where a ends; the sum is made in 64 bits as start plus duration may pass
// 32 bits. Events with a negative pitch do not match.
bool SymbolesContigusMemeHauteur(PorteeHandle staff, int32_t a, int32_t b) {
  int32_t nb = NbEvts(staff);
  if (a < 0 || b < 0 || a >= nb || b >= nb) return false;
  const EvenementRecord& ea = Evts(staff)[a];
  const EvenementRecord& eb = Evts(staff)[b];
  if (ea.pitch < 0 || eb.pitch < 0 || ea.pitch != eb.pitch) return false;
  int32_t duree = ea.duration;
  return static_cast<int64_t>(GetDebutEvenement(staff, b)) ==
         static_cast<int64_t>(GetDebutEvenement(staff, a)) + duree;
}

namespace {

// The end on its staff of the link leaving n when that may be a tie to the next note (type 2,
// style 0, on n's staff), -2 when it may not.
int32_t FinTenuePossible(PorteeHandle staff, int32_t n) {
  const ObjetPortee* o = SlotSymbole(staff, n);
  if (o == nullptr || o->liaison.lienSortant <= 0) return -2;
  if (o->liaison.typeLien != 2 || o->liaison.style != 0) return -2;
  if (o->liaison.porteeSortante != (*staff)->index) return -2;
  // Gives -1 when the end is missing; SymbolesContigusMemeHauteur refuses that index, so callers
  // test only for -2.
  return ChercheLiaisonFin(staff, o->liaison.lienSortant, staff, JeuLiaisons);
}

}  // namespace

bool EstTenueVersSuivante(PorteeHandle staff, int32_t n) {
  const int32_t fin = FinTenuePossible(staff, n);
  return fin != -2 && SymbolesContigusMemeHauteur(staff, n, fin);
}

// fin is written as soon as the link could be a tie, even if the answer is then false, and may be
// -1; it keeps its value when no such link leaves n.
bool EstTenueVersSuivanteFin(PorteeHandle staff, int32_t n, int32_t* fin) {
  const int32_t f = FinTenuePossible(staff, n);
  if (f == -2) return false;
  *fin = f;
  return SymbolesContigusMemeHauteur(staff, n, f);
}

// Walks back along the ties: with 4, 5 and 6 tied in a row, each of them gives 4. A note without
// ties gives -1.
int32_t DebutChaineTenues(PorteeHandle staff, int32_t n) {
  int32_t nb = NbEvts(staff);
  if (n < 0 || n >= nb) return -1;
  int32_t courant = n;
  // At most nb steps, so that links forming a ring cannot keep the walk going for ever.
  for (int32_t pas = 0; pas < nb; ++pas) {
    PorteeHandle debut = nullptr;
    int32_t id = GetLiaisonFin(staff, courant, &debut, JeuLiaisons);
    if (id <= 0 || debut != staff) break;
    int32_t s = ChercheLiaisonDebut(staff, id, staff, JeuLiaisons);
    if (s < 0 || s == courant || !EstTenueVersSuivante(staff, s)) break;
    courant = s;
  }
  return EstTenueVersSuivante(staff, courant) ? courant : -1;
}

bool ALiaisonTypee(PorteeHandle staff, int32_t n) {
  const ObjetPortee* o = SlotSymbole(staff, n);
  return o && o->liaison.lienSortant > 0 && o->liaison.typeLien != 0;
}

int32_t GetLongueurHampeVisible(PorteeHandle staff, int32_t n) {
  // A note shorter than a whole one has a first piece shorter still: no cutting to look at.
  if (staff != nullptr && (*staff)->events != nullptr && n >= 0 && n < NbEvts(staff)) {
    const EvenementRecord& e = Evts(staff)[n];
    if (e.pitch >= -1 && e.duration > 0 && e.duration < kTicksRonde) return GetLongueurHampe(staff, n);
  }
  // A longer note may be cut into pieces and the first one decides: from a whole note on it shows
  // no stem, hence 0.
  const ApercuPieces a = ApercuDecoupe(staff, n);
  return a.nb >= 1 && a.dureePremiere < kTicksRonde ? GetLongueurHampe(staff, n) : 0;
}

// The mark is read from the block of the beam's start, so it counts only with an outgoing link.
bool TremoloDeuxNotesDebut(PorteeHandle staff, int32_t n) {
  const ObjetPortee* o = SlotSymbole(staff, n);
  return o != nullptr && o->ligature.marque != 0 && o->ligature.lienSortant > 0;
}

// The incoming link is followed back to its start, where the mark is read; the search stays on
// this staff when the partner index leads nowhere.
bool TremoloDeuxNotesFin(PorteeHandle staff, int32_t n) {
  const ObjetPortee* o = SlotSymbole(staff, n);
  if (o == nullptr || o->ligature.lienEntrant <= 0) return false;
  PorteeHandle autre = PorteeDeIndex(staff, o->ligature.porteeEntrante);
  if (autre == nullptr) autre = staff;
  const int32_t debut = ChercheLiaisonDebut(autre, o->ligature.lienEntrant, staff, JeuLigatures);
  return debut >= 0 && TremoloDeuxNotesDebut(autre, debut);
}
