// The scroll bars of a shown score: their ranges, the view position they hold, their arrows,
// pages and thumb, the mouse wheel over the window, and the navigation strip.
#include "engine/editing/Defilement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/ClicsNavigation.h"
#include "app/shell/CommandesEdition.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/Menus.h"
#include "app/shell/Molette.h"
#include "app/shell/Panneaux.h"
#include "toolkit/controls/IxelControls.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/editing/Panes.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Editing.h"
#include "engine/editing/Metrique.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Partition.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "toolkit/controls/IxelControls.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

int16_t gNombreDefilement = 0;
bool RepondNombreDefilement(int16_t, int16_t* value) {
  *value = gNombreDefilement;
  return true;
}

// A pop-up answered by the test: its texts are kept and the entry set beforehand is chosen.
struct PopupDefilement {
  std::vector<std::string> textes;
  int16_t choix = 0;
  std::vector<int16_t> icones;
  std::vector<PortRecord*> images;
};
int16_t RepondPopupDefilement(MenuRef menu, void* user) {
  PopupDefilement* v = static_cast<PopupDefilement*>(user);
  v->textes.clear();
  v->icones.clear();
  v->images.clear();
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    char t[256];
    GetMenuItemTextUTF8(menu, i, t, sizeof t);
    v->textes.push_back(t);
    int16_t icone = 0;
    GetItemIcon(menu, i, &icone);
    v->icones.push_back(icone);
    v->images.push_back(GetItemOffscreen(menu, i));
  }
  return v->choix;
}
// The centre of a piece of the navigation strip.
Point CentrePieceDefilement(const Rect& strip, int16_t piece) {
  const Rect r = RectPieceNavigation(strip, piece);
  return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
}

class Defilement : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
  }
  void TearDown() override {
    SetPopUpMenuScript(nullptr, nullptr);
    SetKeyCodeDown(kToucheShift, false);
    SetKeyCodeDown(kToucheCommande, false);
    for (DocumentPartition* d : docs) FermeDocument(d);
    InstallDialogHooks(DialogHooks{});
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  // A shown score of that many 4/4 bars in the scroll view.
  DocumentPartition* Document(int16_t mesures) {
    DocumentPartition* d = testsupport::NouveauDocumentMontre(docs);
    if (d == nullptr) return nullptr;
    if (IsVueMode1(d->currentScore)) BasculeVueMode1(d);
    SetSignaturePartition(d->currentScore, 4, 4);
    while ((*d->currentScore)->measureCount < mesures) InsereMesures(d->currentScore, 9999, 1, false, nullptr, true, true, InsertionTout, true);
    AjusteDefilements(d->currentScore);
    return d;
  }
  // Staves enough to scroll the window down.
  static void Haute(DocumentPartition* d) {
    PartitionHandle s = d->currentScore;
    for (int i = 0; i < 12; ++i) AjoutePorteeVisible(s, 0, 0);
    RecalculePortees(s);
    AjusteDefilements(s);
    // The first redraw shows the new staves at the bottom; then the top again.
    RedessinePartition(d, 15);
    SetControlValue(d->barreDefilementV, 0);
  }
  static int32_t HauteurZone(DocumentPartition* d) {
    Rect zone{};
    ZonePartition(d, 1, &zone);
    return zone.bottom - zone.top;
  }
  static int32_t LargeurZone(DocumentPartition* d) {
    Rect zone{};
    ZonePartition(d, 1, &zone);
    return zone.right - zone.left;
  }
  // The wheel of delta notches at the window's local point.
  // With modifiers, the keys the event carries (as the X back end posts it), else none.
  static OSStatus Cran(DocumentPartition* d, Point local, int32_t delta, const uint32_t* modifiers = nullptr) {
    const Point at = d->window->window.port.globalOrigin;
    const int16_t where[2] = {static_cast<int16_t>(at.v + local.v), static_cast<int16_t>(at.h + local.h)};
    Collection parameters = NewCollection();
    AddCollectionItem(parameters, FourCC("mloc"), static_cast<int32_t>(FourCC("qdpt")), sizeof where, where);
    AddCollectionItem(parameters, FourCC("mwdl"), static_cast<int32_t>(FourCC("long")), sizeof delta, &delta);
    if (modifiers != nullptr)
      AddCollectionItem(parameters, FourCC("kmod"), static_cast<int32_t>(FourCC("magn")), sizeof *modifiers, modifiers);
    const OSStatus result = GereMoletteSouris(nullptr, parameters, d->window);
    DisposeCollection(parameters);
    return result;
  }
  static Point CentreZone(DocumentPartition* d) {
    Rect zone{};
    ZonePartition(d, 1, &zone);
    return Point{static_cast<int16_t>((zone.top + zone.bottom) / 2), static_cast<int16_t>((zone.left + zone.right) / 2)};
  }
};

