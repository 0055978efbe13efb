/*
 * Checks voice parameters per staff, the mark that asks for sung audio to be rendered again, the
 * lookup of staves with lyrics, and the widening and rebeaming of event ranges. The fixture makes
 * a score of four measures, sets it as the current score of a bare document and installs the voice
 * hooks; each test then adds the staves it needs. The hooks and the default-voice flag outlive a
 * test, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/EngineHooks.h"
#include "engine/score/Document.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/score/EvenementRecord.h"
#include "support/ScoreFixture.h"
#include "toolkit/folders/IxelFolders.h"
#include "voice/ChantPortee.h"
#include "voice/Voice.h"

namespace {
class SungStaves : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(4);
    doc.currentScore = score;
    EngineHooks voix{};
    voix.isVoixParDefautChargee = IsVoixParDefautChargee;
    voix.chargeParamVoix = ChargeParamVoix;
    voix.copieParamVoixCourante = CopieParamVoixCourante;
    InstallEngineHooks(voix);
  }
  void TearDown() override {
    // Goes before the base TearDown because it reads the handles through the staves.
    for (PorteeHandle s : staves) IxelDisposeHandle((*s)->voiceParams);
    SetVoixParDefautChargee(false);
    InstallEngineHooks(EngineHooks{});
    ScoreFixture::TearDown();
  }
  std::pair<int32_t, int32_t> Elargit(PorteeHandle staff, int32_t f, int32_t e) {
    ElargitPlageAuxGroupes(staff, &f, &e);
    return {f, e};
  }
};

// Either flag links an event to the one after it, so the last member of a chord or beam goes
// without: a chord of three notes has C on its first two.
constexpr int C = EvtChaine;
constexpr int L = EvtLigature;
TEST_F(SungStaves, SungDirtyMarksTheStavesAudioToRenderAgain) {
  AddStaff();
  AddStaff();
  PorteeHandle a = (*score)->staves[0];
  (*a)->renduChant = 1;
  MarkPartSungDirty(a);
  // The mark is 256 set as a bit: 1 becomes 257 with the low bit kept, and a second call leaves
  // 257 instead of adding again.
  EXPECT_EQ((*a)->renduChant, 257);
  MarkPartSungDirty(a);
  EXPECT_EQ((*a)->renduChant, 257);
  MarkPartSungDirty(nullptr);
  for (int16_t i = 0; i < (*score)->staffCount; ++i) (*(*score)->staves[i])->renduChant = 0;
  MarkAllPartsSungDirty(score);
  MarkAllPartsSungDirty(nullptr);
  for (int16_t i = 0; i < (*score)->staffCount; ++i) EXPECT_EQ((*(*score)->staves[i])->renduChant, 256);
}

}  // namespace

TEST_F(SungStaves, VoiceParametersOnlyForSingableStaves) {
  PorteeHandle instrument = AddStaff({}, TypePorteeNotation);
  EXPECT_FALSE(CreeParamVoixPortee(instrument));
  EXPECT_EQ((*instrument)->sung, 0);
  (*instrument)->lyricsFlag = 1;
  EXPECT_TRUE(CreeParamVoixPortee(instrument));
  EXPECT_EQ((*instrument)->sung, 1);
  EXPECT_EQ((*instrument)->voiceParamsMade, 1);
  EXPECT_EQ(IxelGetHandleSize((*instrument)->voiceParams), 3518);
  Handle avant = (*instrument)->voiceParams;
  (*instrument)->sung = 0;
  EXPECT_TRUE(CreeParamVoixPortee(instrument));
  EXPECT_EQ((*instrument)->voiceParams, avant);
  EXPECT_EQ((*instrument)->sung, 0);  // already made: nothing changes
  EXPECT_FALSE(CreeParamVoixPortee(AddStaff({}, TypePorteeTempo)));
}

TEST_F(SungStaves, PlainchantLoadsTheGregorianPresetWithTheDefaultVoice) {
  PorteeHandle a = AddStaff({}, TypePorteePlainChant);
  EXPECT_TRUE(CreeParamVoixPortee(a));
  EXPECT_STREQ(GetDernierPresetVoix(), "");
  SetVoixParDefautChargee(true);
  PorteeHandle b = AddStaff({}, TypePorteePlainChant);
  // Loading the preset must leave the folder stack as deep as it found it.
  int32_t profondeur = GetFolderStackDepth();
  EXPECT_TRUE(CreeParamVoixPortee(b));
  EXPECT_STREQ(GetDernierPresetVoix(), ":Classical:Gregorian.prv");
  EXPECT_EQ(GetFolderStackDepth(), profondeur);
}

TEST_F(SungStaves, CountingAndPickingStavesWithLyrics) {
  DocumentPartition vide{};
  // Without a score the count is 1 although no staff can be fetched, so a count above 0 does not
  // promise a staff.
  EXPECT_EQ(NbPorteesAvecParoles(&vide), 1);
  EXPECT_EQ(GetNiemePorteeChantee(&vide, 0), nullptr);
  PorteeHandle a = AddStaff();
  PorteeHandle tempo = AddStaff({}, TypePorteeTempo);
  PorteeHandle generee = AddStaff();
  PorteeHandle sans = AddStaff();
  PorteeHandle b = AddStaff();
  // Of the four flagged staves, tempo drops out by its kind and generee by its origin of 2. That
  // leaves a and b, numbered 0 and 1 in score order.
  for (PorteeHandle s : {a, tempo, generee, b}) (*s)->lyricsFlag = 1;
  (*generee)->origin = 2;
  (void)sans;
  EXPECT_EQ(NbPorteesAvecParoles(&doc), 2);
  EXPECT_EQ(GetNiemePorteeChantee(&doc, 0), a);
  EXPECT_EQ(GetNiemePorteeChantee(&doc, 1), b);
  EXPECT_EQ(GetNiemePorteeChantee(&doc, 2), nullptr);
}

TEST_F(SungStaves, WideningToLinkedGroups) {
  // 0-2 a chord, 3-4 beamed, 5 alone, 6-7 a chord at the end
  PorteeHandle s = AddStaff({{60, 20160, C}, {64, 20160, C}, {67, 20160},
                             {60, 10080, L}, {62, 10080}, {64, 40320},
                             {60, 20160, C}, {64, 20160}});
  using P = std::pair<int32_t, int32_t>;
  // The end is exclusive: {0, 3} covers events 0 to 2, and 8 is one past the last event.
  EXPECT_EQ(Elargit(s, 1, 2), (P{0, 3}));  // inside a chord: from its first note, to its end
  EXPECT_EQ(Elargit(s, 4, 4), (P{3, 4}));  // empty: start widened; 4 is not linked
  EXPECT_EQ(Elargit(s, 3, 3), (P{3, 5}));  // empty range at a beamed pair: end over the group
  EXPECT_EQ(Elargit(s, 3, 4), (P{3, 4}));  // 3 and 4 start at different times
  EXPECT_EQ(Elargit(s, 5, 8), (P{5, 8}));  // reaches the last event
  EXPECT_EQ(Elargit(s, 6, 7), (P{6, 8}));  // same start: the chord is completed
}

TEST_F(SungStaves, RebeamingRunsOfChangedEvents) {
  PorteeHandle s = AddStaff({{60, 10080, L}, {62, 10080, L}, {64, 10080}, {65, 10080},
                             {60, 20160, C}, {64, 20160}, {67, 40320}});
  for (int32_t m = 0; m < 4; ++m) Mesure(score, m).signature.BeamMask[0] = 7;  // by quarters
  // Event 0 and the chord's second note, 5, are left unmarked, so the call has to reach them by
  // widening.
  auto marque = [&] {
    Ev(s, 1).changed = 1;
    Ev(s, 2).changed = 1;
    Ev(s, 4).changed = 1;
  };
  auto drapeaux = [&] {
    std::string r;
    for (int32_t i = 0; i < 6; ++i)
      r += std::string(Ev(s, i).flags & L ? "L" : "-") + (Ev(s, i).changed ? "*" : "") + " ";
    return r;
  };
  marque();
  RelieLigaturesPortee(s, 0);
  // Run 1-2 widened back to 0 over the beam and 4 with its chord partner are beamed again
  // by beats: the 16ths of beat 1 together, the eighth chord not to the quarter.
  EXPECT_EQ(drapeaux(), "L L L - - - ");
  (*s)->kind = TypePorteePlainChant;
  // On a plainchant staff nothing is rebeamed: the link removed here stays removed and the changed
  // marks stay set.
  Ev(s, 0).flags = 0;
  marque();
  RelieLigaturesPortee(s, 0);
  EXPECT_EQ(drapeaux(), "- L* L* - -* - ");
}
