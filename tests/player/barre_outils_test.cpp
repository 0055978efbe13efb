// The player's toolbar: its layout in the player's width by button style, which buttons the
// permissions and the document show and enable with their labels, the hit test, the colour
// texts, and the drawing of the shipped icons (a pressed button tinted apart from an enabled
// one, a disabled one pale).
#include <gtest/gtest.h>

#include <functional>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "player/GluePlayer.h"
#include "support/ProgrammeTessaro.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

TEST(BarreOutilsPlayer, TheButtonsFillTheWidthByStyle) {
  PlayerInstance p{};
  const struct {
    int32_t style, w, n;
    int16_t largeur, hauteur, parRang, rangs;
  } cas[] = {
      {0, 300, 12, 50, 14, 6, 2},   // p 9, two rows of six stretched to 50
      {3, 300, 12, 25, 22, 12, 1},  // the 24-pixel unit fits all twelve in one row
      {2, 400, 3, 133, 32, 3, 1},
      {1, 100, 7, 25, 16, 4, 2},    // small icons: p 5, r 2, q 4
  };
  for (const auto& c : cas) {
    p.buttonStyle = c.style;
    DisposeBarreOutils(&p, c.w, c.n);
    EXPECT_EQ(p.buttonWidth, c.largeur) << "style " << c.style;
    EXPECT_EQ(p.buttonHeight, c.hauteur) << "style " << c.style;
    EXPECT_EQ(p.buttonsPerRow, c.parRang) << "style " << c.style;
    EXPECT_EQ(p.buttonRows, c.rangs) << "style " << c.style;
  }
  EXPECT_EQ(p.toolbarMargin, 0);
  p.buttonStyle = 3;
  DisposeBarreOutils(&p, 300, 12);
  EXPECT_EQ(p.toolbarMargin, 4);
  // Narrower than one unit: one a row, the rows as they were.
  p.buttonRows = 3;
  p.buttonStyle = 0;
  DisposeBarreOutils(&p, 20, 12);
  EXPECT_EQ(p.buttonsPerRow, 1);
  EXPECT_EQ(p.buttonRows, 3);
}

TEST(BarreOutilsPlayer, ColoursGoToTheirTextAndBack) {
  RGBColor c{};
  ASSERT_TRUE(HexTextToColor("FFFFEE", &c));
  EXPECT_EQ(c.red, 0xFF00);
  EXPECT_EQ(c.green, 0xFF00);
  EXPECT_EQ(c.blue, 0xEE00);
  char texte[8] = "";
  ColorToHexText(c, texte);
  EXPECT_STREQ(texte, "ffffee");
  for (const char* faux : std::initializer_list<const char*>{"", "FFFFE", "FFFFEEA", "GG0000", nullptr}) EXPECT_FALSE(HexTextToColor(faux, &c)) << (faux ? faux : "null");
  EXPECT_EQ(ButtonIconBase(0), 800);
  EXPECT_EQ(ButtonIconBase(31), 847);
  EXPECT_EQ(ButtonIconBase(32), -1);
  EXPECT_EQ(ButtonIconBase(-1), -1);
}

// A loaded score of three pages in a player 400 pixels wide, its toolbar drawn.
class BarreJoueur : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  PortRecord* port = nullptr;
  GrafPtr avant = nullptr;
  PlayerInstance* p = nullptr;

  void SetUp() override {
    InstalleHooksMoteur();
    InstallShellHooks();
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the build's Graph/Player icons
    const std::string path = dir.File("court.vor");
    ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
    IxelInitGraphics(nullptr, 0);
    GetPort(&avant);
    port = NewOffscreenPort(400, 500, 32, 1);
    ASSERT_NE(port, nullptr);
    SetPort(port);
    PlayerInit(nullptr);
    ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
    p = GetEmbeddedPlayer();
    p->showDuration = 1;
    const Rect frame{0, 0, 500, 400};
    PlayerSetFrame(&frame);
    PlugInDoDraw();
  }
  void TearDown() override {
    PlayerUnload();
    SetPort(avant);
    if (port != nullptr) DisposePort(port);
  }
  std::vector<int16_t> Visibles() const {
    std::vector<int16_t> v;
    for (int16_t i = 0; i < kBoutonsBarre; ++i)
      if (p->buttons[i].visible) v.push_back(i);
    return v;
  }
  // The port's pixels in the rectangle.
  std::vector<uint32_t> Zone(const Rect& r) const {
    std::vector<uint32_t> v;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint32_t px = 0;
        std::memcpy(&px, reinterpret_cast<const uint8_t*>(port->drawBase) + static_cast<int64_t>(y) * port->rowBytes + x * 4, 4);
        v.push_back(px & 0xFFFFFF);
      }
    return v;
  }
};

