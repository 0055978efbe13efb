// Split score windows: splitting, closing, dragging borders, copying edits between panes and
// linked scrolling.
#include "app/shell/Panneaux.h"
#include "engine/CablageMoteur.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/DispositionFenetres.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/editing/Defilement.h"
#include "workspace/Workspace.h"
#include "app/shell/Shell.h"
#include "engine/editing/Fenetres.h"
#include "engine/editing/Panes.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/AnnotationRecord.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/ScoreHelpers.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Opens one real document window per test with the engine and shell hooks installed, and closes
// whatever is left of it afterwards. The doc member must name a living pane at all times, because
// Fenetre, Premier, Panes and TearDown all reach the window through it; a test that closes that
// pane has to assign doc again.
class Panneaux : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
    ResetServicesDialogues();
    doc = CreeFenetreDocument(0);
    ASSERT_NE(doc, nullptr);
    AjusteFenetreDocument(doc);
  }
  void TearDown() override {
    // Allocation failure and scripted mouse positions are global, so they are cleared here even
    // when a test stopped halfway, and before the closing code runs.
    SetAllocationFailure(0);
    SetSuiviSouris(nullptr, 0);
    // Closes through the window's first document, because the first pane may no longer be the one
    // created in SetUp.
    if (DocumentPartition* d = GetDocumentOfWindow(&FenetreDocument(doc)->window)) FermeDocument(d);
  }
  DialogPtr Fenetre() { return FenetreDocument(doc); }
  DocumentPartition* Premier() { return GetDocumentOfWindow(&Fenetre()->window); }
  // Follows nextInGroup from the window's first document, so the order is that of the group and
  // not that of the positions on screen.
  std::vector<DocumentPartition*> Panes() {
    std::vector<DocumentPartition*> v;
    for (DocumentPartition* d = Premier(); d != nullptr; d = d->nextInGroup) v.push_back(d);
    return v;
  }
  // The pixel rectangles tile the window's port exactly.
  void VerifiePavage() {
    // Two checks together prove the tiling. A gap makes the summed area too small, but an overlap
    // of the same size would hide it, so each pair must also be disjoint. Panes that share an edge
    // count as disjoint, since right and bottom are exclusive. The areas use 64 bits so that the
    // products cannot overflow.
    Rect port{};
    GetRectPortDocument(doc, &port);
    int64_t aire = 0;
    const std::vector<DocumentPartition*> v = Panes();
    for (size_t i = 0; i < v.size(); ++i) {
      const Rect a = PixelsPanneau(v[i]);
      aire += static_cast<int64_t>(a.right - a.left) * (a.bottom - a.top);
      for (size_t j = i + 1; j < v.size(); ++j) {
        const Rect b = PixelsPanneau(v[j]);
        const bool disjoints = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
        EXPECT_TRUE(disjoints) << i << " " << j;
      }
    }
    EXPECT_EQ(aire, static_cast<int64_t>(port.right - port.left) * (port.bottom - port.top));
  }
};

TEST_F(Panneaux, TwentyOneItemsAllowThreePanesAndAFourthSplitWarns) {
  // The item count sets the limit: 21 items make three groups of 7, with bases 0, 7 and 14 as
  // checked below, and a fourth pane would have none.
  ASSERT_EQ(CountDialogItems(Fenetre()), 21);
  DocumentPartition* b = DecoupeFenetre(doc, true, 1.0f / 3.0f);
  ASSERT_NE(b, nullptr);
  DocumentPartition* c = DecoupeFenetre(doc, false, 0.37f);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(NombrePanneaux(doc), 3);
  EXPECT_EQ(b->itemBase, 7);
  EXPECT_EQ(c->itemBase, 14);
  EXPECT_EQ(GetDocumentOfWindow(c), doc);
  EXPECT_TRUE(IsPremierPanneau(doc));
  EXPECT_FALSE(IsPremierPanneau(b));
  // Item 16 of the window belongs to the pane with base 14, and 16 - 14 = 2. The number is
  // rewritten in place as the pane's own, and the question can be put to any pane of the group,
  // here b.
  int16_t item = 16;
  EXPECT_EQ(GetVoletDeItem(b, &item), c);
  EXPECT_EQ(item, 2);
  VerifiePavage();
  // Warnings are compared with the count just before the refused split, so earlier ones do not
  // matter.
  const int32_t avant = GetNbAvertissements();
  EXPECT_EQ(DecoupeFenetre(c, true, 0.5f), nullptr);
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "You can't split a window in more than 3 areas.");
  EXPECT_EQ(NombrePanneaux(doc), 3);
  // No active flag: the given pane; then the one activated.
  for (DocumentPartition* d : Panes()) d->panneauActif = 0;
  EXPECT_EQ(GetDocumentRacine(c), c);
  ActivePanneau(b);
  EXPECT_EQ(GetDocumentRacine(c), b);
  PanneauSuivant(c);
  EXPECT_EQ(GetDocumentRacine(c), doc);
}

