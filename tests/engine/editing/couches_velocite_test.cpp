/*
 * Tests the velocity-layer editor at three levels: the stored parameters of an instrument, the
 * handle geometry worked on without a window, and the whole dialog driven by a script. The
 * geometry tests build an InstrumentRecord, turn it into a CouchesVelocite for a known rectangle,
 * then click or drag on that structure and read its arrays back. Handles are numbered in pairs: 2j
 * is the start of layer j and 2j + 1 its end. The dialog tests install a script and a mouse track
 * before opening the editor, and the fixture removes both afterwards because they outlive the call
 * that set them.
 */
#include "engine/dialogs/editing/CouchesVelocite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/instruments/Instruments.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/ScoreHelpers.h"

namespace {

// An instrument whose zones use layers 0..n-1, each layer answering its quarter of the
// velocities (layer j from 32j to 32j + 31) with levels 10j + 20 and 10j + 60.
std::unique_ptr<InstrumentRecord> Instrument(int16_t n) {
  // The record is zeroed first, so that two instruments built with the same n hold the same values
  // and a zone that is not set below has layer 0.
  auto ins = std::make_unique<InstrumentRecord>();
  std::memset(ins.get(), 0, sizeof *ins);
  ins->sons.modele.NumberOfDigitalSounds = n;
  for (int16_t j = 0; j < n; ++j) {
    ins->sons.modele.zones[j].Layer = static_cast<uint8_t>(j);
    SetParamLayer(ins.get(), j, static_cast<int16_t>(32 * j), static_cast<int16_t>(10 * j + 20),
                  static_cast<int16_t>(32 * j + 31), static_cast<int16_t>(10 * j + 60));
  }
  return ins;
}

// The editor's values over a plot of 127 x 127 pixels at (10, 10): one pixel a unit.
CouchesVelocite Couches(const InstrumentRecord* ins) {
  // The item measures 143 pixels a side and the plot lies 8 pixels inside it, from 10 to 137. A
  // velocity x is therefore at h = 10 + x and a level y at v = 137 - y, which is how the points in
  // the tests below are written.
  CouchesVelocite c{};
  const Rect item{2, 2, 145, 145};
  PrepareCouchesVelocite(&c, ins, &item);
  return c;
}

}  // namespace

TEST(CouchesVelocite, LayerCountAndParametersOfTheZones) {
  struct Cas {
    std::vector<uint8_t> couches;
    int16_t nb;
  };
  // The count is the highest layer used plus one, not the number of distinct layers or of zones:
  // {0, 0} gives 1 and {0, 2, 1} gives 3. Layer 9 would give 10, but the result stops at 4.
  for (const Cas& c : {Cas{{}, 0}, Cas{{0, 0}, 1}, Cas{{0, 2, 1}, 3}, Cas{{0, 9}, 4}}) {
    auto ins = Instrument(0);
    ins->sons.modele.NumberOfDigitalSounds = static_cast<int16_t>(c.couches.size());
    for (size_t i = 0; i < c.couches.size(); ++i) ins->sons.modele.zones[i].Layer = c.couches[i];
    ins->sons.modele.zones[c.couches.size()].Layer = 3;  // past the count: not counted
    EXPECT_EQ(NbCouchesInstrument(ins.get()), c.nb) << c.couches.size();
  }
  // Layer 0 starts at 0 and layer 3 ends at 127 whatever is stored; another layer leaves
  // the outputs alone.
  auto ins = Instrument(4);
  // The arguments run low velocity, low level, high velocity, high level. The 50 given here as the
  // low velocity of layer 0 reads back as 0, and the 6 given as the high velocity of layer 3 reads
  // back as 127.
  SetParamLayer(ins.get(), 0, 50, 1, 2, 3);
  SetParamLayer(ins.get(), 3, 4, 5, 6, 7);
  int16_t v[4] = {-1, -1, -1, -1};
  GetParamLayer(ins.get(), 0, &v[0], &v[1], &v[2], &v[3]);
  EXPECT_EQ(std::vector<int16_t>(v, v + 4), (std::vector<int16_t>{0, 1, 2, 3}));
  GetParamLayer(ins.get(), 3, &v[0], &v[1], &v[2], &v[3]);
  EXPECT_EQ(std::vector<int16_t>(v, v + 4), (std::vector<int16_t>{4, 5, 127, 7}));
  // The record's field names count layers from 1 while the functions count from 0, so layer 3 is
  // stored in the Layer4 fields.
  EXPECT_EQ(ins->sons.Layer4MinInputValue, 4);
  EXPECT_EQ(ins->sons.Layer1MaxInputValue, 2);
  // Layer 4 is one past the last. The array still holds layer 3's values from the previous call,
  // and they must come through unchanged.
  GetParamLayer(ins.get(), 4, &v[0], &v[1], &v[2], &v[3]);
  EXPECT_EQ(std::vector<int16_t>(v, v + 4), (std::vector<int16_t>{4, 5, 127, 7}));
}

