/*
 * Keeps the marks attached to staff symbols and the state that follows from them. A slot holds its
 * marks in a resizable handle of fixed-size records, and the same slot carries family flags and
 * parameters, while velocity, played length and style live in the event. Adding a mark goes
 * through the list, then the default parameters and playing values, then a rebuild of the flags.
 * Removing one takes the record out, resets the event, passes the change to the chord and frees
 * the slot once it is empty. Pointers into lists, slots and events are fetched again after steps
 * that may move or free them.
 */
#include "engine/score/SlotsObjets.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "engine/score/Microtons.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Ornements.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::BornesAccord;

namespace {

constexpr int32_t kTailleMarque = static_cast<int32_t>(sizeof(MarqueRecord));

// Gives null for a null handle and for a handle without a block. The result points into the block
// itself, so fetch it again after the list changes size.
MarqueRecord* Marques(Handle list) {
  return list && *list ? reinterpret_cast<MarqueRecord*>(*list) : nullptr;
}

EvenementRecord* EvtsOuNul(PorteeHandle staff) {
  return staff && (*staff)->events ? reinterpret_cast<EvenementRecord*>(*(*staff)->events)
                                   : nullptr;
}

// Without an event block the count is 0 whatever eventCount says, so loops bounded by it never
// touch a null pointer.
int32_t NbEvts(PorteeHandle staff) { return EvtsOuNul(staff) ? (*staff)->eventCount : 0; }

// Both ends are included: Dans(k, 8, 10) accepts 8, 9 and 10.
bool Dans(int32_t k, int32_t a, int32_t b) { return k >= a && k <= b; }

bool EstTexte(int32_t kind) { return kind == 99 || kind == 100 || kind == 112; }

// Playing effect of a kind: velocity and played length, -1 unchanged.
bool EffetJeu(int32_t kind, int32_t* velocity, int32_t* length) {
  // Starts from "unchanged" so that a case names just what it alters. Kind 59 gives velocity -1
  // and length 100, kind 65 gives 80 and 100. For an unlisted kind the outputs are not written, so
  // callers must test the result first.
  int32_t v = -1, l = -1;
  switch (kind) {
    case 11: v = 30; break;
    case 55: case 56: v = 100; break;
    case 59: l = 100; break;
    case 60: l = 50; break;
    case 61: case 62: l = 75; break;
    case 63: case 64: case 73: case 74: l = 25; break;
    case 65: case 66: v = 80; l = 100; break;
    case 67: case 68: v = 80; l = 35; break;
    case 69: case 70: v = 127; l = 20; break;
    case 75: case 76: v = 127; l = 80; break;
    case 94: v = 80; break;
    case 95: l = 80; break;
    case 101: case 102: l = 10; break;
    default: return false;
  }
  *velocity = v;
  *length = l;
  return true;
}

// A negative value leaves the field alone, while 0 is a real value and is stored.
void PoseJeu(EvenementRecord* e, int32_t v, int32_t l) {
  if (v >= 0) e->velocity = static_cast<uint8_t>(v);
  if (l >= 0) e->playedLength = static_cast<float>(l);
}

void InitMarque(MarqueRecord* m, int16_t kind) {
  // The record may be fresh memory from a grown handle, so every byte is cleared before the
  // nonzero defaults go in.
  std::memset(m, 0, sizeof(*m));
  m->Type = kind;
  m->AlongStemDirection = 1;
  m->IsPlayed = 1;
  if (kind == 110) {
    m->XOffset = -8;
    m->YOffset = 4;
    m->zone.p.paire[0] = 6;
    m->zone.p.paire[1] = -4;
    m->zone.p.valeurs[0] = 12;
    m->zone.p.valeurs[1] = 0;
    m->zone.p.SlideThickness = 16;
  }
}

// After the event's velocity or played length changed from (v0, l0), the
// chord members that still had the old value take the new one.
void EtaleChangementAccord(PorteeHandle staff, int32_t n, int32_t v0, int32_t l0) {
  EvenementRecord* ev = EvtsOuNul(staff);
  int32_t count = NbEvts(staff);
  if (ev == nullptr || n < 0 || n >= count) return;
  // Lengths are compared as whole numbers, so a played length of 99.6 counts as 99 here and in l0.
  int32_t l = static_cast<int32_t>(ev[n].playedLength);
  int32_t v = ev[n].velocity;
  int32_t a, b;
  BornesAccord(ev, n, count, &a, &b);
  // Members that had been set apart keep their own value. With velocities 64, 64, 90 and the first
  // note just changed from 64 to 30, the chord becomes 30, 30, 90.
  for (int32_t k = a; k <= b; ++k) {
    if (l != l0 && static_cast<int32_t>(ev[k].playedLength) == l0)
      ev[k].playedLength = static_cast<float>(static_cast<int16_t>(l));
    if (v != v0 && ev[k].velocity == v0) ev[k].velocity = static_cast<uint8_t>(v);
  }
}

// Looks at presence alone: a microtonal mark whose IsPlayed is 0 still counts, unlike in
// RecalculeFlagsObjet.
bool AMarqueMicrotonale(const ObjetPortee* o) {
  const MarqueRecord* m = Marques(o->marques);
  for (int32_t i = 0, c = NbMarquesObjet(o); i < c; ++i)
    if (IsIdMicrotonal(m[i].Type)) return true;
  return false;
}

int16_t Tronque16(int64_t v) { return static_cast<int16_t>(v); }

}  // namespace

