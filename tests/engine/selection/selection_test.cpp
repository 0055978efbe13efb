// The range selection: storing, the hilite in every pane, collapsing and hiding, scrolling,
// and the walk over the selected symbols.
#include "tests/engine/selection/selection_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Recalcul.h"
#include "engine/selection/Selection.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/SelectionSymboles.h"
#include "support/DrawingPort.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelRegions.h"

namespace {

class SelectionPartition : public SelectionFixture {
 protected:
  // A window holding the pane's two scroll bars, the horizontal one reaching `maxH`.
  WindowPtr BarresDefilement(int32_t maxH) {
    const Rect bounds{0, 0, 400, 700};
    WindowPtr window = NewWindow(nullptr, &bounds, nullptr, false, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
    const Rect h{380, 0, 396, 680}, v{0, 680, 380, 696};
    doc.barreDefilementH = NewControl(window, &h, "", false, 0, 0, 10, kScrollBarProc, FourCC("Scro"));
    doc.barreDefilementV = NewControl(window, &v, "", false, 0, 0, 10, kScrollBarProc, FourCC("Scro"));
    SetControl32BitMaximum(doc.barreDefilementH, maxH);
    return window;
  }
  void SetUp() override {
    SelectionFixture::SetUp();
    doc.rectVue = Rect{0, 0, 400, 700};
    doc.leftMargin = 0;
    SetDrawLogTrace(true);
  }
  void TearDown() override {
    InstallEngineHooks(EngineHooks{});
    SetDrawLogTrace(false);
    SelectionFixture::TearDown();
  }
  // Shown staves of 60 pixels, placed in the view.
  void Staves(int n) {
    for (int i = 0; i < n; i++) {
      PorteeHandle s = Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}, {67, kW}});
      (*s)->hauteurPortee = 60;
    }
    MesuresRegulieres(8);
    PlacePorteesVueDefilee(&doc);
  }
  Rect Hilite() {
    LongRect sel{(*score)->selectionStart, (*score)->selectionEnd, (*score)->firstSelectedStaff,
                 (*score)->lastSelectedStaff};
    Rect r{};
    GetSelectionHiliteRect(&doc, (*score)->selectionFullHeight, &sel, &r);
    return r;
  }
  static int Count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) n++;
    return n;
  }
};

TEST_F(SelectionPartition, StoredValuesAreRaisedAndKeptInOrder) {
  // Without staves nothing is stored.
  SetScoreSelection(&doc, 0, kQ, 2 * kQ, 0, 0);
  EXPECT_EQ((*score)->selectionStart, 0);
  EXPECT_EQ((*score)->selectionShown, 0);
  Staves(3);
  struct Cas {
    int32_t first, start, end, last;
    int32_t wantStart, wantFirst;
  } cas[] = {
      {0, -5, kQ, 1, -2, 0},
      {-1, 0, kQ, 2, 0, 0},
      {2, kQ, 3 * kQ, 1, kQ, 2},  // bounds stored as given, in either order
  };
  for (const Cas& c : cas) {
    SetScoreSelection(&doc, c.first, c.start, c.end, c.last, 0);
    EXPECT_EQ((*score)->selectionStart, c.wantStart);
    EXPECT_EQ((*score)->firstSelectedStaff, c.wantFirst);
    EXPECT_EQ((*score)->selectionEnd, c.end);
    EXPECT_EQ((*score)->lastSelectedStaff, c.last);
    EXPECT_EQ((*score)->selectionShown, 1);
  }
}

