// The drags of free staff objects: the rectangle rules of a move or a resize, and the objects
// that land on another staff after a drag; the hit test of a turned dynamics object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/text/Text.h"
#include "engine/layout/Layout.h"
#include "engine/layout/RectsPortees.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/chords/GlisseObjet.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/drawing/Nuances.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/TimeModel.h"
#include "support/DrawingPort.h"
#include "support/PartitionGravee.h"
#include "support/SourisMinutee.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

bool operator==(const LongRect& a, const LongRect& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

TEST(SuiviObjets, MovesAndResizesKeepOneUnitBetweenOppositeEdges) {
  const LongRect r{100, 140, 50, 60};  // left, right, top, bottom
  struct Cas {
    int32_t edges, dx, dy;
    LongRect expected;
  };
  for (const Cas& c : {Cas{0, 7, -3, LongRect{107, 147, 47, 57}},
                       Cas{kBordDroit, -100, 0, LongRect{100, 101, 50, 60}},
                       Cas{kBordGauche, 90, 0, LongRect{139, 140, 50, 60}},
                       Cas{kBordHaut, 0, 30, LongRect{100, 140, 59, 60}},
                       Cas{kBordBas, 0, -30, LongRect{100, 140, 50, 51}},
                       Cas{kBordDroit | kBordBas, 5, 6, LongRect{100, 145, 50, 66}},
                       Cas{kBordGauche | kBordHaut, -5, -6, LongRect{95, 140, 44, 60}}}) {
    EXPECT_TRUE(RectObjetSuivi(r, c.edges, c.dx, c.dy) == c.expected) << "edges " << c.edges;
  }
}

// Objects of a test kind: a rectangle list per staff.
std::map<PorteeHandle, std::vector<LongRect>>& Listes() {
  static std::map<PorteeHandle, std::vector<LongRect>> listes;
  return listes;
}
std::vector<bool>& Choisis() {
  static std::vector<bool> choisis;
  return choisis;
}

const OpsObjetsSuivis kOps{
    [](PorteeHandle, int32_t i, bool v) {
      if (i >= static_cast<int32_t>(Choisis().size())) Choisis().resize(static_cast<size_t>(i) + 1);
      Choisis()[static_cast<size_t>(i)] = v;
    },
    [](PorteeHandle s, int32_t i, LongRect* out) { *out = Listes()[s][static_cast<size_t>(i)]; },
    [](PorteeHandle s, PorteeHandle t, int32_t i, const LongRect* r) -> int32_t {
      if (s == t) {
        Listes()[s][static_cast<size_t>(i)] = *r;
        return i;
      }
      Listes()[s].erase(Listes()[s].begin() + i);
      Listes()[t].push_back(*r);
      return static_cast<int32_t>(Listes()[t].size()) - 1;
    },
    nullptr,
    [](PorteeHandle s, int32_t i, bool* selected) {
      if (i < 0 || i >= static_cast<int32_t>(Listes()[s].size())) return false;
      *selected = i < static_cast<int32_t>(Choisis().size()) && Choisis()[static_cast<size_t>(i)];
      return true;
    },
    [](PorteeHandle s) { return static_cast<int32_t>(Listes()[s].size()); },
};

class SuiviObjetsPortees : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PorteeHandle haut = nullptr, bas = nullptr;
  ObservateursModele avant{};
  void SetUp() override {
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    CableSymbolesPortee();
    PartitionHandle score = nullptr;
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    haut = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    bas = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    for (PorteeHandle s : {haut, bas}) {
      SetReglagePorteeMesure(s, 0, nullptr, nullptr, ReglageClef | ReglageSignature, 0, -1);
      testsupport::AjouteNotesGravees(s, {{67, testsupport::kNoire}, {71, testsupport::kNoire}});
    }
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    testsupport::PrepareVueDefilee(doc, 72, 600, 300);
    RecalculePartition(score, 7);
    Listes().clear();
    Choisis().clear();
  }
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    Listes().clear();
    Choisis().clear();
    testsupport::LiberePartitionGravee(doc);
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleObservateurs(avant);
  }
  LongRect Portee(PorteeHandle s) {
    LongRect r{};
    GetRectPorteeOuVoisine(doc, (*s)->index, &r);
    return r;
  }
};

// An object dragged wholly onto the next staff joins that staff's list; one still meeting its
// own staff stays.
TEST_F(SuiviObjetsPortees, AnObjectLeftOnTheNextStaffMovesIntoItsList) {
  const LongRect h = Portee(haut), b = Portee(bas);
  ASSERT_LE(h.bottom, b.top);
  const LongRect dessous{h.left + 40, h.left + 60, b.top + 2, b.top + 10};
  const LongRect touche{h.left + 80, h.left + 100, h.bottom - 2, h.bottom + 6};
  Listes()[haut] = {dessous, touche};
  EXPECT_EQ(RangeObjetsSousPortees(doc, haut, kOps), 1);
  ASSERT_EQ(Listes()[haut].size(), 1u);
  EXPECT_TRUE(Listes()[haut][0] == touche);
  ASSERT_EQ(Listes()[bas].size(), 1u);
  EXPECT_TRUE(Listes()[bas][0] == dessous);
}

