/*
 * Checks the numbers that shape a tie or slur: the block kept at the link's start symbol, the
 * points worked out from it, and the settings that steer the bend. The usual path is to make a
 * score, lay out a staff, join two symbols, call CalculeFormeLiaison with a side, then read the
 * block back. Negative heights and vertical offsets point up, towards a link above the notes.
 * Automatic shaping is off from SetUp on, because it could change blocks between these steps; the
 * two tests that need it switch it on themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/layout/ReglagesGraveur.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Partition.h"
#include "links_fixture.h"

namespace {

// Higher pitches sit higher on the staff: y = -4 x pitch.
int32_t ShapePositionPoints(PorteeHandle, int32_t, int32_t, EvenementRecord* ev, int32_t*) {
  return -4 * ev->pitch;
}

class LinkShape : public LinksFixture {
 protected:
  void SetUp() override {
    SetAjusteCouleAutomatiques(false);
    GetReglagesCoulees(nullptr, &saved);
  }
  void TearDown() override {
    SetAjusteCouleAutomatiques(true);
    LinksFixture::TearDown();
  }
  // Needs a score: SetUp makes none, so each test calls MakeScore first.
  PorteeHandle Laid(std::initializer_list<Evt> evts) {
    PorteeHandle s = Staff(evts);
    (*s)->ops.positionPoints = ShapePositionPoints;
    (*s)->layoutValues[0] = 8;   // head width
    (*s)->layoutValues[1] = 16;  // line spacing: half-space 8
    return s;
  }
  static BlocLiaison Bloc(PorteeHandle s, int32_t n) {
    BlocLiaison b{};
    EXPECT_TRUE(GetDonneesLiaison(s, n, &b));
    return b;
  }
  ReglagesCoulees saved{};
};

TEST_F(LinkShape, TieTakesTheTableShape) {
  struct Cas {
    bool dessus;
    bool debutBas;
    // A dot adds half the value and a second dot a quarter: 40320, then 60480, then 70560.
    int32_t duree;  // 0, 1 or 2 dots
    bool finBas;
    // Dots push the start right when the stem is on the tie's side: above a stem-up note it goes
    // 8, 15, 19 for 0, 1 and 2 dots. Below a stem-up note it stays 4 with or without a dot.
    int debutDx, finDx, dy, hauteur;
  } cas[] = {
      {true, false, 40320, false, 8, 2, -4, -460},
      {true, false, 60480, false, 15, 2, -4, -460},
      {true, false, 70560, true, 19, 2, -4, -460},
      {true, true, 60480, false, 5, 2, -4, -460},
      {false, false, 60480, false, 4, 3, 5, 490},
      {false, false, 40320, true, 4, -2, 5, 490},
      {false, true, 60480, true, 12, -2, 5, 490},
      {false, true, 70560, false, 16, 3, 5, 490},
  };
  for (const Cas& c : cas) {
    MakeScore(2);
    PorteeHandle s = Laid({{60, c.duree}, {60, 40320}});
    if (c.debutBas) Ev(s, 0).flags |= EvtHampeBas;
    if (c.finBas) Ev(s, 1).flags |= EvtHampeBas;
    ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLiaisons));
    // Type 2 marks the link as a tie; the type must be set before the shaping, which gives ties
    // and slurs different shapes.
    SetTypeLiaison(s, 0, 2);
    CalculeFormeLiaison(s, 0, c.dessus, false);
    BlocLiaison b = Bloc(s, 0);
    EXPECT_EQ(+b.debutDx, c.debutDx) << c.dessus << c.debutBas << c.duree;
    EXPECT_EQ(+b.finDx, c.finDx) << c.dessus << c.finBas;
    EXPECT_EQ(+b.debutDy, c.dy);
    EXPECT_EQ(+b.finDy, c.dy);
    EXPECT_EQ(+b.hauteur, c.hauteur);
    EXPECT_EQ(+b.typeLien, 2);
    EXPECT_EQ(+b.positionControle, 500);
    // The base TearDown ends this row's score; the class's own would also switch automatic shaping
    // back on for the rows after. Since the base one runs again after the test, the staves and the
    // score are forgotten here.
    LinksFixture::TearDown();
    staves.clear();
    score = nullptr;
  }
}

TEST_F(LinkShape, ManualTieKeptUnlessForced) {
  MakeScore(2);
  PorteeHandle s = Laid({{60, 40320}, {60, 40320}});
  ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLiaisons));
  SetTypeLiaison(s, 0, 2);
  BlocLiaison b = Bloc(s, 0);
  b.manuel = 1;
  b.hauteur = 1234;
  SetDonneesLiaison(s, 0, &b);
  // Without force a block marked manual is left alone; with force it is shaped again and loses the
  // mark.
  CalculeFormeLiaison(s, 0, true, false);
  EXPECT_EQ(+Bloc(s, 0).hauteur, 1234);
  CalculeFormeLiaison(s, 0, true, true);
  EXPECT_EQ(+Bloc(s, 0).hauteur, -460);
  EXPECT_EQ(+Bloc(s, 0).manuel, 0);
}

TEST_F(LinkShape, SlurHeightIsNeverZero) {
  struct Cas {
    int16_t minimal;
    bool dessus;
  } cas[] = {{0, true}, {0, false}, {20, true}, {20, false}};
  for (const Cas& c : cas) {
    ReglagesCoulees r = saved;
    r.SlurMinimalBend = c.minimal;
    MakeScore(2);
    SetReglagesCoulees(score, &r);
    // Two rests (pitch -1) lie between the ends, so no note in the middle bends the slur.
    PorteeHandle s = Laid({{60, 40320}, {-1, 40320}, {-1, 40320}, {65, 40320}});
    ASSERT_TRUE(RelieSymboles(s, 0, s, 3, JeuLiaisons));
    CalculeFormeLiaison(s, 0, c.dessus, false);
    int16_t h = Bloc(s, 0).hauteur;
    if (c.dessus) {
      EXPECT_LE(h, -1) << c.minimal;
    } else {
      EXPECT_GE(h, 1) << c.minimal;
    }
    if (c.minimal == 0) {
      // The sign of the height carries the side, so a height of 0 would lose it; with no minimal
      // bend the result stops at 1 on the proper side.
      EXPECT_EQ(h, c.dessus ? -1 : 1);
    }
    LinksFixture::TearDown();
    staves.clear();
    score = nullptr;
  }
}

// The tie and slur settings belong to each score: setting one score's leaves the others.
TEST_F(LinkShape, EachScoreKeepsItsOwnTieAndSlurSettings) {
  auto coulees = [](PartitionHandle p) {
    ReglagesCoulees r{};
    GetReglagesCoulees(p, &r);
    return std::vector<int>{r.SlurMinimalBend, r.SlurMaximalBend, r.SlurBendModerator, r.StemLineThickNess};
  };
  auto tenue = [](PartitionHandle p) {
    ReglagesTenues t{};
    GetReglagesTenues(p, &t);
    return std::vector<int>{t.UpwardTieDeltaXStart, t.DownwardTieDeltaYCurve};
  };
  PartitionHandle autre = NouvellePartition(nullptr);
  ASSERT_NE(autre, nullptr);
  MakeScore(2);  // a cleared record reads as the defaults too
  const std::vector<int> defaut = coulees(nullptr);
  EXPECT_EQ(coulees(score), defaut);
  EXPECT_EQ(coulees(autre), defaut);
  const ReglagesCoulees r{60, 120, 10, 2};
  SetReglagesCoulees(autre, &r);
  ReglagesTenues t{};
  t.UpwardTieDeltaXStart = 3;
  t.DownwardTieDeltaYCurve = -2;
  SetReglagesTenues(autre, &t);
  EXPECT_EQ(coulees(autre), (std::vector<int>{60, 120, 10, 2}));
  EXPECT_EQ(tenue(autre), (std::vector<int>{3, -2}));
  EXPECT_EQ(coulees(score), defaut);
  EXPECT_EQ(tenue(score), (std::vector<int>{0, 0}));
  EXPECT_EQ(coulees(nullptr), defaut);

  // A slur is bent by its own score's settings.
  auto hauteur = [&](const ReglagesCoulees* reglages) {
    if (reglages) SetReglagesCoulees(score, reglages);
    PorteeHandle s = Laid({{60, 40320}, {-1, 40320}, {-1, 40320}, {65, 40320}});
    EXPECT_TRUE(RelieSymboles(s, 0, s, 3, JeuLiaisons));
    CalculeFormeLiaison(s, 0, true, false);
    return Bloc(s, 0).hauteur;
  };
  const int16_t ordinaire = hauteur(nullptr);
  ReglagesCoulees forte{400, 800, 0, 1};
  EXPECT_LT(hauteur(&forte), ordinaire);
  EXPECT_EQ(coulees(autre), (std::vector<int>{60, 120, 10, 2}));
  LiberePartition(autre);
}

TEST_F(LinkShape, HighNoteRaisesTheSlur) {
  struct Forme {
    int16_t hauteur;
    int8_t debutDy;
  };
  auto forme = [&](int milieu) {
    MakeScore(2);
    PorteeHandle s = Laid({{60, 40320}, {milieu, 40320}, {62, 40320}});
    EXPECT_TRUE(RelieSymboles(s, 0, s, 2, JeuLiaisons));
    CalculeFormeLiaison(s, 0, true, false);
    BlocLiaison b = Bloc(s, 0);
    LinksFixture::TearDown();
    staves.clear();
    score = nullptr;
    return Forme{b.hauteur, b.debutDy};
  };
  // The ends stand at y -240 and -248; a middle note of 40 stands at -160, well under the slur,
  // while 84 stands at -336, higher than both ends.
  Forme bas = forme(40), haut = forme(84);
  std::printf("%d %d / %d %d\n", bas.hauteur, bas.debutDy, haut.hauteur, haut.debutDy);
  EXPECT_LT(+haut.hauteur, bas.hauteur);

  // The same slur shaped again after its middle note rose follows the note.
  MakeScore(2);
  PorteeHandle s = Laid({{60, 40320}, {40, 40320}, {62, 40320}});
  ASSERT_TRUE(RelieSymboles(s, 0, s, 2, JeuLiaisons));
  CalculeFormeLiaison(s, 0, true, false);
  const int16_t avant = Bloc(s, 0).hauteur;
  EXPECT_EQ(avant, bas.hauteur);
  Ev(s, 1).pitch = 84;
  CalculeFormeLiaison(s, 0, true, false);
  EXPECT_LT(+Bloc(s, 0).hauteur, avant);
}

// The whole score's shaping gives each slur the shape it has alone, where the staves' notes
// share their times and values: a note over the bar line ends its slur at its last piece on a
// staff that cuts notes, at its head on one that does not.
TEST_F(LinkShape, ShapingTheScoreKeepsEachStaffsOwnPieces) {
  MakeScore(2);
  PorteeHandle a = Laid({{60, 40320}, {84, 40320}, {62, 40320}, {62, 80640}});
  PorteeHandle b = Laid({{60, 40320}, {84, 40320}, {62, 40320}, {62, 80640}});
  (*b)->fichier.IsUncutNotes = 1;
  std::vector<BlocLiaison> avant, seules;
  for (PorteeHandle s : {a, b}) {
    ASSERT_TRUE(RelieSymboles(s, 0, s, 3, JeuLiaisons));
    SetSensLiaison(s, 0, true);
    avant.push_back(Bloc(s, 0));
    CalculeFormeLiaison(s, 0, true, false);
    seules.push_back(Bloc(s, 0));
  }
  // The two shapes must differ, or a staff shaped with the other's pieces would pass unseen.
  EXPECT_NE(+seules[0].hauteur, +seules[1].hauteur);
  // Both staves go back to their blocks from before the shaping, so the pass over the score can't
  // just keep the earlier results.
  SetDonneesLiaison(a, 0, &avant[0]);
  SetDonneesLiaison(b, 0, &avant[1]);
  SetAjusteCouleAutomatiques(true);
  AjusteLiaisonsAutomatiques(score);
  for (size_t k = 0; k < 2; ++k) {
    const BlocLiaison f = Bloc(k == 0 ? a : b, 0);
    EXPECT_EQ(+f.hauteur, +seules[k].hauteur) << k;
    EXPECT_EQ(+f.debutDy, +seules[k].debutDy) << k;
    EXPECT_EQ(+f.finDy, +seules[k].finDy) << k;
  }
}

TEST_F(LinkShape, SideChangeAndOption) {
  MakeScore(2);
  PorteeHandle s = Laid({{60, 40320}, {64, 40320}, {67, 40320}});
  ASSERT_TRUE(RelieSymboles(s, 0, s, 2, JeuLiaisons));
  BlocLiaison b = Bloc(s, 0);
  b.hauteur = 700;
  SetDonneesLiaison(s, 0, &b);
  SetSensLiaison(s, 0, true);
  b = Bloc(s, 0);
  // Changing side flips the sign and keeps the size; the ends also move to 8 above their notes.
  EXPECT_EQ(+b.hauteur, -700);
  EXPECT_EQ(+b.debutDy, -8);
  EXPECT_EQ(+b.finDy, -8);
  SetSensLiaison(s, 0, false);
  EXPECT_EQ(+Bloc(s, 0).hauteur, 700);

  // With the option off the edit entry points change nothing.
  b = Bloc(s, 0);
  // Height 700 is not what the shaping would give, so a block left byte for byte equal proves that
  // none of these calls shaped it.
  AjusteLiaisonsSymbole(s, 1);
  AjusteLiaisonsPlage(s, 0, 2, true);
  AjusteLiaisonsAutourSymbole(s, 0, true);
  AjusteLiaisonsAutomatiques(score);
  BlocLiaison apres = Bloc(s, 0);
  EXPECT_EQ(std::memcmp(&apres, &b, sizeof b), 0);

  // With it on, a range edit under the slur shapes it again.
  SetAjusteCouleAutomatiques(true);
  // The range 1 to 2 leaves out the start symbol, yet the slur from 0 is found and shaped.
  AjusteLiaisonsPlage(s, 1, 2, false);
  EXPECT_NE(+Bloc(s, 0).hauteur, 700);
  EXPECT_EQ(+(*score)->resolutionH, 72);  // the shaping layout is undone
}

TEST_F(LinkShape, SettersWithoutSlotAreReported) {
  MakeScore(1);
  PorteeHandle s = Laid({{60, 40320}});
  testing::internal::CaptureStderr();
  SetParamsLiaisonCoulee(s, 0, 1, 1, 500, 100, 1, 1);
  SetCouleurLiaison(s, 0, 3);
  SetDecalageDebutLiaison(s, 0, 1, 1);
  SetDecalageFinLiaison(s, 0, 1, 1);
  EXPECT_EQ(GetHauteurLiaisonCoulee(s, 0), 0);
  SetLiaisonCouleeDefaut(s, 0, JeuLiaisons);
  // Six calls, six messages in call order; the last, from the default setter, repeats the 257 of
  // the colour setter.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "BigBadError: OstLiaisonCoule, line 256\n"
            "BigBadError: OstLiaisonCoule, line 257\n"
            "BigBadError: OstLiaisonCoule, line 259\n"
            "BigBadError: OstLiaisonCoule, line 260\n"
            "BigBadError: OstLiaisonCoule, line 263\n"
            "BigBadError: OstLiaisonCoule, line 257\n");
  EXPECT_EQ(GetValeurLiaisonCoulee(s, 0), 0);
  EXPECT_EQ(+Ev(s, 0).objectSlot, -1);
}

TEST_F(LinkShape, DefaultBlockFollowsTheStem) {
  MakeScore(2);
  PorteeHandle s = Laid({{60, 40320}, {64, 40320}});
  // The stem is turned down before the linking, since RelieSymboles builds the default block from
  // it: stem down puts the link above, at -1000.
  Ev(s, 0).flags |= EvtHampeBas;
  ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLiaisons));
  BlocLiaison b = Bloc(s, 0);
  EXPECT_EQ(+b.hauteur, -1000);
  EXPECT_EQ(+b.debutDy, -8);
  EXPECT_EQ(+b.finDy, -8);
  EXPECT_EQ(+b.epaisseur, 10);

  BlocLiaison modele{};
  modele.debutDx = -3;
  modele.manuel = 1;
  modele.hauteur = 900;
  SetModeleLiaisonCoulee(&modele);
  BlocLiaison lu;
  GetModeleLiaison(&lu);
  // The model takes the height but not the start offset or the manual mark, which read back as -8
  // and 0.
  EXPECT_EQ(+lu.debutDx, -8);
  EXPECT_EQ(+lu.manuel, 0);
  EXPECT_EQ(+lu.hauteur, 900);
  InitModeleLiaison(nullptr);
}

TEST_F(LinkShape, PointsFromTheBlock) {
  MakeScore(2);
  PorteeHandle s = Laid({{60, 40320}, {62, 40320}, {64, 40320}});
  ASSERT_TRUE(RelieSymboles(s, 0, s, 2, JeuLiaisons));
  SetParamsLiaisonCoulee(s, 0, 0, 0, 250, -1000, 0, 0);
  PointLiaison a, k, e;
  PorteeHandle fin = nullptr;
  int32_t symbole = -2;
  ASSERT_TRUE(CalculePointsLiaison(false, s, 0, false, -1, &a, &k, &e, nullptr, JeuLiaisons, &fin,
                                   &symbole));
  EXPECT_EQ(fin, s);
  EXPECT_EQ(symbole, 2);
  EXPECT_EQ(+a.x, GetXEvenement(s, 0));
  // Symbols 0 and 2 have pitches 60 and 64, so y is -240 and -256. Position 250 puts the control
  // point a quarter of the way along, and height -1000 puts it one half-space of 8 over the
  // middle: -248 - 8 = -256.
  EXPECT_EQ(+a.y, -240);
  EXPECT_EQ(+e.y, -256);
  EXPECT_EQ(+k.x, a.x + (e.x - a.x) / 4);
  EXPECT_EQ(+k.y, (a.y + e.y) / 2 - 8);
  // A symbol that starts no link gives false, and the end symbol found before is overwritten with
  // -1.
  EXPECT_FALSE(CalculePointsLiaison(false, s, 1, false, -1, &a, &k, &e, nullptr, JeuLiaisons,
                                    &fin, &symbole));
  EXPECT_EQ(symbole, -1);
}

// A slur end on its note's stem side clears the stem's end; on the head side it keeps near the
// head (8 points off, a little more where the other end's stem lifts the slur).
TEST_F(LinkShape, SlurEndsClearTheStemsOnTheirSide) {
  struct Cas {
    bool debutBas, finBas, dessus;
  } cas[] = {{false, false, true}, {false, false, false}, {true, true, true},
             {true, true, false},  {false, true, false},  {true, false, true}};
  for (const Cas& c : cas) {
    MakeScore(2);
    PorteeHandle s = Laid({{60, 10080}, {62, 10080}});
    if (c.debutBas) Ev(s, 0).flags |= EvtHampeBas;
    if (c.finBas) Ev(s, 1).flags |= EvtHampeBas;
    ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLiaisons));
    SetSensLiaison(s, 0, c.dessus);
    CalculeFormeLiaison(s, 0, c.dessus, false);
    const BlocLiaison b = Bloc(s, 0);
    auto verifie = [&](int8_t dy, bool bas, const char* bout) {
      const int32_t sens = c.dessus ? -1 : 1;
      const int32_t ecart = dy * sens;
      // The stem, longer than two head clearances, stands between the head and a stem-side end.
      if (bas != c.dessus) {
        EXPECT_GT(ecart, 16) << bout << " " << c.debutBas << c.finBas << c.dessus;
      } else {
        EXPECT_GE(ecart, 8) << bout << " " << c.debutBas << c.finBas << c.dessus;
        EXPECT_LT(ecart, 16) << bout << " " << c.debutBas << c.finBas << c.dessus;
      }
    };
    verifie(b.debutDy, c.debutBas, "start");
    verifie(b.finDy, c.finBas, "end");
    LinksFixture::TearDown();
    staves.clear();
    score = nullptr;
  }
}

// The control point's height alone is the one the whole computation gives, for any block.
TEST_F(LinkShape, ControlHeightMatchesTheControlPoint) {
  struct Cas {
    int8_t debutDy, finDy;
    // The last row holds the extreme values of its fields, where a sum made in too small a type
    // would overflow.
    int16_t hauteur;
  } cas[] = {{0, 0, 0}, {-8, -8, -1000}, {8, 5, 1000}, {-30, 12, 333}, {127, -128, -32768}};
  MakeScore(2);
  PorteeHandle s = Laid({{60, 10080}, {67, 10080}, {64, 10080}});
  ASSERT_TRUE(RelieSymboles(s, 0, s, 2, JeuLiaisons));
  for (const Cas& c : cas) {
    SetParamsLiaisonCoulee(s, 0, 3, c.debutDy, 500, c.hauteur, -2, c.finDy);
    PointLiaison a, k, e;
    ASSERT_TRUE(CalculePointsLiaison(false, s, 0, false, -1, &a, &k, &e, nullptr, JeuLiaisons, nullptr, nullptr));
    int32_t y = 0;
    PorteeHandle fin = nullptr;
    ASSERT_TRUE(CalculeYControleLiaison(s, 0, Ev(s, 0).objectSlot, &y, &fin));
    EXPECT_EQ(fin, s);
    EXPECT_EQ(y, k.y) << +c.debutDy << " " << +c.finDy << " " << c.hauteur;
  }
  int32_t y = 0;
  // Symbol 1 carries no link, so there is no control point to give.
  EXPECT_FALSE(CalculeYControleLiaison(s, 1, Ev(s, 1).objectSlot, &y, nullptr));
}

}  // namespace
