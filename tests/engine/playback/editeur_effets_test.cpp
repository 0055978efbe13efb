// The effects editor driven by a script: the rows and the graph's height by table, the help
// view of variants 0 and 1, values typed out of range, the multiband clicks, Cancel and OK on
// bare settings, and the unit it reopens on.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/EffetsPortees.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/playback/Playback.h"
#include "engine/playback/ReglagesFx.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/drawing/DessinEffets.h"
#include "engine/drawing/DessinPictures.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/DialogueEffets.h"
#include "engine/playback/EditeurEffets.h"
#include "engine/playback/EffetsFX.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/platform/PlatformInput.h"

using namespace testsupport;

namespace editeur_effets {
namespace {

// Joue runs the editor on the bare block p, without a score or staff, and the script plays the
// user. The editor's user items find what was clicked from the mouse, so a step places it before
// handing over the item. The last unit shown outlives the dialog, which is why a test that needs a
// given unit clicks it first.
class EditeurEffetsTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  ScriptDialogue script;
  ParamFx p{};
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the build tree's Rsrc/
    InitParamFx(&p);
  }
  // A drag path set with SetSuiviSouris is not cleared here: the tests that drag clear it in their
  // last step.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
  }
  // True when the dialog was closed by OK, false by Cancel. The script is taken out before
  // returning, so it drives this one dialog.
  bool Joue() {
    SetDialogScript(JoueScriptDialogue, &script);
    const bool ok = DialogueParamFx(&p, nullptr, nullptr);
    SetDialogScript(nullptr, nullptr);
    return ok;
  }
  // The mouse over a point of the dialog, for the user items that read it.
  static void Souris(DialogPtr d, Point local) {
    // The platform input takes global coordinates: the port rectangle's corner is subtracted and
    // the window's global origin added.
    const Point global{static_cast<int16_t>(local.v - d->window.port.portRect.top + d->window.port.globalOrigin.v),
                       static_cast<int16_t>(local.h - d->window.port.portRect.left + d->window.port.globalOrigin.h)};
    UpdatePlatformInputState(0, global, 0);
  }
  static Point Centre(const Rect& r) { return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)}; }
  // A click on unit j of the chain / on variant i.
  static PasDialogue Unite(int16_t j) {
    // Item 7 is the whole chain, so the unit is told by the mouse at its centre. j is captured by
    // value because the step runs long after this function has returned.
    return {7, [j](DialogPtr d) {
              Rect c{};
              GetDialogItemRect(d, 7, &c);
              Souris(d, Centre(RectUniteChaineFx(c, j)));
            }};
  }
  static PasDialogue Variante(int16_t i) {
    // As for the units, item 8 covers all the variants and the mouse picks one. The rectangle is
    // read when the step runs, since it belongs to the open dialog.
    return {8, [i](DialogPtr d) {
              Rect v{};
              GetDialogItemRect(d, 8, &v);
              Souris(d, Centre(RectVarianteFx(v, i)));
            }};
  }
  // Meant for use inside a step, while the editor is open. The check is an EXPECT because an
  // ASSERT cannot be used in a function that returns a value.
  static int16_t Bas() {
    Rect g{};
    EXPECT_TRUE(GetRectGrapheFx(&g));
    return g.bottom;
  }
};

TEST_F(EditeurEffetsTest, TheGraphGivesWayToTheRowsOfTheTableShown) {
  p.ResonatorType = 3;  // six rows
  p.PanningType = 2;    // one row
  p.ReverbType = 0;
  int16_t six = 0, une = 0, aucune = 0;
  int visibles = 0;
  script.pas = {Unite(0),
                {1, nullptr}};
  // The init capture copies the function that places the mouse before the assignment replaces it,
  // so the wrapper measures first and then still clicks. six is thus read as the dialog opens,
  // ahead of the click on unit 0.
  script.pas[0].avant = [&, f = script.pas[0].avant](DialogPtr d) {
    six = Bas();
    f(d);
  };
  // After the two insertions the steps are unit 0, unit 4, unit 5, OK. Indexes 2 and 3 below
  // therefore run with unit 4 and then unit 5 on show.
  script.pas.insert(script.pas.begin() + 1, Unite(4));
  script.pas.insert(script.pas.begin() + 2, Unite(5));
  script.pas[2].avant = [&, f = script.pas[2].avant](DialogPtr d) {
    une = Bas();
    // The rows' fields are four items apart: 24 for the first row, 28 for the second. With one
    // row, 28 is expected to be hidden, leaving two of these three.
    visibles = IsItemVisible(d, 24) + IsItemVisible(d, 28) + IsItemVisible(d, 26);
    f(d);
  };
  script.pas[3].avant = [&](DialogPtr d) {
    aucune = Bas();
    EXPECT_FALSE(IsItemVisible(d, 24));  // variant 0: no rows, no table flag
    EXPECT_FALSE(IsItemVisible(d, 22));
  };
  EXPECT_TRUE(Joue());
  // Six rows against one leave five fewer, and 105 / 5 makes 21 pixels a row given back to the
  // graph.
  EXPECT_EQ(une - six, 105);
  EXPECT_EQ(visibles, 2);  // the stereo row and its smoothing box
  EXPECT_GT(aucune, une);
  EXPECT_EQ(GetUniteCouranteFx(), 5);
}

