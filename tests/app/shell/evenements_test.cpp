// Event dispatch: title-bar drags of score windows, update events, suspend and resume, and
// content clicks that turn into another event.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <chrono>
#include <thread>
#include <vector>

#include "app/shell/Evenements.h"
#include "app/shell/EvenementsHautNiveau.h"
#include "app/shell/Shell.h"
#include "engine/dialoghelpers/DialogFixture.h"
#include "engine/drawing/Curseurs.h"
#include "engine/editing/Fenetres.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelHighLevelEvents.h"
#include "toolkit/windows/IxelWindowTracking.h"

namespace {

constexpr int16_t kZoomDocument = 8;

struct FenetrePartition {
  DocumentPartition doc{};
  WindowPtr window = nullptr;
};

// A score window of the kind whose content spans (top, left) to 100 down and 150 across.
FenetrePartition* NouvelleFenetrePartition(int32_t kind, int16_t top, int16_t left) {
  auto* f = new FenetrePartition;
  f->doc.kind = kind;
  std::snprintf(f->doc.path, sizeof f->doc.path, "%s", "/tmp/scores/Suite.vor");
  Rect bounds{top, left, static_cast<int16_t>(top + 100), static_cast<int16_t>(left + 150)};
  f->window = NewWindow(nullptr, &bounds, "Suite", true, kZoomDocument, kInFront, true, &f->doc);
  SetMagicWindow(f->window, kMagicFenetreDocument);
  return f;
}

Point Origine(WindowPtr w) { return w->port.globalOrigin; }

// The first point of the title bar (10 above the content) that FindWindow gives as a drag.
Point PointBarreTitre(WindowPtr w) {
  const Point at = Origine(w);
  for (int16_t h = at.h; h < at.h + 150; ++h) {
    WindowPtr hit = nullptr;
    if (FindWindow(Point{static_cast<int16_t>(at.v - 10), h}, &hit) == inDrag && hit == w)
      return Point{static_cast<int16_t>(at.v - 10), static_cast<int16_t>(h + 40)};
  }
  ADD_FAILURE() << "no drag area on the title bar";
  return at;
}

// Presses at start with the modifiers and dispatches the mouse-down while a second thread
// moves the mouse by (dv, dh) and releases the button.
void Glisse(Point start, int16_t dv, int16_t dh, uint16_t modifiers) {
  UpdatePlatformInputState(modifiers, start, 1);
  const Point end{static_cast<int16_t>(start.v + dv), static_cast<int16_t>(start.h + dh)};
  std::thread mouse([end, modifiers] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    UpdatePlatformInputState(modifiers, end, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    UpdatePlatformInputState(modifiers, end, 0);
  });
  EventRecord event{};
  event.what = mouseDown;
  event.where = start;
  event.modifiers = modifiers;
  DispatchEvent(&event, nullptr, nullptr);
  mouse.join();
}

int gMenusSurgis = 0;

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
    gMenusSurgis = 0;
  }
  void TearDown() override {
    SetPopUpMenuScript(nullptr, nullptr);
    while (GetWindowListHead() != nullptr) DisposeWindow(GetWindowListHead());
    for (FenetrePartition* f : fenetres_) delete f;
    UpdatePlatformInputState(0, Point{0, 0}, 0);
  }
  FenetrePartition* Fenetre(int32_t kind, int16_t top, int16_t left) {
    fenetres_.push_back(NouvelleFenetrePartition(kind, top, left));
    return fenetres_.back();
  }
  std::vector<FenetrePartition*> fenetres_;
};

TEST_F(Dispatch, CommandDragOnAScoreTitleBarPopsUpItsPathMenu) {
  FenetrePartition* f = Fenetre(0, 100, 100);
  SetPopUpMenuScript([](MenuRef menu, void*) -> int16_t {
    ++gMenusSurgis;
    EXPECT_EQ(CountMenuItems(menu), 4);  // the file, then /tmp, /tmp/scores and the file's folder
    return 0;
  }, nullptr);
  const Point before = Origine(f->window);
  Glisse(PointBarreTitre(f->window), 30, 40, cmdKey);
  EXPECT_EQ(gMenusSurgis, 1);
  EXPECT_EQ(Origine(f->window).v, before.v);
  EXPECT_EQ(Origine(f->window).h, before.h);

  Glisse(PointBarreTitre(f->window), 30, 40, 0);  // without the command key it moves
  EXPECT_EQ(gMenusSurgis, 1);
  EXPECT_EQ(Origine(f->window).v, before.v + 30);
  EXPECT_EQ(Origine(f->window).h, before.h + 40);
}

TEST_F(Dispatch, AnAuxiliaryScoreWindowMovesByItsTitleOnlyInFront) {
  for (int32_t kind : {1, 2}) {
    FenetrePartition* aux = Fenetre(kind, 300, 300);
    FenetrePartition* front = Fenetre(0, 100, 100);
    ASSERT_EQ(FrontWindow(), front->window);
    const Point before = Origine(aux->window);
    Glisse(PointBarreTitre(aux->window), 20, 20, 0);
    EXPECT_EQ(Origine(aux->window).v, before.v) << kind;
    EXPECT_EQ(FrontWindow(), front->window) << kind;

    IxelSelectWindow(aux->window);
    Glisse(PointBarreTitre(aux->window), 20, 20, 0);
    EXPECT_EQ(Origine(aux->window).v, before.v + 20) << kind;
    DisposeWindow(front->window);
    DisposeWindow(aux->window);
  }
}

