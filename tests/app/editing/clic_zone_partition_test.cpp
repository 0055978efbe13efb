// The score-area click handler: mouse-downs taken through the event dispatch reach the tool of
// their click target, and the hit test gives each place and edit mode its kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/shell/Evenements.h"
#include "workspace/Workspace.h"
#include "app/editing/OutilsPartition.h"
#include "app/editing/SaisieNotes.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/files/ActionsMesures.h"
#include "engine/score/Recalcul.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Clef.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/SaisieCourante.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "engine/stafftypes/GrillePortee.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/click/CibleClic.h"
#include "engine/click/ClicZonePartition.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "support/DialogScript.h"
#include "support/FenetreShellDefilee.h"
#include "support/GoldenImage.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelWindowTracking.h"

using namespace testsupport;

namespace {

// The tools the handler called, in order: "tool staff index".
std::vector<std::string>& OutilsAppeles() {
  static std::vector<std::string> v;
  return v;
}

class Clics : public FenetreShellDefilee {
 protected:
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    OutilsAppeles().clear();
    RappelsOutilsSouris r{};
    r.modeEdition = GetModeEditionCourant;
    r.injecteSymbole = [](DocumentPartition*, PorteeHandle s, int32_t, int16_t status, int16_t fromKind, int16_t tool,
                          bool) -> int32_t {
      OutilsAppeles().push_back("injecte " + std::to_string((*s)->index) + " " + std::to_string(status) +
                         std::to_string(fromKind) + std::to_string(tool) + " insertion " +
                         std::to_string(ModeInsertion));
      return 0;
    };
    r.selectionneTempsSouris = [](DocumentPartition*, int16_t, int16_t) -> int16_t {
      OutilsAppeles().push_back("selection");
      return 1;
    };
    r.ecouteSouris = [](DocumentPartition*, PorteeHandle s, int16_t, int32_t) -> int16_t {
      OutilsAppeles().push_back("ecoute " + std::to_string((*s)->index));
      return 1;
    };
    r.zoomAuPoint = [](DocumentPartition*, int16_t kind, int32_t) -> int16_t {
      OutilsAppeles().push_back("zoom " + std::to_string(kind));
      return 1;
    };
    r.outilsEntete = [](DocumentPartition*, Point, Point) -> int16_t {
      OutilsAppeles().push_back("entete");
      return 1;
    };
    r.deplaceSymboleSouris = [](DocumentPartition*, int16_t, PorteeHandle s, int32_t index, Point, int32_t,
                                const LongRect*, bool) {
      OutilsAppeles().push_back("deplace " + std::to_string((*s)->index) + " " + std::to_string(index));
    };
    r.clicZonePartition = ClicZonePartition;
    InstalleRappelsOutilsSouris(r);
    SetDureeBrute(40320);
  }
  void TearDown() override {
    InstalleOutilsPartition();
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    FenetreShellDefilee::TearDown();
  }
  // A window point on the first staff, `dh` pixels into the score area.
  Point SurPortee(int16_t dh) {
    PlacePorteesVueDefilee(d);
    Rect zone{};
    ZonePartition(d, 8, &zone);
    const Rect f = (*Portee0())->frame;
    return Point{static_cast<int16_t>((f.top + f.bottom) / 2), static_cast<int16_t>(zone.left + dh)};
  }
  // A point in the first staff's header column, `dh` pixels from the pane's left.
  Point DansEntete(int16_t dh, int16_t dv) {
    PlacePorteesVueDefilee(d);
    return Point{static_cast<int16_t>((*Portee0())->frame.top + dv), static_cast<int16_t>(d->rectVue.left + dh)};
  }
  // A mouse-down at a window point with key `touche` held (-1 none), through the event
  // dispatch; with `tenu` the button stays down.
  void Clic(Point local, int16_t touche = -1, bool tenu = false) {
    const Point global = Global(local);
    UpdatePlatformInputState(0, global, tenu ? 1 : 0);
    if (touche >= 0) SetKeyCodeDown(touche, true);
    EventRecord e{};
    e.what = mouseDown;
    e.where = global;
    DispatchEvent(&e, nullptr, nullptr);
    if (touche >= 0) SetKeyCodeDown(touche, false);
    UpdatePlatformInputState(0, global, 0);
  }
  uint32_t Kind(Point local) {
    CibleClic c{};
    ChercheCibleClicComplete(d, PackePointFenetre(local.h, local.v), &c);
    return c.kind;
  }
  int32_t Notes() {
    int32_t n = 0;
    for (int32_t i = 0; i < (*Portee0())->eventCount; ++i) n += acces_evenements::Evts(Portee0())[i].pitch >= 0 ? 1 : 0;
    return n;
  }
};

TEST_F(Clics, EachEditModeReachesItsToolOnTheStaffUnderTheMouse) {
  struct Cas {
    int16_t mode;
    int32_t duree;
    int16_t touche;
    std::vector<std::string> attendu;
  } cas[] = {
      {1, 40320, -1, {"injecte 0 111 insertion 0"}},
      {1, 0, -1, {"selection"}},  // no duration, empty space: the selection gestures
      {3, 40320, -1, {"selection"}},
      {4, 40320, -1, {"selection"}},
      {5, 40320, -1, {"selection"}},  // nothing to listen to: the selection, then it plays
      {2, 40320, -1, {"selection"}},  // an insertion point is not erased
      {11, 40320, -1, {"zoom 11"}},
      {11, 40320, kToucheShift, {"zoom 12"}},
      {11, 40320, kToucheOption, {"zoom 13"}},
      {11, 40320, kToucheCommande, {"zoom 14"}},
  };
  for (const Cas& c : cas) {
    OutilsAppeles().clear();
    SetModeEditionCourant(c.mode);
    SetDureeBrute(c.duree);
    Clic(SurPortee(300), c.touche);
    EXPECT_EQ(OutilsAppeles(), c.attendu) << "mode " << c.mode << " duration " << c.duree << " key " << c.touche;
  }
}

// The clef tool: a plain click opens the measure's dialog (its answer an F clef), Shift the
// clef popup.
TEST_F(Clics, TheClefToolsClickOpensTheDialogAndShiftItsPopup) {
  static int32_t dialogues = 0, popups = 0;
  dialogues = popups = 0;
  DialogHooks h{};
  h.reglageMesure = [](ParamsReglageMesure* p) {
    ++dialogues;
    if (p->clef != nullptr) p->clef->type = ClefFa;
    return true;
  };
  InstallDialogHooks(h);
  SetPopupScript([](MenuRef, int16_t, int16_t, int16_t, void*) -> int32_t { ++popups; return 0; }, nullptr);
  SetModeEditionCourant(12);
  const Point p = SurPortee(300);
  const int16_t m = static_cast<int16_t>(PixelToBarIndex(d->currentScore, PointPorteeFenetre(d, Portee0(), PackePointFenetre(p.h, p.v)).h));
  Clic(p);
  EXPECT_EQ(dialogues, 1);
  ClefRecord c;
  GetClefPortee(Portee0(), m, &c);
  EXPECT_EQ(c.type, ClefFa);
  Clic(p, kToucheShift);
  EXPECT_EQ(dialogues, 1);
  EXPECT_EQ(popups, 1);
  SetPopupScript(nullptr, nullptr);
  InstallDialogHooks(DialogHooks{});
  SetModeEditionCourant(1);
}

