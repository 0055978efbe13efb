// Beam lines over stem-list runs, stems of rests in a run, partial beams, the beam-line
// drawing, the filing of tuplet entries and the tuplet signs.
#include "engine/CablageMoteur.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/drawing/DessinMiroir.h"

#include "engine/layout/Zoom.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/LigaturesDessin.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "SymbolesFixture.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelTextMode.h"

namespace {

using symbolestest::SymbolesFixture;

// Numbers drawn through the tuplet-number service: where, and which ratio.
struct Nombre {
  uint8_t ratio;
  float x, y;
};
std::vector<Nombre> gNombres;

class DessinLigatures : public SymbolesFixture {
 protected:
  void SetUp() override {
    SymbolesFixture::SetUp();
    PorteeRecord* s = *staff;
    s->tabMarkSizes[1] = 24;  // beam thickness: 12 quarter points a line, 3 units
    s->tabMarkSizes[2] = 12;  // gap 6 quarter points
    s->tabMarkSizes[3] = 100;
    gNombres.clear();
    RappelsLigatures r{};
    r.dessineNombreTuplet = [](uint8_t ratio, uint8_t, Rect* rect, float x, float y) {
      gNombres.push_back({ratio, x, y});
      if (rect != nullptr) *rect = Rect{static_cast<int16_t>(y - 8), static_cast<int16_t>(x - 4),
                                        static_cast<int16_t>(y), static_cast<int16_t>(x + 4)};
      return 8.0f;
    };
    InstalleRappelsLigatures(r);
  }
  void TearDown() override {
    InstalleRappelsLigatures(RappelsLigatures{});
    VideEntreesHampes();
    VideEntreesNolets();
    SymbolesFixture::TearDown();
  }
  // A stem entry at x whose stem spans haut..bas, beamed to the next when lie.
  static int32_t Entree(float x, float haut, float bas, int16_t crochets, bool lie,
                        bool versBas = false, uint8_t ratio = 0x20) {
    EntreeHampe e{};
    e.x = x;
    e.largeurTete = 7;
    e.haut = haut;
    e.bas = bas;
    e.nbCrochets = crochets;
    e.valeur = crochets == 2 ? 10080 : crochets == 1 ? 20160 : 40320;
    e.versBas = versBas ? 1 : 0;
    e.ligature = lie ? 1 : 0;
    e.nolet.ratio = ratio;
    e.nolet.tailleV = 3;
    e.echelle = 100;
    return AjouteEntreeHampe(e);
  }
  static bool Encre(int h, int v) {
    RGBColor c{};
    GetCPixel(static_cast<int16_t>(h), static_cast<int16_t>(v), &c);
    return c.red < 0x8000;
  }
};

TEST_F(DessinLigatures, BeamLineFollowsTheSlopeWithinTheTilt) {
  testsupport::CurrentDrawingPort port(200, 200);
  struct Cas {
    int16_t tilt;
    float innerTop;  // the second stem's own top
    float first, last;
  } cas[] = {
      {100, 53, 60, 39},  // an octave apart: the full slope
      {10, 53, 43, 39},   // 6 x 4 x 10 / 50 = 4 at most
      // A stem whose own top lies above the line (13 units) lifts the whole line.
      {100, 40, 47, 26},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.tilt);
    VideEntreesHampes();
    (*staff)->tabMarkSizes[3] = static_cast<uint8_t>(c.tilt);
    Entree(20, 60, 90, 2, true);
    Entree(40, c.innerTop, 90, 2, true);
    Entree(60, 46, 90, 2, true);
    Entree(80, 39, 90, 2, false);
    DessineLigaturesGroupe(staff, 0, 3, true, nullptr);
    EXPECT_FLOAT_EQ(GetEntreeHampe(0)->haut, c.first);
    EXPECT_FLOAT_EQ(GetEntreeHampe(3)->haut, c.last);
    EXPECT_FLOAT_EQ(GetEntreeHampe(3)->yLigature, c.last);
    EXPECT_FLOAT_EQ(GetEntreeHampe(0)->bas, 90);
  }
}

TEST_F(DessinLigatures, APartRecordCentresAndMovesItsStems) {
  testsupport::CurrentDrawingPort port(200, 200);
  SetZoomResolution(72);
  TablatureRecord part{};
  part.stemOffset = 5;
  struct Cas {
    bool bas, centre;
    float decalage, dy;
  } cases[] = {{false, true, -3.5f, -5}, {true, true, 3.5f, 5}, {true, false, 0.0f, 5}};
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.bas * 10 + c.centre);
    VideEntreesHampes();
    part.stemCentred = c.centre ? 1 : 0;
    Entree(20, 40, 80, 1, true, c.bas);
    Entree(60, 40, 80, 1, false, c.bas);
    DessineLigaturesGroupe(staff, 0, 1, true, nullptr);
    const EntreeHampe sans = *GetEntreeHampe(1);
    VideEntreesHampes();
    Entree(20, 40, 80, 1, true, c.bas);
    Entree(60, 40, 80, 1, false, c.bas);
    DessineLigaturesGroupe(staff, 0, 1, true, &part);
    const EntreeHampe* e = GetEntreeHampe(1);
    EXPECT_FLOAT_EQ(e->decalageX, c.centre ? c.decalage : sans.decalageX);
    EXPECT_FLOAT_EQ(e->haut, sans.haut + c.dy);
    EXPECT_FLOAT_EQ(e->bas, sans.bas + c.dy);
    EXPECT_FLOAT_EQ(e->yLigature, sans.yLigature + c.dy);
  }
}