bool EstMarqueActivable(int32_t k) {
  if (IsIdMicrotonal(k)) return true;
  return Dans(k, 1, 5) || Dans(k, 8, 11) || k == 13 || k == 21 || Dans(k, 29, 39) || k == 43 ||
         Dans(k, 49, 76) || k == 94 || k == 95 || k == 98 || k == 101 || k == 102 || k == 107;
}

bool EstMarqueAvecOption(int32_t k) {
  if (IsIdMicrotonal(k)) return true;
  return Dans(k, 3, 5) || Dans(k, 8, 10) || k == 13 || k == 21 || Dans(k, 29, 39) || k == 43 ||
         Dans(k, 49, 54) || k == 57 || k == 58 || Dans(k, 98, 100) || k == 106 || k == 107 ||
         k == 110 || k == 112;
}

bool EstMarqueAppliquableSelection(int32_t k) {
  return Dans(k, 1, 5) || k == 7 || k == 12 || Dans(k, 16, 18) || Dans(k, 22, 27) ||
         Dans(k, 83, 93) || k == 99 || k == 100 || k == 111 || k == 112;
}

// No count is stored in the list. It comes from the handle size, so resizing the handle by one
// record is what adds or removes a mark.
int32_t NbMarques(Handle list) { return list ? IxelGetHandleSize(list) / kTailleMarque : 0; }

int32_t NbMarquesObjet(const ObjetPortee* o) { return o ? NbMarques(o->marques) : 0; }

int32_t NbMarquesSymbole(PorteeHandle staff, const EvenementRecord* ev) {
  return NbMarquesObjet(GetObjetDeSymbole(staff, ev));
}

MarqueRecord* GetMarqueListe(Handle list, int32_t i) {
  // A null list counts 0 marks, so the range test also covers it.
  return i >= 0 && i < NbMarques(list) ? Marques(list) + i : nullptr;
}

// Counts marks of the kind whether or not they are played. A symbol without a slot gives 0.
int32_t NbMarquesTypeSymbole(PorteeHandle staff, int32_t n, int16_t kind) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  int32_t total = 0;
  for (int32_t i = 0, c = NbMarquesObjet(o); i < c; ++i)
    if (Marques(o->marques)[i].Type == kind) ++total;
  return total;
}

// Returns the first match in list order, and -1 for a null object as well as for a missing kind.
int32_t ChercheIndexMarque(const ObjetPortee* o, int16_t kind) {
  for (int32_t i = 0, c = NbMarquesObjet(o); i < c; ++i)
    if (Marques(o->marques)[i].Type == kind) return i;
  return -1;
}

int16_t ChercheMarqueObjet(const ObjetPortee* o, int16_t kind, uint8_t* isPlayed) {
  int32_t i = ChercheIndexMarque(o, kind);
  if (i < 0) return 0;
  // Written only when the mark is found, so a caller that ignores the return value must set its
  // variable beforehand.
  if (isPlayed) *isPlayed = Marques(o->marques)[i].IsPlayed;
  return 1;
}

Handle DupliqueListeMarques(Handle list) {
  return list ? IxelHandToHand(list, FourCC("dpTM")) : nullptr;
}

void LibereHandleEtRaz(Handle* h) {
  // Takes the address of the handle so that the caller's variable receives what the dispose call
  // returns instead of keeping the old handle.
  if (h) *h = IxelDisposeHandle(*h);
}

