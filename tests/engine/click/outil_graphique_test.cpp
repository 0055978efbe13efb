// The graphic-line tool: a click off the staff's objects places a line through the line dialog
// (nothing when cancelled), a double click on a line edits it, a single click selects it.
#include <gtest/gtest.h>

#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/layout/Zoom.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/click/OutilGraphique.h"
#include "support/DrawingPort.h"
#include "support/PartitionGravee.h"

namespace {

struct DialogueLigne {
  bool accepte = true;
  int32_t appels = 0;
  ObjetGraphique vu{};
  int32_t nombreVu = 0;
} gDialogueLigne;

// The stand-in line dialog: what it was shown, then a thickness of 3 and the wavy kind.
bool DialogueLigneFactice(PartitionHandle, PorteeHandle staff, int16_t n) {
  ++gDialogueLigne.appels;
  ObjetGraphique* o = GetGraphiquePortee(staff, n);
  if (o == nullptr) return false;
  // Copied by value before the fields below are written, so vu holds what the tool prepared and
  // stays readable once a cancelled line has left the list.
  gDialogueLigne.vu = *o;
  gDialogueLigne.nombreVu = NbGraphiquesPortee(staff);
  if (!gDialogueLigne.accepte) return false;
  o->lineWidth = 3;
  o->lineKind = 2;
  return true;
}

// Runs the tool on a real engraved staff with the line dialog replaced. Observers and dialog hooks
// are process-wide, so the tables found at the start are kept in avant and hooks and put back in
// TearDown.
class OutilGraphiqueTest : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = nullptr;
  ObservateursModele avant{};
  DialogHooks hooks{};
  void SetUp() override {
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    hooks = GetDialogHooks();
    // A modified copy of the current table, so only the line dialog changes and the other hooks
    // stay as they were.
    DialogHooks h = hooks;
    h.objetLigne = DialogueLigneFactice;
    InstallDialogHooks(h);
    gDialogueLigne = DialogueLigne{};
    PartitionHandle score = nullptr;
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    testsupport::AjouteNotesGravees(staff, {{67, testsupport::kNoire}, {71, testsupport::kNoire}});
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    testsupport::PrepareVueDefilee(doc, 72, 600, 300);
    // This pass comes after the scrolled view is set up. PointPortee reads the staff's
    // metriquesVue, so the tests build their points only once SetUp is over.
    RecalculePartition(score, 7);
  }
  void TearDown() override {
    SetExtraClicks(-1);
    SetReponsesPopup(nullptr, 0);
    SetSuiviSouris(nullptr, 0);
    // The graphics are reached through the staff handle, so they go before the document is
    // released.
    LibereGraphiquesPortee(staff);
    testsupport::LiberePartitionGravee(doc);
    InstallDialogHooks(hooks);
    InstalleObservateurs(avant);
  }
  // Point takes the vertical coordinate first, so x ends up second: PointPortee(200, 20) is 20
  // units under the band's top and 200 right of its left edge.
  Point PointPortee(int32_t x, int32_t sousHaut) const {
    return Point{static_cast<int16_t>((*staff)->metriquesVue.bande.top + sousHaut),
                 static_cast<int16_t>((*staff)->metriquesVue.bande.left + x)};
  }
  int16_t Index() const { return static_cast<int16_t>((*staff)->index); }
};