TEST_F(EditeurEffetsTest, ItReopensOnTheUnitLastShown) {
  script.pas = {Unite(3), {1, nullptr}};
  EXPECT_TRUE(Joue());
  int16_t unite = -1;
  script = ScriptDialogue{};
  // Read before Cancel is handled and without any click on the chain, so the value is the unit the
  // editor opened on.
  script.pas = {{2, [&](DialogPtr) { unite = GetUniteCouranteFx(); }}};
  EXPECT_FALSE(Joue());
  EXPECT_EQ(unite, 3);
}

TEST_F(EditeurEffetsTest, AValueTypedOutOfRangeIsStoredAtItsBoundAndShownAfterTheNextEvent) {
  // Variant 4 of unit 5 has the time in item 24 and the power in item 28; 9999 is above the time's
  // bound of 5000.
  p.ReverbType = 4;  // time 200..5000, power 0..100
  char tape[32] = "", ensuite[32] = "";
  const int16_t initial = p.ReverbTime;
  int16_t stocke = -1;
  // The typing is the event that stores the bound; the field keeps its text while typed in.
  script.pas = {Unite(5),
                {24, [](DialogPtr d) { SetTexteItem(d, 24, "9999"); }},
                {22, [&](DialogPtr d) {
                   // This runs before item 22 is handled, so the field still shows what was typed.
                   // Handling 22 is the event that rewrites it, and the OK step then reads 5000.
                   GetTexteItem(d, 24, tape, sizeof tape);
                   stocke = p.ReverbTime;
                 }},
                {1, [&](DialogPtr d) { GetTexteItem(d, 24, ensuite, sizeof ensuite); }}};
  EXPECT_TRUE(Joue());
  EXPECT_EQ(stocke, initial);  // the dialog edits its own copy of the block until OK
  EXPECT_STREQ(tape, "9999");
  EXPECT_STREQ(ensuite, "5000");
  EXPECT_EQ(p.ReverbTime, 5000);
}

TEST_F(EditeurEffetsTest, CancelLeavesTheBlockAndOkKeepsTheEdits) {
  // A copy of the whole block, so the comparison after Cancel covers the fields the test never
  // names as well as the type changed by the variant click.
  const ParamFx avant = p;
  bool nomCache = false, ecouteCachee = false;
  script.pas = {Unite(5), Variante(4), {2, [&](DialogPtr d) {
                  // There is no effect object behind a bare block, so the items that need one are
                  // hidden, among them the name (11), copy (18) and paste (19).
                  nomCache = !IsItemVisible(d, 11) && !IsItemVisible(d, 13) && !IsItemVisible(d, 18) && !IsItemVisible(d, 19);
                  ecouteCachee = !IsItemVisible(d, 3) && !IsItemVisible(d, 21);
                }}};
  EXPECT_FALSE(Joue());
  EXPECT_EQ(std::memcmp(&avant, &p, sizeof p), 0);
  EXPECT_TRUE(nomCache);
  EXPECT_TRUE(ecouteCachee);

  script = ScriptDialogue{};
  script.pas = {Unite(5), Variante(4), {1, [](DialogPtr d) {
                  // Typed in OK's own step, with no event between the typing and the closing: OK
                  // itself has to take in the text of both fields.
                  SetTexteItem(d, 24, "3000");
                  SetTexteItem(d, 28, "60");
                }}};
  EXPECT_TRUE(Joue());
  EXPECT_EQ(p.ReverbType, 4);
  EXPECT_EQ(p.ReverbTime, 3000);
  EXPECT_EQ(p.ReverbPower, 60);
}