int32_t AjouteMarqueSlot(ObjetPortee* o, int16_t kind) {
  if (o == nullptr) return -1;
  // The count before growth is also the index of the new mark, which is the value returned.
  int32_t c = NbMarques(o->marques);
  if (o->marques == nullptr) {
    o->marques = IxelNewHandle(kTailleMarque, FourCC("tmrk"));
    if (o->marques == nullptr) return -1;
  } else {
    IxelSetHandleSize(o->marques, (c + 1) * kTailleMarque);
    // Both the memory error and the resulting size are checked, because the code below writes into
    // the last record.
    if (MemError() != 0 || NbMarques(o->marques) != c + 1) return -1;
  }
  // Taken after the resize, which may have moved the block.
  MarqueRecord* m = Marques(o->marques) + c;
  InitMarque(m, kind);
  if (kind == 110) {
    m->XOffset = -8;
    m->YOffset = 4;
  }
  return c;
}

int32_t AjouteMarqueObjet(ObjetPortee* o, const MarqueRecord* mark) {
  if (mark == nullptr) return -1;
  // Copied before the list grows, since the mark passed in may lie in that same list and the
  // resize could move it.
  MarqueRecord copie = *mark;
  int32_t i = AjouteMarqueSlot(o, mark->Type);
  // Replaces the defaults of the new record in full. Slot flags and event values are not touched
  // here, so callers that need them must refresh them, as FusionneObjetSymbole does.
  if (i >= 0) Marques(o->marques)[i] = copie;
  return i;
}

int16_t RecalculeFlagsObjet(ObjetPortee* o) {
  if (o == nullptr) return 0;
  // All the flags are cleared first, so a family whose last played mark has gone does not stay
  // set.
  o->lieTypeLien = 0;
  o->famille8_10 = o->famille13_35 = o->famille21 = o->trille = o->mordant = 0;
  o->famille51_54 = o->famille1_2 = o->famille59_74 = o->famille43_57_58 = 0;
  const MarqueRecord* m = Marques(o->marques);
  for (int32_t i = 0, c = NbMarquesObjet(o); i < c; ++i) {
    // A mark that is not played stays in the list but raises no flag. When several played marks
    // share the ornament or trill family, the last one in the list sets typeMordant or typeTrille.
    // Those two fields keep their old value when the flag ends at 0, so read them only with the
    // flag set.
    if (!m[i].IsPlayed) continue;
    int16_t k = m[i].Type;
    if (k == 1 || k == 2) o->famille1_2 = 1;
    else if (Dans(k, 8, 10)) o->famille8_10 = 1;
    else if (k == 13 || k == 35) o->famille13_35 = 1;
    else if (k == 21) o->famille21 = 1;
    else if (k == 29 || k == 30 || Dans(k, 36, 39)) o->mordant = 1, o->typeMordant = k;
    else if (Dans(k, 31, 34)) o->trille = 1, o->typeTrille = k;
    else if (k == 43 || k == 57 || k == 58) o->famille43_57_58 = 1;
    else if (Dans(k, 51, 54)) o->famille51_54 = 1;
    else if (k == 59 || k == 65 || k == 66 || k == 69 || k == 70 || k == 73 || k == 74)
      o->famille59_74 = 1;
  }
  return 1;
}

// Returns 1 only when the kind has a playing effect. AppliqueMarqueObjet relies on this to decide
// whether to try the kind as a microtonal id.
int16_t AppliqueJeuMarqueEvenement(EvenementRecord* ev, int32_t kind) {
  int32_t v, l;
  if (ev == nullptr || !EffetJeu(kind, &v, &l)) return 0;
  PoseJeu(ev, v, l);
  if (kind == 11) ev->style = 3;
  return 1;
}

