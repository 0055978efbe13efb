// Printing: page-setup defaults and conversions, staff groups hidden together, the view state
// around printing and exports, the script events and the protection of every output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/editing/Defilement.h"
#include "engine/files/PagesSVG.h"
#include "formats/vector/SVGWriter.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Impression.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "support/PagesMiseEnPage.h"
#include "support/PartitionsGenerees.h"
#include "support/ScoreFixture.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

TEST(ReglagesImpression, DefaultsOfAPageSetup) {
  for (uint32_t kind : {0u, 1u, 2u, 3u, 5u}) {
    // The 7 is there to be overwritten: it shows that InitReglagesPage itself sets the distance to
    // 0. Among the tested kinds, 2 alone starts at full scale.
    PageSetup ps;
    ps.DistanceBetweenGroup = 7;
    InitReglagesPage(&ps, kind);
    EXPECT_EQ(ps.kind, kind);
    EXPECT_FLOAT_EQ(ps.Scale, kind == 2 ? 1.0f : 0.7f);
    EXPECT_EQ(ps.LeftMargin, 100);
    EXPECT_EQ(ps.TopMargin, 150);
    EXPECT_EQ(ps.RightMargin, 100);
    EXPECT_EQ(ps.BottomMargin, 150);
    EXPECT_EQ(ps.FirstGroupOffset, 100);
    EXPECT_EQ(ps.DistanceBetweenGroup, 0);
    EXPECT_EQ(ps.FirstBar, 1);
    EXPECT_EQ(ps.LastBar, 9999);
    EXPECT_EQ(ps.InfosOnFirstPage, 1);
    EXPECT_EQ(ps.DontCutStaffGroup, 1);
    EXPECT_EQ(ps.JustifyBars, 1);
    EXPECT_EQ(ps.NumberOfMultiRestBar, 2);
    EXPECT_EQ(ps.RepeatClef, 1);
    EXPECT_EQ(ps.JustifyGroup, 1);
    EXPECT_EQ(ps.BottomPageHeader.LeftTextStyle.face, 2);
    EXPECT_EQ(ps.BottomPageHeader.MiddleTextStyle.face, 1);
    EXPECT_EQ(ps.BottomPageHeader.RightTextStyle.face, 2);
  }
}

TEST(ReglagesImpression, LengthConversions) {
  // The result is dots * 254 / resolution with the fraction dropped: 1 dot at 72 gives 3.53 and
  // reads as 3. A resolution of 0 yields 0 instead of a division.
  struct Cas {
    int16_t dots, resolution, tenths;
  } cas[] = {{72, 72, 254}, {144, 144, 254}, {36, 72, 127}, {-72, 72, -254}, {1, 72, 3}, {72, 0, 0}};
  for (const Cas& c : cas) EXPECT_EQ(PointsVersDixiemesMm(c.dots, c.resolution), c.tenths) << c.dots << " " << c.resolution;

  // The zoom resolution is global state that the conversions below depend on, so it is saved here
  // and put back at the end.
  const int16_t avant = GetZoomResolution();
  SetZoomResolution(72);
  PageSetup ps;
  InitReglagesPage(&ps, 0);
  // Truncated: 10 mm are 28.35 dots at 72 dpi.
  ps.Scale = 1.0f;
  EXPECT_EQ(DixiemesMmVersPointsPage(&ps, 100), 28);
  EXPECT_EQ(PointsVersDixiemesMmPage(&ps, 72), 254);
  // A smaller scale gives more page dots for the same paper length: 28.35 / 0.5 = 56.69, cut to
  // 56. The way back multiplies, 144 * 0.5 = 72 dots, thus 254.
  ps.Scale = 0.5f;
  EXPECT_EQ(DixiemesMmVersPointsPage(&ps, 100), 56);
  EXPECT_EQ(PointsVersDixiemesMmPage(&ps, 144), 254);
  SetZoomResolution(144);
  ps.Scale = 1.0f;
  EXPECT_EQ(DixiemesMmVersPointsPage(&ps, 100), 56);

  // A Scale of 0 measures the first-system offset at 1.0 and is corrected in the record.
  ps.Scale = 0.0f;
  ps.FirstGroupOffset = 100;
  EXPECT_EQ(RetraitPremierSysteme(&ps, true), 56);
  EXPECT_FLOAT_EQ(ps.Scale, 1.0f);
  EXPECT_EQ(RetraitPremierSysteme(&ps, false), 0);
  EXPECT_EQ(RetraitPremierSysteme(nullptr, true), 0);
  SetZoomResolution(avant);
}