TEST_F(EditeurEffetsTest, TheMultibandAreaGivesBandsAndLevelsFromItsEdges) {
  // Rectangles are given as top, left, bottom, right. The multiband area starts 80 pixels in from
  // the left (210 to 290) and ends 48 above the bottom (300 to 252).
  const Rect g{10, 210, 300, 690};
  const Rect m = ZoneMultibandeFx(g);
  EXPECT_EQ(m.left, 290);
  EXPECT_EQ(m.bottom, 252);
  // Points are given as v, h. Bands run from 0 at the left edge to 10 at the right and levels from
  // 24 at the top to -24 at the bottom; the last two points lie outside and are held at the
  // nearest edge.
  struct Cas {
    Point p;
    int16_t bande, niveau;
  } cas[] = {
      {{m.top, m.left}, 0, 24},
      {{m.bottom, m.right}, 10, -24},
      {{static_cast<int16_t>((m.top + m.bottom) / 2), static_cast<int16_t>(m.right + 40)}, 10, 0},
      {{static_cast<int16_t>(m.top - 30), static_cast<int16_t>(m.left - 40)}, 0, 24},
  };
  for (const Cas& c : cas) {
    // Neither start value is a possible result, so an output left unwritten shows up as a failure.
    int16_t b = -1, n = -99;
    BandeAuPointFx(m, c.p, &b, &n);
    EXPECT_EQ(b, c.bande) << c.p.h << "," << c.p.v;
    EXPECT_EQ(n, c.niveau) << c.p.h << "," << c.p.v;
  }
}

TEST_F(EditeurEffetsTest, EveryTableNamesFieldsInsideTheSettingsAndEndsWithAClosingRow) {
  for (int16_t u = 0; u < kNbUnitesFx; ++u) {
    // Variants 0 and 1 have no parameters to set, so callers must expect a null table for them.
    EXPECT_EQ(TableParametresFx(u, 0), nullptr);
    EXPECT_EQ(TableParametresFx(u, 1), nullptr);
    for (int32_t a = 2; a < NbVariantesFx(u); ++a) {
      const LigneParametreFx* t = TableParametresFx(u, a);
      ASSERT_NE(t, nullptr) << u << " " << a;
      // The count leaves out the closing row, which is therefore t[n]. Its label is one of three
      // negative marks instead of a real label.
      const int16_t n = NbLignesTableFx(t);
      EXPECT_GE(n, 1);
      EXPECT_LE(n, kLignesFxMax);
      EXPECT_TRUE(t[n].label == -1 || t[n].label == -2 || t[n].label == -3);
      for (int16_t i = 0; i < n; ++i) {
        EXPECT_LT(t[i].min, t[i].max);
        EXPECT_GE(t[i].champ, 0);
        // champ is a byte offset into ParamFx and the value there takes two bytes, so the last
        // offset allowed is sizeof(ParamFx) - 2.
        EXPECT_LE(t[i].champ + 2, static_cast<int>(sizeof(ParamFx)));
      }
    }
  }
}

}  // namespace
}  // namespace editeur_effets

namespace editeur_effets {
namespace {

// Handling item 28 should move the focus there, which the next step reads. The field's top is kept
// just for the failure message, to tell where the row was laid out.
TEST_F(EditeurEffetsTest, AClickInARowsFieldTakesTheTyping) {
  p.ReverbType = 4;
  int16_t focus = 0, ou = 0;
  script.pas = {Unite(5), {28, nullptr}, {1, [&](DialogPtr d) {
                  focus = d->focusItem;
                  Rect r{};
                  GetDialogItemRect(d, 28, &r);
                  ou = r.top;
                }}};
  EXPECT_TRUE(Joue());
  EXPECT_EQ(focus, 28) << ou;
}

}  // namespace
}  // namespace editeur_effets