TEST_F(Defilement, TheHorizontalRangeEndsAWholeNotePastTheBarAfterTheLast) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  ControlHandle h = d->barreDefilementH;
  ASSERT_NE(h, nullptr);
  const int32_t maximum = GetControl32BitMaximum(h);
  EXPECT_EQ(maximum, GetTempsOfX(s, GetXDebutNotesMesure(s, 41) - LargeurZone(d)) + kMargeDefilementH);
  EXPECT_GT(maximum, kMargeDefilementH);
  EXPECT_EQ(GetControlViewSize(h), GetTempsOfX(s, LargeurZone(d)));
  // More bars, a longer range.
  InsereMesures(s, 9999, 10, false, nullptr, true, true, InsertionTout, true);
  AjusteDefilementHorizontal(s);
  EXPECT_GT(GetControl32BitMaximum(h), maximum);

  // The bar holds a time; the view's x is that time's, the bar line at a bar's start.
  SetPositionDefilementH(d, GetTempsDebutMesure(s, 5));
  EXPECT_EQ(GetTempsDefilement(s), GetTempsDebutMesure(s, 5));
  EXPECT_EQ(GetXDefilement(d), GetXOfTempsEx(s, GetTempsDebutMesure(s, 5)));
  SetPositionDefilementH(d, 1 << 30);
  EXPECT_EQ(GetTempsDefilement(s), GetControl32BitMaximum(h));
  SetPositionDefilementH(d, -5);
  EXPECT_EQ(GetTempsDefilement(s), 0);
  EXPECT_EQ(GetXDefilement(d), GetXOfTempsEx(s, 0));
}

TEST_F(Defilement, ThePageViewHasNoScrollTime) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  SetPositionDefilementH(d, GetTempsDebutMesure(d->currentScore, 3));
  ASSERT_GT(GetTempsDefilement(d->currentScore), 0);
  BasculeVueMode1(d);
  ASSERT_TRUE(IsVueMode1(d->currentScore));
  const int32_t valeur = GetControlValue(d->barreDefilementH);
  EXPECT_EQ(GetTempsDefilement(d->currentScore), 0);
  SetPositionDefilementH(d, valeur + 1000);
  EXPECT_EQ(GetControlValue(d->barreDefilementH), valeur);
}

TEST_F(Defilement, TheVerticalRangeFollowsTheStaves) {
  DocumentPartition* d = Document(4);
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  ControlHandle v = d->barreDefilementV;
  ASSERT_NE(v, nullptr);
  ASSERT_GT((*s)->staffCount, 0);
  PorteeHandle staff = (*s)->staves[0];
  Rect zone{};
  ZonePartition(d, 1, &zone);
  // Staves shorter than the window: nothing to scroll.
  (*staff)->hauteurPortee = 10;
  AjusteDefilementVertical(s);
  EXPECT_EQ(GetControl32BitMaximum(v), 0);
  // Taller: the overflow, and the value falls with a shrinking maximum.
  const int16_t grande = static_cast<int16_t>(zone.bottom - zone.top + 500);
  (*staff)->hauteurPortee = grande;
  AjusteDefilementVertical(s);
  const int32_t maximum = GetControl32BitMaximum(v);
  EXPECT_GE(maximum, 500);
  SetControlValue(v, maximum);
  (*staff)->hauteurPortee = static_cast<int16_t>(grande - 200);
  AjusteDefilementVertical(s);
  EXPECT_EQ(GetControl32BitMaximum(v), maximum - 200);
  EXPECT_EQ(GetControlValue(v), maximum - 200);
  // A new staff shows the bottom.
  SetControlValue(v, 0);
  MontreNouvellePortee(d);
  EXPECT_EQ(GetControlValue(v), maximum - 200);
}