TEST_F(Clics, APressOnASymbolModifiesDragsListensOrDeletesIt) {
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 71, 64, 2, 0, false, false), 0);
  const Point sur = SurSymbole(0);
  struct Cas {
    int16_t mode;
    int32_t duree;
    bool tenu;
    const char* attendu;  // null: no tool of the table
  } cas[] = {
      {3, 40320, false, "injecte 0 101 insertion 0"},  // applying the palettes to the symbol
      {1, 0, false, "injecte 0 101 insertion 0"},      // no duration chosen: the same
      {4, 40320, false, nullptr},                      // a quick click drags nothing
      {4, 40320, true, "deplace 0 0"},
      {5, 40320, false, "ecoute 0"},
      {2, 40320, false, nullptr},  // deleted by the handler itself
  };
  for (const Cas& c : cas) {
    OutilsAppeles().clear();
    SetModeEditionCourant(c.mode);
    SetDureeBrute(c.duree);
    Clic(sur, -1, c.tenu);
    EXPECT_EQ(OutilsAppeles(), c.attendu ? std::vector<std::string>{c.attendu} : std::vector<std::string>{})
        << "mode " << c.mode;
  }
  EXPECT_EQ(Notes(), 0);
}

TEST_F(Clics, TheHitTestGivesEachPlaceAndModeItsKind) {
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 71, 64, 2, 0, false, false), 0);
  const Point note = SurSymbole(0), vide = SurPortee(300);
  struct Cas {
    int16_t mode;
    int32_t duree;
    Point point;
    uint32_t kind;
  } cas[] = {
      {2, 40320, vide, 10},  // never 9 in the deletion mode
      {2, 40320, note, 83},
      {5, 40320, vide, 28},
      {5, 40320, note, 27},
      {4, 40320, vide, 9},
      {4, 40320, note, 66},
      {1, 40320, vide, 81},
      {1, 0, note, 16},
      {1, 0, vide, 17},
      {3, 40320, note, 16},
      {3, 40320, vide, 17},
      {18, 40320, vide, 29},
      {20, 40320, vide, 31},
      {12, 40320, vide, 40},
      {13, 40320, vide, 48},
      {14, 40320, vide, 52},
  };
  for (const Cas& c : cas) {
    SetModeEditionCourant(c.mode);
    SetDureeBrute(c.duree);
    EXPECT_EQ(Kind(c.point), c.kind) << "mode " << c.mode << " at " << c.point.h << "," << c.point.v;
  }
}

TEST_F(Clics, HeaderIconRowsBeyondTheStaffKindsCountAreNothing) {
  SetModeEditionCourant(1);
  (*Portee0())->hauteurPortee = 150;
  PlacePorteesVueDefilee(d);
  const int16_t pas = HauteurIconeEntete();
  ASSERT_GE((*Portee0())->frame.bottom - (*Portee0())->frame.top, 7 * pas + pas / 2);
  struct Cas {
    int16_t lignes;
    int16_t rang;
    uint32_t kind;
  } cas[] = {
      {5, 0, 116}, {5, 4, 120}, {3, 4, 120}, {5, 5, 121}, {4, 5, 121}, {3, 5, 0},
      {5, 6, 122}, {5, 7, 123}, {4, 6, 0},   {4, 7, 0},
  };
  for (const Cas& c : cas) {
    (*Portee0())->lineCount = c.lignes;
    EXPECT_EQ(Kind(DansEntete(2, static_cast<int16_t>(c.rang * pas + pas / 2))), c.kind)
        << c.lignes << " lines, row " << c.rang;
  }
  (*Portee0())->lineCount = 5;
  // Beside the icons, the header's own tools.
  EXPECT_EQ(Kind(DansEntete(static_cast<int16_t>(LargeurBandeIcones() + 10), 10)), 94u);
  SetModeEditionCourant(2);
  EXPECT_EQ(Kind(DansEntete(static_cast<int16_t>(LargeurBandeIcones() + 10), 10)), 92u);
  SetModeEditionCourant(1);
  Clic(DansEntete(static_cast<int16_t>(LargeurBandeIcones() + 10), 10));
  EXPECT_EQ(OutilsAppeles(), (std::vector<std::string>{"entete"}));
}

TEST_F(Clics, OnlyDecisiveKindsEndTheSearchAndTheSecondPassDropsBarAndStaffSettings) {
  struct Cas {
    uint32_t kind;
    int32_t symbol;
    bool decisive;
    bool exclu;
  } cas[] = {
      {0, -1, false, false},  {9, -1, false, false},  {10, -1, false, false}, {17, -1, false, false},
      {28, -1, false, false}, {34, -1, false, true},  {35, -1, false, false}, {36, 4, true, false},
      {27, -1, true, false},  {29, -1, true, true},   {40, -1, true, true},   {46, -1, true, true},
      {53, -1, true, true},   {55, -1, true, false},  {63, -1, true, true},   {64, -1, true, true},
      {65, -1, true, true},   {66, -1, true, false},  {82, -1, true, true},   {83, -1, true, false},
  };
  for (const Cas& c : cas) {
    CibleClic cible{};
    cible.kind = c.kind;
    cible.symbolIndex = c.symbol;
    EXPECT_EQ(CibleClicDecisive(&cible), c.decisive) << c.kind;
    EXPECT_EQ(EstExcluSecondePasse(c.kind), c.exclu) << c.kind;
  }
}

TEST_F(Clics, TheDeletionModeErasesOnlyASelectionLongerThanOneTick) {
  SetModeEditionCourant(2);
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 71, 64, 2, 0, false, false), 0);
  SetScoreSelection(d, 0, 0, 1, 0, 0);
  Clic(SurPortee(300));
  EXPECT_EQ(Notes(), 1);
  SetScoreSelection(d, 0, -2, 161280, 0, 0);
  Clic(SurPortee(300));
  EXPECT_EQ(Notes(), 0);
}

TEST_F(Clics, APianoRollClickHoldsTheInsertionModeAtZero) {
  (*Portee0())->kind = TypePorteePianoRoll;
  ModeInsertion = 7;
  SetModeEditionCourant(1);
  Clic(SurPortee(300));
  (*Portee0())->kind = TypePorteeNotation;
  EXPECT_EQ(OutilsAppeles(), (std::vector<std::string>{"injecte 0 101 insertion 0"}));
  EXPECT_EQ(ModeInsertion, 7);
  OutilsAppeles().clear();
  Clic(SurPortee(300));
  EXPECT_EQ(OutilsAppeles(), (std::vector<std::string>{"injecte 0 111 insertion 7"}));
}

DocumentPartition* gDocumentJoue = nullptr;

TEST_F(Clics, ScrollBarsAndTheViewPopupDoNotGiveTheFollowStateBack) {
  const RappelsCurseurLecture avant = RappelsSuiviLecture();
  RappelsCurseurLecture r = avant;
  gDocumentJoue = d;
  r.documentJoue = [] { return gDocumentJoue; };
  InstalleRappelsCurseurLecture(r);
  SetModeEditionCourant(4);
  Rect barre{}, navigation{};
  GetItemRect(d->window, static_cast<int16_t>(d->itemBase + 2), &barre);
  GetItemRect(d->window, static_cast<int16_t>(d->itemBase + 5), &navigation);
  struct Cas {
    const char* nom;
    Point point;
    uint8_t apres;
  } cas[] = {
      {"scroll bar", Point{static_cast<int16_t>(barre.top + 2), static_cast<int16_t>(barre.left + 20)}, 0},
      {"view popup", Point{static_cast<int16_t>(navigation.top + 2), static_cast<int16_t>(navigation.left + 2)}, 0},
      {"staff", SurPortee(300), 1},
  };
  SetPopUpMenuScript([](MenuRef, void*) -> int16_t { return 0; }, nullptr);
  for (const Cas& c : cas) {
    SetEtatDefilement(d, 1);
    ClicZonePartition(d, PackePointFenetre(c.point.h, c.point.v));
    EXPECT_EQ(GetEtatDefilement(), c.apres) << c.nom;
  }
  SetPopUpMenuScript(nullptr, nullptr);
  SetEtatDefilement(d, 0);
  gDocumentJoue = nullptr;
  InstalleRappelsCurseurLecture(avant);
}