namespace editeur_effets {
namespace {

// The editor on effect objects of a staff of a score.
class EditeurEffetsPorteeTest : public EditeurEffetsTest {
 protected:
  DocumentUnePartition d;
  PorteeHandle staff = nullptr;
  void SetUp() override {
    EditeurEffetsTest::SetUp();
    ASSERT_NE(d.score, nullptr);
    staff = CreePorteeAvecClef(d.score, 0, 1, true);
    ASSERT_NE(staff, nullptr);
  }
  // The effects are freed while the document still exists: d is a member, destroyed after
  // TearDown. staff is null when SetUp stopped early.
  void TearDown() override {
    if (staff != nullptr) LibereFXPortee(staff);
    EditeurEffetsTest::TearDown();
  }
  // The pointer leads to the staff's own record. The tests finish with it before adding another
  // object or opening the dialog, and fetch the record again with GetFX afterwards; a new test
  // should do the same.
  ObjetFX* Objet(const char* nom, int32_t debut, int32_t fin) {
    const int16_t k = AjouteFX(staff);
    EXPECT_GE(k, 0);
    ObjetFX* e = GetFX(staff, k);
    InitFX(e);
    // snprintf cuts a long name to the size of Title and still ends it with a zero.
    std::snprintf(e->Title, sizeof e->Title, "%s", nom);
    e->AreaLeft = debut;
    e->AreaRight = fin;
    e->AreaTop = 4;
    e->AreaBottom = 36;
    return e;
  }
  // n counts the objects in the order Objet added them, from 0. The record is looked up at the
  // call, so it is the current one.
  bool JoueSur(int16_t n) {
    SetDialogScript(JoueScriptDialogue, &script);
    const bool ok = DialogueEffets(d.score, staff, GetFX(staff, n), nullptr, nullptr);
    SetDialogScript(nullptr, nullptr);
    return ok;
  }
};

TEST_F(EditeurEffetsPorteeTest, CancelGivesTheRecordAndTheScoresSelectionAndOptionsBack) {
  Objet("Salle", 40320, 80640);
  // The whole record is copied, so the byte comparison after Cancel covers the title, the place,
  // the icon and the settings together.
  const ObjetFX avant = *GetFX(staff, 0);
  (*d.score)->selectionStart = 1000;
  (*d.score)->selectionEnd = 2000;
  (*d.score)->playbackOptions[OptionBoucleLecture] = 0;
  (*d.score)->playbackOptions[OptionModePlageLecture] = 2;
  // The edits are spread over events, so some have already been handled by the time Cancel comes:
  // the variant, then the time in item 24. The title is changed in Cancel's own step.
  script.pas = {Unite(5), Variante(4), {22, [](DialogPtr dlg) { SetTexteItem(dlg, 24, "4000"); }},
                {2, [&](DialogPtr dlg) {
                   // What a preview leaves: another selection, the range played in a loop.
                   SetTexteItem(dlg, 11, "Autre");
                   (*d.score)->selectionStart = 5;
                   (*d.score)->selectionEnd = 6;
                   (*d.score)->playbackOptions[OptionBoucleLecture] = 1;
                   (*d.score)->playbackOptions[OptionModePlageLecture] = 1;
                 }}};
  EXPECT_FALSE(JoueSur(0));
  EXPECT_EQ(std::memcmp(&avant, GetFX(staff, 0), sizeof avant), 0);
  EXPECT_EQ((*d.score)->selectionStart, 1000);
  EXPECT_EQ((*d.score)->selectionEnd, 2000);
  EXPECT_EQ((*d.score)->playbackOptions[OptionBoucleLecture], 0);
  EXPECT_EQ((*d.score)->playbackOptions[OptionModePlageLecture], 2);
}

TEST_F(EditeurEffetsPorteeTest, PasteTakesTheCopiedSettingsButKeepsTheNameAndPlace) {
  ObjetFX* a = Objet("Salle", 40320, 80640);
  // Set before the second object is added, while the pointer is still known to be good.
  a->paramFx.ReverbType = 4;
  a->paramFx.ReverbTime = 4500;
  Objet("Cave", 161280, 241920);
  // Item 18 copies the first object's settings. They have to outlive this dialog, since the paste
  // happens in the next one, opened on the other object.
  script.pas = {{18, nullptr}, {1, nullptr}};
  EXPECT_TRUE(JoueSur(0));
  script = ScriptDialogue{};
  bool colleActif = false;
  // The state of the paste button is read before its click is handled, so it is active because of
  // the earlier copy alone.
  script.pas = {{19, [&](DialogPtr dlg) { colleActif = IsItemActif(dlg, 19); }}, {1, nullptr}};
  EXPECT_TRUE(JoueSur(1));
  EXPECT_TRUE(colleActif);
  const ObjetFX* b = GetFX(staff, 1);
  EXPECT_STREQ(b->Title, "Cave");
  EXPECT_EQ(b->AreaLeft, 161280);
  EXPECT_EQ(b->AreaRight, 241920);
  EXPECT_EQ(b->paramFx.ReverbType, 4);
  EXPECT_EQ(b->paramFx.ReverbTime, 4500);
  EXPECT_STREQ(GetFX(staff, 0)->Title, "Salle");
}

}  // namespace
}  // namespace editeur_effets

