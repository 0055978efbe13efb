// The page view's layout handles: the margin clamp, the hit test, the drag and its labels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/UnitesLongueur.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Portee.h"
#include "engine/tools/page/PoigneesPage.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/MetriquesLocales.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

PageSetup Reglages(int16_t gauche, int16_t haut, int16_t droite, int16_t bas) {
  PageSetup ps{};
  ps.LeftMargin = gauche;
  ps.TopMargin = haut;
  ps.RightMargin = droite;
  ps.BottomMargin = bas;
  return ps;
}

TEST(LimiteMarges, KeepsAHundredPrintableAndNoNegativeMargin) {
  // A page of 200 x 300 pixels at factor 1: 20000 x 30000 tenths of a millimetre.
  const Rect page{0, 0, 300, 200};
  struct Cas {
    PageSetup in;
    int16_t gauche, haut, droite, bas;
  } cas[] = {
      {Reglages(100, 100, 100, 100), 100, 100, 100, 100},       // consistent: unchanged
      {Reglages(-50, -1, -7, -300), 0, 0, 0, 0},                // negatives become 0
      {Reglages(19950, 0, 100, 0), 19900, 0, 0, 0},             // left past the page: 100 remain
      {Reglages(15000, 0, 6000, 0), 15000, 0, 4900, 0},         // the right margin gives way first
      {Reglages(0, 29000, 0, 2000), 0, 29000, 0, 900},          // likewise vertically
  };
  for (const Cas& c : cas) {
    PageSetup ps = c.in;
    LimiteMarges(&ps, &page, 1.0f);
    EXPECT_EQ(ps.LeftMargin, c.gauche);
    EXPECT_EQ(ps.TopMargin, c.haut);
    EXPECT_EQ(ps.RightMargin, c.droite);
    EXPECT_EQ(ps.BottomMargin, c.bas);
    EXPECT_GE(20000 - ps.LeftMargin - ps.RightMargin, 100);
    EXPECT_GE(30000 - ps.TopMargin - ps.BottomMargin, 100);
  }
  // The indent stays between the page's left edge and the right margin; the header margins
  // follow the same rules, their vertical margin within the page.
  PageSetup ps = Reglages(1000, 0, 1000, 0);
  ps.FirstGroupOffset = -2000;
  ps.TopPageHeader.VerticalMargin = -4;
  ps.TopPageHeader.LeftMargin = 19990;
  ps.BottomPageHeader.VerticalMargin = 31000;
  LimiteMarges(&ps, &page, 1.0f);
  EXPECT_EQ(ps.FirstGroupOffset, -1000);
  EXPECT_EQ(ps.TopPageHeader.VerticalMargin, 0);
  EXPECT_EQ(ps.TopPageHeader.LeftMargin, 19900);
  EXPECT_EQ(ps.TopPageHeader.RightMargin, 0);
  EXPECT_EQ(ps.BottomPageHeader.VerticalMargin, 30000);
  ps.FirstGroupOffset = 30000;
  LimiteMarges(&ps, &page, 1.0f);
  EXPECT_EQ(ps.FirstGroupOffset, 18000);
  // A page smaller than what must stay printable (here a factor of 0) leaves no margin below 0.
  ps = Reglages(300, 300, 300, 300);
  LimiteMarges(&ps, &page, 0.0f);
  EXPECT_EQ(ps.LeftMargin, 0);
  EXPECT_EQ(ps.RightMargin, 0);
  EXPECT_EQ(ps.TopMargin, 0);
  EXPECT_EQ(ps.BottomMargin, 0);
}