TEST_F(DessinLigatures, RestsTakeTheStemOfTheirNeighbour) {
  testsupport::CurrentDrawingPort port(200, 200);
  EraseRect(&port.get()->portRect);
  Entree(20, 40, 80, 1, true);
  int32_t r = Entree(50, 0, 0, -20, true);
  Entree(80, 40, 84, 1, false);
  DessineLigaturesGroupe(staff, 0, 2, true, nullptr);
  const EntreeHampe* e = GetEntreeHampe(r);
  EXPECT_FLOAT_EQ(e->bas, 84);  // the next note's
  EXPECT_FLOAT_EQ(e->haut, 40);
  // No stem for the rest: a grey caret at the beam in the score view.
  const int16_t x = static_cast<int16_t>(e->x + e->decalageX);
  RGBColor c{};
  GetCPixel(x, static_cast<int16_t>(e->yLigature), &c);
  EXPECT_GE(c.red, 0x8000);
  EXPECT_LT(c.red, 0xF000);
  EXPECT_FALSE(Encre(x, 60));
}

TEST_F(DessinLigatures, ASixteenthAfterAnEighthGetsAPartialBeam) {
  testsupport::CurrentDrawingPort port(200, 200);
  struct Cas {
    int8_t secondaireMax;
    int partiel;
  } cas[] = {{0, 20}, {8, 8}};  // a third of 60, or the staff's longest partial
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.secondaireMax);
    VideEntreesHampes();
    EraseRect(&port.get()->portRect);
    (*staff)->fichier.SecondaryBeamMaxSize = c.secondaireMax;
    Entree(20, 40, 80, 1, true);
    Entree(80, 40, 80, 2, false);
    DessineLigaturesGroupe(staff, 0, 1, true, nullptr);
    const int x2 = static_cast<int>(GetEntreeHampe(1)->x + GetEntreeHampe(1)->decalageX);
    // The first beam joins both stems; the second one reaches back only the partial length.
    EXPECT_TRUE(Encre(40, 41));
    EXPECT_TRUE(Encre(x2 - c.partiel + 2, 46));
    EXPECT_FALSE(Encre(x2 - c.partiel - 3, 46));
  }
}

TEST_F(DessinLigatures, BeamLinesStackAndReportTheirHeight) {
  testsupport::CurrentDrawingPort port(200, 200);
  struct Cas {
    int32_t count, direction;
    int32_t niveaux;
    float hauteur;
  } cas[] = {
      {3, 1, 2, 2 * 1.5f + 3 * 2},  // thickness 12 and gap 6 quarter points at 72 dpi
      {3, 0, 3, 2 * 1.5f + 3 * 3},
      {0, 1, -1, 0},
      {-1, 0, -1, 1.5f * -2 + 3 * -1},
  };
  for (const Cas& c : cas) {
    TraitsLigature t = TraceLignesLigature(c.count, c.direction, 12, 6, 10, 100, 60, 100);
    EXPECT_EQ(t.niveaux, c.niveaux) << c.count;
    EXPECT_FLOAT_EQ(t.hauteur, c.hauteur) << c.count;
  }
  // Downwards from y 100 and upwards from y 150, three lines 4.5 apart.
  EraseRect(&port.get()->portRect);
  TraceLignesLigature(3, 0, 12, 6, 10, 100, 60, 100);
  TraceLignesLigature(3, 1, 12, 6, 10, 150, 60, 150);
  for (int v : {101, 105, 110, 151, 146, 142}) EXPECT_TRUE(Encre(30, v)) << v;
  for (int v : {98, 103, 113, 149, 155}) EXPECT_FALSE(Encre(30, v)) << v;
}