TEST_F(BarreJoueur, TheDefaultsShowTheTransportAndThePageButtonsAboveThePage) {
  ASSERT_TRUE(RecomputeToolbar(p));
  // Info, mail, full screen, singing, lyrics, views and the keyboard need a permission or a
  // document feature the defaults and this score do not give.
  EXPECT_EQ(Visibles(), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 30}));
  const ToolbarButton* b = p->buttons;
  EXPECT_TRUE(b[1].enabled && !b[1].state) << "play, ready";
  EXPECT_FALSE(b[2].enabled || b[3].enabled || b[4].enabled || b[5].enabled) << "rewind to stop wait for a play";
  EXPECT_EQ(b[15].slot, 13);
  // Style 3 in 400 pixels: p27 14, two rows at 27, one at 24 (16 a row): 22 buttons in two rows of 11.
  EXPECT_EQ(p->buttonsPerRow, 11);
  EXPECT_EQ(p->buttonRows, 2);
  EXPECT_EQ(p->buttonWidth, 36);
  Rect barre{};
  ASSERT_TRUE(GetToolbarRect(p, &barre));
  EXPECT_EQ(barre.bottom - barre.top, 2 * 22 + 8);
  EXPECT_GE(p->screenPageRect.top, barre.bottom) << "the page is drawn below the toolbar";

  // The page turns by the page count, with the neighbours' numbers; transpositions by their sign.
  p->pageCount = 3;
  p->transposeRequest = -2;
  RecomputeToolbar(p);
  EXPECT_FALSE(b[15].enabled);
  EXPECT_STREQ(b[15].label, "");
  EXPECT_TRUE(b[16].enabled);
  EXPECT_STREQ(b[16].label, "2");
  EXPECT_STREQ(b[18].label, "-2");
  EXPECT_STREQ(b[19].label, "");
  p->page = 3;
  p->transposeRequest = 3;
  p->instrumentTransposeRequest = -1;
  RecomputeToolbar(p);
  EXPECT_TRUE(b[15].enabled);
  EXPECT_STREQ(b[15].label, "2");
  EXPECT_FALSE(b[16].enabled);
  EXPECT_STREQ(b[19].label, "+3");
  EXPECT_STREQ(b[20].label, "-1");
  // In the linear view the view and page buttons go dim; a pause enables pause and stop.
  p->linearView = 1;
  p->pausedPosition = 40320;
  RecomputeToolbar(p);
  EXPECT_TRUE(b[10].state);
  EXPECT_FALSE(b[15].enabled || b[30].enabled);
  EXPECT_TRUE(b[4].enabled && b[4].state && b[5].enabled);
  // Permissions hide their buttons (the tempo has its own).
  p->printDisabled = p->transposeDisabled = 1;
  p->playAllowed = 0;
  RecomputeToolbar(p);
  for (int16_t i : {1, 2, 3, 4, 5, 6, 7, 9, 13, 14, 18, 19, 20}) EXPECT_FALSE(b[i].visible) << "button " << i;
  EXPECT_TRUE(b[11].visible && !b[11].enabled) << "the tempo stays, dim without play";
  p->toolbarShown = 0;
  EXPECT_FALSE(RecomputeToolbar(p));
  EXPECT_FALSE(GetToolbarRect(p, &barre));
}

TEST_F(BarreJoueur, AClickFindsTheEnabledButtonUnderIt) {
  ASSERT_TRUE(RecomputeToolbar(p));
  const Rect jeu = RectBoutonBarre(p, p->buttons[1].slot), arret = RectBoutonBarre(p, p->buttons[5].slot);
  uint8_t etat = 9;
  EXPECT_EQ(ToolbarButtonAt(p, Point{static_cast<int16_t>(jeu.top + 5), static_cast<int16_t>(jeu.left + 5)}, false, &etat), 1);
  EXPECT_EQ(etat, 0);
  const Point surArret{static_cast<int16_t>(arret.top + 5), static_cast<int16_t>(arret.left + 5)};
  EXPECT_EQ(ToolbarButtonAt(p, surArret, false, &etat), -1) << "stop is dim before a play";
  EXPECT_EQ(ToolbarButtonAt(p, surArret, true, &etat), 5);
  EXPECT_EQ(ToolbarButtonAt(p, Point{400, 200}, true, &etat), -1) << "in the page";
  p->toolbarShown = 0;
  EXPECT_EQ(ToolbarButtonAt(p, surArret, false, &etat), 1) << "without toolbar a click plays";
}

