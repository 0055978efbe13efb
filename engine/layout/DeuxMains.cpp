/*
 * Splits a staff's notes between two hands by cutting them into slices, scoring the possible
 * splits of each group of slices that share a start, and copying the notes to the chosen staves.
 * One vector carries the work: it is collected, cut and sorted, decided from left to right, then
 * written. The sort must precede the decision, which reads groups as runs of equal start with
 * rising pitch. Each group's result biases the next one, and a held note keeps the hand it was
 * given first.
 */
#include "engine/layout/DeuxMains.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/InstrumentRecord.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// Slice kinds of a note.
enum : int32_t { kMilieu = 0, kPremiere = 1, kDerniere = 2, kEntiere = 3 };
// kAucune marks a slice still undecided; Attribue changes a hand only from this value.
enum : int32_t { kAucune = 0, kBasse = 1, kHaute = 2 };

// A stretch of one source note; slices cut from the same note share its event index.
struct Tranche {
  int32_t kind;
  int16_t event;
  int32_t start;
  int32_t duration;  // whole for kinds 3 and 1, what remains from the start for 0 and 2
  float pitch;       // with the instrument's transposition
  int32_t hand;
};

bool Commence(const Tranche& t) { return t.kind == kEntiere || t.kind == kPremiere; }
// Durations count 10080 to the quarter: a plain eighth, 5040, divides by 9, while a triplet
// eighth, 3360, leaves 3. Continued slices are excluded because their duration is only a
// remainder.
bool Triolet(const Tranche& t) { return Commence(t) && t.duration % 9 != 0; }

// Events with a negative pitch are skipped. The index stops at 32767 because a slice stores it in
// 16 bits.
std::vector<Tranche> Collecte(PorteeHandle source) {
  std::vector<Tranche> v;
  const InstrumentRecord* instrument = (*source)->instrument;
  const int32_t transposition = instrument != nullptr ? instrument->transposition : 0;
  for (int32_t i = 0; i < Nb(source) && i <= 32767; ++i) {
    const EvenementRecord& e = Evts(source)[i];
    if (e.pitch < 0) continue;
    const float pitch = static_cast<float>(std::clamp(e.pitch + transposition, 0, 127));
    v.push_back({kEntiere, static_cast<int16_t>(i), GetDebutEvenement(source, i), e.duration, pitch, kAucune});
  }
  return v;
}

// Cuts every note at the later starts it sounds over.
void Coupe(std::vector<Tranche>& v) {
  // The count is fixed before slices are appended, so the new ones are neither cut again nor used
  // as cutting points.
  const size_t collectees = v.size();
  for (size_t i = 0; i < collectees; ++i) {
    const int64_t fin = static_cast<int64_t>(v[i].start) + v[i].duration;
    int32_t debut = v[i].start;
    size_t derniere = SIZE_MAX;
    for (size_t j = i + 1; j < collectees; ++j) {
      const int32_t t = v[j].start;
      // Notes starting together, or several at one later start, cause a single cut.
      if (t == debut) continue;
      if (fin <= t) break;
      if (v[i].kind == kEntiere) v[i].kind = kPremiere;
      if (derniere != SIZE_MAX) v[derniere].kind = kMilieu;
      // Each new slice is taken as the last until another cut turns it into a middle one. A note
      // at 0 lasting 30240, with others starting at 10080 and 20160, gives a first slice of 30240,
      // a middle one of 20160 and a last one of 10080.
      v.push_back({kDerniere, v[i].event, t, static_cast<int32_t>(fin - t), v[i].pitch, kAucune});
      derniere = v.size() - 1;
      debut = t;
    }
  }
  std::stable_sort(v.begin(), v.end(), [](const Tranche& a, const Tranche& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.pitch != b.pitch) return a.pitch < b.pitch;
    return a.kind < b.kind;
  });
}

// What one group hands on to the next.
struct Precedent {
  int32_t bas = -1, haut = -1;  // note counts of the two hands
  bool aQ = false, aU = false;  // q and u are set
  float q = 0, u = 0;           // highest lower pitch, lowest upper pitch
  bool trioletBas = false, trioletHaut = false;
};

