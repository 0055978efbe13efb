// Modal dialogs and alerts driven through the event queue.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/DialogsInternal.h"

namespace {

using dialogtest::EventScript;
using dialogtest::Item;
using dialogtest::Key;

int gOutsideClicks = 0;
void CountOutsideClick() { gOutsideClicks++; }

class ModalDialogs : public dialogtest::DialogTest {
 protected:
  void SetUp() override { InitDialogs(); }
  void TearDown() override {
    DialogTest::TearDown();
    InitDialogs();
  }
  int16_t Run(std::vector<EventRecord> events, ModalFilterProc filter = nullptr) {
    EventScript script(std::move(events));
    int16_t item = 99;
    ModalDialog(filter, &item);
    return item;
  }
};

EventRecord Return() { return Key(13, 0x24); }
EventRecord Escape() { return Key(27, 53); }

TEST_F(ModalDialogs, StandardFilterKeys) {
  dialog = dialogtest::Open({{5, {10, 10, 30, 200}, "Not a button"}});
  ASSERT_EQ(dialog->defaultItem, 0);
  EXPECT_EQ(Run({Return()}), 0);  // Return answers the default item even when it is 0
  EXPECT_EQ(Run({Key(3, 0x4C)}), 0);  // Enter
  EXPECT_EQ(Run({Escape()}), 2);  // the cancel item of a one-item dialog
  EXPECT_EQ(Run({Key('c', 8, cmdKey)}), -1);  // copy without an edit text
  EXPECT_EQ(Run({Key('k', 40, cmdKey), Escape()}), 2);  // other command keys go on
}

TEST_F(ModalDialogs, EditShortcutsEndWithTheFocusedItem) {
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"}, {16, {40, 10, 60, 200}, "field"}});
  ASSERT_TRUE(IsDialogEditTextActive(dialog));
  TESetSelect(0, 0, dialog->editRecord);
  EXPECT_EQ(Run({Key('a', 0, cmdKey)}), 2);
  EXPECT_EQ((*dialog->editRecord)->selEnd, 5);
  EXPECT_EQ(Run({Key('x', 7, cmdKey)}), 2);
  EXPECT_EQ((*dialog->editRecord)->length, 0);
  EXPECT_EQ(Run({Return()}), 1);
}

TEST_F(ModalDialogs, MovedItemsTakeTheirControlAndTheFocusedEditRecordAlong) {
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"}, {16, {40, 10, 60, 200}, "field"}});
  ASSERT_EQ(dialog->focusItem, 2);
  const Rect bouton{70, 20, 100, 120}, champ{110, 30, 130, 250};
  MoveDialogItem(dialog, 1, &bouton);
  MoveDialogItem(dialog, 2, &champ);
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(dialog, 1, &kind, &h, &r);
  EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{70, 20, 100, 120}));
  ControlHandle c = nullptr;
  ASSERT_EQ(GetDialogItemAsControl(dialog, 1, &c), noErr);
  const Rect cr = (*c)->bounds;
  EXPECT_EQ((std::vector<int>{cr.top, cr.left, cr.bottom, cr.right}), (std::vector<int>{70, 20, 100, 120}));
  const Rect v = (*dialog->editRecord)->viewRect;
  EXPECT_EQ((std::vector<int>{v.top, v.left, v.bottom, v.right}), (std::vector<int>{110, 30, 130, 250}));
  EXPECT_EQ((*dialog->editRecord)->destRect.right, 250);
}

TEST_F(ModalDialogs, ClicksOutsideTheContentOnlyCallTheOutsideProcedure) {
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"}});
  SetDialogOutsideClickProc(CountOutsideClick);
  gOutsideClicks = 0;
  auto click = [](Point where) {
    EventRecord e{};
    e.what = mouseDown;
    e.where = where;
    e.modifiers = activeFlag | btnState;
    return e;
  };
  const Point origin = dialog->window.port.globalOrigin;
  const Point title{static_cast<int16_t>(origin.v - 5), static_cast<int16_t>(origin.h + 50)};
  const Point desk{static_cast<int16_t>(origin.v + 400), static_cast<int16_t>(origin.h + 500)};
  const Point button{static_cast<int16_t>(origin.v + 20), static_cast<int16_t>(origin.h + 40)};
  EXPECT_EQ(Run({click(title), click(desk), click(button)}), 1);
  EXPECT_EQ(gOutsideClicks, 2);
  EXPECT_EQ(dialog->window.port.globalOrigin.h, origin.h);  // not dragged
}

