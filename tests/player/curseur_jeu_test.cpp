// The embedded player's page view while it plays: the cursor's place on the page, the page turn
// to the system that sounds, the scroll of a zoomed page and the pairing of the inversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/playback/Playback.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/files/OrdreLecture.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/TimeModel.h"
#include "player/GluePlayer.h"
#include "support/Attente.h"
#include "support/ProgrammeTessaro.h"
#include "support/SortiesLecture.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

bool operator==(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
std::string Texte(const Rect& r) {
  return "(" + std::to_string(r.top) + ", " + std::to_string(r.left) + ", " + std::to_string(r.bottom) + ", " +
         std::to_string(r.right) + ")";
}

TEST(CurseurJeu, TheBarFollowsTheRotationOfThePage) {
  const Rect page{0, 0, 7008, 4950};
  const struct {
    int16_t rotation;
    Rect ecran, attendu;
  } cas[] = {
      {0, {0, 0, 700, 495}, {99, 247, 199, 249}},   // a bar 2 pixels wide
      {1, {0, 0, 495, 700}, {246, 99, 248, 199}},   // turned: 2 pixels high
      {2, {0, 0, 700, 495}, {501, 248, 601, 250}},  // the bar of rotation 0 mirrored in the page
      {3, {0, 0, 495, 700}, {245, 501, 247, 601}},
      {0, {50, 20, 750, 515}, {149, 267, 249, 269}},  // moved with the page on the screen
  };
  for (const auto& c : cas) {
    const Rect r = RectCurseurJeu(page, c.ecran, c.rotation, 1000, 2000, 2475);
    EXPECT_TRUE(r == c.attendu) << "rotation " << c.rotation << ": " << Texte(r);
  }
  const Rect plate{0, 0, 7008, 0}, basse{0, 0, 0, 4950};
  EXPECT_TRUE(EmptyRect(&(const Rect&)RectCurseurJeu(plate, cas[0].ecran, 0, 1000, 2000, 2475)));
  EXPECT_TRUE(EmptyRect(&(const Rect&)RectCurseurJeu(basse, cas[0].ecran, 0, 1000, 2000, 2475)));
}

TEST(CurseurJeu, RectanglesTurnWithinTheirFrame) {
  const Rect f{0, 0, 100, 200}, r{10, 20, 30, 60};
  EXPECT_TRUE(TourneRect(r, f, 0) == r);
  EXPECT_TRUE(TourneRect(r, f, 1) == (Rect{20, 70, 60, 90}));
  EXPECT_TRUE(TourneRect(r, f, 2) == (Rect{70, 140, 90, 180}));
  EXPECT_TRUE(TourneRect(r, f, 3) == (Rect{140, 10, 180, 30}));
  EXPECT_TRUE(EchangeCoinsRect(r) == (Rect{20, 10, 60, 30}));
}

// A zoomed page of 800 x 1000 in a visible area of 400 x 500 at the origin.
PlayerInstance Zoome() {
  PlayerInstance p{};
  p.frame = Rect{0, 0, 500, 400};
  p.zoom = 2.0f;
  p.page = 1;
  p.screenPageRect = Rect{0, 0, 1000, 800};
  p.scrollHMax = 200;
  p.scrollVMax = -1;
  return p;
}

TEST(CurseurJeu, AZoomedPageScrollsToTheCursorWithinItsRange) {
  // Beyond the area's right (the area loses 14 pixels at the right to the horizontal bar).
  PlayerInstance p = Zoome();
  const Rect zone = RectZonePageVisible(&p);
  ASSERT_EQ(zone.right, 386);
  ASSERT_EQ(zone.bottom, 500);
  EXPECT_TRUE(DefileVersCurseurJeu(&p, Rect{100, 388, 200, 390}));
  EXPECT_EQ(p.scrollH, static_cast<int32_t>(200.0f / 414.0f * 390.0f));  // sx x (Q.right - P.left)
  // Far right: clamped to the maximum; within the area: unchanged.
  p = Zoome();
  EXPECT_TRUE(DefileVersCurseurJeu(&p, Rect{100, 790, 200, 792}));
  EXPECT_EQ(p.scrollH, 200);
  p = Zoome();
  EXPECT_FALSE(DefileVersCurseurJeu(&p, Rect{100, 300, 200, 302}));
  EXPECT_EQ(p.scrollH, 0);
  // Two facing pages: the range counts both (P twice as wide on an odd page).
  p = Zoome();
  p.twoPages = 1;
  EXPECT_TRUE(DefileVersCurseurJeu(&p, Rect{100, 388, 200, 390}));
  EXPECT_EQ(p.scrollH, static_cast<int32_t>(200.0f / 1214.0f * 390.0f));
  // A page no wider than the area: that axis never scrolls (no division by zero).
  p = Zoome();
  p.screenPageRect = Rect{0, 0, 1000, 386};
  EXPECT_FALSE(DefileVersCurseurJeu(&p, Rect{100, 450, 200, 452}));
  EXPECT_EQ(p.scrollH, 0);
}

// One staff of quarters over 40 bars: two pages of two-bar systems, page 2 from bar 21 (measure 20).
class PageJoueur : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  PortRecord* port = nullptr;
  GrafPtr avant = nullptr;
  PartitionHandle score = nullptr;
  PlayerInstance* p = nullptr;

  void SetUp() override {
    InstalleHooksMoteur();
    InstallShellHooks();
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the toolbar's icons
    const std::string path = dir.File("long.vor");
    PorteeHandle staff = nullptr;
    DocumentPartition* d = testsupport::NouveauDocumentUnePortee(40, &staff);
    ASSERT_NE(d, nullptr);
    for (int m = 0; m < 40; ++m) ASSERT_TRUE(testsupport::AjouteEvenementsPortee(staff, {72, 74, 76, 77}, 40320));
    ASSERT_TRUE(testsupport::EcritEtLibereDocument(path, d));
    IxelInitGraphics(nullptr, 0);
    GetPort(&avant);
    port = NewOffscreenPort(400, 500, 32, 1);
    ASSERT_NE(port, nullptr);
    SetPort(port);
    PlayerInit(nullptr);
    ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
    p = GetEmbeddedPlayer();
    score = p->document->currentScore;
    const Rect frame{10, 10, 490, 390};
    PlayerSetFrame(&frame);
    PlugInDoDraw();
  }
  void TearDown() override {
    SetPlayerJouant(nullptr);
    PlayerUnload();
    SetPort(avant);
    if (port != nullptr) DisposePort(port);
  }
  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> v;
    for (int y = 0; y < port->deviceHeight; ++y) {
      const uint8_t* row = reinterpret_cast<const uint8_t*>(port->drawBase) + static_cast<int64_t>(y) * port->rowBytes;
      v.insert(v.end(), row, row + port->deviceWidth * 4);
    }
    return v;
  }
  // The first system of the page (0-based) holding measure m.
  ItemMiseEnPage Systeme(int32_t m) const {
    for (int32_t pg = 0; pg < NbEntreesMiseEnPage(score); ++pg)
      for (int32_t i = 0; i < NbItemsPage(score, pg); ++i) {
        const ItemMiseEnPage it = *GetItemPage(score, pg, i);
        if (it.kind == ItemSysteme && it.firstMeasure <= m && m < it.endMeasure) return it;
      }
    return ItemMiseEnPage{};
  }
  int32_t Debut(int32_t m) const { return GetTempsDebutMesure(score, m); }
};

