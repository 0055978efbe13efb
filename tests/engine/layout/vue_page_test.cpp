// The page view: pages placed on screen from the canvas, scales of the paper and the
// contents, the page shadows and the measure flash.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Portee.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The drawing callback captures nothing, so it reports page indices through this global, which
// SetUp empties.
std::vector<int32_t> gPagesDessinees;

// Four bytes per pixel, with rowBytes as the row stride. There is no bounds check, so x and y must
// lie inside the port.
const uint8_t* Pixel(PortRecord* port, int x, int y) {
  return reinterpret_cast<const uint8_t*>(port->drawBase) + y * port->rowBytes + x * 4;
}
bool Blanc(PortRecord* port, int x, int y) {
  const uint8_t* p = Pixel(port, x, y);
  return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

class VuePage : public ScoreFixture {
 protected:
  // The score points back to this record, so it is a member that lasts through TearDown.
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    (*score)->resolutionH = 72;
    (*score)->viewKind = 1;
    doc.currentScore = score;
    doc.documentScale = 1.0f;
    doc.rectVue = Rect{0, 0, 400, 400};
    doc.metriquesPages.echellePage = 1.0f;
    doc.metriquesPages.echelleDefilement = 1.0f;
    (*score)->document = &doc;
    gPagesDessinees.clear();
    RappelsDessinPage r{};
    r.objetPage = [](DocumentPartition*, int32_t page, const PageSetup*, const Rect*, int16_t) {
      gPagesDessinees.push_back(page);
    };
    InstalleRappelsDessinPage(r);
  }
  void TearDown() override {
    // The hooks, zoom and view preferences are global and would carry over into later tests. The
    // layout is released while the score still exists, before the base class tears it down.
    InstalleRappelsDessinPage(RappelsDessinPage{});
    LibereMiseEnPage(score);
    ResetZoomGlobals();
    ResetPrefsVue();
    ScoreFixture::TearDown();
  }
  // A page at canvas (left, top), 100 x 100 with its printable area 10 inside, holding a
  // page object and a system of bars 0-1 at (20, 20)-(50, 80) of the layout.
  void Page(int32_t left, int32_t top) {
    // A failed assertion in this helper ends only the helper, and the calling test goes on.
    const int32_t p = AjoutePageMiseEnPage(score, nullptr, nullptr);
    ASSERT_GE(p, 0);
    EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    // These arrays run left, right, top, bottom, unlike Rect, which runs top, left, bottom, right.
    const int32_t page[4] = {left, left + 100, top, top + 100};
    const int32_t zone[4] = {left + 10, left + 90, top + 10, top + 90};
    const int32_t imprimable[4] = {0, 80, 0, 80};
    std::memcpy(e->canvasPage, page, sizeof page);
    std::memcpy(e->canvasPrintable, zone, sizeof zone);
    std::memcpy(e->printable, imprimable, sizeof imprimable);
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = ItemObjetGraphique;
    it.frame = Rect{20, 20, 50, 80};
    ASSERT_GE(AjouteItemPage(score, p, &it, 0, false), 0);
    // The system reuses the same record and therefore the object's frame. endMeasure is exclusive:
    // 0 and 2 mean bars 0 and 1.
    it.kind = ItemSysteme;
    it.firstMeasure = 0;
    it.endMeasure = 2;
    ASSERT_GE(AjouteItemPage(score, p, &it, 0, false), 0);
    (*score)->recalcPending = 0;
  }
};

TEST_F(VuePage, PagesOutsideTheAreaStayHiddenAndUndrawn) {
  Page(0, 0);
  // Starts at 1000, far to the right of the 400-wide view.
  Page(1000, 0);
  PlaceMiseEnPageVue(&doc, true);
  EXPECT_EQ(GetEntreeMiseEnPage(score, 0)->shown, 1);
  EXPECT_EQ(GetEntreeMiseEnPage(score, 1)->shown, 0);
  testsupport::CurrentDrawingPort port(400, 400);
  DessineVuePage(&doc);
  EXPECT_EQ(gPagesDessinees, std::vector<int32_t>{0});
  // Drawing must not turn the flag on for a page that placement left hidden.
  EXPECT_EQ(GetEntreeMiseEnPage(score, 1)->shown, 0);
}