int16_t AppliqueMarqueObjet(ObjetPortee* o, EvenementRecord* events, int32_t n, int32_t count,
                            int16_t kind) {
  if (o == nullptr) return 0;
  // A missing array or an index outside it leaves ev null. The slot is still filled, using a
  // duration of 0 or a fixed value.
  EvenementRecord* ev = events && n >= 0 && n < count ? events + n : nullptr;
  int32_t k = kind;
  // The first chain raises the family flag, the second writes the default parameters. Kinds 21 and
  // 51 to 54 do both here and return at once.
  if (k == 1 || k == 2) o->famille1_2 = 1;
  else if (Dans(k, 8, 10)) o->famille8_10 = 1;
  else if (k == 13 || k == 35) o->famille13_35 = 1;
  else if (k == 21) {
    o->famille21 = 1;
    const int16_t p[4] = {0, 60, 20, 50};
    std::memcpy(o->param21, p, sizeof(p));
    return 0;
  } else if (k == 29 || k == 30 || Dans(k, 36, 39)) o->mordant = 1, o->typeMordant = kind;
  else if (Dans(k, 31, 34)) o->trille = 1, o->typeTrille = kind;
  else if (k == 43 || k == 57 || k == 58) o->famille43_57_58 = 1;
  else if (Dans(k, 51, 54)) {
    o->famille51_54 = 1;
    // Halves at each kind: 51 gives 128, 52 gives 64, 53 gives 32 and 54 gives 16.
    o->valeur51_54 = static_cast<int16_t>(128 >> (k - 51));
    return 0;
  } else if (k == 59 || k == 65 || k == 66 || k == 69 || k == 70 || k == 73 || k == 74)
    o->famille59_74 = 1;

  // Held in 64 bits to leave room for the multiplication by 256 below. The results are narrowed to
  // 16 bits afterwards.
  int64_t duree = ev ? ev->duration : 0;
  if (Dans(k, 3, 5)) {
    o->liaison.typeLien = 2;
    o->liaison.valeur = 0;
  } else if (Dans(k, 8, 10)) {
    static const int16_t p[3][5] = {
        {0, 25, 32000, 0, 100}, {0, 0, 0, 35, 100}, {32, 12, 32, 12, 100}};
    std::memcpy(o->param8_10, p[k - 8], sizeof(o->param8_10));
  } else if (k == 13 || k == 35) {
    static const int16_t p13[4] = {0, 10, 20, 50}, p35[4] = {25, 10, 20, 30};
    std::memcpy(o->param13_35, k == 13 ? p13 : p35, sizeof(o->param13_35));
  } else if (Dans(k, 31, 34)) {
    o->paramTrille[0] = 1;
    o->paramTrille[1] = 32;
    o->paramTrille[2] = 100;
  } else if (k == 29 || k == 30 || Dans(k, 36, 39)) {
    // Without an event there is no duration to derive a speed from, so 32 is used. With a duration
    // of 60480, kinds 36 and 37 get 60480 * 256 / 120960 = 128, and the others get 60480 / 630 =
    // 96.
    if (ev == nullptr)
      o->vitesseMordant = 32;
    else if (k == 36 || k == 37)
      o->vitesseMordant = Tronque16(duree * 256 / 120960);
    else
      o->vitesseMordant = Tronque16(duree / 630);
  } else if (k == 43) {
    // Kind 43 shares between both parameters what 57 puts in the first and 58 in the second. For a
    // duration of 5040, 43 gives 2 and 2, 57 gives 4 and 0, 58 gives 0 and 4.
    o->param43_57_58[0] = o->param43_57_58[1] = Tronque16(duree / 2520);
  } else if (k == 57) {
    o->param43_57_58[0] = Tronque16(duree / 1260);
    o->param43_57_58[1] = 0;
  } else if (k == 58) {
    o->param43_57_58[0] = 0;
    o->param43_57_58[1] = Tronque16(duree / 1260);
  } else if (k == 49 || k == 50) {
    o->valeur49_50 = 200;
  } else if (k == 98) {
    // Uses the arpeggio values already in the slot; no defaults are set for this kind. The result
    // is 1 even when there is no event to spread them to.
    if (ev) EtaleArpegeAccord(events, n, count, o->arpegeDebut, o->arpegePas, o->arpegeDescendant);
    return 1;
  } else {
    // The remaining kinds act on the event itself. A kind with no playing effect may still be a
    // microtonal id, whose alteration number is the id less 1000.
    int16_t fait = AppliqueJeuMarqueEvenement(ev, k);
    if (!fait && IsIdMicrotonal(k)) o->microtone = CentsAlteration(k - 1000);
    return fait;
  }
  return 0;
}