TEST(CouchesVelocite, ClicksPickTheNearestHandleAndSideDecidesBetweenTwoOnOnePoint) {
  auto ins = Instrument(2);
  CouchesVelocite c = Couches(ins.get());
  ASSERT_FLOAT_EQ(c.echelleX, 1.0f);
  // Layer 0 ends where layer 1 starts: (40, level 50).
  c.haut[0] = 40, c.niveauHaut[0] = 50, c.bas[1] = 40, c.niveauBas[1] = 50;
  // Handle 1, the end of layer 0, and handle 2, the start of layer 1, now share this point, so
  // distance alone cannot choose between them.
  const Point p = PointPoigneeCouche(&c, 1);
  ASSERT_EQ(p.h, 50);
  ASSERT_EQ(p.v, 137 - 50);
  struct Cas {
    Point clic;
    int16_t poignee;
  };
  // A click right of the shared point takes the layer that starts there, and one left of it the
  // layer that ends there. The reach is 7 pixels on each axis: (7, -7) still hits and 8 misses.
  // Handle 3 is found at h = 137 although layer 1 stores 63 as its high velocity, because the last
  // layer is shown reaching the right edge.
  for (const Cas& k : {Cas{testsupport::PointHV(p.h + 2, p.v), 2}, Cas{testsupport::PointHV(p.h - 2, p.v), 1}, Cas{testsupport::PointHV(p.h + 7, p.v - 7), 2},
                       Cas{testsupport::PointHV(p.h + 8, p.v), -1}, Cas{testsupport::PointHV(10, 137 - 20 + 3), 0}, Cas{testsupport::PointHV(137, 137 - 70), 3},
                       Cas{testsupport::PointHV(80, 20), -1}})
    EXPECT_EQ(ChoisitPoigneeCouche(&c, k.clic), k.poignee) << k.clic.h << "," << k.clic.v;
  // Without layers nothing is taken.
  auto vide = Instrument(0);
  CouchesVelocite v = Couches(vide.get());
  EXPECT_EQ(ChoisitPoigneeCouche(&v, testsupport::PointHV(10, 137)), -1);
}

