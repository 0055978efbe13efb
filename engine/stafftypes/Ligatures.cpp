/*
 * Decides which chords are beamed together and which way their stems point. Beaming walks the
 * notes in time order and compares the beat group, or just the measure, at the end of each chord
 * with the one before it, then sets or clears the beam flag. Stem direction is settled afterwards
 * per block, a run of chords joined by those flags, so beams must be final before the stems are
 * voted on. Slurs, curves and tuplet numbers are reached through a table of hooks whose defaults
 * do nothing.
 */
#include "engine/stafftypes/Ligatures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/score/Armure.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// Each hook has a neutral default, so the code below calls them without testing for null: no note
// is slurred, nothing is drawn, and a tuplet number takes no width.
const RappelsLigatures kDefauts = {
    .liaisonLegato = [](PorteeHandle, int32_t) { return false; },
    .ajusteLiaisonsPlage = [](PorteeHandle, int32_t, int32_t) {},
    .dessineCourbe = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {},
    .dessineNombreTuplet = [](uint8_t, uint8_t, Rect*, float, float) { return 0.0f; },
};
// Stays across resets: installed once by the shell.
RappelsLigatures gRappels = kDefauts;

// The individual-selection mark of a symbol.
constexpr uint8_t kMarqueSelectionIndividuelle = 0x04;
// The tuplet flag that hides the tuplet's beam.
constexpr uint8_t kNoletSansLigature = 0x10;

// An eighth in ticks; a quarter is therefore 40320 and a whole 161280, the limits used in the
// beaming below.
constexpr int32_t kCroche = 20160;

// The flag ties a note to the one after it, so a chord is a run of flagged notes closed by one
// without the flag.
bool Chaine(const EvenementRecord& e) { return (e.flags & EvtChaine) != 0; }

int32_t DebutAccord(const EvenementRecord* ev, int32_t i) {
  while (i > 0 && Chaine(ev[i - 1])) --i;
  return i;
}

int32_t FinAccord(const EvenementRecord* ev, int32_t count, int32_t i) {
  while (i < count - 1 && Chaine(ev[i])) ++i;
  return i;
}

bool EstNoteOuNolet(const EvenementRecord& e) {
  // Plain values divide by 9 (20160 = 9 * 2240), while a triplet eighth of 13440 does not, so the
  // remainder reveals a triplet that carries no ratio. Rests pass only when they belong to a
  // tuplet.
  return e.pitch >= 0 || NoletMult(e.ratio) > 1 || e.duration % 9 != 0;
}

int32_t PremierePartie(PorteeHandle staff, int32_t n) {
  // A duration may be split into several written pieces, and the first one decides whether a beam
  // can arrive. Without any piece the result is 0, which stays below every limit.
  const ApercuPieces a = ApercuDecoupe(staff, n);
  return a.nb >= 1 ? a.dureePremiere : 0;
}

// Written length of a next note for the tuplet beam test; 0 when it raises no objection.
int32_t ValeurEcriteSuivante(const EvenementRecord& e) {
  if (e.pitch < 0) return 0;
  int32_t mult = NoletMult(e.ratio), div = NoletDiv(e.ratio);
  // A sounding 13440 with multiplier 3 and divider 2 is written as 20160, an eighth. The fallback
  // of 1.5 below gives the same for a triplet without a ratio.
  if (mult > 1 && div > 0) {
    return static_cast<int32_t>(std::lround(static_cast<double>(e.duration) * mult / div));
  }
  if (e.duration % 9 != 0) return static_cast<int32_t>(std::lround(e.duration * 1.5));
  return 0;
}

struct Beaming {
  PorteeHandle staff;
  PartitionHandle score;
  int32_t Code(int32_t t) const { return CodeGroupeTemps(score, t); }
  bool MemeMesure(int32_t a, int32_t b) const {
    return GetMesureAtTemps(score, a) == GetMesureAtTemps(score, b);
  }
  SignatureMesure Signature(int32_t t) const {
    SignatureMesure s{};
    // A time for which no measure is found gives a negative index; it is read as the first
    // measure.
    GetSignatureMesure(score, std::max<int32_t>(GetMesureAtTemps(score, t), 0), &s);
    return s;
  }
};

