/*
 * Tests ornaments, playing marks and links on short staves made of one chord and a rest, sometimes
 * with a further note. Marks, grace notes and links live in an object slot that an event refers to
 * by index, -1 meaning none; the slot is created on demand and released once nothing needs it.
 * Arpeggio delays are written into the events themselves when a mark is added, recalculated or
 * removed, while trill, mordent and link values reach the slot through
 * ActualiseOrnementsPartition.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/score/Document.h"
#include "engine/score/Ornements.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/SlotsObjets.h"
#include "engine/selection/SuppressionLiaisons.h"
#include "support/SlotsFixture.h"

namespace {

class Ornaments : public SlotsFixture {
 protected:
  std::vector<int> Delais(PorteeHandle staff, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<int>(Ev(staff, i).startDelay));
    return v;
  }
};

TEST_F(Ornaments, ArpeggioSpreadsFromTheLowestNote) {
  struct Cas {
    std::initializer_list<int> pitches;
    bool downward;
    std::vector<int> delais;
  };
  // With a step of 20, going up from 60 gives 60 a delay of 0, 64 gets 20 and 67 gets 40; downward
  // starts from 67 instead. A repeated pitch takes no step of its own.
  const Cas cas[] = {
      {{67, 64, 60}, false, {40, 20, 0}},
      {{67, 64, 60}, true, {0, 20, 40}},
      {{67, 60, 60}, false, {20, 0, 7}},  // the second 60 keeps its delay
  };
  for (const Cas& c : cas) {
    PorteeHandle staff = Accord(c.pitches);
    // 7 is a value the spread never produces here, so a note that was left alone can be told from
    // one set to 0.
    for (int i = 0; i < 3; ++i) Ev(staff, i).startDelay = 7.0f;
    EtaleArpegeAccord(&Ev(staff, 0), 1, (*staff)->eventCount, 0, 20, c.downward);
    EXPECT_EQ(Delais(staff, 3), c.delais);
    // The event count passed in includes the rest, so the spread has to stop at the end of the
    // chord by itself. The unary plus hands the macro a plain value instead of a reference to the
    // field.
    EXPECT_EQ(+Ev(staff, 3).startDelay, 0.0f);  // the rest after the chord
  }
}

TEST_F(Ornaments, ArpeggioMarkSpreadsAndItsRemovalClears) {
  PorteeHandle staff = Accord({67, 64, 60});
  // The mark sits on the lowest note only, yet the whole chord is spread at once, with a step of
  // 20.
  ASSERT_EQ(AjouteMarqueEvenement(staff, 2, 98, 0, 0, 0, false), 0);
  EXPECT_EQ(Delais(staff, 3), (std::vector<int>{40, 20, 0}));
  GetObjetSymbole(staff, 2)->arpegeDescendant = 1;
  GetObjetSymbole(staff, 2)->arpegePas = 10;
  // Writing the slot's fields does not touch the events; the delays change only with this
  // recalculation.
  RecalculeArpegesPortee(staff);
  EXPECT_EQ(Delais(staff, 3), (std::vector<int>{0, 10, 20}));
  // An edited copy of the slot carries its parameters back.
  ObjetPortee copie;
  ASSERT_EQ(GetObjetPortee(staff, Ev(staff, 2).objectSlot, &copie), 1);
  copie.arpegePas = 30;
  // Copies the parameters back and refreshes the delays too: step 30, still downward, gives 0, 30,
  // 60. The copy's own data is released afterwards by the caller.
  ReporteParametresMarque(staff, 2, 98, &copie);
  LibereObjetData(&copie);
  EXPECT_EQ(Delais(staff, 3), (std::vector<int>{0, 30, 60}));
  SupprimeMarqueSymbole(staff, 2, 0);
  EXPECT_EQ(Delais(staff, 3), (std::vector<int>{0, 0, 0}));
}

TEST_F(Ornaments, GraceNotesFillInOrderAndTheSeventeenthFails) {
  PorteeHandle staff = Accord({64});
  EXPECT_EQ(AjouteAppogiature(staff, 1, 0, 1, 2, false, -1), -1);  // a rest
  // Position -1 appends, and the result is the index of the new grace note, so three calls give 0,
  // 1 and 2.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(AjouteAppogiature(staff, 0, 0, static_cast<int8_t>(i + 1), 2, true, -1), i);
  // Inserting at 1 pushes the later ones back: 1, 2, 3 becomes 1, 9, 2, 3.
  ASSERT_EQ(AjouteAppogiature(staff, 0, 1, 9, 1, false, 1), 1);
  const Appogiature* a = AppogiaturesLues(GetObjetSymbole(staff, 0));
  const int attendus[4] = {1, 9, 2, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i].PitchOffset, attendus[i]) << i;
  EXPECT_EQ(a[1].IsAfter, 1);
  EXPECT_EQ(a[1].Velocity, -1);
  for (int i = 4; i < 16; ++i) ASSERT_EQ(AjouteAppogiature(staff, 0, 0, 0, 2, false, -1), i);
  // Sixteen is the limit, for appending and for inserting alike. The insertion at 0 fails before
  // anything shifts, so the first offset is still 1.
  EXPECT_EQ(AjouteAppogiature(staff, 0, 0, 5, 2, false, -1), -1);
  EXPECT_EQ(AjouteAppogiature(staff, 0, 0, 5, 2, false, 0), -1);
  EXPECT_EQ(NbAppogiaturesObjet(staff, &Ev(staff, 0)), 16);
  EXPECT_EQ(AppogiaturesLues(GetObjetSymbole(staff, 0))[0].PitchOffset, 1);
}

TEST_F(Ornaments, RemovingTheLastGraceNoteFreesTheSlot) {
  PorteeHandle staff = Accord({64});
  AjouteAppogiature(staff, 0, 0, 1, 2, false, -1);
  AjouteAppogiature(staff, 0, 0, 2, 2, false, -1);
  // The remaining grace note moves down to index 0, which is why the same call removes it next.
  // After that there is no slot, and a further removal returns 0.
  EXPECT_EQ(SupprimeAppogiature(staff, 0, 0), 1);
  EXPECT_EQ(NbAppogiaturesObjet(staff, &Ev(staff, 0)), 1);
  EXPECT_EQ(AppogiaturesLues(GetObjetSymbole(staff, 0))[0].PitchOffset, 2);
  EXPECT_EQ(SupprimeAppogiature(staff, 0, 0), 1);
  EXPECT_EQ(+Ev(staff, 0).objectSlot, -1);
  EXPECT_EQ(SupprimeAppogiature(staff, 0, 0), 0);
}

TEST_F(Ornaments, TrillAndMordentIntervalsOnE) {
  PorteeHandle staff = Accord({64});
  struct Cas {
    int kind, interval;
  };
  // F natural, F flat, F sharp, F natural above E.
  for (Cas c : {Cas{31, 1}, Cas{32, 0}, Cas{33, 2}, Cas{34, 1}})
    EXPECT_EQ(IntervalleTrille(staff, &Ev(staff, 0), 0, c.kind), c.interval) << c.kind;

  ArmureRecord key;
  GetArmureAtTemps(staff, 0, &key);
  struct Mordant {
    int kind;
    int16_t v[4];
  };
  // Semitones from the main note in playing order, with 127 filling the unused places: kind 29
  // plays D, E, F as -2, 0, 1. Kind 40 yields no notes at all.
  const Mordant cas[] = {{29, {-2, 0, 1, 127}}, {30, {1, 0, -2, 127}}, {36, {0, 1, 127, 127}},
                         {37, {0, -2, 127, 127}}, {38, {1, 0, 1, 127}}, {39, {-2, 0, -2, 127}},
                         {40, {127, 127, 127, 127}}};
  for (const Mordant& m : cas) {
    int16_t out[4];
    MordentIntervalles(score, staff, &Ev(staff, 0), 0, &key, m.kind, out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], m.v[i]) << m.kind << " " << i;
  }
}

TEST_F(Ornaments, TrillsFollowTheKeyInForce) {
  PorteeHandle staff = Accord({70, 66});  // B flat and F sharp
  ArmureRecord fa;
  std::memset(&fa, 0, sizeof fa);
  InitArmure(8, 1, &fa);  // F major: B flat
  // IntervalleTrille gets no key argument and looks it up on the staff, so the key must be stored
  // first; MordentIntervalles is handed fa directly.
  ASSERT_GE(SetReglagePorteeMesure(staff, 0, &fa, nullptr, 0, 0, -1), 0);
  // B flat to C; F sharp, outside the key, to G.
  EXPECT_EQ(IntervalleTrille(staff, &Ev(staff, 0), 0, 31), 2);
  EXPECT_EQ(IntervalleTrille(staff, &Ev(staff, 1), 1, 31), 1);
  // The lower neighbour of B flat is A, that of F sharp is E.
  int16_t out[4];
  MordentIntervalles(score, staff, &Ev(staff, 0), 0, &fa, 37, out);
  EXPECT_EQ(out[1], -1);
  MordentIntervalles(score, staff, &Ev(staff, 1), 1, &fa, 37, out);
  EXPECT_EQ(out[1], -2);
  LibereReglagesPortee(staff);
}

// Event 0 is linked to event 2 because its outgoing id 5 equals the other's incoming id; event 1
// is the rest between them. The refresh copies what the link needs into event 0's slot: the
// interval 67 - 64 = 3, the target's microtone 50 and the link's own value 9.
TEST_F(Ornaments, OrnamentRefreshFillsTheSlotAndTheLinkedNote) {
  PorteeHandle staff = Accord({64});
  Append(staff, {67, 40320});
  ASSERT_EQ(AjouteMarqueEvenement(staff, 0, 33, 0, 0, 0, false), 0);
  ASSERT_EQ(AjouteMarqueEvenement(staff, 0, 36, 0, 0, 0, false), 1);
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  o->liaison.lienSortant = 5;
  o->liaison.typeLien = 1;
  o->liaison.valeur = 9;
  ASSERT_GE(GetOuCreeObjetSymbole(staff, 2), 0);
  GetObjetSymbole(staff, 2)->liaison.lienEntrant = 5;
  GetObjetSymbole(staff, 2)->microtone = 50;
  ActualiseOrnementsPartition(score);
  // Fetched again because a slot was created since o was taken, and that can move the slots.
  o = GetObjetSymbole(staff, 0);
  EXPECT_EQ(+o->intervalleTrille, 2);
  EXPECT_EQ(+o->intervallesMordant[1], 1);
  EXPECT_EQ(+o->intervallesMordant[2], 127);
  EXPECT_EQ(+o->lieTypeLien, 1);
  EXPECT_EQ(+o->lieIntervalle, 3);
  EXPECT_EQ(+o->lieMicrotone, 50);
  EXPECT_EQ(+o->lieValeur, 9);
  EXPECT_EQ(o->lieMemeDebut, 0);
  EXPECT_EQ(+GetObjetSymbole(staff, 2)->proprietaire, 2);

  // The incoming id 5 still needs the slot, so it stays. Once that id is 0 as well, the same call
  // releases it.
  EXPECT_EQ(SupprimeIdLiaisonSortante(staff, 2), 1);  // only the outgoing id is cleared
  EXPECT_EQ(+Ev(staff, 2).objectSlot, 1);
  GetObjetSymbole(staff, 2)->liaison.lienEntrant = 0;
  EXPECT_EQ(SupprimeIdLiaisonSortante(staff, 2), 1);
  EXPECT_EQ(+Ev(staff, 2).objectSlot, -1);
}

TEST_F(Ornaments, FingerComesFromTheFirstFingeringMark) {
  PorteeHandle staff = Accord({64});
  EXPECT_EQ(GetDoigtSymbole(staff, &Ev(staff, 0)), -1);
  AjouteMarqueEvenement(staff, 0, 60, 0, 0, 0, false);
  AjouteMarqueEvenement(staff, 0, 24, 0, 0, 0, false);
  AjouteMarqueEvenement(staff, 0, 22, 0, 0, 0, false);
  // Mark 60 is passed over and 24 decides, giving 2, although 22 follows it. No mark, or no staff,
  // gives -1.
  EXPECT_EQ(GetDoigtSymbole(staff, &Ev(staff, 0)), 2);
  EXPECT_EQ(GetDoigtSymbole(nullptr, &Ev(staff, 0)), -1);
}

TEST_F(Ornaments, ChordPlayingHelpers) {
  PorteeHandle staff = Accord({67, 64, 60});
  Ev(staff, 1).velocity = 90;
  // Replaces the velocity 64 by 70 only where a note still has 64, so the 90 set above survives;
  // the -1 leaves the played length alone.
  RemplaceJeuAccord(&Ev(staff, 0), 2, 4, 70, 64, -1, 100);
  EXPECT_EQ(Ev(staff, 0).velocity, 70);
  EXPECT_EQ(Ev(staff, 1).velocity, 90);
  SetJeuAccord(&Ev(staff, 0), 0, 4, -1, 25);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(+Ev(staff, i).playedLength, 25.0f);
  EXPECT_EQ(+Ev(staff, 3).playedLength, 100.0f);
  // Unlike the replacement above, this sets the whole chord to 127, including the note at 90.
  EXPECT_EQ(AppliqueJeuMarqueAccord(&Ev(staff, 0), 1, 4, 69), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Ev(staff, i).velocity, 127);
}

TEST_F(Ornaments, RemovingEveryLinkOfTheScore) {
  PorteeHandle staff = Accord({64});
  Append(staff, {67, 40320});
  GetOuCreeObjetSymbole(staff, 0);
  GetObjetSymbole(staff, 0)->liaison.lienSortant = 3;
  GetOuCreeObjetSymbole(staff, 2);
  GetObjetSymbole(staff, 2)->ligature.lienSortant = 4;
  AjouteMarqueEvenement(staff, 2, 60, 0, 0, 0, false);
  DocumentPartition doc{};
  doc.currentScore = score;
  SupprimeToutesLiaisons(&doc);
  // This slot held nothing but the link, so it is released with it.
  EXPECT_EQ(+Ev(staff, 0).objectSlot, -1);
  ASSERT_NE(GetObjetSymbole(staff, 2), nullptr);  // its mark keeps the slot
  EXPECT_EQ(+GetObjetSymbole(staff, 2)->ligature.lienSortant, 0);
  EXPECT_EQ((*score)->lastSelectedStaff, 0);
}

}  // namespace
