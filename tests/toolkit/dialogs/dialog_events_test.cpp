// Dialog events: Tab and the keyboard focus, space and Escape, clicks on items and the
// edit commands of the focused field.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/DialogsInternal.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/menus/IxelMenuTracking.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

using dialogtest::Item;
using dialogtest::Key;

// Tests of DialogSelect on a live dialog. OpenForm gives a button (1), two labels (2 and 4) and
// two edit fields (3 and 5), with the focus starting in 3; tests that need other items open their
// own dialog.
class DialogEvents : public dialogtest::DialogTest {
 protected:
  void OpenForm() {
    dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"},
                               {8, {40, 10, 60, 100}, "Name"},
                               {16, {40, 110, 60, 280}, "one"},
                               {8, {70, 10, 90, 100}, "Town"},
                               {16, {70, 110, 90, 280}, "two"}});
    ASSERT_NE(dialog, nullptr);
  }
  // Sends Tab the given number of times and returns the focused item after each. DialogSelect
  // answers false for a Tab, since no item is hit, but it still names the dialog and moves the
  // focus.
  std::vector<int16_t> Tabs(int count, uint16_t modifiers = 0) {
    std::vector<int16_t> seen;
    for (int i = 0; i < count; i++) {
      EventRecord tab = Key(9, 0x30, modifiers);
      DialogPtr d = nullptr;
      int16_t item = 0;
      EXPECT_FALSE(DialogSelect(&tab, &d, &item));
      EXPECT_EQ(d, dialog);
      seen.push_back(dialog->focusItem);
    }
    return seen;
  }
  // Adds the port's origin directly, so it does not matter which port is current. The arguments
  // are v first, as in Point.
  Point Global(int16_t v, int16_t h) {
    return Point{static_cast<int16_t>(v + dialog->window.port.globalOrigin.v),
                 static_cast<int16_t>(h + dialog->window.port.globalOrigin.h)};
  }
};

// The contextual menu's pane: the mouse moves over item gPick and is released there (none:
// Escape closes the menu).
int16_t gPick = 0;
void PickItem(MenuRef menu, const Rect* pane, int32_t turn, void*) {
  // The turn limit posts Escape as well, so a menu that never reacts to the release cannot keep
  // the test in its loop.
  if (gPick == 0 || turn > 50) {
    PostEvent(keyDown, 27);
    return;
  }
  // Item rectangles are relative to the pane, so its top and left are added to reach the middle of
  // the item in screen coordinates.
  const Rect& r = GetMenuItemRecord(menu, gPick)->itemRect;
  Point p{static_cast<int16_t>(pane->top + (r.top + r.bottom) / 2),
          static_cast<int16_t>(pane->left + (r.left + r.right) / 2)};
  UpdatePlatformInputState(0, p, 0);
  // The mouse is moved to the item before the release is posted, and it is released once only, on
  // turn 2.
  if (turn == 2) PostEventFull(mouseUp, 0, 0, TickCount(), &p);
}

std::string FieldText(DialogPtr d, int16_t item) {
  char text[256];
  GetDialogItemTextNative(reinterpret_cast<Handle>(ItemControl(d, item)), text);
  return text;
}

TEST_F(DialogEvents, ContextualEditMenuRunsTheChosenCommand) {
  OpenForm();  // the focus in item 3, "one"
  SetMenuTrackingInput(PickItem, nullptr);
  const Point at = Global(50, 150);
  // The point is packed with h in the high half and v in the low half: h 150 and v 50 would give
  // 0x00960032. Going through uint16_t keeps the sign of a negative v out of the h half.
  const int32_t packed = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(at.h)) << 16 |
                                              static_cast<uint16_t>(at.v));
  const struct {
    int16_t pick;
    bool chosen;
    const char* text;
  } cases[] = {{0, false, "one"}, {5, true, "one"}, {4, true, ""}};  // nothing; select all; clear
  // The rows share one field and build on each other: select all leaves the three letters
  // selected, and clear then removes them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pick);
    gPick = c.pick;
    EXPECT_EQ(DoContextualEditMenu(dialog, packed), c.chosen);
    EXPECT_EQ(FieldText(dialog, 3), c.text);
    if (c.pick == 5) {
      EXPECT_EQ((*dialog->editRecord)->selEnd - (*dialog->editRecord)->selStart, 3);
    }
  }
  EXPECT_EQ(GetMenu(-2867), nullptr);  // no resource: the built-in menu, removed again
  EXPECT_EQ(GetMenuHandle(-2867), nullptr);

  // The second button alone on a field: the menu instead of a click in the text.
  gPick = 5;
  EventRecord e{};
  e.what = mouseDown;
  e.where = Global(80, 150);
  e.modifiers = activeFlag;
  // The event is an ordinary mouse-down that does not say which button was used; the 2 in the
  // platform's input state does.
  UpdatePlatformInputState(0, e.where, 2);
  int16_t item = 0;
  EXPECT_TRUE(DialogSelect(&e, nullptr, &item));
  EXPECT_EQ(item, 5);
  // The focus has moved from item 3 to item 5, so editRecord now describes "two", and the menu's
  // select all has covered it.
  EXPECT_EQ((*dialog->editRecord)->selStart, 0);
  EXPECT_EQ((*dialog->editRecord)->selEnd, 3);  // all of "two"
  SetMenuTrackingInput(nullptr, nullptr);
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  // Drops events that PickItem posted and the menu loop did not consume, so that they do not reach
  // a later test.
  FlushEvents(everyEvent, 0);
}

