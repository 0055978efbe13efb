// The staff header column of the scrolled view: its buttons and band icons as drawn, each
// button answering a click with the action its picture shows, and the play switch's picture
// redrawn after a click.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Flux.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/PorteesParticulieres.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/BoutonsEntete.h"
#include "engine/layout/BarGeometry.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "engine/score/Groupes.h"
#include "support/GoldenImage.h"
#include "support/PicturesInstallees.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

std::vector<std::string> gActions;

class BoutonsEnteteTest : public ScoreFixture {
 protected:
  DocumentPartition doc{};

  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    doc.currentScore = score;
    doc.rectVue = Rect{0, 0, 200, 300};
    (*score)->document = &doc;
    gActions.clear();
    SetIconeZoomAffichee(false);
    RappelsPorteesParticulieres r{};
    r.suitMenu = [](MenuRecord* menu, Point) {
      gActions.push_back("menu " + std::to_string(CountMenuItems(menu)));
      return 0;
    };
    r.popupNomPortee = [](DocumentPartition*, PorteeHandle, Point) { gActions.push_back("name"); };
    r.dialogueInstrument = [](DocumentPartition*, PorteeHandle) {
      gActions.push_back("instrument");
      return false;
    };
    r.choisitTypeTablature = [](DocumentPartition*, PorteeHandle) {
      gActions.push_back("tablature");
      return int16_t{0};
    };
    r.dialogueLois = [](DocumentPartition*, PorteeHandle) { gActions.push_back("rules"); };
    r.redessineEntete = RedessineBoutonsEntete;
    InstalleRappelsPorteesParticulieres(r);
  }
  void TearDown() override {
    InstalleRappelsPorteesParticulieres(RappelsPorteesParticulieres{});
    SetIconeZoomAffichee(false);
    for (PorteeHandle s : staves) {
      if ((*s)->streamNumber != 0) LibereFlux((*s)->streamNumber);
      LibereTablaturePortee(s);
    }
    ScoreFixture::TearDown();
  }
  // A staff whose header column runs from x = left - column width to left, from y = top.
  PorteeHandle Portee(int32_t kind, int16_t niveau, int16_t top, int16_t left) {
    PorteeHandle staff = AddStaff({}, kind);
    (*staff)->index = static_cast<int16_t>(staves.size() - 1);
    switch (kind) {
      case TypePorteeBatterie: InstalleOpsBatterie(staff); break;
      case TypePorteeAudio: InitPorteeAudio(staff, 0, 0); break;
      default: InstallePorteeNotes(staff); break;
    }
    PorteeRecord* s = *staff;
    s->frame = Rect{top, left, static_cast<int16_t>(top + 120), static_cast<int16_t>(left + 60)};
    s->headerIcons = 1;
    s->headerButtonLevel = niveau;
    s->playbackSwitch1 = s->playbackSwitch2 = 1;
    s->barNumbering.type = 0;
    return staff;
  }
  static bool Vert(uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return g > 120 && r < 100 && b < 120;
  }
  // Whether square i of the staff's column shows the green disc of a playing staff.
  static bool CarreVert(const drawingtest::WhitePort& port, PorteeHandle staff, int i) {
    Rect col{};
    GetRectEntetePortee(nullptr, staff, false, &col);
    const int s = HauteurIconeEntete();
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, port->portRect.right, port->portRect.bottom, port->rowBytes);
    int verts = 0;
    for (int y = col.top + i * s; y < col.top + (i + 1) * s; ++y)
      for (int x = col.left; x < col.left + s; ++x) verts += Vert(image.At(x, y)) ? 1 : 0;
    return verts >= s * s / 8;
  }
  // The buttons the drawing log shows: picture and square.
  struct Bouton {
    int id;
    Rect r;
  };
  static std::vector<Bouton> BoutonsDessines() {
    std::vector<Bouton> out;
    const char* t = IxelDrawLogText();
    for (const char* l = t; l != nullptr && *l != 0;) {
      Bouton b{};
      int gauche = 0, haut = 0, droite = 0, bas = 0;
      if (std::sscanf(l, "DessineBouton %d at %d %d %d %d", &b.id, &gauche, &haut, &droite, &bas) == 5 && b.id > 0) {
        b.r = Rect{static_cast<int16_t>(haut), static_cast<int16_t>(gauche), static_cast<int16_t>(bas), static_cast<int16_t>(droite)};
        out.push_back(b);
      }
      const char* fin = std::strchr(l, '\n');
      l = fin != nullptr ? fin + 1 : nullptr;
    }
    return out;
  }
};

