/*
 * Edits grace notes, spreads chords into arpeggios and works out the intervals of trills, mordents
 * and linked notes. A note is named by its event index, and its objectSlot leads to the
 * ObjetPortee that holds its ornaments; degrees and MIDI pitches come from the Observateurs()
 * callbacks. Removals made by event index then give the slot back if nothing is left in it.
 * Arpeggio delays and playing values are written into the events themselves.
 */
#include "engine/score/Ornements.h"

#include <algorithm>
#include <cstring>

#include "engine/score/AccesEvenements.h"
#include "engine/score/Armure.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"

using acces_evenements::BornesAccord;

namespace {

EvenementRecord* Evts(PorteeHandle staff) {
  return staff && (*staff)->events ? reinterpret_cast<EvenementRecord*>(*(*staff)->events)
                                   : nullptr;
}

int32_t NbEvts(PorteeHandle staff) { return Evts(staff) ? (*staff)->eventCount : 0; }

// Counts only the run of used entries at the front: flags 1, 1, 0, 1 give 2. Insertion and removal
// below keep that run free of gaps.
int32_t NbUtilisees(const ObjetPortee* o) {
  int32_t k = 0;
  while (k < 16 && AppogiaturesLues(o)[k].used) ++k;
  return k;
}

// Visits the chord's notes from the lowest pitch up, one per pitch.
template <typename F>
void PourNotesMontantes(EvenementRecord* ev, int32_t first, int32_t last, F f) {
  // Starting at 0 leaves out pitches of 0 or less, and the strict comparison below takes each
  // pitch once, at its lowest index: 67, 60, 64, 60 is visited as 60, 64, 67, and the second 60 is
  // not reached.
  int32_t precedente = 0;
  for (;;) {
    int32_t pris = -1;
    for (int32_t k = first; k <= last; ++k)
      if (ev[k].pitch > precedente && (pris < 0 || ev[k].pitch < ev[pris].pitch)) pris = k;
    if (pris < 0) return;
    f(ev + pris);
    precedente = ev[pris].pitch;
  }
}

// Slot freed when nothing is left in it; the event then loses its index.
void LibereSiVide(PorteeHandle staff, int32_t n) {
  int16_t s = Evts(staff)[n].objectSlot;
  if (LibereObjetSiVide(staff, s)) Evts(staff)[n].objectSlot = -1;
}

bool ArpegeJoue(const ObjetPortee* o) {
  uint8_t joue = 0;
  return ChercheMarqueObjet(o, 98, &joue) && joue;
}

int32_t DegreEvenement(PorteeHandle staff, const EvenementRecord* ev, int32_t n,
                       AlterationsCourantes* alt) {
  // The callback takes a writable event, so it gets a copy and the caller's stays untouched. An
  // index out of range falls back to the start cached in the event.
  EvenementRecord copie = *ev;
  uint8_t kind = 2;
  int32_t t = n >= 0 && n < NbEvts(staff) ? GetDebutEvenement(staff, n) : ev->cachedStart;
  return Observateurs().alterationsOctave(staff, &copie, alt, &kind, n, t);
}

}  // namespace

int32_t AjouteAppogiature(PorteeHandle staff, int32_t n, uint8_t isAfter, int8_t pitchOffset,
                          uint8_t accidental, bool firstNoteOption, int32_t position) {
  if (n < 0 || n >= NbEvts(staff) || Evts(staff)[n].pitch < 0) return -1;
  int16_t s = GetOuCreeObjetSymbole(staff, n);
  ObjetPortee* o = GetSlotPortee(staff, s);
  if (o == nullptr) return -1;
  int32_t k = NbUtilisees(o);
  if (firstNoteOption && k == 0) {
    bool aucune = true;
    // NbUtilisees stops at the first gap, so a count of 0 does not prove that no entry is in use;
    // the preferences are applied only when none is.
    for (int32_t i = 0; i < kAppogiaturesObjet; ++i) aucune = aucune && !AppogiaturesLues(o)[i].used;
    if (aucune) Observateurs().preferencesAppogiatures(o);
  }
  // Taken after the preferences, which may rewrite the slot.
  o = GetSlotPortee(staff, s);
  Appogiature* graces = o ? AppogiaturesEcrites(o) : nullptr;
  if (graces == nullptr) return -1;
  // The tail moves up one and its old place is marked free, so the search below stops there: with
  // 3 used and position 1, entries 1 and 2 move to 2 and 3, and i = 1 is taken. k < 16 keeps the
  // move inside the array; a position outside the run appends instead.
  if (position >= 0 && k < 16 && position < k) {
    std::memmove(graces + position + 1, graces + position,
                 static_cast<size_t>(k - position) * sizeof(Appogiature));
    graces[position].used = 0;
  }
  for (int32_t i = 0; i < 16; ++i) {
    Appogiature& a = graces[i];
    if (a.used) continue;
    a.used = 1;
    a.IsAfter = isAfter;
    a.PitchOffset = pitchOffset;
    a.Accidental = accidental;
    a.Velocity = -1;
    return i;
  }
  return -1;
}

