/*
 * Edits notes on piano roll staves and checks the resulting events, the note boxes shown and the
 * remembered duration. Notes are stored as a sequence in which rests hold later notes in place, so
 * the tests of adding, removing, cutting, joining and resizing also check that the other notes
 * keep their times. Roll makes the staves, all in one score, and a test compares either the raw
 * events or the boxes from Notes. Hooks for removal and for the knob dialogue are installed before
 * a test and emptied after it.
 */
#include "engine/editing/NotesPianoRoll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/stafftypes/GrillePortee.h"
#include "support/ScoreFixture.h"
#include "toolkit/core/StateResets.h"

namespace {

// A quarter is 40320 ticks, so four steps to the quarter are 40320 / 4 = 10080 ticks long.
constexpr int32_t kPas = 10080;  // 4/4 with subdivision 4

// The item the knob dialogue hook reports as chosen; a negative value means cancelled. It is a
// global because the hook's lambda captures nothing.
int16_t gItemPotard = -1;

class NotesPianoRoll : public ScoreFixture {
 protected:
  PorteeHandle s = nullptr;

  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    s = Roll({});
    RappelsPianoRoll r{};
    r.supprimeSilencesFinaux = [](PorteeHandle staff) { SupprimeSilencesFinaux(staff); };
    r.supprimeSymbole = [](PorteeHandle staff, int32_t n) { SupprimeSymbolePianoRoll(staff, n); };
    InstalleRappelsPianoRoll(r);
    RappelsTypesPortee t{};
    t.dialoguePotard = [](int16_t, int16_t* item) {
      if (gItemPotard < 0) return false;
      *item = gItemPotard;
      return true;
    };
    InstalleRappelsTypesPortee(t);
  }
  void TearDown() override {
    // The hooks outlive the fixture, so empty ones replace them, and the chosen item goes back to
    // cancelled before the next test.
    InstalleRappelsPianoRoll(RappelsPianoRoll{});
    InstalleRappelsTypesPortee(RappelsTypesPortee{});
    gItemPotard = -1;
    RunStateResets(StateLayer::kEngine);
    ScoreFixture::TearDown();
  }

  // Adds a staff to the same score, so a test can have several. AddStaff has already put it at the
  // back of staves, hence size() - 1 as its index. The pitch range starts at 48 to 71, which the
  // widening checks rely on.
  PorteeHandle Roll(std::initializer_list<Evt> evts) {
    PorteeHandle p = AddStaff(evts, TypePorteePianoRoll);
    (*p)->index = static_cast<int16_t>(staves.size() - 1);
    (*p)->gridSubdivision = 4;
    (*p)->pitchLow = 48, (*p)->pitchHigh = 71;
    return p;
  }

  static EvenementRecord Note(int pitch, int duration) {
    EvenementRecord r;
    InitSymbole(&r, pitch, duration);
    return r;
  }

  // (pitch, start, end) of the notes as the roll shows them.
  struct Boite {
    int pitch, debut, fin;
    bool operator==(const Boite&) const = default;
  };
  // Rests have a negative pitch and are left out, and the bounds include a free-time delay. Tests
  // can so compare where notes lie without depending on how the rests are split.
  std::vector<Boite> Notes(PorteeHandle p) {
    std::vector<Boite> v;
    for (int32_t i = 0; i < (*p)->eventCount; i++) {
      if (Ev(p, i).pitch < 0) continue;
      int32_t a = 0, b = 0;
      GetBornesEvenementPianoRoll(p, i, &a, &b);
      v.push_back({Ev(p, i).pitch, a, b});
    }
    return v;
  }
  // Needs at least one event, since an empty staff would give index -1.
  int LastPitch(PorteeHandle p) { return Ev(p, (*p)->eventCount - 1).pitch; }
};

