// Dialog calls: item controls found, replaced and sized from the 'DITL'.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {

// Each test gets a hidden dialog with three items, numbered from 1 in the order they are added:
// button, check box, static text. A new resource file in the temporary folder is open meanwhile,
// so added resources go there. TearDown closes it before the folder member is destroyed.
class AppDialogCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = dir.Sub("d.rsr");
    ASSERT_EQ(CreateResFile(path.c_str()), noErr);
    ASSERT_GT(OpenResFile(path.c_str()), 0);
    const Rect bounds{50, 50, 250, 350};
    dialog = NewDialog(nullptr, &bounds, "d", false, 0, kInFront, false, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    button = Add(kButtonDialogItem, kThemePushButtonProc, Rect{10, 10, 30, 80});
    box = Add(kCheckBoxDialogItem, kThemeCheckBoxProc, Rect{40, 10, 60, 80});
    text = Add(kStaticTextDialogItem, kStaticTextProc, Rect{70, 10, 90, 200});
  }
  void TearDown() override {
    DisposeDialog(dialog);
    while (TopResFile() != -1) CloseResFile(TopResFile());
  }
  ControlHandle Add(uint8_t kind, int16_t procId, Rect r) {
    ControlHandle c = NewControl(&dialog->window, &r, "x", true, 0, 0, 1, procId, 0);
    // Inserting after the last item appends, so the new item's number is the old count plus one.
    EXPECT_EQ(InsertDialogItem(dialog, CountDialogItems(dialog), kind, c, &r), noErr);
    return c;
  }
  testsupport::CurrentDrawingPort port;
  testsupport::TempFolder dir;
  DialogPtr dialog = nullptr;
  ControlHandle button = nullptr, box = nullptr, text = nullptr;
};

}  // namespace

Boolean NoFilter(DialogPtr, EventRecord*, int16_t*) { return false; }
void NoItem(DialogPtr, int16_t) {}

TEST_F(AppDialogCalls, InterfaceNamesReachTheDialogManager) {
  ControlHandle found = nullptr, own = nullptr;
  // The same question goes through both names. The results must agree, and each must fill its own
  // output with the check box, item 2.
  EXPECT_EQ(CarboniseGetDialogItemAsControl(dialog, 2, &found), GetDialogItemAsControl(dialog, 2, &own));
  EXPECT_EQ(found, box);
  EXPECT_EQ(own, box);
  SetPortDialogPort(dialog);
  EXPECT_EQ(CurrentPort(), &dialog->window.port);
  EventRecord update{};
  update.what = updateEvt;
  // An update event carries the address of its window in the message; that is how the dialog is
  // recognised.
  update.message = reinterpret_cast<uint64_t>(&dialog->window);
  EXPECT_EQ(IsDialogEvent(&update), IxelIsDialogEvent(&update));
  EXPECT_TRUE(IsDialogEvent(&update));
  // The wrapped callback compares equal to the plain function, so either can be handed on.
  EXPECT_EQ(NewModalFilterUPP(NoFilter), NoFilter);
  EXPECT_EQ(AsUserItemProc(NoItem), NoItem);
  DisposeModalFilterUPP(NoFilter);
  UserItemHookStub();
}

TEST_F(AppDialogCalls, ItemsAreFoundAndReplacedInPlace) {
  EXPECT_EQ(FindDialogItemOfControl(dialog, box), 2);
  const Rect r{0, 0, 5, 5};
  // Lies in the dialog's window but belongs to no item, so the search gives 0. Item numbers start
  // at 1, which leaves 0 free for "not found".
  ControlHandle stranger = NewControl(&dialog->window, &r, "", false, 0, 0, 1, kThemePushButtonProc, 0);
  EXPECT_EQ(FindDialogItemOfControl(dialog, stranger), 0);
  EXPECT_EQ(FindDialogItemOfControl(nullptr, box), 0);

  // The item keeps its number and its rectangle; only the control changes. The top stays 40
  // although the new control was made at 0, and item 3 does not move.
  ReplaceDialogItemControl(dialog, 2, stranger);
  EXPECT_EQ(CountDialogItems(dialog), 3);
  EXPECT_EQ(GetDialogItemEntry(dialog, 2)->control, stranger);
  EXPECT_EQ(GetDialogItemEntry(dialog, 2)->rect.top, 40);  // item 2's rectangle
  Rect bounds{};
  GetItemControlBounds(dialog, 3, &bounds);
  EXPECT_EQ(bounds.top, 70);

  // A user item has no control, so the entry's control becomes null while its place and the count
  // of three stay.
  ReplaceDialogItemWithUserItem(dialog, 1);
  EXPECT_EQ(CountDialogItems(dialog), 3);
  EXPECT_EQ(GetDialogItemEntry(dialog, 1)->control, nullptr);
  EXPECT_EQ(GetDialogItemEntry(dialog, 1)->kind, kUserDialogItem);
  EXPECT_EQ(GetDialogItemEntry(dialog, 1)->rect.top, 10);
  EXPECT_EQ(GetDialogWindow(dialog), &dialog->window);
  EXPECT_EQ(AppendDITL(dialog, 31000, 2), paramErr);
}

TEST_F(AppDialogCalls, ControlSizesFollowTheDITL) {
  testing::internal::CaptureStdout();
  // The capture is shared between tests. Emptying it first makes the count of 1 below mean this
  // report alone.
  ClearErrorBoxCapture();
  SetDialogControlsSize(dialog, 900, 1, 3, 1);  // no 'DITL' 900: reported, nothing changes
  char report[64];
  EXPECT_EQ(GetErrorBoxCapture(report, sizeof report), 1);
  EXPECT_STREQ(report, "DITL 900 non trouve\n");
  testing::internal::GetCapturedStdout();
  ClearErrorBoxCapture();
  int16_t size = -1;
  int32_t got = 0;
  // The button has no size data yet, so the failed query shows that the call with the missing
  // resource changed nothing.
  EXPECT_NE(GetControlData(button, 0, FourCC("size"), sizeof size, &size, &got), noErr);

  // A 'DITL' starts with a two-byte count, high byte first, holding the number of items minus one:
  // 00 02 means three. No item data follows here.
  Handle ditl = IxelNewHandleClear(2, FourCC("test"));
  (*ditl)[1] = 2;  // three items
  // From here the handle belongs to the resource file and must not be disposed of separately.
  AddResource(ditl, FourCC("DITL"), 901, "");
  SetDialogControlsSize(dialog, 901, 1, 3, 1);
  // The button gets size 1, which brings font -2, and the check box size 3, which brings font -5.
  EXPECT_EQ((*button)->ctlFont, -2);
  EXPECT_EQ((*box)->ctlFont, -5);
  ASSERT_EQ(GetControlData(box, 0, FourCC("size"), sizeof size, &size, &got), noErr);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(SetItemControlSize(dialog, 3, 1), 1);
  // The dialog has only three items, so number 9 gives 0 where a known item gives 1.
  EXPECT_EQ(SetItemControlSize(dialog, 9, 1), 0);

  // No 'DITL' 902 has been added, and the static text still takes font 4 and size 10.
  EXPECT_EQ(CarboniseAdapteStaticText(dialog, 902, 4, 10), 0);
  EXPECT_EQ((*text)->ctlFont, 4);
  EXPECT_EQ((*text)->ctlSize, 10);
  EXPECT_GT(SetDialogFontStyle(dialog, 4, 12, 0), 0);
}