namespace editeur_effets {
namespace {

// A press in the graph at a dialog point, then the drag's positions (none: a click).
PasDialogue Presse(std::function<Point(DialogPtr)> ou, std::function<std::vector<Point>(DialogPtr)> suivi = nullptr) {
  // Item 9 is the graph. The press point and the drag are given as functions because the handles
  // they start from exist only once the editor shows the unit. They are captured by value, as the
  // step outlives this call.
  return {9, [ou, suivi](DialogPtr d) {
            const Point p = ou(d);
            const Point global{static_cast<int16_t>(p.v - d->window.port.portRect.top + d->window.port.globalOrigin.v),
                               static_cast<int16_t>(p.h - d->window.port.portRect.left + d->window.port.globalOrigin.h)};
            UpdatePlatformInputState(0, global, 0);
            // Static, so that the positions are still there after this function returns, when the
            // editor follows the drag. The next press overwrites them.
            static std::vector<Point> positions;
            positions = suivi ? suivi(d) : std::vector<Point>{};
            // A press without a drag passes null and 0, which also drops the path left by an
            // earlier press.
            SetSuiviSouris(positions.empty() ? nullptr : positions.data(), static_cast<int32_t>(positions.size()));
          }};
}
// Rows count from 0 in the order of the table shown. The editor must be open; when there is no
// such handle the test fails and an empty rectangle comes back.
Rect Poignee(int16_t row) {
  Rect r{};
  EXPECT_TRUE(GetPoigneeLigneFx(row, &r));
  return r;
}
// The y of value v on area a, with lo at the bottom and hi at the top. On a height of 200, -50 in
// -100..100 lies 50 * 200 / 200 = 50 pixels above the bottom.
int16_t Y(const Rect& a, int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(a.bottom - (v - lo) * (a.bottom - a.top) / (hi - lo)); }

TEST_F(EditeurEffetsTest, TheMultibandLevelsFollowClicksAtTheAreasEdges) {
  p.EqualizerType = 3;
  // Row 1's handle is the whole multiband area here. The second press stays one pixel inside,
  // since a rectangle's bottom and right edges are not part of it.
  script.pas = {Unite(3),
                Presse([](DialogPtr) { const Rect m = Poignee(1); return Point{m.top, m.left}; }),
                Presse([](DialogPtr) { const Rect m = Poignee(1); return Point{static_cast<int16_t>(m.bottom - 1), static_cast<int16_t>(m.right - 1)}; }),
                {1, [](DialogPtr) { SetSuiviSouris(nullptr, 0); }}};
  EXPECT_TRUE(Joue());
  EXPECT_EQ(p.MultibandEQLevels[0], 24);
  EXPECT_EQ(p.MultibandEQLevels[10], -24);
  // A click sets the band under it and no other, so the nine between the two ends keep 0.
  for (int i = 1; i < 10; ++i) EXPECT_EQ(p.MultibandEQLevels[i], 0) << i;
}

// The rows are start, minimum, maximum and period, so the handles used are 1 and 3 and the
// period's field is item 24 + 4 * 3 = 36.
TEST_F(EditeurEffetsTest, TheLfoHandlesStopAtEachOtherAndAPeriodDragBackChangesNothing) {
  p.PanningType = 3;
  p.LFOPanningStartValue = 0;
  p.LFOPanningMinValue = -50;
  p.LFOPanningMaxValue = 50;
  p.LFOPanningPeriod = 2000;
  int16_t periode = 0;
  // The top of the area stands for 100, beyond the maximum of 50, so the drag asks for more than
  // the minimum may take.
  script.pas = {Unite(4),
                // The minimum's handle dragged to the top of the area.
                Presse([](DialogPtr) { const Rect a = Poignee(1); return Point{Y(a, -50, -100, 100), a.left}; },
                       [](DialogPtr) { const Rect a = Poignee(1); return std::vector<Point>{{a.top, a.left}}; }),
                // The period: right, then back where the press was.
                Presse([](DialogPtr) { const Rect a = Poignee(3); return Point{static_cast<int16_t>(a.top + 30), static_cast<int16_t>(a.left + 120)}; },
                       [](DialogPtr) {
                         const Rect a = Poignee(3);
                         // The drag goes 80 pixels right and returns to the press point. With no
                         // net movement the period must come back to exactly 2000, with no
                         // rounding picked up on the way.
                         return std::vector<Point>{{static_cast<int16_t>(a.top + 30), static_cast<int16_t>(a.left + 200)},
                                                   {static_cast<int16_t>(a.top + 30), static_cast<int16_t>(a.left + 120)}};
                       }),
                {1, [&](DialogPtr d) {
                   SetSuiviSouris(nullptr, 0);
                   // The field is read as well as the block, to check that the text shown followed
                   // the drag back.
                   periode = GetValTexteItem(d, 36);
                 }}};
  EXPECT_TRUE(Joue());
  EXPECT_EQ(p.LFOPanningMinValue, 50);  // stopped at the maximum
  EXPECT_EQ(p.LFOPanningMaxValue, 50);
  EXPECT_EQ(p.LFOPanningPeriod, 2000);
  EXPECT_EQ(periode, 2000);
}

TEST_F(EditeurEffetsTest, TheReverbPowerHandleIsTakenNearTheLeftEdgeOnly) {
  p.ReverbType = 4;
  p.ReverbTime = 3000;
  p.ReverbPower = 40;
  int16_t apresLoin = -1;
  // Both presses are at the height of power 40 and both drags go to the top, which stands for 100.
  // Their distance from the left edge, 60 pixels and then 10, is the one difference between them.
  script.pas = {Unite(5),
                // At the power's height but far from the left edge: no handle.
                Presse([](DialogPtr) { const Rect a = Poignee(1); return Point{Y(a, 40, 0, 100), static_cast<int16_t>(a.left + 60)}; },
                       [](DialogPtr) { const Rect a = Poignee(1); return std::vector<Point>{{a.top, static_cast<int16_t>(a.left + 60)}}; }),
                Presse([&](DialogPtr d) {
                         // Read before the second press is handled, so it shows what the first
                         // drag did: nothing, the power is still 40.
                         apresLoin = GetValTexteItem(d, 28);
                         const Rect a = Poignee(1);
                         return Point{Y(a, 40, 0, 100), static_cast<int16_t>(a.left + 10)};
                       },
                       [](DialogPtr) { const Rect a = Poignee(1); return std::vector<Point>{{a.top, static_cast<int16_t>(a.left + 10)}}; }),
                {1, [](DialogPtr) { SetSuiviSouris(nullptr, 0); }}};
  EXPECT_TRUE(Joue());
  EXPECT_EQ(apresLoin, 40);
  EXPECT_EQ(p.ReverbPower, 100);
  // Neither drag may take hold of the time's handle instead.
  EXPECT_EQ(p.ReverbTime, 3000);
}

}  // namespace
}  // namespace editeur_effets