TEST_F(ModalDialogs, NothingToAnswerWithoutADisplayOrAnEventSource) {
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"}});
  int16_t item = 99;
  ModalDialog(nullptr, &item);
  EXPECT_EQ(item, -1);
  EXPECT_EQ(IxelModalDialogStep(dialog), -1);
}

TEST(ModalDialogErrors, NoFrontDialog) {
  testsupport::CurrentDrawingPort port;
  int16_t item = 5;
  testing::internal::CaptureStdout();
  ModalDialog(nullptr, &item);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Modal Dialog : pas de fenetre"), std::string::npos);
  EXPECT_EQ(item, -1);
  const Rect bounds{50, 50, 150, 250};
  WindowPtr w = NewWindow(nullptr, &bounds, "", true, 0, kInFront, false, nullptr);
  testing::internal::CaptureStdout();
  ModalDialog(nullptr, &item);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Modal Dialog :ce n'est pas un dialog"), std::string::npos);
  DisposeWindow(w);
}

struct AlertLook {
  int16_t defaultItem = -9;
  int icons = 0;
};

// Notes what the running alert looks like, then lets the script post its events.
AlertLook gLook;
void LookThenPost(DialogPtr d, void* user) {
  gLook.defaultItem = d->defaultItem;
  gLook.icons = 0;
  for (ControlHandle c = d->window.controlList; c != nullptr; c = (*c)->nextControl) {
    const Rect& b = (*c)->bounds;
    if (b.top == 10 && b.left == 20 && b.bottom == 42 && b.right == 52) gLook.icons++;
  }
  EventScript::Source(d, user);
}

TEST_F(ModalDialogs, AlertsLoopUntilAnItemAndCarryTheirIcon) {
  dialogtest::ResourceFile file;
  ASSERT_GT(file.ref, 0);
  auto alrt = [](int16_t ditl, uint16_t stages) {
    std::vector<uint8_t> b;
    for (int16_t v : {int16_t{60}, int16_t{60}, int16_t{160}, int16_t{360}, ditl}) dialogtest::Put16(b, v);
    dialogtest::Put16(b, stages);
    return b;
  };
  file.Add("ALRT", 500, alrt(500, 0));
  file.Add("ALRT", 501, alrt(501, 0x8000));
  file.Add("ALRT", 502, alrt(999, 0));
  file.Add("DITL", 500, dialogtest::Ditl({{5, {60, 70, 80, 280}, "Check"}, {4, {70, 200, 90, 280}, "Cancel"}}));
  file.Add("DITL", 501, dialogtest::Ditl({{4, {70, 100, 90, 180}, "One"}, {4, {70, 200, 90, 280}, "Two"}}));
  struct Case {
    int16_t id, iconKind;
    std::vector<EventRecord> events;
    int16_t result, defaultItem;
    int icons;
  } cases[] = {
      {500, -1, {Return(), Escape()}, 2, 0, 0},  // Return gives 0: the alert waits on
      {501, 1, {Return()}, 2, 2, 1},             // stages bit 15: item 2 is the default
      {501, 0, {Key('c', 8, cmdKey)}, -1, 2, 1},
  };
  for (const Case& c : cases) {
    EventScript script(c.events);
    SetModalEventSource(LookThenPost, &script);
    EXPECT_EQ(RunAlert(c.id, nullptr, c.iconKind), c.result) << c.id;
    EXPECT_EQ(gLook.defaultItem, c.defaultItem) << c.id;
    EXPECT_EQ(gLook.icons, c.icons) << c.id;
  }
  SetModalEventSource(nullptr, nullptr);
  EXPECT_EQ(Alert(777, nullptr), -1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Alert(502, nullptr), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ALRT: DITL inconnu"), std::string::npos);
}

}  // namespace
