// Window coordinates of the scrolled view and of page systems, the playback cursor and the
// clip helpers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/ChoixSouris.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "support/DrawingPort.h"
#include "support/PagesMiseEnPage.h"
#include "support/ScoreFixture.h"
#include "support/SourisMinutee.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

constexpr int32_t kMesure4 = 161280;

// Four 4/4 bars 200 units apart (header 30, notes 160), one staff with a 60-unit band.
class Coordonnees : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  PorteeHandle staff = nullptr;
  PageSetup ps{};
  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    (*score)->resolutionH = 72;
    (*score)->widestHeader = 20;
    doc.currentScore = score;
    doc.rectVue = Rect{30, 50, 330, 450};
    (*score)->document = &doc;
    staff = AddStaff();
    (*staff)->shown = 1;
    (*staff)->metriquesVue.bande = LongRect{0, 268435455, 0, 60};
    (*staff)->metriquesVue.echelle = 6;
    (*staff)->layoutValues[1] = 6;
    (*staff)->formesBande.ligneBaseVue = 30;
    (*staff)->frame = Rect{30, 50, 90, 450};
  }
  void TearDown() override {
    LibereMiseEnPage(score);
    InstallEngineHooks(EngineHooks{});
    ScoreFixture::TearDown();
  }
  // Page layout mode with two systems on one page: bars 0-1 at window y 100, bars 2-3 at 200.
  void DeuxSystemes() {
    ASSERT_TRUE(testsupport::DeuxSystemesPage(score, &ps, 100, 200, 20, 420));
    (*score)->measureTables[3] = IxelHandToHand((*score)->measureTables[0], FourCC("Mep1"));
    (*score)->viewKind = 3;
    SetZoomResolution(72);  // screen units as view units
  }
};

TEST_F(Coordonnees, ScrolledViewOffsetsAndClamps) {
  // A rectangle at the scroll origin starts at area left + header column + icon strip.
  EngineHooks h{};
  h.xDefilement = [](DocumentPartition*) -> int32_t { return 400; };
  h.hauteurBandeaux = [](DocumentPartition*) -> int16_t { return 19; };
  InstallEngineHooks(h);
  const LongRect r{400, 430, 10, 25};
  Rect w{};
  ASSERT_TRUE(GetSymbolRect(&doc, &r, &w));
  EXPECT_EQ(w.left, 50 + 20 + 12);
  EXPECT_EQ(w.right, w.left + 30);
  EXPECT_EQ(w.top, 30 + 10 + 19);
  EXPECT_EQ(w.bottom, w.top + 15);

  // A point above the score area lies at the vertical scroll value.
  PointPartition p{};
  ASSERT_TRUE(PointToScorePosition32(&doc, PackePointFenetre(100, 5), &p, false));
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.x, 100 + 400 - 12 - 50 - 20);  // the inverse of GetSymbolRect
  ASSERT_TRUE(PointToScorePosition32(&doc, PackePointFenetre(100, 30 + 19 + 44), &p, false));
  EXPECT_EQ(p.y, 44);

  struct Cas {
    int32_t x, y;
    int16_t h, v;
  } cases[] = {
      {10, 20, 10 + 50 + 20, 30 + 20},
      {100000, 20, 32000, 50},
      {-100000, -100000, -32000, -32000},
  };
  for (const Cas& c : cases) {
    Point out{};
    ScoreToWindowPoint(&doc, staff, 0, PointPartition{c.x, c.y}, &out);
    EXPECT_EQ(out.h, c.h) << c.x;
    EXPECT_EQ(out.v, c.v) << c.y;
  }
  Point out{};
  int16_t entry = 5;
  EXPECT_FALSE(ScorePointToWindow(&doc, PointPartition{10, 70}, &out, &entry));  // below the band
  EXPECT_EQ(out.h, -1);
  EXPECT_TRUE(ScorePointToWindow(&doc, PointPartition{410, 20}, &out, &entry));
  EXPECT_EQ(entry, -1);
  EXPECT_EQ(out.h, 410 + 50 + 20 - 400);
}

