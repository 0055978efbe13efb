// The bar ruler: its texts and colours, the hit tests and the drags of bar edges and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/RegleMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/ReglagesPage.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {

// The drag the mouse makes: the points it passes, the last one where it is released.
struct Souris {
  std::vector<Point> points;
  size_t suivant = 0;
  bool shift = false, commande = false;
  int32_t redessins = 0;
  // The popups and dialogs: the item chosen, what the last popup showed, the selections made.
  int16_t item = 0;
  PopupRegle popup{};
  int32_t popups = 0;
  bool confirme = true;
  int16_t valeur = 0;
  ValeursMesureRegle dialogue{};
  std::vector<std::vector<int32_t>> selections;
  std::vector<std::pair<int16_t, int32_t>> commandes;
  std::pair<int16_t, int16_t> imprimees{-1, -1};
};
Souris gSouris;

// Four 4/4 bars 200 units apart (notes from 30, 160 units of notes: 1000 is 160 units wide),
// their ruler strip from window x 50 + 20 + 12.
class RegleMesures : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    (*score)->resolutionH = 72;
    (*score)->widestHeader = 20;
    doc.currentScore = score;
    doc.rectVue = Rect{30, 50, 330, 950};
    (*score)->document = &doc;
    SetZoomResolution(72);
    for (int i = 0; i < 4; ++i) Mesure(score, i).DisplayedBarNumber = static_cast<int16_t>(i + 1);
    gSouris = Souris{};
    RappelsRegle r{};
    r.suitSouris = [](Point* p) {
      *p = gSouris.points[gSouris.suivant];
      return ++gSouris.suivant < gSouris.points.size();
    };
    r.shift = [] { return gSouris.shift; };
    r.commande = [] { return gSouris.commande; };
    r.redessine = [](DocumentPartition*, uint16_t) { ++gSouris.redessins; };
    r.confirme = [](int16_t) { return gSouris.confirme; };
    r.popup = [](DocumentPartition*, Point, const PopupRegle* p) {
      gSouris.popup = *p;
      ++gSouris.popups;
      return gSouris.item;
    };
    r.dialogueMesure = [](DocumentPartition*, ValeursMesureRegle* v) {
      const bool actif = v->actifs[0];
      *v = gSouris.dialogue;
      gSouris.dialogue.actifs[0] = actif;  // what the dialog was opened with
      return true;
    };
    r.demandeValeur = [](int16_t, int16_t* v) {
      *v = gSouris.valeur;
      return true;
    };
    r.selection = [](DocumentPartition*, int32_t a, int32_t ta, int32_t tb, int32_t b) {
      gSouris.selections.push_back({a, ta, tb, b});
    };
    r.commandeMesure = [](DocumentPartition*, int16_t item, int32_t bar) { gSouris.commandes.emplace_back(item, bar); };
    r.barresImprimees = [](DocumentPartition*, int16_t a, int16_t b) { gSouris.imprimees = {a, b}; };
    InstalleRappelsRegle(r);
    avant = Observateurs();
    ObservateursModele o = avant;
    o.reglagesPageDocument = [](DocumentPartition*, int32_t, PageSetup* out) {
      *out = PageSetup{};
      out->FirstBar = 1;
      out->LastBar = 4;
      return true;
    };
    InstalleObservateurs(o);
  }
  ObservateursModele avant{};
  void TearDown() override {
    InstalleObservateurs(avant);
    ResetRegleMesures();
    ScoreFixture::TearDown();
  }
  // Drags from window x h to each x of the list (the last one released).
  void Glisse(int16_t h, std::initializer_list<int16_t> xs) {
    for (int16_t x : xs) gSouris.points.push_back(Point{40, x});
    GlisseBordMesure(&doc, Point{40, h});
  }
  static constexpr int16_t kBande = 50 + 20 + 12;
  int16_t Stockee(int n) { return Mesure(score, n).Scale; }
};

TEST_F(RegleMesures, NumbersShowTheirPositionWhenTheyDifferOrAreHidden) {
  Mesure(score, 1).DisplayedBarNumber = 7;
  Mesure(score, 2).DisplayedBarNumber = 0;
  struct Cas {
    int bar;
    const char* texte;
  } cas[] = {{0, "1"}, {1, "7 (2)"}, {2, "(3)"}, {3, "4"}};
  for (const Cas& c : cas) {
    char texte[32];
    TexteNumeroRegle(score, c.bar, texte, sizeof texte);
    EXPECT_STREQ(texte, c.texte);
  }
}