// The position of a member in half line spaces above the middle line.
int32_t HauteurMembre(PorteeHandle staff, int32_t n, int32_t t) {
  PorteeRecord* p = *staff;
  if (p->ops.positionPoints == nullptr) return 0;
  EvenementRecord e = Evts(staff)[n];
  int32_t sortie = 0;
  int32_t y = p->ops.positionPoints(staff, t, n, &e, &sortie);
  // In view units, as slot 4 places the member (the screen spacing carries the view's scale).
  float demi = p->metriquesVue.echelle / 2.0f;
  if (!(demi > 0.0f)) return 0;
  // Slot 4 counts from the top of the staff's band, like the view bottom-line offset.
  float pos = static_cast<float>(y - p->formesBande.ligneBaseVue) / demi;
  return -4 - static_cast<int32_t>(std::lround(pos));
}

// Direction asked of a block by the staff or by the explicit stems of its chords: 1 down,
// 0 up, -1 automatic.
int32_t SensImpose(PorteeHandle staff, const EvenementRecord* ev, int32_t count,
                   const int32_t* accords, int32_t nb) {
  // A direction set for the staff comes before the explicit stems of the chords.
  int32_t defaut = (*staff)->fichier.DefaultStemDirection;
  if (defaut == 1) return 1;
  if (defaut == 2) return 0;
  for (int32_t k = 0; k < nb; ++k) {
    int32_t a = accords[k], l = FinAccord(ev, count, a);
    int32_t sens = -1;
    for (int32_t i = a; i <= l; ++i) {
      if (ev[i].stemOverride == 1) sens = 1;
      if (ev[i].stemOverride == 2) sens = 0;
      if (sens >= 0 && ev[i].duration != ev[l].duration) sens = 1 - sens;
    }
    // The first chord that asks for a direction decides for the whole block.
    if (sens >= 0) return sens;
  }
  return -1;
}

// A chord's vote: the height of its note farthest from the middle line, or +-99 when a
// second voice shares it.
int32_t VoteAccord(PorteeHandle staff, const EvenementRecord* ev, int32_t count, int32_t a,
                   int32_t t) {
  int32_t l = FinAccord(ev, count, a);
  int32_t loin = 0;
  bool trouve = false;
  for (int32_t i = l; i >= a; --i) {
    int32_t e = HauteurMembre(staff, i, t);
    // A duration unlike that of the last note marks the second voice. If it lies at or below the
    // notes seen so far, the vote is -99 and the stems go up, away from it; otherwise it is 99 and
    // they go down. The size lets such a vote outweigh ordinary heights.
    if (ev[i].duration != ev[l].duration) return trouve && e <= loin ? -99 : 99;
    // The comparison is strict, so of two notes equally far from the middle line the one closer to
    // the chord's end keeps the vote.
    if (!trouve || std::abs(e) > std::abs(loin)) loin = e;
    trouve = true;
  }
  return loin;
}

}  // namespace

void InstalleRappelsLigatures(const RappelsLigatures& rappels) {
  InstalleTableHooks(gRappels, rappels, kDefauts);
}
void DessineCourbeNolet(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                        int32_t segments, int32_t thickness) {
  gRappels.dessineCourbe(x1, y1, x2, y2, x3, y3, segments, thickness);
}

float DessineNombreTupletNolet(uint8_t ratio, uint8_t flags, Rect* rect, float x, float y) {
  return gRappels.dessineNombreTuplet(ratio, flags, rect, x, y);
}

TableHooks TableRappelsLigatures() {
  return {"RappelsLigatures", &gRappels, &kDefauts, sizeof(RappelsLigatures)};
}

int32_t CompteGroupesTemps(int32_t t, const SignatureMesure* s) {
  if (s == nullptr || s->ActualTimeSignatureNumerator <= 0) return 0;
  // The denominator sets the length of a beat, and a denominator of 0 counts as 1 so that the
  // division holds.
  int32_t battue = kTicksRonde / std::max<int32_t>(s->ActualTimeSignatureDenominator, 1);
  if (battue <= 0 || t < battue) return 0;
  // One mask bit stands for each elapsed beat, 16 to a word, and the cap of 128 keeps the index
  // within eight words. With a beat of 40320, t = 80640 reads bits 0 and 1; if both are set the
  // time lies in group 2.
  int32_t passees = std::min<int32_t>(t / battue, 128);
  int32_t g = 0;
  for (int32_t i = 0; i < passees; ++i)
    if ((s->BeamMask[i / 16] >> (i % 16)) & 1) ++g;
  return g;
}