TEST_F(Clics, AClickOnAWindowBehindOnlyBringsItForward) {
  DocumentPartition* autre = NouveauDocumentMontre(docs);
  ASSERT_NE(autre, nullptr);
  ASSERT_EQ(FrontNonFloatingWindow(), &autre->window->window);
  // Out of the way of the first window's staves.
  const Point o = autre->window->window.port.globalOrigin;
  IxelMoveWindow(&autre->window->window, static_cast<int16_t>(o.h + 3000), o.v, false);
  SetModeEditionCourant(1);
  Clic(SurPortee(300));
  EXPECT_TRUE(OutilsAppeles().empty());
  EXPECT_EQ(FrontNonFloatingWindow(), &d->window->window);
  Clic(SurPortee(300));
  EXPECT_EQ(OutilsAppeles(), (std::vector<std::string>{"injecte 0 111 insertion 0"}));
}

}  // namespace

// A bar action's barline is kind 65 in the deletion mode, where a click deletes it, and kind
// 64 in the others.
TEST_F(Clics, ABarActionIsFoundByItsBarlineAndAClickInTheDeletionModeDeletesIt) {
  PartitionHandle score = d->currentScore;
  ASSERT_EQ(AjouteActionMesureType(score, 4, 1, false, false), 0);
  InvalideCalculsPartition(score, 3);
  SetModeEditionCourant(2);
  Point barre{};
  bool trouve = false;
  for (int16_t dh = 0; dh < 900 && !trouve; ++dh) {
    barre = SurPortee(dh);
    trouve = Kind(barre) == 65;
  }
  ASSERT_TRUE(trouve) << "no point of the staff gives the bar action";
  SetModeEditionCourant(1);
  EXPECT_EQ(Kind(barre), 64u);
  // A double click opens the bar actions dialog on that action.
  std::string mesure;
  testsupport::ScriptDialogue script;
  script.pas = {{2, [&](DialogPtr dlg) {
                   char t[32] = "";
                   GetTexteItem(dlg, 8, t, sizeof t);
                   mesure = t;
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  SetExtraClicks(1);
  Clic(barre);
  SetExtraClicks(0);
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(script.pos, 1u);
  EXPECT_EQ(mesure, "2");
  EXPECT_EQ(NbActions(score), 1);
  SetModeEditionCourant(2);
  Clic(barre);
  EXPECT_EQ(NbActions(score), 0);
}

// The deletion mode on a picture: the click finds it by its rectangle and deletes it alone (one
// undo step); a staff whose graphic objects are hidden, or another mode, leaves it.
TEST_F(Clics, TheDeletionModeDeletesTheGraphicObjectUnderTheClick) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  const int32_t debut[2] = {GetTempsDebutMesure(score, 1), GetTempsDebutMesure(score, 3)};
  for (int32_t t : debut) {
    const int16_t n = AjouteGraphiquePortee(staff);
    ASSERT_GE(n, 0);
    ObjetGraphique* o = GetGraphiquePortee(staff, n);
    o->kind = 1;
    o->resource = 128;
    o->left = t;
    o->right = t + 20160;
    o->top = 4;
    o->bottom = 16;
  }
  ASSERT_EQ(NbGraphiquesPortee(staff), 2);
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  LongRect r{};
  ASSERT_TRUE(RectGraphique(d, staff, 0, &r));
  Point w{};
  ScoreToWindowPoint(d, staff, EngineXDefilement(d), PointPartition{(r.left + r.right) / 2, 0}, &w);
  const Point milieu{static_cast<int16_t>((r.top + r.bottom) / 2), w.h};
  SetModeEditionCourant(2);
  EXPECT_EQ(Kind(milieu), 136u);
  (*staff)->fichier.IsHideGraphic = 1;
  EXPECT_NE(Kind(milieu), 136u);
  (*staff)->fichier.IsHideGraphic = 0;
  SetModeEditionCourant(4);
  EXPECT_NE(Kind(milieu), 136u);
  Clic(milieu);
  EXPECT_EQ(NbGraphiquesPortee(staff), 2);
  SetModeEditionCourant(2);
  Clic(milieu);
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->left, debut[1]);
  EXPECT_EQ(GetLastUndoStepKind(d), 215);
}

// A stand-in picture dialog: the object takes a 40 x 20 PNG.
bool DialogueImagePng(PartitionHandle, PorteeHandle staff, int16_t n, float*, float*) {
  ObjetGraphique* o = GetGraphiquePortee(staff, n);
  if (o == nullptr) return false;
  std::vector<uint8_t> rgba(40 * 20 * 4, 180);
  size_t taille = 0;
  uint8_t* octets = EncodeImageFile(rgba.data(), 40, 20, "png", 90, &taille);
  if (octets == nullptr) return false;
  IxelDisposeHandle(o->donnees);
  o->donnees = IxelNewHandle(static_cast<int32_t>(taille), FourCC("test"));
  std::memcpy(*o->donnees, octets, taille);
  std::free(octets);
  o->kind = 3;
  return true;
}

// The picture tool through the click handler: a new picture lands centred on the window
// point clicked (not at the staff's top); on the picture each mode finds it: the body (135),
// an edge (134), Option turns it (137, Option giving mode 4), a graphic line's selected
// handle (134), a line with Option is only its body.
TEST_F(Clics, ThePictureToolPlacesAtTheClickAndEachModeFindsTheObject) {
  DialogHooks avant = GetDialogHooks();
  DialogHooks h = avant;
  h.imageObjet = DialogueImagePng;
  InstallDialogHooks(h);
  PorteeHandle staff = Portee0();
  const Point clic = SurPortee(200);
  SetModeEditionCourant(8);
  EXPECT_EQ(Kind(clic), 133u);
  Clic(clic);
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  PlacePorteesVueDefilee(d);
  LongRect r{};
  ASSERT_TRUE(RectGraphique(d, staff, 0, &r));
  EXPECT_NEAR((r.top + r.bottom) / 2, clic.v, 1) << "centred on the click's height";
  Point gauche{};
  ScoreToWindowPoint(d, staff, EngineXDefilement(d), PointPartition{r.left, 0}, &gauche);
  EXPECT_NEAR(gauche.h, clic.h, 1) << "starting at the click";
  // A graphic line beside it, selected: its handles are hit even outside its rectangle.
  const int16_t n = AjouteGraphiquePortee(staff);
  ASSERT_GE(n, 0);
  ObjetGraphique* ligne = GetGraphiquePortee(staff, n);
  ligne->resource = kRessourceLigneGraphique;
  ligne->lineWidth = 1;
  ligne->selected = 1;
  const LongRect l{r.right + 60, r.right + 160, r.top, r.top + 10};
  SetRectGraphique(staff, n, &l);
  auto fenetre = [&](int32_t x, int32_t y) {
    Point p{};
    ScoreToWindowPoint(d, staff, EngineXDefilement(d), PointPartition{x, 0}, &p);
    return Point{static_cast<int16_t>(y), p.h};
  };
  const int32_t cy = (r.top + r.bottom) / 2;
  struct Cas {
    int16_t mode;
    Point point;
    bool option;
    uint32_t kind;
  } cas[] = {
      {8, fenetre((r.left + r.right) / 2, cy), false, 135},
      {4, fenetre((r.left + r.right) / 2, cy), false, 135},
      {9, fenetre((r.left + r.right) / 2, cy), false, 135},
      {8, fenetre(r.right - 1, cy), false, 134},
      {8, fenetre((r.left + r.right) / 2, cy), true, 137},
      {8, fenetre(l.left + 2, (l.top + l.bottom) / 2), false, 134},
      {8, fenetre((l.left + l.right) / 2, l.top + 1), true, 135},
  };
  for (const Cas& k : cas) {
    SetModeEditionCourant(k.mode);
    if (k.option) SetKeyCodeDown(kToucheOption, true);
    EXPECT_EQ(Kind(k.point), k.kind) << "mode " << k.mode << " at " << k.point.h << "," << k.point.v;
    if (k.option) SetKeyCodeDown(kToucheOption, false);
  }
  // Option, a press right of the picture's centre and a quarter turn of the mouse about it
  // turn it by 90 degrees, one step.
  const Point centre = fenetre((r.left + r.right) / 2, cy);
  const Point tour[] = {Point{static_cast<int16_t>(centre.v - 30), static_cast<int16_t>(centre.h + 20)},
                        Point{static_cast<int16_t>(centre.v - 40), centre.h}};
  SetModeEditionCourant(8);
  SetSuiviSouris(tour, 2);
  Clic(Point{centre.v, static_cast<int16_t>(centre.h + 8)}, kToucheOption);
  SetSuiviSouris(nullptr, 0);
  EXPECT_NEAR(GetGraphiquePortee(staff, 0)->rotation, 90, 2) << "turned a quarter";
  EXPECT_EQ(GetLastUndoStepKind(d), 214);
  LibereGraphiquesPortee(staff);
  InstallDialogHooks(avant);
}

// A kind chosen in the bar-line or jump palette: a click in a staff puts that bar action at
// the boundary the click is nearest, with no note; with the kind taken back a click enters
// notes again.
TEST_F(Clics, ABarLineChosenInItsPaletteGoesInAtTheClickedBoundaryInPlaceOfANote) {
  InstalleOutilsPartition();
  PartitionHandle score = d->currentScore;
  SetModeEditionCourant(1);
  SetTypeBarrePalette(3);
  const int32_t notes = Notes();
  // The last point of the staff's first bar: nearer its end than its start.
  Point debut{}, fin{};
  for (int16_t dh = 0; dh < 900; ++dh) {
    const Point p = SurPortee(dh);
    PointPartition sp{};
    WindowXToScoreX(d, PackePointFenetre(p.h, p.v), &sp);
    if (PixelToBarIndex(score, sp.x) != 0) continue;
    if (debut.h == 0) debut = p;
    fin = p;
  }
  ASSERT_GT(fin.h, debut.h);
  EXPECT_EQ(Kind(fin), 63u);
  Clic(fin);
  ASSERT_EQ(NbActions(score), 1);
  const ActionMesure* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  EXPECT_EQ(TypeActionMesure(a), 3) << "a start repeat";
  EXPECT_EQ(a->Bar, 1) << "at the start of the second bar";
  EXPECT_EQ(Notes(), notes);
  SetTypeBarrePalette(0);
  const Point milieu{fin.v, static_cast<int16_t>((debut.h + fin.h) / 2)};
  EXPECT_EQ(Kind(milieu), 81u);
  Clic(milieu);
  EXPECT_EQ(NbActions(score), 1);
}

// The Clef palette's tools on a piano-roll staff set the grid subdivision of the bar clicked.
TEST_F(Clics, TheClefToolsOnAPianoRollStaffSetTheBarsGrid) {
  RappelsTypesPortee t{};
  t.dialoguePotard = [](int16_t id, int16_t* item) {
    *item = 5;  // 8
    return id == 137;
  };
  InstalleRappelsTypesPortee(t);
  (*Portee0())->kind = TypePorteePianoRoll;
  (*Portee0())->gridSubdivision = 4;
  SetModeEditionCourant(12);
  const Point p = SurPortee(300);
  EXPECT_EQ(Kind(p), 46u);
  const int16_t m = static_cast<int16_t>(PixelToBarIndex(d->currentScore, PointPorteeFenetre(d, Portee0(), PackePointFenetre(p.h, p.v)).h));
  Clic(p);
  EXPECT_EQ(GetSubdivisionMesure(Portee0(), m), 8);
  (*Portee0())->kind = TypePorteeNotation;
  SetModeEditionCourant(1);
  InstalleRappelsTypesPortee(RappelsTypesPortee{});
}

namespace {

TEST_F(Clics, AClickInAnAudioTrackSelectsItsSound) {
  PorteeHandle piste = Portee0();
  (*piste)->kind = TypePorteeAudio;
  (*piste)->sampleRate = 1000;
  SetModeEditionCourant(1);
  Clic(SurPortee(300));
  EXPECT_EQ((*d->currentScore)->audioSelection, 1);
  EXPECT_GT((*d->currentScore)->audioSelectionPos[0], 0);
  EXPECT_EQ((*d->currentScore)->audioSelectionPos[1], (*d->currentScore)->audioSelectionPos[0]);
  const int32_t a = (*d->currentScore)->audioSelectionPos[0];

  // A drag to the left selects from the pointer's time to the click's.
  const Point suivi[2] = {SurPortee(290), SurPortee(270)};
  SetSuiviSouris(suivi, 2);
  Clic(SurPortee(300));
  SetSuiviSouris(nullptr, 0);
  EXPECT_GT((*d->currentScore)->audioSelectionPos[0], 0);
  EXPECT_LT((*d->currentScore)->audioSelectionPos[0], a);
  EXPECT_EQ((*d->currentScore)->audioSelectionPos[1], a);
}

// The page view parks the staves' own areas: the staff under the pointer, for the help line
// and for a click, is the one of the layout line under it (it was the last staff).
// The staff drawing hands the graphic objects behind the lines (layer -1) the same view-to-
// drawn x offset as those in front of them, in the scrolled view as in the page view.
struct CouchesVues {
  std::vector<std::pair<int32_t, int32_t>> valeurs;  // (behind, in front) per staff drawn
  void (*suivante)(PorteeHandle, int16_t, const Rect*, int32_t, int32_t, int32_t, int32_t) = nullptr;
} gCouches;

TEST_F(Clics, PicturesBehindTheLinesTakeTheOffsetOfThoseInFront) {
  const RappelsDessinPortee avant = MembresInstalles<RappelsDessinPortee>(TableRappelsDessinPortee());
  RappelsDessinPortee r = avant;
  gCouches = CouchesVues{};
  gCouches.suivante = avant.couche;
  r.couche = [](PorteeHandle staff, int16_t layer, const Rect* clip, int32_t x0, int32_t from, int32_t to,
                int32_t value) {
    if (layer == CouchePorteeGraphiquesDessous) gCouches.valeurs.emplace_back(value, INT32_MIN);
    if (layer == CouchePorteeGraphiques && !gCouches.valeurs.empty()) gCouches.valeurs.back().second = value;
    if (gCouches.suivante != nullptr) gCouches.suivante(staff, layer, clip, x0, from, to, value);
  };
  InstalleRappelsDessinPortee(r);
  PartitionHandle score = d->currentScore;
  for (const bool page : {false, true}) {
    SCOPED_TRACE(page ? "page view" : "scrolled view");
    gCouches.valeurs.clear();
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    if (page && !IsDocVueMode1(d)) BasculeVueMode1(d);
    RedessinePartition(d, 15);
    ASSERT_FALSE(gCouches.valeurs.empty());
    bool decale = false;
    for (const auto& [derriere, devant] : gCouches.valeurs) {
      EXPECT_EQ(derriere, devant);
      decale = decale || devant != 0;
    }
    EXPECT_TRUE(decale) << "the view's x and the drawn one differ somewhere (the header, the page)";
  }
  InstalleRappelsDessinPortee(avant);
}

// In the page view a staff's picture stands where its line shows its time, at the page's
// scale: the deletion mode finds it there, and the picture tool places a new one centred on its
// click.
TEST_F(Clics, InThePageViewPicturesStandWhereTheirLineShowsThem) {
  DialogHooks avant = GetDialogHooks();
  DialogHooks h = avant;
  h.imageObjet = DialogueImagePng;
  InstallDialogHooks(h);
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  const int16_t n = AjouteGraphiquePortee(staff);
  ASSERT_GE(n, 0);
  ASSERT_TRUE(DialogueImagePng(score, staff, n, nullptr, nullptr));
  ObjetGraphique* o = GetGraphiquePortee(staff, n);
  o->fixedScale = 0;
  o->left = GetTempsDebutMesure(score, 0) + 40320;  // the first bar's second beat
  o->right = o->left + 20160;
  o->top = 10;
  o->bottom = 30;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  RedessinePartition(d, 15);
  Rect r{};
  ASSERT_TRUE(RectGraphiqueFenetre(d, staff, 0, &r));
  Point debut{}, haut{};
  ASSERT_TRUE(StaffPointToWindow(d, staff, PointPartition{TimeToPixel(score, o->left), 0}, &debut, nullptr));
  EXPECT_NEAR(r.left, debut.h, 1) << "at the x its line gives its time";
  ASSERT_TRUE(StaffPointToWindow(d, staff, PointPartition{0, (*staff)->metriquesVue.bande.top}, &haut, nullptr));
  ASSERT_TRUE(StaffPointToWindow(d, staff, PointPartition{0, (*staff)->metriquesVue.bande.top + 1000}, &debut, nullptr));
  const double echelle = (debut.v - haut.v) / 1000.0;
  EXPECT_NEAR(r.bottom - r.top, PointsToViewUnits(score, 20) * echelle, 2) << "at the page's scale";
  const Point centre{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  SetModeEditionCourant(2);
  EXPECT_EQ(Kind(centre), 136u);
  Clic(centre);
  EXPECT_EQ(NbGraphiquesPortee(staff), 0);
  // The picture tool on the same place: a new picture centred on the click.
  SetModeEditionCourant(8);
  Clic(centre);
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  RedessinePartition(d, 15);
  ASSERT_TRUE(RectGraphiqueFenetre(d, staff, 0, &r));
  EXPECT_NEAR((r.top + r.bottom) / 2, centre.v, 2);
  EXPECT_NEAR(r.left, centre.h, 2);
  LibereGraphiquesPortee(staff);
  InstallDialogHooks(avant);
}

TEST_F(Clics, InThePageViewTheStaffUnderThePointerIsThatOfTheLineUnderIt) {
  PartitionHandle score = d->currentScore;
  while ((*score)->staffCount < 3) ASSERT_NE(CreePorteeAvecClef(score, TypePorteeNotation, 1, false), nullptr);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  RedessinePartition(d, 15);
  const ItemMiseEnPage* systeme = nullptr;
  for (int32_t i = 0; i < NbItemsPage(score, 0) && systeme == nullptr; ++i)
    if (GetItemPage(score, 0, i)->kind == ItemSysteme) systeme = GetItemPage(score, 0, i);
  ASSERT_NE(systeme, nullptr);
  ASSERT_GE(NbLignesItem(systeme), 3);
  SetModeEditionCourant(1);
  for (int32_t l = 0; l < NbLignesItem(systeme); ++l) {
    const int16_t n = GetLigneItem(systeme, l)->staff;
    const Rect r = GetLigneItem(systeme, l)->displayArea;
    const Point p{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
    CibleClic c{};
    ChercheCibleClicComplete(d, PackePointFenetre(p.h, p.v), &c);
    EXPECT_EQ(c.staff, (*score)->staves[n]) << "line " << l;
    OutilsAppeles().clear();
    Clic(p);
    EXPECT_EQ(OutilsAppeles(), std::vector<std::string>{"injecte " + std::to_string(n) + " 111 insertion 0"})
        << "line " << l;
  }
}

}  // namespace

namespace {

// The page view at a zoom, scrolled so that the window rectangle `cadre` gives (the object's)
// stands in the window; false when it is not on the page.
template <typename F>
bool MontreSurPage(DocumentPartition* d, float zoom, F cadre, Rect* r) {
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  SetViewZoom(d->currentScore, zoom);
  if (d->barreDefilementV != nullptr) SetControlValue(d->barreDefilementV, 0);
  InvalideCalculsPartition(d->currentScore, RecalculHorizontal | RecalculPages | RecalculTemps);
  RedessinePartition(d, 15);
  for (int k = 0; k < 6; ++k) {
    if (!cadre(r)) return false;
    if (r->top >= 100 && r->bottom <= 500) return true;
    SetControlValue(d->barreDefilementV, GetControlValue(d->barreDefilementV) + (r->top - 300) / 2);
    InvalideCalculsPartition(d->currentScore, RecalculPages);
    RedessinePartition(d, 15);
  }
  return cadre(r);
}

// In the page view a dragged object follows the mouse: a drag of 40 pixels right and 20 down
// moves its window frame by as much, for a picture (its tool) and a dynamic (its tool), on the
// first and a later system, at 100 % and 200 %. The dynamic's rectangle used to take the
// score's table's x for the page's and ran ahead of the mouse.
TEST_F(Clics, InThePageViewADraggedObjectFollowsTheMouse) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  while ((*score)->measureCount < 16) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  for (bool image : {true, false})
    for (int32_t mesure : {0, 7})
      for (float zoom : {72.0f, 144.0f}) {
        SCOPED_TRACE(std::string(image ? "picture" : "dynamic") + " bar " + std::to_string(mesure) + " zoom " +
                     std::to_string(static_cast<int>(zoom)));
        const int32_t t = GetTempsDebutMesure(score, mesure) + 40320;
        if (image) {
          const int16_t n = AjouteGraphiquePortee(staff);
          ASSERT_GE(n, 0);
          ASSERT_TRUE(DialogueImagePng(score, staff, n, nullptr, nullptr));
          ObjetGraphique* o = GetGraphiquePortee(staff, n);
          o->fixedScale = 0;
          o->left = t;
          o->right = t + 20160;
          o->top = 10;
          o->bottom = 30;
        } else {
          const int16_t k = AjouteNuance(staff);
          ASSERT_GE(k, 0);
          NuanceRecord* n = GetNuance(staff, k);
          InitNuance(n, 3);
          n->AreaLeft = t;
          n->AreaRight = t + 40320;
          n->AreaTop = -30;
          n->AreaBottom = -10;
        }
        auto cadre = [&](Rect* r) {
          if (image) return RectGraphiqueFenetre(d, staff, 0, r);
          LongRect l{};
          if (!GetRectNuancePage(d, staff, 0, &l)) return false;
          *r = Rect{static_cast<int16_t>(l.top), static_cast<int16_t>(l.left), static_cast<int16_t>(l.bottom),
                    static_cast<int16_t>(l.right)};
          return true;
        };
        Rect avant{};
        ASSERT_TRUE(MontreSurPage(d, zoom, cadre, &avant));
        const Point centre{static_cast<int16_t>((avant.top + avant.bottom) / 2),
                           static_cast<int16_t>((avant.left + avant.right) / 2)};
        const Point fin{static_cast<int16_t>(centre.v + 20), static_cast<int16_t>(centre.h + 40)};
        const Point chemin[] = {Point{static_cast<int16_t>(centre.v + 10), static_cast<int16_t>(centre.h + 20)}, fin};
        SetSuiviSouris(chemin, 2);
        // The picture tool takes the picture, the selection mode the dynamic.
        SetModeEditionCourant(image ? 8 : 4);
        Clic(centre, -1, true);
        SetSuiviSouris(nullptr, 0);
        RedessinePartition(d, 15);
        Rect apres{};
        ASSERT_TRUE(cadre(&apres));
        EXPECT_NEAR(apres.left - avant.left, 40, 2);
        EXPECT_NEAR(apres.right - avant.right, 40, 2);
        EXPECT_NEAR(apres.top - avant.top, 20, 2);
        EXPECT_NEAR(apres.bottom - avant.bottom, 20, 2);
        LibereGraphiquesPortee(staff);
        LibereNuances(staff);
      }
}

// A flat graphic line (3 points high) is found in a band at least 4 pixels high about where it is
// drawn, in the scrolled view and on a page, at 100 % and 50 %: the band used to be the line's
// 3 points at the view's scale, 1 or 2 pixels at 50 % and on a reduced page.
TEST_F(Clics, AFlatLineIsFoundFourPixelsHighAboutWhereItIsDrawn) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  while ((*score)->measureCount < 16) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  for (bool page : {false, true})
    for (float zoom : {72.0f, 36.0f}) {
      SCOPED_TRACE(std::string(page ? "page" : "scrolled") + " zoom " + std::to_string(static_cast<int>(zoom)));
      const int16_t n = AjouteGraphiquePortee(staff);
      ASSERT_GE(n, 0);
      ObjetGraphique* o = GetGraphiquePortee(staff, n);
      o->resource = kRessourceLigneGraphique;
      o->lineWidth = 1;
      o->left = GetTempsDebutMesure(score, 1);
      o->right = o->left + 80640;
      o->top = 40;
      o->bottom = 43;
      AjusteLigneGraphique(o);
      Rect cadre{};
      if (page) {
        ASSERT_TRUE(MontreSurPage(d, zoom, [&](Rect* r) { return RectGraphiqueFenetre(d, staff, 0, r); }, &cadre));
      } else {
        SetViewZoom(score, zoom);
        InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
        RedessinePartition(d, 15);
        PlacePorteesVueDefilee(d);
        ASSERT_TRUE(RectGraphiqueFenetre(d, staff, 0, &cadre));
      }
      const int16_t x = static_cast<int16_t>((cadre.left + cadre.right) / 2);
      const int16_t milieu = static_cast<int16_t>((cadre.top + cadre.bottom) / 2);
      SetModeEditionCourant(4);
      int hauteur = 0;
      for (int16_t dy = -8; dy <= 8; ++dy)
        if (Kind(Point{static_cast<int16_t>(milieu + dy), x}) == 135u) ++hauteur;
      for (int16_t dy : {-1, 0, 1}) EXPECT_EQ(Kind(Point{static_cast<int16_t>(milieu + dy), x}), 135u) << dy;
      EXPECT_GE(hauteur, 4);
      EXPECT_LE(hauteur, 7) << "still a line's band";
      LibereGraphiquesPortee(staff);
    }
}

// In the page view a chord diagram is found and dragged where it is drawn: on the line of the
// page that shows its time, at the page's scale. A click in the middle of its drawn frame takes
// it (the diagram tool's click on a diagram, not a new one), and a drag of 40 pixels right and
// 20 down moves the drawn frame by as much; for a diagram tied to its beat and one at a fixed
// place, on the first and a later system, at 100 % and 200 %. The hit test took the scroll
// view's rectangle through the line (wider than drawn: its right edge was missed), and the drag
// read the pointer on whichever staff line lay under it, so the diagram jumped up.
TEST_F(Clics, InThePageViewAChordDiagramIsHitAndDraggedWhereItIsDrawn) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  while ((*score)->measureCount < 16) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  for (bool fixe : {false, true})
    for (int32_t mesure : {0, 7})
      for (float zoom : {72.0f, 144.0f}) {
        SCOPED_TRACE(std::string(fixe ? "fixed" : "beat") + " bar " + std::to_string(mesure) + " zoom " +
                     std::to_string(static_cast<int>(zoom)));
        if (IsDocVueMode1(d)) BasculeVueMode1(d);
        SetViewZoom(score, 72.0f);
        RedessinePartition(d, 15);
        const int32_t t = GetTempsDebutMesure(score, mesure) + 40320;
        const int16_t n = AjouteDiagramme(staff);
        ASSERT_EQ(n, 0);
        DiagrammePortee* g = GetDiagrammePorteeObjet(staff, n);
        std::memcpy(g->strings, "X    X", 6);
        std::strcpy(g->chord.name, "C");
        g->AfficheNom = 0;
        g->IsFixedScale = fixe ? 1 : 0;
        // 40 points wide, above the staff.
        g->AreaLeft = fixe ? ViewUnitsToPoints(score, TimeToPixel(score, t)) * 32 : t;
        g->AreaRight = fixe ? g->AreaLeft + 40 * 32 : t + 40320;
        g->AreaTop = -70;
        g->AreaBottom = -30;
        Rect avant{};
        // Drawn in the window, as its update does.
        SetPort(&d->window->window.port);
        ASSERT_TRUE(MontreSurPage(d, zoom, [&](Rect* r) { return GetRectDiagrammeVue(d, staff, 0, r); }, &avant));
        // The drawn diagram (black on the page) lies in the frame: none of its pixels left,
        // right or above it, some inside.
        const PortRecord& port = d->window->window.port;
        ASSERT_EQ(CurrentPort(), &port);
        const testsupport::Image image = testsupport::ImageOf32(port.drawBase, port.portRect.right - port.portRect.left,
                                                                port.portRect.bottom - port.portRect.top, port.rowBytes);
        int dedans = 0, dehors = 0;
        for (int y = avant.top - 12; y < avant.bottom; ++y)
          for (int x = avant.left - 12; x < avant.right + 12; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height || (image.At(x, y) & 0xFFFFFF) > 0x101010) continue;
            const bool in = x >= avant.left && x < avant.right && y >= avant.top;
            (in ? dedans : dehors)++;
          }
        EXPECT_GT(dedans, 20);
        EXPECT_EQ(dehors, 0);
        const Point centre{static_cast<int16_t>((avant.top + avant.bottom) / 2),
                           static_cast<int16_t>((avant.left + avant.right) / 2)};
        SetModeEditionCourant(7);
        // Across and down through the drawn frame: outside (129, a new diagram), on an edge
        // (130, a resize), inside (131, a move).
        const struct {
          int dh, dv;
          uint32_t kind;
        } sondes[] = {{avant.left - 2, 0, 129},  {avant.left + 2, 0, 130},  {avant.left + 10, 0, 131},
                      {avant.right - 10, 0, 131}, {avant.right - 2, 0, 130}, {avant.right + 2, 0, 129},
                      {0, avant.top - 2, 129},   {0, avant.top + 2, 130},   {0, avant.top + 10, 131},
                      {0, avant.bottom - 10, 131}, {0, avant.bottom - 2, 130}, {0, avant.bottom + 2, 129}};
        for (const auto& p : sondes) {
          const Point q{static_cast<int16_t>(p.dv != 0 ? p.dv : centre.v), static_cast<int16_t>(p.dh != 0 ? p.dh : centre.h)};
          EXPECT_EQ(Kind(q), p.kind) << "at " << q.h << ", " << q.v;
        }
        EXPECT_EQ(Kind(centre), 131u) << "the diagram is found where it is drawn";
        const Point fin{static_cast<int16_t>(centre.v + 20), static_cast<int16_t>(centre.h + 40)};
        const Point chemin[] = {Point{static_cast<int16_t>(centre.v + 10), static_cast<int16_t>(centre.h + 20)}, fin};
        SetSuiviSouris(chemin, 2);
        Clic(centre, -1, true);
        SetSuiviSouris(nullptr, 0);
        RedessinePartition(d, 15);
        ASSERT_EQ(NbDiagrammes(staff), 1) << "no new diagram";
        Rect apres{};
        ASSERT_TRUE(GetRectDiagrammeVue(d, staff, 0, &apres));
        EXPECT_NEAR(apres.left - avant.left, 40, 2);
        EXPECT_NEAR(apres.right - avant.right, 40, 2);
        EXPECT_NEAR(apres.top - avant.top, 20, 2);
        EXPECT_NEAR(apres.bottom - avant.bottom, 20, 2);
        LibereDiagrammes(staff);
      }
}