// Penalty of a hand's neighbouring notes whose durations differ by more than a quarter.
double EcartsDurees(const std::vector<Tranche>& v, size_t a, size_t b) {
  double p = 0;
  for (size_t k = a; k + 1 < b; ++k)
    if (std::abs(static_cast<int64_t>(v[k].duration) - v[k + 1].duration) > 10080) p += 6;
  return p;
}

// Score of the split of the group [g, h] whose J lowest notes go to the lower hand.
double Note(const std::vector<Tranche>& v, size_t g, size_t h, int32_t j, const Precedent& p, bool octaves) {
  // Example without a previous group, equal durations, pitches 48, 55, 64, 72: two notes below
  // score 10000 - 7 - 8 + 1.8 = 9986.8. Three below span 16 and score 5000.8; one below leaves a
  // span of 17 above and scores about 0.15.
  const int32_t n = static_cast<int32_t>(h - g + 1);
  if (j > 5 || n - j > 6) return 0;
  const size_t s = g + static_cast<size_t>(j);
  // Keeping the previous group's note counts earns a small bonus, doubled in F, so it settles
  // close calls but does not outweigh a stretched hand.
  const double A = 5000 + (j == p.bas ? 3.5 : 0) + (n - j == p.haut ? 2.5 : 0);
  const double F = 2 * A, U = F + 10;
  double note = F;
  if (j > 0) {
    const double ecart = v[s - 1].pitch - v[g].pitch;
    if (ecart > 16) note = 0;
    else if (ecart <= 12) {
      // In a piece rich in bass octaves, a struck octave is spared its span cost, and a bare
      // two-note octave gets 10 more.
      if (ecart == 12 && octaves && Commence(v[g]) && Commence(v[s - 1])) note = j == 2 ? U : F;
      else note = F - ecart;
    } else note = A;
    for (size_t k = g; k < s; ++k) {
      const double P = v[k].pitch;
      // Pitches on the wrong side of 60 cost the square of their distance: 70 in the lower hand
      // loses 5. Crossing the previous group's boundary costs four times as much per squared
      // semitone.
      if (P > 60) note -= 0.05 * (P - 60) * (P - 60);
      if (p.aQ && P > p.q) note -= 0.2 * (P - p.q) * (P - p.q);
    }
    note -= EcartsDurees(v, g, s);
    if (p.trioletBas && std::any_of(v.begin() + g, v.begin() + s, Triolet)) note += 100;
  }
  if (s > h) {
    note -= 8;
  } else {
    const double ecart = v[h].pitch - v[s].pitch;
    if (ecart > 16) note = 0;
    else if (ecart <= 12) note -= ecart;
    else note /= 2;
    for (size_t k = s; k <= h; ++k) {
      const double P = v[k].pitch;
      if (P < 60) note -= 0.05 * (60 - P) * (60 - P);
      if (p.aU && P < p.u) note -= 0.2 * (p.u - P) * (p.u - P);
    }
    note -= EcartsDurees(v, s, h + 1);
    // A wide gap between the hands is rewarded, so the cut tends to fall at the largest interval.
    if (j == 0) note -= 8;
    else note += 0.2 * (v[s].pitch - v[s - 1].pitch);
    if (p.trioletHaut && std::any_of(v.begin() + s, v.begin() + h + 1, Triolet)) note += 100;
  }
  return note;
}

// Gives the record and the later slices of its note a hand, unless they have one.
void Attribue(std::vector<Tranche>& v, size_t k, int32_t hand) {
  if (v[k].hand != kAucune) return;
  v[k].hand = hand;
  // Later slices follow in start order, so the search runs forward and ends at the note's last
  // slice.
  for (size_t m = k + 1; m < v.size(); ++m) {
    if (v[m].event != v[k].event) continue;
    if (v[m].hand == kAucune) v[m].hand = hand;
    if (v[m].kind == kDerniere) break;
  }
}