TEST_F(PageJoueur, TheCursorStandsInTheSystemOfTheTimeAndNotPastTheLastOne) {
  ASSERT_EQ(p->pageCount, 2);
  ASSERT_EQ(Systeme(20).firstMeasure, 20) << "page 2 does not start at bar 21";
  SetPlayerJouant(p);
  const ItemMiseEnPage s = Systeme(4);
  ASSERT_EQ(s.firstMeasure, 4);
  const Rect ecran = p->screenPageRect, page = p->pageRect;
  const auto yEcran = [&](int32_t y) { return ecran.top + y * (ecran.bottom - ecran.top) / (page.bottom - page.top); };
  const auto xEcran = [&](int32_t x) { return ecran.left + x * (ecran.right - ecran.left) / (page.right - page.left); };
  // At the start of the system's first measure: a bar 2 wide across that system, near its left.
  MontreCurseurJeu(p, Debut(4));
  const Rect a = p->playCursorRect;
  EXPECT_EQ(a.right - a.left, 2);
  EXPECT_EQ(a.top, yEcran(s.frame.top));
  EXPECT_EQ(a.bottom, yEcran(s.frame.bottom));
  EXPECT_GE(a.left, xEcran(s.frame.left));
  EXPECT_LT(a.left, xEcran(s.frame.left + (s.frame.right - s.frame.left) / 3));
  // Half a bar on: further right in the same system.
  MontreCurseurJeu(p, Debut(4) + 80640);
  const Rect b = p->playCursorRect;
  EXPECT_EQ(b.top, a.top);
  EXPECT_GT(b.left, a.left + 5);
  // The end of the last system and after: no system, the cursor stays.
  MontreCurseurJeu(p, Debut(40));
  EXPECT_TRUE(p->playCursorRect == b);
  MontreCurseurJeu(p, Debut(40) + 100000);
  EXPECT_TRUE(p->playCursorRect == b);
  EXPECT_EQ(p->page, 1);
}