int32_t CodeGroupeTemps(PartitionHandle score, int32_t t) {
  int32_t m = std::max<int32_t>(GetMesureAtTemps(score, t), 0);
  SignatureMesure s{};
  GetSignatureMesure(score, m, &s);
  // Measure and group are packed into one number, so a single comparison covers both: group 3 of
  // measure 2 gives 259.
  return m * 128 + CompteGroupesTemps(t - GetTempsDebutMesure(score, m), &s);
}

bool AccordAvecLiaison(PorteeHandle staff, const EvenementRecord* events, int32_t n) {
  // The hook is asked by staff and index, so the answer only fits an array that is the staff's
  // own; any other one is refused.
  if (staff == nullptr || events == nullptr || events != Evts(staff)) return false;
  int32_t count = Nb(staff);
  if (n < 0 || n >= count) return false;
  const EvenementRecord& ref = events[n];
  // Within a chord, notes of the same duration and stem direction count as one voice. A slur on
  // the other voice does not hold this one back.
  auto voix = [&](int32_t i) {
    return events[i].duration == ref.duration &&
           ((events[i].flags ^ ref.flags) & EvtHampeBas) == 0;
  };
  int32_t a = DebutAccord(events, n), l = FinAccord(events, count, n);
  for (int32_t i = a; i <= l; ++i)
    if (voix(i) && gRappels.liaisonLegato(staff, i)) return true;
  return false;
}

int32_t HampeSelonPortee(PorteeHandle staff, int32_t n) {
  // The result is the next index to handle, so even a refused or skipped note moves the caller's
  // loop forward.
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return n + 1;
  EvenementRecord* ev = Evts(staff);
  int32_t count = Nb(staff);
  if (ev[n].pitch < 0) return n + 1;
  // The explicit stem is cleared before the staff is asked, so it cannot influence the answer,
  // which comes back in bit 0x80 of the slot's output.
  ev[n].stemOverride = 0;
  bool bas = false;
  if ((*staff)->ops.positionPoints != nullptr) {
    EvenementRecord e = ev[n];
    int32_t sortie = 0;
    (*staff)->ops.positionPoints(staff, GetDebutEvenement(staff, n), n, &e, &sortie);
    bas = (sortie & 0x80) != 0;
  }
  int32_t a = DebutAccord(ev, n), l = FinAccord(ev, count, n);
  // Tablature digits are redrawn with the staff; nothing is drawn here.
  if (a != l) {
    // The stems of a chord depend on one another, so the whole chord is computed from its first
    // note and the caller resumes after its last.
    CalculeHampesAccord(staff, a, bas ? 1 : 0);
    return l + 1;
  }
  // The array is fetched again after the calls, so the flags are not written through a pointer
  // taken before them.
  ev = Evts(staff);
  if (bas) {
    ev[n].flags |= EvtHampeBas;
  } else {
    ev[n].flags &= static_cast<uint8_t>(~EvtHampeBas);
  }
  return n + 1;
}

