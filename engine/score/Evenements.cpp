/*
 * Edits the event table of a staff, where notes, rests and symbols stand in time order in one
 * resizable block. An event's start follows from the durations before it, so a change of length
 * must invalidate the cached starts from that event on. Chord members are linked by EvtChaine on
 * all but the last and sorted longest first, so time advances by the last member's duration.
 * Insertions by time look up the place, make room by splitting, shrinking or removing rests, then
 * sort the chord or complete the last measure. Records move under the reader lock, and Epilogue
 * runs once it is released.
 */
#include "engine/score/Evenements.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/score/SaisieCourante.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Armure.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "engine/score/FinPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Observateurs.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

using acces_evenements::DebutMesure;
using acces_evenements::EstSilence;
using acces_evenements::Evts;
using acces_evenements::FinMesure;
using acces_evenements::MesureDe;
using acces_evenements::Nb;
using acces_evenements::Sature;
using acces_evenements::SetDuree;
using acces_evenements::SurDebutMesure;

namespace {

struct ReglagesEvenements {
  uint64_t insertions = 0;  // records inserted into any staff's table
};
ReglagesEvenements gReglagesEvenements;
void ResetReglagesEvenements() { gReglagesEvenements = ReglagesEvenements{}; }
// The constant exists for its initialiser, which registers the reset while the program starts; its
// value is not read.
[[maybe_unused]] const bool kReglagesEvenementsReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesEvenements);

constexpr int32_t kTailleEvt = static_cast<int32_t>(sizeof(EvenementRecord));
constexpr int32_t kMaxAccords = 64;  // distinct durations in one chord

// Counts the records the block has room for, not those in use. Callers compare it with the wanted
// count after a resize, which is how a failed allocation is noticed.
int32_t Capacite(PorteeHandle staff) {
  Handle h = (*staff)->events;
  return h ? IxelGetHandleSize(h) / kTailleEvt : 0;
}

// Gives the staff an empty event array when it has none; false when that fails.
bool AssureEvenements(PorteeHandle staff) {
  if ((*staff)->events != nullptr) return true;
  Handle h = IxelNewHandle(0, FourCC("T061"));
  if (h == nullptr) return false;
  (*staff)->events = h;
  return true;
}

// Rounds up to a whole number of steps, so most insertions need no resize. 0 stays 0, and 1
// already gives a full step.
int32_t Arrondi1024(int32_t n) { return (n + kPasEvenements - 1) / kPasEvenements * kPasEvenements; }

void ViderCache(PorteeHandle staff) {
  (*staff)->lookupCacheIndex = 0;
  (*staff)->lookupCacheTime = 0;
}

// Blank record of InsereEvenement.
void InitVierge(EvenementRecord* e) {
  // Zeroing leaves pitch 0 and duration 0, which is a note of no length: the caller has to set
  // both before the record means anything.
  std::memset(e, 0, sizeof(*e));
  e->velocity = 64;
  e->notation = 2;
  e->playedLength = 100.0f;
  e->objectSlot = -1;
  e->secondLink = -1;
  e->ratio = 17;
  e->ratio2 = 3;
  e->cachedStart = -1;
  e->volume = 100;
}

// The blank record at i becomes a rest of the given pitch (-1 or -2).
void FaitSilence(PorteeHandle staff, int32_t i, int8_t pitch, int32_t duree, int32_t modeAuto) {
  EvenementRecord& e = Evts(staff)[i];
  e.pitch = pitch;
  // The written pitch is the same value seen as an unsigned byte: -2 gives 0xFE and -1 gives 0xFF.
  e.writtenPitch = pitch == HauteurSilenceMesure ? 0xFE : 0xFF;
  e.duration = duree;
  if (modeAuto == 0) e.flags |= EvtTeteDecalee;
  InvalideDebutsEvenements(staff, i);
}

bool InsereSilence(PorteeHandle staff, int32_t i, int8_t pitch, int32_t duree, int32_t modeAuto) {
  if (!InsereEvenement(staff, i)) return false;
  FaitSilence(staff, i, pitch, duree, modeAuto);
  return true;
}

// Copies a record into slot i: not chained, not marked for deletion, start unknown.
void EcritRecord(PorteeHandle staff, int32_t i, const EvenementRecord* rec) {
  EvenementRecord& e = Evts(staff)[i];
  e = *rec;
  // The copied flag described the record's neighbours where it came from. Left set, it would chain
  // the new event to whatever follows it here, so callers set it again themselves when the record
  // joins a chord.
  e.flags &= static_cast<uint8_t>(~EvtChaine);
  e.marks &= static_cast<uint8_t>(~MarqueASupprimer);
  e.cachedStart = -1;
  InvalideDebutsEvenements(staff, i);
}

int32_t FinAccord(PorteeHandle staff, int32_t d) {
  int32_t n = Nb(staff);
  const EvenementRecord* ev = Evts(staff);
  // Stopping at n - 1 keeps the walk inside the table even when the last event carries the chain
  // flag. The argument must be a chord's first event if the caller wants the whole chord.
  int32_t l = d;
  while (l < n - 1 && (ev[l].flags & EvtChaine)) l++;
  return l;
}

void Epilogue(PorteeHandle staff) {
  UpdatePartStaffRecord(staff);
  RazEditionPortee(staff);
  PartitionHandle score = (*staff)->score;
  Observateurs().grilleAccordsInvalidee(score);
  if ((*staff)->chordGridFlag) Observateurs().grilleAccordsInvalidee(score);
  Observateurs().chantPorteeModifie(staff);
}

// ---- Measures seen from the events ----------------------------------------------

// Pushes symbols that do not stand on a measure start to the next one, from event depuis
// on; *suivi follows an index across the insertions.
void CaleSymboles(PorteeHandle staff, bool avant, int32_t* suivi, int32_t depuis = 0) {
  PartitionHandle score = (*staff)->score;
  auto cale = [&](int32_t i) -> int32_t {  // events inserted before i
    int32_t s = GetDebutEvenement(staff, i);
    if (SurDebutMesure(score, s)) return 0;
    // The rest goes before the whole chord, since an insertion between chained events would break
    // it apart. With a measure ending at 400, a symbol at 300 gets a rest of 100 in front and
    // moves to 400.
    int32_t at = GetDebutAccord(staff, i);
    if (!InsereSilenceMesure(staff, at, FinMesure(score, s) - s)) return -1;
    if (suivi && *suivi >= at) (*suivi)++;
    return 1;
  };
  if (avant) {
    for (int32_t i = std::max(depuis, 0); i < Nb(staff); i++) {
      if (Evts(staff)[i].pitch > -3) continue;
      int32_t r = cale(i);
      if (r < 0) return;
      // The inserted rest pushed the symbol to i + 1; skipping it keeps the loop from testing the
      // same symbol twice.
      i += r;
    }
  } else {
    for (int32_t i = Nb(staff) - 1; i >= 0; i--) {
      if (Evts(staff)[i].pitch > -3) continue;
      if (cale(i) < 0) return;
    }
  }
}