// In mode 1 the origin is the corner of the printable area moved by the view's corner: 200 + 10 +
// 30 = 240 down and 100 + 10 + 40 = 150 across. Mode 2 gives zero whatever the canvas position.
TEST_F(VuePage, PageOriginOnScreenByMode) {
  doc.rectVue = Rect{30, 40, 400, 400};
  Page(100, 200);
  struct Cas {
    int32_t mode;
    Point origine;  // v, h
  } cas[] = {{1, Point{240, 150}}, {2, Point{0, 0}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.mode);
    (*score)->viewKind = c.mode;
    (*score)->resolutionV = 72;
    // Starts away from zero, so the zeros of mode 2 prove that the point was written.
    Point o{1, 1};
    GetOriginePage(&doc, 0, &o);
    EXPECT_EQ(o.v, c.origine.v);
    EXPECT_EQ(o.h, c.origine.h);
  }
}

TEST_F(VuePage, DocumentScaleShrinksItemsNotPaper) {
  Page(0, 0);
  struct Cas {
    float echelle;
    int16_t largeurItem;
  } cas[] = {{1.0f, 60}, {0.5f, 30}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.echelle);
    doc.documentScale = c.echelle;
    PlaceMiseEnPageVue(&doc, true);
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 0);
    EXPECT_EQ(e->drawnPage.right - e->drawnPage.left, 100);
    const ItemMiseEnPage* it = GetItemPage(score, 0, 0);
    EXPECT_EQ(it->displayFrame.right - it->displayFrame.left, c.largeurItem);
    // The margin of 10 belongs to the paper and is not scaled; only the item's offset is. At 0.5
    // the left edge is 10 + 10 = 20.
    EXPECT_EQ(it->displayFrame.left, 10 + static_cast<int16_t>(20 * c.echelle));
  }
}

TEST_F(VuePage, ShadowIsEightPointsWideAtEveryZoom) {
  Page(10, 10);
  RGBColor gris{0x8000, 0x8000, 0x8000};
  SetCouleurBureau(&gris);
  for (int16_t zoom : {72, 144}) {
    SCOPED_TRACE(zoom);
    (*score)->resolutionH = zoom;
    testsupport::CurrentDrawingPort port(400, 400);
    // The white test below means something only on a port that starts out white.
    EraseRect(&port.get()->portRect);
    DessineVuePage(&doc);
    const int32_t g = zoom / 9;  // DocToScreen(8)
    // Read after the drawing, so the paper's edges are those of the current zoom.
    const Rect& papier = GetEntreeMiseEnPage(score, 0)->drawnPage;
    const int y = (papier.top + papier.bottom) / 2;
    // The shadow is g pixels wide, 8 at zoom 72 and 16 at 144, and the column just past it must be
    // white again. Next to the paper's top edge there is no shadow yet, because it begins lower
    // than the page.
    for (int d = 0; d < g; ++d) EXPECT_FALSE(Blanc(port.get(), papier.right + d, y)) << d;
    EXPECT_TRUE(Blanc(port.get(), papier.right + g, y));
    EXPECT_TRUE(Blanc(port.get(), papier.right + g / 2, papier.top + 1));
  }
}

TEST_F(VuePage, MeasureFlashLeavesTheScreenAsItWas) {
  Page(0, 0);
  testsupport::CurrentDrawingPort port(200, 200);
  DessineVuePage(&doc);
  const size_t taille = static_cast<size_t>(port.get()->rowBytes) * 200;
  std::vector<uint8_t> avant(Pixel(port.get(), 0, 0), Pixel(port.get(), 0, 0) + taille);
  // Empties the log of the page drawing, so that only the flash is counted.
  IxelDrawLogClear();
  FlashMesurePage(&doc, 1);
  const std::string log = IxelDrawLogText();
  size_t inversions = 0;
  for (size_t at = log.find("InvertRect"); at != std::string::npos; at = log.find("InvertRect", at + 1)) ++inversions;
  EXPECT_EQ(inversions, 8u) << log;
  // Inverting twice restores the pixels, so an even number of inversions over the same area leaves
  // no trace. An odd number would leave the measure inverted.
  EXPECT_EQ(std::memcmp(avant.data(), Pixel(port.get(), 0, 0), taille), 0);
}