TEST(CouchesVelocite, DraggedHandlesStopAtTheirNeighboursAndTheOuterEndsKeepTheirVelocity) {
  auto ins = Instrument(3);
  const CouchesVelocite depart = Couches(ins.get());
  struct Cas {
    int16_t poignee;
    Point souris;
    int16_t couche, bas, niveauBas, haut, niveauHaut;
  };
  // Layer 1 spans 32..63 (levels 30, 70), layer 2 64..95, layer 0 0..31.
  for (const Cas& k : {Cas{3, testsupport::PointHV(10 + 120, 137 - 75), 1, 32, 30, 64, 75},    // end of 1 stops at 2's low
                       Cas{3, testsupport::PointHV(10 + 20, 137 - 75), 1, 32, 30, 32, 75},     // and not below its own low
                       Cas{4, testsupport::PointHV(10 + 5, 137 - 44), 2, 63, 44, 95, 80},      // start of 2 stops at 1's high
                       Cas{4, testsupport::PointHV(10 + 110, 0), 2, 95, 127, 95, 80},          // above the plot: 127
                       Cas{0, testsupport::PointHV(10 + 60, 300), 0, 0, 0, 31, 60},            // below: 0; low stays 0
                       Cas{5, testsupport::PointHV(10 + 50, 137 - 1), 2, 64, 40, 95, 1}}) {    // the last end keeps 95
    // Each case starts from a fresh copy, so the expected numbers never depend on an earlier drag.
    CouchesVelocite c = depart;
    DeplacePoigneeCouche(&c, k.poignee, k.souris);
    const int16_t j = k.couche;
    EXPECT_EQ(c.bas[j], k.bas) << k.poignee;
    EXPECT_EQ(c.niveauBas[j], k.niveauBas) << k.poignee;
    EXPECT_EQ(c.haut[j], k.haut) << k.poignee;
    EXPECT_EQ(c.niveauHaut[j], k.niveauHaut) << k.poignee;
  }
  // With one layer both handles change only their level.
  auto une = Instrument(1);
  CouchesVelocite c = Couches(une.get());
  // The drag asks for velocity 90 and level 100, and only the level is taken. The second drag then
  // leaves the end at level 5, below the start's 100: levels within a layer need not rise.
  DeplacePoigneeCouche(&c, 0, testsupport::PointHV(10 + 90, 137 - 100));
  DeplacePoigneeCouche(&c, 1, testsupport::PointHV(10 + 2, 137 - 5));
  EXPECT_EQ(c.bas[0], 0);
  EXPECT_EQ(c.haut[0], 31);
  EXPECT_EQ(c.niveauBas[0], 100);
  EXPECT_EQ(c.niveauHaut[0], 5);
}

namespace {

// Clears the dialog script and the mouse track after each test, including one that stops at a
// failed assertion, so that no later test replays them.
class EditeurCouches : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
  }
};

// A click on handle k of the open editor, dragged to the plot's velocity and level.
std::function<void(DialogPtr)> Glisse(int16_t k, int16_t velocite, int16_t niveau, Point* fin) {
  // The closure runs when the dialog is already open, since the plot's rectangle comes from the
  // dialog itself. It keeps a copy of the pointer fin and writes through it then, so the caller's
  // Point must outlive the dialog. The target is cut to whole pixels and then moved one pixel
  // right and up, to make up for what the cut removed.
  return [=](DialogPtr d) {
    // The handle's position is worked out from a second instrument with the same values as the
    // edited one. A test that edits other values would need them here too, or the click would miss
    // the handle.
    auto ins = Instrument(2);
    Rect item{};
    GetItemRect(d, 3, &item);
    CouchesVelocite c{};
    PrepareCouchesVelocite(&c, ins.get(), &item);
    testsupport::SourisSurDialogue(d, PointPoigneeCouche(&c, k));
    *fin = testsupport::PointHV(c.trace.left + static_cast<int32_t>(velocite * c.echelleX) + 1,
              c.trace.bottom - static_cast<int32_t>(niveau * c.echelleY) - 1);
    SetSuiviSouris(fin, 1);
  };
}

}  // namespace