TEST_F(Defilement, GoingToABarMovesTheView) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  DialogHooks h = GetDialogHooks();
  h.valeurCourte = RepondNombreDefilement;
  InstallDialogHooks(h);
  gNombreDefilement = 12;
  AllerAMesure(d);
  EXPECT_EQ(GetTempsDefilement(d->currentScore), GetTempsDebutMesure(d->currentScore, 11));
  EXPECT_GT(GetXDefilement(d), 0);
}

TEST_F(Defilement, TheWheelScrollsTheStavesAndZoomsWithCommand) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  Haute(d);
  ASSERT_GT(GetControl32BitMaximum(d->barreDefilementV), 100);
  const Point p = CentreZone(d);
  // A zero delta is left to others.
  EXPECT_EQ(Cran(d, p, 0), eventNotHandledErr);
  SetControlValue(d->barreDefilementV, 100);
  EXPECT_EQ(Cran(d, p, 3), 0);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), 52);  // 16 pixels a notch
  // Shift: in time, a twentieth of the visible range a notch.
  SetKeyCodeDown(kToucheShift, true);
  EXPECT_EQ(Cran(d, p, -2), 0);
  EXPECT_GT(GetTempsDefilement(s), 0);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), 52);
  // Command: the zoom tool's click step (10 units of 1/72) around the mouse, and back.
  SetKeyCodeDown(kToucheShift, false);
  SetKeyCodeDown(kToucheCommande, true);
  const int16_t zoom = (*s)->resolutionH;
  EXPECT_EQ(Cran(d, p, 1), 0);
  EXPECT_EQ((*s)->resolutionH, zoom + 10);
  EXPECT_GT(GetControlValue(d->barreDefilementV), 52);  // the point's height grew below the top
  EXPECT_EQ(Cran(d, p, -1), 0);
  EXPECT_EQ((*s)->resolutionH, zoom);
  EXPECT_NEAR(GetControlValue(d->barreDefilementV), 52, 2);
}

// A zoom around a point of the scroll view keeps the score's time and height under it.
TEST_F(Defilement, AZoomAroundAPointKeepsTheScoreUnderIt) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  Haute(d);
  SetControlValue(d->barreDefilementV, 40);
  SetPositionDefilementH(d, GetTempsDebutMesure(s, 3));
  Rect zone{};
  ZonePartition(d, 15, &zone);
  const int16_t h = static_cast<int16_t>(zone.left + (zone.right - zone.left) * 2 / 3);
  const int16_t v = static_cast<int16_t>(zone.top + (zone.bottom - zone.top) / 2);
  auto sous = [&]() {
    const int32_t x = h - XFenetreDeXScore(d, 0);
    return std::make_pair(GetTempsOfX(s, x), (GetControlValue(d->barreDefilementV) + v - zone.top) * 72 / (*s)->resolutionH);
  };
  const auto avant = sous();
  for (int16_t zoom : {int16_t{144}, int16_t{200}, int16_t{72}}) {
    SCOPED_TRACE(zoom);
    SetZoomAutourPoint(d, zoom, h, v);
    ASSERT_EQ((*s)->resolutionH, zoom);
    const auto apres = sous();
    // The bar holds the time at the left edge, and a left edge in a bar's header stands at
    // the bar's start: within an eighth note.
    EXPECT_NEAR(apres.first, avant.first, 20160);
    EXPECT_NEAR(apres.second, avant.second, 72 / zoom + 1);
  }
  // Zoomed out until every staff fits, the view rests at its top.
  SetZoomAutourPoint(d, 12, h, v);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), GetControl32BitMinimum(d->barreDefilementV));
}