// Strict measures: the measure ending at `fin` gets `ticks` back after event `index`, its
// measure rest growing, or new rests where the measure ends. The events after the index may
// already have moved `deja` ticks earlier.
bool RendStricte(PorteeHandle staff, int32_t index, int32_t ticks, int32_t fin, int32_t deja) {
  int32_t i = index + 1;
  // Adding deja restores the time an event had before the chord shrank. With fin at 400 and deja
  // at 100, an event now at 300 stood on the bar line, so the search stops there.
  for (; i < Nb(staff) && static_cast<int64_t>(GetDebutEvenement(staff, i)) + deja < fin; i++) {
    const EvenementRecord& e = Evts(staff)[i];
    if (e.pitch == HauteurSilenceMesure) {
      SetDuree(staff, i, e.duration + ticks);
      return true;
    }
  }
  return InsereSilenceMesure(staff, std::min(i, Nb(staff)), ticks);
}

// A note or symbol joins the chord that starts at event d.
int32_t InsereDansAccord(PorteeHandle staff, const EvenementRecord* rec, int32_t d, bool remplace,
                         bool hampes) {
  int32_t l = FinAccord(staff, d);
  EvenementRecord* ev = Evts(staff);
  // Counts the durations already in the chord, each one at its first appearance. A record with a
  // known duration is accepted even at the limit, because it adds no new group for the stem
  // calculation to hold.
  int32_t distinctes = 0;
  bool connue = false;
  for (int32_t i = d; i <= l; i++) {
    bool vue = false;
    for (int32_t j = d; j < i; j++) vue = vue || ev[j].duration == ev[i].duration;
    if (!vue) distinctes++;
    connue = connue || ev[i].duration == rec->duration;
  }
  if (!connue && distinctes >= kMaxAccords) return -1;

  // Read before any replacement, since removing members can change which one is last and so how
  // far the chord advances.
  int32_t avanceAvant = ev[l].duration;
  if (rec->pitch >= 0 && remplace) {
    bool tous = (*staff)->kind == TypePorteeTempo;
    bool tablature = (*staff)->kind == TypePorteeTablature && (*staff)->partRecord != nullptr;
    // Runs backwards so that a deletion does not shift the members still to be tested. A tempo
    // staff gives up every member, other staves those of the same pitch, and a tablature with a
    // part record requires the same secondLink as well.
    for (int32_t i = l; i >= d; i--) {
      const EvenementRecord& m = Evts(staff)[i];
      if (!(tous || m.pitch == rec->pitch)) continue;
      if (tablature && m.secondLink != rec->secondLink) continue;
      bool dernier = !(m.flags & EvtChaine);
      if (!SupprimeEvenement(staff, i)) return -1;
      l--;
      // The member before a deleted last one must lose its chain flag, or the chord would take in
      // the event that follows it.
      if (dernier && i > d) Evts(staff)[i - 1].flags &= static_cast<uint8_t>(~EvtChaine);
    }
  }

  int32_t idx;
  // Replacement emptied the chord, so the record takes its place alone and has nobody to be
  // chained to.
  if (l < d) {
    if (!InsereEvenement(staff, d)) return -1;
    EcritRecord(staff, d, rec);
    idx = d;
    l = d;
  } else {
    ev = Evts(staff);
    int32_t p = d;
    // Finds the first member that sorts after the record: shorter, or equally long and lower. In a
    // chord of 480-tick notes 67 and 60, a 480-tick 64 stops at the 60 and lands between them.
    while (p <= l && !(ev[p].duration < rec->duration ||
                       (ev[p].duration == rec->duration && ev[p].pitch < rec->pitch))) {
      p++;
    }
    if (!InsereEvenement(staff, p)) return -1;
    EcritRecord(staff, p, rec);
    ev = Evts(staff);
    // Inserted before a member, the record chains to it; added at the end, it becomes the last and
    // the former last member gets the flag instead.
    if (p <= l) {
      ev[p].flags |= EvtChaine;
    } else {
      ev[l].flags |= EvtChaine;
    }
    l++;
    idx = p;
  }

  // Compares how far the chord advances now with before. A 240-tick note joining a chord of 480
  // pulls the following events 240 ticks earlier, while replacing the shortest member with a
  // longer note pushes them later.
  int32_t avanceApres = Evts(staff)[l].duration;
  InvalideDebutsEvenements(staff, d);
  if (avanceAvant > avanceApres) {
    // The shorter chord brought what follows it earlier: the room goes back where its measure
    // ended, so that nothing comes over the bar line.
    const int32_t rendu = avanceAvant - avanceApres;
    bool ok;
    if (EditionStricte(staff))
      ok = RendStricte(staff, l, rendu, FinMesure((*staff)->score, GetDebutEvenement(staff, d)), rendu);
    else
      ok = RendDureeSilencesMesure(staff, l, rendu, false);
    if (!ok) return -1;
  } else if (avanceApres > avanceAvant) {
    // The following events have already moved later by this difference, which is why the last
    // argument is true: the bar line is then looked for from where they stood before.
    if (!PrendDureeSilencesMesure(staff, l + 1, avanceApres - avanceAvant, true)) {
      // No room for the longer chord: take the record out again.
      bool dernier = idx == l;
      SupprimeEvenement(staff, idx);
      if (dernier && idx > d) Evts(staff)[idx - 1].flags &= static_cast<uint8_t>(~EvtChaine);
      return -1;
    }
  }
  // Stems come before the carrier mark, because MarqueHampeAccord reads the stem direction of the
  // chord's first event to choose the carrier.
  if (hampes) CalculeHampesAccord(staff, d, Evts(staff)[d].flags & EvtHampeBas);
  InvalideDebutsEvenements(staff, d);
  MarqueHampeAccord(staff, d);
  bool ajoute;
  CompleteDerniereMesure(staff, &ajoute);
  return idx;
}

}  // namespace

// ---- Strict measure editing -------------------------------------------------------

bool EditeMesureStrict() { return ReglagesGeneraux().EditeMesureStrict != 0; }

uint64_t InsertionsEvenements() { return gReglagesEvenements.insertions; }