TEST(AppliquePoigneePage, EachHandleWritesItsFieldAndASwappedPageTheOther) {
  struct Cas {
    int16_t code;
    bool swapped;
    int16_t PageSetup::*champ;
    int16_t attendu;
  } cas[] = {
      {PoigneeMargeHaut, false, &PageSetup::TopMargin, 20},
      {PoigneeMargeBas, false, &PageSetup::BottomMargin, 80},
      {PoigneeMargeGauche, false, &PageSetup::LeftMargin, 10},
      {PoigneeMargeDroite, false, &PageSetup::RightMargin, 90},
      {PoigneeMargeDroite, true, &PageSetup::LeftMargin, 90},
      {PoigneeMargeGauche, true, &PageSetup::RightMargin, 10},
      {PoigneeRetraitPremierSysteme, false, &PageSetup::FirstGroupOffset, 10 - 4},
  };
  for (const Cas& c : cas) {
    PageSetup ps{};
    ps.LeftMargin = c.code == PoigneeRetraitPremierSysteme ? 4 : 0;
    // h 10 and v 20 on a page 100 x 100 pixels, one tenth per pixel.
    AppliquePoigneePage(&ps, c.code, 10, 20, 100, 100, 1.0, c.swapped);
    EXPECT_EQ(ps.*(c.champ), c.attendu) << c.code << (c.swapped ? " swapped" : "");
  }
  PageSetup ps{};
  AppliquePoigneePage(&ps, PoigneePiedGauche, 10, 20, 100, 100, 1.0, true);
  EXPECT_EQ(ps.BottomPageHeader.RightMargin, 10);
  AppliquePoigneePage(&ps, PoigneeEnteteVerticale, 10, 20, 100, 100, 1.0, false);
  EXPECT_EQ(ps.TopPageHeader.VerticalMargin, 20);
  AppliquePoigneePage(&ps, PoigneePiedVerticale, 10, 20, 100, 100, 1.0, false);
  EXPECT_EQ(ps.BottomPageHeader.VerticalMargin, 80);
}

TEST(Libelles, LengthsAndBarTags) {
  char texte[32];
  SetIsCm(true);
  TexteValeurLongueur(1250, texte, sizeof texte);
  EXPECT_STREQ(texte, "12.50 cm");
  SetIsCm(false);
  TexteValeurLongueur(254, texte, sizeof texte);
  EXPECT_STREQ(texte, "1.00 \"");
  SetIsCm(true);
  struct Cas {
    int32_t i, affiche;
    const char* attendu;
  } cas[] = {{4, 5, "5"}, {4, 12, "12 (5)"}, {4, 0, "(5)"}, {4, -3, "(5)"}};
  for (const Cas& c : cas) {
    TexteEtiquetteMesure(c.i, c.affiche, texte, sizeof texte);
    EXPECT_STREQ(texte, c.attendu);
  }
}

TEST(ValeurEspacement, ClampsThenStoresRelativeToItsReference) {
  struct Cas {
    int16_t code;
    int32_t travel, minimum, maximum, reference, base, divisor, attendu;
  } cas[] = {
      {3, -15, 0, 60, 40, 0, 1, -40},   // a lyrics line above the staff's top stops at 0
      {1, 30, 0, 60, 24, 0, 1, 6},
      {1, 90, 0, 60, 24, 0, 1, 36},     // not below the staff's bottom
      {6, 10, 30, 9999, 48, 0, 1, -18}, // the height stays below the inner lines
      {6, 60, 0, 9999, 48, 0, 3, 4},    // the rest shared by the staff's lines
      {7, -5, -9999, 9999, 0, 10, 1, 5},
      {29, 12, -9999, 9999, 0, 3, 1, 15},
      {30, 12, -9999, 9999, 0, 3, 1, -9},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(ValeurEspacement(c.code, c.travel, c.minimum, c.maximum, c.reference, c.base, c.divisor), c.attendu)
        << c.code;
}

int32_t gUndos = 0;
uint32_t gMasque = 0;
int16_t gLibelle = 0;

// One A4 page at 72 dpi (and a second one right of it) in the page view, with a first system,
// a title, a header and a footer.
class Poignees : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  PageSetup ps{};
  void SetUp() override {
    MakeScore(4);
    doc.currentScore = score;
    (*score)->document = &doc;
    (*score)->viewKind = 1;
    doc.fichier.IsDisplayControlHandles = 1;
    SetZoomResolution(72);
    InitReglagesPage(&ps, 0);
    ps.SwapLeftRightMargin = 1;
    for (int16_t p = 0; p < 2; ++p) {
      const int16_t dh = static_cast<int16_t>(700 * p);
      const int32_t n = AjoutePageMiseEnPage(score, &ps, nullptr);
      EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, n);
      e->shown = 1;
      e->drawnPage = Rect{0, dh, 842, static_cast<int16_t>(dh + 595)};
      e->drawnPrintable = Rect{40, static_cast<int16_t>(dh + 30), 800, static_cast<int16_t>(dh + 560)};
      if (p == 0) {
        Item(n, ItemSysteme, Rect{100, 50, 160, 560}, true);
        Item(n, ItemTitre, Rect{50, 100, 80, 500}, false);
        Item(n, ItemBandeHaut, Rect{10, 60, 25, 530}, false);
        Item(n, ItemBandeBas, Rect{815, 60, 830, 530}, false);
      }
    }
    gUndos = 0;
    EngineHooks h{};
    h.rememberUndoStep = [](DocumentPartition*, uint32_t masque, int16_t libelle, int16_t) {
      ++gUndos;
      gMasque = masque;
      gLibelle = libelle;
      return true;
    };
    InstallEngineHooks(h);
    SetExtraClicks(0);
  }
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    InstallEngineHooks(EngineHooks{});
    LibereMiseEnPage(score);
    LibereChampsFichierDocument(&doc.fichier);
    ScoreFixture::TearDown();
  }
  void Item(int32_t page, uint32_t kind, Rect frame, bool first) {
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = kind;
    it.firstSystem = first ? 1 : 0;
    const int32_t n = AjouteItemPage(score, page, &it, 0, false);
    GetItemPage(score, page, n)->displayFrame = frame;
  }
  static int32_t P(int16_t h, int16_t v) { return PackePointFenetre(h, v); }
  // Tenths of a millimetre per pixel at the view's scale.
  double K() { return 100.0 / (std::max(1.0f, GetEchelleVue(score)) * 0.39370078740157477); }
  const ReglagesPageDocument& Stocke() { return GetReglagesPageDocument(&doc)[0]; }
};