TEST_F(Panneaux, AnEditInOnePaneShowsInTheOtherWithItsZoomKept) {
  DocumentPartition* b = DecoupeFenetre(doc, true, 0.5f);
  ASSERT_NE(b, nullptr);
  // Each pane has its own copy of the score, which is why an edit has to be carried across.
  ASSERT_NE(b->currentScore, doc->currentScore);
  (*b->currentScore)->resolutionH = 144;
  const int32_t portees = (*doc->currentScore)->staffCount;
  ASSERT_NE(CreePorteeAvecClef(doc->currentScore, 0, 0, true), nullptr);
  // This activation carries the edit over. Creating the staff does not do it alone: in the second
  // half b still has its old count after another staff is added to doc.
  ActiveDocument(doc, nullptr);
  EXPECT_EQ((*b->currentScore)->staffCount, portees + 1);
  // The copied score must point back to the pane that holds it, not to the one it was copied from.
  EXPECT_EQ((*b->currentScore)->document, b);
  EXPECT_EQ((*b->currentScore)->resolutionH, 144);
  EXPECT_EQ(GetDocumentRacine(b), doc);

  // A copy that cannot be made leaves the other pane's scores as they were.
  PartitionHandle avant = b->currentScore;
  ASSERT_NE(CreePorteeAvecClef(doc->currentScore, 0, 0, true), nullptr);
  // The failure is in force for this synchronisation only and is lifted before the checks.
  SetAllocationFailure(1, 1000000);
  SynchronisePanneaux(doc);
  SetAllocationFailure(0);
  EXPECT_EQ(b->currentScore, avant);
  EXPECT_EQ(b->scores[0], avant);
  // doc now has portees + 2 staves while b keeps portees + 1, in the same handle as before: the
  // old score was neither freed nor partly replaced.
  EXPECT_EQ((*avant)->staffCount, portees + 1);
}

TEST_F(Panneaux, ASynchronisationStartedFromWithinOneDoesNothing) {
  DocumentPartition* b = DecoupeFenetre(doc, false, 0.5f);
  ASSERT_NE(b, nullptr);
  // Static because the observer is a lambda without captures and cannot reach ordinary locals.
  // Both are assigned at each run of the test.
  static DocumentPartition* sAutre;
  static int32_t sAppels;
  sAutre = b;
  sAppels = 0;
  const ObservateursModele avant = Observateurs();
  ObservateursModele t = avant;
  // Called before a recalculation, that is, in the middle of the outer synchronisation. It starts
  // a second one from the other pane, which would copy b's unedited score over doc's if it were
  // let through.
  t.avantRecalcul = [](PartitionHandle) {
    ++sAppels;
    SynchronisePanneaux(sAutre);
  };
  PartitionHandle premier = doc->currentScore;
  ASSERT_NE(CreePorteeAvecClef(premier, 0, 0, true), nullptr);
  // Leaves something to recalculate, so that the observer has a reason to fire during the
  // synchronisation.
  InvalideCalculsPartition(premier, 7);
  InstalleObservateurs(t);
  SynchronisePanneaux(doc);
  InstalleObservateurs(avant);
  // Without this check the test would also pass if the nested call had never taken place.
  EXPECT_GT(sAppels, 0);
  // The nested call from the other pane neither replaced the edited pane's score nor took
  // the active flag.
  EXPECT_EQ(doc->currentScore, premier);
  EXPECT_EQ(GetDocumentRacine(b), doc);
}