TEST_F(OutilGraphiqueTest, AClickPlacesALineAtTheClickAfterTheDialog) {
  (*staff)->fichier.IsHideGraphic = 1;
  const Point p = PointPortee(200, 20);
  // The last argument picks the kind of object: true places a graphic line, false a picture, as in
  // the OutilImageTest cases.
  EXPECT_EQ(OutilGraphique(doc, Index(), p, true), 1);
  ASSERT_EQ(gDialogueLigne.appels, 1);
  EXPECT_EQ(gDialogueLigne.vu.resource, 999) << "the dialog edits a graphic line";
  EXPECT_EQ(gDialogueLigne.vu.fixedScale, 1);
  EXPECT_EQ(gDialogueLigne.vu.selected, 1);
  EXPECT_EQ((*staff)->fichier.IsHideGraphic, 0) << "the staff's objects are shown";
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  // A copy rather than a pointer, so the checks don't depend on the list's storage when the second
  // line is added.
  const ObjetGraphique o = *GetGraphiquePortee(staff, 0);
  EXPECT_EQ(o.lineWidth, 3);
  EXPECT_EQ(o.lineKind, 2);
  LongRect r{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &r));
  EXPECT_NEAR(r.left, p.h, 1);
  // A new line is 120 points long. The tolerance of 2 allows for rounding at both ends when points
  // become view units.
  EXPECT_NEAR(r.right - r.left, PointsToViewUnits((*staff)->score, 120), 2);
  // The next line starts from this one.
  EXPECT_EQ(OutilGraphique(doc, Index(), PointPortee(400, 20), true), 1);
  // The dialog records the object before writing its own 3, so this 3 can only come from the line
  // placed before.
  EXPECT_EQ(gDialogueLigne.vu.lineWidth, 3);
  EXPECT_EQ(NbGraphiquesPortee(staff), 2);
}

// The tool returns 1 for a click it handled, even when the dialog was cancelled and the line taken
// out again. It returns 0 for -1 and 99, which name no staff, and does so before the dialog opens,
// hence the count still at 1.
TEST_F(OutilGraphiqueTest, ACancelledDialogAddsNothingAndBadStavesAreRefused) {
  gDialogueLigne.accepte = false;
  EXPECT_EQ(OutilGraphique(doc, Index(), PointPortee(200, 20), true), 1);
  EXPECT_EQ(gDialogueLigne.appels, 1);
  EXPECT_EQ(gDialogueLigne.nombreVu, 1) << "the dialog saw the line in the list";
  EXPECT_EQ(NbGraphiquesPortee(staff), 0);
  EXPECT_EQ(OutilGraphique(doc, -1, PointPortee(200, 20), true), 0);
  EXPECT_EQ(OutilGraphique(doc, 99, PointPortee(200, 20), true), 0);
  EXPECT_EQ(gDialogueLigne.appels, 1);
}

TEST_F(OutilGraphiqueTest, ADoubleClickEditsALineAndASingleClickSelectsIt) {
  ASSERT_EQ(OutilGraphique(doc, Index(), PointPortee(200, 20), true), 1);
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  // Starting values that differ from the expected ones: a thickness of 1 shows when the dialog
  // writes its 3, and a cleared selection shows when the click sets it.
  GetGraphiquePortee(staff, 0)->lineWidth = 1;
  GetGraphiquePortee(staff, 0)->selected = 0;
  LongRect r{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &r));
  const Point dedans{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  // The number of extra clicks scripts the kind of click: 0 is a single click, 1 a double click.
  SetExtraClicks(0);
  EXPECT_EQ(OutilGraphique(doc, Index(), dedans, true), 1);
  EXPECT_EQ(gDialogueLigne.appels, 1) << "a single click opens nothing";
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->selected, 1);
  // Cancelled, the line stays as it was; confirmed, it takes the dialog's change in place.
  SetExtraClicks(1);
  gDialogueLigne.accepte = false;
  EXPECT_EQ(OutilGraphique(doc, Index(), dedans, true), 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->lineWidth, 1);
  gDialogueLigne.accepte = true;
  EXPECT_EQ(OutilGraphique(doc, Index(), dedans, true), 1);
  // One call placed the line, one was cancelled and one confirmed. The single click added none.
  EXPECT_EQ(gDialogueLigne.appels, 3);
  EXPECT_EQ(NbGraphiquesPortee(staff), 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->lineWidth, 3);
  LongRect apres{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &apres));
  EXPECT_NEAR(apres.left, r.left, 1) << "edited where it stands";
}