int32_t NbAppogiaturesObjet(PorteeHandle staff, const EvenementRecord* ev) {
  ObjetPortee* o = GetObjetDeSymbole(staff, ev);
  return o ? NbUtilisees(o) : 0;
}

int16_t RetireAppogiatureSlot(ObjetPortee* o, int32_t i) {
  if (o == nullptr || i < 0 || i > 15) return 0;
  if (o->suite == nullptr) return 15;
  Appogiature* graces = AppogiaturesEcrites(o);
  if (graces == nullptr) return 0;
  // Closing the gap keeps the front run whole. For i = 13, entries 14 and 15 move down one, and
  // entry 15 is then freed, or it would repeat entry 14.
  if (i <= 14)
    std::memmove(graces + i, graces + i + 1, static_cast<size_t>(15 - i) * sizeof(Appogiature));
  graces[15].used = 0;
  return 15;
}

int16_t SupprimeAppogiature(PorteeHandle staff, int32_t n, int32_t i) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr || i < 0 || i > 15) return 0;
  RetireAppogiatureSlot(o, i);
  LibereSiVide(staff, n);
  return 1;
}

int16_t SupprimeAppogiaturesSymbole(PorteeHandle staff, int32_t n) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr) return 0;
  EffaceUsageAppogiatures(o);
  LibereSiVide(staff, n);
  return 1;
}

void EffaceAppogiaturesObjet(ObjetPortee* o) {
  if (o == nullptr || o->suite == nullptr) return;
  if (Appogiature* graces = AppogiaturesEcrites(o))
    std::memset(graces, 0, sizeof(Appogiature) * kAppogiaturesObjet);
}

// Clears only the flags, so the other fields keep their values, where EffaceAppogiaturesObjet
// zeroes whole entries.
void EffaceUsageAppogiatures(ObjetPortee* o) {
  if (o == nullptr || o->suite == nullptr) return;
  if (Appogiature* graces = AppogiaturesEcrites(o))
    for (int32_t i = 0; i < kAppogiaturesObjet; ++i) graces[i].used = 0;
}

int32_t HauteurMidiAppogiature(PorteeHandle staff, const EvenementRecord* ev, int32_t n,
                               int32_t pitchOffset, int32_t accidental, const ArmureRecord* key) {
  if (ev == nullptr) return 0;
  // The same alterations record passes through both callbacks, so the degree must be asked for
  // first.
  AlterationsCourantes alt;
  int32_t degre = DegreEvenement(staff, ev, n, &alt) + pitchOffset;
  return Observateurs().hauteurMidiDegre(staff, degre, -1, accidental, key, &alt);
}

int32_t DureeNoteAgrement(const ObjetPortee* o, const Appogiature& a, int32_t noire) {
  if (o == nullptr) return 1;
  // Adding 128 rounds to the nearest tick, in 64 bits because the product can exceed 32. A grace
  // length of 128 with a quarter of 480 gives 240; code 2 makes it 240 / 3 = 80, and code 4 makes
  // it 240 >> 3 = 30.
  const int64_t d = (static_cast<int64_t>(o->GraceNoteStdPlayDuration) * noire + 128) / 256;
  const int32_t c = std::min<int32_t>(a.Divider, 8);
  const int64_t r = c <= 3 ? d / (c + 1) : d >> (c - 1);
  return static_cast<int32_t>(std::clamp<int64_t>(r, 1, 0x7FFFFFFF));
}