TEST_F(Poignees, HitTestFollowsTheHandlesOrder) {
  struct Cas {
    int16_t h, v, code;
  } cas[] = {
      {2, 42, PoigneeMargeHaut},  {593, 798, PoigneeMargeBas}, {32, 840, PoigneeMargeGauche},
      {558, 3, PoigneeMargeDroite}, {52, 2, PoigneeRetraitPremierSysteme}, {300, 60, 25},
      {62, 1, PoigneeEnteteGauche}, {528, 4, PoigneeEnteteDroite}, {594, 12, PoigneeEnteteVerticale},
      {300, 18, PoigneeZoneEntete}, {63, 840, PoigneePiedGauche}, {531, 841, PoigneePiedDroite},
      {592, 829, PoigneePiedVerticale}, {300, 820, PoigneeZonePied}, {300, 400, 0},
      // The second page has no system: no indent handle there.
      {752, 2, 0}, {730, 3, PoigneeMargeGauche},
  };
  for (const Cas& c : cas) {
    PositionMiseEnPage pos{};
    EXPECT_EQ(TrouvePoigneePage(&doc, P(c.h, c.v), &pos, nullptr), c.code) << c.h << "," << c.v;
  }
  Rect cadre{};
  ASSERT_EQ(TrouvePoigneePage(&doc, P(300, 60), nullptr, &cadre), 25);
  EXPECT_EQ(cadre.left, 100);
  bool option = true;
  EXPECT_TRUE(SurvolPoigneePage(&doc, P(2, 42), &option));
  EXPECT_FALSE(option);
  // Outside the page view nothing answers.
  (*score)->viewKind = 0;
  EXPECT_EQ(TrouvePoigneePage(&doc, P(2, 42), nullptr, nullptr), 0);
  EXPECT_FALSE(SurvolPoigneePage(&doc, P(2, 42), &option));
}

TEST_F(Poignees, MarginDragStoresTheClampedValueWithOneUndoStep) {
  // The left margin handle, dragged 28 pixels right, then beyond the page's left edge.
  const Point vers[] = {Point{0, 58}, Point{0, -20}};
  GetReglagesPageDocument(&doc)[0].ReservedPages = 2;
  GetReglagesPageDocument(&doc)[0].Scale = 0.5f;
  SetSuiviSouris(vers, 1);
  ASSERT_TRUE(ClicPoigneePage(&doc, P(30, 0)));
  // The rest of the stored setup stays as it was.
  EXPECT_EQ(Stocke().ReservedPages, 2);
  EXPECT_FLOAT_EQ(Stocke().Scale, 0.5f);
  EXPECT_EQ(gUndos, 1);
  EXPECT_EQ(gMasque, 0x2000u);
  EXPECT_EQ(gLibelle, 133);
  EXPECT_EQ(Stocke().LeftMargin, static_cast<int16_t>(58 * K()));
  SetSuiviSouris(vers + 1, 1);
  ASSERT_TRUE(ClicPoigneePage(&doc, P(30, 0)));
  EXPECT_EQ(Stocke().LeftMargin, 0);
  EXPECT_EQ(gUndos, 2);
}