struct Fantome {
  Rect frame;
  int32_t measure, haut;
  int16_t link;
  int calls;
};
// Filled in by the staff's drawing callback, which captures nothing and so needs a global to
// report through.
Fantome gFantome;

// The insertion preview of a page stands the staff on its system's line for the drawing, with
// the measure clamped to the last, and gives the staff back as it was.
TEST_F(VuePage, PhantomSymbolStandsOnItsSystemLine) {
  PorteeHandle s = AddStaff();
  (*s)->index = 0;
  (*s)->kind = TypePorteeBatterie;  // the point's y less 2 units
  (*s)->frame = Rect{5, 6, 7, 8};
  gFantome = Fantome{};
  (*s)->ops.dessineSymboles = [](PorteeHandle st, int32_t, int32_t, EvenementRecord*, int32_t, int32_t, int32_t,
                                 int32_t measure, int16_t link, int32_t haut, int32_t) -> int32_t {
    // Replaces the whole record but carries the call count on, so a second call could not go
    // unnoticed.
    gFantome = Fantome{(*st)->frame, measure, haut, link, gFantome.calls + 1};
    return 1;
  };
  ASSERT_EQ(AjoutePageMiseEnPage(score, nullptr, nullptr), 0);
  ItemMiseEnPage it{};
  InitItemMiseEnPage(&it);
  it.kind = ItemSysteme;
  // Covers bars 2 and 3, the end being exclusive.
  it.firstMeasure = 2;
  it.endMeasure = 4;
  LignePorteeMiseEnPage ligne{};
  ligne.staff = 0;
  ligne.baseLine = 24;
  it.staffLines = IxelNewHandleClear(static_cast<int32_t>(sizeof ligne), FourCC("mpor"));
  std::memcpy(*it.staffLines, &ligne, sizeof ligne);
  ASSERT_GE(AjouteItemPage(score, 0, &it, 0, false), 0);
  // The line is read back from the placed item further down, so the page must hold its own copy by
  // now.
  IxelDisposeHandle(it.staffLines);
  ItemMiseEnPage* place = GetItemPage(score, 0, 0);
  // Screen positions are set by hand here instead of coming from a placement, which gives the test
  // known numbers.
  place->displayFrame = Rect{100, 50, 160, 450};
  GetLigneItem(place, 0)->displayArea = Rect{100, 50, 160, 450};
  (*score)->recalcPending = 0;
  SetZoomResolution(72);
  EvenementRecord note{};
  // The low half of the packed point is the vertical position: 130 less 2 gives the expected 128.
  // Bar 9 is past the end of the score and comes out as bar 3.
  DessineSymboleFantomePage(&doc, s, 10 << 16 | 130, 0, 9, &note, 7);
  EXPECT_EQ(gFantome.calls, 1);
  // During the call the staff has the line's display area, 100 to 160. Afterwards it must have its
  // invented frame of 5, 6, 7, 8 back.
  EXPECT_EQ((std::vector<int>{gFantome.frame.top, gFantome.frame.bottom}), (std::vector<int>{100, 160}));
  EXPECT_EQ(gFantome.measure, 3);
  EXPECT_EQ(gFantome.haut, 128);
  EXPECT_EQ(gFantome.link, 7);
  EXPECT_EQ((*s)->frame.top, 5);
  EXPECT_EQ((*s)->frame.right, 8);
  // Measure 0 is on no system: nothing is drawn.
  DessineSymboleFantomePage(&doc, s, 10 << 16 | 130, 0, 0, &note, 7);
  EXPECT_EQ(gFantome.calls, 1);
}

}  // namespace