TEST_F(DialogEvents, ContextualEditMenuSpeaksTheInterfaceLanguage) {
  // The language is a global setting, so it is restored at the end. Language 3 has no titles of
  // its own here and gets the English ones.
  const uint16_t saved = IxelGetLanguage();
  const struct {
    uint16_t language;
    const char* title;
    const char* last;
  } cases[] = {{kLanguageFrench, "Edition contextuelle", "Tout selectionner"},
               {kLanguageEnglish, "Contextual Edit", "Select All"},
               {3, "Contextual Edit", "Select All"}};
  for (const auto& c : cases) {
    IxelSetLanguage(c.language);
    MenuRef menu = NewContextualEditMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->menuID, -2867);
    EXPECT_STREQ(menu->menuTitle, c.title);
    ASSERT_EQ(CountMenuItems(menu), 5);
    char text[256];
    GetMenuItemTextUTF8(menu, 5, text, sizeof text);
    EXPECT_STREQ(text, c.last);
    DisposeMenu(menu);
  }
  IxelSetLanguage(saved);
}

TEST_F(DialogEvents, TabCyclesTheFocusAndCanReachButtons) {
  OpenForm();
  EXPECT_EQ(dialog->focusItem, 3);
  // The labels and the button are passed over, so the focus goes back and forth between 3 and 5.
  EXPECT_EQ(Tabs(3), (std::vector<int16_t>{5, 3, 5}));
  EXPECT_EQ((*dialog->editRecord)->selStart, 0);
  EXPECT_EQ((*dialog->editRecord)->selEnd, 3);  // all of "two"
  EXPECT_EQ(Tabs(2, shiftKey), (std::vector<int16_t>{3, 5}));  // Shift-Tab from 3 wraps to 5
  SetDialogTabToButtons(dialog, 1);
  // The focus was on 5, so with buttons included the next stop is the wrap to item 1.
  EXPECT_EQ(Tabs(3), (std::vector<int16_t>{1, 3, 5}));
  EXPECT_EQ(Tabs(1), (std::vector<int16_t>{1}));
  EXPECT_FALSE(IsDialogEditTextActive(dialog));
  EXPECT_EQ(dialog->defaultItem, 1);
  EXPECT_TRUE((*ItemControl(dialog, 1))->stateFlags & kControlStateFocus);
  EXPECT_EQ(Tabs(1), (std::vector<int16_t>{3}));
  // Leaving the button clears its focus flag only; it is still the default button, so that flag
  // stays.
  EXPECT_FALSE((*ItemControl(dialog, 1))->stateFlags & kControlStateFocus);
  EXPECT_TRUE((*ItemControl(dialog, 1))->stateFlags & kControlStateDefault);

  HideDialogItem(dialog, 5);  // hidden items are skipped
  SetDialogTabToButtons(dialog, 0);
  // With 5 hidden and buttons excluded, 3 is the only stop left and Tab returns to it.
  EXPECT_EQ(Tabs(2), (std::vector<int16_t>{3, 3}));
}

TEST_F(DialogEvents, TabWithoutFocusableItems) {
  dialog = dialogtest::Open({{8, {10, 10, 30, 80}, "Only a label"}});
  // With nothing to focus, the focus item is 0, and the space that follows has no item to act on.
  EXPECT_EQ(Tabs(1), (std::vector<int16_t>{0}));
  EventRecord space = Key(32, 0x31);
  int16_t item = 0;
  EXPECT_FALSE(DialogSelect(&space, nullptr, &item));
}