// Returns the setting it replaces, so a caller can change it for one operation and put it back
// afterwards.
bool SetEditeMesureStrict(bool on) {
  const bool ancien = EditeMesureStrict();
  ReglagesGeneraux().EditeMesureStrict = on ? 1 : 0;
  return ancien;
}

// Strict editing needs both the general setting and a staff that is not exempt from it.
bool EditionStricte(PorteeHandle staff) {
  return EditeMesureStrict() && staff != nullptr && !(*staff)->strictExempt;
}

// ---- Raw array operations ---------------------------------------------------------

bool InsereEvenement(PorteeHandle staff, int32_t index) {
  if (staff == nullptr) return false;
  if (!AssureEvenements(staff)) return false;
  int32_t count = Nb(staff);
  // An index out of range is brought to the nearest end, so -1 inserts at the start and a large
  // value appends.
  index = std::clamp(index, 0, count);
  AcquireLock(kVerrouLecteur);
  if (Capacite(staff) < count + 1) {
    int32_t taille = Arrondi1024(count + 1);
    IxelSetHandleSize((*staff)->events, taille * kTailleEvt);
    // The capacity is measured again because the resize result is not returned here. A failure
    // leaves the event count and the records as they were, and the lock has to be released on this
    // path too.
    if (Capacite(staff) < count + 1) {
      ReleaseLock(kVerrouLecteur);
      return false;
    }
  }
  EvenementRecord* ev = Evts(staff);
  std::memmove(ev + index + 1, ev + index, static_cast<size_t>(count - index) * kTailleEvt);
  InitVierge(ev + index);
  (*staff)->eventCount = count + 1;
  ++gReglagesEvenements.insertions;
  ReleaseLock(kVerrouLecteur);
  // The new record still has duration 0, so the later events keep their times until the caller
  // gives it a length; that step needs its own invalidation.
  InvalideDebutsEvenements(staff, index);
  Epilogue(staff);
  return true;
}

bool SupprimeEvenement(PorteeHandle staff, int32_t index) { return SupprimeEvenementsPlage(staff, index, index + 1); }

// The range is half open: debut goes and fin stays. An empty or out-of-range request returns false
// and changes nothing. Chain flags are not repaired, so a caller that deletes a chord's last
// member clears the flag of the one before it.
bool SupprimeEvenementsPlage(PorteeHandle staff, int32_t debut, int32_t fin) {
  if (staff == nullptr) return false;
  int32_t count = Nb(staff);
  if (debut < 0 || fin > count || debut >= fin) return false;
  InvalideDebutsEvenements(staff, debut);
  // Slots are given up before the records move, while each index still leads to its own record.
  // Observers hear of a slot before it is marked free.
  for (int32_t i = fin - 1; i >= debut; --i) {
    int16_t slot = Evts(staff)[i].objectSlot;
    if (slot >= 0) {
      Observateurs().slotLibere(staff, slot);
      MarqueObjetLibre(staff, slot);
    }
  }
  AcquireLock(kVerrouLecteur);
  EvenementRecord* ev = Evts(staff);
  std::memmove(ev + debut, ev + fin, static_cast<size_t>(count - fin) * kTailleEvt);
  (*staff)->eventCount = count - (fin - debut);
  int32_t taille = Arrondi1024(count - (fin - debut));
  // Shrinks only when a whole step or more has become spare, so deleting and inserting around the
  // same count does not resize every time.
  if (Capacite(staff) > taille) IxelSetHandleSize((*staff)->events, taille * kTailleEvt);
  ReleaseLock(kVerrouLecteur);
  Epilogue(staff);
  return true;
}

int32_t SupprimeEvenementsMarques(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  const int32_t count = Nb(staff);
  // Nothing before the first marked event changes, so both the cached starts and the moves begin
  // there. With no mark at all the function leaves early, without calling Epilogue.
  int32_t premier = 0;
  while (premier < count && !(Evts(staff)[premier].marks & MarqueASupprimer)) ++premier;
  if (premier == count) return 0;
  InvalideDebutsEvenements(staff, premier);
  for (int32_t i = count - 1; i >= premier; --i) {
    const int16_t slot = Evts(staff)[i].objectSlot;
    if (!(Evts(staff)[i].marks & MarqueASupprimer) || slot < 0) continue;
    Observateurs().slotLibere(staff, slot);
    MarqueObjetLibre(staff, slot);
  }
  AcquireLock(kVerrouLecteur);
  EvenementRecord* ev = Evts(staff);
  int32_t garde = premier;
  // Moves each run of kept records down in one block. With 8 events and marks on 2 and 5, events 3
  // and 4 go to 2, events 6 and 7 go to 4, garde ends at 6 and the function returns 2.
  for (int32_t i = premier; i < count;) {
    if (ev[i].marks & MarqueASupprimer) {
      ++i;
      continue;
    }
    int32_t fin = i;
    while (fin < count && !(ev[fin].marks & MarqueASupprimer)) ++fin;
    std::memmove(ev + garde, ev + i, static_cast<size_t>(fin - i) * kTailleEvt);
    garde += fin - i;
    i = fin;
  }
  (*staff)->eventCount = garde;
  int32_t taille = Arrondi1024(garde);
  if (Capacite(staff) > taille) IxelSetHandleSize((*staff)->events, taille * kTailleEvt);
  ReleaseLock(kVerrouLecteur);
  Epilogue(staff);
  return count - garde;
}

bool InsereSilenceMesure(PorteeHandle staff, int32_t index, int32_t ticks) {
  if (staff == nullptr) return false;
  index = std::clamp(index, 0, Nb(staff));
  // A negative length asks for the full measure in which the index starts. It is computed before
  // the insertion, and 0 is taken as a real length.
  if (ticks < 0) {
    PartitionHandle score = (*staff)->score;
    ticks = GetDureeMesure(score, MesureDe(score, GetDebutEvenement(staff, index)));
  }
  if (!InsereEvenement(staff, index)) return false;
  EvenementRecord& e = Evts(staff)[index];
  e.pitch = HauteurSilenceMesure;
  e.writtenPitch = 0xFE;
  e.duration = ticks;
  InvalideDebutsEvenements(staff, index);
  return true;
}