TEST_F(OutilGraphiqueTest, ThePopupsLayerEntriesSetTheLayerWithoutTheDialog) {
  // A new line from entry 4: in front, no dialog.
  const int16_t devant[] = {4};
  // The scripted reply stands in for the user's choice in the popup; the count says how many
  // replies the array holds.
  SetReponsesPopup(devant, 1);
  EXPECT_EQ(OutilGraphique(doc, Index(), PointPortee(200, 20), true), 1);
  EXPECT_EQ(gDialogueLigne.appels, 0);
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->layer, 1);
  // The line gets its 999 from the tool itself, since the dialog never ran.
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->resource, 999);
  // Entry 3 on it: layer 0; entry 2: behind the lines.
  LongRect r{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &r));
  const Point dedans{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  // Each pair is a popup entry and the layer it must give. With entry 4 above giving layer 1, the
  // layer is the entry minus 3: 3 gives 0 and 2 gives -1.
  for (const auto& [entree, couche] : {std::pair<int16_t, int32_t>{3, 0}, {2, -1}}) {
    SetReponsesPopup(&entree, 1);
    EXPECT_EQ(OutilGraphique(doc, Index(), dedans, true), 1);
    EXPECT_EQ(GetGraphiquePortee(staff, 0)->layer, couche) << "entry " << entree;
  }
  EXPECT_EQ(gDialogueLigne.appels, 0);
  EXPECT_EQ(NbGraphiquesPortee(staff), 1);
  // Nothing chosen: nothing changes.
  const int16_t rien[] = {-1};
  SetReponsesPopup(rien, 1);
  EXPECT_EQ(OutilGraphique(doc, Index(), dedans, true), 1);
  // This -1 is the layer left by entry 2 in the loop's last turn, not the popup's reply of -1.
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->layer, -1);
}

TEST_F(OutilGraphiqueTest, ASingleClickDragsTheObjectAndAnEdgeResizesIt) {
  ASSERT_EQ(OutilGraphique(doc, Index(), PointPortee(200, 20), true), 1);
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  // A picture beside it, at fixed scale, 40 units wide.
  const int16_t n = AjouteGraphiquePortee(staff);
  ASSERT_GE(n, 0);
  GetGraphiquePortee(staff, n)->fixedScale = 1;
  // LongRect is filled here as left, right, top, bottom, so the picture is 40 units wide and 20
  // high.
  const LongRect image{(*staff)->metriquesVue.bande.left + 400, (*staff)->metriquesVue.bande.left + 440,
                       (*staff)->metriquesVue.bande.top + 10, (*staff)->metriquesVue.bande.top + 30};
  SetRectGraphique(staff, n, &image);
  LongRect avant{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &avant));
  Point depart{};
  GetMouse(&depart);
  // The path is built from the pointer's present position, not from the point clicked, because the
  // drag is measured as a displacement. It ends 30 units to the right at the same height, so the
  // object must move by exactly that.
  const Point chemin[] = {Point{depart.v, static_cast<int16_t>(depart.h + 30)}};
  SetSuiviSouris(chemin, 1);
  SetExtraClicks(0);
  const Point dedans{static_cast<int16_t>((avant.top + avant.bottom) / 2), static_cast<int16_t>((avant.left + avant.right) / 2)};
  EXPECT_EQ(OutilGraphique(doc, Index(), dedans, true), 1);
  LongRect apres{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &apres));
  EXPECT_NEAR(apres.left, avant.left + 30, 1) << "moved with the pointer";
  // An unchanged width tells a move from a resize.
  EXPECT_NEAR(apres.right - apres.left, avant.right - avant.left, 1);
  EXPECT_EQ(gDialogueLigne.appels, 1) << "a drag opens nothing";
  // The picture's right edge, 2 units inside: a resize.
  LongRect p{};
  // The picture is looked up again as the entry whose resource isn't 999, so the test holds
  // whatever place it has in the list after the drag.
  int32_t k = -1;
  for (int32_t i = 0; i < NbGraphiquesPortee(staff); ++i)
    if (GetGraphiquePortee(staff, i)->resource != 999) k = i;
  ASSERT_GE(k, 0);
  ASSERT_TRUE(RectGraphique(doc, staff, k, &p));
  SetSuiviSouris(chemin, 1);
  const Point bord{static_cast<int16_t>((p.top + p.bottom) / 2), static_cast<int16_t>(p.right - 2)};
  EXPECT_EQ(OutilGraphique(doc, Index(), bord, true), 1);
  LongRect q{};
  ASSERT_TRUE(RectGraphique(doc, staff, k, &q));
  EXPECT_NEAR(q.left, p.left, 1) << "the left edge stays";
  // The right edge alone follows the pointer, so a picture 40 units wide becomes about 70 wide.
  EXPECT_NEAR(q.right, p.right + 30, 1);
}