void HampesAutoPlage(PorteeHandle staff, int32_t first, int32_t end) {
  if (staff == nullptr) return;
  int32_t count = Nb(staff);
  first = std::max(first, 0);
  end = std::min(end, count);
  if (first >= end) return;
  EvenementRecord* ev = Evts(staff);
  // Starting in the middle of a chord would give it a vote from part of its notes.
  first = DebutAccord(ev, first);
  int32_t i = first;
  while (i < end) {
    // One block: chords chained by beams.
    int32_t accords[256];
    int32_t temps[256];
    int32_t nb = 0;
    int32_t a = i;
    for (;;) {
      int32_t l = FinAccord(ev, count, a);
      // The arrays hold 256 chords of a block; further ones are walked over but neither vote nor
      // turn.
      if (nb < 256) {
        accords[nb] = a;
        temps[nb] = GetDebutEvenement(staff, a);
        ++nb;
      }
      // The beam flag on the chord's last note tells whether the block goes on. A block that
      // begins before end is followed to its close, even past end, so that its stems agree.
      if (!(ev[l].flags & EvtLigature) || l + 1 >= count) {
        i = l + 1;
        break;
      }
      a = l + 1;
    }
    int32_t sens = SensImpose(staff, ev, count, accords, nb);
    if (sens < 0) {
      int32_t somme = 0;
      for (int32_t k = 0; k < nb; ++k) somme += VoteAccord(staff, ev, count, accords[k], temps[k]);
      // The heights are added up, and zero or more means down: chords at 2 and -5 give -3 and the
      // stems go up.
      sens = somme >= 0 ? 1 : 0;
    }
    for (int32_t k = 0; k < nb; ++k) {
      int32_t d = accords[k], l = FinAccord(ev, count, d);
      bool bas = sens == 1;
      for (int32_t j = l; j >= d; --j) {
        // The direction belongs to the voice of the chord's last note. Walking back, each change
        // of duration enters the other voice, whose stems point the opposite way.
        if (j < l && ev[j].duration != ev[j + 1].duration) bas = !bas;
        // Explicit stems and those of slurred notes keep their direction, whatever the block
        // decided.
        if (ev[j].stemOverride != 0 || AccordAvecLiaison(staff, ev, j)) continue;
        if (((ev[j].flags & EvtHampeBas) != 0) == bas) continue;
        ev[j].flags ^= EvtHampeBas;
      }
    }
  }
  // The slurs are adjusted once, after every block has its final stems, and from the widened
  // start.
  gRappels.ajusteLiaisonsPlage(staff, first, end);
}

void HampesAutoPortee(PorteeHandle staff) {
  if (staff == nullptr || IsPorteeGregorienne(staff) || Nb(staff) == 0) return;
  HampesAutoPlage(staff, 0, Nb(staff));
}

void HampesAutoPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) HampesAutoPortee((*score)->staves[k]);
}