TEST_F(NotesPianoRoll, GridModeRoundsDurationAndTime) {
  struct Cas {
    int32_t duree, temps, dureeAttendue, debutAttendu;
  };
  // Durations go to the nearest step but not below one: 15000 / 10080 is 1.49 and gives one step,
  // 16000 is 1.59 and gives two, 5000 is 0.50 and still gives one. The time 25000 is 2.48 steps
  // and lands on 20160. The order of the rows matters, as the last takes its 10080 from the row
  // before.
  const Cas cas[] = {
      {15000, 25000, 10080, 20160},
      {16000, 25000, 20160, 20160},
      {5000, 25000, 10080, 20160},
      {10080, 40321, 10080, 40320},
      {0, 0, 10080, 0},  // no duration: the last one used
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.duree);
    PorteeHandle p = Roll({});
    EvenementRecord r = Note(60, c.duree);
    const int32_t i = AjouteEvenementPianoRoll(p, &r, c.temps, 0);
    ASSERT_GE(i, 0);
    EXPECT_EQ(Ev(p, i).pitch, 60);
    EXPECT_EQ(Ev(p, i).duration, c.dureeAttendue);
    EXPECT_EQ(GetDebutEvenement(p, i), c.debutAttendu);
    EXPECT_EQ(LastPitch(p), 60);  // no trailing rest
    EXPECT_EQ(DureePianoRoll(), c.dureeAttendue);
    EXPECT_EQ(GetDureeCourante(), c.dureeAttendue);
  }
  // A rest is not added; the range widens to a new pitch.
  EvenementRecord silence = Note(-1, 10080);
  EXPECT_EQ(AjouteEvenementPianoRoll(s, &silence, 0, 0), -1);
  EXPECT_EQ((*s)->eventCount, 0);
  EvenementRecord haute = Note(90, 10080);
  ASSERT_GE(AjouteEvenementPianoRoll(s, &haute, 0, 0), 0);
  EXPECT_EQ((*s)->pitchHigh, 90);
}

TEST_F(NotesPianoRoll, IndexFollowsTheNoteWhenRestsMerge) {
  // Two bars of rests are made before the note, then merged into one.
  EvenementRecord r = Note(64, 10080);
  // The index returned has to be the one after the merge; an index from before it would no longer
  // lead to the note.
  const int32_t i = AjouteEvenementPianoRoll(s, &r, 2 * 161280, 0);
  ASSERT_GE(i, 0);
  EXPECT_EQ(Ev(s, i).pitch, 64);
  EXPECT_EQ(GetDebutEvenement(s, i), 2 * 161280);
}

TEST_F(NotesPianoRoll, FreeTimeKeepsTheOffsetFromTheGrid) {
  (*s)->pianoRoll.rollFreeTime = 1;
  EvenementRecord r = Note(60, 10080);
  int32_t i = AjouteEvenementPianoRoll(s, &r, 25000, 0);
  ASSERT_GE(i, 0);
  EXPECT_EQ(GetDebutEvenement(s, i), 20160);
  // 25000 - 20160 leaves 4840 ticks. One unit of startDelay is 40320 / 256 = 157.5 ticks, so the
  // delay is about 30.73.
  EXPECT_NEAR(Ev(s, i).startDelay, 4840 / 157.5, 1e-4);
  EXPECT_FLOAT_EQ(Ev(s, i).playedLength, 100.0f);
  int32_t a = 0, b = 0;
  GetBornesEvenementPianoRoll(s, i, &a, &b);
  EXPECT_NEAR(a, 25000, 1);
  // The played length becomes whole ticks: 1.5 of 3 ticks plays 1.
  PorteeHandle p = Roll({});
  (*p)->pianoRoll.rollFreeTime = 1;
  EvenementRecord court = Note(60, 3);
  court.playedLength = 50.0f;
  i = AjouteEvenementPianoRoll(p, &court, 25000, 0);
  ASSERT_GE(i, 0);
  EXPECT_NEAR(Ev(p, i).playedLength, 100.0 / 3, 1e-4);
  EXPECT_EQ(Ev(p, i).duration, 3);
  // Snap 1 rounds the time down and leaves offset and length alone.
  PorteeHandle q = Roll({});
  (*q)->pianoRoll.rollFreeTime = 1;
  EvenementRecord cale = Note(60, 7000);
  cale.playedLength = 80.0f;
  i = AjouteEvenementPianoRoll(q, &cale, 25000, 1);
  ASSERT_GE(i, 0);
  EXPECT_EQ(GetDebutEvenement(q, i), 20160);
  EXPECT_EQ(Ev(q, i).startDelay, 0.0f);
  EXPECT_EQ(Ev(q, i).playedLength, 80.0f);
  // The duration stays as given: in free time 7000 is not rounded to a step.
  EXPECT_EQ(Ev(q, i).duration, 7000);
}