TEST_F(PageJoueur, PlayingIntoPage2TurnsThePageAndDrawsTheCursorThere) {
  SetPlayerJouant(p);
  MontreCurseurJeu(p, Debut(18));
  const std::vector<uint8_t> page1 = Pixels();
  Handle avantImage = p->pagePicture;
  ASSERT_NE(avantImage, nullptr);
  MontreCurseurJeu(p, Debut(20) + 40320);
  EXPECT_EQ(p->page, 2);
  ASSERT_NE(p->pagePicture, nullptr);
  EXPECT_NE(Pixels(), page1);
  const ItemMiseEnPage s = Systeme(20);
  const Rect c = p->playCursorRect;
  const Rect ecran = p->screenPageRect, page = p->pageRect;
  EXPECT_EQ(c.top, ecran.top + s.frame.top * (ecran.bottom - ecran.top) / (page.bottom - page.top));
  // The cursor is drawn: forgetting it and drawing page 2 again gives the pixels without it,
  // which differ exactly in the cursor's columns.
  const std::vector<uint8_t> avec = Pixels();
  OublieCurseurJeu(p);
  DessineZonePages(p);
  const std::vector<uint8_t> sans = Pixels();
  int autres = 0, dedans = 0;
  for (int y = 0; y < port->deviceHeight; ++y)
    for (int x = 0; x < port->deviceWidth; ++x) {
      const size_t i = (static_cast<size_t>(y) * port->deviceWidth + x) * 4;
      if (std::memcmp(&avec[i], &sans[i], 4) == 0) continue;
      if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) ++dedans;
      else ++autres;
    }
  EXPECT_EQ(autres, 0);
  EXPECT_EQ(dedans, (c.right - c.left) * (c.bottom - c.top));
}

TEST_F(PageJoueur, EveryInversionIsPairedAndARedrawKeepsTheCursor) {
  SetPlayerJouant(p);
  const std::vector<uint8_t> sans = Pixels();
  MontreCurseurJeu(p, Debut(3) + 20160);
  const std::vector<uint8_t> avec = Pixels();
  EXPECT_NE(avec, sans);
  // A full redraw of the page area puts the remembered cursor back.
  DessineZonePages(p);
  EXPECT_EQ(Pixels(), avec);
  // Moved on and back: the same picture, no stray bar.
  MontreCurseurJeu(p, Debut(7));
  MontreCurseurJeu(p, Debut(3) + 20160);
  EXPECT_EQ(Pixels(), avec);
  EffaceCurseurJeu(p);
  EXPECT_EQ(Pixels(), sans);
  EXPECT_TRUE(EmptyRect(&p->playCursorRect));
}

