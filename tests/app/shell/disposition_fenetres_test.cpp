// Layout of the score windows: the pane's items, the zoom on resizing, the zoom box, the
// auxiliary windows, split windows and stored rectangles kept on the screen.
#include "app/shell/DispositionFenetres.h"
#include "engine/CablageMoteur.h"

#include <gtest/gtest.h>

#include "support/DialogScript.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/Panes.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/PrefsDocuments.h"
#include "engine/score/Partition.h"
#include "engine/audio/ExportVideo.h"
#include "formats/export/ExportVideo.h"
#include "support/DrawingPort.h"
#include "support/FakePrograms.h"
#include "support/GoldenImage.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

Rect Item(DocumentPartition* doc, int16_t n) {
  Rect r{};
  GetItemRect(doc->window, n, &r);
  return r;
}

Rect Contenu(DocumentPartition* doc) {
  Rect r{};
  GetWindowContentRect(&doc->window->window, &r);
  return r;
}

class DispositionFenetres : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
  }
  void TearDown() override {
    for (DocumentPartition* d : docs) FermeDocument(d);
    SetShiftForce(false);
  }
  DocumentPartition* Nouveau(int16_t kind = 0) {
    DocumentPartition* d = CreeFenetreDocument(kind);
    if (d != nullptr) docs.push_back(d);
    return d;
  }
  std::vector<DocumentPartition*> docs;
};

TEST_F(DispositionFenetres, ASplitterNeedsAScoreAreaOf360Pixels) {
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  for (int16_t largeur : {int16_t{359}, int16_t{360}}) {
    const Rect r{0, 0, 300, static_cast<int16_t>(largeur + 16)};
    PlaceElementsFenetreDocument(doc, &r, false);
    const int16_t d = largeur >= 360 ? 8 : 0;
    EXPECT_EQ(doc->rectVue.right, largeur);
    EXPECT_EQ(doc->rectVue.bottom, 284);
    const Rect h = Item(doc, 2), v = Item(doc, 3), poignee = Item(doc, 6), haut = Item(doc, 7), coin = Item(doc, 4);
    // Right of the navigation strip and the split box.
    EXPECT_EQ(h.left, LargeurZoneOutils(doc, &r) + d) << largeur;
    EXPECT_EQ(h.right, largeur);
    EXPECT_EQ(h.bottom - h.top, 16);
    EXPECT_EQ(poignee.right - poignee.left, d) << largeur;
    EXPECT_EQ(haut.bottom - haut.top, d) << largeur;
    EXPECT_EQ(v.left, largeur);
    EXPECT_EQ(v.top, 8) << largeur;
    EXPECT_EQ(v.bottom, 284);
    EXPECT_EQ(coin.left, largeur);
    EXPECT_EQ(coin.top, 284);
  }
}

// The score area's control shrinks with it: after a smaller layout a click on the horizontal
// scroll bar finds the bar, not the score area as laid out before.
TEST_F(DispositionFenetres, AShrunkScoreAreaLeavesItsScrollBarToClicks) {
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  (*doc->currentScore)->viewKind = 0;  // the scrolled view, whose bar has a range
  AfficheNouveauDocument(doc);         // shown in front, its controls active
  SizeWindow(&doc->window->window, 816, 600, false);
  const Rect grand{0, 0, 600, 816}, petit{0, 0, 200, 816};
  PlaceElementsFenetreDocument(doc, &grand, true);
  SizeWindow(&doc->window->window, 816, 200, false);
  PlaceElementsFenetreDocument(doc, &petit, true);
  const Rect barre = Item(doc, 2), zone = Item(doc, 1);
  ASSERT_EQ(zone.bottom, barre.top);
  const Point surBarre{static_cast<int16_t>(barre.top + 2), static_cast<int16_t>(barre.left + 20)};
  const Point surZone{static_cast<int16_t>(zone.bottom - 2), static_cast<int16_t>(barre.left + 20)};
  EXPECT_EQ(FindDialogItem(doc->window, surBarre) + 1, 2);
  EXPECT_EQ(FindDialogItem(doc->window, surZone) + 1, 1);
}

TEST_F(DispositionFenetres, PageViewResizeKeepsTheWidthUnlessShiftInvertsIt) {
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  const Rect petit{0, 0, 300, 416}, grand{0, 0, 300, 816};  // areas of 400 and 800
  struct Cas {
    bool zoomAuto, shift;
    int32_t zoom;
  } cas[] = {{true, false, 144}, {true, true, 72}, {false, true, 144}, {false, false, 72}};
  for (const Cas& c : cas) {
    SetZoomAutoLargeur(c.zoomAuto);
    SetShiftForce(c.shift);
    SetViewZoom(doc->currentScore, 72.0f);
    PlaceElementsFenetreDocument(doc, &petit, false);
    SizeWindow(&doc->window->window, 816, 300, false);
    PlaceElementsFenetreDocument(doc, &grand, true);
    EXPECT_EQ((*doc->currentScore)->resolutionH, c.zoom) << c.zoomAuto << c.shift;
    SizeWindow(&doc->window->window, 416, 300, false);
  }
}