// Works in two passes: the first measures how common octaves are at the bottom of chords, the
// second picks each group's split using that result and the preceding group.
void Decide(std::vector<Tranche>& v) {
  int32_t groupes = 0, octaves = 0;
  for (size_t g = 0; g < v.size();) {
    size_t h = g;
    while (h + 1 < v.size() && v[h + 1].start == v[g].start) ++h;
    if (h > g) {
      ++groupes;
      if (v[g + 1].pitch - v[g].pitch == 12) ++octaves;
    }
    g = h + 1;
  }
  // With 45 chords the threshold is 4, so at least 5 must have an octave between their two lowest
  // notes.
  const int32_t seuil = groupes < 20 ? 2 : groupes / 10;
  const bool basseOctaves = groupes > 4 && octaves > seuil;

  Precedent p;
  for (size_t g = 0; g < v.size();) {
    size_t h = g;
    while (h + 1 < v.size() && v[h + 1].start == v[g].start) ++h;
    const int32_t n = static_cast<int32_t>(h - g + 1);
    double meilleure = 1.0;
    int32_t choix = -1;
    for (int32_t j = 0; j <= n; ++j) {
      const double note = Note(v, g, h, j, p, basseOctaves);
      // A later candidate must win by more than 0.1, so near ties keep fewer notes in the lower
      // hand.
      if (note > meilleure + 0.1) {
        meilleure = note;
        choix = j;
      }
    }
    // Without an acceptable score the group is halved, the odd note going up. Groups of 12 or more
    // end here, as they exceed 5 below plus 6 above: 13 notes give 6 and 7.
    if (choix < 0) choix = static_cast<int32_t>((g + h + 1) / 2 - g);
    const size_t s = g + static_cast<size_t>(choix);
    // Slices of a held note that already have a hand keep it, even where this split places them on
    // the other side.
    for (size_t k = g; k <= h; ++k) Attribue(v, k, k < s ? kBasse : kHaute);
    p.bas = choix;
    p.haut = n - choix;
    p.trioletBas = std::any_of(v.begin() + g, v.begin() + s, Triolet);
    p.trioletHaut = std::any_of(v.begin() + s, v.begin() + h + 1, Triolet);
    // With an empty lower hand both pitch limits stay as they were, so the next group is still
    // compared with the last split that had a lower part.
    if (choix > 0) {
      p.aQ = true;
      p.q = v[s - 1].pitch;
      if (s <= h) {
        p.aU = true;
        p.u = v[s].pitch;
      }
    }
    g = h + 1;
  }
}

// Copies the source event of a whole note or a first slice into its hand's staff.
void Ecrit(PorteeHandle source, PorteeHandle cible, const Tranche& t) {
  EvenementRecord e = Evts(source)[t.event];
  e.duration = t.duration;
  // The copy keeps its own written pitch: the transposed one only decides the hand.
  e.flags = static_cast<uint8_t>(e.flags & ~EvtChaine);
  e.cachedStart = -1;
  SetCouleurEvenement(e, 254);
  // The slot number belongs to the source staff's objects. It is replaced by a slot in the target
  // staff, or by -1 when there is no object or no slot could be added.
  const int16_t slotSource = e.objectSlot;
  e.objectSlot = -1;
  int16_t slot = -1;
  ObjetPortee o{};
  if (slotSource >= 0 && GetObjetPortee(source, slotSource, &o) == 1) {
    slot = AjouteObjetPortee(cible);
    if (slot >= 0) SetObjetPortee(cible, slot, &o);
    LibereObjetData(&o);
  }
  e.objectSlot = slot;
  const int32_t i = AjouteNoteAuTemps(cible, &e, t.start, true);
  if (i < 0) {
    // The note was not inserted, so the slot reserved for it is given back.
    if (slot >= 0) MarqueObjetLibre(cible, slot);
    return;
  }
  if (slot >= 0) {
    // The owner index is known only after insertion, hence this second access to the slot.
    if (ObjetPortee* s = GetSlotPortee(cible, slot)) s->proprietaire = i;
  }
  if (i > 0 && Evts(cible)[i - 1].pitch < 0) Evts(cible)[i].flags &= static_cast<uint8_t>(~EvtLigature);
}

}  // namespace

int32_t RepartitDeuxMains(PorteeHandle source, PorteeHandle haut, PorteeHandle bas) {
  if (source == nullptr || haut == nullptr || bas == nullptr) return 0;
  std::vector<Tranche> v = Collecte(source);
  if (v.empty()) return 0;
  Coupe(v);
  Decide(v);
  // Middle and last slices served only the decision; skipping them writes each note once, with its
  // full duration.
  for (const Tranche& t : v)
    if (Commence(t)) Ecrit(source, t.hand == kBasse ? bas : haut, t);
  return 0;
}