// A drag moves the selected objects by the pointer's move; the right edge's drag of a resize
// never makes the object narrower than one unit.
TEST_F(SuiviObjetsPortees, TheDragMovesTheSelectionAndTheResizeKeepsOneUnit) {
  const LongRect h = Portee(haut);
  const LongRect a{h.left + 40, h.left + 60, h.top + 2, h.top + 10};
  Listes()[haut] = {a, LongRect{h.left + 100, h.left + 120, h.top + 2, h.top + 10}};
  Point depart{};
  GetMouse(&depart);
  const Point chemin[] = {Point{depart.v, static_cast<int16_t>(depart.h + 15)}};
  SetSuiviSouris(chemin, 1);
  EXPECT_TRUE(SuitDeplacementObjets(doc, 0, 0, haut, 0, 31, kOps));
  EXPECT_EQ(Listes()[haut][0].left, a.left + 15);
  EXPECT_EQ(Listes()[haut][1].left, h.left + 100) << "not selected";
  const Point gauche[] = {Point{depart.v, static_cast<int16_t>(depart.h - 200)}};
  SetSuiviSouris(gauche, 1);
  EXPECT_TRUE(SuitDeplacementObjets(doc, kBordDroit, 0, haut, 0, 31, kOps));
  EXPECT_EQ(Listes()[haut][0].right, Listes()[haut][0].left + 1);
}

// The drag of one free object (text blocks, effect objects): the move cursor, the object's
// frame, and an object let go wholly on the next staff carried into that staff's list.
struct GlisseTest {
  LongRect origine;
  int32_t appels = 0;
};
void BougeTest(void* data, PorteeHandle staff, Point start, Point now) {
  auto* g = static_cast<GlisseTest*>(data);
  LongRect& r = Listes()[staff][0];
  r = g->origine;
  r.left += now.h - start.h;
  r.right += now.h - start.h;
  r.top += now.v - start.v;
  r.bottom += now.v - start.v;
  ++g->appels;
}
int16_t VersPorteeTest(void*, PorteeHandle s, PorteeHandle t, int16_t i) {
  Listes()[t].push_back(Listes()[s][static_cast<size_t>(i)]);
  Listes()[s].erase(Listes()[s].begin() + i);
  return static_cast<int16_t>(Listes()[t].size() - 1);
}

TEST_F(SuiviObjetsPortees, ADraggedObjectShowsItsFrameAndLandsOnTheStaffUnderIt) {
  InstalleRappelsGlisseObjet({SuitGlisseObjet});
  const LongRect h = Portee(haut), b = Portee(bas);
  Point depart{};
  GetMouse(&depart);
  struct Cas {
    int32_t dv;  // the pointer's move down
    size_t haut, bas;
  };
  for (const Cas& c : {Cas{4, 1, 0}, Cas{static_cast<int32_t>(b.top - h.top + 2), 0, 1}}) {
    const LongRect o{h.left + 40, h.left + 60, h.top + 2, h.top + 10};
    Listes()[haut] = {o};
    Listes()[bas] = {};
    GlisseTest g{o};
    OpsGlisseObjet ops{[](DocumentPartition*, PorteeHandle s, int16_t i, LongRect* out) {
                         *out = Listes()[s][static_cast<size_t>(i)];
                       },
                       VersPorteeTest, nullptr, -1};
    const Point chemin[] = {Point{static_cast<int16_t>(depart.v + c.dv), static_cast<int16_t>(depart.h + 3)}};
    SetSuiviSouris(chemin, 1);
    SetCurseurNum(0);
    EXPECT_TRUE(GlisseObjet(doc, depart, haut, 0, 0, 0, BougeTest, &g, &ops)) << c.dv;
    EXPECT_EQ(GetCurseurNum(), 7) << "the move cursor";
    EXPECT_EQ(GetDocumentCadre(), doc) << "the object's frame shown";
    EXPECT_EQ(g.appels, 1);
    EXPECT_EQ(Listes()[haut].size(), c.haut) << c.dv;
    EXPECT_EQ(Listes()[bas].size(), c.bas) << c.dv;
    EXPECT_EQ(ops.staffFinal, c.bas == 1 ? bas : haut);
    EXPECT_EQ(ops.indexFinal, 0);
    OublieCadreSelection();
  }
  InstalleRappelsGlisseObjet(RappelsGlisseObjet{});
}

// The outline drag: a press held still for less than 30 ticks starts nothing; held longer the
// drag starts (the preview shows) though the outline stays; a move carries it by the pointer's.
uint32_t gTicks = 0;
uint32_t TicksDeDix() { return gTicks += 10; }
int32_t gApercus = 0;
void CompteApercu(void*, const Rect*) { ++gApercus; }

TEST_F(SuiviObjetsPortees, AnOutlineDragStartsOnAMoveOrAfterThirtyTicks) {
  InstalleHorlogeSuivi(TicksDeDix);
  // Pressed in the middle of the score area, where the outline moves without scrolling.
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  Point p{static_cast<int16_t>((zone.top + zone.bottom) / 2), static_cast<int16_t>((zone.left + zone.right) / 2)};
  Point global = p;
  LocalToGlobal(&global);
  UpdatePlatformInputState(0, global, 1);
  GetMouse(&p);
  const Rect r0{20, 30, 40, 70};
  struct Cas {
    int32_t held;  // scripted positions at the press point
    int16_t dh, dv;
    bool started, moved;
  };
  for (const Cas& c : {Cas{2, 0, 0, false, false}, Cas{5, 0, 0, true, false}, Cas{1, 5, 3, true, true}}) {
    std::vector<Point> chemin(static_cast<size_t>(c.held), p);
    if (c.dh != 0 || c.dv != 0) chemin.push_back(Point{static_cast<int16_t>(p.v + c.dv), static_cast<int16_t>(p.h + c.dh)});
    SetSuiviSouris(chemin.data(), static_cast<int32_t>(chemin.size()));
    gTicks = 0;
    gApercus = 0;
    Rect r = r0;
    EXPECT_EQ(SuitPoigneeRect(doc, &r, false, CompteApercu, nullptr, true, true, nullptr), c.moved) << c.held;
    EXPECT_EQ(gApercus > 0, c.started) << c.held;
    EXPECT_EQ(r.left, r0.left + c.dh);
    EXPECT_EQ(r.top, r0.top + c.dv);
    EXPECT_EQ(r.right - r.left, r0.right - r0.left);
  }
  InstalleHorlogeSuivi(nullptr);
  UpdatePlatformInputState(0, Point{}, 0);
}