// A line of the first staff dragged into the lower half of the space under it, where a point
// belongs to the staff below, is still found there (kind 135, on its own staff); the deletion
// mode finds it too (136).
TEST_F(Clics, ALineInTheLowerHalfOfTheGapBelowItsStaffIsFound) {
  PartitionHandle score = d->currentScore;
  while ((*score)->staffCount < 2) ASSERT_NE(CreePorteeAvecClef(score, TypePorteeNotation, 1, false), nullptr);
  PorteeHandle staff = Portee0();
  PorteeHandle dessous = (*score)->staves[1];
  SetViewZoom(score, 72.0f);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  const int16_t n = AjouteGraphiquePortee(staff);
  ASSERT_GE(n, 0);
  ObjetGraphique* o = GetGraphiquePortee(staff, n);
  o->resource = kRessourceLigneGraphique;
  o->lineWidth = 1;
  o->left = GetTempsDebutMesure(score, 1);
  o->right = o->left + 80640;
  o->top = 40;
  o->bottom = 43;
  AjusteLigneGraphique(o);
  Rect cadre{};
  ASSERT_TRUE(RectGraphiqueFenetre(d, staff, 0, &cadre));
  // The first height that belongs to the staff below, a few pixels further down.
  int16_t v = (*staff)->frame.top;
  while (v < (*dessous)->frame.bottom && GetIndexPorteeAtY(score, v) != 1) ++v;
  ASSERT_LT(v, (*dessous)->frame.bottom);
  const int16_t cible = static_cast<int16_t>(v + 2);
  const int32_t decalage = ViewUnitsToPoints(score, cible - (cadre.top + cadre.bottom) / 2);
  o = GetGraphiquePortee(staff, n);
  o->top += decalage;
  o->bottom += decalage;
  AjusteLigneGraphique(o);
  ASSERT_TRUE(RectGraphiqueFenetre(d, staff, 0, &cadre));
  const Point p{static_cast<int16_t>((cadre.top + cadre.bottom) / 2), static_cast<int16_t>((cadre.left + cadre.right) / 2)};
  ASSERT_EQ(GetIndexPorteeAtY(score, p.v), 1) << "the point is the staff below's";
  for (int16_t mode : {4, 2}) {
    SetModeEditionCourant(mode);
    CibleClic c{};
    ChercheCibleClicComplete(d, PackePointFenetre(p.h, p.v), &c);
    EXPECT_EQ(c.kind, mode == 4 ? 135u : 136u) << mode;
    EXPECT_EQ(c.staff, staff) << mode;
    EXPECT_EQ(c.objectIndex, n) << mode;
  }
  SetModeEditionCourant(4);
  LibereGraphiquesPortee(staff);
}

