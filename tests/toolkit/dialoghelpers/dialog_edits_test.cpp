/*
 * Checks the edit fields attached to dialog user items, and the modal text prompt. The DialogEdits
 * tests register fields on a four-item dialog, feed key and mouse records to DialogEditFilter and
 * read back the active field, the hit item and the text. The AskTextDialog tests run a modal loop
 * instead: an EventScript supplies the keys, while LookThenPost copies the dialog's state into
 * gAsk before passing on to the script, so the state can be checked once the dialog has closed.
 * The event source points at a local script, so it is removed before that script goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../dialogs/dialog_fixture.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

using dialogtest::EventScript;
using dialogtest::Item;
using dialogtest::Key;

// A mouse-down (with its mouse-up) at a point of the dialog's port.
std::vector<EventRecord> ClickAt(DialogPtr d, int16_t h, int16_t v) {
  // LocalToGlobal converts through the current port, so the dialog's port is made current for the
  // conversion and the caller's port is put back afterwards.
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  Point p{v, h};
  LocalToGlobal(&p);
  SetPort(saved);
  EventRecord down{};
  down.what = mouseDown;
  down.where = p;
  down.modifiers = activeFlag;
  EventRecord up = down;
  up.what = mouseUp;
  return {down, up};
}

class DialogEdits : public dialogtest::DialogTest {
 protected:
  // Three user items of 200 x 20, and a fourth item that is a static text.
  void SetUp() override {
    dialog = dialogtest::Open({{0, {10, 10, 30, 210}, ""},
                               {0, {40, 10, 60, 210}, ""},
                               {0, {70, 10, 90, 210}, ""},
                               {8, {100, 10, 120, 210}, "static"}});
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    // Runs before the base class tears down, while the dialog pointer is still usable. Some tests
    // have already disposed their fields, so a second disposal with nothing left must be harmless.
    DisposeDialogEdits(dialog);
    dialogtest::DialogTest::TearDown();
  }
};

TEST_F(DialogEdits, TabCyclesAndAClickMakesTheFieldHitAndFocused) {
  for (int16_t item = 1; item <= 3; ++item) NewDialogEditItem(dialog, item, "text", 0, 0, 255);
  EXPECT_EQ(GetDialogActiveEdit(dialog), 3);  // the last made is active
  EventRecord tab = Key(9, 48);
  int16_t hit = -1;
  // Three fields are registered and 3 is active, so one Tab wraps round to 1.
  EXPECT_TRUE(DialogEditFilter(dialog, &tab, &hit));
  EXPECT_EQ(GetDialogActiveEdit(dialog), 1);
  NextDialogEdit(dialog);
  EXPECT_EQ(GetDialogActiveEdit(dialog), 2);
  EXPECT_EQ(dialog->focusItem, 2);

  ActivateDialogEdit(dialog, 1);
  // h 50, v 50 lies in item 2, whose rectangle spans rows 40 to 60 and columns 10 to 210.
  std::vector<EventRecord> click = ClickAt(dialog, 50, 50);
  // The hit is read as well as written: an item number going in limits the filter to that field,
  // so -1 is put back before each unrestricted call.
  hit = -1;
  EXPECT_TRUE(DialogEditFilter(dialog, &click[0], &hit));
  EXPECT_EQ(hit, 2);
  EXPECT_EQ(GetDialogActiveEdit(dialog), 2);
  EXPECT_EQ(dialog->focusItem, 2);
  // Limited to field 3, the same click is not taken.
  hit = 3;
  DialogEditFilter(dialog, &click[0], &hit);
  EXPECT_EQ(GetDialogActiveEdit(dialog), 2);
}

TEST_F(DialogEdits, TextsCopiedWithinTheirDestinationAndNoneValuesAfterDisposal) {
  NewDialogEditItem(dialog, 1, "0123456789", 0, 7, 255);
  char small[8];
  std::memset(small, 'x', sizeof small);
  // With a size of 8 the copy is six characters and a terminator in small[6]. The 'x' in small[7]
  // shows that the last byte is left alone.
  EXPECT_TRUE(GetDialogEditText(dialog, 1, small, sizeof small));
  EXPECT_STREQ(small, "012345");
  EXPECT_EQ(small[7], 'x');  // nothing written past the copy
  char whole[64];
  EXPECT_TRUE(GetDialogEditText(dialog, 1, whole, sizeof whole));
  EXPECT_STREQ(whole, "0123456789");
  SetDialogEditText(dialog, 1, "");
  // An emptied field answers false, and a null destination of size 0 has to be accepted. Replacing
  // the text leaves the option at 7.
  EXPECT_FALSE(GetDialogEditText(dialog, 1, nullptr, 0));
  EXPECT_EQ(GetDialogEditOption(dialog, 1), 7);

  // Over an item that is not a user item: reported, still registered.
  testing::internal::CaptureStdout();
  NewDialogEditItem(dialog, 4, "kept", 0, 0, 255);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("DefAfficheItem err Item 4"), std::string::npos);
  EXPECT_TRUE(GetDialogEditText(dialog, 4, whole, sizeof whole));
  EXPECT_STREQ(whole, "kept");

  DisposeDialogEdits(dialog);
  EXPECT_EQ(CountDialogEdits(), 0);
  EXPECT_EQ(GetDialogEditTE(dialog, 1), nullptr);
  EXPECT_EQ(GetDialogActiveEdit(dialog), -1);
  EXPECT_EQ(GetDialogEditOption(dialog, 1), -1);
  // The buffer still holds "kept" from the call above, so the empty string below proves that a
  // failed lookup clears the destination.
  EXPECT_FALSE(GetDialogEditText(dialog, 4, whole, sizeof whole));
  EXPECT_STREQ(whole, "");
}

TEST_F(DialogEdits, KeysAreTypedUnlessTheFlagsLetThemReachTheDialog) {
  const struct {
    int32_t flags;
    uint8_t option;
    EventRecord key;
    bool toDialog;  // the standard filter answers with an item
    // Read only when toDialog is true; the other rows leave it 0.
    int16_t item;
  } cases[] = {
      {3, 1, Key(13, 0x24), true, 1},    {0, 1, Key(13, 0x24), false, 0},  // Return needs bit 0
      {1, 0, Key(13, 0x24), false, 0},   {0, 1, Key(3, 0x4C), true, 1},    // Enter needs the option
      {0, 0, Key(3, 0x4C), false, 0},    {2, 0, Key(27, 53), true, 2},     // Escape needs bit 1
      {0, 0, Key(27, 53), false, 0},     {0, 0, Key('q', 12), false, 0},
  };
  // These are the items the standard filter answers with: 1 for Return and Enter, 2 for Escape.
  dialog->defaultItem = 1;
  dialog->cancelItem = 2;
  for (const auto& c : cases) {
    // Flags and option are given when the field is made, so each row registers a new field and
    // disposes it at the end of the loop.
    NewDialogEditItem(dialog, 1, "", c.flags, c.option, 255);
    EventRecord key = c.key;
    int16_t hit = -1;
    EXPECT_TRUE(DialogEditFilter(dialog, &key, &hit));
    char text[16];
    GetDialogEditText(dialog, 1, text, sizeof text);
    if (c.toDialog) {
      EXPECT_EQ(hit, c.item) << c.flags << " " << int(c.option);
      // Item 1 is both the default item and the field under test, so a hit of 1 does not tell the
      // two paths apart. The text staying empty shows that the key was not typed.
      EXPECT_STREQ(text, "");
    } else {
      EXPECT_EQ(hit, 1) << c.flags << " " << int(c.option) << " kept by the field";
      if (c.key.message == Key('q', 12).message) {
        EXPECT_STREQ(text, "q");
      }
    }
    DisposeDialogEdits(dialog);
  }
}

// What the running text dialog holds, seen from the modal loop.
struct AskLook {
  Rect ok{}, cancel{}, field{};
  std::string okTitle, cancelTitle;
  bool okDimmed = false;
  EventScript* script = nullptr;
};
// Global so that the looks outlive the dialog. Each look overwrites the one before, which leaves
// the state at the last request for an event.
AskLook gAsk;

void LookThenPost(DialogPtr d, void* user) {
  GetDialogItemRect(d, 1, &gAsk.ok);
  GetDialogItemRect(d, 2, &gAsk.cancel);
  GetDialogItemRect(d, 3, &gAsk.field);
  ControlHandle ok = nullptr, cancel = nullptr;
  GetDialogItemAsControl(d, 1, &ok);
  GetDialogItemAsControl(d, 2, &cancel);
  char title[256];
  if (ok) GetControlTitleUTF8(ok, title), gAsk.okTitle = title;
  if (cancel) GetControlTitleUTF8(cancel, title), gAsk.cancelTitle = title;
  gAsk.okDimmed = ok && (*ok)->hilite == kControlInactive;
  // The user pointer is the EventScript given to SetModalEventSource; the look comes first so that
  // it shows the dialog before the next key acts on it.
  EventScript::Source(d, user);
}

TEST(AskTextDialog, LaysOutItsItemsAndAnswersReturnEnterAndEscape) {
  testsupport::CurrentDrawingPort port;
  const Rect bounds{100, 100, 200, 500};  // 400 x 100
  const struct {
    EventRecord key;
    bool ok;
  } cases[] = {{Key(13, 0x24), true}, {Key(3, 0x4C), true}, {Key(27, 53), false}};
  for (const auto& c : cases) {
    char text[32] = "";  // empty: OK is dimmed, Return still answers it
    EventScript script({c.key});
    SetModalEventSource(LookThenPost, &script);
    EXPECT_EQ(AskTextDialog(&bounds, "Name?", text, sizeof text, 3, true), c.ok);
    // The script is local to this turn of the loop, so the source must not keep its address.
    SetModalEventSource(nullptr, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(gAsk.okDimmed);
  }
  const auto same = [](const Rect& a, Rect b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // The rectangles are local to the 400 x 100 dialog. Both buttons are 80 x 20, 10 apart and 10
  // from the right and bottom edges; the field runs from 10 to 390, 10 in from each side.
  EXPECT_TRUE(same(gAsk.ok, Rect{70, 220, 90, 300}));
  EXPECT_TRUE(same(gAsk.cancel, Rect{70, 310, 90, 390}));
  EXPECT_TRUE(same(gAsk.field, Rect{40, 10, 62, 390}));
  EXPECT_EQ(gAsk.okTitle, "OK");
  EXPECT_EQ(gAsk.cancelTitle, "Cancel");
  EXPECT_EQ(CountDialogEdits(), 0);

  // Typed text goes back into the buffer on OK.
  char text[32] = "ab";
  EventScript script({Key('c', 8), Key(13, 0x24)});
  SetModalEventSource(LookThenPost, &script);
  EXPECT_TRUE(AskTextDialog(&bounds, nullptr, text, sizeof text, 3, false));
  SetModalEventSource(nullptr, nullptr);
  // The 'c' lands after "ab", so typing starts at the end of the initial text and does not replace
  // it.
  EXPECT_STREQ(text, "abc");
  EXPECT_FALSE(gAsk.okDimmed);
}

TEST(AskTextDialog, ButtonTitlesComeFromTheSelectorListElseTheDefaults) {
  const struct {
    // Text 2 names Cancel and text 3 names OK, so the last row gives "Abandon" for Cancel and
    // "Valider" for OK.
    std::vector<std::string> texts;  // of list -1000, from 1
    const char* ok;
    const char* cancel;
  } cases[] = {
      {{}, "OK", "Cancel"},
      {{"", ""}, "OK", "Cancel"},  // text 3 missing, text 2 empty
      {{"", "Abandon", "Valider"}, "Valider", "Abandon"},
  };
  for (const auto& c : cases) {
    dialogtest::ResourceFile file;
    ASSERT_GT(file.ref, 0);
    std::vector<uint8_t> list;
    // The list is a 16-bit count followed by each text as a length byte and its characters, so a
    // text here can hold at most 255 bytes.
    testsupport::Put16(list, static_cast<int32_t>(c.texts.size()));
    for (const std::string& t : c.texts) {
      list.push_back(static_cast<uint8_t>(t.size()));
      list.insert(list.end(), t.begin(), t.end());
    }
    file.Add("STR#", -1000, list);
    // No size is passed along, so both buffers must have the full kAskTextTitleSize.
    char ok[kAskTextTitleSize], cancel[kAskTextTitleSize];
    GetAskTextDialogTitles(ok, cancel);
    EXPECT_STREQ(ok, c.ok);
    EXPECT_STREQ(cancel, c.cancel);
  }
}

}  // namespace