// Prints a small score through a fake engine installed as a hook. The hooks capture nothing and
// reach the running test through courant, which SetUp points at the fixture. refuseDebut makes the
// start event answer no, resultatImpression is what the engine reports, and the two counters tell
// whether it ran and drew.
class ImpressionDocument : public ScoreFixture {
 public:
  DocumentPartition doc{};
  WindowPtr window = nullptr;
  std::vector<std::string> evenements;
  static ImpressionDocument* courant;
  bool refuseDebut = false;
  bool resultatImpression = true;
  int impressions = 0;
  int32_t pagesDessinees = 0;

  void SetUp() override {
    MakeScore(4);
    AddStaff({{60, 161280}, {62, 161280}, {64, 161280}, {65, 161280}});
    (*score)->document = &doc;
    doc.currentScore = score;
    doc.currentView = -1;
    doc.documentScale = 1.0f;
    courant = this;
    const Rect bounds{0, 0, 400, 600};
    window = NewWindow(nullptr, &bounds, nullptr, false, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
    const Rect h{380, 0, 396, 580}, v{0, 580, 380, 596};
    doc.barreDefilementH = NewControl(window, &h, "", false, 0, 0, 10, kScrollBarProc, FourCC("Scro"));
    doc.barreDefilementV = NewControl(window, &v, "", false, 0, 0, 10, kScrollBarProc, FourCC("Scro"));
    // The controls are created with a range of 0 to 10, so the maximum is raised before a value
    // such as 1234 is set. The two bars get different numbers so that swapped states show.
    SetControl32BitMaximum(doc.barreDefilementH, 5000);
    SetControlValue(doc.barreDefilementH, 1234);
    SetControl32BitMaximum(doc.barreDefilementV, 900);
    SetControlValue(doc.barreDefilementV, 77);
    RappelsImpression r{};
    r.evenementScript = [](DocumentPartition*, const char* name) {
      courant->evenements.push_back(name);
      return !(courant->refuseDebut && std::string(name) == "OnStartPrint");
    };
    r.imprime = [](DocumentPartition* d, Handle, DessinePageImpression page, ReglagesPageImpression setup, void*,
                   void*, void*, int32_t) {
      courant->impressions++;
      EXPECT_EQ(GetDocumentImprime(), d);
      // The engine draws every page at 144 dpi on A4.
      const InfoPapier papier{0, 144, 144, Rect{0, 0, 1684, 1190}};
      // Asked for page 9999 with a total of 0, the page function answers with minus the number of
      // pages; -3 makes the loop draw pages 1 to 3. The checks in between show that printing
      // really changes the view state, which the tests later expect back.
      const int32_t n = page(d, setup(d, 1), nullptr, 9999, 9999, 0, &papier);
      EXPECT_EQ((*d->currentScore)->viewKind, 2);
      EXPECT_EQ((*d->currentScore)->resolutionV, 144);
      for (int32_t p = 1; p <= -n; p++)
        if (page(d, setup(d, static_cast<int16_t>(p)), nullptr, static_cast<int16_t>(p), static_cast<int16_t>(p),
                 static_cast<int16_t>(-n), &papier) != 0)
          courant->pagesDessinees++;
      return courant->resultatImpression;
    };
    InstalleRappelsImpression(r);
  }
  // The hooks go first because they point at this fixture through courant. The page layout is
  // released while its score still exists, before the base class runs its own teardown.
  void TearDown() override {
    InstalleRappelsImpression(RappelsImpression{});
    LibereMiseEnPage(score);
    DisposeWindow(window);
    ScoreFixture::TearDown();
  }

  struct Instantane {
    int32_t mode;
    int16_t view, zoom, pageResolution;
    float zoomValue, scale;
    int32_t h, v, maxH, maxV;
    bool operator==(const Instantane&) const = default;
  };
  // The values are positional and must keep the order of Instantane's members, whose names differ:
  // zoom holds resolutionH, pageResolution resolutionV and zoomValue resolution.
  Instantane Etat() {
    return {(*score)->viewKind, doc.currentView, (*score)->resolutionH, (*score)->resolutionV,
            (*score)->resolution, (*score)->viewScale, GetControlValue(doc.barreDefilementH),
            GetControlValue(doc.barreDefilementV), GetControl32BitMaximum(doc.barreDefilementH),
            GetControl32BitMaximum(doc.barreDefilementV)};
  }
};
ImpressionDocument* ImpressionDocument::courant = nullptr;

TEST_F(ImpressionDocument, HidingOneStaffOfAGroupHidesBoth) {
  PorteeHandle bas = AddStaff();
  PorteeHandle seule = AddStaff();
  for (int16_t i = 0; i < 3; i++) {
    (*staves[i])->index = i;
    (*staves[i])->score = score;
    (*staves[i])->groupRole = i < 2 ? 2 : 0;
  }
  (*staves[0])->joinToNext = 1;
  // Hidden through the lower staff and shown again through the upper one: either member carries
  // both. The hidden mark counts in view 1 and is ignored in view 0.
  SetGroupePorteesAffiche(bas, 0);
  EXPECT_EQ((*staves[0])->hidden, 1);
  EXPECT_EQ((*bas)->hidden, 1);
  EXPECT_EQ((*seule)->hidden, 0);
  (*score)->viewKind = 1;
  EXPECT_FALSE(IsPorteeVisibleDansVue(score, staves[0]));
  (*score)->viewKind = 0;  // the score view shows every staff
  EXPECT_TRUE(IsPorteeVisibleDansVue(score, staves[0]));
  SetGroupePorteesAffiche(staves[0], 1);
  EXPECT_EQ((*bas)->hidden, 0);
}

TEST_F(ImpressionDocument, ViewStateComesBackOnEveryOutcome) {
  // Mode 1 runs with 96 and 1.25, unlike the 72 and 1.0 of mode 0, so a restore to fixed values
  // would fail. A failed print has to restore as well.
  struct Cas {
    int32_t mode;
    bool printed;
  } cas[] = {{0, true}, {1, true}, {1, false}, {0, false}};
  for (const Cas& c : cas) {
    (*score)->viewKind = c.mode;
    (*score)->resolutionH = c.mode == 1 ? 96 : 72;
    (*score)->resolution = 96.0f;
    (*score)->resolutionV = 72;
    (*score)->viewScale = c.mode == 1 ? 1.25f : 1.0f;
    const Instantane avant = Etat();
    const int16_t zoom = GetZoomResolution();
    resultatImpression = c.printed;
    evenements.clear();
    pagesDessinees = 0;
    EXPECT_EQ(ImprimeDocument(&doc, false, false, 0, false), c.printed) << c.mode;
    EXPECT_TRUE(Etat() == avant) << c.mode << " " << c.printed;
    EXPECT_EQ(GetZoomResolution(), zoom);
    EXPECT_EQ(GetDocumentImprime(), nullptr);
    // A drawn page proves that the engine ran and altered the view, so the equality above means
    // something. The stop event is sent even when the engine reports failure.
    EXPECT_GE(pagesDessinees, 1);
    EXPECT_EQ(evenements, (std::vector<std::string>{"OnStartPrint", "OnStopPrint"}));
  }
}

TEST_F(ImpressionDocument, RefusalsChangeNothing) {
  (*score)->viewKind = 1;
  const Instantane avant = Etat();
  refuseDebut = true;
  // A refused start ends the call before the engine runs and, unlike the cancelled dialog further
  // down, sends no closing event.
  EXPECT_FALSE(ImprimeDocument(&doc, false, true, 0, false));
  EXPECT_EQ(evenements, std::vector<std::string>{"OnStartPrint"});  // no "OnStopPrint"
  EXPECT_EQ(impressions, 0);
  EXPECT_TRUE(Etat() == avant);

  // A cancelled options dialog runs "OnStopPrint"; in preview mode the dialog is not shown.
  refuseDebut = false;
  evenements.clear();
  RappelsImpression r{};
  r.evenementScript = [](DocumentPartition*, const char* name) {
    courant->evenements.push_back(name);
    return true;
  };
  r.optionsPage = [](DocumentPartition*, PageSetup*) { return false; };
  InstalleRappelsImpression(r);
  EXPECT_FALSE(ImprimeDocument(&doc, false, true, 0, false));
  EXPECT_EQ(evenements, (std::vector<std::string>{"OnStartPrint", "OnStopPrint"}));
  EXPECT_FALSE(ImprimeDocument(&doc, true, true, 0, false));  // the default engine prints nothing
  EXPECT_EQ(impressions, 0);
  EXPECT_TRUE(Etat() == avant);
  EXPECT_EQ(GetDocumentImprime(), nullptr);
}

TEST_F(ImpressionDocument, ProtectedDocumentsGiveNoOutput) {
  testsupport::PagesVides(score, 3);
  InstalleDocumentSVG();
  RappelsImpression r{};
  r.protegee = IsImpressionProtegee;
  r.imprime = [](DocumentPartition*, Handle, DessinePageImpression, ReglagesPageImpression, void*, void*, void*,
                 int32_t) {
    courant->impressions++;
    return true;
  };
  InstalleRappelsImpression(r);
  Rect rect{};
  // Control run: it shows that the null result further down comes from the protection marks and
  // not from a lack of pages or of a writer.
  Handle svg = ExportePagesSVG(&doc, 0, 0, &rect);
  ASSERT_NE(svg, nullptr);  // unprotected, the export gives its pages
  IxelDisposeHandle(svg);

  doc.fichier.protection[0] = 1;
  doc.fichier.protection[GardeImpression] = 1;
  AjusteDefilements(score);  // the ranges a recomputation leaves
  // Taken after AjusteDefilements, which may change the scroll ranges of SetUp; an earlier
  // snapshot would blame that on the refused outputs.
  const Instantane avant = Etat();
  const InfoPapier papier{0, 72, 72, Rect{0, 0, 842, 595}};
  EXPECT_LE(DessinePageRendu(&doc, nullptr, nullptr, 1, 1, 3, &papier), 0);
  EtatVue etat;
  // A refusal leaves the record marked invalid, so passing it to RestaureEtatVue would change
  // nothing.
  EXPECT_FALSE(EntreRenduPages(&doc, &etat));
  EXPECT_EQ(etat.valid, 0);
  EXPECT_EQ(ExportePagesSVG(&doc, 0, 0, &rect), nullptr);
  EXPECT_FALSE(ImprimeDocument(&doc, false, false, 0, false));
  EXPECT_EQ(impressions, 0);
  EXPECT_TRUE(Etat() == avant);
  InstalleEcrivainSVG(EcrivainSVG{});
}

TEST_F(ImpressionDocument, SavedStateIsClearedWithoutAScore) {
  EtatVue etat;
  // Set to 1 beforehand so that the clearing shows. The 1234 and 900 read at the end are the
  // values of SetUp, which the restore from an invalid record has left alone.
  etat.valid = 1;
  DocumentPartition vide{};
  SauveEtatVue(&vide, &etat);
  EXPECT_EQ(etat.valid, 0);
  RestaureEtatVue(&doc, &etat);  // an invalid state changes nothing
  SauveEtatVue(&doc, &etat);
  EXPECT_EQ(etat.valid, 1);
  EXPECT_EQ(etat.scrollH, 1234);
  EXPECT_EQ(etat.scrollMaxV, 900);
}

}  // namespace