// In the page view a selected graphic line's handles stand where the line draws its ends: on
// its line of the page, at the page's scale; a click there takes the handle (not a new line),
// and a drag of the start handle by 30 and 10 pixels moves that end by as much in the window,
// the other end staying.
TEST_F(Clics, InThePageViewALinesHandlesStandOnItsDrawnEnds) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  while ((*score)->measureCount < 16) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  for (float zoom : {72.0f, 144.0f}) {
    SCOPED_TRACE("zoom " + std::to_string(static_cast<int>(zoom)));
    const int16_t n = AjouteGraphiquePortee(staff);
    ASSERT_GE(n, 0);
    ObjetGraphique* o = GetGraphiquePortee(staff, n);
    o->resource = kRessourceLigneGraphique;
    o->lineWidth = 1;
    o->selected = 1;
    o->left = GetTempsDebutMesure(score, 7) + 10080;
    o->right = o->left + 40320;
    o->top = 10;
    o->bottom = 30;
    o->beginY = -6;
    o->endY = 6;
    Rect cadre{};
    ASSERT_TRUE(MontreSurPage(d, zoom, [&](Rect* r) { return RectGraphiqueFenetre(d, staff, 0, r); }, &cadre));
    // The page's scale: the frame's height against the object's 20 points.
    const double echelle = (cadre.bottom - cadre.top) / 20.0;
    const double milieu = (cadre.top + cadre.bottom) / 2.0;
    Rect p[5];
    PoigneesGraphique(d, staff, 0, p);
    auto centre = [](const Rect& r) {
      return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
    };
    EXPECT_NEAR(centre(p[0]).h, cadre.left + 4, 2) << "the start handle from the drawn left edge";
    EXPECT_NEAR(centre(p[0]).v, milieu - 6 * echelle, 2) << "at the drawn start's height";
    EXPECT_NEAR(centre(p[1]).h, cadre.right - 4, 2);
    EXPECT_NEAR(centre(p[1]).v, milieu + 6 * echelle, 2);
    SetModeEditionCourant(9);
    EXPECT_EQ(Kind(centre(p[0])), 134u) << "the handle is found where it is drawn";
    const Point debut = centre(p[0]);
    const Point chemin[] = {Point{static_cast<int16_t>(debut.v + 5), static_cast<int16_t>(debut.h + 15)},
                            Point{static_cast<int16_t>(debut.v + 10), static_cast<int16_t>(debut.h + 30)}};
    SetSuiviSouris(chemin, 2);
    Clic(debut, -1, true);
    SetSuiviSouris(nullptr, 0);
    ASSERT_EQ(NbGraphiquesPortee(staff), 1) << "no new line";
    EXPECT_EQ(GetGraphiquePortee(staff, 0)->selected, 1) << "its handles stay shown";
    RedessinePartition(d, 15);
    Rect apres{};
    ASSERT_TRUE(RectGraphiqueFenetre(d, staff, 0, &apres));
    EXPECT_NEAR(apres.left - cadre.left, 30, 2);
    EXPECT_NEAR(apres.right, cadre.right, 2) << "the end stays";
    Rect q[5];
    PoigneesGraphique(d, staff, 0, q);
    EXPECT_NEAR(centre(q[0]).v - centre(p[0]).v, 10, 2) << "the start went down with the mouse";
    EXPECT_NEAR(centre(q[1]).v, centre(p[1]).v, 2) << "the end's height stays";
    LibereGraphiquesPortee(staff);
  }
}

}  // namespace