// Each drag ends where the button went up, also when the last moves and the release were
// read in one batch after the loop's last turn (real mouse, not scripted positions).
TEST_F(SuiviObjetsPortees, EachDragEndsWhereTheButtonWentUp) {
  InstalleRappelsGlisseObjet({SuitGlisseObjet});
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  const Point appui{static_cast<int16_t>((zone.top + zone.bottom) / 2), static_cast<int16_t>((zone.left + zone.right) / 2)};
  const Point fin{static_cast<int16_t>(appui.v + 6), static_cast<int16_t>(appui.h + 15)};
  auto global = [](Point p) {
    LocalToGlobal(&p);
    return p;
  };
  const LongRect h = Portee(haut);
  const LongRect o{h.left + 40, h.left + 60, h.top + 2, h.top + 10};
  struct Cas {
    const char* nom;
    int16_t dh;  // the expected move of the dragged edge or object
    std::function<int16_t()> glisse;  // the measured move
  } cas[] = {
      {"moved objects", 15, [&] {
         Listes()[haut] = {o};
         SuitDeplacementObjets(doc, 0, 0, haut, 0, 31, kOps);
         return static_cast<int16_t>(Listes()[haut][0].left - o.left);
       }},
      {"a resized object's edge", 15, [&] {
         Listes()[haut] = {o};
         SuitDeplacementObjets(doc, kBordDroit, 0, haut, 0, 31, kOps);
         return static_cast<int16_t>(Listes()[haut][0].right - o.right);
       }},
      {"a size handle", 15, [&] {
         Rect r{20, 30, 40, 70};
         SuitPoigneeObjets(doc, &r, kBordDroit, true, true, nullptr, nullptr, nullptr);
         return static_cast<int16_t>(r.right - 70);
       }},
      {"an outline", 15, [&] {
         Rect r{20, 30, 40, 70};
         SuitPoigneeRect(doc, &r, false, nullptr, nullptr, true, true, nullptr);
         return static_cast<int16_t>(r.left - 30);
       }},
      {"a free object", 15, [&] {
         Listes()[haut] = {o};
         GlisseTest g{o};
         OpsGlisseObjet ops{[](DocumentPartition*, PorteeHandle s, int16_t i, LongRect* out) {
                              *out = Listes()[s][static_cast<size_t>(i)];
                            },
                            VersPorteeTest, nullptr, -1};
         GlisseObjet(doc, appui, haut, 0, 0, 0, BougeTest, &g, &ops);
         return static_cast<int16_t>(Listes()[ops.staffFinal][0].left - o.left);
       }},
  };
  for (const Cas& c : cas) {
    for (bool unVu : {false, true}) {
      Choisis() = {true};
      Listes()[bas] = {};
      int16_t mesure = 0;
      {
        // Pressed at `appui`; one move read or none, then the rest and the release at once.
        const std::vector<testsupport::EtapeSouris> suite =
            unVu ? std::vector<testsupport::EtapeSouris>{{0, global(Point{appui.v, static_cast<int16_t>(appui.h + 5)}), 1},
                                                          {0, global(fin), 0}}
                 : std::vector<testsupport::EtapeSouris>{{0, global(fin), 0}};
        testsupport::SourisMinutee souris(global(appui), 1, suite);
        mesure = c.glisse();
      }
      EXPECT_EQ(mesure, c.dh) << c.nom << (unVu ? ", one move seen" : "");
    }
  }
  InstalleRappelsGlisseObjet(RappelsGlisseObjet{});
  UpdatePlatformInputState(0, Point{}, 0);
}

// The rectangles of every selected object moved, edge-moved or scaled; the resize handle keeps
// an edge 3 units from the other and leaves the axis it may not move.
const OpsRectObjets kOpsRect{
    [](PorteeHandle s, int32_t i, LongRect* out) { *out = Listes()[s][static_cast<size_t>(i)]; },
    [](PorteeHandle s, int32_t i, const LongRect* r) { Listes()[s][static_cast<size_t>(i)] = *r; },
    [](PorteeHandle s, int32_t i, bool* selected) {
      if (i < 0 || i >= static_cast<int32_t>(Listes()[s].size())) return false;
      *selected = i == 0;
      return true;
    },
};