void ExpandeNotesAgrement(PorteeHandle staff, const ObjetPortee* o, const EvenementRecord* ev, int32_t n,
                          int32_t noire, NotesAgrement* out) {
  if (out == nullptr) return;
  out->nbAvant = out->nbApres = 0;
  if (o == nullptr || ev == nullptr) return;
  bool cle = false;
  ArmureRecord key{};
  const Appogiature* graces = AppogiaturesLues(o);
  for (int32_t k = 0; k < kAppogiaturesObjet; ++k) {
    const Appogiature& a = graces[k];
    if (!a.used) continue;
    if (!cle) {
      GetArmureAtTemps(staff, staff != nullptr && n >= 0 && n < NbEvts(staff) ? GetDebutEvenement(staff, n) : -1, &key);
      cle = true;
    }
    NoteAgrement g;
    // With a staff the offset counts degrees in the key; without one it is added to the pitch as
    // semitones. Clamping holds both in the MIDI range, so 125 + 5 gives 127.
    g.hauteur = static_cast<int16_t>(std::clamp<int32_t>(
        staff != nullptr ? HauteurMidiAppogiature(staff, ev, n, a.PitchOffset, a.Accidental, &key) : ev->pitch + a.PitchOffset,
        0, 127));
    g.velocite = a.Velocity < 0 ? -1 : a.Velocity;
    g.duree = DureeNoteAgrement(o, a, noire);
    g.accord = a.IsInChord ? 1 : 0;
    if (a.IsAfter) out->apres[out->nbApres++] = g;
    else out->avant[out->nbAvant++] = g;
  }
}

void EtaleArpegeAccord(EvenementRecord* events, int32_t n, int32_t count, int32_t start,
                       int32_t step, bool downward) {
  if (events == nullptr || n < 0 || n >= count) return;
  int32_t first, last;
  BornesAccord(events, n, count, &first, &last);
  // Notes are visited from the lowest pitch up, so a downward spread starts at the largest delay
  // and counts back. For 60, 64, 67 with start 0 and step 30, the delays are 0, 30, 60 upward and
  // 60, 30, 0 downward.
  int32_t valeur = downward ? start + step * (last - first) : start;
  PourNotesMontantes(events, first, last, [&](EvenementRecord* e) {
    e->startDelay = static_cast<float>(valeur);
    valeur += downward ? -step : step;
  });
}

void EffaceArpegeEvenements(EvenementRecord* events, int32_t n, int32_t count) {
  if (events == nullptr || n < 0 || n >= count) return;
  int32_t first, last;
  BornesAccord(events, n, count, &first, &last);
  PourNotesMontantes(events, first, last, [](EvenementRecord* e) { e->startDelay = 0.0f; });
}

void EffaceArpegeAccord(PorteeHandle staff, int32_t n) {
  // The play flag is not asked for, so a mark 98 that is not played clears the delays too.
  if (ChercheMarqueObjet(GetObjetSymbole(staff, n), 98, nullptr))
    EffaceArpegeEvenements(Evts(staff), n, NbEvts(staff));
}

void RecalculeArpegeAccord(PorteeHandle staff, int32_t n) {
  EvenementRecord* ev = Evts(staff);
  int32_t count = NbEvts(staff);
  if (n < 0 || n >= count) return;
  int32_t first, last;
  BornesAccord(ev, n, count, &first, &last);
  // The mark may sit on any note of the chord. If several are played, the delays of the last one
  // stay.
  for (int32_t k = first; k <= last; ++k) {
    ObjetPortee* o = GetObjetSymbole(staff, k);
    if (ArpegeJoue(o))
      EtaleArpegeAccord(ev, k, count, o->arpegeDebut, o->arpegePas, o->arpegeDescendant);
  }
}

void RecalculeArpegesPortee(PorteeHandle staff) {
  EvenementRecord* ev = Evts(staff);
  int32_t count = NbEvts(staff);
  for (int32_t n = 0; n < count; ++n) {
    ObjetPortee* o = GetObjetSymbole(staff, n);
    if (ArpegeJoue(o))
      EtaleArpegeAccord(ev, n, count, o->arpegeDebut, o->arpegePas, o->arpegeDescendant);
  }
}

