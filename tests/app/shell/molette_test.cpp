// The mouse wheel over dialog items and the feedback of a dragged list row.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <string>

#include "app/shell/DialoguesApplication.h"
#include "app/shell/Molette.h"
#include "app/shell/Shell.h"
#include "engine/dialoghelpers/DialogFixture.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "support/ScoreHelpers.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// The wheel of delta notches at the dialog's local point, as the event pump sends it.
OSStatus Cran(DialogPtr dialog, Point local, int32_t delta) {
  // The handler gets the mouse in global coordinates, so the local point is shifted by the port's
  // origin.
  const Point at = dialog->window.port.globalOrigin;
  // Vertical comes first, as in a Point: local {20, 50} is sent as origin.v + 20, origin.h + 50.
  const int16_t where[2] = {static_cast<int16_t>(at.v + local.v), static_cast<int16_t>(at.h + local.h)};
  Collection parameters = NewCollection();
  AddCollectionItem(parameters, FourCC("mloc"), static_cast<int32_t>(FourCC("qdpt")), sizeof where, where);
  AddCollectionItem(parameters, FourCC("mwdl"), static_cast<int32_t>(FourCC("long")), sizeof delta, &delta);
  // Called directly rather than through the event pump, so the tests can check the exact result
  // code.
  const OSStatus result = MoletteDialogue(nullptr, parameters, dialog);
  DisposeCollection(parameters);
  return result;
}

// Hooks, the simulated item click, the dragged row and the mouse state outlive a single test, so
// the fixture resets them around each one.
class Molette : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
    SimuleClicItem(0, 0);
  }
  void TearDown() override {
    // The drag was started with a dialog, so it ends before the loop below disposes of the
    // windows.
    FinGlisseListe();
    SimuleClicItem(0, 0);
    while (GetWindowListHead() != nullptr) DisposeWindow(GetWindowListHead());
    UpdatePlatformInputState(0, Point{0, 0}, 0);
  }
};

TEST_F(Molette, ANotchStepsTheNumberOfAnEditField) {
  DialogPtr dialog = testsupport::DialogOfItems({{kEditTextDialogItem, {10, 10, 30, 100}, "5"},
                                                 {kEditTextDialogItem | kDisabledDialogItem, {40, 10, 60, 100}, "7"},
                                                 {kEditTextDialogItem, {70, 10, 90, 100}, "text"}});
  char expected[32];
  // The expected text comes from the interface's own formatter, so the test does not depend on how
  // decimals are written.
  FormateFloatInterface(2.75f, expected, sizeof expected);
  const struct {
    const char* before;
    int32_t delta;
    std::string after;
  } cases[] = {{"5", 1, "6"}, {"120", 1, "132"}, {"120", -1, "108"}, {"-3", 1, "-2"}, {"2.5", 1, expected}};
  for (const auto& c : cases) {
    SetTexteItem(dialog, 1, c.before);
    // Forgets the previous case's click, so the one read below must come from this notch.
    SimuleClicItem(0, 0);
    EXPECT_EQ(Cran(dialog, Point{20, 50}, c.delta), 0) << c.before;
    char text[256] = "";
    GetTexteItem(dialog, 1, text, sizeof text);
    EXPECT_EQ(std::string(text), c.after) << c.before;
    int16_t part = 0;
    // A notch is also recorded as a click on item 1, whose part is 1 for up and -1 for down.
    EXPECT_EQ(GetClicItemSimule(&part), 1);
    EXPECT_EQ(part, c.delta > 0 ? 1 : -1);
  }
  // Cleared so that the last check proves the four refused notches recorded no click.
  SimuleClicItem(0, 0);
  EXPECT_EQ(Cran(dialog, Point{50, 50}, 1), eventNotHandledErr);   // disabled
  EXPECT_EQ(Cran(dialog, Point{80, 50}, 1), eventNotHandledErr);   // not a number
  EXPECT_EQ(Cran(dialog, Point{200, 300}, 1), eventNotHandledErr); // no item
  EXPECT_EQ(Cran(dialog, Point{20, 50}, 0), eventNotHandledErr);   // no delta
  EXPECT_EQ(GetClicItemSimule(nullptr), 0);
}