// Called after the event at index was made longer than what it replaced by excedent ticks. The
// extra time is taken from the unchained rests right after it, so that later notes keep their
// place. Without any excess there is nothing to do, and the last measure is not completed either.
bool RecaleEvenementsSuivants(PartitionHandle score, PorteeHandle staff, int32_t index, int32_t temps,
                     int32_t excedent, bool silencesSimples) {
  if (staff == nullptr || excedent <= 0) return true;
  int32_t j = index + 1;
  while (excedent > 0 && j < Nb(staff)) {
    const EvenementRecord& e = Evts(staff)[j];
    // A note, a symbol or a rest that opens a chord ends the search, because its time cannot be
    // given away.
    if (!EstSilence(e) || (e.flags & EvtChaine)) break;
    if (e.duration > excedent) {
      SetDuree(staff, j, e.duration - excedent);
      excedent = 0;
    } else {
      excedent -= e.duration;
      if (!SupprimeEvenement(staff, j)) return false;
    }
  }
  if (excedent > 0 && j < Nb(staff)) {
    // A note follows: the record sounds on, time advances by what the rests gave.
    int32_t avance = Evts(staff)[index].duration - excedent;
    // The chained rest is shorter than the record, so it becomes what time advances by. A record
    // of 480 that replaced a rest of 240 and took a further 120 has 120 left over: avance is 360,
    // and the next note stays 360 ticks after the record's start.
    if (avance > 0) {
      if (!InsereSilence(staff, index + 1, HauteurSilence, avance, 1)) return false;
      Evts(staff)[index].flags |= EvtChaine;
      InvalideDebutsEvenements(staff, index);
    }
  }
  // When the rests ran out at the end of the table, the record may now stop inside a measure,
  // which is filled up to its bar line.
  if (index == Nb(staff) - 1) {
    int32_t fin = Sature(static_cast<int64_t>(temps) + Evts(staff)[index].duration);
    if (!SurDebutMesure(score, fin)) {
      int8_t p = silencesSimples ? HauteurSilence : HauteurSilenceMesure;
      if (!InsereSilence(staff, index + 1, p, FinMesure(score, fin) - fin, 1)) return false;
    }
  }
  return true;
}

namespace {
const ObjetPortee* SlotDansTable(Handle table, int16_t slot) {
  if (slot < 0 || table == nullptr || *table == nullptr) return nullptr;
  // The slot must lie whole within the block; the product is made in 64 bits so that it cannot
  // overflow. The pointer returned goes into the block itself and holds only until that is
  // resized.
  if ((slot + 1) * static_cast<int64_t>(sizeof(ObjetPortee)) > IxelGetHandleSize(table)) return nullptr;
  return reinterpret_cast<const ObjetPortee*>(*table) + slot;
}
}  // namespace

bool CompareEvenements(const EvenementRecord* a, Handle objetsA, const EvenementRecord* b, Handle objetsB) {
  if (a == nullptr || b == nullptr) return a == b;
  // Mask 3 keeps the chain and beam flags, so events that differ only in stem direction, head
  // shift or tie side count as equal.
  if (a->pitch != b->pitch || a->duration != b->duration || a->playedLength != b->playedLength ||
      a->velocity != b->velocity || (a->flags & 3) != (b->flags & 3) || a->marks != b->marks)
    return false;
  // Objects are compared by content, because the same object can have different slot numbers in
  // two tables. Two events without a usable object match; one with and one without do not.
  const ObjetPortee* x = SlotDansTable(objetsA, a->objectSlot);
  const ObjetPortee* y = SlotDansTable(objetsB, b->objectSlot);
  if (x == nullptr || y == nullptr) return x == y;
  return EgaliteObjetsPortee(x, y) != 0;
}

int32_t GetTempsFinPortees(PartitionHandle score, int32_t flag) {
  if (score == nullptr) return 0;
  bool trouve = false;
  int32_t fin = 0;
  for (int32_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || (*staff)->kind == TypePorteeTempo) continue;
    int32_t f = GetTempsFinPortee(staff, flag) - 2;
    // The first staff's end is taken as it is, even when negative, and the later ones compete with
    // it. The final test brings a negative result up to 0.
    fin = trouve ? std::max(fin, f) : f;
    trouve = true;
  }
  return trouve && fin > 0 ? fin : 0;
}

// ---- Initialisers -----------------------------------------------------------------

void InitSymbole(EvenementRecord* rec, int32_t pitch, int32_t duration) {
  InitVierge(rec);
  rec->pitch = static_cast<int8_t>(pitch);
  rec->writtenPitch = static_cast<uint8_t>(pitch);
  rec->duration = duration;
}

void InitSymboleNote(PorteeHandle staff, EvenementRecord* rec, int32_t pitch, int32_t duration) {
  InitSymbole(rec, pitch, duration);
  if (OptionPaletteTablature()) {
    rec->style = 2;
  } else {
    uint8_t style = StyleCourantPaletteNotes();
    // A palette style with its high bit set is not a style to store, and the note gets 0 instead.
    rec->style = (style & 0x80) ? 0 : style;
  }
  if (staff != nullptr && EstPartieMotifGrattage(staff) && (rec->style == 2 || rec->style == 13)) {
    rec->style = duration >= 80640 ? 13 : 2;
  }
}

// ---- Chords -----------------------------------------------------------------------

int32_t GetDebutAccord(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n <= 0) return 0;
  int32_t count = Nb(staff);
  // An index equal to the count is accepted, so the place after the last event can be asked for as
  // well.
  if (n > count) n = count;
  const EvenementRecord* ev = Evts(staff);
  while (n > 0 && (ev[n - 1].flags & EvtChaine)) n--;
  return n;
}