int32_t AjouteMarqueEvenement(PorteeHandle staff, int32_t n, int16_t kind, int8_t xOffset,
                              int8_t yOffset, uint8_t origin, bool userDefaults) {
  int16_t s = GetOuCreeObjetSymbole(staff, n);
  ObjetPortee* o = GetSlotPortee(staff, s);
  if (o == nullptr) return -1;
  int32_t i = AjouteMarqueSlot(o, kind);
  // The slot may have been created just above for this mark. If it is freed as empty, the event
  // must drop its index too, or it would keep pointing at a free slot.
  if (i < 0) {
    LibereObjetSiVide(staff, s);
    if (GetSlotPortee(staff, s)->libre) EvtsOuNul(staff)[n].objectSlot = -1;
    return -1;
  }
  MarqueRecord* m = Marques(o->marques) + i;
  m->XOffset = xOffset;
  m->YOffset = yOffset;
  m->Origin = origin;
  // The order matters: the built-in defaults come first, then the user's settings may replace
  // them, and the flags are rebuilt last from the list. Velocity and length change on event n
  // alone; the caller spreads them over the chord with EtaleChangementAccord.
  AppliqueMarqueObjet(o, EvtsOuNul(staff), n, NbEvts(staff), kind);
  if (userDefaults) Observateurs().reglagesMarqueUtilisateur(o, kind);
  RecalculeFlagsObjet(o);
  return i;
}

int16_t SupprimeMarqueListe(PorteeHandle staff, Handle list, int32_t i) {
  int32_t c = NbMarques(list);
  if (i < 0 || i >= c) return 0;
  MarqueRecord* m = Marques(list);
  // A mark of kind 106 refers to a graphic object by its id, so the observer is told while the
  // record can still be read.
  if (m[i].Type == 106) {
    Observateurs().objetGraphiqueSupprime(staff, m[i].zone.p.idObjet);
    // The observer may have caused memory to move, so the list pointer is read again.
    m = Marques(list);
  }
  // Closes the gap before the handle shrinks. Removing index 1 of 4 moves 2 records down; removing
  // the last moves none.
  std::memmove(m + i, m + i + 1, static_cast<size_t>(c - i - 1) * kTailleMarque);
  IxelSetHandleSize(list, (c - 1) * kTailleMarque);
  return 1;
}

int16_t SupprimeMarqueSymbole(PorteeHandle staff, int32_t n, int32_t i) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr) return 0;
  EvenementRecord* ev = EvtsOuNul(staff);
  // The values before removal are kept because EtaleChangementAccord uses them to tell which chord
  // members still followed this event.
  int32_t v0 = ev[n].velocity;
  int32_t l0 = static_cast<int32_t>(ev[n].playedLength);
  // An index outside the list removes nothing, yet the microtone check below still runs and the
  // result is 1.
  if (i >= 0 && i < NbMarquesObjet(o)) {
    // The kind is read before the record goes, as the reset of the playing values depends on it.
    int16_t kind = Marques(o->marques)[i].Type;
    SupprimeMarqueListe(staff, o->marques, i);
    RetablitJeuSansMarque(EvtsOuNul(staff), n, NbEvts(staff), kind);
    EtaleChangementAccord(staff, n, v0, l0);
    int16_t s = EvtsOuNul(staff)[n].objectSlot;
    // Once the slot is freed, o must not be used again, so the event's index is cleared and the
    // method returns before the microtone check.
    if (LibereObjetSiVide(staff, s)) {
      EvtsOuNul(staff)[n].objectSlot = -1;
      return 1;
    }
    o = GetSlotPortee(staff, s);
    RecalculeFlagsObjet(o);
  }
  // The microtone value belongs to the whole slot, so it is cleared only when no microtonal mark
  // remains in the list.
  if (!AMarqueMicrotonale(o)) o->microtone = 0;
  return 1;
}

int16_t SupprimeToutesMarquesSymbole(PorteeHandle staff, int32_t n) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr) return 0;
  // Drops the whole list at once. Unlike SupprimeMarqueSymbole, it leaves the velocity and played
  // length of the event as they are.
  o->marques = IxelDisposeHandle(o->marques);
  int16_t s = EvtsOuNul(staff)[n].objectSlot;
  // The slot may hold other data than marks. It is given back, and the event's index cleared, only
  // if nothing else is left in it.
  if (LibereObjetSiVide(staff, s)) EvtsOuNul(staff)[n].objectSlot = -1;
  return 1;
}

void SupprimeMarquesPortee(PorteeHandle staff) {
  for (int32_t n = 0; n < NbEvts(staff); ++n) SupprimeToutesMarquesSymbole(staff, n);
}

