// The page map palette: its first place and smallest size, the map's scale, the scroll values
// of a press in it, and the map drawn again only when the document, its scroll or its layout
// changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "toolkit/carbon/IxelAppAccessors.h"

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteModePage.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/drawing/Ecrans.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/Recalcul.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelPortPixels.h"
#include "toolkit/drawing/IxelRaster.h"

namespace {

class PaletteModePageTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    EnregistrePalettes();
  }
  void TearDown() override {
    GetPaletteOuverte(kPalModePage, 1);
    for (DocumentPartition* d : docs) FermeDocument(d);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  DialogPtr Ouvre() {
    OuvrePaletteId(kPalModePage);
    PaletteRecord* p = TrouvePalette(kPalModePage);
    return p != nullptr && p->Ouverte != 0 ? p->Fenetre : nullptr;
  }
};

TEST_F(PaletteModePageTest, PlacesSizesScalesAndScrollValuesFollowTheirRules) {
  const Rect initial = RectInitialModePage(Rect{40, 0, 1000, 1600});
  EXPECT_EQ(initial.left, 0);
  EXPECT_EQ(initial.right, 400);
  EXPECT_EQ(initial.top, 940);
  EXPECT_EQ(initial.bottom, 1000);
  const Rect petit = BorneRectModePage(Rect{100, 100, 120, 130});
  EXPECT_EQ(petit.right - petit.left, 64);
  EXPECT_EQ(petit.bottom - petit.top, 64);
  EXPECT_FLOAT_EQ(EchelleCarteModePage(600, 250), 250.0f / 648.0f);
  EXPECT_FLOAT_EQ(EchelleCarteModePage(600, 0), 0.1f) << "no room: the smallest scale, never 0";

  const Rect carte{0, 10, 60, 410};
  // Horizontal layout: x gives the page offset, y the vertical scroll.
  DefilementCarte d = DefilementDuPointCarte(Point{40, 110}, carte, 20, 10, 0.5f, 100, 2.0f, false);
  EXPECT_EQ(d.h, ((110 - 10 - 10) / 0.5 + 100) / 2);
  EXPECT_EQ(d.v, (40 - 5) / 0.5);
  d = DefilementDuPointCarte(Point{40, 400}, carte, 0, 0, 0.0f, 0, 1.0f, false);
  EXPECT_EQ(d.h, 3900) << "a zero scale is taken as 0.1";
  d = DefilementDuPointCarte(Point{30000, 30000}, carte, 0, 0, 0.001f, 30000, 1.0f, true);
  EXPECT_EQ(d.h, 32767);
  EXPECT_EQ(d.v, 32767);
  d = DefilementDuPointCarte(Point{-100, -100}, carte, 0, 0, 1.0f, 0, 1.0f, true);
  EXPECT_EQ(d.h, 0);
  EXPECT_EQ(d.v, 0);
}

TEST_F(PaletteModePageTest, AnEmptyStoredRectangleOpensAStripAtTheBottomLeftAndResizingKeeps64) {
  TrouvePalette(kPalModePage)->Position = Rect{0, 0, 0, 0};
  DialogPtr d = Ouvre();
  ASSERT_NE(d, nullptr);
  Rect ecran{};
  RectEcranPrincipalUtile(&ecran);
  const Rect& port = d->window.port.portRect;
  EXPECT_EQ(port.right - port.left, 400);
  EXPECT_EQ(port.bottom - port.top, 60);
  const Rect& pos = TrouvePalette(kPalModePage)->Position;
  // The window's frame stands in the corner, its content 400 x 60.
  Rect cadre{};
  GetWindowStructureRect(&d->window, &cadre);
  EXPECT_EQ(cadre.left, ecran.left);
  EXPECT_EQ(cadre.bottom, ecran.bottom);
  EXPECT_EQ(pos.right - pos.left, 400);
  const Rect petit{200, 200, 230, 220};
  PlaceFenetreModePage(d, &petit);
  EXPECT_EQ(port.right - port.left, 64);
  EXPECT_EQ(port.bottom - port.top, 64);
}