// While the button is held, the wait goes on as long as the mouse stays on one score
// position, and gives back the new position once it moves, or the last one at the release.
TEST_F(Coordonnees, TrackMouseInScoreWaitsUntilTheScorePositionChanges) {
  Point depart{}, ailleurs{};
  {
    testsupport::SourisMinutee souris(Point{100, 200}, 1, {});
    ASSERT_TRUE(GetMouseInScore(&doc, &depart));
  }
  {
    testsupport::SourisMinutee souris(Point{120, 260}, 1, {});
    ASSERT_TRUE(GetMouseInScore(&doc, &ailleurs));
  }
  ASSERT_FALSE(depart.h == ailleurs.h && depart.v == ailleurs.v);
  Point p = depart;
  {
    testsupport::SourisMinutee souris(Point{100, 200}, 1,
                                      {{30, Point{100, 200}, 1}, {30, Point{120, 260}, 1}, {30, Point{120, 260}, 0}});
    TrackMouseInScore(&doc, &p);
    EXPECT_EQ(p.h, ailleurs.h);
    EXPECT_EQ(p.v, ailleurs.v);
    // Unmoved, the wait ends with the release.
    TrackMouseInScore(&doc, &p);
    EXPECT_EQ(p.h, ailleurs.h);
    EXPECT_FALSE(MouseButtonStillDown());
  }
  UpdatePlatformInputState(0, Point{0, 0}, 0);
}

TEST_F(Coordonnees, PageSystemsSplitATimeRange) {
  DeuxSystemes();
  // Bars 0 to 2 cross the system break: one piece on each system, clipped to it.
  const LongRect r{100, 500, 0, 60};
  Rect pieces[4];
  ASSERT_EQ(TimeRangeRects(&doc, &r, 0, pieces, 4), 2);
  EXPECT_EQ(pieces[0].left, 120);
  EXPECT_EQ(pieces[0].right, 420);
  EXPECT_EQ(pieces[0].top, 100);
  EXPECT_EQ(pieces[1].left, 20);
  EXPECT_EQ(pieces[1].right, 120);
  EXPECT_EQ(pieces[1].top, 200);
  // Within one system: one piece.
  const LongRect court{100, 150, 0, 60};
  EXPECT_EQ(TimeRangeRects(&doc, &court, 0, pieces, 4), 1);

  // Window points on a system back to score points, and score points to the window.
  PointPartition p{};
  ASSERT_TRUE(PointToScorePosition32(&doc, PackePointFenetre(220, 230), &p, false));
  EXPECT_EQ(p.x, 600);
  EXPECT_EQ(p.y, 30);
  Point w{};
  int16_t entry = -1;
  ASSERT_TRUE(ScorePointToWindow(&doc, PointPartition{600, 30}, &w, &entry));
  EXPECT_EQ(entry, 0);
  EXPECT_EQ(w.h, 220);
  EXPECT_EQ(w.v, 230);
  EXPECT_FALSE(PointToScorePosition32(&doc, PackePointFenetre(500, 230), &p, false));  // off the systems
  int16_t dessus = 0, dessous = 0;
  StavesAroundPoint(&doc, PackePointFenetre(100, 180), &dessus, &dessous);
  EXPECT_EQ(dessus, 0);
  EXPECT_EQ(dessous, 0);
}

// A tablature in the staff's lower part: score y 40..50 drawn at 40..60 below the frame's top.
intptr_t ZoneScore(intptr_t, intptr_t r, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  int32_t* z = reinterpret_cast<int32_t*>(r);
  z[0] = 0, z[1] = 100000, z[2] = 40, z[3] = 50;
  return 0;
}
intptr_t ZoneFenetre(intptr_t staff, intptr_t r, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  const Rect& f = (*reinterpret_cast<PorteeHandle>(staff))->frame;
  *reinterpret_cast<Rect*>(r) = Rect{static_cast<int16_t>(f.top + 40), f.left, static_cast<int16_t>(f.top + 60), f.right};
  return 0;
}