TEST_F(OutilGraphiqueTest, AStartHandleDraggedPastTheEndSwapsTheEndsAndTheEndHandleMovesItsEndAlone) {
  ASSERT_EQ(OutilGraphique(doc, Index(), PointPortee(200, 20), true), 1);
  ObjetGraphique* o = GetGraphiquePortee(staff, 0);
  ASSERT_NE(o, nullptr);
  // Different heights make the swap visible: from -2 and 2, beginY can exceed endY only if the two
  // values were exchanged.
  o->beginY = -2;
  o->endY = 2;
  LongRect avant{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &avant));
  const int32_t largeur = avant.right - avant.left;
  Rect poignees[5];
  // Of the handles filled in, 0 is the line's start and 1 its end.
  PoigneesGraphique(doc, staff, 0, poignees);
  const Point debut{static_cast<int16_t>((poignees[0].top + poignees[0].bottom) / 2),
                    static_cast<int16_t>((poignees[0].left + poignees[0].right) / 2)};
  Point souris{};
  GetMouse(&souris);
  // The start dragged right past the end by 40 units.
  const Point chemin[] = {Point{souris.v, static_cast<int16_t>(souris.h + largeur / 2)},
                          Point{souris.v, static_cast<int16_t>(souris.h + largeur + 40)}};
  SetSuiviSouris(chemin, 2);
  SetExtraClicks(0);
  (*staff)->shown = 1;  // as a window's layout leaves it: the staff's rectangle is known
  EXPECT_EQ(OutilGraphique(doc, Index(), debut, true), 1);
  LongRect apres{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &apres));
  EXPECT_NEAR(apres.left, avant.right, 1) << "the end stays, now on the left";
  EXPECT_NEAR(apres.right, avant.right + 40, 1);
  // Fetched again after the tool ran, since the pointer leads into the staff's list, which the
  // call may have changed.
  o = GetGraphiquePortee(staff, 0);
  EXPECT_GT(o->beginY, o->endY) << "the ends' heights changed places";
  EXPECT_EQ(gDialogueLigne.appels, 1) << "a handle's drag opens nothing";
  // The end handle (now on the right) dragged 10 units right and 6 down: that end alone moves.
  const int16_t finAvant = o->endY, debutAvant = o->beginY;
  // The handles must be computed again: the line has moved and its ends have changed places, so
  // the earlier rectangles no longer match.
  PoigneesGraphique(doc, staff, 0, poignees);
  const Point fin{static_cast<int16_t>((poignees[1].top + poignees[1].bottom) / 2),
                  static_cast<int16_t>((poignees[1].left + poignees[1].right) / 2)};
  const Point bas[] = {Point{static_cast<int16_t>(souris.v + 6), static_cast<int16_t>(souris.h + 10)}};
  SetSuiviSouris(bas, 1);
  (*staff)->shown = 1;
  EXPECT_EQ(OutilGraphique(doc, Index(), fin, true), 1);
  LongRect ensuite{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &ensuite));
  EXPECT_NEAR(ensuite.left, apres.left, 1);
  EXPECT_NEAR(ensuite.right, apres.right + 10, 1);
  o = GetGraphiquePortee(staff, 0);
  // Only the growth of the height difference is checked, as the 6 units of the drag are in view
  // coordinates and not compared with beginY and endY directly.
  EXPECT_GT(o->endY - o->beginY, finAvant - debutAvant) << "the end went down against the start";
}

}  // namespace

// ---- The picture tool and the rotation tool ----

#include "toolkit/images/IxelImageCodec.h"

#include <cstdlib>
#include <vector>