TEST_F(PaletteModePageTest, TheMapIsDrawnAgainOnlyWhenTheDocumentItsScrollOrItsLayoutChanges) {
  DocumentPartition* doc = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(doc, nullptr);
  while ((*doc->currentScore)->measureCount < 120)
    InsereMesures(doc->currentScore, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  if (!IsVueMode1(doc->currentScore)) BasculeVueMode1(doc);
  ASSERT_TRUE(IsDocVueMode1(doc));
  ASSERT_GT(NbEntreesMiseEnPage(doc->currentScore), 1);
  DialogPtr d = Ouvre();
  ASSERT_NE(d, nullptr);
  const Rect grand{100, 100, 500, 500};  // tall: pages drawn large, fewer of them in the map
  PlaceFenetreModePage(d, &grand);
  RedessinePalettes();  // the idle pass takes the front document
  ASSERT_EQ(GetDocumentModePage(), doc);
  const int32_t n = GetNbDessinsCarteModePage();
  EXPECT_GT(GetDecalageCarteModePage(), -1);
  const EntreeMiseEnPage* page = GetEntreeMiseEnPage(doc->currentScore, 0);
  ASSERT_NE(page, nullptr);
  Rect carte{};
  GetDialogItemRect(d, 2, &carte);
  const bool vertical = ReglagesGeneraux().PageModeVertical != 0;
  EXPECT_FLOAT_EQ(GetEchelleCarteModePage(),
                  vertical ? EchelleCarteModePage(page->canvasPage[1] - page->canvasPage[0], static_cast<int16_t>(carte.right - carte.left))
                           : EchelleCarteModePage(page->canvasPage[3] - page->canvasPage[2], static_cast<int16_t>(carte.bottom - carte.top)));
  Rect cadre{};
  EXPECT_TRUE(RectVueDansCarte(d, &cadre)) << "the window's part of the score is framed in the map";
  {
    // The frame is highlighted: inside it the white page takes the highlight colour, outside
    // the page stays white.
    UpdateModePagePalette();
    RGBColor surligne{};
    LMGetHiliteRGB(&surligne);
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(&d->window.port);
    auto Compte = [&](const Rect& r, const RGBColor& c) {
      int n = 0;
      for (int16_t v = r.top; v < r.bottom; ++v)
        for (int16_t h = r.left; h < r.right; ++h) {
          RGBColor p{};
          GetCPixel(h, v, &p);
          if (p.red >> 8 == c.red >> 8 && p.green >> 8 == c.green >> 8 && p.blue >> 8 == c.blue >> 8) ++n;
        }
      return n;
    };
    const RGBColor blanc{65535, 65535, 65535};
    Rect dedans = cadre;
    InsetRect(&dedans, 2, 2);
    const int surlignes = Compte(dedans, surligne);
    EXPECT_GT(surlignes, (dedans.right - dedans.left) * (dedans.bottom - dedans.top) / 4);
    EXPECT_EQ(Compte(dedans, blanc), 0);
    const Rect dessous{static_cast<int16_t>(cadre.bottom + 2), cadre.left, static_cast<int16_t>(cadre.bottom + 12), cadre.right};
    if (dessous.bottom < carte.bottom) {
      EXPECT_EQ(Compte(dessous, surligne), 0);
    }
    SetPort(avant);
  }

  UpdateModePagePalette();
  RedessinePalettes();
  UpdateModePagePalette();
  EXPECT_EQ(GetNbDessinsCarteModePage(), n) << "nothing changed: the offscreen is only copied";

  // Scrolled so far that the frame leaves the map: drawn again.
  ControlHandle barre = vertical ? doc->barreDefilementV : doc->barreDefilementH;
  ASSERT_NE(barre, nullptr);
  SetControlValue(barre, GetControl32BitMaximum(barre));
  UpdateModePagePalette();
  EXPECT_EQ(GetNbDessinsCarteModePage(), n + 1);
  UpdateModePagePalette();
  EXPECT_EQ(GetNbDessinsCarteModePage(), n + 1);

  // A new layout (the view or page setup forgets the document): the next idle pass draws it.
  ResetModePageDoc();
  RedessinePalettes();
  EXPECT_EQ(GetNbDessinsCarteModePage(), n + 2);

  // A press in the map scrolls the document to centre its frame on the press.
  SetControlValue(barre, 0);
  UpdateModePagePalette();
  const Point ou{static_cast<int16_t>(carte.bottom - 20), static_cast<int16_t>(carte.left + 200)};
  ClicPaletteModePageAuPoint(d, 2, ou);
  EXPECT_GT(GetControlValue(barre), 0);
  EXPECT_LE(GetControlValue(barre), 32767);
}

// A zoom around a point shows at once in the map: the frame shrinks and the part of the old
// frame it leaves is no longer highlighted.
TEST_F(PaletteModePageTest, AZoomAroundAPointShowsTheNewFrameInTheMap) {
  DocumentPartition* doc = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(doc, nullptr);
  while ((*doc->currentScore)->measureCount < 60)
    InsereMesures(doc->currentScore, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  if (!IsVueMode1(doc->currentScore)) BasculeVueMode1(doc);
  DialogPtr d = Ouvre();
  ASSERT_NE(d, nullptr);
  const Rect grand{100, 100, 500, 500};
  PlaceFenetreModePage(d, &grand);
  RedessinePalettes();
  ASSERT_EQ(GetDocumentModePage(), doc);
  Rect avant{};
  ASSERT_TRUE(RectVueDansCarte(d, &avant));
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  SetZoomAutourPoint(doc, static_cast<int16_t>((*doc->currentScore)->resolutionH * 3), static_cast<int16_t>((zone.left + zone.right) / 2),
                     static_cast<int16_t>((zone.top + zone.bottom) / 2));
  Rect apres{};
  ASSERT_TRUE(RectVueDansCarte(d, &apres));
  ASSERT_LT((apres.right - apres.left) * (apres.bottom - apres.top), (avant.right - avant.left) * (avant.bottom - avant.top) / 2);
  RGBColor surligne{};
  LMGetHiliteRGB(&surligne);
  GrafPtr port = nullptr;
  GetPort(&port);
  SetPort(&d->window.port);
  Rect loin = apres;
  InsetRect(&loin, -3, -3);
  int quittes = 0;
  for (int16_t v = static_cast<int16_t>(avant.top + 2); v < avant.bottom - 2; ++v)
    for (int16_t h = static_cast<int16_t>(avant.left + 2); h < avant.right - 2; ++h) {
      if (PtInRect(Point{v, h}, &loin)) continue;
      RGBColor c{};
      GetCPixel(h, v, &c);
      if (c.red >> 8 == surligne.red >> 8 && c.green >> 8 == surligne.green >> 8 && c.blue >> 8 == surligne.blue >> 8) ++quittes;
    }
  SetPort(port);
  EXPECT_EQ(quittes, 0) << "the map still frames the old view";
}

// A score with a piano-roll staff in the scrolled view: the map is the overview of its notes
// with the window's part framed, and a press in it scrolls the roll there.
TEST_F(PaletteModePageTest, APianoRollScoreShowsItsNotesAndAPressScrollsTheRoll) {
  DocumentPartition* doc = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = doc->currentScore;
  while ((*score)->measureCount < 60) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  if (IsVueMode1(score)) BasculeVueMode1(doc);
  ASSERT_FALSE(IsDocVueMode1(doc));
  PorteeHandle roll = (*score)->staves[0];
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(InsereEvenement(roll, i));
    InitSymbole(acces_evenements::Evts(roll) + i, static_cast<int8_t>(60 + i), 40320);
  }
  InstallePianoRoll(roll);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  AjusteDefilements(score);
  DialogPtr d = Ouvre();
  ASSERT_NE(d, nullptr);
  const Rect grand{100, 100, 200, 600};
  PlaceFenetreModePage(d, &grand);
  RedessinePalettes();
  ASSERT_EQ(GetDocumentModePage(), doc);
  EXPECT_EQ(GetDecalageCarteModePage(), -1) << "no pages";
  Rect carte{};
  GetDialogItemRect(d, 2, &carte);
  Rect cadre{};
  EXPECT_TRUE(RectVueDansCarte(d, &cadre)) << "the window's part of the roll is framed";
  EXPECT_GE(cadre.left, carte.left);
  EXPECT_LT(cadre.right - cadre.left, carte.right - carte.left) << "60 bars do not fit the window";
  const int32_t n = GetNbDessinsCarteModePage();

  // A press near the map's right end: the roll scrolls there, the frame follows.
  ASSERT_NE(doc->barreDefilementH, nullptr);
  EXPECT_EQ(GetControlValue(doc->barreDefilementH), 0);
  const Point fin{static_cast<int16_t>((carte.top + carte.bottom) / 2), static_cast<int16_t>(carte.right - 20)};
  SetSuiviSouris(&fin, 1);
  ClicPaletteModePageAuPoint(d, 2, fin);
  SetSuiviSouris(nullptr, 0);
  EXPECT_GT(GetControlValue(doc->barreDefilementH), 0);
  Rect apres{};
  RectVueDansCarte(d, &apres);
  EXPECT_GT(apres.left, cadre.left);
  EXPECT_GT(GetNbDessinsCarteModePage(), n) << "the overview is drawn again for the new frame";
}

// The map forgets a document that closes: drawn again after (as when the palettes come back
// after a modal dialog), it reads no freed record.
TEST_F(PaletteModePageTest, AClosedDocumentIsForgottenByTheMap) {
  DocumentPartition* doc = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(doc, nullptr);
  DialogPtr d = Ouvre();
  ASSERT_NE(d, nullptr);
  RedessinePalettes();
  ASSERT_EQ(GetDocumentModePage(), doc);
  docs.clear();
  FermeDocument(doc);
  EXPECT_EQ(GetDocumentModePage(), nullptr);
  UpdateModePagePalette();
}

}  // namespace