TEST_F(RegleMesures, BarsOutsideThePrintRangeAreCyan) {
  ObservateursModele o = Observateurs();
  o.reglagesPageDocument = [](DocumentPartition*, int32_t, PageSetup* out) {
    *out = PageSetup{};
    out->FirstBar = 2;
    out->LastBar = 3;
    return true;
  };
  InstalleObservateurs(o);
  const int16_t attendues[] = {273, 33, 33, 273};
  for (int b = 0; b < 4; ++b) EXPECT_EQ(CouleurNumeroRegle(&doc, b), attendues[b]) << b;

  // Drawn: each shown bar's number twice (shadow, then its colour).
  testsupport::CurrentDrawingPort port(1000, 400);
  const Rect regle{30, kBande, 48, 950};
  IxelDrawLogClear();
  DessineRegleMesures(&doc, &regle, false, 0, 3 * 161280, nullptr, false, true);
  const std::string log = IxelDrawLogText();
  EXPECT_NE(log.find("\"4\""), std::string::npos) << log.substr(0, 400);
}

TEST_F(RegleMesures, HandlesAndEdgesAnswerNearTheirPlaces) {
  int32_t x = 0, d = 0, bar = -1;
  // Bar 1: notes from 230, end space from 390, right edge at window 400 + kBande - 1.
  EXPECT_EQ(TestePoigneeRegle(&doc, Point{44, static_cast<int16_t>(kBande + 235)}, &x, &d, &bar), 1);
  EXPECT_EQ(bar, 1);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(TestePoigneeRegle(&doc, Point{44, static_cast<int16_t>(kBande + 236)}, &x, &d, &bar), 0);
  EXPECT_EQ(TestePoigneeRegle(&doc, Point{44, static_cast<int16_t>(kBande + 387)}, &x, &d, &bar), 2);
  EXPECT_TRUE(PointSurBordMesure(&doc, Point{40, static_cast<int16_t>(kBande + 399 + 7)}));
  EXPECT_FALSE(PointSurBordMesure(&doc, Point{40, static_cast<int16_t>(kBande + 399 + 9)}));
  EXPECT_TRUE(PointSurPoigneeRegle(&doc, Point{46, static_cast<int16_t>(kBande + 230)}));
  EXPECT_FALSE(PointSurPoigneeRegle(&doc, Point{40, static_cast<int16_t>(kBande + 230)}));
}

TEST_F(RegleMesures, AnEdgeStopsThirtyTwoUnitsAfterTheNotesStart) {
  const int16_t bord = kBande + 400;
  Glisse(bord, {static_cast<int16_t>(bord - 100), static_cast<int16_t>(bord - 300)});
  EXPECT_EQ(Stockee(1), 32 * 1000 / 160);
  EXPECT_EQ(Stockee(0), 1000);
  EXPECT_EQ(Stockee(2), 1000);
  EXPECT_EQ(gSouris.redessins, 2);
}

TEST_F(RegleMesures, BoundaryModeKeepsTheSumAndTheNextBarAtLeast200) {
  gSouris.commande = true;
  const int16_t bord = kBande + 400;
  Glisse(bord, {static_cast<int16_t>(bord + 40)});
  EXPECT_EQ(Stockee(1), 1313);  // (440 - 230) x 1000 / 160
  EXPECT_EQ(Stockee(1) + Stockee(2), 2000);
  gSouris.points.clear();
  gSouris.suivant = 0;
  for (int i = 1; i <= 2; ++i) Mesure(score, i).Scale = 1000;
  MesuresRegulieres(4);
  (*score)->recalcPending = 0;
  Glisse(bord, {static_cast<int16_t>(bord + 250)});
  EXPECT_EQ(Stockee(2), 200);
  EXPECT_EQ(Stockee(1), 1800);
}

TEST_F(RegleMesures, ShiftDragGivesEveryBarTheSameWidth) {
  gSouris.shift = true;
  const int16_t bord = kBande + 400;
  Glisse(bord, {static_cast<int16_t>(bord + 40)});  // two bars up to the edge: 20 each
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Stockee(i), 1188) << i;  // (420 - 230) x 1000 / 160
}