int32_t IntervalleTrille(PorteeHandle staff, const EvenementRecord* ev, int32_t n, int32_t kind) {
  if (ev == nullptr) return 0;
  ArmureRecord key;
  GetArmureAtTemps(staff, n >= 0 && n < NbEvts(staff) ? GetDebutEvenement(staff, n) : -1, &key);
  int32_t acc = kind == 32 ? 3 : kind == 33 ? 1 : kind == 34 ? 0 : 2;
  AlterationsCourantes alt;
  int32_t degre = DegreEvenement(staff, ev, n, &alt);
  // The interval runs from the event's pitch to the next degree up: 62 above a note of 60 gives 2.
  return Observateurs().hauteurMidiDegre(staff, degre + 1, -1, acc, &key, &alt) - ev->pitch;
}

void MordentIntervalles(PartitionHandle, PorteeHandle staff, const EvenementRecord* ev,
                        int32_t n, const ArmureRecord* key, int32_t kind, int16_t out[4]) {
  if (out == nullptr) return;
  // Filled before the null test, so steps that a kind does not use read 127. With an upper
  // neighbour two semitones away, kind 36 gives 0, 2, 127, 127; out[3] is 127 for every kind.
  for (int i = 0; i < 4; ++i) out[i] = 127;
  if (ev == nullptr) return;
  AlterationsCourantes alt;
  int32_t degre = DegreEvenement(staff, ev, n, &alt);
  auto P = [&](int32_t d) {
    return static_cast<int16_t>(
        Observateurs().hauteurMidiDegre(staff, degre + d, -1, 2, key, &alt) - ev->pitch);
  };
  switch (kind) {
    case 29: out[0] = P(-1), out[1] = 0, out[2] = P(1); break;
    case 30: out[0] = P(1), out[1] = 0, out[2] = P(-1); break;
    case 36: out[0] = 0, out[1] = P(1); break;
    case 37: out[0] = 0, out[1] = P(-1); break;
    case 38: out[0] = P(1), out[1] = 0, out[2] = P(1); break;
    case 39: out[0] = P(-1), out[1] = 0, out[2] = P(-1); break;
    default: break;
  }
}

void ActualiseOrnementsObjet(PartitionHandle score, PorteeHandle staff,
                             const EvenementRecord* ev, int32_t n) {
  ObjetPortee* o = GetObjetDeSymbole(staff, ev);
  if (o == nullptr) return;
  int16_t s = ev->objectSlot;
  if (o->trille) o->intervalleTrille = static_cast<int16_t>(IntervalleTrille(staff, ev, n, o->typeTrille));
  if (o->mordant) {
    ArmureRecord key;
    GetArmureAtTemps(staff, ev->cachedStart, &key);
    int16_t v[4];
    MordentIntervalles(score, staff, ev, n, &key, o->typeMordant, v);
    // The pitch callbacks ran since o was taken, so it is fetched again by slot number before the
    // write.
    o = GetSlotPortee(staff, s);
    std::memcpy(o->intervallesMordant, v, sizeof(v));
  }
  if (o->liaison.lienSortant == 0) {
    o->lieIntervalle = 0;
    o->lieMicrotone = 0;
    return;
  }
  o->lieTypeLien = o->liaison.typeLien;
  if (o->lieTypeLien == 0) return;
  o->lieMemeDebut = 0;
  o->lieValeur = o->liaison.valeur;
  // The linked note is looked up from here on, and comparing starts needs the event's index;
  // without one, the fields set so far stand.
  if (n < 0) return;
  PorteeHandle autre = nullptr;
  int32_t id = Observateurs().liaisonDebutObjet(staff, s, &autre);
  // No staff returned means the link stays on this one, unless porteeSortante names another, in
  // which case there is nothing to read.
  if (autre == nullptr && o->liaison.porteeSortante >= 0) return;
  if (autre == nullptr) autre = staff;
  if (id <= 0) return;
  int32_t m = Observateurs().liaisonFin(autre, id);
  if (m < 0 || m >= NbEvts(autre)) return;
  o = GetSlotPortee(staff, s);
  o->lieMicrotone = 0;
  const EvenementRecord& lie = Evts(autre)[m];
  if (lie.pitch < 0) {
    o->lieValeur = 0;
    o->lieIntervalle = 0;
    return;
  }
  if (ObjetPortee* lo = GetObjetDeSymbole(autre, &lie)) o->lieMicrotone = lo->microtone;
  o->lieIntervalle = static_cast<int16_t>(lie.pitch - ev->pitch);
  if (o->lieTypeLien == 1 || o->lieTypeLien == 3) {
    int32_t a = GetDebutEvenement(staff, n), b = GetDebutEvenement(autre, m);
    GetSlotPortee(staff, s)->lieMemeDebut = a == b ? 1 : 0;
  }
}