TEST_F(Dispatch, UpdatesAreDrawnOnlyForDialogWindows) {
  FenetrePartition* f = Fenetre(0, 100, 100);
  DialogPtr dialog = testsupport::DialogOfItems({{8, {10, 10, 30, 100}, "Text"}});
  const Rect all{0, 0, 100, 150};
  for (WindowPtr w : {f->window, &dialog->window}) {
    SetWindowUpdateRect(w, &all);
    EventRecord event{};
    event.what = updateEvt;
    event.message = reinterpret_cast<uint64_t>(w);
    DispatchEvent(&event, nullptr, nullptr);
  }
  // The plain window keeps its update region; the dialog's was drawn and cleared.
  EXPECT_FALSE(RgnIsEmpty(f->window->updateRegion));
  EXPECT_TRUE(RgnIsEmpty(dialog->window.updateRegion));
}

TEST_F(Dispatch, SuspendThenResumeLeavesTheFrontScoreWindowActive) {
  FenetrePartition* f = Fenetre(0, 100, 100);
  const Rect bar{0, 150, 100, 166};
  f->doc.barreDefilementV = NewControl(f->window, &bar, "", true, 0, 0, 10, kScrollBarProc, 0);
  ASSERT_TRUE(f->window->hilited);
  EventRecord event{};
  event.what = osEvt;
  event.message = 0x01000000;  // suspend
  DispatchEvent(&event, nullptr, nullptr);
  EXPECT_FALSE(IsAppActive());
  EXPECT_FALSE(EstApplicationActive());
  EXPECT_FALSE(f->window->hilited);

  event.message = 0x01000001;  // resume
  DispatchEvent(&event, nullptr, nullptr);
  EXPECT_TRUE(IsAppActive());
  EXPECT_TRUE(EstApplicationActive());
  EXPECT_TRUE(f->window->hilited);
  EXPECT_EQ((*f->doc.barreDefilementV)->hilite, 0);

  event.message = 0x02000000;  // another OS event changes nothing
  DispatchEvent(&event, nullptr, nullptr);
  EXPECT_TRUE(IsAppActive());
}

TEST_F(Dispatch, AContentClickRewrittenIntoAHighLevelEventIsServedInTheSameCall) {
  FenetrePartition* f = Fenetre(0, 100, 100);
  // A real open-documents event, as the single-instance hand-off posts it.
  ASSERT_TRUE(PostOpenDocumentEvent("/tmp/Etude.vor"));
  EventRecord rewritten{};
  ASSERT_TRUE(GetNextEvent(EventKindMask(kHighLevelEvent), &rewritten, 0));
  ASSERT_EQ(rewritten.what, kHighLevelEvent);
  SetReecritureClicContenu(&rewritten);
  EventRecord event{};
  event.what = mouseDown;
  event.where = Point{static_cast<int16_t>(Origine(f->window).v + 50), static_cast<int16_t>(Origine(f->window).h + 50)};
  DispatchEvent(&event, nullptr, nullptr);
  EXPECT_EQ(GetDernierEvenementHautNiveau(), rewritten.message);
  EXPECT_EQ(event.what, kHighLevelEvent);
}

}  // namespace

namespace {

// The first point of the title bar that FindWindow gives as the window's proxy icon.
bool PointIcone(WindowPtr w, Point* out) {
  const Point at = Origine(w);
  for (int16_t v = static_cast<int16_t>(at.v - 22); v < at.v; ++v)
    for (int16_t h = static_cast<int16_t>(at.h - 10); h < at.h + 150; ++h) {
      WindowPtr hit = nullptr;
      if (FindWindow(Point{v, h}, &hit) == inWindowMenu && hit == w) {
        *out = Point{v, h};
        return true;
      }
    }
  return false;
}

}  // namespace

// A click on the proxy icon goes to the path area, which this platform leaves alone: the
// document keeps its path, no path menu pops up (Command held) and nothing moves.
TEST_F(Dispatch, AProxyIconClickLeavesTheScoreWindowAndItsPath) {
  FenetrePartition* f = Fenetre(0, 100, 100);
  Point icone{};
  ASSERT_TRUE(PointIcone(f->window, &icone));
  SetPopUpMenuScript([](MenuRef, void*) -> int16_t {
    ++gMenusSurgis;
    return inWindowMenu;
  }, nullptr);
  const Point before = Origine(f->window);
  Glisse(icone, 0, 0, cmdKey);
  EXPECT_EQ(gMenusSurgis, 0);
  EXPECT_STREQ(f->doc.path, "/tmp/scores/Suite.vor");
  EXPECT_EQ(Origine(f->window).v, before.v);
  EXPECT_EQ(Origine(f->window).h, before.h);
  EXPECT_EQ(FrontWindow(), f->window);
}

namespace {
int64_t gHorlogeEvenements = 1000;
int64_t HorlogeEvenements() { return gHorlogeEvenements; }
}  // namespace

// A key and a click are activities: the time between them counts as use.
TEST(DispatchUtilisation, KeysAndClicksCountAsUse) {
  SetHorlogeUtilisation(HorlogeEvenements);
  gHorlogeEvenements = 1000;
  EventRecord event{};
  event.what = keyDown;
  event.message = 'a';
  DispatchEvent(&event, nullptr, nullptr);
  gHorlogeEvenements += 7000;
  event = EventRecord{};
  event.what = mouseDown;
  event.where = Point{-20000, -20000};
  DispatchEvent(&event, nullptr, nullptr);
  uint32_t utilisation = 0;
  GetTempsCumules(nullptr, &utilisation);
  EXPECT_EQ(utilisation, 7u);
  SetHorlogeUtilisation(nullptr);
}