// The keys that came with the turn decide, whatever is held when it is handled: the key may
// be up by then, or another one down.
TEST_F(Defilement, TheWheelFollowsTheKeysItsEventCarries) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  Haute(d);
  const Point p = CentreZone(d);
  struct Cas {
    const char* nom;
    uint32_t modifiers;
    int16_t tenue;  // a key held when the turn is handled, -1 none
    bool vertical, horizontal, zoom;
  } const cas[] = {
      {"no key", 0, -1, true, false, false},
      {"no key, Shift held since", 0, kToucheShift, true, false, false},
      {"Shift", shiftKey, -1, false, true, false},
      {"right Shift", rightShiftKey, -1, false, true, false},
      {"Ctrl", cmdKey, -1, false, false, true},
      {"Ctrl+Shift", cmdKey | shiftKey, -1, false, false, true},
  };
  for (const Cas& c : cas) {
    SetControlValue(d->barreDefilementV, 100);
    SetPositionDefilementH(d, 0);
    SetViewZoom(s, 72);
    if (c.tenue >= 0) SetKeyCodeDown(c.tenue, true);
    EXPECT_EQ(Cran(d, p, -2, &c.modifiers), 0) << c.nom;
    if (c.tenue >= 0) SetKeyCodeDown(c.tenue, false);
    // A zoom keeps the point under the mouse: it may scroll as it does.
    if (!c.zoom) {
      EXPECT_EQ(GetControlValue(d->barreDefilementV) != 100, c.vertical) << c.nom;
      EXPECT_EQ(GetTempsDefilement(s) > 0, c.horizontal) << c.nom;
    }
    EXPECT_EQ((*s)->resolutionH != 72, c.zoom) << c.nom;
  }
}

}  // namespace

namespace {

// A click at the window's local point.
EventRecord ClicLocal(DocumentPartition* d, Point local) {
  EventRecord e{};
  e.what = mouseDown;
  const Point at = d->window->window.port.globalOrigin;
  e.where = Point{static_cast<int16_t>(at.v + local.v - d->window->window.port.portRect.top),
                  static_cast<int16_t>(at.h + local.h - d->window->window.port.portRect.left)};
  return e;
}

TEST_F(Defilement, ArrowsAndPagesStepTheirAmountsAndTheThumbOnlyRedraws) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  Haute(d);
  ControlHandle h = d->barreDefilementH, v = d->barreDefilementV;
  ASSERT_GT(GetControl32BitMaximum(v), 2 * HauteurZone(d));
  // Steps in pixels, or (0) a twentieth and (1) all of the visible time.
  constexpr int32_t kVingtieme = 1 << 20, kVisible = 1 << 21;
  const struct {
    bool vertical;
    int16_t part;
    int32_t pas;
  } cas[] = {{true, kControlUpButtonPart, -4},
             {true, kControlDownButtonPart, 4},
             {true, kControlPageUpPart, -HauteurZone(d)},
             {true, kControlPageDownPart, HauteurZone(d)},
             {true, kControlIndicatorPart, 0},
             {true, kControlNoPart, 0},
             {false, kControlUpButtonPart, -kVingtieme},
             {false, kControlDownButtonPart, kVingtieme},
             {false, kControlPageUpPart, -kVisible},
             {false, kControlPageDownPart, kVisible},
             {false, kControlIndicatorPart, 0}};
  for (const auto& c : cas) {
    ControlHandle bar = c.vertical ? v : h;
    SetControlValue(bar, GetControl32BitMaximum(bar) / 2);
    const int32_t avant = GetControlValue(bar);
    int32_t premier = 0, dernier = 0;
    GetVisibleTimeRange(d, &premier, &dernier);
    ASSERT_GT(dernier - premier, 20);
    int32_t pas = c.pas;
    if (std::abs(pas) == kVingtieme) pas = (pas > 0 ? 1 : -1) * ((dernier - premier) / 20);
    if (std::abs(pas) == kVisible) pas = (pas > 0 ? 1 : -1) * (dernier - premier);
    (c.vertical ? ActionDefilementVertical : ActionDefilementHorizontal)(bar, c.part);
    EXPECT_EQ(GetControlValue(bar) - avant, pas) << c.vertical << " " << c.part;
  }
  // The ends hold.
  SetControlValue(v, 2);
  ActionDefilementVertical(v, kControlUpButtonPart);
  EXPECT_EQ(GetControlValue(v), 0);
}