TEST_F(Poignees, SecondPageWithSwappedMarginsWritesTheLeftMargin) {
  const int16_t droite = Stocke().RightMargin;
  const Point vers[] = {Point{0, 1200}};
  SetSuiviSouris(vers, 1);
  ASSERT_TRUE(ClicPoigneePage(&doc, P(1260, 3)));
  EXPECT_EQ(Stocke().LeftMargin, static_cast<int16_t>((1295 - 1200) * K()));
  EXPECT_EQ(Stocke().RightMargin, droite);
}

TEST_F(Poignees, WithoutHandlesShownMarginsAreNotTaken) {
  doc.fichier.IsDisplayControlHandles = 0;
  const int16_t avant = Stocke().LeftMargin;
  const Point vers[] = {Point{0, 58}};
  SetSuiviSouris(vers, 1);
  EXPECT_FALSE(ClicPoigneePage(&doc, P(30, 0)));
  EXPECT_EQ(Stocke().LeftMargin, avant);
  EXPECT_EQ(gUndos, 0);
  // A title text still moves, in tenths of a millimetre, its point kept inside the page.
  const Point titre[] = {Point{60, 300}, Point{-500, 300}};
  SetSuiviSouris(titre, 2);
  ASSERT_TRUE(ClicPoigneePage(&doc, P(300, 60)));
  EXPECT_EQ(gMasque, 0x20000u);
  EXPECT_EQ(doc.fichier.titles[0].layout[0], 0);
  EXPECT_EQ(doc.fichier.titles[0].layout[1], static_cast<int16_t>(std::lround(100.0 * -60 * K() / 100.0)));
}

PageSetup gReglagesSysteme;

// Four bars 200 units wide in one system (left 50, top 100, 200 high) of a shown page, its
// staff line's base line 24 and lyrics line 60 below its top.
class Systeme : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  ObservateursModele observateurs;
  PorteeHandle staff = nullptr;
  void SetUp() override {
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    t.reglagesPageDocument = [](DocumentPartition*, int32_t, PageSetup* out) {
      *out = gReglagesSysteme;
      return true;
    };
    InstalleObservateurs(t);
    InitReglagesPage(&gReglagesSysteme, 0);
    MakeScore(4);
    MesuresRegulieres(4);
    (*score)->measureTables[1] = IxelHandToHand((*score)->measureTables[0], FourCC("gtm0"));
    doc.currentScore = score;
    (*score)->document = &doc;
    (*score)->viewKind = 1;
    doc.fichier.IsDisplayControlHandles = 1;
    staff = AddStaff();
    (*staff)->shown = 1;
    (*staff)->lyricsFlag = 1;
    SetZoomResolution(72);
    const int32_t p = AjoutePageMiseEnPage(score, nullptr, nullptr);
    EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    e->shown = 1;
    e->drawnPage = Rect{0, 0, 842, 595};
    e->drawnPrintable = Rect{40, 30, 800, 560};
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = ItemSysteme;
    it.firstMeasure = 0;
    it.endMeasure = 4;
    it.staffLines = IxelNewHandleClear(sizeof(LignePorteeMiseEnPage), FourCC("mpor"));
    const Rect frame{100, 50, 300, 850};
    LignePorteeMiseEnPage* l = reinterpret_cast<LignePorteeMiseEnPage*>(*it.staffLines);
    l->displayArea = frame;
    l->baseLine = 24;
    l->lyricsLine = 60;
    const int32_t n = AjouteItemPage(score, p, &it, 0, false);
    IxelDisposeHandle(it.staffLines);
    GetItemPage(score, p, n)->displayFrame = frame;
    GetItemPage(score, p, n)->unmirroredFrame = frame;
  }
  void TearDown() override {
    InstalleObservateurs(observateurs);
    LibereMiseEnPage(score);
    ScoreFixture::TearDown();
  }
  static int32_t P(int16_t h, int16_t v) { return PackePointFenetre(h, v); }
  int16_t Code(int16_t h, int16_t v) {
    PositionMiseEnPage ligne{};
    int32_t temps = -1;
    return TrouvePoigneeEspacement(&doc, P(h, v), &ligne, &temps).code;
  }
};

