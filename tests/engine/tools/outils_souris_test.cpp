// The score view's mouse dispatcher: a mouse-down taken through the event dispatch reaches
// the tool of the edit mode, with the staff and the point under the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/PalettesSaisie.h"
#include "app/shell/Evenements.h"
#include "app/shell/OutilsPartition.h"
#include "app/shell/SaisieNotes.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ModesVue.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/SaisieCourante.h"
#include "engine/tools/OutilsSouris.h"
#include "support/FenetreShellDefilee.h"
#include "support/SourisMinutee.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelWindowTracking.h"

using namespace testsupport;

namespace {

// The tools the dispatcher called, in order: "tool staff index".
std::vector<std::string>& Appels() {
  static std::vector<std::string> v;
  return v;
}
bool gEnteteLePrend = false;

class Dispatcher : public FenetreShellDefilee {
 protected:
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    Appels().clear();
    gEnteteLePrend = false;
    RappelsOutilsSouris r{};
    r.modeEdition = GetModeEditionCourant;
    r.injecteSymbole = [](DocumentPartition*, PorteeHandle s, int32_t, int16_t status, int16_t fromKind, int16_t tool,
                          bool) -> int32_t {
      Appels().push_back("injecte " + std::to_string((*s)->index) + " " + std::to_string(status) +
                         std::to_string(fromKind) + std::to_string(tool));
      return 0;
    };
    r.selectionneTempsSouris = [](DocumentPartition*, int16_t, int16_t) -> int16_t {
      Appels().push_back("selection");
      return 1;
    };
    r.ecouteSouris = [](DocumentPartition*, PorteeHandle s, int16_t, int32_t) -> int16_t {
      Appels().push_back("ecoute " + std::to_string((*s)->index));
      return 1;
    };
    r.zoomAuPoint = [](DocumentPartition*, int16_t kind, int32_t) -> int16_t {
      Appels().push_back("zoom " + std::to_string(kind));
      return 1;
    };
    r.outilsEntete = [](DocumentPartition*, Point, Point) -> int16_t {
      Appels().push_back("entete");
      return gEnteteLePrend ? 1 : 0;
    };
    r.deplaceSymboleSouris = [](DocumentPartition*, int16_t, PorteeHandle s, int32_t index, Point, int32_t,
                                const LongRect*, bool) { Appels().push_back("deplace " + std::to_string((*s)->index) + " " + std::to_string(index)); };
    InstalleRappelsOutilsSouris(r);
  }
  void TearDown() override {
    InstalleOutilsPartition();
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    FenetreShellDefilee::TearDown();
  }
  // A global point on the first staff, `dh` pixels into the score area.
  Point SurPortee(int16_t dh) {
    PlacePorteesVueDefilee(d);
    Rect zone{};
    ZonePartition(d, 8, &zone);
    const Rect f = (*Portee0())->frame;
    return Global(Point{static_cast<int16_t>((f.top + f.bottom) / 2), static_cast<int16_t>(zone.left + dh)});
  }
  // A mouse-down with key `touche` held (-1 none).
  void Clic(Point global, int16_t touche = -1) {
    UpdatePlatformInputState(0, global, 0);
    if (touche >= 0) SetKeyCodeDown(touche, true);
    EventRecord e{};
    e.what = mouseDown;
    e.where = global;
    DispatchEvent(&e, nullptr, nullptr);
    if (touche >= 0) SetKeyCodeDown(touche, false);
  }
};

TEST_F(Dispatcher, EachEditModeReachesItsToolOnTheStaffUnderTheMouse) {
  struct Cas {
    int16_t mode;
    int32_t duree;
    int16_t touche;
    std::vector<std::string> attendu;
  } cas[] = {
      {1, 40320, -1, {"entete", "injecte 0 101"}},
      {1, 0, -1, {"entete", "selection"}},  // no duration, empty space: the selection gestures
      {3, 40320, -1, {"entete", "selection"}},
      {4, 40320, -1, {"entete", "selection"}},
      {5, 40320, -1, {"entete", "ecoute 0"}},
      {11, 40320, -1, {"entete", "zoom 11"}},
      {11, 40320, kToucheShift, {"entete", "zoom 12"}},
      {11, 40320, kToucheOption, {"entete", "zoom 13"}},
      {11, 40320, kToucheCommande, {"entete", "zoom 14"}},
  };
  for (const Cas& c : cas) {
    Appels().clear();
    SetModeEditionCourant(c.mode);
    SetDureeCourante(c.duree);
    Clic(SurPortee(300), c.touche);
    EXPECT_EQ(Appels(), c.attendu) << "mode " << c.mode << " duration " << c.duree << " key " << c.touche;
  }
}