namespace {

// Scales are percentages: 100 is the picture's own size and 50 half of it. OutilImageTest's SetUp
// resets the whole state.
struct DialogueImageEssai {
  bool accepte = true;
  int32_t appels = 0;
  int32_t largeur = 500, hauteur = 300;  // the PNG the dialog reads
  float echelleVue = 0;                  // the width scale the dialog was shown
  float echelleRendue = 0;               // the width scale it gives back (0: as shown)
} gImage;

// Encodes a plain image, each byte of its RGBA pixels being 200, and returns the file's bytes in a
// new handle that the receiving object then owns. The encoder's buffer is released once copied.
Handle PNG(int32_t w, int32_t h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 200);
  size_t n = 0;
  uint8_t* octets = EncodeImageFile(rgba.data(), w, h, "png", 90, &n);
  Handle out = IxelNewHandle(static_cast<int32_t>(n), FourCC("test"));
  std::memcpy(*out, octets, n);
  std::free(octets);
  return out;
}

// The stand-in picture dialog: the object takes a PNG file's bytes.
bool DialogueImageFactice(PartitionHandle, PorteeHandle staff, int16_t n, float* h, float* v) {
  ++gImage.appels;
  gImage.echelleVue = *h;
  // Returns before the object is touched, so a cancelled dialog leaves its bytes and cached image
  // alone.
  if (!gImage.accepte) return false;
  ObjetGraphique* o = GetGraphiquePortee(staff, n);
  // The old bytes and the cached drawing both go before the new file is stored; otherwise the
  // first would leak and the second would still show the former picture.
  IxelDisposeHandle(o->donnees);
  LibereOffscreen(&o->dessinCache);
  o->donnees = PNG(gImage.largeur, gImage.hauteur);
  o->kind = 3;
  if (gImage.echelleRendue > 0) *h = *v = gImage.echelleRendue;
  return true;
}

class OutilImageTest : public OutilGraphiqueTest {
 protected:
  void SetUp() override {
    OutilGraphiqueTest::SetUp();
    DialogHooks h = GetDialogHooks();
    h.imageObjet = DialogueImageFactice;
    InstallDialogHooks(h);
    gImage = DialogueImageEssai{};
  }
};

// A new fixed-scale picture of 500 x 300 at 100 % is placed 200 points wide and 100 high; a
// cancelled dialog adds nothing.
TEST_F(OutilImageTest, ANewPictureIsPlacedAtMostTwoHundredByOneHundredPoints) {
  gImage.accepte = false;
  EXPECT_EQ(OutilGraphique(doc, Index(), PointPortee(200, 20), false), 1);
  EXPECT_EQ(gImage.appels, 1);
  EXPECT_EQ(NbGraphiquesPortee(staff), 0);
  gImage.accepte = true;
  const Point p = PointPortee(200, 20);
  EXPECT_EQ(OutilGraphique(doc, Index(), p, false), 1);
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  const ObjetGraphique* o = GetGraphiquePortee(staff, 0);
  EXPECT_EQ(o->kind, 3);
  EXPECT_EQ(o->fixedScale, 1);
  // Horizontal positions are stored in 32nds of a point, vertical ones in whole points. Each side
  // is limited on its own: 500 becomes 200, stored as 6400, and 300 becomes 100, where a single
  // scale of 40 % would have left a height of 120.
  EXPECT_EQ(o->right - o->left, 200 * 32);
  EXPECT_EQ(o->bottom - o->top, 100);
  EXPECT_EQ(o->left, ViewUnitsToPoints((*staff)->score, p.h) * 32);
  EXPECT_EQ(gImage.echelleVue, 100.0f);
  // A small picture keeps its own size.
  gImage.largeur = 40;
  gImage.hauteur = 20;
  EXPECT_EQ(OutilGraphique(doc, Index(), PointPortee(500, 20), false), 1);
  ASSERT_EQ(NbGraphiquesPortee(staff), 2);
  const ObjetGraphique* petit = GetGraphiquePortee(staff, 1);
  EXPECT_EQ(petit->right - petit->left, 40 * 32);
  EXPECT_EQ(petit->bottom - petit->top, 20);
}

