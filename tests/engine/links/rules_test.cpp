/*
 * Checks how a staff's rules choose among its symbols, and how the rule table is built, copied,
 * pruned and freed. A rule pairs criteria on shape, pitch, colour and velocity with an instrument
 * and an applied event. LoiCorrespondSymbole tests one rule against one event, while
 * ChercheLoiApplicable searches the staff's table by index. The criteria tests use rules built on
 * the stack; the later ones go through NouvelleLoi, which stores the rules in a handle on the
 * staff. Sounds are tried in both directions, from a symbol to its instrument and from an
 * instrument number back to a symbol that yields it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/instruments/Instruments.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/SlotsObjets.h"
#include "links_fixture.h"

namespace {

class Rules : public LinksFixture {
 protected:
  // The casts matter to the tables below: a shape of 0xFF fills the whole style byte, and a pitch
  // of -1 makes a rest.
  static EvenementRecord Note(int pitch, int shape = 0, int colour = 0, int velocity = 64) {
    EvenementRecord e;
    InitSymbole(&e, pitch, 40320);
    e.style = static_cast<uint8_t>(shape);
    SetCouleurEvenement(e, static_cast<int16_t>(colour));
    e.velocity = static_cast<uint8_t>(velocity);
    e.cachedStart = 0;
    return e;
  }
  // A rule with no criterion but those set by the caller.
  static LoiRecord Rule() {
    LoiRecord r{};
    // Zero-filling is not enough, since 0 would be a pitch or colour to compare with; -1 switches
    // the criterion off.
    r.ShapeCriterion = r.PitchCriterion = r.ColorCriterion = -1;
    r.MaxVelocityCriterion = 127;
    r.PitchCriterionAccidental = 2;
    return r;
  }
};

// The rules differ from the neutral one in one respect each, so a failing row points to a single
// criterion. Velocity bounds are inclusive: 80 passes a maximum of 80 and 81 does not. With any
// octave set, 74 meets criterion 62 because they are 12 apart, while 75 is 13 away.
TEST_F(Rules, CriteriaTest) {
  LoiRecord shape = Rule(), pitch = Rule(), colour = Rule(), velocity = Rule(), octave = Rule();
  shape.ShapeCriterion = 3;
  pitch.PitchCriterion = 62;
  colour.ColorCriterion = 5;
  velocity.IsVelocityCriterion = 1;
  velocity.MinVelocityCriterion = 40;
  velocity.MaxVelocityCriterion = 80;
  octave.PitchCriterion = 62;
  octave.IsAnyOctave = 1;
  struct Cas {
    const LoiRecord* rule;
    EvenementRecord symbol;
    bool matches;
  } cas[] = {
      {&shape, Note(60, 3), true},
      {&shape, Note(60, 4), false},
      {&shape, Note(60, 0xFF), true},  // no shape meets any shape criterion
      {&pitch, Note(62), true},
      {&pitch, Note(74), false},
      {&pitch, Note(-1), false},
      {&octave, Note(74), true},
      {&octave, Note(75), false},
      {&colour, Note(60, 0, 5), true},
      {&colour, Note(60, 0, 6), false},
      {&colour, Note(60, 0, -1), true},
      {&velocity, Note(60, 0, 0, 80), true},
      {&velocity, Note(60, 0, 0, 81), false},
      {&velocity, Note(-1, 0, 0, 10), true},  // a rest skips the velocity test
  };
  for (const Cas& c : cas)
    EXPECT_EQ(LoiCorrespondSymbole(nullptr, &c.symbol, nullptr, c.rule, 0), c.matches)
        << +c.symbol.pitch << " " << +c.symbol.style << " " << GetCouleurEvenement(c.symbol);
}

// A criterion of 60 stands for the tonic itself, and the key shifts it by the tonic's distance
// from C, folded to the nearer side. For G, 7 becomes -5 and the pitch caught is 60 - 5 = 55. An
// alteration of 1 raises the tonic a semitone, 3 lowers it, and 0 or 2 leaves it alone.
TEST_F(Rules, KeyRelativePitchFollowsTheTonic) {
  struct Cas {
    uint8_t degre;
    int8_t alteration;
    int pitch;
  } cas[] = {
      {4, 0, 55},  // G: 7 semitones, folded to -5
      {3, 1, 66},  // F sharp: +6 stays
      {5, 3, 56},  // A flat: 8, folded to -4
      {0, 2, 60},
  };
  for (const Cas& c : cas) {
    MakeScore(2);
    PorteeHandle s = Staff({{60, 40320}});
    ArmureRecord key;
    InitArmure(0, ModeMajeur, &key);
    key.toniqueDegre = c.degre;
    key.toniqueAlteration = c.alteration;
    SetReglagePorteeMesure(s, 0, &key, nullptr, 7, 0, -1);
    LoiRecord r = Rule();
    r.PitchCriterion = 60;
    r.IsKeyRelative = 1;
    EvenementRecord e = Note(c.pitch);
    EXPECT_TRUE(LoiCorrespondSymbole(s, &e, nullptr, &r, 0)) << +c.degre;
    // One semitone higher must fail, which shows that the shifted pitch is compared exactly.
    e = Note(c.pitch + 1);
    EXPECT_FALSE(LoiCorrespondSymbole(s, &e, nullptr, &r, 0)) << +c.degre;
    // Every case needs a score of its own. The fixture's members are reset as well, because gtest
    // runs TearDown again after the body.
    LinksFixture::TearDown();
    staves.clear();
    score = nullptr;
  }
}

// The criterion is an interval written above 60, so 64 means four semitones. With a root of 48,
// the note 64 lies 16 above it, an octave plus four, and matches. Time 100 falls inside both long
// notes; a time of -1 finds no match.
TEST_F(Rules, RootRelativeRules) {
  MakeScore(2);
  PorteeHandle basse = Staff({{48, 161280}});
  PorteeHandle chant = Staff({{64, 161280}});
  LoiRecord third = Rule();
  third.PitchCriterion = 64;  // a major third above the root
  third.IsRootRelative = 1;
  EvenementRecord e = Note(64);
  EXPECT_FALSE(LoiCorrespondSymbole(chant, &e, nullptr, &third, 0));  // no root rule anywhere

  ASSERT_EQ(NouvelleLoi(basse), 0);
  GetLoiPortee(basse, 0)->IsRootNote = 1;
  EXPECT_EQ(GetNoteFondamentale(score, 100), 48);
  EXPECT_TRUE(LoiCorrespondSymbole(chant, &e, nullptr, &third, 100));
  EXPECT_FALSE(LoiCorrespondSymbole(chant, &e, nullptr, &third, -1));
  third.PitchCriterion = 52;  // below 60: never
  EXPECT_FALSE(LoiCorrespondSymbole(chant, &e, nullptr, &third, 100));

  // A rule that is both root and root-relative does not send the search into itself.
  GetLoiPortee(basse, 0)->IsRootRelative = 1;
  GetLoiPortee(basse, 0)->PitchCriterion = 60;
  // The only root rule now depends on a root itself, so none can be found and the answer is -1.
  EXPECT_EQ(GetNoteFondamentale(score, 100), -1);
}

// The first rule of a table starts from defaults and the staff's instrument; a later one copies
// the rule before it, except for the title. The test then follows the table through lookup,
// duplication and removal down to zero rules.
TEST_F(Rules, TableUpkeep) {
  MakeScore(1);
  PorteeHandle s = Staff({{60, 40320}, {62, 40320}});
  (*s)->instrumentIndex = 3;
  ASSERT_EQ(NouvelleLoi(s), 0);
  LoiRecord* r = GetLoiPortee(s, 0);
  EXPECT_EQ(+r->AppliedInstrument, 3);
  EXPECT_EQ(+r->TitleDisplayMode, 1);
  EXPECT_EQ(+r->applique.pitch, 60);
  EXPECT_EQ(+r->applique.velocity, 255);
  EXPECT_EQ(+r->applique.objectSlot, -1);
  EXPECT_EQ(+r->PitchCriterionAccidental, 2);
  std::strcpy(r->Title, "first");
  r->PitchCriterion = 62;
  r->IsContinueProcessing = 1;
  MarqueRecord m{};
  m.Type = 12;
  // The mark gives the first rule a list of its own, so that the copy made next has something to
  // duplicate.
  ASSERT_GE(AjouteMarqueObjet(&r->objetApplique, &m), 0);

  ASSERT_EQ(NouvelleLoi(s), 1);
  LoiRecord* copie = GetLoiPortee(s, 1);
  EXPECT_STREQ(copie->Title, "");
  EXPECT_EQ(+copie->PitchCriterion, 62);
  EXPECT_EQ(+copie->IsContinueProcessing, 1);
  Handle marquesCopie = copie->objetApplique.marques;
  // The first rule is fetched again instead of going through r, since growing the table's handle
  // may move its records.
  Handle marquesSource = GetLoiPortee(s, 0)->objetApplique.marques;
  // The copy holds a separate mark list, so freeing one rule's marks leaves the other's intact.
  EXPECT_NE(marquesCopie, marquesSource);
  // The two rules count as identical although their titles and mark handles differ.
  EXPECT_EQ(ChercheLoiIdentique(s, copie), 0);
  // The event's pitch 62 meets both rules, but a search from index 2 starts past the last one and
  // finds nothing.
  EXPECT_EQ(ChercheLoiApplicable(s, 2, &Ev(s, 1), nullptr, 0), -1);
  EXPECT_TRUE(LoiUtiliseeDansPortee(s, 1));  // reached through the first rule's continue flag

  Handle detache = DupliqueLoisPortee(s);
  ASSERT_NE(detache, nullptr);
  LibereTableLois(detache, 2);

  testing::internal::CaptureStderr();
  // Index 2 equals the rule count and -1 lies below the range: both are reported on stderr and
  // leave the table unchanged.
  SupprimeLoi(s, 2);
  SupprimeLoi(s, -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "BigBadError: OstLois, line 1\nBigBadError: OstLois, line 1\n");
  EXPECT_EQ(+(*s)->ruleCount, 2);
  SupprimeLoi(s, 0);
  // Index 0 again: the second rule has moved down into the place of the first.
  SupprimeLoi(s, 0);
  EXPECT_EQ(+(*s)->ruleCount, 0);
  EXPECT_NE((*s)->rules, nullptr);  // an empty table stays
  EXPECT_EQ(IxelGetHandleSize((*s)->rules), 0);
  Handle vide = DupliqueLoisPortee(s);
  ASSERT_NE(vide, nullptr);
  EXPECT_EQ(IxelGetHandleSize(vide), 0);
  LibereTableLois(vide, 0);
}

// The staff holds pitches 60 and 62, so the rule for 70 catches nothing and goes. The survivors
// keep their order, and the rule for 62 moves from index 2 to 1.
TEST_F(Rules, UnreachedRulesAreRemoved) {
  MakeScore(1);
  PorteeHandle s = Staff({{60, 40320}, {62, 40320}});
  for (int p : {60, 70, 62}) {
    int16_t n = NouvelleLoi(s);
    GetLoiPortee(s, n)->PitchCriterion = static_cast<int16_t>(p);
  }
  SupprimeLoisInutilisees(s);
  ASSERT_EQ((*s)->ruleCount, 2);
  EXPECT_EQ(+GetLoiPortee(s, 0)->PitchCriterion, 60);
  EXPECT_EQ(+GetLoiPortee(s, 1)->PitchCriterion, 62);
}

TEST_F(Rules, DefaultPercussionSet) {
  MakeScore(1);
  PorteeHandle s = Staff({{60, 40320}});
  CreeLoisPercussionDefaut(s, 0, -1);  // the kit chooser is cancelled
  EXPECT_EQ(+(*s)->ruleCount, 0);

  CreeLoisPercussion(s, 0, 2);
  ASSERT_EQ((*s)->ruleCount, 36);
  struct Ligne {
    // Rows count from 1, whereas rules are fetched at row - 1.
    int row, shape, pitch, note;
  } lignes[] = {{1, 0, 65, 36}, {3, 0, 72, 38}, {12, 11, 79, 49}, {36, 5, 74, 82}};
  for (const Ligne& l : lignes) {
    LoiRecord* r = GetLoiPortee(s, static_cast<int16_t>(l.row - 1));
    EXPECT_EQ(+r->ShapeCriterion, l.shape) << l.row;
    EXPECT_EQ(+r->PitchCriterion, l.pitch) << l.row;
    EXPECT_EQ(+r->ColorCriterion, -1);
    const InstrumentRecord& ins = (*score)->instruments[r->AppliedInstrument];
    // A drum sound's number packs its kit and note: kit 2 and note 36 give 20000 + 250 + 36 =
    // 20286.
    EXPECT_EQ(+ins.numero, 20000 + 125 * 2 + l.note) << l.row;
    EXPECT_EQ(+ins.batterie, 1);
    // Channels count from 0 here, so 9 is MIDI's percussion channel 10.
    EXPECT_EQ(+ins.canal, 9);
    EXPECT_STREQ(r->Title, "???");
  }
  EXPECT_EQ(ChercheLoiNotePercussion(score, s, 82), 35);
  EXPECT_EQ(ChercheLoiNotePercussion(score, s, 90), -1);
  CreeLoisPercussion(s, 0, 2);  // rules exist: nothing more
  EXPECT_EQ(+(*s)->ruleCount, 36);

  // A further drum sound gets the first pitch no rule catches, with any shape (0).
  int16_t k = AjouteLoiSon(s, 20000 + 125 * 2 + 83, 0);
  ASSERT_EQ(k, 36);
  EXPECT_EQ(+GetLoiPortee(s, k)->ShapeCriterion, 0);
  EXPECT_EQ(+GetLoiPortee(s, k)->PitchCriterion, 60);
  // The note is recovered from the number: 20333 - 20000 - 2 * 125 = 83.
  EXPECT_EQ((*score)->instruments[GetLoiPortee(s, k)->AppliedInstrument].noteBatterie, 83);
  // Being a drum staff is not enough; without rules it does not use them.
  EXPECT_FALSE(UtiliseLois(Staff({}, TypePorteeBatterie)));
  EXPECT_TRUE(UtiliseLois(s));
}

TEST_F(Rules, ApplyingRulesAndSounds) {
  MakeScore(1);
  PorteeHandle s = Staff({{60, 40320}});
  int16_t piano = CreeInstrumentNumero(score, 1, "Piano", 0);
  (*s)->instrumentIndex = piano;
  int16_t n = NouvelleLoi(s);
  LoiRecord* r = GetLoiPortee(s, n);
  r->ShapeCriterion = 4;
  r->PitchCriterion = 65;
  r->ColorCriterion = 7;
  r->AppliedInstrument = CreeInstrumentNumero(score, 41, "Violin", 0);

  EvenementRecord e = Note(60);
  EXPECT_EQ(GetNumeroInstrumentSymbole(s, &e, nullptr, 0), 1);
  // This works backwards from a sound: the rule whose instrument has number 41 writes its criteria
  // into the event. Pitch, shape and colour become 65, 4 and 7, so the same event then resolves to
  // 41 instead of the staff's own 1.
  EXPECT_TRUE(AppliqueLoiInstrument(s, &e, nullptr, 0, 41));
  EXPECT_EQ(+e.pitch, 65);
  EXPECT_EQ(+e.style, 4);
  EXPECT_EQ(GetCouleurEvenement(e), 7);
  EXPECT_EQ(GetNumeroInstrumentSymbole(s, &e, nullptr, 0), 41);
  // No rule leads to an instrument numbered 99, so the call reports failure.
  EXPECT_FALSE(AppliqueLoiInstrument(s, &e, nullptr, 0, 99));

  // A trigger no rule catches.
  AppliqueLoiSymbole(s, &e, nullptr, -1, 0);
  EXPECT_EQ(ChercheLoiApplicable(s, 0, &e, nullptr, 0), -1);

  // A new sound rule for a pitched sound takes a free shape and no pitch.
  int16_t k = AjouteLoiSon(s, 12, 0);
  ASSERT_EQ(k, 1);
  LoiRecord* son = GetLoiPortee(s, k);
  EXPECT_EQ(+son->PitchCriterion, -1);
  EXPECT_EQ(+son->ShapeCriterion, 1);
  EXPECT_STREQ(son->Title, "???");
  EXPECT_EQ((*score)->instruments[son->AppliedInstrument].numero, 12);
}

}  // namespace