TEST_F(DispositionFenetres, AuxiliaryWindowKeeps64PixelsForItsButtons) {
  DocumentPartition* doc = Nouveau(1);
  ASSERT_NE(doc, nullptr);
  Rect port{};
  GetWindowPortBounds(&doc->window->window, &port);
  PlaceElementsFenetreDocument(doc, &port, true);
  EXPECT_EQ(doc->rectVue.bottom, port.bottom - 64);
  EXPECT_EQ(Item(doc, 5).left, port.right - 122);
  EXPECT_EQ(Item(doc, 6).left, port.right - 244);
  EXPECT_EQ(Item(doc, 5).top, port.bottom - 32);
}

// The zoom box fills the desk, the usable screen less the window's frame, whatever the score
// holds, and goes back to the user's size.
TEST_F(DispositionFenetres, ZoomBoxFillsTheDeskAndGoesBack) {
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  (*doc->currentScore)->viewKind = 0;  // the scrolled view, whose content gives a strip
  AjusteFenetreDocument(doc);
  const Rect avant = Contenu(doc);
  Rect ecran{}, cadre{};
  GetUsableScreenRect(&doc->window->window, &ecran);
  GetWindowStructureWidths(&doc->window->window, &cadre);
  const Rect bureau{static_cast<int16_t>(ecran.top + cadre.top), static_cast<int16_t>(ecran.left + cadre.left),
                    static_cast<int16_t>(ecran.bottom - cadre.bottom), static_cast<int16_t>(ecran.right - cadre.right)};
  Rect ideal{};
  ASSERT_TRUE(RectIdealFenetreDocument(doc, &ideal));
  ASSERT_LT(ideal.bottom - ideal.top, bureau.bottom - bureau.top);  // the score alone would give a strip
  auto memes = [](const Rect& a, const Rect& b) {
    return std::vector<int>{a.top, a.left, a.bottom, a.right} == std::vector<int>{b.top, b.left, b.bottom, b.right};
  };
  ZoomFenetreDocument(doc, 0);
  EXPECT_TRUE(memes(Contenu(doc), bureau));
  ZoomFenetreDocument(doc, 0);  // filling the desk: back to the user's rectangle
  EXPECT_TRUE(memes(Contenu(doc), avant));
  ZoomFenetreDocument(doc, 0);
  EXPECT_TRUE(memes(Contenu(doc), bureau));
}

// After a display change a score window too small or off its screen is given 200 by 200 and
// put back on the screen; other windows are left to the toolkit.
TEST_F(DispositionFenetres, ADisplayChangeFitsScoreWindowsToTheirScreen) {
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  Rect ecran{};
  GetUsableScreenRect(&doc->window->window, &ecran);
  WindowDevicePlacement placement{};
  placement.deviceRect = ecran;
  placement.windowRect = Rect{static_cast<int16_t>(ecran.top + 100), static_cast<int16_t>(ecran.right - 50),
                              static_cast<int16_t>(ecran.top + 150), static_cast<int16_t>(ecran.right + 50)};
  EXPECT_EQ(AjusteFenetreEcran(&doc->window->window, &placement), 1);
  const Rect r = Contenu(doc);
  EXPECT_GE(r.right - r.left, 200);
  EXPECT_GE(r.bottom - r.top, 200);
  EXPECT_LE(r.right, ecran.right);
  EXPECT_GE(r.left, ecran.left);
  DialogPtr other = testsupport::DialogOfUserItems(1);
  EXPECT_EQ(AjusteFenetreEcran(&other->window, &placement), 0);
  DisposeDialog(other);
}

TEST_F(DispositionFenetres, ASplitWindowIsLeftAlone) {
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  DocumentPartition* pane = NouvelEnregistrementDocument();
  ASSERT_NE(pane, nullptr);
  pane->groupHead = doc;
  doc->nextInGroup = pane;
  const Rect avant = Contenu(doc);
  Rect ideal{};
  EXPECT_FALSE(RectIdealFenetreDocument(doc, &ideal));
  AjusteFenetreAuContenu(doc);
  const Rect apres = Contenu(doc);
  EXPECT_EQ(apres.right - apres.left, avant.right - avant.left);
  EXPECT_EQ(apres.bottom - apres.top, avant.bottom - avant.top);
  doc->nextInGroup = nullptr;
  IxelDisposePtr(reinterpret_cast<Ptr>(pane));
  // A single pane is fitted to its content.
  AjusteFenetreAuContenu(doc);
  ASSERT_TRUE(RectIdealFenetreDocument(doc, &ideal));
  const Rect r = Contenu(doc);
  EXPECT_EQ(r.bottom - r.top, ideal.bottom - ideal.top);
}

// The columns of an image that hold dark ink: the widths drawn, whatever the vertical scroll.
std::vector<bool> ColonnesEncrees(const testsupport::Image& image) {
  std::vector<bool> v(static_cast<size_t>(image.width), false);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (((image.At(x, y) >> 8) & 0xFF) < 128) v[static_cast<size_t>(x)] = true;
  return v;
}