TEST_F(DialogEvents, KeysGoToTheFocusedField) {
  OpenForm();
  // The rows run in order on the same field, each starting from the text, selection and scrap the
  // row before it left. Cut only has something to take because select all came first, and paste
  // brings back what cut stored.
  struct Case {
    EventRecord event;
    bool hit;
    int16_t item;
    const char* text;  // of item 3 afterwards
  } cases[] = {
      {Key('a', 0), true, 3, "a"},      // the whole "one" was selected
      {Key('b', 0), true, 3, "ab"},
      {Key(32, 0x31), true, 3, "ab "},
      {Key('a', 0, cmdKey), true, 3, "ab "},  // select all
      {Key('x', 7, cmdKey), true, 3, ""},     // cut
      {Key('v', 9, cmdKey), true, 3, "ab "},  // paste
  };
  for (const Case& c : cases) {
    DialogPtr d = nullptr;
    int16_t item = 0;
    EXPECT_EQ(DialogSelect(&c.event, &d, &item), c.hit);
    EXPECT_EQ(item, c.item);
    char text[256];
    GetDialogItemTextNative(reinterpret_cast<Handle>(ItemControl(dialog, 3)), text);
    EXPECT_STREQ(text, c.text) << c.event.message;
  }
  // Escape answers the cancel item; with none it is typed into the field.
  EventRecord escape = Key(27, 53);
  int16_t item = 0;
  EXPECT_TRUE(DialogSelect(&escape, nullptr, &item));
  // The test has not set a cancel item, yet 2 is reported although item 2 is the label "Name": the
  // answer is the dialog's cancel number and does not depend on the kind of item.
  EXPECT_EQ(item, 2);
  SetDialogCancelItem(dialog, 0);
  SelectAllDialogEditText(dialog);
  EXPECT_TRUE(DialogSelect(&escape, nullptr, &item));
  EXPECT_EQ(item, 3);
}

// Each modal loop the refusal opens: counted and answered with Return.
int gRefusalAlerts = 0;
// Message 0x240D holds key code 0x24 in its high byte and character 13 in its low byte, which is
// Return. It closes the alert on the first request, so one call stands for one alert.
void AnswerRefusal(DialogPtr, void*) {
  ++gRefusalAlerts;
  PostEvent(keyDown, 0x240D);
}

TEST_F(DialogEvents, NumericFieldsRefuseLettersAndSayWhyOnce) {
  OpenForm();
  SetDialogItemNumeric(dialog, 3, true);
  EXPECT_TRUE(IsDialogItemNumeric(dialog, 3));
  EXPECT_FALSE(IsDialogItemNumeric(dialog, 5));
  gRefusalAlerts = 0;
  SetModalEventSource(AnswerRefusal, nullptr);
  // The rows continue one another. Characters are judged one at a time and not as a number, which
  // is why "12,-" is accepted, while letters and the space leave the text as it was.
  struct Case {
    uint8_t character;
    const char* text;  // of item 3 afterwards
    int alerts;        // said so far
  } cases[] = {
      {'1', "1", 0},  // the whole "one" was selected
      {'a', "1", 1},  {'2', "12", 1}, {'Z', "12", 1},  // said once only
      {',', "12,", 1}, {'5', "12,5", 1}, {8, "12,", 1},  // a decimal mark; backspace erases
      {'-', "12,-", 1}, {' ', "12,-", 1},
  };
  for (const Case& c : cases) {
    // The space is sent with its key code, 0x31, as in the other tests; the remaining characters
    // go with 0.
    EventRecord key = Key(c.character, c.character == ' ' ? 0x31 : 0);
    int16_t item = 0;
    DialogSelect(&key, nullptr, &item);
    EXPECT_EQ(FieldText(dialog, 3), c.text) << c.character;
    EXPECT_EQ(gRefusalAlerts, c.alerts) << c.character;
  }
  SetModalEventSource(nullptr, nullptr);
  // Another field takes letters.
  FocusNextDialogItem(dialog);
  SelectAllDialogEditText(dialog);
  EventRecord letter = Key('q');
  // Both result pointers may be null when the caller does not need the answers.
  DialogSelect(&letter, nullptr, nullptr);
  EXPECT_EQ(FieldText(dialog, 5), "q");
}