TEST_F(PageJoueur, AMirroredScorePlacesTheCursorFromTheSystemsRight) {
  SetPlayerJouant(p);
  const ItemMiseEnPage s = Systeme(4);
  const Rect ecran = p->screenPageRect, page = p->pageRect;
  const auto xEcran = [&](int32_t x) { return ecran.left + x * (ecran.right - ecran.left) / (page.right - page.left); };
  MontreCurseurJeu(p, Debut(4) + 20160);
  const Rect droit = p->playCursorRect;
  (*score)->horizontalMirror = 1;
  MontreCurseurJeu(p, Debut(4) + 20160);
  const Rect miroir = p->playCursorRect;
  EXPECT_EQ(miroir.top, droit.top);
  // As far from the system's right as the plain cursor is from its left (within the rounding).
  EXPECT_NEAR(xEcran(s.frame.right) - miroir.left, droit.left - xEcran(s.frame.left), 2);
  EXPECT_GT(miroir.left, xEcran((s.frame.left + s.frame.right) / 2));
  (*score)->horizontalMirror = 0;
}

// Measure 5 shown inside a multi-measure rest that starts at measure 4 (the group mark of the
// view's measure table): a time in the second measure of the rest stands in its first.
TEST_F(PageJoueur, ATimeInAGroupedRestStandsInTheRestsFirstMeasure) {
  SetPlayerJouant(p);
  ASSERT_EQ(Systeme(4).firstMeasure, 4);
  ASSERT_EQ(Systeme(5).firstMeasure, 4);
  const int32_t vue = (*score)->viewKind;
  Handle table = vue >= 1 && vue <= 3 && (*score)->measureTables[vue] != nullptr ? (*score)->measureTables[vue]
                                                                                 : (*score)->measureTables[0];
  ASSERT_NE(table, nullptr);
  MesureRecord* mesures = reinterpret_cast<MesureRecord*>(*table);
  MontreCurseurJeu(p, Debut(4) + 20160);
  const Rect premiere = p->playCursorRect;
  MontreCurseurJeu(p, Debut(5) + 20160);
  const Rect plain = p->playCursorRect;
  ASSERT_GT(plain.left, premiere.left + 20);
  mesures[5].invisible = 1;
  MontreCurseurJeu(p, Debut(5) + 20160);
  EXPECT_NEAR(p->playCursorRect.left, premiere.left, 1);
  EXPECT_EQ(p->playCursorRect.top, premiere.top);
  mesures[5].invisible = 0;
}

TEST_F(PageJoueur, OnlyThePlayingInstanceDrawsAndLyricsModeShowsNoCursor) {
  // Not the playing instance: the follow step runs its end actions only.
  const std::vector<uint8_t> avant = Pixels();
  SuitLecturePage(p);
  MontreCurseurJeu(p, Debut(3));
  EXPECT_TRUE(EmptyRect(&p->playCursorRect));
  EXPECT_EQ(Pixels(), avant);
  SetPlayerJouant(p);
  p->hasLyrics = 1;
  p->lyricsMode = 1;
  MontreCurseurJeu(p, Debut(3));
  EXPECT_TRUE(EmptyRect(&p->playCursorRect));
  p->lyricsMode = 0;
  MontreCurseurJeu(p, Debut(3));
  EXPECT_FALSE(EmptyRect(&p->playCursorRect));
}

TEST_F(PageJoueur, AtZoomOneNothingScrolls) {
  SetPlayerJouant(p);
  p->scrollHMax = 300;
  p->scrollVMax = 300;
  // The visible area cut to a corner: the cursor lies outside it, and still nothing scrolls.
  p->frame = Rect{10, 10, 60, 60};
  MontreCurseurJeu(p, Debut(12) + 120000);
  EXPECT_EQ(p->scrollH, 0);
  EXPECT_EQ(p->scrollV, 0);
}