namespace editeur_effets {
namespace {

TEST_F(EditeurEffetsPorteeTest, TheIconButtonHandsTheObjectsIconToTheIconEditor) {
  const uint8_t premier = Objet("Salle", 0, 40320)->iconePixels[0];
  // The hook writes 7 into the first pixel; if it were already 7, the check after Cancel would
  // prove nothing.
  ASSERT_NE(premier, 7);
  DialogHooks h = GetDialogHooks();
  // The hooks are shared by the process. One is replaced in a copy of the current set, and the
  // earlier set goes back before the last checks.
  const DialogHooks avant = h;
  h.iconeEffet = [](uint8_t* table, uint8_t* pixels) {
    // A colour entry takes four bytes, so entry 7 starts at byte 28. Changing both the table and a
    // pixel shows that the two arrays are handed over.
    table[4 * 7] = 0xAB;
    pixels[0] = 7;
    return true;
  };
  InstallDialogHooks(h);
  // Item 16 opens the icon editor. The hook writes its changes at once, so Cancel has to undo them
  // while OK keeps them.
  script.pas = {{16, nullptr}, {2, nullptr}};
  EXPECT_FALSE(JoueSur(0));  // Cancel gives the icon back too
  EXPECT_EQ(GetFX(staff, 0)->iconePixels[0], premier);
  script = ScriptDialogue{};
  script.pas = {{16, nullptr}, {1, nullptr}};
  EXPECT_TRUE(JoueSur(0));
  InstallDialogHooks(avant);
  EXPECT_EQ(GetFX(staff, 0)->iconePixels[0], 7);
  EXPECT_EQ(GetFX(staff, 0)->iconeCouleurs[4 * 7], 0xAB);
}

// The choose button hands the effects' shared file to the icon chooser and loads the icon chosen
// there; the file offers one icon for each effect family, each drawn in colours of its own.
struct IconesOffertes {
  // Stays -1 if the hook is never called, which the check for a value above 0 then catches.
  int16_t fichier = -1;
  int count = 0, distinctes = 0, pauvres = 0;
  // Points into a vector of the running test, so it is good only until that test ends.
  ObjetFX* attendue = nullptr;
};
// The hook's lambda captures nothing, so it reports through this global; the test resets it before
// use.
IconesOffertes gIcones;

TEST_F(EditeurEffetsPorteeTest, TheChooseButtonLoadsTheIconChosenAmongThoseOfTheSharedFile) {
  Objet("Salle", 0, 40320);
  std::vector<ObjetFX> attendue(1);
  gIcones = IconesOffertes{};
  gIcones.attendue = attendue.data();
  DialogHooks h = GetDialogHooks();
  const DialogHooks avant = h;
  h.choisitIconeEffet = [](int16_t fichier) -> int16_t {
    gIcones.fichier = fichier;
    // Get1Resource looks in the current resource file alone. The chooser makes the shared file
    // current for the search and puts the former one back before returning to the editor.
    const int16_t courant = CurResFile();
    UseResFile(fichier);
    std::vector<std::vector<uint8_t>> vues;
    for (int16_t id = 5000; id < 10030; ++id) {
      Handle r = Get1Resource(FourCC("cicn"), id);
      if (r == nullptr) continue;
      // The resource was fetched to see whether the id exists; InitIconeObjet is given the id, not
      // this handle.
      ReleaseResource(r);
      ++gIcones.count;
      std::vector<ObjetFX> fx(1);
      // An icon that fails to load has been counted but never reaches vues, so the later
      // comparison of distinctes with count fails.
      if (!InitIconeObjet(id, fx.data())) continue;
      std::vector<uint8_t> pixels(fx[0].iconePixels, fx[0].iconePixels + kTailleIconeFX);
      std::vector<bool> utilisees(256, false);
      for (uint8_t v : pixels) utilisees[v] = true;
      // Pixels are indexes into the icon's colours. Fewer than four different indexes in the whole
      // icon counts as poor.
      if (std::count(utilisees.begin(), utilisees.end(), true) < 4) ++gIcones.pauvres;
      if (std::find(vues.begin(), vues.end(), pixels) == vues.end()) vues.push_back(pixels);
    }
    gIcones.distinctes = static_cast<int>(vues.size());
    UseResFile(courant);
    // The same icon is loaded into the test's own record, which gives the pixels and colours
    // expected after the editor loads the id returned here.
    InitIconeObjet(5004, gIcones.attendue);
    return 5004;
  };
  InstallDialogHooks(h);
  script.pas = {{15, nullptr}, {1, nullptr}};
  const bool ok = JoueSur(0);
  InstallDialogHooks(avant);
  // Checked once the hooks are back, so a failure does not leave this chooser installed for other
  // tests.
  EXPECT_TRUE(ok);
  EXPECT_GT(gIcones.fichier, 0);
  EXPECT_GE(gIcones.count, 12);
  EXPECT_EQ(gIcones.distinctes, gIcones.count);
  EXPECT_EQ(gIcones.pauvres, 0);
  EXPECT_EQ(std::memcmp(GetFX(staff, 0)->iconePixels, attendue[0].iconePixels, kTailleIconeFX), 0);
  EXPECT_EQ(std::memcmp(GetFX(staff, 0)->iconeCouleurs, attendue[0].iconeCouleurs, kTailleIconeFX), 0);
}

TEST_F(EditeurEffetsPorteeTest, TheStyleButtonGivesTheNamesStyleToTheTextStyleDialog) {
  ObjetFX* e = Objet("Salle", 0, 40320);
  e->style.font = 3;
  e->style.size = 12;
  e->style.face = 0x80;  // the owner's bit stays
  DialogHooks h = GetDialogHooks();
  const DialogHooks avant = h;
  // Static so that a lambda without captures can write to it; it keeps its value between runs and
  // is therefore cleared just below.
  static int16_t vuTaille = 0;
  vuTaille = 0;
  h.styleTexte = [](StyleTexte* s) {
    vuTaille = s->size;
    s->size = 18;
    // The dialog's side sets just the low bit. Joined with the 0x80 the object already had, the
    // stored face must be 0x81.
    s->face = 1;
    s->red = 0xFF00;
    return true;
  };
  InstallDialogHooks(h);
  bool montre = false;
  script.pas = {{12, [&](DialogPtr dlg) { montre = IsItemVisible(dlg, 12); }}, {1, nullptr}};
  EXPECT_TRUE(JoueSur(0));
  InstallDialogHooks(avant);
  EXPECT_TRUE(montre);
  EXPECT_EQ(vuTaille, 12);
  const ObjetFX* apres = GetFX(staff, 0);
  EXPECT_EQ(apres->style.size, 18);
  EXPECT_EQ(apres->style.face, 0x81);
  EXPECT_EQ(apres->style.red, 0xFF00);
  // The hook leaves the font alone, so it must come back unchanged along with the fields that did
  // change.
  EXPECT_EQ(apres->style.font, 3);
}

// Every picture the editor draws is in its shared file and plays into its box: the units, each
// unit's variants, the frames, the marks, the handles and the buttons' faces.
TEST_F(EditeurEffetsTest, TheSharedFileHoldsEveryPictureTheEditorDraws) {
  ASSERT_TRUE(OuvreRessourcesEffets());
  std::vector<int16_t> ids = {10001, 10002, 10044, 10045, 10046, 6100, 6101, 6102, 11010, 305, 910, 911};
  for (int16_t j = 0; j < kNbUnitesFx; ++j) {
    ids.push_back(static_cast<int16_t>(10003 + j));
    // Five ids are set aside for each unit: variant 2 of unit 3 is 10009 + 15 + 2 = 10026. A sixth
    // variant would run into the next unit's pictures.
    for (int16_t i = 0; i < NbVariantesFx(j); ++i) ids.push_back(static_cast<int16_t>(10009 + 5 * j + i));
  }
  PortRecord* port = NewOffscreenPort(40, 40, 32, 1);
  ASSERT_NE(port, nullptr);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(port);
  for (const int16_t id : ids) {
    const Rect r{0, 0, 32, 32};
    // The square is wiped to white for each picture, so marks left by the one before are not
    // counted.
    RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&blanc);
    EraseRect(&r);
    ASSERT_TRUE(DessinePictureEchelle(&r, id, 100)) << "picture " << id;
    // The row length in bytes comes from the port and may exceed 40 * 4, so rows are stepped with
    // it and not with the width.
    int32_t ligne = 0;
    const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, nullptr, &ligne));
    ASSERT_NE(base, nullptr);
    int32_t marques = 0;
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x) {
        const uint8_t* px = base + y * ligne + x * 4;
        // A pixel counts as drawn when one of its first three bytes is clearly below white. More
        // than 8 of the 1024 are asked for, so a picture that plays but leaves the square blank
        // fails.
        if (px[0] < 200 || px[1] < 200 || px[2] < 200) ++marques;
      }
    EXPECT_GT(marques, 8) << "picture " << id << " draws something";
  }
  // The former port is made current again before this one is disposed of, so the current port
  // never points to a freed one.
  SetPort(avant);
  DisposePort(port);
  FermeRessourcesEffets();
}