TEST_F(EditeurCouches, OkWritesTheDraggedLayersAndCancelWritesNothing) {
  Point fin{};
  for (bool ok : {false, true}) {
    auto ins = Instrument(2);
    const auto avant = *ins;
    testsupport::ScriptDialogue s;
    // Item 3 is the plot, where handle 1 is dragged towards velocity 100 and level 90. Item 1 then
    // accepts and item 2 cancels.
    s.pas = {{3, Glisse(1, 100, 90, &fin)}, {ok ? int16_t{1} : int16_t{2}, nullptr}};
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    EXPECT_EQ(EditeCouchesVelocite(ins.get()), ok);
    if (!ok) {
      // The whole record is compared byte by byte, so a change to any field after a cancel is
      // caught, not just one to the layers.
      EXPECT_EQ(std::memcmp(ins.get(), &avant, sizeof avant), 0);
      continue;
    }
    int16_t v[4] = {};
    GetParamLayer(ins.get(), 0, &v[0], &v[1], &v[2], &v[3]);
    // The end of layer 0 dragged right stops at layer 1's low velocity.
    EXPECT_EQ(std::vector<int16_t>(v, v + 4), (std::vector<int16_t>{0, 20, 32, 90}));
    // The neighbour keeps its own values. Its stored high velocity also stays 63, although the
    // plot draws it to the right edge.
    GetParamLayer(ins.get(), 1, &v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(std::vector<int16_t>(v, v + 4), (std::vector<int16_t>{32, 30, 63, 70}));
  }
}

TEST_F(EditeurCouches, ThePlotDrawsEachLayerInItsColourAndTheLastOneToTheRightEdge) {
  auto ins = Instrument(2);
  struct Teinte {
    Point p;
    uint8_t rouge, vert, bleu;
  };
  std::vector<Teinte> lus;
  testsupport::ScriptDialogue s;
  // The drawing needs an open dialog, so it is done and read back inside the script step, just
  // before item 2 closes the editor.
  s.pas = {{2, [&](DialogPtr d) {
    Rect item{};
    GetItemRect(d, 3, &item);
    CouchesVelocite c{};
    PrepareCouchesVelocite(&c, ins.get(), &item);
    // The port reaches 10 pixels beyond the item to the right and below, so all the points read
    // further down lie inside it.
    testsupport::CurrentDrawingPort dessin(static_cast<int16_t>(item.right + 10), static_cast<int16_t>(item.bottom + 10));
    DessineCouchesVelocite(d, 3);
    PortRecord* port = dessin.get();
    int32_t ligne = 0;
    const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, nullptr, &ligne));
    // A point inside the 4-pixel pen at a share of segment j, from its start.
    auto sur = [&](int16_t j, int32_t pourcent) {
      const Point a = PointPoigneeCouche(&c, static_cast<int16_t>(2 * j)),
                  b = PointPoigneeCouche(&c, static_cast<int16_t>(2 * j + 1));
      return testsupport::PointHV(a.h + (b.h - a.h) * pourcent / 100 + 1, a.v + (b.v - a.v) * pourcent / 100 + 1);
    };
    ASSERT_EQ(PointPoigneeCouche(&c, 3).h, c.trace.right);
    // In order: the background, the middle of each layer, and a point near the end of layer 1. At
    // 96 percent that last point is near velocity 123, far beyond the stored 63, so it has the
    // layer's colour only if the line really runs to the edge.
    for (Point p : {testsupport::PointHV(item.left + 8, item.top + 40), sur(0, 50), sur(1, 50), sur(1, 96)}) {
      // Pixels take 4 bytes with blue first, so red is at offset 2. Rows are stepped by the port's
      // own row length, which need not equal width times 4.
      const uint8_t* px = base + p.v * ligne + p.h * 4;
      lus.push_back({p, px[2], px[1], px[0]});
    }
  }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_FALSE(EditeCouchesVelocite(ins.get()));
  // An assertion that fails inside the script step leaves only that lambda. This count catches the
  // case, since fewer than four points would then have been read.
  ASSERT_EQ(lus.size(), 4u);
  const uint8_t attendu[4][3] = {{0, 0, 0x75}, {255, 0, 0}, {0, 255, 0}, {0, 255, 0}};
  for (size_t i = 0; i < lus.size(); ++i) {
    EXPECT_EQ(lus[i].rouge, attendu[i][0]) << i;
    EXPECT_EQ(lus[i].vert, attendu[i][1]) << i;
    EXPECT_EQ(lus[i].bleu, attendu[i][2]) << i;
  }
}
