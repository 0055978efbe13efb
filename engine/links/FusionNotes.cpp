/*
 * Lengthens a note by absorbing a later note of the same pitch that starts no later than the first
 * one ends. A search finds the partner, then the merge rewrites both events, adds placeholders
 * where the staff's time would shift, and sorts the chord again. One entry point does a single
 * merge; the other repeats merges over a chord, then recomputes the score and its links. A chord
 * is a run of events flagged as not advancing time, closed by one that does. Insertions and
 * removals shift indexes, so event pointers are fetched again and the range end is carried along.
 */
#include "engine/links/FusionNotes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/links/OstLiaison.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/Placeholders.h"
#include "engine/score/Recalcul.h"

namespace {

int32_t NbEvts(PorteeHandle staff) { return staff ? acces_evenements::Nb(staff) : 0; }
using acces_evenements::Evts;

bool Avance(const EvenementRecord& e) { return (e.flags & EvtChaine) == 0; }
bool EstNote(const EvenementRecord& e) { return e.pitch >= 0; }

void Chord(PorteeHandle staff, int32_t n, int32_t* first, int32_t* last) {
  acces_evenements::BornesAccord(Evts(staff), n, NbEvts(staff), first, last);
}

// The note of s's pitch that starts within s, up to index `fin`; -1 when none.
int32_t ChercheSuite(PorteeHandle staff, int32_t i, int32_t fin, int16_t* status) {
  EvenementRecord* ev = Evts(staff);
  int32_t count = NbEvts(staff);
  fin = std::min(fin, count - 1);
  int32_t d = ev[i].duration;
  // t is the start of the candidate, counted from the start of note i. For a chord, the search
  // begins after its last event, whose duration is the chord's time: a note of 960 in a chord that
  // advances 480 can still meet notes starting at 480.
  int32_t debut = i + 1, t = d;
  if (!Avance(ev[i])) {
    int32_t a, z;
    Chord(staff, i, &a, &z);
    debut = z + 1;
    t = ev[z].duration;
  }
  if (t > d || debut > fin) return -1;
  if (!EstNote(ev[debut])) {
    if (status && ev[debut].pitch == HauteurSilenceMesure && *status == 0) *status = 1;
    return -1;
  }
  for (int32_t j = debut; j <= fin; ++j) {
    if (!EstNote(ev[j])) {
      if (status && ev[j].pitch == HauteurSilenceMesure && *status == 0) *status = 1;
      return -1;
    }
    // The pitch is compared before time advances, so notes starting exactly at the end of i still
    // qualify. With d = 960 and t = 480, passing another pitch of 480 gives 960 and the search
    // goes on; one more gives 1440 and ends it.
    if (ev[j].pitch == ev[i].pitch) return j;
    if (status) *status = 2;
    if (Avance(ev[j])) {
      t += ev[j].duration;
      if (t > d) return -1;
    }
  }
  return -1;
}

// Ticks from the start of event i to the start of event j (j > i).
int32_t Ecart(const EvenementRecord* ev, int32_t i, int32_t j) {
  int64_t t = 0;
  for (int32_t k = i; k < j; ++k)
    if (Avance(ev[k])) t += ev[k].duration;
  return static_cast<int32_t>(t);
}

// A placeholder copy of event i inserted at `at`: no pitch, no slot.
bool InserePlaceholder(PorteeHandle staff, int32_t i, int32_t at, int32_t duree) {
  EvenementRecord copie = Evts(staff)[i];
  if (!InsereEvenement(staff, at)) return false;
  EvenementRecord& e = Evts(staff)[at];
  e = copie;
  e.pitch = HauteurSilence;
  e.objectSlot = -1;
  e.duration = duree;
  InvalideDebutsEvenements(staff, at);
  return true;
}

// Longer notes first, then higher pitches; only the chord's last event advances time.
void TrieAccord(PorteeHandle staff, int32_t a) {
  int32_t first, last;
  Chord(staff, a, &first, &last);
  EvenementRecord* ev = Evts(staff);
  bool echange = true;
  while (echange) {
    echange = false;
    for (int32_t k = first; k < last; ++k) {
      bool avant = ev[k + 1].duration > ev[k].duration ||
                   (ev[k + 1].duration == ev[k].duration && ev[k + 1].pitch > ev[k].pitch);
      if (!avant) continue;
      std::swap(ev[k], ev[k + 1]);
      echange = true;
    }
  }
  // The swaps carried the flags along with the events, so they are set again by place. The
  // shortest note is now last and gives the chord its time.
  for (int32_t k = first; k <= last; ++k) {
    if (k < last)
      ev[k].flags |= EvtChaine;
    else
      ev[k].flags &= static_cast<uint8_t>(~EvtChaine);
  }
  InvalideDebutsEvenements(staff, first);
}

// Merges s with p; the range end moves with the events removed and added.
void Fusionne(PorteeHandle staff, int32_t s, int32_t p, int32_t* fin) {
  EvenementRecord* ev = Evts(staff);
  // t is the end of p counted from the start of s: two successive notes of 480 give 960. If s
  // already lasts 1920, it keeps that length.
  int32_t t = Ecart(ev, s, p) + ev[p].duration;
  int32_t ancienne = ev[s].duration;
  int32_t L = std::max(ancienne, t);
  // The merged note takes over p's link to what follows, so the beam flag and tuplet data come
  // from p.
  ev[s].flags = static_cast<uint8_t>((ev[s].flags & ~EvtLigature) | (ev[p].flags & EvtLigature));
  ev[s].ratio2 = ev[p].ratio2;
  std::memcpy(ev[s].rest + champs_evenement::kTupletDrapeaux, ev[p].rest + champs_evenement::kTupletDrapeaux, 5);
  std::memcpy(ev[s].rest + champs_evenement::kPointDecalageX, ev[p].rest + champs_evenement::kPointDecalageX, 2);
  bool pAccord = EstDansAccord(ev, p);
  if (pAccord && Avance(ev[p])) {
    // The last note of its chord carries the chord's time: it stays as a placeholder.
    int16_t slot = ev[p].objectSlot;
    ev[p].pitch = HauteurSilence;
    ev[p].objectSlot = -1;
    if (slot >= 0) MarqueObjetLibre(staff, slot);
  } else {
    SupprimeEvenement(staff, p);
    --*fin;
  }
  ev = Evts(staff);
  if (L > ancienne) std::memcpy(ev[s].rest + champs_evenement::kDureeAffichee, &ancienne, sizeof ancienne);
  int32_t first, last;
  Chord(staff, s, &first, &last);
  bool sAccord = EstDansAccord(ev, s);
  if (!sAccord || (Avance(ev[s]) && pAccord)) {
    if (pAccord) {
      // p's chord must still start where it did. The placeholder is copied while s still advances
      // time, and only then is s chained to it: s of 480 merged with a p of 960 lasts 1440, while
      // the placeholder advances 480.
      if (InserePlaceholder(staff, s, s + 1, ancienne)) ++*fin;
      ev = Evts(staff);
      ev[s].flags |= EvtChaine;
    }
    ev[s].duration = L;
  } else if (Avance(ev[s])) {
    // Removing a lone p took its time out of the staff. With a chord of 480 and p of 480, t is 960
    // and w 480, so a placeholder of 480 after the chord restores the total.
    int32_t w = std::min(L, ev[s - 1].duration);
    ev[s].duration = L;
    if (0 < w && w < t && InserePlaceholder(staff, s, last + 1, t - w)) ++*fin;
  } else {
    int32_t w = last < NbEvts(staff) ? ev[last].duration : 0;
    ev[s].duration = L;
    if (!pAccord && 0 < w && w < t && InserePlaceholder(staff, s, last + 1, t - w)) ++*fin;
  }
  InvalideDebutsEvenements(staff, first);
  TrieAccord(staff, first);
  *fin = NormalisePlaceholders(staff, first, *fin);
  RenumeroteObjetsPortee(staff);
}

}  // namespace