TEST_F(DialogEvents, ClicksReportEnabledItems) {
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"},
                             {4 | 128, {40, 10, 60, 80}, "Off"},
                             {0, {70, 10, 90, 80}, ""},
                             {16, {100, 10, 120, 200}, "text"}});
  struct Case {
    Point local;
    bool hit;
    int16_t item;
  } cases[] = {{{20, 40}, true, 1},  {{50, 40}, false, -1}, {{80, 40}, true, 3},
               {{110, 40}, true, 4}, {{150, 250}, false, -1}, {{-5, 40}, false, 0}};  // the title bar: not for the dialog
  for (const Case& c : cases) {
    EventRecord e{};
    e.what = mouseDown;
    e.where = Global(c.local.v, c.local.h);
    e.modifiers = activeFlag;
    // Starts at 0 to tell two misses apart: a click inside the dialog on no enabled item gives -1,
    // while one on the title bar leaves 0.
    int16_t item = 0;
    EXPECT_EQ(DialogSelect(&e, nullptr, &item), c.hit) << c.local.v;
    EXPECT_EQ(item, c.item) << c.local.v;
  }
  EXPECT_EQ(dialog->focusItem, 4);
  // FindDialogItem counts from 0, unlike the item numbers above, so item 1 is found as 0 and -1
  // means no item.
  EXPECT_EQ(FindDialogItem(dialog, Point{20, 40}), 0);
  EXPECT_EQ(FindDialogItem(dialog, Point{50, 40}), 1);  // the disabled item's control is active
  EXPECT_EQ(FindDialogItem(dialog, Point{-1, 40}), -1);  // outside the port
  // A click behind another window is not for the dialog.
  const Rect front{0, 0, 400, 600};
  // The new window is brought to the front and lies over the click point, so the same spot on the
  // OK button no longer belongs to the dialog, and d stays null.
  WindowPtr other = NewWindow(nullptr, &front, "", true, 5, kInFront, false, nullptr);
  IxelSelectWindow(other);
  EventRecord e{};
  e.what = mouseDown;
  e.where = Global(20, 40);
  DialogPtr d = nullptr;
  EXPECT_FALSE(DialogSelect(&e, &d, nullptr));
  EXPECT_EQ(d, nullptr);
  EXPECT_FALSE(IxelIsDialogEvent(&e));
  DisposeWindow(other);
}

}  // namespace

namespace {

// A password field from a 'CNTL' (procedure 274) takes the focus and the keys like any edit
// text, but its text is drawn as bullets and never reaches the scrap.
TEST_F(DialogEvents, PasswordFieldsFromControlResources) {
  dialogtest::ResourceFile file;
  ASSERT_GT(file.ref, 0);
  std::vector<uint8_t> cntl;
  // The record begins with the rectangle (top, left, bottom, right) and the initial value 0. Next
  // come a visible byte with its filler, then maximum, minimum and the procedure number, and last
  // four bytes of reference value with an empty title.
  for (int16_t v : {40, 110, 60, 280, 0}) dialogtest::Put16(cntl, v);
  cntl.insert(cntl.end(), {1, 0});
  for (int16_t v : {int16_t{0}, int16_t{0}, int16_t{kEditTextPasswordProc}}) dialogtest::Put16(cntl, v);
  cntl.insert(cntl.end(), {0, 0, 0, 0, 0});
  file.Add("CNTL", 301, cntl);
  // The data of an item of type 7 is the resource number in two bytes: 0x012D is 256 + 45 = 301,
  // the 'CNTL' added above.
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"}, {7, {40, 110, 60, 280}, std::string("\x01\x2D", 2)}});
  ASSERT_NE(dialog, nullptr);
  // The item is listed as a resource control, but its kind follows the control's procedure, so it
  // is treated as edit text and gets the first focus.
  EXPECT_EQ(GetDialogItemEntry(dialog, 2)->kind, kEditTextDialogItem);
  EXPECT_EQ(dialog->focusItem, 2);
  for (EventRecord e : {Key('p'), Key('w')}) EXPECT_TRUE(DialogSelect(&e, nullptr, nullptr));
  char text[256];
  GetDialogItemTextNative(reinterpret_cast<Handle>(ItemControl(dialog, 2)), text);
  // The bullets are only drawn; the control still returns the characters that were typed.
  EXPECT_STREQ(text, "pw");
  EXPECT_TRUE((*dialog->editRecord)->password);
  // With the scrap emptied first, a TEXT entry found later could only come from DialogCopy.
  // Selecting everything matters too, as an empty selection would give the copy nothing to refuse.
  ZeroScrap();
  SelectAllDialogEditText(dialog);
  DialogCopy(dialog);
  int32_t offset = 0;
  EXPECT_LE(GetScrap(nullptr, FourCC("TEXT"), &offset), 0);
}

}  // namespace