TEST_F(SuiviObjetsPortees, SelectedObjectsAreMovedOrScaledByTheirNamedEdges) {
  const LongRect a{100, 140, 50, 60}, b{200, 220, 50, 60};
  struct Cas {
    int32_t mode, dx, dy;
    float fx, fy;
    LongRect expected;
  };
  for (const Cas& c : {Cas{0, 10, -4, 1, 1, LongRect{90, 130, 54, 64}},
                       Cas{kBordDroit | kBordBas, 6, 2, 1, 1, LongRect{100, 146, 50, 62}},
                       Cas{kBordGauche, -6, 0, 1, 1, LongRect{94, 140, 50, 60}},
                       Cas{kEchelleRectObjets | kBordDroit | kBordBas, 0, 0, 1.5f, 2, LongRect{100, 160, 50, 70}},
                       Cas{kEchelleRectObjets | kBordGauche | kBordHaut, 0, 0, 0.5f, 0.5f, LongRect{120, 140, 55, 60}}}) {
    Listes()[haut] = {a, b};
    Listes()[bas] = {a};
    EXPECT_TRUE(AppliqueRectObjets(c.mode, doc, c.dx, c.dy, kOpsRect, c.fx, c.fy)) << c.mode;
    EXPECT_TRUE(Listes()[haut][0] == c.expected) << c.mode;
    EXPECT_TRUE(Listes()[bas][0] == c.expected) << "every staff, mode " << c.mode;
    EXPECT_TRUE(Listes()[haut][1] == b) << "not selected";
  }
  EXPECT_FALSE(AppliqueRectObjets(kEchelleRectObjets | kBordDroit, doc, 0, 0, kOpsRect, 1, 1)) << "nothing changes";

  Point p{};
  GetMouse(&p);
  const Point loin[] = {Point{static_cast<int16_t>(p.v + 40), static_cast<int16_t>(p.h - 300)}};
  SetSuiviSouris(loin, 1);
  Rect r{20, 30, 40, 70};
  EXPECT_TRUE(SuitPoigneeObjets(doc, &r, kBordDroit | kBordBas, true, false, nullptr, nullptr, &kOpsRect));
  EXPECT_EQ(r.right, 33) << "3 units from the left edge";
  EXPECT_EQ(r.bottom, 40) << "no vertical move allowed";
  Listes()[haut] = {a, b};
  const LongRect avant = Listes()[haut][0];
  const Point droite[] = {Point{p.v, static_cast<int16_t>(p.h + 40)}};
  SetSuiviSouris(droite, 1);
  r = Rect{20, 30, 40, 70};
  EXPECT_TRUE(SuitPoigneeObjets(doc, &r, kBordDroit, true, true, nullptr, nullptr, &kOpsRect));
  EXPECT_EQ(r.right, 110);
  EXPECT_TRUE(Listes()[haut][0] == avant) << "the preview leaves the records alone";
}

}  // namespace

namespace {

// A turned dynamics object is hit where its turned outline lies, not its upright rectangle.
// A hairpin whose end tick starts the next bar stops just before that bar's line, not at the
// next bar's first note; one that ends inside its bar, and a level mark, end at their tick.
TEST_F(SuiviObjetsPortees, AHairpinToTheEndOfItsBarStopsBeforeTheBarLine) {
  PartitionHandle score = (*haut)->score;
  const int32_t barre = 4 * testsupport::kNoire, noire = testsupport::kNoire;
  struct Cas {
    int32_t kind, fin;
  };
  const Cas cas[] = {{1, barre}, {2, barre}, {2, 3 * noire}, {7, barre}};
  for (const Cas& c : cas) {
    NuanceRecord* d = GetNuance(haut, AjouteNuance(haut));
    InitNuance(d, c.kind);
    d->AreaLeft = 0;
    d->AreaRight = c.fin;
    d->AreaTop = 30;
    d->AreaBottom = 40;
  }
  const int32_t xBarre = GetXOfTempsEx(score, barre), xNote = GetXOfTemps(score, barre);
  ASSERT_LT(xBarre, xNote);
  LongRect r[4]{};
  for (int16_t k = 0; k < 4; ++k) GetRectNuance(doc, haut, k, &r[k]);
  for (int k = 0; k < 2; ++k) {
    EXPECT_LT(r[k].right, xBarre) << k;
    EXPECT_GE(r[k].right, xBarre - PointsToViewUnits(score, (*haut)->lineSpacing)) << k;
  }
  EXPECT_EQ(r[2].right, GetXOfTemps(score, 3 * noire));
  EXPECT_EQ(r[3].right, xNote);
  // The parts the page view draws: the hairpin ends before the level mark that reaches the note.
  LongRect cresc{}, niveau{};
  ASSERT_EQ(GetRectsNuancePage(doc, haut, 0, &cresc, 1), 1);
  ASSERT_EQ(GetRectsNuancePage(doc, haut, 3, &niveau, 1), 1);
  EXPECT_LT(cresc.right, niveau.right);
}

TEST_F(SuiviObjetsPortees, ATurnedDynamicIsHitOnItsTurnedOutline) {
  const int16_t k = AjouteNuance(haut);
  ASSERT_GE(k, 0);
  NuanceRecord* d = GetNuance(haut, k);
  InitNuance(d, 7);
  d->AreaLeft = 0;
  d->AreaRight = 4 * testsupport::kNoire;
  d->AreaTop = 0;
  d->AreaBottom = 8;
  LongRect r{};
  GetRectNuance(doc, haut, k, &r);
  ASSERT_GT(r.right - r.left, 4 * (r.bottom - r.top));
  const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int32_t w = (r.right - r.left) / 2;
  int32_t edges = -1;
  EXPECT_EQ(NuanceAuPoint(doc, haut, r.left + 2, cy, &edges), k);
  EXPECT_EQ(edges, kBordGauche);
  EXPECT_EQ(NuanceAuPoint(doc, haut, cx, cy - w + 4, nullptr), -1);
  GetNuance(haut, k)->Rotation = 90;
  EXPECT_EQ(NuanceAuPoint(doc, haut, r.left + 2, cy, nullptr), -1);
  EXPECT_EQ(NuanceAuPoint(doc, haut, cx, cy - w + 4, nullptr), k);
  LibereNuances(haut);
}

// A dynamics object turned by the real mouse whose last moves and release came in one batch
// ends at the angle of the same turn followed step by step.
TEST_F(SuiviObjetsPortees, ATurnReadInOneBatchEndsWhereTheButtonWentUp) {
  const int16_t k = AjouteNuance(haut);
  ASSERT_GE(k, 0);
  InitNuance(GetNuance(haut, k), 7);
  GetNuance(haut, k)->AreaRight = 4 * testsupport::kNoire;
  GetNuance(haut, k)->AreaBottom = 8;
  LongRect r{};
  GetRectNuance(doc, haut, k, &r);
  const Point clic{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.right - 2)};
  const Point vers{static_cast<int16_t>(clic.v + 40), static_cast<int16_t>(clic.h - 20)};
  SetSuiviSouris(&vers, 1);
  ASSERT_TRUE(TourneNuanceAuPoint(doc, haut, clic));
  SetSuiviSouris(nullptr, 0);
  const int16_t attendu = GetNuance(haut, k)->Rotation;
  ASSERT_NE(attendu, 0);
  GetNuance(haut, k)->Rotation = 0;
  Point de = clic, a = vers;
  LocalToGlobal(&de);
  LocalToGlobal(&a);
  {
    testsupport::SourisMinutee souris(de, 1, {{0, a, 0}});
    EXPECT_TRUE(TourneNuanceAuPoint(doc, haut, clic));
  }
  EXPECT_EQ(GetNuance(haut, k)->Rotation, attendu);
  UpdatePlatformInputState(0, Point{}, 0);
  LibereNuances(haut);
}

}  // namespace