// Works in three passes whose order matters: stems as the staff places them, then the beam flags,
// then the common direction of each block that these flags form. In automatic mode the beat groups
// decide; otherwise the chords of the range are joined, or separated when beam is false, as far as
// the measure allows.
void LigatureAutoPlage(PorteeHandle staff, int32_t first, int32_t end, bool autoMode, bool beam,
                       bool stems) {
  if (staff == nullptr) return;
  int32_t count = Nb(staff);
  if (count == 0) return;
  EvenementRecord* ev = Evts(staff);
  // Both ends are moved out to whole chords; last is inclusive, unlike end.
  first = DebutAccord(ev, std::clamp(first, 0, count - 1));
  int32_t last = FinAccord(ev, count, std::clamp(end - 1, first, count - 1));
  int32_t dernierAccord = DebutAccord(ev, last);
  Beaming b{staff, (*staff)->score};
  if (b.score == nullptr) return;
  // Beams and stems change no measure or key: the notes' places look each measure up once.
  const LotArmures armures;

  if (stems) {
    for (int32_t i = first; i <= last;) {
      if (ev[i].pitch >= 0 && ev[i].stemOverride == 0 && !AccordAvecLiaison(staff, ev, i)) {
        // The maximum guarantees progress by at least one note.
        i = std::max(HampeSelonPortee(staff, i), i + 1);
        ev = Evts(staff);
      } else {
        ++i;
      }
    }
  }

  int32_t debut = first;
  // The beam from the chord before the range depends on the first chord in it, so automatic mode
  // decides that one again too.
  if (autoMode && first > 0) debut = DebutAccord(ev, first - 1);
  const bool selectionIndividuelle = (*staff)->selectedSymbols != 0;
  int32_t t = GetDebutEvenement(staff, debut);
  int32_t accordPrecedent = debut > 0 ? DebutAccord(ev, debut - 1) : -1;
  for (int32_t i = debut; i <= last; ++i) {
    EvenementRecord& e = ev[i];
    e.changed = 0;
    int32_t l = i;
    // With an individual selection the walk stops at the first chord member that is not marked, so
    // d is the duration of the selected part.
    while (l < count - 1 && Chaine(ev[l]) &&
           (!selectionIndividuelle || (ev[l + 1].marks & kMarqueSelectionIndividuelle)))
      ++l;
    const int32_t lChord = FinAccord(ev, count, i);
    const int32_t suivant = lChord + 1 < count ? lChord + 1 : -1;
    const EvenementRecord& L = ev[l];
    const int32_t d = L.duration, fin = t + d;
    int32_t limite = 40320;
    bool memePlace;
    SignatureMesure sig = b.Signature(t);
    if ((NoletMult(L.ratio) > 1 || d % 9 != 0) && sig.IsBeamedTuplets) {
      // The hiding flag is cleared first and set again only when the last written piece is a
      // quarter or longer, or the next note is written that long. A repeated run thus gives the
      // same result.
      uint8_t& drapeaux = ev[l].rest[champs_evenement::kTupletDrapeaux];
      drapeaux &= static_cast<uint8_t>(~kNoletSansLigature);
      int32_t derniere = DureeDernierePartie(staff, l);
      if (derniere >= 40320 || (suivant >= 0 && ValeurEcriteSuivante(ev[suivant]) > 40319))
        drapeaux |= kNoletSansLigature;
      int32_t s = fin - derniere;
      // Tuplets may be joined up to just under a whole note, since a quarter tuplet also needs its
      // grouping; plain notes stop below a quarter.
      limite = 161280;
      memePlace = b.Code(fin - 1) == b.Code(fin) && b.MemeMesure(s, fin);
    } else if (autoMode) {
      int32_t derniere = DureeDernierePartie(staff, l);
      int32_t s = fin - derniere;
      // With groups of 40320, an eighth from 0 to 20160 stays in its group and may be beamed on.
      // The next one ends at 40320, where the following group starts, and the beam breaks.
      memePlace = b.Code(s) == b.Code(fin);
      SignatureMesure sigS = b.Signature(s);
      // The even group code limits the exception to the first and third group. An eighth ending at
      // 40320 goes from code 0 to 1 and may cross; one ending at 80640 goes from 1 to 2 and may
      // not.
      if (!memePlace && EstMesure44(&sigS) && sigS.IsBeamEighthsByFour && b.MemeMesure(s, fin) &&
          derniere == kCroche && d == kCroche && b.Code(s - kCroche) == b.Code(s) &&
          b.Code(fin) == b.Code(fin + kCroche - 1) && b.Code(fin) == b.Code(s) + 1 &&
          b.Code(s) % 2 == 0) {
        // Eighths beam in fours across the group end after beat 1 or beat 3.
        bool suivantCroche = suivant >= 0 && ev[FinAccord(ev, count, suivant)].duration == kCroche;
        bool precedentCroche =
            accordPrecedent >= 0 &&
            DureeDernierePartie(staff, FinAccord(ev, count, accordPrecedent)) == kCroche;
        memePlace = suivantCroche && precedentCroche;
      }
    } else {
      // A chord that ends on the bar line already has its end in the next measure, so no beam
      // crosses the bar.
      memePlace = b.MemeMesure(t, fin);
    }

    bool lie = false;
    // Outside automatic mode the last chord of the range gets no beam, as that would join it to a
    // note that was not chosen. Measure rests and slurred chords on either side also prevent it.
    if (memePlace && suivant >= 0 && i != count - 1 && !(!autoMode && i >= dernierAccord) &&
        e.pitch != HauteurSilenceMesure && ev[suivant].pitch != HauteurSilenceMesure &&
        !AccordAvecLiaison(staff, ev, i) && !AccordAvecLiaison(staff, ev, suivant)) {
      if (!autoMode) {
        lie = beam;
      } else if (EstNoteOuNolet(e) && EstNoteOuNolet(ev[suivant]) &&
                 DureeDernierePartie(staff, i) < limite) {
        // Both sides of the gap must be short enough: the last piece of this note and the first
        // piece of the next.
        int32_t p = PremierePartie(staff, suivant);
        lie = beam && p < limite;
      }
    }
    if (lie) {
      e.flags |= EvtLigature;
    } else {
      e.flags &= static_cast<uint8_t>(~EvtLigature);
    }
    // Every chord member gets its flag, but time moves on only at the last one, because the
    // members sound together.
    if (!Chaine(e)) {
      t += e.duration;
      accordPrecedent = DebutAccord(ev, i);
    }
  }

  if (stems) {
    // A changed beam can alter the vote of a whole block, so the range grows to the ends of the
    // blocks and chords it touches before the stems are decided again.
    int32_t a = first, z = last;
    while (a > 0 && (ev[a - 1].flags & (EvtLigature | EvtChaine))) --a;
    while (z < count - 1 && (ev[z].flags & (EvtLigature | EvtChaine))) ++z;
    HampesAutoPlage(staff, a, z + 1);
  }
}