int32_t TrieNotesAccord(PorteeHandle staff, int32_t n, bool supprimeSilenceFinal) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return -1;
  int32_t d = GetDebutAccord(staff, n);
  int32_t l = FinAccord(staff, d);
  int32_t pos = n;
  bool echange = true;
  // Sorts by neighbour swaps, longest first and higher pitch first among equals, until a pass
  // changes nothing. A rest has a negative pitch, so it ends up behind the notes of its own
  // length.
  while (echange) {
    echange = false;
    EvenementRecord* ev = Evts(staff);
    for (int32_t i = d; i < l; i++) {
      EvenementRecord& a = ev[i];
      EvenementRecord& b = ev[i + 1];
      if (a.duration < b.duration || (a.duration == b.duration && a.pitch < b.pitch)) {
        // The chain flag belongs to the position, not to the record: swapped along with it, it
        // would cut the chord in the middle and link its end to the next event. pos follows the
        // caller's event through the swaps.
        uint8_t ca = a.flags & EvtChaine;
        uint8_t cb = b.flags & EvtChaine;
        std::swap(a, b);
        a.flags = static_cast<uint8_t>((a.flags & ~EvtChaine) | ca);
        b.flags = static_cast<uint8_t>((b.flags & ~EvtChaine) | cb);
        if (pos == i) {
          pos = i + 1;
        } else if (pos == i + 1) {
          pos = i;
        }
        echange = true;
      }
    }
  }
  // Rests and symbols inside the chord go.
  for (int32_t i = d; i < l;) {
    if (Evts(staff)[i].pitch < 0) {
      SupprimeEvenement(staff, i);
      l--;
      if (pos == i) {
        pos = -1;
      } else if (pos > i) {
        pos--;
      }
    } else {
      i++;
    }
  }
  if (supprimeSilenceFinal && l > d) {
    EvenementRecord* ev = Evts(staff);
    // A final rest as long as the member before it adds nothing to the timing. One that is shorter
    // stays, since it makes time advance before the notes end: a note of 480 with a rest of 240
    // advances by 240.
    if (ev[l].pitch == HauteurSilence && ev[l].duration == ev[l - 1].duration) {
      SupprimeEvenement(staff, l);
      Evts(staff)[l - 1].flags &= static_cast<uint8_t>(~EvtChaine);
      InvalideDebutsEvenements(staff, l - 1);
      if (pos == l) pos = -1;
    }
  }
  InvalideDebutsEvenements(staff, d);
  Observateurs().indexSymbolesChange(staff);
  return pos;
}

void TrieAccordsPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  Observateurs().debutBlocageMaj(score);
  int32_t i = 0;
  while (i < Nb(staff)) {
    TrieNotesAccord(staff, i, false);
    // The chord may have lost members in the sort, so its end is looked up again from its
    // unchanged start.
    i = FinAccord(staff, i) + 1;
  }
  Observateurs().finBlocageMaj(score);
}

// ---- Insertion --------------------------------------------------------------------