// The player plays its score: the cursor moves on while the clock runs, and at the end the view is
// page 1 again with no bar and no playing instance.
TEST_F(PageJoueur, ThePlayMovesTheCursorAndItsEndShowsPage1WithoutABar) {
  testsupport::SortieSyntheMuette();
  const std::vector<uint8_t> page1 = Pixels();
  // Started on page 2 (as after a page turn): the end comes back to page 1.
  ASSERT_TRUE(PlugInPlay(p));
  EXPECT_EQ(GetPlayerJouant(), p);
  EXPECT_TRUE(EstPartitionJouee(score));
  // Within the first bar: the cursor further right on the same system.
  for (int i = 0; i < 20; ++i) AvanceLectureHorsLigne();
  PlayerIdle();
  const int32_t ta = GetTempsJeuMappe();
  const Rect a = p->playCursorRect;
  ASSERT_FALSE(EmptyRect(&a));
  for (int i = 0; i < 20; ++i) AvanceLectureHorsLigne();
  PlayerIdle();
  const int32_t tb = GetTempsJeuMappe();
  ASSERT_GT(tb, ta);
  ASSERT_LT(tb, Debut(1));
  EXPECT_EQ(p->playCursorRect.top, a.top);
  EXPECT_GT(p->playCursorRect.left, a.left);
  MontreCurseurJeu(p, Debut(33));
  ASSERT_EQ(p->page, 2);
  // A second start of the same instance stops it (the space bar's toggle).
  EXPECT_FALSE(PlayerTogglePlay());
  EXPECT_EQ(GetPlayerJouant(), nullptr);
  EXPECT_FALSE(EstPartitionJouee(score));
  EXPECT_TRUE(EmptyRect(&p->playCursorRect));
  // Played again, then its end: stopped, page 1 drawn without a cursor.
  ASSERT_TRUE(PlayerTogglePlay());
  StoppeLecture(0, 0);
  PlayerIdle();
  EXPECT_EQ(GetPlayerJouant(), nullptr);
  EXPECT_EQ(p->page, 1);
  EXPECT_TRUE(EmptyRect(&p->playCursorRect));
  EXPECT_EQ(Pixels(), page1);
  // Unloading a playing player stops its play first.
  ASSERT_TRUE(PlugInPlay(p));
  PlayerUnload();
  EXPECT_EQ(GetPlayerJouant(), nullptr);
  EXPECT_EQ(GetPartitionJouee(), nullptr);
}