// The staff handles lie at the first bar's right edge (x 250), each at its line below the
// staff's top less 4; the system edges at mid-height.
TEST_F(Systeme, SpacingHandlesAtTheFirstBarsRightEdge) {
  struct Cas {
    int16_t h, v, code;
  } cas[] = {
      {250, 120, 1}, {246, 126, 1}, {255, 120, 0},  // more than 4 off the edge: none
      {250, 156, 3}, {250, 300, 6}, {52, 200, 29}, {58, 200, 0}, {854, 200, 0},
  };
  for (const Cas& c : cas) EXPECT_EQ(Code(c.h, c.v), c.code) << c.h << "," << c.v;
  // A secondary staff of a group shows no lyrics handle.
  (*staff)->groupRole = 1;
  EXPECT_EQ(Code(250, 156), 0);
  (*staff)->groupRole = 0;
  // The right edge only while the bars are justified, and never on an unjustified last system.
  gReglagesSysteme.JustifyBars = 1;
  GetEntreeMiseEnPage(score, 0)->pageSetup = &gReglagesSysteme;
  EXPECT_EQ(Code(854, 200), 30);
  GetItemPage(score, 0, 0)->lastSystem = 1;
  EXPECT_EQ(Code(854, 200), 0);
  gReglagesSysteme.JustifyLastSystem = 1;
  EXPECT_EQ(Code(854, 200), 30);
  int16_t code = 0;
  EXPECT_TRUE(SurvolEspacement(&doc, P(250, 120), &code));
  EXPECT_EQ(code, 1);
  doc.fichier.IsDisplayControlHandles = 0;
  EXPECT_FALSE(SurvolEspacement(&doc, P(250, 120), &code));
}

// The lyrics handle dragged above the staff's top stops there, over every bar of the score.
TEST_F(Systeme, ALyricsHandleDraggedAboveTheStaffStopsAtItsTop) {
  (*staff)->fichier.LyricsYPosition = 40;
  const Point vers[] = {Point{50, 250}};
  SetSuiviSouris(vers, 1);
  ASSERT_TRUE(ClicPoigneePage(&doc, P(250, 156)));
  SetSuiviSouris(nullptr, 0);
  // The offset common to every bar went into the staff's own position.
  EXPECT_EQ((*staff)->fichier.LyricsYPosition, 0);
  for (int16_t bar = 0; bar < 4; ++bar)
    EXPECT_EQ(GetMeasureEventValue(staff, 'P', bar, bar) + (*staff)->fichier.LyricsYPosition, 0) << bar;
  EXPECT_EQ(CountLocalMetrics(staff), 0) << "no zero record stays";
}

std::vector<std::string> Lignes(const char* prefixe) {
  std::vector<std::string> out;
  const std::string log = IxelDrawLogText();
  for (size_t at = 0; at < log.size();) {
    size_t fin = log.find('\n', at);
    if (fin == std::string::npos) fin = log.size();
    const std::string l = log.substr(at, fin - at);
    if (l.rfind(prefixe, 0) == 0) out.push_back(l);
    at = fin + 1;
  }
  return out;
}

// The tags above the system show each bar's number, and the margins run across the page.
TEST_F(Systeme, PageMarksDrawTheMarginsAndTheBarTags) {
  testsupport::CurrentDrawingPort port(900, 900);
  MesureRecord* m = reinterpret_cast<MesureRecord*>(*(*score)->measureTables[1]);
  m[0].DisplayedBarNumber = 1;
  m[1].DisplayedBarNumber = 2;
  m[2].DisplayedBarNumber = 12;
  m[3].DisplayedBarNumber = 0;
  IxelDrawLogClear();
  EXPECT_EQ(DessinePoigneesPage(&doc, 1), 1);
  std::vector<std::string> tags;
  for (const std::string& l : Lignes("DrawTextRect \"")) tags.push_back(l.substr(14, l.find('"', 14) - 14));
  EXPECT_EQ(tags, (std::vector<std::string>{"1", "2", "12 (3)", "(4)"}));
  const std::vector<std::string> lignes = Lignes("LineTo ");
  for (const char* attendue : {"LineTo 595 40", "LineTo 595 800", "LineTo 30 842", "LineTo 560 842"})
    EXPECT_NE(std::find(lignes.begin(), lignes.end(), attendue), lignes.end()) << attendue;
  // With the ruler printed the tags are not drawn; a page out of range or hidden draws nothing.
  gReglagesSysteme.PrintRuler = 1;
  IxelDrawLogClear();
  DessinePoigneesPage(&doc, 1);
  EXPECT_TRUE(Lignes("DrawTextRect").empty());
  IxelDrawLogClear();
  DessinePoigneesPage(&doc, 2);
  GetEntreeMiseEnPage(score, 0)->shown = 0;
  DessinePoigneesPage(&doc, 1);
  EXPECT_TRUE(Lignes("LineTo").empty());
}

}  // namespace