TEST_F(Defilement, PageCommandsScrollAScreenAndThePageViewTurnsPages) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  Haute(d);
  PartitionHandle s = d->currentScore;
  DefilePageVerticale(d, true);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), HauteurZone(d));
  DefilePageVerticale(d, false);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), 0);
  int32_t premier = 0, dernier = 0;
  GetVisibleTimeRange(d, &premier, &dernier);
  ExecuteCommandeEdition(d, -874, nullptr, false, 0);
  EXPECT_EQ(GetTempsDefilement(s), dernier - premier);
  ExecuteCommandeEdition(d, -875, nullptr, false, 0);
  EXPECT_EQ(GetTempsDefilement(s), 0);

  // The pages in sight are those an A4 window shows, side by side.
  BasculeVueMode1(d);
  ASSERT_TRUE(IsVueMode1(s));
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 842, 595};
  d->rectVue = Rect{0, 0, 400, 800};
  PlacePagesMiseEnPage(d);
  AjusteDefilementPartition(d);
  ASSERT_GT(NbEntreesMiseEnPage(s), 1);
  PlaceMiseEnPageVue(d, true);
  ASSERT_EQ(GetEntreeMiseEnPageVisible(d), 0);
  for (const auto& [forward, page] : {std::pair{true, 1}, std::pair{false, 0}, std::pair{false, 0}}) {
    DefilePageVerticale(d, forward);
    PlaceMiseEnPageVue(d, true);
    EXPECT_EQ(GetEntreeMiseEnPageVisible(d), page) << forward;
  }
  // The wheel moves the page view down and back up, a notch as far as in the scrolled view.
  const int32_t haut = GetControlValue(d->barreDefilementV);
  EXPECT_EQ(Cran(d, CentreZone(d), -2), 0);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), haut + 32);
  EXPECT_EQ(Cran(d, CentreZone(d), 2), 0);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), haut);
}

// A click on the right arrow of one pane's bar moves that pane, and with linked scrolling the
// other pane too; the wheel acts on the pane under the pointer.
TEST_F(Defilement, ClicksAndTheWheelActOnTheirOwnPane) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  Haute(d);
  DocumentPartition* b = DecoupeFenetre(d, false, 0.5f);
  ASSERT_NE(b, nullptr);
  AjusteDefilements(d->currentScore);
  AjusteDefilements(b->currentScore);
  Rect barre{};
  IxelGetControlBounds(b->barreDefilementH, &barre);
  Point fleche{static_cast<int16_t>((barre.top + barre.bottom) / 2), barre.right};
  while (fleche.h > barre.left && IxelTestControl(b->barreDefilementH, fleche) != kControlDownButtonPart) --fleche.h;
  ASSERT_GT(fleche.h, barre.left);
  EventRecord e = ClicLocal(d, fleche);
  int32_t attendu = PasFlecheHorizontale(b);
  ASSERT_TRUE(ClicControlesDocument(&d->window->window, &e));
  EXPECT_EQ(GetControlValue(b->barreDefilementH), attendu);
  EXPECT_EQ(GetControlValue(d->barreDefilementH), 0);

  ExecuteCommandeMenu(1005, 15);
  EXPECT_NE(d->defilementLie, 0);
  EXPECT_EQ(GetControlValue(d->barreDefilementH), GetControlValue(b->barreDefilementH));
  // The panes took the active one's value.
  attendu = GetControlValue(b->barreDefilementH) + PasFlecheHorizontale(b);
  ASSERT_TRUE(ClicControlesDocument(&d->window->window, &e));
  EXPECT_EQ(GetControlValue(b->barreDefilementH), attendu);
  EXPECT_EQ(GetControlValue(d->barreDefilementH), GetControlValue(b->barreDefilementH));
  ExecuteCommandeMenu(1005, 15);
  EXPECT_EQ(d->defilementLie, 0);
  EXPECT_EQ(b->defilementLie, 0);

  SetControlValue(d->barreDefilementV, 40);
  SetControlValue(b->barreDefilementV, 40);
  EXPECT_EQ(Cran(d, CentreZone(b), 2), 0);
  EXPECT_EQ(GetControlValue(b->barreDefilementV), 8);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), 40);
}

