// The graphic setup dialog's rules: the knob texts, a tab reset, the slur bends kept apart and
// the setup made the user's default.
#include "app/prefs/DialogueGraphicSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "app/prefs/GraphicSetupCfg.h"
#include "support/DossierUtilisateur.h"
#include "engine/score/GraphicSetupPartition.h"
#include "engine/score/InstrumentRecord.h"

namespace {

// Checks the rules behind the graphic setup dialog on plain GraphicSetup records, without opening
// the dialog. The tests that change a record start from Defauts(), so the fields they set by hand
// are its only differences from the defaults. The field table links a tab and item to an offset in
// the record; the tab reset and the slur rule are then judged by the fields they change. The last
// test alone touches the shared default and the user's folder, and it must put both back.
GraphicSetup Defauts() {
  GraphicSetup g;
  InitGraphicSetup(&g);
  return g;
}

TEST(DialogueGraphicSetup, KnobTextShowsTheDifferenceFromTheDefault) {
  // The bracket holds value minus default with its sign, and is left out when they are equal: 0
  // against -5 is 0 - (-5), shown as "0 (+5)".
  struct Cas {
    int16_t value, defaut;
    const char* text;
  } cas[] = {{14, 12, "14 (+2)"}, {12, 12, "12"}, {13, 12, "13 (+1)"}, {9, 12, "9 (-3)"}, {0, -5, "0 (+5)"}};
  for (const Cas& c : cas) {
    char text[256];
    FormateValeurChamp(c.value, c.defaut, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(DialogueGraphicSetup, TableCoversEachFieldOnce) {
  std::set<std::pair<int16_t, int16_t>> items;
  std::set<uint16_t> offsets;
  int n = 0;
  // The table ends at the entry whose item is 0. insert() returns false for a repeated key, so a
  // tab and item pair or an offset used twice fails here.
  for (const ChampGraphicSetup* c = TableReglagesGraphiques(); c->item != 0; ++c, ++n) {
    EXPECT_TRUE(items.insert({c->tab, c->item}).second) << c->tab << "/" << c->item;
    EXPECT_TRUE(offsets.insert(c->offset).second) << c->tab << "/" << c->item;
    EXPECT_LT(c->offset, sizeof(GraphicSetup));
  }
  EXPECT_EQ(n, 102);
  GraphicSetup g = Defauts();
  // The tie knobs reach the upward shape with direction 1.
  const ChampGraphicSetup* largeur = ChampGraphicSetupItem(8, 11);
  ASSERT_NE(largeur, nullptr);
  EXPECT_EQ(MotChamp(&g, *largeur, 0), &g.DownwardTieWidth);
  EXPECT_EQ(MotChamp(&g, *largeur, 1), &g.UpwardTieWidth);
  EXPECT_EQ(MotChamp(&g, *ChampGraphicSetupItem(8, 17), 1), &g.UpwardTieDeltaYCurve);
}

TEST(DialogueGraphicSetup, ResettingATabRestoresItsFieldsOnly) {
  const GraphicSetup d = Defauts();
  GraphicSetup g = d;
  g.SpaceBeforeMultiRest = 1, g.VerticalOffsetMultiRest = 2, g.VerticalOffsetMultiRestNumber = 3;
  g.MultiRestLineWidth = 4, g.MultiRestEdgeLineHeight = 5, g.MultiRestTextSize = 6;
  g.MultiRestTextStyle.font = 20, g.MultiRestTextStyle.face = 1;
  g.SpaceBeforeMultiBar = 77;   // tab 11
  g.StaffLineThickNess = 9;     // tab 1
  EXPECT_TRUE(OngletGraphicSetupDiffere(g, 10));
  RestaureOngletGraphicSetup(&g, 10);
  // Compares every byte from the first multi-rest field up to the first field of tab 11, so it
  // relies on the fields of tab 10 lying together in the record.
  EXPECT_EQ(std::memcmp(&g.SpaceBeforeMultiRest, &d.SpaceBeforeMultiRest,
                        offsetof(GraphicSetup, SpaceBeforeMultiBar) - offsetof(GraphicSetup, SpaceBeforeMultiRest)),
            0);
  EXPECT_FALSE(OngletGraphicSetupDiffere(g, 10));
  EXPECT_EQ(g.SpaceBeforeMultiBar, 77);
  EXPECT_EQ(g.StaffLineThickNess, 9);
  EXPECT_TRUE(OngletGraphicSetupDiffere(g, 11));
  EXPECT_TRUE(OngletGraphicSetupDiffere(g, 1));

  // A style counts by its font and face; tab 8 holds both tie shapes, tab 21 the colours.
  GraphicSetup s = d;
  s.MultiRestTextStyle.size = 40;
  EXPECT_FALSE(OngletGraphicSetupDiffere(s, 10));
  s.UpwardTieTension = 99;
  s.VoiceColors[7] = 3;
  s.IsAmbitusEnabled = 1;
  // Each tab is checked before its own reset, so a reset that spilled into a tab later in this
  // list would fail there.
  for (int16_t tab : {8, 21, 20}) {
    EXPECT_TRUE(OngletGraphicSetupDiffere(s, tab)) << tab;
    RestaureOngletGraphicSetup(&s, tab);
    EXPECT_FALSE(OngletGraphicSetupDiffere(s, tab)) << tab;
  }
  EXPECT_EQ(s.UpwardTieTension, d.UpwardTieTension);
  EXPECT_EQ(s.VoiceColors[7], d.VoiceColors[7]);
}

TEST(DialogueGraphicSetup, SlurBendsStayApart) {
  struct Cas {
    int16_t item, value;
    int16_t min, max, follower;
  } cas[] = {
      {10, 30, 30, 40, 0},   // below the maximum
      {10, 40, 40, 41, 11},  // reaching the maximum pushes it
      {10, 55, 55, 56, 11},
      {11, 25, 24, 25, 10},  // down to the minimum pulls it
      {11, 60, 25, 60, 0},
  };
  for (const Cas& c : cas) {
    GraphicSetup g = Defauts();
    // The rows are worked out from these two defaults. With 25 and 40, setting the minimum (item
    // 10) to 40 moves the maximum to 41, and the call returns 11, the item that followed; 0 means
    // neither had to.
    ASSERT_EQ(g.SlurMinimalBend, 25);
    ASSERT_EQ(g.SlurMaximalBend, 40);
    EXPECT_EQ(ReglePotardCoule(&g, c.item, c.value), c.follower) << c.item << " " << c.value;
    EXPECT_EQ(g.SlurMinimalBend, c.min);
    EXPECT_EQ(g.SlurMaximalBend, c.max);
  }
}

TEST(DialogueGraphicSetup, MakeDefaultWritesTheFile) {
  ResetGraphicSetupDefaut();
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  GraphicSetup g = Defauts();
  g.StaffLineThickNess = 7;
  g.SlurBendModerator = 61;
  ASSERT_TRUE(RendGraphicSetupDefaut(g));
  // Drops the default held in memory, so that 7 and 61 below must come from the file.
  ResetGraphicSetupDefaut();
  ASSERT_TRUE(LitGraphicSetup());
  EXPECT_EQ(GetGraphicSetupDefaut()->StaffLineThickNess, 7);
  EXPECT_EQ(GetGraphicSetupDefaut()->SlurBendModerator, 61);
  utilisateur.Retire();
  ResetGraphicSetupDefaut();
}

}  // namespace