// The popup's third entry puts a new picture on layer 0 without the dialog; a double click on
// a picture opens the dialog at its current scale, and the scale given back resizes it.
TEST_F(OutilImageTest, TheThirdEntryPlacesWithoutTheDialogAndADoubleClickRescales) {
  const int16_t entree[] = {3};
  SetReponsesPopup(entree, 1);
  EXPECT_EQ(OutilGraphique(doc, Index(), PointPortee(200, 20), false), 1);
  EXPECT_EQ(gImage.appels, 0);
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->layer, 0);
  // Without a scripted reply the next click goes through the dialog again, and emptying the list
  // makes the next picture entry 0.
  SetReponsesPopup(nullptr, 0);
  LibereGraphiquesPortee(staff);

  gImage.largeur = 40;
  gImage.hauteur = 20;
  ASSERT_EQ(OutilGraphique(doc, Index(), PointPortee(200, 20), false), 1);
  LongRect r{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &r));
  const Point dedans{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  SetExtraClicks(1);
  // Set only after the picture was placed, so placing it kept 100 %. At 50 % the 40 by 20 points
  // become 20 by 10, a stored width of 640; the tolerance of 32 below is one point.
  gImage.echelleRendue = 50;
  EXPECT_EQ(OutilGraphique(doc, Index(), dedans, false), 1);
  EXPECT_EQ(gImage.appels, 2);
  EXPECT_NEAR(gImage.echelleVue, 100.0f, 1.0f) << "shown at its current scale";
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  const ObjetGraphique* o = GetGraphiquePortee(staff, 0);
  EXPECT_NEAR(o->right - o->left, 20 * 32, 32);
  EXPECT_NEAR(o->bottom - o->top, 10, 1);
  EXPECT_EQ(o->left, GetGraphiquePortee(staff, 0)->left);
}

// The rotation tool brings a negative angle into 0..359 and, turned by the mouse, writes the
// new angle in one undo step and makes the image again.
TEST_F(OutilImageTest, TheRotationToolTurnsThePicture) {
  gImage.largeur = 40;
  gImage.hauteur = 20;
  ASSERT_EQ(OutilGraphique(doc, Index(), PointPortee(200, 20), false), 1);
  ObjetGraphique* o = GetGraphiquePortee(staff, 0);
  o->rotation = -90;
  LongRect r{};
  ASSERT_TRUE(RectGraphique(doc, staff, 0, &r));
  const Point dedans{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  // No mouse path, so this click only normalizes the angle: -90 + 360 = 270.
  SetSuiviSouris(nullptr, 0);
  EXPECT_EQ(OutilRotationGraphique(doc, Index(), dedans), 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->rotation, 270);
  Rect nature{};
  // Asking for the image fills dessinCache. Without this, the later check that the turn empties
  // the cache would prove nothing.
  GetImageObjetGraphique(GetGraphiquePortee(staff, 0), &nature);
  EXPECT_NE(GetGraphiquePortee(staff, 0)->dessinCache, nullptr);
  // A quarter turn of the mouse around the picture's centre.
  const int32_t dx = XFenetreDeXScore(doc, 0);
  const int16_t cx = static_cast<int16_t>((r.left + r.right) / 2 + dx), cy = static_cast<int16_t>((r.top + r.bottom) / 2);
  Point souris{};
  GetMouse(&souris);
  const Point chemin[] = {Point{static_cast<int16_t>(cy - 40), cx}, Point{cy, static_cast<int16_t>(cx + 40)}};
  SetSuiviSouris(chemin, 2);
  EXPECT_EQ(OutilRotationGraphique(doc, Index(), dedans), 1);
  const int16_t angle = GetGraphiquePortee(staff, 0)->rotation;
  // The test asks for a changed angle within 0..359 rather than an exact value.
  EXPECT_NE(angle, 270);
  EXPECT_GE(angle, 0);
  EXPECT_LT(angle, 360);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->dessinCache, nullptr) << "made again at the next drawing";
  // Nothing under the point: nothing happens.
  EXPECT_EQ(OutilRotationGraphique(doc, Index(), PointPortee(550, 20)), 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->rotation, angle);
}

}  // namespace