int32_t BasculeMarqueSymbole(PorteeHandle staff, int32_t n, const MarqueRecord* mark,
                             bool apply) {
  if (mark == nullptr || n < 0 || n >= NbEvts(staff)) return -1;
  EvenementRecord* ev = EvtsOuNul(staff);
  // Taken before either path changes the event, so that the chord can follow the change
  // afterwards.
  int32_t v0 = ev[n].velocity;
  int32_t l0 = static_cast<int32_t>(ev[n].playedLength);
  ObjetPortee* o = GetObjetSymbole(staff, n);
  for (int32_t i = 0, c = NbMarquesObjet(o); i < c; ++i) {
    const MarqueRecord& m = Marques(o->marques)[i];
    if (m.Type != mark->Type) continue;
    // Two marks of kind 99 with different texts are different marks and can sit on the same
    // symbol. The comparison stops at the size of the text field.
    if (m.Type == 99 && std::strncmp(m.zone.texte, mark->zone.texte, sizeof(m.zone.texte)) != 0)
      continue;
    SupprimeMarqueSymbole(staff, n, i);
    EtaleChangementAccord(staff, n, v0, l0);
    return -1;
  }
  // Works on a copy because the stem direction may swap the kind for its twin, and the caller's
  // mark must stay as it was.
  MarqueRecord modele = *mark;
  if (modele.AlongStemDirection) AdapteMarqueHampe((ev[n].flags & EvtHampeBas) ? 1 : 0, &modele);
  int32_t i = AjouteMarqueEvenement(staff, n, modele.Type, modele.XOffset, modele.YOffset,
                                    modele.Origin, true);
  if (i >= 0) {
    // The symbol may have had no slot until the call above, so o is looked up again before its
    // list is read.
    o = GetObjetSymbole(staff, n);
    MarqueRecord* m = Marques(o->marques) + i;
    // AjouteMarqueEvenement carries only the kind, offsets and origin; font, size, face, colour
    // and text are filled in here.
    m->police = mark->police;
    m->Size = mark->Size;
    m->Face = mark->Face;
    m->Color = mark->Color;
    m->AlongStemDirection = mark->AlongStemDirection;
    if (EstTexte(modele.Type)) {
      std::memcpy(m->zone.texte, mark->zone.texte, sizeof(m->zone.texte));
      // Forces an end to the text, in case the source fills the whole field.
      m->zone.texte[sizeof(m->zone.texte) - 1] = 0;
    }
    if (apply) {
      ev = EvtsOuNul(staff);
      // Finds out whether n is the one event of its chain that shows the mark. With EvtChaine set
      // on events 0 and 1 but not on 2, a low stem picks event 0 and a high stem picks event 2. On
      // another member the mark is kept but made invisible.
      bool porteur = (ev[n].flags & EvtHampeBas) ? !(n > 0 && (ev[n - 1].flags & EvtChaine))
                                                  : !(ev[n].flags & EvtChaine);
      if (!porteur) m->IsInvisible = 1;
      Observateurs().dessineMarqueTablature(staff, ev + n, n, m);
    }
  }
  EtaleChangementAccord(staff, n, v0, l0);
  return i;
}

int16_t EgaliteObjetsPortee(const ObjetPortee* a, const ObjetPortee* b) {
  // Two null objects are equal, and a null never equals an object.
  if (a == nullptr || b == nullptr) return a == b;
  auto same = [](const void* x, const void* y, size_t n) { return std::memcmp(x, y, n) == 0; };
  // Flags are compared first, so the tests below need to look at the flags of a alone.
  if (a->famille8_10 != b->famille8_10 || a->famille13_35 != b->famille13_35 ||
      a->famille21 != b->famille21 || a->trille != b->trille || a->mordant != b->mordant ||
      a->famille51_54 != b->famille51_54 || a->famille1_2 != b->famille1_2 ||
      a->famille59_74 != b->famille59_74 || a->famille43_57_58 != b->famille43_57_58)
    return 0;
  // Parameters count only while their family is active, so values left over from a removed mark do
  // not make two slots differ. The mark lists themselves are not compared.
  if (a->famille8_10 && !same(a->param8_10, b->param8_10, sizeof(a->param8_10))) return 0;
  if (a->famille13_35 && !same(a->param13_35, b->param13_35, sizeof(a->param13_35))) return 0;
  if (a->famille21 && !same(a->param21, b->param21, sizeof(a->param21))) return 0;
  if (a->trille && (a->typeTrille != b->typeTrille ||
                    !same(a->paramTrille, b->paramTrille, 3 * sizeof(int16_t)) ||
                    a->intervalleTrille != b->intervalleTrille))
    return 0;
  if (a->mordant && (a->typeMordant != b->typeMordant || a->vitesseMordant != b->vitesseMordant))
    return 0;
  if (a->famille51_54 && a->valeur51_54 != b->valeur51_54) return 0;
  if (a->famille43_57_58 && !same(a->param43_57_58, b->param43_57_58, sizeof(a->param43_57_58)))
    return 0;
  if (a->valeur49_50 != b->valeur49_50 || a->GraceNoteStdPlayDuration != b->GraceNoteStdPlayDuration)
    return 0;
  // Entries unused on both sides are equal whatever else they hold.
  for (int i = 0; i < 16; ++i) {
    const Appogiature &x = AppogiaturesLues(a)[i], &y = AppogiaturesLues(b)[i];
    if (x.used != y.used) return 0;
    if (x.used && (x.IsAfter != y.IsAfter || x.PitchOffset != y.PitchOffset ||
                   x.Accidental != y.Accidental || x.Velocity != y.Velocity))
      return 0;
  }
  return a->microtone == b->microtone && a->arpegeDebut == b->arpegeDebut &&
         a->arpegePas == b->arpegePas && a->arpegeDescendant == b->arpegeDescendant;
}