int32_t InsereEvenementAuTemps(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                               bool silencesSimples, int32_t modeAuto) {
  // rec must not point into this staff's own table: the insertions below move its records, and
  // some happen before rec is copied.
  if (staff == nullptr || rec == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  if (temps < 0) temps = 0;
  int32_t f = GetEvenementAtTemps(staff, temps);
  int32_t s = GetDebutEvenementTrouve();
  int32_t n = Nb(staff);

  if (f == n && temps >= s) {
    // Beyond the end: rests up to the time, the record, a rest completing its measure.
    int32_t e = n == 0 ? 0 : GetDebutEvenement(staff, n);
    // Fills measure by measure. With measures of 400, a staff ending at 300 and a time of 900, it
    // adds measure rests of 100 and 400, then a plain rest of 100, as that one stops short of its
    // bar line.
    while (e < temps) {
      int32_t b = FinMesure(score, e);
      int32_t fin = std::min(temps, b);
      int8_t p = (temps < b || silencesSimples) ? HauteurSilence : HauteurSilenceMesure;
      if (!InsereSilence(staff, Nb(staff), p, fin - e, modeAuto)) return -1;
      e = fin;
    }
    int32_t idx = Nb(staff);
    if (!InsereEvenement(staff, idx)) return -1;
    EcritRecord(staff, idx, rec);
    int32_t finRec = Sature(static_cast<int64_t>(temps) + rec->duration);
    if (!SurDebutMesure(score, finRec)) {
      int8_t p = silencesSimples ? HauteurSilence : HauteurSilenceMesure;
      if (!InsereSilence(staff, idx + 1, p, FinMesure(score, finRec) - finRec, modeAuto)) return -1;
    }
    ViderCache(staff);
    return idx;
  }

  // k becomes the index of the event that starts exactly at the time; the cases below create one
  // when there is none.
  int32_t k = f;
  if (temps > s) {
    // Inside the measure rest f: it splits at the time.
    EvenementRecord& ef = Evts(staff)[f];
    int32_t reste = s + ef.duration - temps;
    if (!InsereEvenement(staff, f + 1)) return -1;
    // The table pointer is read again because the insertion may have moved the block. The second
    // part keeps the original kind of rest, while the first, which now ends before the bar line,
    // becomes a plain one.
    EvenementRecord* ev = Evts(staff);
    FaitSilence(staff, f + 1, ev[f].pitch, reste, modeAuto);
    ev[f + 1].writtenPitch = ev[f].writtenPitch;
    ev[f].pitch = HauteurSilence;
    ev[f].writtenPitch = 0xFF;
    if (modeAuto == 0) ev[f].flags |= EvtTeteDecalee;
    SetDuree(staff, f, temps - s);
    k = f + 1;
  } else if (temps < s) {
    // The event before f covers the time.
    int32_t p = f - 1;
    int32_t debutP = GetDebutEvenement(staff, p);
    const EvenementRecord& ep = Evts(staff)[p];
    if (EstSilence(ep) && !(ep.flags & EvtChaine)) {
      // A rest can simply be cut in two: one of 400 asked at 100 becomes 100 and 300, and the
      // second part is the one the record meets.
      SetDuree(staff, p, temps - debutP);
      if (!InsereSilence(staff, p + 1, HauteurSilence, s - temps, modeAuto)) return -1;
      k = p + 1;
    } else {
      // A note must keep its length, so a shorter rest is chained to it. For a note of 400 asked
      // at 100, the chained rest of 100 lets time advance while the note sounds on, and a plain
      // rest of 300 covers the remainder.
      if (!InsereSilence(staff, p + 1, HauteurSilence, temps - debutP, modeAuto)) return -1;
      Evts(staff)[p].flags |= EvtChaine;
      InvalideDebutsEvenements(staff, p);
      if (!InsereSilence(staff, p + 2, HauteurSilence, s - temps, modeAuto)) return -1;
      k = p + 2;
    }
  }

  // Merge with the chord that starts at the time.
  int32_t d = k;
  int32_t l = FinAccord(staff, d);
  EvenementRecord* ev = Evts(staff);
  if (d == l && EstSilence(ev[d])) {
    int32_t dr = ev[d].duration;
    // A shorter record takes the front of the rest: 100 into a rest of 400 leaves a rest of 300
    // behind it, and later events do not move.
    if (rec->duration < dr) {
      if (!InsereEvenement(staff, d)) return -1;
      EcritRecord(staff, d, rec);
      SetDuree(staff, d + 1, dr - rec->duration);
      ViderCache(staff);
      return d;
    }
    // A plain rest not covered here goes on to the chord merge. If the record is longer, the rest
    // stays chained as the last member and holds the next event in place; if they are equally
    // long, the sort removes it.
    if (ev[d].pitch == HauteurSilenceMesure || silencesSimples) {
      EcritRecord(staff, d, rec);
      if (!RecaleEvenementsSuivants(score, staff, d, temps, rec->duration - dr, silencesSimples)) return -1;
      ViderCache(staff);
      return d;
    }
  }
  // A note of the same pitch becomes a rest instead of being deleted, so that the chord advances
  // as before until the sort decides whether this rest is still needed.
  for (int32_t i = d; i <= l; i++) {
    if (ev[i].pitch == rec->pitch) {
      ev[i].pitch = HauteurSilence;
      ev[i].writtenPitch = 0xFF;
    }
  }
  int32_t avance = ev[l].duration;
  int32_t idx = l + 1;
  if (rec->duration < avance) {
    int32_t h = avance - rec->duration;
    if (l + 1 < Nb(staff) && EstSilence(ev[l + 1]) && !(ev[l + 1].flags & EvtChaine)) {
      int32_t debutR = Sature(static_cast<int64_t>(temps) + avance);
      // The following rest may grow backwards only to the start of its own measure. At time 600,
      // an advance of 400 and a record of 100 leave h = 300. If the rest starts at 1000 and its
      // measure at 800, it takes 200, and a new rest of 100 fills 700 to 800.
      int32_t recul = std::min(h, debutR - DebutMesure(score, MesureDe(score, debutR)));
      if (recul > 0) {
        SetDuree(staff, l + 1, ev[l + 1].duration + recul);
        h -= recul;
      }
    }
    if (!InsereEvenement(staff, idx)) return -1;
    EcritRecord(staff, idx, rec);
    Evts(staff)[l].flags |= EvtChaine;
    if (h > 0 && !InsereSilence(staff, idx + 1, HauteurSilence, h, modeAuto)) return -1;
  } else {
    if (!InsereEvenement(staff, idx)) return -1;
    EcritRecord(staff, idx, rec);
    Evts(staff)[l].flags |= EvtChaine;
  }
  InvalideDebutsEvenements(staff, d);
  // The sort puts the appended record in its place by length and pitch and returns where it ended
  // up.
  return TrieNotesAccord(staff, idx, true);
}

int32_t InsereNoteDansAccord(PorteeHandle staff, const EvenementRecord* rec, int32_t temps) {
  if (staff == nullptr || rec == nullptr) return -1;
  EvenementRecord copie = *rec;
  // With pitch 1 during the insertion, a note already holding the real pitch is not replaced, so a
  // unison can be added. The real pitch is written afterwards, and the chord sorted again to suit
  // it.
  copie.pitch = 1;
  int32_t idx = InsereEvenementAuTemps(staff, &copie, temps, false, 1);
  if (idx < 0) return idx;
  Evts(staff)[idx].pitch = rec->pitch;
  return TrieNotesAccord(staff, idx, true);
}

int32_t AjouteNoteAuTemps(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                          bool silencesSimples) {
  if (rec == nullptr || rec->pitch < 0) return -1;
  return InsereEvenementAuTemps(staff, rec, temps, silencesSimples, 1);
}

int32_t InsereSymboleAuTemps(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                             bool remplace, bool hampes, int32_t optionPianoRoll) {
  if (staff == nullptr || rec == nullptr) return -1;
  Observateurs().chantPorteeModifie(staff);
  switch ((*staff)->kind) {
    case TypePorteeBatterie:
    case TypePorteePianoRoll:
      return Observateurs().insereSymboleTypePortee(staff, rec, temps, optionPianoRoll);
    default:
      return InsereSymboleAuTempsNormal(staff, rec, temps, remplace, hampes);
  }
}

int32_t InsereSymboleAuTempsNormal(PorteeHandle staff, const EvenementRecord* rec,
                                   int32_t temps, bool remplace, bool hampes) {
  if (staff == nullptr || rec == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  // Works on a copy, which keeps the caller's record unchanged and makes it possible to pass a
  // record of this same table.
  EvenementRecord c = *rec;
  c.flags &= static_cast<uint8_t>(~EvtChaine);
  c.marks &= static_cast<uint8_t>(~MarqueASupprimer);
  c.cachedStart = -1;
  c.changed = 1;

  int32_t f = GetEvenementAtTemps(staff, temps);
  int32_t s = GetDebutEvenementTrouve();
  int32_t n = Nb(staff);
  // An event that starts exactly at the time is joined as a chord. A measure rest there is used as
  // room for the record instead.
  if (f < n && s == temps && Evts(staff)[f].pitch != HauteurSilenceMesure) {
    int32_t r = InsereDansAccord(staff, &c, f, remplace, hampes);
    if (r < 0) Observateurs().editionRefusee();
    return r < 0 ? -1 : r;
  }

  int32_t idx;
  int32_t fin = GetDebutEvenement(staff, n);
  // No event covers the time (an empty staff asked before its start): the staff's end.
  if (temps >= fin || f >= n) {
    int32_t mFin = MesureDe(score, fin);
    int32_t mTemps = MesureDe(score, temps);
    // Appends measure rests up to the measure of the time, and the record goes at that measure's
    // start. With measures of 400, an end at 300 and a time of 900, rests of 100 and 400 are added
    // and the record starts at 800.
    for (int32_t m = mFin; m < mTemps; m++) {
      // A staff ending inside a measure gets only what is left of it.
      int32_t debut = std::max(fin, DebutMesure(score, m));
      if (!InsereSilencesMesure(staff, Nb(staff), 1, DebutMesure(score, m + 1) - debut)) return -1;
    }
    idx = Nb(staff);
  } else {
    if (!PrendDureeSilencesMesure(staff, f, c.duration, false)) {
      Observateurs().editionRefusee();
      return -1;
    }
    // Taking the duration may have deleted the rest at f, and f can then lie past the shortened
    // table.
    idx = std::min(f, Nb(staff));
  }
  if (!InsereEvenement(staff, idx)) return -1;
  EcritRecord(staff, idx, &c);
  // The events before the new one keep their times: only those after it can leave a measure
  // start.
  CaleSymboles(staff, true, &idx, idx);
  bool ajoute;
  CompleteDerniereMesure(staff, &ajoute);
  return idx;
}

bool InsereSilencesMesure(PorteeHandle staff, int32_t index, int32_t n, int32_t duree) {
  // Asking for no rests succeeds without touching the table; a null staff fails.
  if (staff == nullptr || n <= 0) return staff != nullptr;
  PartitionHandle score = (*staff)->score;
  if (!AssureEvenements(staff)) return false;
  int32_t count = Nb(staff);
  index = std::clamp(index, 0, count);
  // The first measure is found before the rests go in. In measure mode, rest k then gets the
  // length of measure premiere + k, so a change of time signature in between is respected.
  int32_t premiere = duree < 0 ? MesureDe(score, GetDebutEvenement(staff, index)) : 0;
  AcquireLock(kVerrouLecteur);
  if (Capacite(staff) < count + n) {
    IxelSetHandleSize((*staff)->events, Arrondi1024(count + n) * kTailleEvt);
    if (Capacite(staff) < count + n) {
      ReleaseLock(kVerrouLecteur);
      return false;
    }
  }
  EvenementRecord* ev = Evts(staff);
  std::memmove(ev + index + n, ev + index, static_cast<size_t>(count - index) * kTailleEvt);
  for (int32_t k = 0; k < n; k++) {
    InitVierge(ev + index + k);
    ev[index + k].pitch = HauteurSilenceMesure;
    ev[index + k].writtenPitch = 0xFE;
  }
  (*staff)->eventCount = count + n;
  gReglagesEvenements.insertions += static_cast<uint64_t>(n);
  ReleaseLock(kVerrouLecteur);
  for (int32_t k = 0; k < n; k++) {
    Evts(staff)[index + k].duration = duree < 0 ? GetDureeMesure(score, premiere + k) : duree;
  }
  InvalideDebutsEvenements(staff, index);
  Epilogue(staff);
  return true;
}

int32_t InsereSilences(PorteeHandle staff, int32_t index, int32_t temps, int32_t total) {
  if (staff == nullptr) return index;
  PartitionHandle score = (*staff)->score;
  index = std::clamp(index, 0, Nb(staff));
  // An event with no or negative length is dropped from the place, and its negative length reduces
  // the total to fill.
  if (index < Nb(staff) && Evts(staff)[index].duration <= 0) {
    total += Evts(staff)[index].duration;
    SupprimeEvenement(staff, index);
  }
  int32_t i = index;
  while (total > 0) {
    // No rest crosses a bar line: from time 300, a total of 500 with measures of 400 becomes rests
    // of 100 and 400. The value returned is the index after the last rest inserted.
    int32_t d = std::min(FinMesure(score, temps) - temps, total);
    if (!InsereSilence(staff, i, HauteurSilence, d, 1)) break;
    i++;
    temps += d;
    total -= d;
  }
  return i;
}

// ---- Time structure ---------------------------------------------------------------

void CaleSymbolesMesure(PorteeHandle staff, bool avant) {
  if (staff != nullptr) CaleSymboles(staff, avant, nullptr);
}

bool CompleteDerniereMesure(PorteeHandle staff, bool* ajoute) {
  if (ajoute) *ajoute = false;
  if (staff == nullptr) return true;
  int32_t n = Nb(staff);
  // An empty staff, or one that already ends in a measure rest, counts as complete. true means
  // that nothing failed; ajoute tells whether a rest was added.
  if (n == 0 || Evts(staff)[n - 1].pitch == HauteurSilenceMesure) return true;
  PartitionHandle score = (*staff)->score;
  int32_t fin = GetDebutEvenement(staff, n);
  if (SurDebutMesure(score, fin)) return true;
  if (!InsereSilenceMesure(staff, n, FinMesure(score, fin) - fin)) return false;
  if (ajoute) *ajoute = true;
  return true;
}

bool PrendDureeSilencesMesure(PorteeHandle staff, int32_t index, int32_t ticks,
                              bool depuisDecalage) {
  if (staff == nullptr) return false;
  if (ticks <= 0) return true;
  index = std::clamp(index, 0, Nb(staff));
  if (EditionStricte(staff)) {
    // The measure rests from the index on must hold the ticks: a refusal changes nothing.
    int64_t place = 0;
    for (int32_t i = index; i < Nb(staff) && place < ticks; i++)
      if (Evts(staff)[i].pitch == HauteurSilenceMesure) place += Evts(staff)[i].duration;
    if (place < ticks) return false;
    int32_t voulu = ticks;
    // A consumed rest is deleted without advancing i, since the next event slides into its place.
    // Taking 300 from measure rests of 200 and 400 removes the first and leaves 300 of the second.
    for (int32_t i = index; i < Nb(staff);) {
      EvenementRecord& e = Evts(staff)[i];
      e.changed = 1;
      if (e.pitch == HauteurSilenceMesure) {
        if (voulu < e.duration) {
          SetDuree(staff, i, e.duration - voulu);
          return true;
        }
        voulu -= e.duration;
        if (!SupprimeEvenement(staff, i)) return false;
        if (voulu == 0) return true;
      } else {
        i++;
      }
    }
    return false;
  }
  PartitionHandle score = (*staff)->score;
  int32_t debut = GetDebutEvenement(staff, index);
  int32_t repere = depuisDecalage ? Sature(static_cast<int64_t>(debut) - ticks) : debut;
  int32_t b = FinMesure(score, repere);
  int32_t i = index;
  for (; i < Nb(staff) && GetDebutEvenement(staff, i) < b; i++) {
    const EvenementRecord& e = Evts(staff)[i];
    // Outside strict mode, one measure rest before the bar line must hold all the ticks: two rests
    // of 100 do not make room for 200.
    if (e.pitch == HauteurSilenceMesure && e.duration >= ticks) {
      if (e.duration == ticks) return SupprimeEvenement(staff, i);
      SetDuree(staff, i, e.duration - ticks);
      return true;
    }
  }
  // A staff that ends inside the measure may have room before its end.
  return i >= Nb(staff) && static_cast<int64_t>(b) - GetDebutEvenement(staff, i) >= ticks;
}

bool RendDureeSilencesMesure(PorteeHandle staff, int32_t index, int32_t ticks,
                             bool depuisDecalage) {
  if (staff == nullptr) return false;
  if (ticks <= 0) return true;
  PartitionHandle score = (*staff)->score;
  index = std::clamp(index, 0, Nb(staff));
  if (EditionStricte(staff)) {
    int32_t debut = GetDebutEvenement(staff, index);
    int32_t repere = depuisDecalage ? Sature(static_cast<int64_t>(debut) - ticks) : debut;
    // Nothing has moved when this is called directly, hence a shift of 0.
    return RendStricte(staff, index, ticks, FinMesure(score, repere), 0);
  }
  for (int32_t i = index + 1; i < Nb(staff); i++) {
    const EvenementRecord& e = Evts(staff)[i];
    if (e.pitch != HauteurSilenceMesure) continue;
    int32_t d = Sature(static_cast<int64_t>(e.duration) + ticks);
    int32_t longueur = GetDureeMesure(score, MesureDe(score, GetDebutEvenement(staff, i)));
    // A measure rest does not grow past its measure. A rest of 300 in a measure of 400 that
    // receives 200 becomes 400, and a new measure rest takes the other 100.
    if (d > longueur) {
      SetDuree(staff, i, longueur);
      return InsereSilenceMesure(staff, i + 1, d - longueur);
    }
    SetDuree(staff, i, d);
    return true;
  }
  // With no measure rest after the index there is nothing to lengthen, and this still counts as
  // success.
  return true;
}

// ---- Stems ------------------------------------------------------------------------

void CalculeHampesAccord(PorteeHandle staff, int32_t n, int32_t direction) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return;
  int32_t l = FinAccord(staff, n);
  EvenementRecord* ev = Evts(staff);
  auto pose = [&](int32_t i, bool bas) {
    // A direction forced on the event outranks any computed one, so its flag is left alone.
    if (ev[i].stemOverride != 0) return;
    if (bas) {
      ev[i].flags |= EvtHampeBas;
    } else {
      ev[i].flags &= static_cast<uint8_t>(~EvtHampeBas);
    }
  };

  struct Groupe {
    int32_t premier;
    int32_t dernier;
    int32_t duree;
    int32_t haute;
    int32_t basse;
    int8_t sens;  // -1 undecided, 0 up, 1 down
  };
  Groupe groupes[kMaxAccords + 1];
  int32_t ng = 0;
  int32_t basseAccord = 128;
  for (int32_t i = n; i <= l; i++) {
    if (ev[i].pitch < 0) continue;
    // Groups are runs of neighbours with equal duration, which relies on the chord being sorted; n
    // must be its first event. As pitches descend within a run, the first note is the group's
    // highest and the last its lowest.
    if (ng == 0 || groupes[ng - 1].duree != ev[i].duration) {
      if (ng == kMaxAccords + 1) break;
      groupes[ng++] = {i, i, ev[i].duration, ev[i].pitch, ev[i].pitch, -1};
    } else {
      groupes[ng - 1].dernier = i;
      groupes[ng - 1].basse = ev[i].pitch;
    }
    basseAccord = std::min<int32_t>(basseAccord, ev[i].pitch);
  }
  if (ng == 0) return;
  if (ng == 1) {
    // The direction argument counts only here, for a chord of one duration. Mixed chords work out
    // a direction for each group below.
    for (int32_t i = n; i <= l; i++) {
      if (ev[i].pitch >= 0) pose(i, direction != 0);
    }
    return;
  }
  for (int32_t g = 1; g < ng; g++) {
    uint8_t force = ev[groupes[g].premier].stemOverride;
    if (force != 0) groupes[g].sens = force == 1 ? 1 : 0;
  }
  for (int32_t g = 0; g < ng; g++) {
    bool tient = false;
    for (int32_t i = groupes[g].premier; i <= groupes[g].dernier; i++) {
      tient = tient || (ev[i].pitch >= 0 && ev[i].pitch == basseAccord);
    }
    // The group with the chord's lowest note points down unless it was forced. For a 480-tick note
    // 72 over a 240-tick note 60, the second group goes down here and the first goes up in the
    // next step.
    if (tient) {
      if (groupes[g].sens < 0) groupes[g].sens = 1;
      break;
    }
  }
  int32_t haut = -1;
  for (int32_t g = 0; g < ng; g++) {
    // Among the groups still undecided, the one whose lowest note is highest points up.
    if (groupes[g].sens < 0 && (haut < 0 || groupes[g].basse > groupes[haut].basse)) haut = g;
  }
  if (haut >= 0) groupes[haut].sens = 0;
  // Frozen copy of the directions settled so far, so that a choice made in the loop below does not
  // influence the groups after it.
  int8_t decides[kMaxAccords + 1];
  for (int32_t g = 0; g < ng; g++) decides[g] = groupes[g].sens;
  for (int32_t g = 0; g < ng; g++) {
    if (decides[g] >= 0) continue;
    int32_t proche = -1;
    for (int32_t r = 0; r < ng; r++) {
      if (decides[r] < 0) continue;
      if (proche < 0 || std::abs(groupes[r].haute - groupes[g].haute) <
                            std::abs(groupes[proche].haute - groupes[g].haute)) {
        proche = r;
      }
    }
    if (proche > 0) groupes[g].sens = decides[proche] ? 0 : 1;
  }
  for (int32_t g = 0; g < ng; g++) {
    if (groupes[g].sens < 0) continue;
    for (int32_t i = groupes[g].premier; i <= groupes[g].dernier; i++) {
      if (ev[i].pitch >= 0) pose(i, groupes[g].sens == 1);
    }
  }
}

void MarqueHampeAccord(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return;
  int32_t d = GetDebutAccord(staff, n);
  int32_t l = FinAccord(staff, d);
  EvenementRecord* ev = Evts(staff);
  bool mixte = false;
  for (int32_t i = d; i <= l; i++) {
    // Old marks are cleared first, so a chord that has become uniform ends up with no carrier.
    ev[i].stemCarrier = 0;
    mixte = mixte || ev[i].duration != ev[d].duration;
  }
  if (!mixte) return;
  // A mixed chord whose first event points down is carried by its last event, otherwise by its
  // first.
  if (ev[d].flags & EvtHampeBas) {
    ev[l].stemCarrier = 1;
  } else {
    ev[d].stemCarrier = 1;
  }
}

// ---- Pitch ------------------------------------------------------------------------

// ---- Editing state ----------------------------------------------------------------

void RazEditionPortee(PorteeHandle staff) {
  if (staff != nullptr) (*staff)->editingState = 0;
}

void FinEditionPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  UpdatePartStaffRecord(staff);
  (*staff)->editingState = 0;
  Observateurs().grilleAccordsInvalidee((*staff)->score);
}

void FinEditionSiSelection(PorteeHandle staff) {
  if (staff != nullptr && (*staff)->selected) (*staff)->editingState = 0;
}

void NumeroteEvenementsPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr || (*staff)->events == nullptr) continue;
    EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    // Numbers restart at 1 in each staff, so an id identifies an event only together with its
    // staff. Earlier ids are overwritten by the current order.
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) ev[i].eventId = i + 1;
  }
}

void EffaceEtatSymboles(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    // Clears the mark that edits leave on events, such as those InsereSymboleAuTempsNormal inserts
    // or a strict PrendDureeSilencesMesure passes over.
    for (int32_t i = 0; i < acces_evenements::Nb(staff); ++i) acces_evenements::Evts(staff)[i].changed = 0;
  }
}