TEST_F(Dispatcher, APressOnASymbolModifiesOrDragsIt) {
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 71, 64, 2, 0, false, false), 0);
  const Point sur = Global(SurSymbole(0));
  struct Cas {
    int16_t mode;
    int32_t duree;
    const char* attendu;
  } cas[] = {
      {3, 40320, "injecte 0 101"},  // applying the palettes to the symbol
      {1, 0, "injecte 0 101"},      // no duration chosen: the same
      {4, 40320, "deplace 0 0"},
  };
  for (const Cas& c : cas) {
    Appels().clear();
    SetModeEditionCourant(c.mode);
    SetDureeCourante(c.duree);
    Clic(sur);
    EXPECT_EQ(Appels(), (std::vector<std::string>{"entete", c.attendu})) << "mode " << c.mode;
  }
}

TEST_F(Dispatcher, TheStaffHeaderToolsComeFirstAndClicksOutsideTheScoreAreaGoNowhere) {
  gEnteteLePrend = true;
  Clic(SurPortee(300));
  EXPECT_EQ(Appels(), (std::vector<std::string>{"entete"}));
  Appels().clear();
  Rect zone{};
  ZonePartition(d, 8, &zone);
  // Below the area lies the navigation strip's first button: its popup closes with no choice.
  SetPopUpMenuScript([](MenuRef, void*) -> int16_t { return 0; }, nullptr);
  Clic(Global(Point{static_cast<int16_t>(zone.bottom + 2), static_cast<int16_t>(zone.left + 10)}));
  SetPopUpMenuScript(nullptr, nullptr);
  EXPECT_TRUE(Appels().empty());
}

TEST_F(Dispatcher, AClickOnAWindowBehindOnlyBringsItForward) {
  DocumentPartition* autre = NouveauDocumentMontre(docs);
  ASSERT_NE(autre, nullptr);
  ASSERT_EQ(FrontNonFloatingWindow(), &autre->window->window);
  // Out of the way of the first window's staves.
  const Point o = autre->window->window.port.globalOrigin;
  IxelMoveWindow(&autre->window->window, static_cast<int16_t>(o.h + 3000), o.v, false);
  SetDureeCourante(40320);
  Clic(SurPortee(300));
  EXPECT_TRUE(Appels().empty());
  EXPECT_EQ(FrontNonFloatingWindow(), &d->window->window);
  Clic(SurPortee(300));
  EXPECT_EQ(Appels(), (std::vector<std::string>{"entete", "injecte 0 101"}));
}

TEST(AttenteClic, APressHeldInPlaceForTheDoubleClickIntervalIsTrue) {
  const uint32_t intervalle = static_cast<uint32_t>(GetDoubleClickTime());
  const Point o{100, 200};
  auto a = [&](int16_t dv, int16_t dh) { return Point{static_cast<int16_t>(o.v + dv), static_cast<int16_t>(o.h + dh)}; };
  struct Cas {
    const char* nom;
    int16_t boutons;
    std::vector<EtapeSouris> suite;
    bool attendu;
  } cas[] = {
      {"released at once", 0, {}, false},
      {"held still", 1, {}, true},
      {"drifts 5 px across", 1, {{30, a(0, 5), 1}}, false},
      {"drifts 5 px up", 1, {{30, a(-5, 0), 1}}, false},
      {"moves exactly 4 px both ways", 1, {{30, a(4, -4), 1}}, true},
      {"released after a moment", 1, {{30, o, 0}}, false},
  };
  for (const Cas& c : cas) {
    const uint32_t t0 = TickCount();
    bool r = false;
    {
      SourisMinutee souris(o, c.boutons, c.suite);
      r = WaitClickOrDoubleClick();
    }
    const uint32_t duree = TickCount() - t0;
    EXPECT_EQ(r, c.attendu) << c.nom;
    // True waits the whole interval; false comes as soon as the mouse moves or is released.
    if (c.attendu)
      EXPECT_GE(duree, intervalle) << c.nom;
    else
      EXPECT_LT(duree, intervalle) << c.nom;
  }
  UpdatePlatformInputState(0, Point{0, 0}, 0);
}

TEST(AttenteClic, TheHoverOverrideOrTheToolkitsHoverStateGivesTheHoverLook) {
  EXPECT_FALSE(IsDessinSurvol());
  SetRedessinSurvolControle(true);
  EXPECT_TRUE(IsDessinSurvol());
  SetRedessinSurvolControle(false);
  EmpecheDessinSurvol(true);
  EXPECT_TRUE(IsDessinSurvol());
  EmpecheDessinSurvol(false);
  EXPECT_FALSE(IsDessinSurvol());
}

}  // namespace
