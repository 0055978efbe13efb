// A dialog of two styled fields under the test X server, typed into with xdotool: Tab moves
// between the fields, Escape ends the dialog, and the fields give back the typed numbers.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "../DialogFixture.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "support/Attente.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

using testsupport::Xdotool;

TEST(ChampsTexteStyleDisplay, TypedNumbersComeBackFromTheFields) {
  TESSARO_NEED_DISPLAY();
  if (!testsupport::HasXdotool()) GTEST_SKIP() << "xdotool is missing";
  testsupport::OpenTestDisplayWindowWithFonts("Tessaro Styled Fields");
  InitDialogs();
  DialogPtr d = testsupport::DialogOfItems({{kButtonDialogItem, {100, 200, 120, 280}, "OK"},
                                            {kButtonDialogItem, {100, 100, 120, 180}, "Cancel"},
                                            {kUserDialogItem, {20, 20, 40, 200}, nullptr},
                                            {kUserDialogItem, {50, 20, 70, 200}, nullptr}});
  ASSERT_NE(d, nullptr);
  SetDialogDefaultItem(d, 1);
  // Escape answers with the cancel item, which is why ModalDialog is expected to give back 2.
  SetDialogCancelItem(d, 2);
  CreeTexteStyleItemVide(d, 3, 0, 0);
  CreeTexteStyleItemVide(d, 4, 0, 0);
  SetPort(&d->window.port);
  IxelShowWindow(&d->window);
  IxelSelectWindow(&d->window);

  // Events left over from before must not reach the modal loop as typed input.
  FlushEvents(everyEvent, 0);
  const std::string id = std::to_string(X11DisplayWindow());
  // The typed keys go to whichever window has the focus, so the test waits until this one has it.
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", id}));
  // Must be zeroed before the thread starts: a count left from an earlier dialog would let it type
  // before this loop runs.
  testsupport::gToursModaux = 0;
  // Once the modal loop runs; Escape after some turns that took the typed keys.
  std::thread frappe([id] {
    testsupport::AttendQue([] { return testsupport::gToursModaux > 0; });
    Xdotool({"type", "--delay", "60", "3,5"});
    Xdotool({"key", "--delay", "60", "Tab"});
    Xdotool({"type", "--delay", "60", "12"});
    const int tours = testsupport::gToursModaux;
    // If the count was 20 after the last key, Escape waits for 24, so that the loop has had turns
    // to take "12" first.
    testsupport::AttendQue([&] { return testsupport::gToursModaux > tours + 3; });
    Xdotool({"key", "Escape"});
  });
  SetModalEventSource(testsupport::EchapSiRien, nullptr);
  int16_t item = -1;
  ModalDialog(testsupport::FiltreTextesStyle, &item);
  SetModalEventSource(nullptr, nullptr);
  // The thread is joined before the fields are read and the dialog disposed, as it may still be
  // waiting for its last xdotool call.
  frappe.join();

  EXPECT_EQ(item, 2);
  // The comma in "3,5" is read as the decimal separator.
  EXPECT_FLOAT_EQ(GetFloatTexteStyleItem(d, 3), 3.5f);
  EXPECT_EQ(GetValTexteStyleItem(d, 4), 12);
  // Tab left the second field active, and Escape did not change that.
  EXPECT_EQ(GetTexteStyleActif(d), TrouveTexteStyleItem(d, 4));
  // This takes the dialog as its argument, so it has to come before DisposeDialog.
  LibereTextesStyleDialogue(d);
  DisposeDialog(d);
  FlushEvents(everyEvent, 0);
}

}  // namespace