TEST_F(RegleMesures, TheBarPopupShowsAndTogglesTheBarsState) {
  Mesure(score, 1).DontBreakLine = 1;
  Mesure(score, 1).IsDisplayedTimeSignature = 1;
  gSouris.item = 0;
  MenuMesure(&doc, Point{40, 100}, 1);
  EXPECT_EQ(gSouris.popup.menuId, 305);
  EXPECT_EQ(gSouris.popup.listId, 1040);
  EXPECT_EQ(gSouris.popup.checked, (1u << 2) | (1u << 15));  // items 3 (flag 2) and 16
  EXPECT_EQ(gSouris.popup.passes, 0);

  // Flags 1 to 3 stay exclusive: each toggle clears the neighbours the popup names.
  struct Cas {
    int16_t item;
    uint8_t fin1, fin2, fin3;
  } cas[] = {{2, 1, 0, 0}, {3, 0, 1, 0}, {4, 0, 0, 1}, {4, 0, 0, 0}};
  for (const Cas& c : cas) {
    gSouris.item = c.item;
    MenuMesure(&doc, Point{40, 100}, 1);
    EXPECT_EQ(Mesure(score, 1).IsEndOfLine, c.fin1) << c.item;
    EXPECT_EQ(Mesure(score, 1).DontBreakLine, c.fin2) << c.item;
    EXPECT_EQ(Mesure(score, 1).IsEndOfPage, c.fin3) << c.item;
  }

  gSouris.item = 1;  // the play start, twice
  MenuMesure(&doc, Point{40, 100}, 2);
  EXPECT_EQ((*score)->playStartMeasure, 2);
  EXPECT_EQ((*score)->playStartPass, -1);
  MenuMesure(&doc, Point{40, 100}, 2);
  EXPECT_EQ((*score)->playStartMeasure, -1);

  gSouris.item = 16;
  MenuMesure(&doc, Point{40, 100}, 1);
  EXPECT_EQ(Mesure(score, 1).IsDisplayedTimeSignature, 0);

  // Outside the bar table nothing opens.
  const int32_t avant = gSouris.popups;
  MenuMesure(&doc, Point{40, 100}, 4);
  MenuMesure(&doc, Point{40, 100}, -1);
  EXPECT_EQ(gSouris.popups, avant);
}

TEST_F(RegleMesures, ThePrintRangeFollowsTheFirstAndLastBarItems) {
  // Print range 1 to 4 (1-based): each case chooses an item on a bar.
  struct Cas {
    int16_t item;
    int32_t bar;
    std::pair<int16_t, int16_t> range;
  } cas[] = {
      {8, 2, {3, 4}},  // first printed bar
      {8, 0, {1, 4}},  // already first: back to bar 1
      {9, 1, {1, 2}},  // last printed bar
      {9, 3, {1, 4}},  // already last: the score's last bar
  };
  for (const Cas& c : cas) {
    gSouris.item = c.item;
    MenuMesure(&doc, Point{40, 100}, c.bar);
    EXPECT_EQ(gSouris.imprimees, c.range) << c.item << " on " << c.bar;
  }
}

TEST_F(RegleMesures, RenumberingAndTheBarDialogApplyTheirValues) {
  gSouris.item = 12;
  gSouris.valeur = 10;
  MenuMesure(&doc, Point{40, 100}, 2);
  EXPECT_EQ(Mesure(score, 2).DisplayedBarNumber, 10);
  EXPECT_EQ(Mesure(score, 3).DisplayedBarNumber, 11);
  gSouris.valeur = -5;  // negative counts as none
  MenuMesure(&doc, Point{40, 100}, 2);
  EXPECT_EQ(Mesure(score, 2).ForcedNumbering, 0);
  EXPECT_EQ(Mesure(score, 2).DisplayedBarNumber, 3);

  // The dialog's values go to the selected bars when the bar is one of them; the width knob
  // starts off under the engraver's automatic spacing.
  (*score)->selectionShown = 1;
  (*score)->selectionStart = 161280;
  (*score)->selectionEnd = 3 * 161280;
  (*score)->engraverSettings.actif = 1;
  (*score)->engraverSettings.adapteEchelle = 1;
  gSouris.item = 5;
  gSouris.dialogue = ValeursMesureRegle{1500, 20, 6, {true, false, true}, true, true};
  MenuMesure(&doc, Point{40, 100}, 1);
  EXPECT_FALSE(gSouris.dialogue.actifs[0]);
  EXPECT_EQ((*score)->engraverSettings.adapteEchelle, 0);
  for (int b = 0; b < 4; ++b) {
    const bool choisie = b == 1 || b == 2;
    EXPECT_EQ(Stockee(b), choisie ? 1500 : 1000) << b;
    EXPECT_EQ(Mesure(score, b).RightMargin, choisie ? 6 : 0) << b;
  }
  EXPECT_NE(Mesure(score, 1).LeftMargin, 20);  // its check box was off
}