namespace {

// A new hairpin placed after an "mf" of level 100 starts at 100 and ends at 125; it lasts at
// least a sixteenth note and starts at the time under the click.
TEST_F(SuiviObjetsPortees, ANewHairpinStartsAtTheLevelOfTheMarkBefore) {
  const int16_t k = AjouteNuance(haut);
  ASSERT_GE(k, 0);
  InitNuance(GetNuance(haut, k), 7);
  GetNuance(haut, k)->AreaRight = testsupport::kNoire;
  ASSERT_EQ(GetNuance(haut, k)->StartValue, 100);
  PartitionHandle score = doc->currentScore;
  const int32_t x = GetXOfTemps(score, testsupport::kNoire);
  const Point clic{static_cast<int16_t>(OrigineNuances(haut) + 4), static_cast<int16_t>(x)};
  NuanceRecord r{};
  EXPECT_FALSE(NouvelleNuanceAuPoint(doc, haut, clic, true, &r));  // no kind chosen
  SetChoixPaletteNuances(1);
  ASSERT_TRUE(NouvelleNuanceAuPoint(doc, haut, clic, true, &r));
  SetChoixPaletteNuances(0);
  EXPECT_EQ(r.Type, 1);
  EXPECT_EQ(r.StartValue, 100);
  EXPECT_EQ(r.EndValue, 125);
  // The hairpin is centred on the click: it starts half its width before it.
  EXPECT_EQ(r.AreaLeft, GetTempsOfX(score, x - DocToScreen(50) / 2));
  EXPECT_GE(r.AreaRight - r.AreaLeft, kDureeMinNuance);
  LibereNuances(haut);
}

// A new mark, a hairpin and a text mark are centred on the click both ways: the mark's
// rectangle starts half its size left of and above the point, as the insertion preview shows it.
TEST_F(SuiviObjetsPortees, ANewMarkIsCentredOnTheClickBothWays) {
  PartitionHandle score = doc->currentScore;
  const int32_t x = GetXOfTemps(score, testsupport::kNoire + testsupport::kNoire / 2);
  const Point clic{static_cast<int16_t>(OrigineNuances(haut) - 2 * InterlignePortee(*haut)), static_cast<int16_t>(x)};
  for (int32_t kind : {7, 1, 22}) {
    SetChoixPaletteNuances(kind);
    NuanceRecord r{};
    ASSERT_TRUE(NouvelleNuanceAuPoint(doc, haut, clic, true, &r)) << kind;
    int32_t w = 0, h = 0;
    DemiTailleNuanceKind(haut, kind, &w, &h);
    EXPECT_GT(w, 4) << kind;
    EXPECT_GT(h, 2) << kind;
    EXPECT_NEAR(GetXOfTemps(score, r.AreaLeft), x - w, 2) << kind;
    EXPECT_NEAR(OrigineNuances(haut) + PointsToViewUnits(score, r.AreaTop), clic.v - h, 1) << kind;
  }
  SetChoixPaletteNuances(0);
}

// The context menu's items: 3 the played flag, 4 the second flag of a mark or the visible flag
// of a span, 5 to 7 the states 3, 2 and 1 toggled back to 0.
TEST_F(SuiviObjetsPortees, TheContextMenuItemsToggleTheirFlagsAndStates) {
  for (int32_t kind : {7, 19}) {
    const int16_t k = AjouteNuance(haut);
    InitNuance(GetNuance(haut, k), kind);
  }
  PartitionHandle score = doc->currentScore;
  ASSERT_TRUE(AppliqueMenuNuance(score, haut, 0, 3));
  EXPECT_EQ(GetNuance(haut, 0)->IsPlayed, 0);
  ASSERT_TRUE(AppliqueMenuNuance(score, haut, 0, 4));
  EXPECT_EQ(GetNuance(haut, 0)->IsCumulative, 1);
  ASSERT_TRUE(AppliqueMenuNuance(score, haut, 0, 6));
  EXPECT_EQ(GetNuance(haut, 0)->Etat, 2);
  ASSERT_TRUE(AppliqueMenuNuance(score, haut, 0, 7));
  EXPECT_EQ(GetNuance(haut, 0)->Etat, 1);
  ASSERT_TRUE(AppliqueMenuNuance(score, haut, 0, 7));
  EXPECT_EQ(GetNuance(haut, 0)->Etat, 0);
  ASSERT_TRUE(AppliqueMenuNuance(score, haut, 1, 4));
  EXPECT_EQ(GetNuance(haut, 1)->IsPrinted, 0);
  EXPECT_FALSE(AppliqueMenuNuance(score, haut, 1, 6));  // spans have no states
  EXPECT_FALSE(AppliqueMenuNuance(score, haut, 5, 3));
  LibereNuances(haut);
}

}  // namespace