// The staves group's sign left of the staves: Shift and a press open its menu (Bracket chosen,
// then Remove, undone as one step), a plain press drags it; its title follows a drag. A press
// on the staves beside it still reaches the note tool.
TEST_F(Clics, TheGroupSignAndTitleLeftOfTheStavesTakeTheirClicks) {
  PartitionHandle score = d->currentScore;
  ASSERT_GE((*score)->staffCount, 1);
  LibereGroupesPortees(score);
  const int16_t g = AjouteGroupePortees(score, SigneAccolade, 0, 0, static_cast<int16_t>((*score)->staffCount - 1), 0,
                                        "Piano", nullptr);
  ASSERT_EQ(g, 0);
  GetGroupePortees(score, g)->AllowOnSingleStaff = 1;
  // The middle of the group's sign as drawn now.
  auto surSigne = [&] {
    PlacePorteesVueDefilee(d);
    Rect r{};
    EXPECT_TRUE(GetRectSigneGroupe(d, nullptr, 0, &r));
    return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  };
  SetModeEditionCourant(1);
  const int16_t crochet[] = {2};
  SetReponsesPopup(crochet, 1);
  Clic(surSigne(), kToucheShift);
  EXPECT_EQ(GetGroupePortees(score, g)->Symbol, SigneCrochet);
  EXPECT_TRUE(OutilsAppeles().empty()) << OutilsAppeles().front();
  const int16_t retire[] = {17};
  SetReponsesPopup(retire, 1);
  Clic(surSigne(), kToucheShift);
  EXPECT_EQ(NbGroupesPortees((*score)->staffGroups), 0);
  ExecuteItemMenu(kCmdEditUndo);
  score = d->currentScore;
  ASSERT_EQ(NbGroupesPortees((*score)->staffGroups), 1);
  EXPECT_EQ(GetGroupePortees(score, 0)->Symbol, SigneCrochet);

  // A plain press and a drag 6 pixels left: the sign stands 6 points further from the staves.
  const Point milieu = surSigne();
  const Point versGauche[] = {Point{milieu.v, static_cast<int16_t>(milieu.h - 6)}};
  SetSuiviSouris(versGauche, 1);
  Clic(milieu);
  EXPECT_EQ(GetGroupePortees(score, 0)->HorizontalOffset, ScreenToDoc(6));

  // The title: a plain press drags it.
  PlacePorteesVueDefilee(d);
  Rect titre{};
  int16_t angle = 0;
  ASSERT_TRUE(GetRectTitreGroupe(d, nullptr, 0, &titre, &angle));
  const Point surTitre{static_cast<int16_t>((titre.top + titre.bottom) / 2), static_cast<int16_t>((titre.left + titre.right) / 2)};
  const int16_t x0 = GetGroupePortees(score, 0)->TitleXOffset;
  const Point versBas[] = {Point{static_cast<int16_t>(surTitre.v + 5), static_cast<int16_t>(surTitre.h - 4)}};
  SetSuiviSouris(versBas, 1);
  const int16_t clicSimple[] = {0};
  SetReponsesPopup(clicSimple, 1);
  Clic(surTitre);
  EXPECT_EQ(GetGroupePortees(score, 0)->TitleXOffset, x0 - ScreenToDoc(4));
  SetSuiviSouris(nullptr, 0);
  SetReponsesPopup(nullptr, 0);
  EXPECT_TRUE(OutilsAppeles().empty()) << OutilsAppeles().front();
  Clic(SurPortee(300));
  EXPECT_EQ(OutilsAppeles().size(), 1u);
}