// Pause keeps the instance the playing one with its cursor and position, and nothing ends at the
// idle step; the resume plays again 35000 ticks before the pause, from the start at the least;
// a stop from the pause erases the cursor.
TEST_F(PageJoueur, APauseHoldsThePlayAndTheResumeStartsBeforeIt) {
  testsupport::SortieSyntheMuette();
  const std::vector<uint8_t> page1 = Pixels();
  ASSERT_TRUE(PlugInPlay(p));
  for (int i = 0; i < 5; ++i) AvanceLectureHorsLigne();
  PlayerIdle();
  ASSERT_FALSE(EmptyRect(&p->playCursorRect));
  const int32_t avant = GetPositionLecture();
  ASSERT_GT(avant, 0);
  ASSERT_LT(avant, 35000);
  PlugInPause(p);
  EXPECT_EQ(p->pausedPosition, avant);
  EXPECT_FALSE(EstPartitionJouee(score));
  PlayerIdle();
  EXPECT_EQ(GetPlayerJouant(), p) << "a pause is not the end of play";
  EXPECT_FALSE(EmptyRect(&p->playCursorRect)) << "the cursor stays where the music stopped";
  ASSERT_TRUE(RecomputeToolbar(p));
  EXPECT_TRUE(p->buttons[4].enabled && p->buttons[4].state && p->buttons[5].enabled);
  EXPECT_FALSE(p->buttons[1].state) << "play is not lit while paused";
  // The play button resumes: before tick 35000, from the start.
  EXPECT_TRUE(PlayerTogglePlay());
  EXPECT_TRUE(EstPartitionJouee(score));
  EXPECT_EQ(p->pausedPosition, 0);
  EXPECT_EQ(GetPositionLecture(), 0);
  for (int i = 0; i < 200; ++i) AvanceLectureHorsLigne();
  const int32_t loin = GetPositionLecture();
  ASSERT_GT(loin, 40000);
  PlugInPause(p);
  PlugInPause(p);
  EXPECT_TRUE(EstPartitionJouee(score));
  EXPECT_EQ(GetPositionLecture(), loin - 35000);
  // Paused again, then stopped: no cursor left on the page.
  PlayerIdle();
  PlugInPause(p);
  EXPECT_TRUE(PlugInStop(p, 0) == false);
  EXPECT_EQ(GetPlayerJouant(), nullptr);
  EXPECT_EQ(p->pausedPosition, 0);
  EXPECT_TRUE(EmptyRect(&p->playCursorRect));
  // Page 1 with its toolbar at rest, as before the play.
  RedessinePlayer(p);
  const std::vector<uint8_t> fin = Pixels();
  int x0 = 9999, x1 = -1, y0 = 9999, y1 = -1;
  for (size_t i = 0; i < fin.size() && i < page1.size(); i += 4)
    if (std::memcmp(&fin[i], &page1[i], 4) != 0) {
      const int x = static_cast<int>(i / 4 % port->deviceWidth), y = static_cast<int>(i / 4 / port->deviceWidth);
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  EXPECT_TRUE(fin == page1) << "differences within x " << x0 << "-" << x1 << ", y " << y0 << "-" << y1;
}

// The fast move's steps: by the speed, never before tick 1, 10 ticks faster a step until the speed
// passes 8191; without a play nothing moves.
TEST_F(PageJoueur, AFastMoveAcceleratesAndStopsAtTheStart) {
  int32_t position = 100, vitesse = 2048;
  AvanceRapideEtape(&position, &vitesse, 1);
  EXPECT_EQ(position, 2148);
  EXPECT_EQ(vitesse, 2058);
  AvanceRapideEtape(&position, &vitesse, -1);
  EXPECT_EQ(position, 90);
  AvanceRapideEtape(&position, &vitesse, -1);
  EXPECT_EQ(position, 1);
  for (int i = 0; i < 1000; ++i) AvanceRapideEtape(&position, &vitesse, 1);
  EXPECT_EQ(vitesse, 8198);
  EXPECT_FALSE(PlugInAvanceRapide(p, 1)) << "not playing";
  EXPECT_EQ(GetPlayerJouant(), nullptr);
}

// The toolbar's page turns: a click on next shows page 2 (and dims itself), previous goes back;
// a click on play plays, on stop stops.
TEST_F(PageJoueur, TheToolbarTurnsThePagesAndPlays) {
  testsupport::SortieSyntheMuette();
  ASSERT_EQ(p->page, 1);
  ASSERT_TRUE(RecomputeToolbar(p));
  auto centre = [&](int16_t bouton) {
    const Rect r = RectBoutonBarre(p, p->buttons[bouton].slot);
    return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  };
  PlayerClick(centre(16));
  EXPECT_EQ(p->page, 2);
  EXPECT_FALSE(p->buttons[16].enabled);
  EXPECT_TRUE(p->buttons[15].enabled);
  PlayerClick(centre(15));
  EXPECT_EQ(p->page, 1);
  PlayerClick(centre(1));
  EXPECT_EQ(GetPlayerJouant(), p);
  EXPECT_TRUE(EstPartitionJouee(score));
  EXPECT_TRUE(p->buttons[1].state) << "play lit";
  PlayerClick(centre(5));
  EXPECT_EQ(GetPlayerJouant(), nullptr);
  EXPECT_FALSE(EstPartitionJouee(score));
}

}  // namespace

// In two-page mode while playing, the page beside the current one is the page the music reaches
// next in play order: after a repeat back to bar 1, page 1 beside page 2.
TEST_F(PageJoueur, ThePairWhilePlayingShowsThePageTheMusicReachesNext) {
  ASSERT_EQ(p->pageCount, 2);
  const char ordre[] = "1-40,1-8";
  ASSERT_TRUE(SetOrdreJeuTexte(score, ordre, static_cast<int32_t>(std::strlen(ordre)), nullptr));
  struct Cas {
    bool joue;
    int32_t mesure;  // play-order position held, -1 none
    int16_t attendue;
  } const cas[] = {{false, 2, 0}, {true, 2, 2}, {true, 35, 1}, {true, 45, 0}};
  for (const Cas& c : cas) {
    SetPlayerJouant(c.joue ? p : nullptr);
    p->document->positionLectureTenue = GetDureeMesures(score, c.mesure) + 10;
    EXPECT_EQ(PageSuivanteJeu(p), c.attendue) << c.mesure;
  }
  p->document->positionLectureTenue = 0;
  SetPlayerJouant(nullptr);
}