TEST_F(Panneaux, ClosingTheFirstPaneLeavesTheSecondAsTheDocumentWithTheHistory) {
  ASSERT_TRUE(RememberUndoStep(doc, ContenuTout, 3, 0));
  EtapeAnnulation* anneau = AnneauAnnulation(doc);
  ASSERT_NE(anneau, nullptr);
  Handle annotations = IxelNewHandle(sizeof(AnnotationRecord), FourCC("anno"));
  doc->annotations = annotations;
  DocumentPartition* b = DecoupeFenetre(doc, true, 0.5f);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->annotations, nullptr) << "the first pane's table is not shared";
  // Taken before the closing, because Fenetre goes through doc, which is no longer valid once its
  // pane is closed.
  DialogPtr w = Fenetre();
  EXPECT_TRUE(FermePanneau(doc, 1));
  // The surviving pane becomes doc, so that the helpers and TearDown have a living document to
  // start from.
  doc = b;
  EXPECT_EQ(GetDocumentOfWindow(&w->window), b);
  EXPECT_EQ(b->groupHead, nullptr);
  EXPECT_EQ(NombrePanneaux(b), 1);
  // The same address as before the split: the undo ring is handed over, not copied. The annotation
  // table on the next line moves in the same way.
  EXPECT_EQ(AnneauAnnulation(b), anneau);
  EXPECT_EQ(b->annotations, annotations);
  char texte[256] = "";
  EXPECT_TRUE(GetUndoMenuText(b, texte));
  // rectPanneau is not in pixels: a pane that fills the window goes from 0 to 100000 whatever the
  // window's width.
  EXPECT_EQ(b->rectPanneau.left, 0);
  EXPECT_EQ(b->rectPanneau.right, 100000);
  VerifiePavage();
}

TEST_F(Panneaux, ADraggedBorderStopsSixteenPixelsFromTheEdgeAndSmallPanesClose) {
  // The new pane is the one on the left, so its right edge and doc's left edge are the same
  // border.
  DocumentPartition* gauche = DecoupeFenetre(doc, true, 0.5f);
  ASSERT_NE(gauche, nullptr);
  Rect port{};
  GetRectPortDocument(doc, &port);
  struct Cas {
    int32_t vers, attendu;
  } cas[] = {{port.right - 10, port.right - 16}, {5, 16}, {250, 250}};
  // Each position applies to the border left by the case before. With 5 asked, the border stops at
  // 16; ten pixels from the right edge becomes sixteen; 250 is within range and is taken as it is.
  for (const Cas& c : cas) {
    DeplaceSeparateur(gauche, c.vers);
    EXPECT_EQ(PixelsPanneau(gauche).right, c.attendu) << c.vers;
    EXPECT_EQ(PixelsPanneau(doc).left, c.attendu) << c.vers;
    VerifiePavage();
  }
  // Dragged by the mouse to 10 pixels from the right edge: the right pane, 16 pixels wide,
  // closes on release.
  const Point positions[] = {{100, 400}, {100, static_cast<int16_t>(port.right - 10)}};
  // Scripts the mouse for the drag. The press at 250 is where the last case of the loop left the
  // border.
  SetSuiviSouris(positions, 2);
  GlisseSeparateur(gauche, Point{100, 250}, false);
  EXPECT_EQ(NombrePanneaux(gauche), 1);
  // The pane that closed was doc itself, so the left one takes its place for the helpers and
  // TearDown.
  doc = gauche;
  EXPECT_EQ(GetDocumentOfWindow(&Fenetre()->window), gauche);
  VerifiePavage();
}

TEST_F(Panneaux, ADragOutOfASplitBoxSplitsWhereReleasedKeepingTheEnds) {
  struct Cas {
    int16_t vers, attendu;
  } cas[] = {{250, 250}, {100, 180}};
  for (const Cas& c : cas) {
    const Point positions[] = {{100, 300}, {100, c.vers}};
    SetSuiviSouris(positions, 2);
    // The press is 8 pixels from the left and the release comes from the scripted positions.
    // Released at 250 the border stays there; released at 100 it is pushed to 180, so neither pane
    // gets too narrow.
    DecoupeParGlissement(doc, Point{100, 8}, true);
    ASSERT_EQ(NombrePanneaux(doc), 2) << c.vers;
    DocumentPartition* n = doc->nextInGroup;
    EXPECT_EQ(PixelsPanneau(n).right, c.attendu);
    EXPECT_EQ(PixelsPanneau(doc).left, c.attendu);
    // After a split by dragging the original pane stays active, whereas DecoupePanneau in the next
    // test leaves the new one active.
    EXPECT_EQ(GetDocumentRacine(n), doc);
    // Back to a single pane, so that the next case splits from the same state.
    EXPECT_TRUE(FermePanneau(n, 1));
  }
}