TEST_F(SelectionPartition, InsertionPointAndBarEdges) {
  Staves(2);
  SetScoreSelection(&doc, 0, kQ, kQ + 1, 0, 0);
  EXPECT_TRUE(IsSelectionOneUnit(&doc));
  Rect r = Hilite();
  EXPECT_EQ(r.right - r.left, 1);
  EXPECT_EQ(r.top, (*staves[0])->frame.top);
  EXPECT_EQ(r.bottom, (*staves[1])->frame.top - 1);
  // With the insertion mark the rectangle invalidated is 15 pixels wide.
  EngineHooks h{};
  h.elargitRectInsertion = [](Rect* x) {
    if (x->right - x->left > 1) return;
    x->left = static_cast<int16_t>(x->left - 7);
    x->right = static_cast<int16_t>(x->right + 7);
  };
  InstallEngineHooks(h);
  IxelDrawLogClear();
  SetScoreSelection(&doc, 0, 2 * kQ, 2 * kQ + 1, 0, 0);
  const Rect n = Hilite();
  const std::string want = "InvalideRect " + std::to_string(n.left - 7) + " " + std::to_string(n.top) + " " +
                           std::to_string(n.right + 7) + " " + std::to_string(n.bottom);
  EXPECT_NE(std::string(IxelDrawLogText()).find(want), std::string::npos) << IxelDrawLogText();
  // A start two ticks before a bar begins on its edge; an end two ticks off a bar ends there.
  SetScoreSelection(&doc, 0, kW - 2, 2 * kW + 2, 1, 0);
  r = Hilite();
  EXPECT_EQ(r.left, GetXDebutMesureVue(&doc, 1));
  EXPECT_EQ(r.right, GetXDebutMesureVue(&doc, 2));
  EXPECT_EQ(r.bottom, (*staves[1])->frame.bottom - 1);
  // A last staff past the count is lowered to the last staff.
  LongRect sel{0, kQ, 0, 9};
  GetSelectionHiliteRect(&doc, 0, &sel, &r);
  EXPECT_EQ(sel.bottom, 1);
  // Full height runs from the top of the score area.
  SetScoreSelection(&doc, 1, kQ, 2 * kQ, 1, 0, 1);
  Rect zone{};
  ZonePartition(&doc, 8, &zone);
  EXPECT_EQ(Hilite().top, zone.top);
}

TEST_F(SelectionPartition, OnlyAChangeRepaintsInEveryPaneOfTheWindow) {
  Staves(2);
  DocumentPartition second = doc;
  second.groupHead = &doc;
  second.nextInGroup = nullptr;
  doc.nextInGroup = &second;
  SetScoreSelection(&doc, 0, kQ, 2 * kQ, 0, 0);
  IxelDrawLogClear();
  SetScoreSelection(&doc, 0, kQ, 2 * kQ, 0, 0);
  EXPECT_EQ(Count(IxelDrawLogText(), "InvalideRect"), 0) << IxelDrawLogText();
  // A change invalidates the old and the new rectangle in both panes.
  SetScoreSelection(&doc, 0, 2 * kQ, 3 * kQ, 0, 0);
  EXPECT_EQ(Count(IxelDrawLogText(), "InvalideRect"), 4) << IxelDrawLogText();
  // Suspended, the values are stored with no hilite work.
  SuspendSelectionHilite();
  IxelDrawLogClear();
  SetScoreSelection(&doc, 0, 0, kQ, 1, 0);
  ResumeSelectionHilite();
  EXPECT_EQ(Count(IxelDrawLogText(), "InvalideRect"), 0);
  EXPECT_EQ((*score)->lastSelectedStaff, 1);
  doc.nextInGroup = nullptr;
}