namespace {

bool Blanc(int16_t h, int16_t v) {
  RGBColor c{};
  GetCPixel(h, v, &c);
  return c.red > 0xF000 && c.green > 0xF000 && c.blue > 0xF000;
}

// The document pass frames a selected object after the staves, its handles on the corners of
// its rectangle turned by its angle; the bar pieces come from its window rectangles.
TEST_F(SuiviObjetsPortees, TheSelectionFramesOfDynamicsTurnWithTheirObjects) {
  const int16_t k = AjouteNuance(haut);
  ASSERT_GE(k, 0);
  NuanceRecord* d = GetNuance(haut, k);
  InitNuance(d, 1);
  d->AreaLeft = 0;
  d->AreaRight = 2 * testsupport::kNoire;
  d->AreaTop = 30;  // low enough for the turned handles to stay in the score area
  d->AreaBottom = 42;
  d->IsSelected = 1;
  ListeRects liste = NouvelleListeRects();
  ASSERT_TRUE(RectsNuance(doc, haut, k, -1, false, liste));
  ASSERT_EQ(NbRectsListe(liste), 1);
  const Rect r = *GetRectListe(liste, 0);
  LibereListeRects(liste);
  ASSERT_GT(r.right - r.left, 3 * (r.bottom - r.top));
  ASSERT_GT((r.top + r.bottom) / 2 - (r.right - r.left) / 2, 4) << r.top << " " << r.left << " " << r.right;
  const int16_t cx = static_cast<int16_t>((r.left + r.right) / 2), cy = static_cast<int16_t>((r.top + r.bottom) / 2);
  const int16_t w = static_cast<int16_t>((r.right - r.left) / 2), h = static_cast<int16_t>((r.bottom - r.top) / 2);
  struct Cas {
    int16_t angle;
    int16_t dx, dy;  // the corners' offsets from the centre
    int16_t ax, ay;  // the other orientation's, left blank
  };
  for (const Cas& c : {Cas{0, w, h, h, w}, Cas{90, h, w, w, h}}) {
    GetNuance(haut, k)->Rotation = c.angle;
    testsupport::CurrentDrawingPort port(700, 400);
    Rect tout{0, 0, 400, 700};
    EraseRect(&tout);
    DessineSelectionNuances(doc);
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) {
        EXPECT_FALSE(Blanc(static_cast<int16_t>(cx + sx * c.dx), static_cast<int16_t>(cy + sy * c.dy)))
            << c.angle << " handle " << sx << sy;
        EXPECT_TRUE(Blanc(static_cast<int16_t>(cx + sx * c.ax), static_cast<int16_t>(cy + sy * c.ay)))
            << c.angle << " upright corner " << sx << sy;
      }
    // Not selected, or in state 2: no frame.
    GetNuance(haut, k)->IsSelected = 0;
    EraseRect(&tout);
    DessineSelectionNuances(doc);
    EXPECT_TRUE(Blanc(static_cast<int16_t>(cx + c.dx), static_cast<int16_t>(cy + c.dy))) << c.angle;
    GetNuance(haut, k)->IsSelected = 1;
  }
  LibereNuances(haut);
}

// A new object placed between the two staves of a brace takes scope 2; above the brace's
// first staff it keeps the remembered scope.
TEST_F(SuiviObjetsPortees, AnObjectBetweenTheStavesOfABraceTakesTheBracesStaves) {
  PartitionHandle score = doc->currentScore;
  ASSERT_GE(AjouteGroupePorteesSansTitre(score, SigneAccolade, 0, 0, 1, 0), 0);
  SetChoixPaletteNuances(7);
  const int32_t x = GetXOfTemps(score, testsupport::kNoire);
  const int32_t espace = static_cast<int32_t>(std::lround(InterlignePortee(*haut)));
  struct Cas {
    PorteeHandle staff;
    int32_t y;
    int16_t scope;
  };
  for (const Cas& c : {Cas{haut, OrigineNuances(haut) + espace, 2}, Cas{haut, (*haut)->frame.top + 2, 1},
                       Cas{bas, OrigineNuances(bas) - 6 * espace, 2}, Cas{bas, OrigineNuances(bas) + espace, 1}}) {
    NuanceRecord r{};
    const Point clic{static_cast<int16_t>(c.y), static_cast<int16_t>(x)};
    ASSERT_TRUE(NouvelleNuanceAuPoint(doc, c.staff, clic, true, &r));
    EXPECT_EQ(r.AppliedTo, c.scope) << "staff " << (*c.staff)->index << " y " << c.y;
  }
  SetChoixPaletteNuances(0);
}