TEST_F(Panneaux, SplittingNeedsMoreThan360By144Pixels) {
  struct Cas {
    int16_t largeur, hauteur;
    bool coupe, cote;
  } cas[] = {{361, 100, true, true}, {360, 100, false, false}, {100, 145, true, false}, {100, 144, false, false}};
  for (const Cas& c : cas) {
    // The view rectangle is set directly, without resizing the window, and DecoupePanneau decides
    // from it. 361 wide splits side by side and 360 does not; in a view 100 wide, 145 high splits
    // one above the other and 144 does not.
    doc->rectVue = Rect{0, 0, c.hauteur, c.largeur};
    DecoupePanneau(doc);
    ASSERT_EQ(NombrePanneaux(doc), c.coupe ? 2 : 1) << c.largeur << "x" << c.hauteur;
    // A refused case leaves no second pane to examine.
    if (!c.coupe) continue;
    DocumentPartition* n = doc->nextInGroup;
    EXPECT_EQ(n->separationLaterale, c.cote ? 1 : 0);
    // The corner box shows how the pane is split.
    IxelDrawLogClear();
    // The corner box is the fifth item of a pane's group, counted from its base: with base 7 it is
    // item 11.
    DessineCoinPane(Fenetre(), static_cast<int16_t>(n->itemBase + 4));
    EXPECT_NE(std::string(IxelDrawLogText()).find(c.cote ? "DessineBouton 380 " : "DessineBouton 381 "), std::string::npos)
        << IxelDrawLogText();
    EXPECT_EQ(GetDocumentRacine(doc), n);
    FermePanneauCourant(n);
    EXPECT_EQ(NombrePanneaux(doc), 1);
  }
}

TEST_F(Panneaux, LinkedScrollingMovesEveryPaneButPageViewOnes) {
  DocumentPartition* b = DecoupeFenetre(doc, true, 0.5f);
  DocumentPartition* c = DecoupeFenetre(doc, false, 0.5f);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  (*doc->currentScore)->viewKind = 0;
  (*b->currentScore)->viewKind = 0;
  (*c->currentScore)->viewKind = 1;
  // Raises the limit of every bar so that 300 and 500 are kept instead of being cut down to a
  // lower maximum.
  for (DocumentPartition* d : Panes()) SetControl32BitMaximum(d->barreDefilementH, 1000);
  SetControlValue(doc->barreDefilementH, 300);
  SynchroniseDefilementLie(doc);
  EXPECT_EQ(GetControlValue(b->barreDefilementH), 0);  // not linked yet
  SetDefilementLie(doc, true);
  // Linking aligns the other panes at once with the pane it was asked from, without waiting for
  // the next scroll.
  EXPECT_EQ(GetControlValue(b->barreDefilementH), 300);
  EXPECT_EQ(GetControlValue(c->barreDefilementH), 0);
  // The page-view pane has the link flag too. It stays at 0 because of its viewKind, not because
  // it was left out of the link.
  EXPECT_TRUE(c->defilementLie);
  SetControlValue(b->barreDefilementH, 500);
  // The link works from any pane: here b leads and doc follows.
  RedessinePartitionLiee(b, 15);
  EXPECT_EQ(GetControlValue(doc->barreDefilementH), 500);
  EXPECT_EQ(GetControlValue(c->barreDefilementH), 0);
}

}  // namespace

// The navigation fields follow their pane's numbers in every pane of the window, the
// inactive one included, and a field is drawn again only when its numbers changed.
TEST_F(Panneaux, TheNavigationFieldsOfEveryPaneFollowTheirScore) {
  DocumentPartition* b = DecoupeFenetre(doc, true, 0.5f);
  ASSERT_NE(b, nullptr);
  // Brings the fields up to date first, whatever the split drew, so the second call has nothing
  // left to draw.
  ActualiseChampsNavigation(doc);
  IxelDrawLogClear();
  ActualiseChampsNavigation(doc);
  EXPECT_STREQ(IxelDrawLogText(), "") << "fields drawn again with the same numbers";
  // The call always names doc, so the change made in b must be found by going through the whole
  // group.
  for (DocumentPartition* changee : {b, doc}) {
    (*changee->currentScore)->measureCount = static_cast<int16_t>((*changee->currentScore)->measureCount + 3);
    IxelDrawLogClear();
    ActualiseChampsNavigation(doc);
    EXPECT_STRNE(IxelDrawLogText(), "") << (changee == b ? "the other pane" : "the first pane") << " kept its count";
    // Cleared between the calls so that each reading of the log covers one update. The second must
    // be empty, which shows that the new numbers were remembered.
    IxelDrawLogClear();
    ActualiseChampsNavigation(doc);
    EXPECT_STREQ(IxelDrawLogText(), "");
  }
}