// An object's frame follows its time range: one frame on each system it crosses.
TEST_F(Coordonnees, AnObjectFrameAcrossTheSystemBreakFramesEachSystem) {
  DeuxSystemes();
  testsupport::CurrentDrawingPort port(500, 400);
  doc.portDessin = port.get();
  static std::vector<Rect> traces;
  traces.clear();
  const TraceCadre trace = [](const Rect* r, void*) { traces.push_back(*r); };
  const LongRect r{100, 500, 0, 60};
  AfficheCadreObjet(&doc, &r, trace, nullptr, 0, 0);
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].top, 100);
  EXPECT_EQ(traces[1].top, 200);
  EXPECT_EQ(GetDocumentCadre(), &doc);
  OublieCadreSelection();
  doc.portDessin = nullptr;
}

TEST_F(Coordonnees, PointsInATablatureMapOntoItsOwnDrawing) {
  DeuxSystemes();
  Handle h = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  (*staff)->partRecord = h;
  auto* rec = reinterpret_cast<TablatureRecord*>(*h);
  rec->ops.slots[OpTabZone] = ZoneScore;
  rec->ops.slots[OpTabZone16] = ZoneFenetre;
  const Rect cadre = (*staff)->frame;
  // Second system: line 200..260, so the tablature is drawn at 240..260.
  struct Cas {
    int32_t y;
    int16_t v;
  } cases[] = {{30, 230}, {39, 239}, {40, 240}, {45, 250}, {49, 258}, {50, 250}};
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.y);
    Point w{};
    ASSERT_TRUE(ScorePointToWindow(&doc, PointPartition{600, c.y}, &w, nullptr));
    EXPECT_EQ(w.v, c.v);
    EXPECT_EQ(w.h, 220);
  }
  PointPartition p{};
  ASSERT_TRUE(PointToScorePosition32(&doc, PackePointFenetre(220, 250), &p, false));
  EXPECT_EQ(p.y, 45);
  ASSERT_TRUE(PointToScorePosition32(&doc, PackePointFenetre(220, 230), &p, false));
  EXPECT_EQ(p.y, 30);
  EXPECT_EQ((*staff)->frame.top, cadre.top);  // the staff's own frame is put back
  (*staff)->partRecord = nullptr;
  IxelDisposeHandle(h);
}

TEST_F(Coordonnees, CursorAndClipLeaveTheWindowAsItWas) {
  testsupport::CurrentDrawingPort port(500, 400);
  const Rect tout{0, 0, 400, 500};
  PaintRect(&tout);
  const Rect trou{40, 40, 200, 300};
  EraseRect(&trou);
  auto pixels = [] {
    std::vector<uint32_t> v;
    for (int16_t y = 0; y < 400; y += 7)
      for (int16_t x = 0; x < 500; x += 3) {
        RGBColor c{};
        GetCPixel(x, y, &c);
        v.push_back(static_cast<uint32_t>(c.red) << 16 ^ c.green << 8 ^ c.blue);
      }
    return v;
  };
  const auto avant = pixels();
  EXPECT_GE(InvertPlaybackCursor(&doc, kMesure4 / 4), 0);
  EXPECT_NE(pixels(), avant);
  EXPECT_GE(InvertPlaybackCursor(&doc, kMesure4 / 4), 0);
  EXPECT_EQ(pixels(), avant);
  EXPECT_EQ(InvertPlaybackCursor(&doc, -1), -1);

  RgnHandle garde = NewRgn();
  GetClip(garde);
  const Rect petit{10, 10, 20, 20};
  RgnHandle ancien = PushClipRect(&petit);
  RgnHandle pendant = NewRgn();
  GetClip(pendant);
  EXPECT_TRUE(RectInsideRgn(&petit, pendant));
  EXPECT_FALSE(PtInRgn(Point{30, 30}, pendant));
  PopClip(ancien);
  RgnHandle apres = NewRgn();
  GetClip(apres);
  XorRgn(garde, apres, apres);
  EXPECT_TRUE(RgnIsEmpty(apres));
  for (RgnHandle r : {garde, pendant, apres}) DisposeRgn(r);
}

}  // namespace