// Two header strips as a musician sees them: a plain staff showing every button (name, menu,
// play, curve, instrument, tablature, rules, staff instrument) with its staff and lyrics
// icons, and a muted drum staff at level 3 showing its velocities (no name button).
TEST_F(BoutonsEnteteTest, TwoHeaderStripsMatchTheirGolden) {
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  PorteeHandle a = Portee(TypePorteeNotation, 5, 4, 12);
  (*a)->formesBande.ligneBaseEcran = 40;
  (*a)->lyricsFlag = 1;
  (*a)->formesBande.yParolesEcran = 70;
  PorteeHandle b = Portee(TypePorteeBatterie, 3, 4, 62);
  (*b)->formesBande.ligneBaseEcran = 30;
  (*b)->playbackSwitch1 = (*b)->playbackSwitch2 = 0;
  (*b)->outputMode = 1;
  drawingtest::WhitePort port(100, 130);
  for (PorteeHandle s : {a, b}) {
    DessineBoutonsEntete(&doc, s, 0, 0);
    DessineIconesEntete(s, 0);
  }
  EXPECT_TRUE(CarreVert(port, a, 2));
  EXPECT_FALSE(CarreVert(port, b, 1));
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 100, 130, port->rowBytes);
  EXPECT_TRUE(testsupport::MatchesGolden("staff_header_strips", image, 40, 8));
}

// The pictures by kind, level and switches: the drum, lyrics and audio kinds have no name
// button, level 4 shows what level 3 shows, the curve button follows the shown curve.
TEST_F(BoutonsEnteteTest, ThePicturesFollowTheKindTheLevelAndTheSwitches) {
  struct Cas {
    int32_t kind;
    int16_t niveau;
    int32_t role, mode;
    uint8_t joue;
    std::vector<int16_t> ids;
  } cas[] = {
      {TypePorteeNotation, 0, 0, 0, 1, {}},
      {TypePorteeNotation, 1, 0, 0, 1, {512, 500, 502}},
      {TypePorteeNotation, 1, RoleGroupeActif, 0, 0, {507, 500, 501}},
      {TypePorteeNotation, 2, 0, 2, 1, {512, 500, 502, 510}},
      {TypePorteeNotation, 3, 0, 0, 1, {512, 500, 502, 503, 505, 506}},
      {TypePorteeNotation, 4, 0, 1, 1, {512, 500, 502, 504, 505, 506}},
      {TypePorteeNotation, 5, 0, 0, 1, {512, 500, 502, 503, 505, 506, 508, 509}},
      {TypePorteeBatterie, 3, 0, 0, 0, {500, 501, 503, 505, 506}},
      {TypePorteeAudio, 2, 0, 0, 1, {500, 502, 503}},
  };
  int16_t top = 0;
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.kind) + " level " + std::to_string(c.niveau));
    PorteeHandle s = Portee(c.kind, c.niveau, top, 12);
    top = static_cast<int16_t>(top + 130);
    (*s)->groupRole = c.role;
    (*s)->outputMode = c.mode;
    (*s)->playbackSwitch1 = c.joue;
    int16_t ids[8] = {};
    const int16_t n = GetBoutonsEntete(s, ids, 8);
    EXPECT_EQ(std::vector<int16_t>(ids, ids + n), c.ids);
  }
}