TEST_F(DessinLigatures, TupletEntriesAreFiledPerRun) {
  testsupport::CurrentDrawingPort port(200, 200);
  Entree(20, 40, 80, 1, true, false, 0x23);
  Entree(40, 40, 80, 1, true, false, 0x23);
  Entree(60, 40, 80, 1, true, false, 0x23);
  Entree(80, 40, 80, 1, false);
  GetEntreeHampe(1)->nolet.drapeaux = 0x04;  // a curve: height 5
  DessineLigaturesGroupe(staff, 0, 3, true, nullptr);
  ASSERT_EQ(NbEntreesNolets(), 3);
  EXPECT_EQ(GetEntreeNolet(0)->premier, 1);
  EXPECT_EQ(GetEntreeNolet(1)->premier, 0);
  EXPECT_EQ(GetEntreeNolet(0)->groupeLigature, 1);
  EXPECT_EQ(GetEntreeNolet(0)->hauteur, 3);
  EXPECT_EQ(GetEntreeNolet(1)->hauteur, 5);
  // Without full drawing nothing is filed; a lone tuplet stem is filed on its own.
  VideEntreesNolets();
  DessineLigaturesGroupe(staff, 0, 3, false, nullptr);
  EXPECT_EQ(NbEntreesNolets(), 0);
  DessineLigaturesGroupe(staff, 2, 2, true, nullptr);
  ASSERT_EQ(NbEntreesNolets(), 1);
  EXPECT_EQ(GetEntreeNolet(0)->groupeLigature, 0);
  EXPECT_EQ(GetEntreeNolet(0)->hauteur, 5);
  // The list holds 256 entries and refuses the next ones.
  for (int k = 0; k < 300; ++k) DessineLigaturesGroupe(staff, 2, 2, true, nullptr);
  EXPECT_EQ(NbEntreesNolets(), 256);
  EXPECT_EQ(GetEntreeNolet(256), nullptr);
}

TEST_F(DessinLigatures, TupletSignsShowANumberAndABracketWhenAsked) {
  testsupport::CurrentDrawingPort port(200, 200);
  // Beamed triplet eighths, stems up, no bracket: only the number, above the beam.
  Entree(20, 40, 80, 1, true, false, 0x23);
  Entree(40, 40, 80, 1, true, false, 0x23);
  Entree(60, 40, 80, 1, false, false, 0x23);
  DessineNoletGroupe(true, 0, 0, 2, false, 3);
  ASSERT_EQ(gNombres.size(), 1u);
  EXPECT_EQ(gNombres[0].ratio, 0x23);
  EXPECT_FLOAT_EQ(gNombres[0].x, (20 + 7 + 60 + 7) / 2.0f);
  EXPECT_FLOAT_EQ(gNombres[0].y, 40 - 3);
  // Triplet quarters with a bracket below their stems down: hooks at both ends and a line
  // broken around the number.
  VideEntreesHampes();
  gNombres.clear();
  EraseRect(&port.get()->portRect);
  for (float x : {20.0f, 60.0f, 100.0f}) {
    int32_t i = Entree(x, 40, 80, 0, false, true, 0x23);
    GetEntreeHampe(i)->nolet.drapeaux = 0x02;
  }
  DessineNoletGroupe(false, 0, 0, 2, false, 3);
  ASSERT_EQ(gNombres.size(), 1u);
  const float xm = (20 + 100 + 7) / 2.0f;
  EXPECT_FLOAT_EQ(gNombres[0].x, xm);
  EXPECT_FLOAT_EQ(gNombres[0].y, 80 + 13);
  const int ligne = 80 + 11;  // hooks of 8 + the size 3
  EXPECT_TRUE(Encre(30, ligne));
  EXPECT_TRUE(Encre(95, ligne));
  EXPECT_FALSE(Encre(static_cast<int>(xm), ligne));
  // The symbols carry the tuplet's first and last marks.
  EXPECT_EQ(GetEntreeHampe(0)->symbole, nullptr);
}

// The numbers through the shell's music-font tuplet numbers: a lone triplet above its stem
// stands 0.4 of its width left of the stem's x; a full 12:8 draws 1, 2, the colon and 8.
TEST_F(DessinLigatures, TupletNumbersInTheMusicFont) {
  testsupport::CurrentDrawingPort port(200, 200);
  const Boolean unicode = SetUnicodeTextMode(false);
  CableLigatures();
  struct Cas {
    uint8_t ratio, drapeaux;
    std::vector<int> codes;
  } cas[] = {{kRatioTriolet, 0, {163}}, {0x8C, 1, {193, 170, 46, 46, 165}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(int(c.ratio));
    VideEntreesHampes();
    int32_t i = Entree(50, 40, 80, 1, false, false, c.ratio);
    GetEntreeHampe(i)->decalageX = 6;
    GetEntreeHampe(i)->nolet.drapeaux = c.drapeaux;
    IxelDrawLogClear();
    DessineNoletGroupe(false, 0, 0, 0, false, 3);
    std::vector<std::pair<int, int>> places;  // h, code
    std::istringstream in(IxelDrawLogText());
    std::string ligne;
    int v = 0;
    while (std::getline(in, ligne)) {
      int code = 0, h = 0;
      if (std::sscanf(ligne.c_str(), "DrawChar %d at %d %d", &code, &h, &v) == 3) places.emplace_back(h, code);
    }
    std::stable_sort(places.begin(), places.end());
    std::vector<int> codes;
    for (const auto& p : places) codes.push_back(p.second);
    EXPECT_EQ(codes, c.codes);
    ASSERT_FALSE(places.empty());
    if (c.drapeaux == 0) {
      // Above the stem top, twice the height up; 0.4 of the figure's width left of x 56.
      const float w = LargeurChaineJeu("\xA3");
      EXPECT_NEAR(places[0].first, 56 - 0.4f * w, 1.0f);
      EXPECT_EQ(v, 40 - 2 * 3);
    }
  }
  SetUnicodeTextMode(unicode);
}

}  // namespace