TEST_F(Defilement, TheStripGoesToTheBarChosenOrTypedWithinTheCount) {
  DocumentPartition* d = Document(100);
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  ASSERT_EQ((*s)->measureCount, 100);
  Rect strip{};
  RectBarreNavigation(d, &strip);
  ASSERT_GT(strip.right - strip.left, 0);
  const auto centre = [&](int16_t piece) { return CentrePieceDefilement(strip, piece); };
  PopupDefilement vu{{}, 3, {}, {}};
  SetPopUpMenuScript(RepondPopupDefilement, &vu);
  CliqueBarreNavigation(d, centre(kNavLibelleMesure));
  ASSERT_EQ(vu.textes.size(), 20u);
  EXPECT_EQ(vu.textes.front(), "1");
  EXPECT_EQ(vu.textes[1], "6");
  EXPECT_EQ(vu.textes.back(), "96");
  EXPECT_EQ(GetTempsDefilement(s), GetTempsDebutMesure(s, 10));
  EXPECT_EQ(MesureNavigation(d), 11);

  // The bar is typed in place over the field, with no dialog; Escape and an empty field keep
  // the current bar.
  int ouverts = 0;
  DialogHooks h = GetDialogHooks();
  h.valeurCourte = [](int16_t, int16_t*) {
    ADD_FAILURE() << "the number was asked in a dialog";
    return false;
  };
  InstallDialogHooks(h);
  SetDialogScript(
      [](DialogPtr, void* n) -> int16_t {
        ++*static_cast<int*>(n);
        return 2;
      },
      &ouverts);
  const struct {
    const char* tape;
    uint8_t touche;
    int32_t mesure;  // from 0
  } cas[] = {{"0", 13, 0}, {"30", 13, 29}, {"500", 13, 99}, {"30", 3, 29}, {"7", 27, 29}, {"\b", 13, 29}};
  // The last bars fit in the view: the strip goes as far as the scroll range allows.
  const int32_t fin = GetControl32BitMaximum(d->barreDefilementH);
  for (const auto& c : cas) {
    testsupport::PostFieldKeys(c.tape, c.touche);
    CliqueBarreNavigation(d, centre(kNavChampMesure));
    EXPECT_EQ(GetTempsDefilement(s), std::min(GetTempsDebutMesure(s, c.mesure), fin)) << c.tape << " " << +c.touche;
  }
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(ouverts, 0) << "a dialog was opened for the number";
  // Clicks on the strip reach it through the window.
  vu.choix = 1;
  EventRecord e = ClicLocal(d, centre(kNavLibelleMesure));
  ASSERT_TRUE(ClicControlesDocument(&d->window->window, &e));
  EXPECT_EQ(GetTempsDefilement(s), 0);
}

