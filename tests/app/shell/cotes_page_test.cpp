// The page dimension overlay: labels in centimetres and inches, typed values back in tenths
// of a millimetre, where a label sits, and how short dimensions are drawn.
#include "app/shell/CotesPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "workspace/Workspace.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/files/DocumentFichier.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/VuePage.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPage.h"
#include "engine/score/TableMesures.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/utils/EngineUtils.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "toolkit/resources/IxelResources.h"
#include "engine/prefs/UnitesLongueur.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/ScoreHelpers.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

namespace cotes_page_test {

class CotesPage : public ::testing::Test {
 protected:
  void TearDown() override {
    SetIsCm(true);
    SetDialogScript(nullptr, nullptr);
  }
};

TEST_F(CotesPage, LabelsAndTypedValuesFollowTheUnit) {
  struct Cas {
    bool cm;
    int32_t valeur;
    const char* texte;
  } cas[] = {{true, 200, "2.00"}, {false, 200, "0.79"}, {true, -35, "-0.35"}, {false, 254, "1.00"}};
  for (const Cas& c : cas) {
    SetIsCm(c.cm);
    char texte[32];
    TexteCote(c.valeur, texte, sizeof texte);
    EXPECT_STREQ(texte, c.texte) << c.valeur << " " << c.cm;
  }
  struct Tape {
    bool cm;
    double tape;
    int32_t minimum, dixiemes;
  } tapes[] = {{true, 2.0, -1000, 200}, {true, 12.0, -1000, 1000}, {false, 1.0, -1000, 254},
               {false, 10.0, -1000, 1000}, {true, 0.05, 10, 10}, {true, -20.0, -1000, -1000}};
  for (const Tape& t : tapes) {
    SetIsCm(t.cm);
    EXPECT_EQ(ValeurCoteTapee(t.tape, t.minimum), t.dixiemes) << t.tape;
  }
}

TEST_F(CotesPage, ATypedValueAbove1000IsCutAndEscapeKeepsTheValue) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  testsupport::CurrentDrawingPort port;
  testsupport::ScriptDialogue s;
  s.pas = {{1, [](DialogPtr d) { SetTexteItem(d, 3, "12,5"); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  const Rect label{40, 40, 52, 80};
  EXPECT_EQ(EditeValeurCote(&label, 200, -1000), 1000);
  s = testsupport::ScriptDialogue{};
  s.pas = {{0, [](DialogPtr d) { SetTexteItem(d, 3, "3"); }}};
  EXPECT_EQ(EditeValeurCote(&label, 200, -1000), 200);
}

uint32_t Pixel(PortRecord* port, int16_t h, int16_t v) {
  int32_t ligne = 0;
  Ptr base = GetPortPixels(port, nullptr, &ligne);
  uint32_t p = 0;
  std::memcpy(&p, base + v * ligne + h * 4, 4);
  return p & 0xFFFFFF;
}

TEST_F(CotesPage, LabelsSitOnLongLinesAndBesideShortOnes) {
  testsupport::CurrentDrawingPort port(400, 200);
  const RGBColor bleu{0, 0, 0xFFFF};
  Rect label{};
  // A long line: the label centred on it, the hit point inside it.
  const Point milieu{50, 200};
  EXPECT_TRUE(DessineCoteHorizontale(&milieu, &label, 100, 300, 50, &bleu, 200));
  EXPECT_NEAR(label.left + label.right, 400, 1);
  EXPECT_LT(label.top, 50);
  EXPECT_FALSE(DessineCoteHorizontale(&milieu, &label, 100, 130, 50, &bleu, 200));
  EXPECT_EQ(label.right, 115);  // narrow: a 6-wide label left of the middle
  EXPECT_EQ(label.right - label.left, 6);

  // Short dimensions are drawn 4 below their place, with arrowheads above 8 units only.
  const Rect tout{0, 0, 200, 400};
  EraseRect(&tout);
  DessineCoteHorizontale(nullptr, nullptr, 100, 115, 50, &bleu, 200);
  DessineCoteHorizontale(nullptr, nullptr, 200, 208, 50, &bleu, 200);
  EXPECT_EQ(Pixel(port.get(), 110, 54), 0x0000FFu);
  EXPECT_EQ(Pixel(port.get(), 110, 50), 0xFFFFFFu);
  EXPECT_EQ(Pixel(port.get(), 102, 55), 0x0000FFu);  // the arrowhead at the start
  EXPECT_EQ(Pixel(port.get(), 204, 54), 0x0000FFu);
  EXPECT_EQ(Pixel(port.get(), 202, 55), 0xFFFFFFu);  // no arrowhead on 8 units
}

class CotesPageDocument : public CotesPage {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  testsupport::ScriptDialogue script;
  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    for (DocumentPartition* d : docs) FermeDocument(d);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
    CotesPage::TearDown();
  }
  // The left margin's label of a page, as the overlay places it.
  static Point LabelGauche(DocumentPartition* d, int32_t page) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(d->currentScore, page);
    Rect label{};
    const RGBColor rouge{0xFFFF, 0, 0};
    const Point ailleurs{-1, -1};
    DessineCoteHorizontale(&ailleurs, &label, e->drawnPage.left, e->drawnPrintable.left,
                           e->drawnPrintable.top, &rouge, e->pageSetup->LeftMargin);
    return Point{static_cast<int16_t>((label.top + label.bottom) / 2), static_cast<int16_t>((label.left + label.right) / 2)};
  }
};

// A staff group's title gets its distances to the paper's edge and to the system, and the
// group's offset its own brown dimension on every system.
TEST_F(CotesPageDocument, AStaffGroupGetsItsTitleDistancesAndItsOffset) {
  DocumentPartition* d = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  while ((*score)->measureCount < 40) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  if (!IsVueMode1(score)) BasculeVueMode1(d);
  d->pageDimensions = 1;
  auto Bruns = [&] {
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
    PlaceMiseEnPageVue(d, false);
    const Rect papier = GetEntreeMiseEnPage(score, 0)->drawnPage;
    testsupport::CurrentDrawingPort port(static_cast<int16_t>(std::min<int>(papier.right + 40, 3000)),
                                         static_cast<int16_t>(std::min<int>(papier.bottom + 40, 3000)));
    DessineCotesPage(d, 0);
    int n = 0;
    for (int16_t v = 0; v < port.get()->portRect.bottom; ++v)
      for (int16_t h = 0; h < port.get()->portRect.right; ++h) n += Pixel(port.get(), h, v) == 0x804000u;
    return n;
  };
  EXPECT_EQ(Bruns(), 0);
  const int16_t g = AjouteGroupePortees(score, SigneCrochet, 0, 0, 0, 20, "Choir", "Ch.");
  ASSERT_GE(g, 0);
  GetGroupePortees(score, g)->AllowOnSingleStaff = 1;
  EXPECT_GT(Bruns(), 20);
}

TEST_F(CotesPageDocument, AClickOnAMarginEditsItAndMirroredPagesEditTheOtherSide) {
  DocumentPartition* d = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(d, nullptr);
  while ((*d->currentScore)->measureCount < 160)
    InsereMesures(d->currentScore, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  if (!IsVueMode1(d->currentScore)) BasculeVueMode1(d);
  ASSERT_GE(NbEntreesMiseEnPage(d->currentScore), 2);
  d->pageDimensions = 1;
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 842, 595};  // portrait A4 in points
  InvalideCalculsPartition(d->currentScore, RecalculPages);
  ASSERT_GE(NbEntreesMiseEnPage(d->currentScore), 2);
  PlaceMiseEnPageVue(d, false);
  ReglagesPageDocument* setup = GetReglagesPageDocument(d);
  ASSERT_NE(setup, nullptr);
  const int16_t droite = setup->RightMargin;
  const Point gauche = LabelGauche(d, 0);
  EXPECT_TRUE(ChercheCotePage(d, gauche));
  const Rect& papier = GetEntreeMiseEnPage(d->currentScore, 0)->drawnPage;
  const Rect& marge = GetEntreeMiseEnPage(d->currentScore, 0)->drawnPrintable;
  EXPECT_FALSE(ChercheCotePage(d, Point{static_cast<int16_t>((marge.bottom + papier.bottom) / 2),
                                        static_cast<int16_t>((marge.left + marge.right) / 2)}));
  script.pas = {{1, [](DialogPtr dlg) { SetTexteItem(dlg, 3, "3"); }}};
  ModifieCotePage(d, gauche);
  EXPECT_EQ(setup->LeftMargin, 300);
  EXPECT_EQ(setup->RightMargin, droite);
  EXPECT_EQ(GetEntreeMiseEnPage(d->currentScore, 0)->pageSetup->LeftMargin, 300);  // laid out anew

  // Page 2 of a mirrored layout: its left label is the right margin.
  PlaceMiseEnPageVue(d, false);
  const_cast<PageSetup*>(GetEntreeMiseEnPage(d->currentScore, 1)->pageSetup)->SwapLeftRightMargin = 1;
  script = testsupport::ScriptDialogue{};
  script.pas = {{1, [](DialogPtr dlg) { SetTexteItem(dlg, 3, "12"); }}};
  ModifieCotePage(d, LabelGauche(d, 1));
  EXPECT_EQ(setup->RightMargin, 1000);  // typed above 10 cm: cut at 1000
  EXPECT_EQ(setup->LeftMargin, 300);
}

// The indents of a system, the distance above a staff and the width of a bar: each label is
// found by its colour in the drawn overlay, and a click on it stores the typed value.
TEST_F(CotesPageDocument, SystemIndentsStaffDistancesAndBarWidthsAreEdited) {
  DocumentPartition* d = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(d, nullptr);
  while ((*d->currentScore)->measureCount < 160)
    InsereMesures(d->currentScore, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  if (!IsVueMode1(d->currentScore)) BasculeVueMode1(d);
  d->pageDimensions = 1;
  // A paper that holds the systems as this document lays them out.
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 1300, 900};
  InvalideCalculsPartition(d->currentScore, RecalculPages);
  PartitionHandle score = d->currentScore;
  // The label of the colour (0: any drawn pixel) nearest the paper's bottom right that the
  // overlay answers for:
  // on the last system on the paper, away from the margins' and the staff names' labels.
  auto Label = [&](uint32_t couleur, Point* out, const Rect* dans = nullptr) {
    PlaceMiseEnPageVue(d, false);
    Rect papier = GetEntreeMiseEnPage(score, 0)->drawnPage;
    for (int32_t i = 0; i < NbItemsPage(score, 0); ++i) UnionRect(&papier, &GetItemPage(score, 0, i)->displayFrame, &papier);
    testsupport::CurrentDrawingPort port(static_cast<int16_t>(std::min<int>(papier.right + 40, 3000)),
                                         static_cast<int16_t>(std::min<int>(papier.bottom + 40, 3000)));
    DessineCotesPage(d, 0);
    for (int16_t v = static_cast<int16_t>(port.get()->portRect.bottom - 1); v >= std::max<int16_t>(papier.top, 0); --v)
      for (int16_t h = static_cast<int16_t>(port.get()->portRect.right - 1); h >= std::max<int16_t>(papier.left, 0); --h)
        if ((couleur == 0 ? Pixel(port.get(), h, v) != 0xFFFFFFu : Pixel(port.get(), h, v) == couleur) &&
            (dans == nullptr || PtInRect(Point{v, h}, dans)) &&
            ChercheCotePage(d, Point{v, h})) {
          *out = Point{v, h};
          return true;
        }
    return false;
  };
  // Types the shown value plus `plus` centimetres.
  auto Tape = [&](double plus) {
    script = testsupport::ScriptDialogue{};
    script.pas = {{1, [plus](DialogPtr dlg) {
      char texte[256] = {};
      GetTexteItem(dlg, 3, texte);
      char nouveau[64];
      std::snprintf(nouveau, sizeof nouveau, "%.2f", std::atof(texte) + plus);
      SetTexteItem(dlg, 3, nouveau);
    }}};
  };
  PlaceMiseEnPageVue(d, false);
  auto DernierSysteme = [&] {
    const ItemMiseEnPage* dernier = nullptr;
    for (int32_t i = 0; i < NbItemsPage(score, 0); ++i)
      if (const ItemMiseEnPage* it = GetItemPage(score, 0, i);
          it != nullptr && it->kind == ItemSysteme && it->displayFrame.bottom < GetEntreeMiseEnPage(score, 0)->drawnPage.bottom)
        dernier = it;
    return dernier;
  };
  // The last system on the paper: its first bar and the staff of its first line.
  auto Systeme = [&](int16_t* premiere, int16_t* apres, PorteeHandle* portee) {
    PlaceMiseEnPageVue(d, false);
    const ItemMiseEnPage* it = DernierSysteme();
    if (it == nullptr) return false;
    *premiere = it->firstMeasure;
    *apres = it->endMeasure;
    *portee = (*score)->staves[GetLigneItem(it, 0)->staff];
    return *premiere > 0 && *apres < (*score)->measureCount;
  };
  int16_t premiere = 0, apres = 0;
  PorteeHandle portee = nullptr;
  ASSERT_TRUE(Systeme(&premiere, &apres, &portee));
  // An indent long enough for its label to sit on its line.
  SetMeasureEventValue(portee, 'G', 0, static_cast<int16_t>((*score)->measureCount - 1), 100);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  ASSERT_TRUE(Systeme(&premiere, &apres, &portee));
  const int32_t avant = GetMeasureEventValue(portee, 'G', premiere, premiere);
  Point p{};
  // Azure: the left indent's label, in the middle of its line from the printable left to the
  // system.
  const int16_t x1 = GetEntreeMiseEnPage(score, 0)->drawnPrintable.left, x2 = DernierSysteme()->displayFrame.left;
  const Rect gauche{DernierSysteme()->displayFrame.top, static_cast<int16_t>(x1 + (x2 - x1) / 3),
                    DernierSysteme()->displayFrame.bottom, static_cast<int16_t>(x2 - (x2 - x1) / 3)};
  ASSERT_TRUE(Label(0, &p, &gauche));
  Tape(1.0);
  ModifieCotePage(d, p);
  EXPECT_GT(GetMeasureEventValue(portee, 'G', premiere, premiere), avant);
  EXPECT_EQ(GetMeasureEventValue(portee, 'G', 0, 0), 100) << "the systems above keep theirs";

  ASSERT_TRUE(Systeme(&premiere, &apres, &portee));
  ASSERT_TRUE(Label(0x00D000u, &p));  // green: the distance above the last staff
  Tape(1.0);
  ModifieCotePage(d, p);
  EXPECT_GT(GetMeasureEventValue(portee, 'H', premiere, premiere), 0);

  ASSERT_TRUE(Systeme(&premiere, &apres, &portee));
  // Magenta: a bar's width, on the middle third of the last system (its ends hold the indents'
  // labels, which lie over the bars' labels of a one-staff system): that bar's width doubles,
  // the other bars of the system keep theirs.
  std::vector<int16_t> avantLargeurs;
  for (int16_t m = premiere; m < apres; ++m) avantLargeurs.push_back(GetLargeurMesureStockee(score, m));
  const Rect systeme = DernierSysteme()->displayFrame;
  const int16_t tiers = static_cast<int16_t>((systeme.right - systeme.left) / 3);
  const Rect milieu{systeme.top, static_cast<int16_t>(systeme.left + tiers), systeme.bottom,
                    static_cast<int16_t>(systeme.right - tiers)};
  ASSERT_TRUE(Label(0xD000D0u, &p, &milieu));
  script = testsupport::ScriptDialogue{};
  script.pas = {{1, [](DialogPtr dlg) {
    char texte[256] = {};
    GetTexteItem(dlg, 3, texte);
    char nouveau[64];
    std::snprintf(nouveau, sizeof nouveau, "%.2f", std::atof(texte) * 2);
    SetTexteItem(dlg, 3, nouveau);
  }}};
  ModifieCotePage(d, p);
  int doubles = 0;
  for (int16_t m = premiere; m < apres; ++m) {
    const int16_t avant = avantLargeurs[static_cast<size_t>(m - premiere)];
    const int16_t apresEdition = GetLargeurMesureStockee(score, m);
    // Twice the width, within the rounding of the label's shown value.
    if (std::abs(apresEdition - 2 * avant) <= 2 + avant / 10) ++doubles;
    else EXPECT_EQ(apresEdition, avant) << "bar " << m;
  }
  EXPECT_EQ(doubles, 1);
}

// A dynamic mark gets its distance from its bar's start, which a click edits: the mark moves by
// the change and keeps its length.
TEST_F(CotesPageDocument, ADynamicMarkMovesFromItsBarStart) {
  DocumentPartition* d = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  PorteeHandle portee = (*score)->staves[0];
  const int32_t noire = 40320;
  const int16_t n = AjouteNuanceNiveaux(score, portee, noire, noire, 80, 80);
  ASSERT_GE(n, 0);
  if (!IsVueMode1(score)) BasculeVueMode1(d);
  d->pageDimensions = 1;
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 1300, 900};
  InvalideCalculsPartition(score, RecalculPages);
  PlaceMiseEnPageVue(d, false);
  const NuanceRecord avant = *GetNuance(portee, n);
  LongRect r{};
  ASSERT_TRUE(GetRectNuancePage(d, portee, n, &r));
  // The orange label nearest the mark's left, on its row, is the edited one.
  Rect papier = GetEntreeMiseEnPage(score, 0)->drawnPage;
  testsupport::CurrentDrawingPort port(static_cast<int16_t>(std::min<int>(papier.right + 40, 3000)),
                                       static_cast<int16_t>(std::min<int>(papier.bottom + 40, 3000)));
  DessineCotesPage(d, 0);
  Point label{-1, -1};
  const int16_t v = static_cast<int16_t>((r.top + r.bottom) / 2);
  for (int16_t dv = -8; dv <= 8 && label.h < 0; ++dv)
    for (int16_t h = static_cast<int16_t>(r.left); h > r.left - 200 && label.h < 0; --h)
      if (Pixel(port.get(), h, static_cast<int16_t>(v + dv)) == 0xE07000u && ChercheCotePage(d, Point{static_cast<int16_t>(v + dv), h}))
        label = Point{static_cast<int16_t>(v + dv), h};
  ASSERT_GE(label.h, 0);
  script.pas = {{1, [](DialogPtr dlg) {
    char texte[256] = {};
    GetTexteItem(dlg, 3, texte);
    char nouveau[64];
    std::snprintf(nouveau, sizeof nouveau, "%.2f", std::atof(texte) + 1.0);
    SetTexteItem(dlg, 3, nouveau);
  }}};
  ModifieCotePage(d, label);
  const NuanceRecord apres = *GetNuance(portee, n);
  EXPECT_GT(apres.AreaLeft, avant.AreaLeft);
  EXPECT_NEAR(apres.AreaRight - apres.AreaLeft, avant.AreaRight - avant.AreaLeft, noire / 16);
}

}  // namespace cotes_page_test