TEST_F(BarreJoueur, TheIconsShowEachButtonsState) {
  ASSERT_TRUE(RecomputeToolbar(p));
  const Rect jeu = RectBoutonBarre(p, p->buttons[1].slot), arret = RectBoutonBarre(p, p->buttons[5].slot);
  const std::vector<uint32_t> actif = Zone(jeu), fond = Zone(RectBoutonBarre(p, p->buttons[22].slot));
  int encre = 0;
  for (uint32_t px : actif) encre += (px & 0xFF) < 0x80 && ((px >> 8) & 0xFF) < 0x80;
  EXPECT_GT(encre, 20) << "the play icon is dark ink";
  EXPECT_NE(actif, Zone(arret)) << "a dim stop beside an enabled play";
  // Pressed: tinted blue.
  p->buttons[1].state = 1;
  DrawToolbarButton(p, p->buttons[1].slot, 1);
  int bleus = 0;
  for (uint32_t px : Zone(jeu)) bleus += (px & 0xFF) > 0xC0 && ((px >> 16) & 0xFF) < 0x60;
  EXPECT_GT(bleus, 20) << "the pressed play button is not blue";
}

// The title line above the toolbar: the file's name, length and page, the status cases by
// the first that holds, control characters shown as spaces; hidden without a toolbar.
TEST_F(BarreJoueur, TheTitleLineTellsTheScoreItsLengthAndPageAboveTheToolbar) {
  char texte[600];
  RGBColor couleur{};
  p->pageCount = 1;
  p->durationMs = 75250;
  TexteTitrePlayer(p, texte, sizeof texte, &couleur);
  EXPECT_STREQ(texte, "court.vor | (01:15) | page 1/1 |");
  EXPECT_EQ(couleur.red, p->colours.titleFr.red);
  struct Cas {
    uint8_t erreur, detail, disponible;
    const char* titre;
    uint8_t taille;
    int32_t octets;
    const char* attendu;
    uint16_t rouge, vert;
  };
  const Cas cas[] = {
      {1, 1, 1, "court.vor", 0, 0, "Download error on 'x/court.vor'.", 0xF000, 0},
      {1, 0, 1, "court.vor", 0, 0, "Download error.", 0xF000, 0},
      {0, 0, 0, "court.vor", 0, 0, "", 0, 0xA000},
      {0, 0, 1, "", 0, 0, "<x/court.vor not found>", 0xF000, 0},
      {0, 0, 1, "a\tb", 1, 1023, "a\tb | (01:15) | page 1/1 | [0Kb] |", 0, 0},
  };
  for (const Cas& c : cas) {
    p->downloadError = c.erreur;
    p->downloadErrorDetail = c.detail;
    p->documentAvailable = c.disponible;
    p->showSize = c.taille;
    p->documentSize = c.octets;
    std::snprintf(p->displayTitle, sizeof p->displayTitle, "%s", c.titre);
    std::snprintf(p->documentName, sizeof p->documentName, "%s", "x/court.vor");
    couleur = RGBColor{1, 1, 1};
    TexteTitrePlayer(p, texte, sizeof texte, &couleur);
    EXPECT_STREQ(texte, c.attendu) << c.attendu;
    if (c.rouge != 0 || c.vert != 0) {
      EXPECT_EQ(couleur.red, c.rouge) << c.attendu;
      EXPECT_EQ(couleur.green, c.vert) << c.attendu;
    }
  }
  // While the instance plays, its play time (a held position after a pause) follows the title.
  p->downloadError = 0;
  p->documentAvailable = 1;
  p->showSize = 0;
  p->showDuration = 0;
  p->showTime = 1;
  std::snprintf(p->displayTitle, sizeof p->displayTitle, "%s", "court.vor");
  SetPlayerJouant(p);
  SetPartitionJouee(p->document->currentScore, p->document);
  int32_t tick = 1;
  while (tick < (1 << 24) && TickToMs(p, tick) < 1500) tick *= 2;
  p->document->positionLectureTenue = tick;
  const long secondes = (TickToMs(p, tick) + 500) / 1000;
  ASSERT_GT(secondes, 0);
  char attendu[64];
  std::snprintf(attendu, sizeof attendu, "court.vor | 00:%02ld | page 1/1 |", secondes);
  TexteTitrePlayer(p, texte, sizeof texte, &couleur);
  EXPECT_STREQ(texte, attendu);
  SetPartitionJouee(nullptr, nullptr);
  SetPlayerJouant(nullptr);
  p->document->positionLectureTenue = 0;
  // The line stands above the toolbar, its band in the title background; without a toolbar
  // neither shows.
  EXPECT_EQ(HauteurTitre(p), 20);
  Rect barre{};
  ASSERT_TRUE(GetToolbarRect(p, &barre));
  EXPECT_EQ(barre.top, 21);
  // The small icons' style: the band painted in the title background.
  p->buttonStyle = 1;
  PlugInDoDraw();
  const std::vector<uint32_t> bande = Zone(Rect{2, 2, 19, 398});
  const uint32_t fond = ((p->colours.titleBk.red >> 8) << 16) | ((p->colours.titleBk.green >> 8) << 8) | (p->colours.titleBk.blue >> 8);
  size_t dans = 0;
  for (uint32_t px : bande) dans += px == fond ? 1 : 0;
  EXPECT_GT(dans, bande.size() / 2) << "the band is painted in the title background";
  // The shaded style: a box lighter at its top than at its bottom, the logo at its right end.
  p->buttonStyle = 3;
  PlugInDoDraw();
  auto gris = [&](int y) { return Zone(Rect{static_cast<int16_t>(y), 60, static_cast<int16_t>(y + 1), 300})[120] & 0xFF; };
  EXPECT_GT(gris(5), gris(18)) << "the band is not shaded";
  int bleus = 0;
  for (uint32_t px : Zone(Rect{2, 375, 19, 396})) bleus += (px & 0xFF) > ((px >> 16) & 0xFF) + 40;
  EXPECT_GT(bleus, 10) << "no logo at the band's right";
  p->toolbarShown = 0;
  EXPECT_EQ(HauteurTitre(p), 0);
}

}  // namespace