int16_t ValeurMicrotonaleAncienne(int32_t kind) {
  static const int16_t v[6] = {25, -20, -80, 120, 180, -175};
  // The table starts at kind 77, so 79 reads the third entry, -80. Other kinds give 0.
  return Dans(kind, 77, 82) ? v[kind - 77] : 0;
}

int16_t SetValeurObjetSymbole(PorteeHandle staff, int32_t n, int16_t v) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  // A symbol without a slot is left as it is: no slot is created just to hold the value.
  if (o == nullptr) return 0;
  o->GraceNoteStdPlayDuration = v;
  return 1;
}

void FusionneObjetSymbole(PorteeHandle staff, int32_t n, const ObjetPortee* rec) {
  if (rec == nullptr || n < 0 || n >= NbEvts(staff)) return;
  // A symbol that already has a slot receives the marks alone and keeps its own parameters.
  // Otherwise it takes the whole record, parameters included.
  if (GetObjetSymbole(staff, n) != nullptr) {
    int32_t c = NbMarquesObjet(rec);
    for (int32_t i = 0; i < c; ++i) {
      // The slot is looked up again for each mark and the mark copied to a local, because adding
      // may move memory. The first failure ends the loop, and marks added before it stay.
      MarqueRecord m = Marques(rec->marques)[i];
      if (AjouteMarqueObjet(GetObjetSymbole(staff, n), &m) < 0) break;
    }
    RecalculeFlagsObjet(GetObjetSymbole(staff, n));
    return;
  }
  ObjetPortee copie = *rec;
  // The data is duplicated before a slot is requested, so a failure here does not leave a new
  // empty slot on the staff.
  if (!CopieDonneesPropres(&copie)) {
    LibereObjetData(&copie);
    return;
  }
  int16_t s = GetOuCreeObjetSymbole(staff, n);
  ObjetPortee* o = GetSlotPortee(staff, s);
  if (o == nullptr) {
    LibereObjetData(&copie);
    return;
  }
  // These two fields describe the slot and not its content, so the values that came with rec are
  // replaced with those of the new place.
  copie.libre = 0;
  copie.proprietaire = n;
  *o = copie;
}

void RetablitJeuSansMarque(EvenementRecord* events, int32_t n, int32_t count, int32_t k) {
  // Resets to fixed values, velocity 64 and length 100, not to what the event had before the mark.
  // An event at 90 that took kind 55 comes back to 64.
  if (events == nullptr || n < 0 || n >= count) return;
  EvenementRecord* e = events + n;
  if (k == 11) {
    e->velocity = 64;
    e->style = 0;
  } else if (k == 55 || k == 56 || k == 94) {
    e->velocity = 64;
  } else if (Dans(k, 60, 62) || Dans(k, 65, 70) || k == 75 || k == 76 || k == 101 || k == 102) {
    e->velocity = 64;
    e->playedLength = 100.0f;
  } else if (k == 49 || k == 50 || k == 59 || k == 63 || k == 64 || k == 73 || k == 74 ||
             k == 95) {
    e->playedLength = 100.0f;
  } else if (k == 98) {
    // An arpeggio is spread over the chord's events, so it is erased from there and not just from
    // event n.
    EffaceArpegeEvenements(events, n, count);
  }
}