// The strip's two command buttons list their menu commands in order, leave out an item whose
// menu is missing, and run the one chosen.
TEST_F(Defilement, TheCommandButtonsListTheirMenuCommandsAndRunTheOneChosen) {
  DocumentPartition* d = Document(20);
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  ASSERT_FALSE(IsVueMode1(s));
  Rect strip{};
  RectBarreNavigation(d, &strip);
  const auto centre = [&](int16_t piece) { return CentrePieceDefilement(strip, piece); };
  PopupDefilement vu{{}, 0, {}, {}};
  SetPopUpMenuScript(RepondPopupDefilement, &vu);
  const auto texte = [](ItemMenu c) {
    char t[256] = "";
    TexteItemMenu(c.menu, c.item, t);
    return std::string(t);
  };
  const auto verifie = [&](int16_t piece, std::vector<ItemMenu> attendus) {
    CliqueBarreNavigation(d, centre(piece));
    ASSERT_EQ(vu.textes.size(), attendus.size()) << piece;
    for (size_t i = 0; i < attendus.size(); ++i) EXPECT_EQ(vu.textes[i], texte(attendus[i])) << piece << " " << i;
  };
  verifie(kNavBouton1, {kCmdZoom800, kCmdZoom500, kCmdZoom300, kCmdZoom200, kCmdZoom150, kCmdZoom115, kCmdZoom100,
                        kCmdZoom88, kCmdZoom65, kCmdZoom50, kCmdZoom33, kCmdZoom20});
  verifie(kNavBouton2, {kCmdScorePageView, kCmdFileTitles, kCmdFileWholeScoreLayout, kCmdFilePageSetup});
  EXPECT_FALSE(IsVueMode1(s)) << "nothing chosen, nothing run";

  // An entry shows the icon and the picture of its menu item.
  MenuRef titres = GetMenuHandle(kCmdFileTitles.menu);
  ASSERT_NE(titres, nullptr);
  PortRecord* image = NewOffscreenPort(16, 16, 32, 1);
  ASSERT_NE(image, nullptr);
  SetItemIcon(titres, kCmdFileTitles.item, 5);
  SetItemOffscreen(titres, kCmdFileTitles.item, image);
  DisposePort(image);
  CliqueBarreNavigation(d, centre(kNavBouton2));
  ASSERT_EQ(vu.icones.size(), 4u);
  EXPECT_EQ(vu.icones[0], 0);
  EXPECT_EQ(vu.images[0], nullptr);
  EXPECT_EQ(vu.icones[1], 5);
  EXPECT_NE(vu.images[1], nullptr);
  EXPECT_EQ(vu.images[1], GetItemOffscreen(titres, kCmdFileTitles.item)) << "the item's picture is not the entry's";
  SetItemIcon(titres, kCmdFileTitles.item, 0);
  SetItemOffscreen(titres, kCmdFileTitles.item, nullptr);

  vu.choix = 1;
  CliqueBarreNavigation(d, centre(kNavBouton2));
  ASSERT_TRUE(IsVueMode1(s)) << "the page view was not run";
  vu.choix = 0;
  RectBarreNavigation(d, &strip);
  // In the page view the zoom list ends with the page fits, and menu 153 (no resource) is left out.
  verifie(kNavBouton1, {kCmdZoom800, kCmdZoom500, kCmdZoom300, kCmdZoom200, kCmdZoom150, kCmdZoom115, kCmdZoom100,
                        kCmdZoom88, kCmdZoom65, kCmdZoom50, kCmdZoom33, kCmdZoom20, ItemMenu{kMenuZoom, 13},
                        kCmdZoomPageWidth, kCmdZoomWholePage});
  verifie(kNavBouton2, {kCmdScorePageView, kCmdFileTitles, kCmdFileWholeScoreLayout, kCmdFilePageSetup,
                        kCmdDisplayPageFormat, kCmdDisplayPageDimensions, kCmdDisplayFitToPages,
                        kCmdDisplayFitTheSystems, kCmdDisplayMeasuresPerSystem});
}

}  // namespace