namespace {

// Pixels of b that differ from a.
int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

// The tempo and volume gauges are drawn over their buttons, the value box under them, and the
// rectangle erased after 120 ticks takes both.
TEST_F(BarreJoueur, TempoAndVolumeShowTheirGaugesOverTheToolbar) {
  struct Cas {
    int16_t bouton;
    std::function<void()> change;
  } const cas[] = {{11, [] { ChangePlayerTempo(true); }}, {6, [] { SetPlayerVolume(150); }}};
  for (const Cas& c : cas) {
    ASSERT_TRUE(p->buttons[c.bouton].visible) << c.bouton;
    PlugInDoDraw();
    const Rect bouton = RectBouton(p, c.bouton);
    const int16_t milieu = static_cast<int16_t>((bouton.left + bouton.right) / 2);
    Rect boite{bouton.bottom, static_cast<int16_t>(milieu - 20), static_cast<int16_t>(bouton.bottom + 14),
               static_cast<int16_t>(milieu + 20)};
    // Kept within the toolbar.
    if (boite.left < 0) OffsetRect(&boite, static_cast<int16_t>(-boite.left), 0);
    const std::vector<uint32_t> avant = Zone(boite);
    p->valuePopupDeadline = 0;
    c.change();
    EXPECT_GT(Differences(avant, Zone(boite)), 40) << "no value box under button " << c.bouton;
    EXPECT_NE(p->valuePopupDeadline, 0u);
    Rect barre{};
    ASSERT_TRUE(GetToolbarRect(p, &barre));
    Rect inter{};
    SectRect(&p->valuePopupRect, &boite, &inter);
    EXPECT_TRUE(EqualRect(&inter, &boite)) << "the erased rectangle leaves the box";
    SectRect(&p->valuePopupRect, &barre, &inter);
    EXPECT_TRUE(EqualRect(&inter, &barre));
  }
}