TEST_F(NotesPianoRoll, RemovalLeavesRestsAndKeepsTimes) {
  PorteeHandle p = Roll({{60, kPas}, {62, kPas}, {64, kPas}});
  EXPECT_TRUE(SupprimeSymbolePianoRoll(p, 1));
  EXPECT_EQ(Contenu(p), (Contenus{{60, kPas}, {-1, kPas}, {64, kPas}}));
  EXPECT_FALSE(SupprimeSymbolePianoRoll(p, 1));  // already a rest
  EXPECT_TRUE(SupprimeSymbolePianoRoll(p, 2));   // the last note: nothing after the first
  EXPECT_EQ(Contenu(p), (Contenus{{60, kPas}}));
  // A chord member that does not advance time goes from the list.
  PorteeHandle c = Roll({{60, kPas, EvtChaine}, {64, kPas}, {67, kPas}});
  // 60 is chained to 64 and shares its start, so taking it out moves nothing and no rest is
  // needed. Index 5 lies past the end and gives false.
  EXPECT_TRUE(SupprimeSymbolePianoRoll(c, 0));
  EXPECT_EQ(Contenu(c), (Contenus{{64, kPas}, {67, kPas}}));
  EXPECT_FALSE(SupprimeSymbolePianoRoll(c, 5));
}

TEST_F(NotesPianoRoll, CutGivesTwoNotes) {
  PorteeHandle p = Roll({{60, 4 * kPas}});
  // The cut has to fall strictly inside the note, since at either end one of the two pieces would
  // be empty.
  EXPECT_FALSE(CoupeNotePianoRoll(p, 0, 4 * kPas));  // at the end: nothing to cut
  EXPECT_FALSE(CoupeNotePianoRoll(p, 0, 0));
  EXPECT_EQ(Notes(p), (std::vector<Boite>{{60, 0, 40320}}));
  EXPECT_TRUE(CoupeNotePianoRoll(p, 0, kPas));
  EXPECT_EQ(Notes(p), (std::vector<Boite>{{60, 0, 10080}, {60, 10080, 40320}}));
}

TEST_F(NotesPianoRoll, JoinCoversTheNotesBetween) {
  PorteeHandle p = Roll({{60, kPas}, {62, kPas}, {-1, kPas}, {60, kPas}});
  // The third argument is the direction, true for forward; the fourth says whether to join or just
  // test.
  EXPECT_FALSE(JointNotePianoRoll(p, 1, true, false));  // no later 62
  EXPECT_FALSE(JointNotePianoRoll(p, 2, false, false));  // a rest
  EXPECT_TRUE(JointNotePianoRoll(p, 0, true, false));
  EXPECT_EQ((*p)->eventCount, 4);  // the test changes nothing
  // The second 60 runs from 30240 to 40320, so the joined note takes that end. 62 lies in between
  // and stays, now overlapped.
  EXPECT_TRUE(JointNotePianoRoll(p, 0, true, true));
  EXPECT_EQ(Notes(p), (std::vector<Boite>{{60, 0, 40320}, {62, 10080, 20160}}));

  // Backward from the later note, which lends its record.
  PorteeHandle q = Roll({{60, kPas}, {60, kPas}});
  Ev(q, 1).velocity = 99;
  EXPECT_TRUE(JointNotePianoRoll(q, 1, false, true));
  ASSERT_EQ(Notes(q), (std::vector<Boite>{{60, 0, 20160}}));
  EXPECT_EQ(Ev(q, 0).velocity, 99);
}