bool EstDansAccord(const EvenementRecord* ev, int32_t i) {
  return (ev[i].flags & EvtChaine) != 0 || (i > 0 && (ev[i - 1].flags & EvtChaine) != 0);
}

void FusionneNotesLiees(PorteeHandle staff, int32_t a, int32_t b) {
  int32_t count = NbEvts(staff);
  if (count == 0 || a < 0 || a >= count) return;
  b = std::min(b, count - 1);
  int32_t first, last;
  Chord(staff, a, &first, &last);
  a = first;
  // Each merge removes a note or turns one into a placeholder: the loop ends.
  for (int32_t garde = 0; garde <= count * 2; ++garde) {
    // The bounds are read again on each pass, since the last merge may have inserted, removed or
    // reordered events.
    Chord(staff, a, &first, &last);
    bool fait = false;
    for (int32_t s = last; s >= first; --s) {
      if (!EstNote(Evts(staff)[s])) continue;
      int32_t p = ChercheSuite(staff, s, b, nullptr);
      if (p < 0) continue;
      Fusionne(staff, s, p, &b);
      fait = true;
      break;
    }
    if (!fait) break;
  }
  PartitionHandle score = (*staff)->score;
  if (score) {
    InvalideCalculsPartition(score, RecalculTemps);
    RecalculePartition(score, RecalculTemps);
    RelieLiaisons(score);
  }
}

// The first index is given even when nothing merges, the count only after a merge. The search
// writes status 1 only over 0, so the caller should pass it in as 0.
bool FusionneNoteSuivante(PorteeHandle staff, int32_t i, int32_t* premier, int32_t* count,
                          int16_t* status) {
  int32_t n = NbEvts(staff);
  if (n == 0 || i < 0 || i >= n || !EstNote(Evts(staff)[i])) return false;
  int32_t first, last;
  Chord(staff, i, &first, &last);
  if (premier) *premier = first;
  int32_t fin = n - 1;
  int32_t p = ChercheSuite(staff, i, fin, status);
  if (p < 0) return false;
  Fusionne(staff, i, p, &fin);
  if (status) *status = 0;
  if (count) *count = NbEvts(staff);
  return true;
}