TEST_F(SelectionPartition, HidingEmptiesItAndClearsSymbolsAndObjects) {
  Staves(2);
  SetScoreSelection(&doc, 0, kQ, 3 * kQ, 1, 0);
  int16_t g = AjouteGraphiquePortee(staves[1]);
  ASSERT_GE(g, 0);
  SetEtatSelectGraphique(staves[1], g, 1);
  Ev(staves[0], 2).marks |= MarqueSelection;
  UpdateSymbolSelectionFlags(score);
  ASSERT_TRUE(EstSelectionEvenements(score));
  SetSelectionVisible(&doc, 0);
  EXPECT_EQ((*score)->selectionShown, 0);
  EXPECT_EQ((*score)->selectionStart, kQ);
  EXPECT_EQ((*score)->selectionEnd, kQ);
  EXPECT_FALSE(EstSelectionEvenements(score));
  EXPECT_EQ((*staves[0])->selectedSymbols, 0);
  EXPECT_EQ(Ev(staves[0], 2).marks & MarqueSelection, 0);
  EXPECT_EQ(reinterpret_cast<ObjetGraphique*>(*(*staves[1])->graphicObjects)[g].selected, 0);
  // Showing again shows what is stored, without collapsing anything.
  SetSelectionVisible(&doc, 1);
  EXPECT_EQ((*score)->selectionShown, 1);
  EXPECT_EQ((*score)->selectionEnd, kQ);
  // Collapsing onto a caret.
  SetScoreSelection(&doc, 1, kQ, 3 * kQ, 1, 0);
  ResetSelection(&doc, 1);
  EXPECT_EQ((*score)->selectionEnd, kQ + 1);
}

int32_t SupprimeVisite(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  auto* vus = static_cast<std::vector<int>*>(value);
  EvenementRecord* e = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  vus->push_back(e[n].pitch);
  std::memmove(e + n, e + n + 1, sizeof(EvenementRecord) * ((*staff)->eventCount - n - 1));
  (*staff)->eventCount--;
  InvalideDebutsEvenements(staff, 0);
  *flag = 1;
  return 1;
}

TEST_F(SelectionPartition, SafeWalkVisitsEachSelectedSymbolOnceWhileDeleting) {
  Staves(1);
  // Range form: four symbols of the range, each deleted as it is visited.
  SetScoreSelection(&doc, 0, 0, 4 * kQ, 0, 0);
  std::vector<int> vus;
  uint8_t change = 0;
  EXPECT_TRUE(ForEachSelectedSymbol(score, SupprimeVisite, nullptr, &vus, 1, &change));
  EXPECT_EQ(vus, (std::vector<int>{60, 62, 64, 65}));
  EXPECT_EQ(change, 1);
  EXPECT_EQ((*staves[0])->eventCount, 1);
  // Symbol form: the selected ones among unselected neighbours.
  Reset();
  Staves(1);
  for (int i : {0, 2, 3}) Ev(staves[0], i).marks |= MarqueSelection;
  UpdateSymbolSelectionFlags(score);
  vus.clear();
  ForEachSelectedSymbol(score, SupprimeVisite, nullptr, &vus, 1, nullptr);
  EXPECT_EQ(vus, (std::vector<int>{60, 64, 65}));
  EXPECT_EQ(Placed(staves[0]), (Placements{{62, kQ, 0}, {67, kW, kQ}}));
}

int32_t LitVisite(PorteeHandle staff, int32_t n, void* value, uint8_t*) {
  static_cast<std::vector<int>*>(value)->push_back(reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n].pitch);
  return 0;
}

// A safe walk leaves no mark behind, and keeps the re-beam marks the events carried.
TEST_F(SelectionPartition, SafeWalkLeavesTheMarksBytesAsItFoundThem) {
  for (const bool parSymbole : {false, true}) {
    Reset();
    Staves(1);
    if (parSymbole) {
      for (int i : {0, 2, 3}) Ev(staves[0], i).marks |= MarqueSelection;
      UpdateSymbolSelectionFlags(score);
    } else {
      SetScoreSelection(&doc, 0, kQ, 3 * kQ, 0, 0);
    }
    for (int i : {1, 4}) Ev(staves[0], i).marks |= MarqueReligature;
    std::vector<uint8_t> avant;
    for (int i = 0; i < (*staves[0])->eventCount; i++) avant.push_back(Ev(staves[0], i).marks);
    std::vector<int> vus;
    ForEachSelectedSymbol(score, LitVisite, nullptr, &vus, 1, nullptr);
    EXPECT_EQ(vus, parSymbole ? (std::vector<int>{60, 64, 65}) : (std::vector<int>{62, 64})) << parSymbole;
    std::vector<uint8_t> apres;
    for (int i = 0; i < (*staves[0])->eventCount; i++) apres.push_back(Ev(staves[0], i).marks);
    EXPECT_EQ(apres, avant) << parSymbole;
  }
}