// A slur under the mouse where no note is: in the object mode a press on its arc drags the
// whole slur and a double click opens its graphic settings; in the deletion mode a click
// takes it out.
TEST_F(Clics, ASlurIsDraggedByItsArcAndErasedWithTheDeletionTool) {
  PorteeHandle s = Portee0();
  for (int i = 0; i < 3; ++i) ASSERT_GE(InsereNoteAuTemps(s, 72, 64, 2, 40320 * i, false, false), 0);
  ASSERT_TRUE(RelieSymboles(s, 0, s, 2, JeuLiaisons));
  // Well above the heads and their stems.
  SetParamsLiaisonCoulee(s, 0, 0, -30, 500, -1000, 0, -30);
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  PointLiaison S{}, K{}, E{};
  PorteeHandle fin = nullptr;
  int32_t f = -1;
  ASSERT_TRUE(CalculePointsLiaison(false, s, 0, false, -1, &S, &K, &E, nullptr, JeuLiaisons, &fin, &f));
  // On the arc between its start and its control point, clear of the notes.
  Point arc{};
  ScoreToWindowPoint(d, s, EngineXDefilement(d), PointPartition{(S.x + K.x) / 2, (S.y + K.y) / 2}, &arc);
  SetModeEditionCourant(4);
  ASSERT_EQ(Kind(arc), 38u);
  static int dialogues = 0;
  dialogues = 0;
  DialogHooks h{};
  h.reglagesGraphiques = [](DocumentPartition*, int16_t, int16_t, int16_t tab, int16_t) {
    dialogues += tab == 5 ? 1 : 100;
    return false;
  };
  InstallDialogHooks(h);
  const Point monte[] = {Point{static_cast<int16_t>(arc.v - 6), arc.h}};
  SetSuiviSouris(monte, 1);
  Clic(arc, -1, true);
  BlocLiaison b{};
  ASSERT_TRUE(GetDonneesLiaison(s, 0, &b));
  EXPECT_LT(b.debutDy, 0) << "the slur did not follow the mouse up";
  EXPECT_EQ(b.debutDy, b.finDy);
  EXPECT_EQ(b.manuel, 1);
  SetSuiviSouris(nullptr, 0);
  EXPECT_EQ(dialogues, 0);
  InstallDialogHooks(DialogHooks{});

  SetModeEditionCourant(2);
  SetParamsLiaisonCoulee(s, 0, 0, -30, 500, -1000, 0, -30);
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  ASSERT_TRUE(CalculePointsLiaison(false, s, 0, false, -1, &S, &K, &E, nullptr, JeuLiaisons, &fin, &f));
  ScoreToWindowPoint(d, s, EngineXDefilement(d), PointPartition{(S.x + K.x) / 2, (S.y + K.y) / 2}, &arc);
  ASSERT_EQ(Kind(arc), 39u);
  Clic(arc);
  EXPECT_EQ(GetLiaisonDebut(s, 0, nullptr, JeuLiaisons), 0);
  EXPECT_EQ(Notes(), 3);
  SetModeEditionCourant(1);
}