// Values to pixels on an axis and back, as the graph and the voice editor scale them: the
// division's remainder kept, an empty range or span never divided by, a range below 0.
TEST(EchelleGrapheFx, ValuesToPixelsAndBack) {
  // The pixel is (v - lo) * span / (hi - lo): 1 in 0..3 over 100 gives 100 / 3 = 33, remainder 1,
  // and -10 in -20..20 over 80 gives 800 / 40 = 20.
  struct Cas {
    int32_t v, lo, hi, span, pixel, reste;
  } const cas[] = {
      {50, 0, 100, 200, 100, 0}, {1, 0, 3, 100, 33, 1}, {-10, -20, 20, 80, 20, 0},
      {7, 7, 7, 100, 0, 0},  // empty range
      {100, 0, 100, 0, 0, 0},
  };
  for (const Cas& c : cas) {
    // Started at -1 so that the empty range, which skips the division, is seen to write a
    // remainder of 0 too.
    int32_t reste = -1;
    EXPECT_EQ(ValeurVersPixel(c.v, c.lo, c.hi, c.span, &reste), c.pixel) << c.v << " " << c.lo << ".." << c.hi;
    EXPECT_EQ(reste, c.reste) << c.v;
  }
  // The remainder is optional: null gives the same pixel.
  EXPECT_EQ(ValeurVersPixel(1, 0, 3, 100, nullptr), 33);
  EXPECT_EQ(PixelVersValeur(100, 0, 100, 200), 50);
  EXPECT_EQ(PixelVersValeur(20, -20, 20, 80), -10);
  // 33 * 3 / 100 is 99 / 100, cut to 0, so a value of 1 placed at pixel 33 does not come back.
  // Round trips hold when the span is at least as fine as the range, as in the loop below.
  EXPECT_EQ(PixelVersValeur(33, 0, 3, 100), 0) << "truncated";
  EXPECT_EQ(PixelVersValeur(5, 10, 20, 0), 10) << "an empty span";
  // A value's pixel maps back to the value on a span as wide as the range.
  for (int32_t v = -50; v <= 50; v += 7) EXPECT_EQ(PixelVersValeur(ValeurVersPixel(v, -50, 50, 100, nullptr), -50, 50, 100), v);
}

}  // namespace
}  // namespace editeur_effets