TEST_F(SelectionPartition, ScrollingToTheStartAndToAStaffBelowTheView) {
  for (int16_t h : {17000, 17000, 60}) {
    PorteeHandle s = Shown({{60, kQ}});
    (*s)->hauteurPortee = h;
  }
  MesuresRegulieres(8);
  PlacePorteesVueDefilee(&doc);
  WindowPtr window = BarresDefilement(500000);
  SetControlValue(doc.barreDefilementH, 1234);
  SetControl32BitMaximum(doc.barreDefilementV, 100000);
  // Time 0 scrolls fully to the start.
  EXPECT_TRUE(ScrollToStaffTime(&doc, 0, 0));
  EXPECT_EQ(GetControlValue(doc.barreDefilementH), 0);
  // The bar follows the heights of the staves above the one asked for, past 16 bits,
  // whatever the selection's first staff.
  (*score)->firstSelectedStaff = 0;
  EXPECT_TRUE(ScrollToStaffTime(&doc, 2, 0));
  EXPECT_EQ(GetControlValue(doc.barreDefilementV), 34000);
  EXPECT_FALSE(ScrollToStaffTime(&doc, 3, 0));
  EXPECT_FALSE(ScrollToStaffTime(&doc, -1, 0));
  doc.barreDefilementH = doc.barreDefilementV = nullptr;
  DisposeWindow(window);
}


// The highest note below the view and past its right edge: the view comes down by the
// heights of the staves above it and across until the note's time is in the middle.
TEST_F(SelectionPartition, TheHighestNoteIsBroughtIntoTheMiddleOfTheView) {
  for (int i = 0; i < 2; ++i) (*Shown({{60, kQ}}))->hauteurPortee = 300;
  PorteeHandle c = Shown({{60, kW}, {60, kW}, {60, kW}, {60, kW}, {60, kW}, {84, kQ}, {62, kQ}});
  (*c)->hauteurPortee = 60;
  MesuresRegulieres(8);
  doc.rectVue = Rect{0, 0, 380, 300};
  WindowPtr window = BarresDefilement(2000000);
  SetControl32BitMaximum(doc.barreDefilementV, 100000);
  int32_t premier = 0, dernier = 0;
  GetVisibleTimeRange(&doc, &premier, &dernier);
  ASSERT_LT(dernier, 5 * kW) << "the note starts out of sight";
  EXPECT_EQ(MontreNoteExtreme(&doc, 1), 1);
  EXPECT_EQ(GetControlValue(doc.barreDefilementV), 600);
  // The bar holds the time at the left edge: half the view's width left of the note.
  const int32_t demi = (GetXOfTemps(score, dernier) - GetXOfTemps(score, premier)) / 2;
  EXPECT_NEAR(GetXOfTemps(score, 5 * kW) - GetXOfTemps(score, GetControlValue(doc.barreDefilementH)), demi, 2);
  EXPECT_EQ(+Ev(c, 5).marks & MarqueSelection, MarqueSelection);
  // A note already in sight leaves the vertical position alone.
  SetControlValue(doc.barreDefilementV, 550);
  EXPECT_EQ(MontreNoteExtreme(&doc, 1), 1);
  EXPECT_EQ(GetControlValue(doc.barreDefilementV), 550);
  doc.barreDefilementH = doc.barreDefilementV = nullptr;
  DisposeWindow(window);
}