TEST_F(NotesPianoRoll, SelectionJoinsLookForSelectedPartners) {
  PorteeHandle p = Roll({{60, kPas}, {60, kPas}, {60, kPas}});
  Ev(p, 0).marks |= kSymboleSelectionne;
  Ev(p, 2).marks |= kSymboleSelectionne;
  // 9 is neither answer, so the checks on trouve show it was written even when no partner is
  // found.
  uint8_t trouve = 9;
  // The second value is 0 for a test and 1 for a real join.
  ParametreJointure test{1, 0};
  EXPECT_EQ(JointurePrecedente(p, 0, &test, &trouve), 0);
  EXPECT_EQ(trouve, 0);
  EXPECT_EQ(JointureSuivante(p, 0, &test, &trouve), 1);
  EXPECT_EQ(trouve, 1);
  EXPECT_EQ((*p)->eventCount, 3);
  // Selected only: the partner is the third note, the unselected one between stays; the
  // joined note is no longer selected.
  ParametreJointure joint{1, 1};
  EXPECT_EQ(JointureSuivante(p, 0, &joint, &trouve), 1);
  EXPECT_EQ(Notes(p), (std::vector<Boite>{{60, 0, 30240}, {60, 10080, 20160}}));
  EXPECT_EQ(Ev(p, 0).marks & kSymboleSelectionne, 0);
}

TEST_F(NotesPianoRoll, ResizeMovesOneEdge) {
  PorteeHandle p = Roll({{60, kPas}, {-1, kPas}, {64, kPas}});
  Ev(p, 2).objectSlot = 3;
  uint8_t continuer = 0;
  // The first value is 1 for the right edge and 0 for the left; with 2.0 a one-step note becomes
  // two steps long in both cases. 60 ends at 20160 instead of 10080, and 64 starts at 10080
  // instead of 20160 while its end stays at 30240.
  ParametreRetaille droite{1, 2.0f};
  EXPECT_EQ(RetailleNoteSelectionnee(p, 0, &droite, &continuer), 1);
  EXPECT_EQ(continuer, 1);
  // The left edge of the last note moves back a step; its object slot stays with it.
  const int32_t dernier = (*p)->eventCount - 1;
  ParametreRetaille gauche{0, 2.0f};
  EXPECT_EQ(RetailleNoteSelectionnee(p, dernier, &gauche, &continuer), 1);
  EXPECT_EQ(Notes(p), (std::vector<Boite>{{60, 0, 20160}, {64, 10080, 30240}}));
  EXPECT_EQ(Ev(p, (*p)->eventCount - 1).objectSlot, 3);
}

TEST_F(NotesPianoRoll, NoteCommands) {
  struct Cas {
    int code;
    int velocite;
    float decalage, joue;
    int velociteAttendue;
    float decalageAttendu, joueAttendu;
  };
  // Codes 13 and 15 change the delay within 0 to 256: 250 stops at 256 and 5 at 0. Codes 17 and 19
  // step the played length by 32: 360 gives 392 and 20 stops at 0, but 380 would reach 412 and
  // goes back to 100. Codes 10, 14 and 18 restore velocity, delay and length, and code 1 restores
  // delay and length together.
  const Cas cas[] = {
      {9, 120, 0, 100, 127, 0, 100},    {11, 10, 0, 100, 0, 0, 100},    {10, 5, 0, 100, 64, 0, 100},
      {13, 64, 250, 100, 64, 256, 100}, {13, 64, 8, 100, 64, 16, 100},  {15, 64, 5, 100, 64, 0, 100},
      {14, 64, 40, 100, 64, 0, 100},    {17, 64, 0, 380, 64, 0, 100},   {17, 64, 0, 360, 64, 0, 392},
      {19, 64, 0, 20, 64, 0, 0},        {19, 64, 0, 100, 64, 0, 68},    {18, 64, 0, 250, 64, 0, 100},
      {1, 64, 40, 250, 64, 0, 100},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.code);
    EvenementRecord r = Note(60, kPas);
    r.velocity = static_cast<uint8_t>(c.velocite);
    r.startDelay = c.decalage;
    r.playedLength = c.joue;
    AppliqueCommandeNote(s, 0, &r, c.code);
    EXPECT_EQ(r.velocity, c.velociteAttendue);
    EXPECT_FLOAT_EQ(r.startDelay, c.decalageAttendu);
    EXPECT_FLOAT_EQ(r.playedLength, c.joueAttendu);
    EXPECT_EQ(r.pitch, 60);
  }
}