// A movie of a set size (use_window_size off) is the movie of a window of that size, its scroll
// bars around it: the window takes the size for the time of the export (in view mode 1 the zoom
// follows the window's width, so the widths drawn show it), and the window, its view and its
// zoom come back after.
TEST_F(DispositionFenetres, AMovieOfASetSizeSizesTheWindowForTheExport) {
  testsupport::CurrentDrawingPort dessin;
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  testsupport::TempFolder tmp, out;
  const std::string tmpAvant = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", tmp.path.c_str(), 1);
  // The fake encoder keeps the frames it is given.
  testsupport::FakePrograms fakes;
  fakes.Add("ffmpeg", "for a in \"$@\"; do case \"$a\" in *.png) d=$(dirname \"$a\");; esac; done\ncp \"$d\"/*.png '" +
                          out.path + "/'\nexit 0\n");
  // A frame of the music (after the two seconds of the title screen at 10 a second).
  auto film = [&](bool fenetre, testsupport::Image* image) {
    for (const auto& e : std::filesystem::directory_iterator(out.path)) std::filesystem::remove(e.path());
    ReglagesExportVideo r{};
    DefautsReglagesVideo(&r);
    r.addAudioTrack = 0;
    r.fadeDuration = 0;
    r.crossFadeDuration = 0;
    r.isInfos = 0;
    r.fps = 10;
    r.useWindowSize = fenetre ? 1 : 0;
    r.sizeX = 300;
    r.sizeY = 200;
    std::strcpy(r.avant[0], "Title");
    ASSERT_TRUE(ExporteVideoDocument(doc, &r, out.File("m.mp4").c_str(), 1));
    std::vector<std::string> images;
    for (const auto& e : std::filesystem::directory_iterator(out.path))
      if (e.path().extension() == ".png") images.push_back(e.path().string());
    std::sort(images.begin(), images.end());
    ASSERT_GT(images.size(), 25u);
    ASSERT_TRUE(testsupport::ReadPng(images[25], image));
  };
  const struct {
    int32_t vue;
    bool zoomAuto;
  } cas[] = {{0, false}, {1, true}, {2, true}};
  const bool zoomAutoAvant = IsZoomAutoLargeur();
  for (const auto& c : cas) {
    SCOPED_TRACE(c.vue);
    SetZoomAutoLargeur(c.zoomAuto);
    SetVueMode(doc->currentScore, c.vue);
    // The movie of a window made 316 x 216 by hand.
    RedimensionneFenetreDocument(doc->window, 520, 410);
    SetViewZoom(doc->currentScore, 72.0f);
    testsupport::Image attendue;
    RedimensionneFenetreDocument(doc->window, 316, 216);
    film(true, &attendue);
    if (HasFatalFailure()) break;
    EXPECT_EQ(attendue.width, 300);
    EXPECT_EQ(attendue.height, 200);
    // The same from a larger window with the set size.
    RedimensionneFenetreDocument(doc->window, 520, 410);
    SetViewZoom(doc->currentScore, 72.0f);
    const Rect contenu = Contenu(doc), vue = doc->rectVue;
    testsupport::Image image;
    film(false, &image);
    if (HasFatalFailure()) break;
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 200);
    EXPECT_EQ(ColonnesEncrees(image), ColonnesEncrees(attendue));
    const Rect apres = Contenu(doc);
    EXPECT_EQ(apres.right - apres.left, contenu.right - contenu.left);
    EXPECT_EQ(apres.bottom - apres.top, contenu.bottom - contenu.top);
    EXPECT_EQ(doc->rectVue.right, vue.right);
    EXPECT_EQ(doc->rectVue.bottom, vue.bottom);
    EXPECT_EQ((*doc->currentScore)->resolutionH, 72);
    if (c.vue == 1) {
      EXPECT_EQ((*doc->currentScore)->resolution, 72.0f);
    }
  }
  SetZoomAutoLargeur(zoomAutoAvant);
  if (tmpAvant.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", tmpAvant.c_str(), 1);
}

TEST(DispositionEcran, StoredRectanglesStayOnTheUsableScreen) {
  const Rect cadre{22, 1, 1, 1};  // top, left, bottom, right widths
  const Rect ecran{24, 0, 1080, 1920};
  struct Cas {
    Rect stored, attendu;
  } cas[] = {
      {{100, 100, 500, 700}, {100, 100, 500, 700}},          // inside: kept
      {{0, 100, 400, 700}, {46, 100, 446, 700}},             // above the menu bar: moved down
      {{900, 1500, 1300, 2100}, {679, 1319, 1079, 1919}},    // past the right and bottom: moved back
      {{100, 100, 2000, 3000}, {46, 1, 1079, 1919}},         // larger than the screen: shrunk
  };
  for (const Cas& c : cas) {
    Rect r{};
    AjusteRectFenetreEcran(&c.stored, &cadre, &ecran, &r);
    EXPECT_EQ(r.top, c.attendu.top) << c.stored.top;
    EXPECT_EQ(r.left, c.attendu.left) << c.stored.left;
    EXPECT_EQ(r.bottom, c.attendu.bottom) << c.stored.bottom;
    EXPECT_EQ(r.right, c.attendu.right) << c.stored.right;
  }
}

}  // namespace