// Removing a span written along the tablature asks the tablature for a new fingering.
TEST_F(SuiviObjetsPortees, RemovingASpanAsksTheTablatureForANewFingering) {
  GetStaffTable(haut, PartieFrettee);
  TablatureRecord** part = GetPartStaffRecord(haut);
  ASSERT_NE(part, nullptr);
  for (const auto& [kind, asked] : {std::pair{19, true}, std::pair{7, false}}) {
    const int16_t k = AjouteNuance(haut);
    InitNuance(GetNuance(haut, k), kind);
    (*part)->upToDate = 1;
    EXPECT_EQ(SupprimeNuance(haut, k, false), kNuanceSupprimee);
    EXPECT_EQ((*part)->upToDate == 0, asked) << kind;
  }
}

// A tempo mark is drawn only where the current view shows tempo marks; the general view does,
// and a hairpin beside it does not depend on it.
TEST_F(SuiviObjetsPortees, ATempoMarkIsDrawnOnlyWhenTheViewShowsTempoMarks) {
  struct Objet {
    int32_t kind, from;
  };
  int32_t index[2] = {};
  const Objet objets[2] = {{22, 0}, {1, testsupport::kNoire}};
  for (int i = 0; i < 2; ++i) {
    index[i] = AjouteNuance(haut);
    NuanceRecord* d = GetNuance(haut, index[i]);
    InitNuance(d, objets[i].kind);
    SetTitreNuance(d, objets[i].kind == 22 ? "Allegro" : "");
    d->AreaLeft = objets[i].from;
    d->AreaRight = objets[i].from + testsupport::kNoire / 2;
    d->AreaTop = 0;
    d->AreaBottom = 20;
  }
  auto encre = [&](int32_t n) {
    LongRect lr{};
    GetRectNuance(doc, haut, n, &lr);
    int32_t noirs = 0;
    for (int32_t v = lr.top; v < lr.bottom; ++v)
      for (int32_t h = lr.left; h < lr.right; ++h) noirs += Blanc(static_cast<int16_t>(h), static_cast<int16_t>(v)) ? 0 : 1;
    return noirs;
  };
  const int16_t vue = NouvelleVue(doc);
  ASSERT_GE(vue, 0);
  struct Cas {
    int16_t view;
    uint8_t displayTempo;
    bool tempoDrawn;
  };
  for (const Cas& c : {Cas{-1, 0, true}, Cas{vue, 0, false}, Cas{vue, 1, true}}) {
    GetViewRecord(doc, vue)->DisplayTempo = c.displayTempo;
    doc->currentView = c.view;
    EXPECT_EQ(VueMontreTempos(doc), c.tempoDrawn) << c.view << " " << +c.displayTempo;
    testsupport::CurrentDrawingPort port(700, 400);
    Rect tout{0, 0, 400, 700};
    EraseRect(&tout);
    IxelDrawLogClear();
    DessineNuancesPortee(haut, nullptr, 0, 0, 8 * testsupport::kNoire);
    EXPECT_EQ(std::strstr(IxelDrawLogText(), "\"Allegro\"") != nullptr, c.tempoDrawn) << c.view << " " << +c.displayTempo;
    EXPECT_GT(encre(index[1]), 0) << c.view << " " << +c.displayTempo;
  }
  doc->currentView = -1;
  LibereNuances(haut);
}

}  // namespace
namespace {

// A plain click with the dynamics tool on a head, inside the staff or just under it puts the
// "mf" or the hairpin a space below the lowest head or down stem under it; Shift keeps the
// click's place, and so does a click above the staff. A mark over the lyric line moves
// the line down clear of it.
TEST_F(SuiviObjetsPortees, APlainClickPutsAMarkBelowTheNotesAndTheLyricsBelowIt) {
  PartitionHandle score = doc->currentScore;
  // The second note's stem goes down, below the bottom line.
  reinterpret_cast<EvenementRecord*>(*(*haut)->events)[1].flags |= EvtHampeBas;
  RecalculePartition(score, 7);
  const int32_t espace = static_cast<int32_t>(std::lround(InterlignePortee(*haut)));
  const EvenementRecord second = reinterpret_cast<const EvenementRecord*>(*(*haut)->events)[1];
  const int32_t basHampe = GetYSymboleEcran(haut, 1) - OrigineNuances(haut) + GetLongueurHampeVue(haut, &second, 1);
  ASSERT_GT(basHampe, 0) << "the stem ends below the bottom line";
  const struct {
    int32_t kind, temps, y;  // y: the click below the base line, in spaces' quarters
    bool shift;
    int32_t hautMin, hautExact;  // the least top, or (when not INT32_MIN) the exact centred top
  } cases[] = {
      {7, 0, -4, false, espace, INT32_MIN},                              // on the first head
      {7, 0, -8, false, espace, INT32_MIN},                              // in the staff
      {1, 0, 2, false, espace, INT32_MIN},                               // a hairpin just below
      {7, testsupport::kNoire, -6, false, basHampe + espace, INT32_MIN}, // over the down stem
      {7, 0, -4, true, INT32_MIN, -espace},                              // Shift: where clicked
      {7, 0, -24, false, INT32_MIN, -6 * espace},                        // above the staff
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " at " << c.temps << " y " << c.y << (c.shift ? " shift" : ""));
    SetChoixPaletteNuances(c.kind);
    const int32_t x = GetXOfTemps(score, c.temps) + 2;
    const Point clic{static_cast<int16_t>(OrigineNuances(haut) + c.y * espace / 4), static_cast<int16_t>(x)};
    NuanceRecord r{};
    ASSERT_TRUE(NouvelleNuanceAuPoint(doc, haut, clic, c.shift, &r));
    if (c.hautExact != INT32_MIN) {
      EXPECT_NEAR((r.AreaTop + r.AreaBottom) / 2, c.hautExact, 1) << "centred on the click";
      EXPECT_LT(r.AreaTop, 0);
    } else {
      EXPECT_GE(r.AreaTop, c.hautMin);
      EXPECT_LE(r.AreaTop, c.hautMin + espace) << "no farther than it must";
    }
  }
  SetChoixPaletteNuances(7);
  NuanceRecord r{};
  ASSERT_TRUE(NouvelleNuanceAuPoint(doc, haut, Point{static_cast<int16_t>(OrigineNuances(haut) - espace), static_cast<int16_t>(GetXOfTemps(score, 0) + 2)}, false, &r));
  SetChoixPaletteNuances(0);
  // No lyrics under it: nothing moves.
  EXPECT_FALSE(LibereParolesSous(haut, &r));
  (*haut)->lyricsFlag = 1;
  ASSERT_GE(InsertTextBlock(haut, 0, 0, BlocTexteParoles, "Ev-en-ing", nullptr), 0);
  // The line just under the staff: the mark runs into it, and the line goes down clear of it.
  (*haut)->fichier.LyricsYPosition = static_cast<int16_t>((*haut)->baseLine + r.AreaTop);
  EXPECT_TRUE(LibereParolesSous(haut, &r));
  EXPECT_GE((*haut)->fichier.LyricsYPosition - (*haut)->baseLine + 2, r.AreaBottom + 2);
  EXPECT_LE((*haut)->fichier.LyricsYPosition - (*haut)->baseLine, r.AreaBottom + 2);
  EXPECT_GE((*haut)->staffHeight, (*haut)->fichier.LyricsYPosition) << "the band holds the line";
  EXPECT_FALSE(LibereParolesSous(haut, &r)) << "once clear it stays";
}

}  // namespace
namespace {

// Lyrics typed after the marks: the line goes down clear of the heads and down stems over its
// syllables and of a hairpin under the staff, and stays where nothing meets it; a mark above
// the staff does not move it.
TEST_F(SuiviObjetsPortees, LyricsTypedAfterTheMarksGoBelowTheHeadsAndTheHairpin) {
  PartitionHandle score = doc->currentScore;
  // The second note's stem goes down, below the bottom line.
  reinterpret_cast<EvenementRecord*>(*(*haut)->events)[1].flags |= EvtHampeBas;
  RecalculePartition(score, 7);
  int32_t dessusNotes = 0, dessousNotes = 0;
  EtendueNotesEntre(haut, 0, 2 * testsupport::kNoire, &dessusNotes, &dessousNotes);
  ASSERT_GT(dessousNotes, 0) << "the down stem ends below the bottom line";
  (*haut)->lyricsFlag = 1;
  ASSERT_GE(InsertTextBlock(haut, 0, 0, BlocTexteParoles, "Ev-en-ing", nullptr), 0);
  auto hautTexte = [&] { return (*haut)->fichier.LyricsYPosition - (*haut)->baseLine + 2; };
  auto poseLigne = [&](int32_t y) { (*haut)->fichier.LyricsYPosition = static_cast<int16_t>((*haut)->baseLine + y); };

  // Heads only: the line on the bottom line goes below the stem.
  poseLigne(0);
  EXPECT_TRUE(LibereParolesPortee(haut));
  EXPECT_GE(hautTexte(), dessousNotes + 2);
  EXPECT_LE(hautTexte(), dessousNotes + 4) << "no farther than it must";
  EXPECT_FALSE(LibereParolesPortee(haut)) << "once clear it stays";

  // A hairpin below the stem, over the line's text: the line goes below it too.
  NuanceRecord soufflet{};
  InitNuance(&soufflet, 1);
  soufflet.AreaLeft = 0;
  soufflet.AreaRight = 2 * testsupport::kNoire;
  soufflet.AreaTop = dessousNotes + 4;
  soufflet.AreaBottom = soufflet.AreaTop + 12;
  const int32_t k = AjouteNuance(haut);
  ASSERT_GE(k, 0);
  *GetNuance(haut, k) = soufflet;
  EXPECT_TRUE(LibereParolesPortee(haut));
  EXPECT_GE(hautTexte(), soufflet.AreaBottom + 2);
  EXPECT_GE((*haut)->staffHeight, (*haut)->fichier.LyricsYPosition) << "the band holds the line";

  // Above the staff a mark leaves the line where the heads put it.
  GetNuance(haut, k)->AreaTop = -60;
  GetNuance(haut, k)->AreaBottom = -48;
  poseLigne(0);
  LibereParolesPortee(haut);
  EXPECT_LE(hautTexte(), dessousNotes + 4);
  LibereNuances(haut);
}

// A hairpin clicked just after a bar line, centred on the click, starts in that bar.
TEST_F(SuiviObjetsPortees, AHairpinClickedAfterABarLineStartsInThatBar) {
  PartitionHandle score = doc->currentScore;
  const int32_t barre = GetTempsDebutMesure(score, 1);
  const int32_t espace = static_cast<int32_t>(std::lround(InterlignePortee(*haut)));
  SetChoixPaletteNuances(1);
  const int32_t x = GetXOfTemps(score, barre) + 4;
  NuanceRecord r{};
  ASSERT_TRUE(NouvelleNuanceAuPoint(doc, haut, Point{static_cast<int16_t>(OrigineNuances(haut) + espace), static_cast<int16_t>(x)}, false, &r));
  SetChoixPaletteNuances(0);
  EXPECT_EQ(r.AreaLeft, barre);
  EXPECT_GT(r.AreaRight, barre);
}

}  // namespace