TEST_F(NotesPianoRoll, PitchCommandsStayOnTheKeys) {
  struct Cas {
    int hauteur, code, attendue;
  };
  // Codes 3 and 4 step by a semitone, 5 and 6 by an octave. A step that would leave 0 to 127 is
  // not made at all: 120 + 12 is 132, so the pitch stays 120 and is not cut to 127.
  const Cas cas[] = {{60, 3, 61}, {60, 4, 59}, {60, 5, 72}, {60, 6, 48},
                     {127, 3, 127}, {120, 5, 120}, {0, 4, 0}, {11, 6, 11}};
  for (const Cas& c : cas) {
    EvenementRecord r = Note(c.hauteur, kPas);
    AppliqueCommandeNote(s, 0, &r, c.code);
    EXPECT_EQ(r.pitch, c.attendue) << c.hauteur << " code " << c.code;
  }
  // Only the steps made widen the range.
  EXPECT_EQ((*s)->pitchLow, 48);
  // 60 + 12 = 72 raised the top from 71; the refused steps from 127 and 120 did not.
  EXPECT_EQ((*s)->pitchHigh, 72);
  // On the event itself, through the selection walk's value.
  PorteeHandle p = Roll({{60, kPas}});
  int32_t code = 5;
  EXPECT_EQ(AppliqueCommandeNoteSelection(p, 0, &code, nullptr), 1);
  EXPECT_EQ(Ev(p, 0).pitch, 72);
  EXPECT_EQ((*p)->pitchHigh, 72);
  // The chord command leaves the event alone and the record as a rest.
  code = 7;
  EXPECT_EQ(AppliqueCommandeNoteSelection(p, 0, &code, nullptr), 1);
  EXPECT_EQ(Ev(p, 0).pitch, 72);
}

TEST_F(NotesPianoRoll, GridKnobSetsTheSubdivision) {
  PorteeHandle p = Roll({{60, kPas}, {62, kPas}});
  // The result is true when the setting changes; cancelling, picking the present value or an item
  // outside the choices gives false.
  EXPECT_FALSE(ClicGrillePianoRoll(nullptr, p, PointPartition{20, 10}));  // cancelled
  gItemPotard = 3;                                             // 4, the current value
  EXPECT_FALSE(ClicGrillePianoRoll(nullptr, p, PointPartition{20, 10}));
  gItemPotard = 10;  // not a choice
  EXPECT_FALSE(ClicGrillePianoRoll(nullptr, p, PointPartition{20, 10}));
  gItemPotard = 5;  // 8
  EXPECT_TRUE(ClicGrillePianoRoll(nullptr, p, PointPartition{20, 10}));
  EXPECT_EQ(GetSubdivisionMesure(p, 0), 8);
  EXPECT_EQ((*p)->fichier.DefaultDrumDivision, 8);
  EXPECT_EQ(GetPasGrillePortee(p, 0, nullptr), 5040);
  // A later bar gets a setting of its own (the staff's first setting at bar 0, as staves have).
  ArmureRecord key{};
  ClefRecord clef{};
  ASSERT_TRUE(InsertToolAction(score, p, 0, &key, &clef, TranspositionAucune, 0, 0, -1));
  gItemPotard = 7;  // 16
  PixelToBarIndex(score, 0);  // the layout made once
  // 4 past the start keeps the click inside bar 2, and bar 1 has to keep its 8.
  const int32_t x = BarStartX(score, 2) + 4;
  EXPECT_TRUE(ClicGrillePianoRoll(nullptr, p, PointPartition{x, 20}));
  const int32_t m = PixelToBarIndex(score, x);
  ASSERT_EQ(m, 2);
  EXPECT_EQ(GetSubdivisionMesure(p, m), 16);
  EXPECT_EQ(GetSubdivisionMesure(p, m - 1), 8);
}

TEST_F(NotesPianoRoll, PositionCheckReportsDistantBoxes) {
  PorteeHandle p = Roll({{60, kPas}, {62, kPas}});
  (*p)->pianoRoll.rollFreeTime = 1;
  // 64 * 157.5 = 10080, so the note is shown from 20160 to 30240 while its place in the sequence
  // is 10080 to 20160.
  Ev(p, 1).startDelay = 64.0f;  // 10080 ticks late: a whole step
  testing::internal::CaptureStdout();
  CheckPosNotesPianoRoll(p);
  const std::string sortie = testing::internal::GetCapturedStdout();
  // Its start and its end both lie a step away.
  EXPECT_EQ(sortie, "CheckPosNotesPianoRoll error on symbol 1\nCheckPosNotesPianoRoll error on symbol 1\n");
}

}  // namespace