TEST_F(RegleMesures, TheRangePopupClearsTheFlagsItShows) {
  Mesure(score, 0).IsEndOfPage = 1;
  Mesure(score, 2).IsIgnoredForNumbering = 1;
  Mesure(score, 3).IsEndOfPage = 1;
  gSouris.item = 0;
  MenuRegleMesures(&doc, Point{40, 100});
  EXPECT_EQ(gSouris.popup.menuId, 306);
  EXPECT_EQ(gSouris.popup.listId, 1036);
  // Items 4 to 11 clear flag 1, 3, 2, 4, uncounted, keep, hidden, mark: only 5 and 8 apply.
  uint32_t attendus = 0;
  for (int item : {4, 6, 7, 9, 10, 11}) attendus |= 1u << (item - 1);
  EXPECT_EQ(gSouris.popup.disabled, attendus);

  // On a selection of bars 2 and 3 only those lose flag 3.
  (*score)->selectionShown = 1;
  (*score)->selectionStart = 2 * 161280;
  (*score)->selectionEnd = 4 * 161280 - 1;
  gSouris.item = 5;
  MenuRegleMesures(&doc, Point{40, 100});
  EXPECT_EQ(Mesure(score, 0).IsEndOfPage, 1);
  EXPECT_EQ(Mesure(score, 3).IsEndOfPage, 0);
  (*score)->selectionShown = 0;
  gSouris.item = 12;
  MenuRegleMesures(&doc, Point{40, 100});
  EXPECT_EQ(Mesure(score, 0).IsEndOfPage, 0);
  EXPECT_EQ(Mesure(score, 2).IsIgnoredForNumbering, 0);
  MenuRegleMesures(&doc, Point{40, 100});
  EXPECT_NE(gSouris.popup.disabled & (1u << 11), 0u);  // nothing left to clear

  // Item 1 resets the widths only once confirmed.
  Mesure(score, 1).Scale = 1500;
  gSouris.item = 1;
  gSouris.confirme = false;
  MenuRegleMesures(&doc, Point{40, 100});
  EXPECT_EQ(Stockee(1), 1500);
  gSouris.confirme = true;
  MenuRegleMesures(&doc, Point{40, 100});
  EXPECT_EQ(Stockee(1), 1000);
}

TEST_F(RegleMesures, ClicksSelectBarsAndDragsExtendTheSelection) {
  const int16_t v = 40;
  auto x = [](int bar) { return static_cast<int16_t>(kBande + 200 * bar + 100); };
  // A drag from bar 1 to bar 3 and back to bar 2: each new bar selects again.
  gSouris.points = {Point{v, x(3)}, Point{v, x(2)}};
  CliqueRegleMesures(&doc, Point{v, x(1)}, 300, -1);
  const std::vector<std::vector<int32_t>> attendues = {
      {0, 161280 - 2, 2 * 161280 - 2, 0}, {0, 161280 - 2, 4 * 161280 - 2, 0}, {0, 161280 - 2, 3 * 161280 - 2, 0}};
  EXPECT_EQ(gSouris.selections, attendues);

  // Shift extends from the selection's first bar, or back from its end.
  (*score)->selectionShown = 1;
  (*score)->selectionStart = 161280;
  (*score)->selectionEnd = 2 * 161280 - 1;
  (*score)->lastSelectedStaff = 0;
  gSouris.shift = true;
  gSouris.selections.clear();
  gSouris.points.clear();
  CliqueRegleMesures(&doc, Point{v, x(3)}, 700, -1);
  CliqueRegleMesures(&doc, Point{v, x(0)}, 100, -1);
  const std::vector<std::vector<int32_t>> etendues = {{0, 161280 - 2, 4 * 161280 - 2, 0},
                                                      {0, -2, 2 * 161280 - 2, 0}};
  EXPECT_EQ(gSouris.selections, etendues);

  // Command opens the bar popup instead.
  gSouris.shift = false;
  gSouris.commande = true;
  gSouris.selections.clear();
  CliqueRegleMesures(&doc, Point{v, x(2)}, 500, -1);
  EXPECT_EQ(gSouris.popups, 1);
  EXPECT_TRUE(gSouris.selections.empty());
}

}  // namespace