void ActualiseOrnementsNote(PartitionHandle score, PorteeHandle staff, const EvenementRecord* ev,
                            int32_t n) {
  if (ev && ev->pitch >= 1) ActualiseOrnementsObjet(score, staff, ev, n);
}

int32_t ActualiseOrnementsPartition(PartitionHandle score) {
  if (score == nullptr) return 0;
  Observateurs().objetsSymbolesRenumerotes(score);
  for (int16_t k = 0; (*score)->staves && k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr) continue;
    int32_t kind = (*staff)->kind;
    if (kind == -1 || kind == 3 || kind == 4 || kind == 10) continue;
    for (int32_t n = 0; n < NbEvts(staff); ++n) {
      // Passed on as a copy, so the event that the update reads does not depend on the staff's
      // block staying in place.
      EvenementRecord ev = Evts(staff)[n];
      if (ev.objectSlot >= 0 && ev.pitch > 0) ActualiseOrnementsObjet(score, staff, &ev, n);
    }
  }
  if ((*score)->instruments)
    for (int16_t i = 0; i < (*score)->instrumentCount; ++i) (*score)->instruments[i].valeur = 0;
  return 0;
}

int32_t GetDoigtSymbole(PorteeHandle staff, const EvenementRecord* ev) {
  ObjetPortee* o = staff ? GetObjetDeSymbole(staff, ev) : nullptr;
  for (int32_t i = 0, c = NbMarquesObjet(o); i < c; ++i) {
    int16_t k = GetMarqueListe(o->marques, i)->Type;
    // Mark types 22 to 27 map to 0 to 5, so type 24 gives 2; the first match wins.
    if (k >= 22 && k <= 27) return k - 22;
  }
  return -1;
}

int16_t SupprimeIdLiaisonSortante(PorteeHandle staff, int32_t n) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr) return 0;
  o->liaison.lienSortant = 0;
  LibereSiVide(staff, n);
  return 1;
}

int16_t SupprimeLienLigatureSymbole(PorteeHandle staff, int32_t n) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr) return 0;
  o->ligature.lienSortant = 0;
  LibereSiVide(staff, n);
  return 1;
}

void SetJeuAccord(EvenementRecord* events, int32_t n, int32_t end, int32_t velocity,
                  int32_t length) {
  if (events == nullptr || n < 0 || n >= end) return;
  int32_t a, b;
  BornesAccord(events, n, end, &a, &b);
  for (int32_t k = a; k <= b; ++k) {
    // A negative velocity or length leaves that value as it was, so either can be set alone.
    if (velocity >= 0) events[k].velocity = static_cast<uint8_t>(velocity);
    if (length >= 0) events[k].playedLength = static_cast<float>(length);
  }
}

void RemplaceJeuAccord(EvenementRecord* events, int32_t n, int32_t end, int32_t velocity,
                       int32_t oldVelocity, int32_t length, int32_t oldLength) {
  if (events == nullptr || n < 0 || n >= end) return;
  int32_t a, b;
  BornesAccord(events, n, end, &a, &b);
  for (int32_t k = a; k <= b; ++k) {
    // Only notes that still hold the old value change: from 80 to 100, a chord of 80, 80, 95
    // becomes 100, 100, 95.
    if (velocity >= 0 && events[k].velocity == oldVelocity)
      events[k].velocity = static_cast<uint8_t>(velocity);
    // The stored length is cut to whole ticks before comparing, so 240.7 matches 240.
    if (length >= 0 && static_cast<int32_t>(events[k].playedLength) == oldLength)
      events[k].playedLength = static_cast<float>(length);
  }
}

int16_t AppliqueJeuMarqueAccord(EvenementRecord* events, int32_t n, int32_t end, int32_t kind) {
  if (events == nullptr || n < 0 || n >= end) return 0;
  int32_t a, b;
  BornesAccord(events, n, end, &a, &b);
  int16_t fait = 0;
  // The kind is applied to every note of the chord, but the result is the one from the last note.
  for (int32_t k = a; k <= b; ++k) fait = AppliqueJeuMarqueEvenement(events + k, kind);
  return fait;
}