// Every drawn button, clicked at its centre, runs the action its picture shows; the squares
// are 12 units, 24 with the enlarged icons.
TEST_F(BoutonsEnteteTest, EachDrawnButtonAnswersItsClickWithItsAction) {
  for (const bool zoom : {false, true}) {
    for (const int32_t kind : {TypePorteeNotation, TypePorteeBatterie, TypePorteeAudio}) {
      SCOPED_TRACE(std::to_string(kind) + (zoom ? " zoomed" : ""));
      SetIconeZoomAffichee(zoom);
      PorteeHandle s = Portee(kind, 3, 10, static_cast<int16_t>(30 + 60 * (staves.size() % 4)));
      MenuRecord* menu = ConstruitMenuPortee(&doc, s);
      ASSERT_NE(menu, nullptr);
      const std::string menuPortee = "menu " + std::to_string(CountMenuItems(menu));
      DisposeMenu(menu);
      drawingtest::WhitePort port(300, 160);
      const bool trace = DrawLogTraceOn();
      SetDrawLogTrace(true);
      IxelDrawLogClear();
      DessineBoutonsEntete(&doc, s, 0, 0);
      const std::vector<Bouton> boutons = BoutonsDessines();
      SetDrawLogTrace(trace);
      ASSERT_EQ(boutons.size(), kind == TypePorteeNotation ? 6u : 5u);
      const int taille = zoom ? 24 : 12;
      for (const Bouton& b : boutons) {
        SCOPED_TRACE("picture " + std::to_string(b.id));
        EXPECT_EQ(b.r.right - b.r.left, taille);
        EXPECT_EQ(b.r.bottom - b.r.top, taille);
        gActions.clear();
        const uint8_t avant = (*s)->playbackSwitch1;
        const Point centre{static_cast<int16_t>((b.r.top + b.r.bottom) / 2), static_cast<int16_t>((b.r.left + b.r.right) / 2)};
        ClicEntetePortee(&doc, centre, (*s)->index, false);
        switch (b.id) {
          case 512: EXPECT_EQ(gActions, std::vector<std::string>{"name"}); break;
          case 500: EXPECT_EQ(gActions, std::vector<std::string>{menuPortee}); break;
          case 501:
          case 502: EXPECT_NE((*s)->playbackSwitch1, avant); break;
          case 503:
            ASSERT_EQ(gActions.size(), 1u);
            EXPECT_NE(gActions[0], menuPortee);
            break;
          case 505:
            if (kind == TypePorteeNotation) {
              EXPECT_EQ(gActions, std::vector<std::string>{"instrument"});
            }
            break;
          case 506:
            if (kind == TypePorteeNotation) {
              EXPECT_EQ(gActions, std::vector<std::string>{"tablature"});
            }
            break;
          default: ADD_FAILURE() << "unexpected picture";
        }
      }
    }
  }
}

// A click on the play button turns the switch and the button is redrawn at once in the
// document's port: the green disc goes, and comes back with a second click.
TEST_F(BoutonsEnteteTest, AClickOnThePlayButtonTogglesItsPicture) {
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  for (const bool zoom : {false, true}) {
    SCOPED_TRACE(zoom ? "zoomed" : "plain");
    SetIconeZoomAffichee(zoom);
    const int16_t gauche = zoom ? 130 : 30;
    PorteeHandle s = Portee(TypePorteeNotation, 3, 10, gauche);
    drawingtest::WhitePort port(200, 160);
    doc.portDessin = port.get();
    DessineBoutonsEntete(&doc, s, 0, 0);
    ASSERT_TRUE(CarreVert(port, s, 2));
    const int16_t taille = HauteurIconeEntete();
    const Point jeu{static_cast<int16_t>(10 + 2 * taille + taille / 2), static_cast<int16_t>(gauche - taille / 2)};
    ClicEntetePortee(&doc, jeu, (*s)->index, false);
    EXPECT_EQ((*s)->playbackSwitch1, 0);
    EXPECT_FALSE(CarreVert(port, s, 2));
    ClicEntetePortee(&doc, jeu, (*s)->index, false);
    EXPECT_EQ((*s)->playbackSwitch1, 1);
    EXPECT_TRUE(CarreVert(port, s, 2));
    doc.portDessin = nullptr;
  }
}

// Choosing "show velocities" in the staff menu redraws the curve button with the bars.
TEST_F(BoutonsEnteteTest, TheStaffMenusVelocityChoiceRedrawsTheCurveButton) {
  PorteeHandle s = Portee(TypePorteeNotation, 3, 10, 30);
  drawingtest::WhitePort port(80, 160);
  doc.portDessin = port.get();
  const bool trace = DrawLogTraceOn();
  SetDrawLogTrace(true);
  IxelDrawLogClear();
  ChoixMenuPortee(&doc, s, 9, 0);
  const std::vector<Bouton> boutons = BoutonsDessines();
  SetDrawLogTrace(trace);
  doc.portDessin = nullptr;
  EXPECT_EQ((*s)->outputMode, 1);
  ASSERT_EQ(boutons.size(), 6u);
  EXPECT_EQ(boutons[3].id, 504);
}

}  // namespace