bool AppliqueJeuMarquesPortee(PorteeHandle staff) {
  EvenementRecord* ev = EvtsOuNul(staff);
  int32_t count = NbEvts(staff);
  bool applique = false;
  for (int32_t n = 0; n < count; ++n) {
    ObjetPortee* o = GetObjetSymbole(staff, n);
    for (int32_t i = 0, c = NbMarquesObjet(o); i < c; ++i) {
      int32_t v, l;
      if (!EffetJeu(Marques(o->marques)[i].Type, &v, &l)) continue;
      int32_t a, b;
      BornesAccord(ev, n, count, &a, &b);
      // Single notes are passed over; only chords are treated, and they alone make the result
      // true.
      if (a == b) continue;
      // Every member takes the value, even one set apart, unlike in EtaleChangementAccord. With
      // several marks the later one in the list wins.
      for (int32_t k = a; k <= b; ++k) PoseJeu(ev + k, v, l);
      applique = true;
    }
  }
  return applique;
}

void ReporteParametresMarque(PorteeHandle staff, int32_t n, int16_t kind, const ObjetPortee* r) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  // The symbol must already have its slot. Only the parameters of the given kind are copied, so
  // those of the other families in the slot stay.
  if (o == nullptr || r == nullptr) return;
  int32_t k = kind;
  if (Dans(k, 3, 5)) o->liaison.valeur = r->liaison.valeur;
  else if (Dans(k, 8, 10)) std::memcpy(o->param8_10, r->param8_10, sizeof(o->param8_10));
  else if (k == 13 || k == 35) std::memcpy(o->param13_35, r->param13_35, sizeof(o->param13_35));
  else if (k == 21) std::memcpy(o->param21, r->param21, sizeof(o->param21));
  else if (k == 29 || k == 30 || Dans(k, 36, 39)) o->vitesseMordant = r->vitesseMordant;
  else if (Dans(k, 31, 34)) std::memcpy(o->paramTrille, r->paramTrille, sizeof(o->paramTrille));
  else if (k == 43 || k == 57 || k == 58)
    std::memcpy(o->param43_57_58, r->param43_57_58, sizeof(o->param43_57_58));
  else if (k == 49 || k == 50) o->valeur49_50 = r->valeur49_50;
  else if (Dans(k, 51, 54)) o->valeur51_54 = r->valeur51_54;
  else if (k == 98) {
    o->arpegeDebut = r->arpegeDebut;
    o->arpegePas = r->arpegePas;
    o->arpegeDescendant = r->arpegeDescendant;
    o->arpegeSensDonne = r->arpegeSensDonne;
    o->arpegeOption = r->arpegeOption;
    // Copying the slot fields does not reach the events, so the arpeggio is spread over the chord
    // again.
    EtaleArpegeAccord(EvtsOuNul(staff), n, NbEvts(staff), o->arpegeDebut, o->arpegePas,
                      o->arpegeDescendant);
  } else if (k == 107) {
    o->param43_57_58[3] = r->param43_57_58[3];
    o->parametre107 = r->parametre107;
  } else if (IsIdMicrotonal(k)) {
    o->microtone = r->microtone;
  }
  // Gives the event the velocity and length of the kind. For a kind with no playing effect this
  // changes nothing.
  AppliqueJeuMarqueEvenement(EvtsOuNul(staff) + n, k);
}

// Twin kinds: the first with the stem up, the second with the stem down.
void AdapteMarqueHampe(int32_t stemDown, MarqueRecord* mark) {
  static constexpr int16_t kJumeaux[][2] = {{56, 55}, {65, 66}, {67, 68}, {69, 70}, {71, 72},
                                           {73, 74}, {75, 76}, {102, 101}, {61, 62}, {63, 64},
                                           {49, 50}, {45, 46}, {44, 105}};
  if (mark == nullptr || !mark->AlongStemDirection) return;
  // Every twin kind lies from 44 to 105; other kinds have none.
  if (mark->Type < 44 || mark->Type > 105) return;
  // Built at compile time and indexed directly by the kind, which the range test above keeps from
  // 44 to 105. A new pair beyond 105 would need both that test and the array size widened.
  static constexpr auto kSansJumeau = [] {
    std::array<bool, 106> t{};
    t.fill(true);
    for (const auto& paire : kJumeaux) t[paire[0]] = t[paire[1]] = false;
    return t;
  }();
  if (kSansJumeau[mark->Type]) return;
  for (const auto& paire : kJumeaux) {
    // With the stem down, 56 becomes 55, while a mark already of kind 55 matches neither test and
    // stays. Returning at once keeps a swapped kind from being swapped back.
    if (stemDown && mark->Type == paire[0]) {
      mark->Type = paire[1];
      return;
    }
    if (!stemDown && mark->Type == paire[1]) {
      mark->Type = paire[0];
      return;
    }
  }
}
