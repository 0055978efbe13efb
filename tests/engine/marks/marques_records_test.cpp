// The vocabulary of note marks: the origin list, default origins and offsets, twin kinds, kind
// groups, and what a new mark starts with.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/marks/Marks.h"

namespace {

// The order is a ring that closes from 16 back to 128. The code 48 is outside it: its successor is
// 128, its index is -1 and its icon is 260, the one 128 has.
TEST(MarquesOrigines, TheOriginListCyclesAndAnswersForCodesOutsideIt) {
  // 128 stands at both ends so that the loop, which reads cycle[i + 1] and stops one short, also
  // checks the wrap.
  const uint8_t cycle[] = {128, 192, 0, 64, 32, 96, 16, 128};
  for (size_t i = 0; i + 1 < sizeof cycle; ++i) EXPECT_EQ(OrigineMarqueSuivante(cycle[i]), cycle[i + 1]) << int(cycle[i]);
  EXPECT_EQ(OrigineMarqueSuivante(48), 128);
  struct Cas {
    int origin, index, icon;
  };
  for (const Cas c : {Cas{128, 0, 260}, Cas{192, 1, 261}, Cas{0, 2, 262}, Cas{64, 3, 263}, Cas{32, 4, 258},
                      Cas{96, 5, 259}, Cas{16, 6, 272}, Cas{48, -1, 260}}) {
    EXPECT_EQ(GetIndexOrigineMarque(c.origin), c.index) << c.origin;
    EXPECT_EQ(GetIconeOrigineMarque(c.origin), c.icon) << c.origin;
    // The way back holds for listed codes only: 48 has index -1, which would return 128.
    if (c.index >= 0) {
      EXPECT_EQ(GetOrigineMarqueIndex(c.index), c.origin);
    }
  }
  // Outside the list's positions the code is the first one, never a read past the table.
  for (int p : {-1, 7, 1000}) EXPECT_EQ(GetOrigineMarqueIndex(p), 128) << p;
}

TEST(MarquesOrigines, DefaultOriginsByKind) {
  struct Cas {
    int kind, origin;
  };
  // The rows sit on both sides of a change: kind 10 gives 96 and 11 gives -1, which means no
  // default; 1357 gives 32 and 1358 gives -1.
  for (const Cas c : {Cas{1, 96}, Cas{10, 96}, Cas{11, -1}, Cas{29, 128}, Cas{39, 128}, Cas{47, -1}, Cas{49, 128},
                      Cas{50, 192}, Cas{57, 0}, Cas{60, 0}, Cas{98, 128}, Cas{101, 0}, Cas{102, 64}, Cas{103, 0},
                      Cas{104, 0}, Cas{105, -1}, Cas{0, -1}, Cas{1005, 32}, Cas{1357, 32}, Cas{1358, -1}}) {
    // Both functions must give the same answer for a kind, -1 included.
    EXPECT_EQ(GetOrigineDefautMarque(c.kind), c.origin) << c.kind;
    EXPECT_EQ(ValeurDefautMarque(c.kind), c.origin) << c.kind;
  }
}

TEST(MarquesDecalages, DefaultOffsetsByOriginKindAndStem) {
  struct Cas {
    int16_t kind;
    uint8_t origin;
    bool stemDown;
    int x, y;
  };
  // For 52 and 54 the stem matters: 52 at origin 64 gets (-5, 13) with the stem down and (3, 17)
  // otherwise. The last four pairs of kind and origin have no offset of their own and give (0, 0).
  const Cas cas[] = {
      {52, 64, true, -5, 13}, {52, 64, false, 3, 17}, {54, 0, true, -4, -18}, {54, 0, false, 3, -10},
      {94, 0, false, 0, 1},   {7, 0, false, 5, -3},   {1, 64, false, -6, -5}, {106, 64, false, 0, -14},
      {45, 128, false, 4, -3}, {50, 192, false, 2, -20}, {19, 32, false, -5, -5}, {98, 32, false, -4, 15},
      {60, 16, false, 0, 0},  {60, 96, false, 0, 0},  {1100, 64, false, 0, 0}, {200, 0, false, 0, 0},
  };
  for (const Cas& c : cas) {
    MarqueRecord m{};
    m.Type = c.kind;
    m.Origin = c.origin;
    // Starting from 9 shows that the call itself clears the tablature offsets; m{} would already
    // have left them at 0.
    m.XOffsetTablature = 9;
    m.YOffsetTablature = 9;
    DecalagesDefautMarque(&m, c.stemDown);
    EXPECT_EQ(m.XOffset, c.x) << c.kind << " at " << int(c.origin);
    EXPECT_EQ(m.YOffset, c.y) << c.kind << " at " << int(c.origin);
    EXPECT_EQ(m.XOffsetTablature, 0);
    EXPECT_EQ(m.YOffsetTablature, 0);
  }
}

TEST(MarquesJumelles, AlongStemMarksTakeTheirTwinForTheStem) {
  struct Cas {
    int16_t kind;
    uint8_t along;
    int32_t stemDown;
    int16_t after;
  };
  // With the flag set, 49 becomes 50 for a stem down and 50 becomes 49 for a stem up, while 50
  // with the stem down already fits and stays. A flag of 0 keeps 49 whatever the stem, and 60 has
  // no twin.
  for (const Cas c : {Cas{49, 1, 1, 50}, Cas{49, 0, 1, 49}, Cas{50, 1, 0, 49}, Cas{50, 1, 1, 50}, Cas{56, 1, 1, 55},
                      Cas{44, 1, 1, 105}, Cas{105, 1, 0, 44}, Cas{102, 1, 1, 101}, Cas{60, 1, 1, 60}}) {
    MarqueRecord m{};
    m.Type = c.kind;
    m.AlongStemDirection = c.along;
    RetourneMarqueSelonTige(c.stemDown, &m);
    EXPECT_EQ(m.Type, c.after) << c.kind;
  }
}

TEST(MarquesGroupes, KindGroupsAndTheKindsThatDraw) {
  for (int k : {99, 100, 106}) EXPECT_TRUE(EstMarqueTexteOuGraphique(k)) << k;
  for (int k : {98, 110, 31, 34, 106}) EXPECT_TRUE(EstMarqueRedimensionnable(k)) << k;
  EXPECT_FALSE(EstMarqueRedimensionnable(35));
  for (int k : {1, 5, 7, 10}) EXPECT_TRUE(EstMarqueLiaisonCoulee(k)) << k;
  // Kind 6 lies between accepted kinds, so the group is not the plain range 1 to 10.
  for (int k : {6, 11, 12}) EXPECT_FALSE(EstMarqueLiaisonCoulee(k)) << k;
  for (int k : {28, 59, 64, 94, 101, 102, 1200}) EXPECT_TRUE(EstMarqueEviteLignes(k)) << k;
  EXPECT_FALSE(EstMarqueEviteLignes(65));
  // Valid kinds form two ranges, 1 to 112 and 1000 to 1357; the next line tries the numbers just
  // outside them.
  for (int k : {1, 112, 1000, 1357}) EXPECT_TRUE(EstTypeMarqueValide(k)) << k;
  for (int k : {0, -3, 113, 999, 1358, 32767}) EXPECT_FALSE(EstTypeMarqueValide(k)) << k;
}

TEST(MarquesNouvelles, ANewLineMarkStartsWithItsShapeAndTheTextHoldsFiveHundredBytes) {
  ObjetPortee o{};
  ASSERT_EQ(AjouteMarqueSlot(&o, 110), 0);
  const MarqueRecord* m = GetMarqueListe(o.marques, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->XOffset, -8);
  EXPECT_EQ(m->YOffset, 4);
  EXPECT_EQ(m->zone.p.paire[0], 6);
  EXPECT_EQ(m->zone.p.paire[1], -4);
  EXPECT_EQ(m->zone.p.valeurs[0], 12);
  EXPECT_EQ(m->zone.p.valeurs[1], 0);
  EXPECT_EQ(m->zone.p.SlideThickness, 16);
  EXPECT_EQ(m->AlongStemDirection, 1);
  EXPECT_EQ(m->IsPlayed, 1);
  EXPECT_EQ(sizeof m->zone.texte, 512u);
  // The mark list is a separate handle that the test must release. The release works on a copy, so
  // o.marques must not be read afterwards.
  Handle liste = o.marques;
  LibereHandleEtRaz(&liste);
}

TEST(MarquesDecalages, ComputedOffsetsAreHeldToTheByte) {
  // The limits are symmetric: -128 would fit a signed byte but still becomes -127.
  for (auto [v, attendu] : {std::pair{300, 127}, {-300, -127}, {127, 127}, {-128, -127}, {5, 5}})
    EXPECT_EQ(BorneDecalageMarque(v), attendu) << v;
}

}  // namespace