TEST_F(SelectionPartition, StaffHiliteRedrawsTheStaffBandInEachPaneThatSelectsIt) {
  Staves(3);
  const Rect bounds{0, 0, 400, 700};
  DialogPtr fenetre = NewDialog(nullptr, &bounds, "", false, 0, reinterpret_cast<WindowPtr>(-1), false, nullptr, nullptr);
  ASSERT_NE(fenetre, nullptr);
  doc.window = fenetre;
  SetScoreSelection(&doc, 1, kQ, 2 * kQ, 2, 0);
  RgnHandle& maj = fenetre->window.updateRegion;
  SetEmptyRgn(maj);
  HiliteStaffSelection(&doc, 0, 0);  // outside the selected staves
  EXPECT_TRUE(RgnIsEmpty(maj));
  HiliteStaffSelection(&doc, 2, kQ);
  const Rect b = (*maj)->rgnBBox;
  const Rect& f = (*staves[2])->frame;
  EXPECT_EQ(std::vector<int>({b.top, b.left, b.bottom, b.right}), std::vector<int>({f.top, 0, f.bottom, 700}));
  doc.window = nullptr;
  DisposeDialog(fenetre);
}


// Symbol n spans 100n to 100n + 50 from the score point of window point (100, 20).
PointPartition gOrigine{};
int32_t RectSymboleBande(PorteeHandle, int32_t n, LongRect* out, int32_t) {
  *out = LongRect{gOrigine.x + 100 * n, gOrigine.x + 100 * n + 50, gOrigine.y, gOrigine.y + 40};
  return 1;
}

TEST_F(SelectionPartition, RubberBandFlipsAgainstTheSelectionItStartedFrom) {
  Staves(1);
  auto Paquet = [](int h, int v) { return static_cast<int32_t>(static_cast<uint32_t>(h) << 16 | static_cast<uint16_t>(v)); };
  ASSERT_TRUE(PointToScorePosition32(&doc, Paquet(100, 20), &gOrigine, false));
  (*staves[0])->ops.rectSymbole = RectSymboleBande;
  PointPartition depart{};
  PointToScorePosition32(&doc, Paquet(90, 10), &depart, false);
  auto Suivi = [](std::vector<Point> v) { SetSuiviSouris(v.data(), static_cast<int32_t>(v.size())); };
  auto Choisi = [&](int i) { return (Ev(staves[0], i).marks & MarqueSelection) != 0; };
  Ev(staves[0], 0).marks |= MarqueSelection;
  UpdateSymbolSelectionFlags(score);
  // Over the selected first symbol and on over the second: the first goes, the second comes.
  Suivi({Point{30, 160}, Point{30, 260}});
  TrackSymbolSelectionRectangle(&doc, Point{10, 90}, depart.x, depart.y);
  EXPECT_FALSE(Choisi(0));
  EXPECT_TRUE(Choisi(1));
  // Out again past the start: each move starts from the selection the drag began with.
  Suivi({Point{30, 260}, Point{5, 40}});
  TrackSymbolSelectionRectangle(&doc, Point{10, 90}, depart.x, depart.y);
  EXPECT_FALSE(Choisi(0));
  EXPECT_TRUE(Choisi(1));
  EXPECT_EQ((*score)->selectionShown, 0);
  SetSuiviSouris(nullptr, 0);
}

}  // namespace

// Selecting the whole score hilites it to the end of the last bar, with the engraver's
// spacing as without it.
TEST_F(SelectionPartition, SelectAllHilitesTheWholeScoreWithTheEngraver) {
  Staves(2);
  doc.rectVue = Rect{0, 0, 400, 3000};
  (*score)->document = &doc;
  Rect zone{};
  ZonePartition(&doc, 8, &zone);
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    (*score)->engraverSettings.actif = static_cast<uint8_t>(on);
    InvalideCalculsPartition(score, -1);
    SelectionneToutePartition(&doc);
    const Rect r = Hilite();
    EXPECT_EQ(r.left, GetXDebutMesureVue(&doc, 0));
    EXPECT_GE(r.right, GetXFinMesureVue(&doc, 7));
    EXPECT_LT(r.right, zone.right);
    // A time inside the last bar is placed inside it.
    const int32_t x = GetXOfTempsDocument(&doc, 7 * kW + kH);
    EXPECT_GT(x, GetXDebutMesureVue(&doc, 7));
    EXPECT_LT(x, GetXFinMesureVue(&doc, 7));
  }
  (*score)->engraverSettings.actif = 0;
  (*score)->document = nullptr;
}