TEST_F(Molette, DraggingARowAboveTheListScrollsARowEveryTenTicks) {
  DialogPtr dialog = testsupport::DialogOfItems({{kUserDialogItem, {20, 20, 100, 200}, ""}});
  ListHandle list = CreeListeItem(dialog, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 20; i++) AjouteListeLigne(list, ("Row " + std::to_string(i)).c_str());
  // Leaves exactly three rows to scroll back through.
  LScroll(0, 3, list);
  ASSERT_EQ((*list)->visible.top, 3);
  CommenceGlisseListe(dialog, list, "Row 5", 4, 10, nullptr, 0);
  const Point at = dialog->window.port.globalOrigin;
  // 10 is above the list's top at 20, while 60 lies between its sides; the button is held.
  UpdatePlatformInputState(0, Point{static_cast<int16_t>(at.v + 10), static_cast<int16_t>(at.h + 60)}, 1);
  const uint32_t start = TickCount();
  // One call more than there are rows above, to show that scrolling stops at row 0.
  for (int step = 1; step <= 4; step++) SuitGlisseListe();
  EXPECT_EQ((*list)->visible.top, 0);  // three scrolls, then the first row stays
  // Three scrolls ten ticks apart have two gaps between them, hence at least 20 ticks.
  EXPECT_GE(TickCount() - start, 20u);
  EXPECT_EQ(GetEtatGlisseListe()->dropRow, -1);

  // Row 0 is now at the top, so (45 - 20) / 16 gives row 1.
  UpdatePlatformInputState(0, Point{static_cast<int16_t>(at.v + 45), static_cast<int16_t>(at.h + 60)}, 1);
  SuitGlisseListe();
  EXPECT_EQ(GetEtatGlisseListe()->dropRow, 1);  // rows of 16 pixels from the list's top
  // 400 is past the list's right edge at 200, which gives a different value from the -1 seen above
  // the list.
  UpdatePlatformInputState(0, Point{static_cast<int16_t>(at.v + 45), static_cast<int16_t>(at.h + 400)}, 1);
  SuitGlisseListe();
  EXPECT_EQ(GetEtatGlisseListe()->dropRow, -9999);
  DisposeListe(&list);
}

}  // namespace

namespace {

TEST_F(Molette, TheHandlerADialogInstallsTakesTheWheelOfTheEventPump) {
  DialogPtr dialog = testsupport::DialogOfItems({{kEditTextDialogItem, {10, 10, 30, 100}, "5"}});
  EventTargetRef reference = nullptr;
  ASSERT_EQ(InstalleMoletteListe(dialog, &reference), 0);
  const Point at = dialog->window.port.globalOrigin;
  SetMouseLocation(Point{static_cast<int16_t>(at.v + 20), static_cast<int16_t>(at.h + 50)});
  // The pump's sign is the reverse of the handler's delta: -1 here steps 5 up to 6.
  ASSERT_TRUE(DispatchWheelEvent(-1));  // one notch up
  // Runs whatever was deferred before the field is read.
  RunDeferredEventCallbacks();
  char text[256] = "";
  GetTexteItem(dialog, 1, text, sizeof text);
  EXPECT_STREQ(text, "6");
  RetireMoletteListe(reference);
  EXPECT_FALSE(DispatchWheelEvent(-1));  // no handler left and no scroll bar
  SetMouseLocation(Point{0, 0});
}

}  // namespace

namespace {

// A dialog the shell opens takes the wheel: a notch over its field steps the number; once it is
// closed no handler is left.
TEST_F(Molette, ADialogTheShellOpensTakesTheWheelUntilItCloses) {
  // Declared first so that it outlives the dialog opened below.
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  // Zeroed, so a handler found after opening must have been set by OuvreDialog.
  ContexteDialogue ctx{};
  DialogPtr d = OuvreDialog(1044, 0, 1, 0, 1, &ctx);  // the grid shift: two number fields
  ASSERT_NE(d, nullptr);
  EXPECT_NE(ctx.wheelHandler, nullptr);
  ShowWindow(&d->window);
  SetTexteItem(d, 3, "5");
  Rect r{};
  ASSERT_TRUE(GetDialogItemRect(d, 3, &r));
  const Point at = d->window.port.globalOrigin;
  // Aims at the middle of the field. Its rectangle is in port coordinates, so portRect's corner is
  // taken off before the global origin is added.
  SetMouseLocation(Point{static_cast<int16_t>(at.v + (r.top + r.bottom) / 2 - d->window.port.portRect.top),
                         static_cast<int16_t>(at.h + (r.left + r.right) / 2 - d->window.port.portRect.left)});
  ASSERT_TRUE(DispatchWheelEvent(-1));  // one notch up
  RunDeferredEventCallbacks();
  char text[32] = "";
  GetTexteItem(d, 3, text, sizeof text);
  EXPECT_STREQ(text, "6");
  EXPECT_TRUE(FermeDialog(&ctx));
  EXPECT_EQ(ctx.wheelHandler, nullptr);
  // The mouse has not moved since the notch that worked, so the refusal comes from closing the
  // dialog.
  EXPECT_FALSE(DispatchWheelEvent(-1));
  SetMouseLocation(Point{0, 0});
}

}  // namespace
