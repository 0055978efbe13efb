// Dialog Manager: item lists from 'DITL', the resource readers, item editing, texts,
// hiding, mirroring and placement.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialog_fixture.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/DialogsInternal.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/menus/IxelMenuBar.h"

namespace {

using dialogtest::Item;

// Builds dialogs from item and resource bytes made in memory and checks what the toolkit reads,
// changes and prints for them. Fixture tests mostly keep their dialog in the fixture's member, so
// TearDown disposes it even when an ASSERT leaves the test early. The parser, mirroring and
// placement tests need no dialog and stand outside the fixture. Refusals that print a message are
// checked by capturing stdout around the call and searching for the French text. The callback test
// at the end talks to its two callbacks through globals.
class Dialogs : public dialogtest::DialogTest {};

TEST_F(Dialogs, ItemKindsBecomeControlsAndOddDataIsPadded) {
  dialog = dialogtest::Open({{4, {10, 10, 30, 80}, "OK"},
                             {8, {40, 10, 60, 200}, "Odd"},  // 3 bytes: a pad byte follows
                             {5, {70, 10, 90, 200}, "Check"},
                             {6, {100, 10, 120, 200}, "Radio"},
                             {16, {130, 10, 150, 200}, "Edit"},
                             {0, {160, 10, 180, 200}, ""},
                             {8 | 128, {40, 210, 60, 290}, "Off"}});
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(CountDialogItems(dialog), 7);
  // One procedure per item in list order. Item 7 has kind 8 | 128 and still gets the 288 of item
  // 2, so the 128 bit plays no part in choosing the control.
  const int16_t procs[] = {368, 288, 369, 370, 272, 1000, 288};
  for (int16_t i = 1; i <= 7; i++) {
    ControlHandle c = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, i, &c), noErr);
    EXPECT_EQ((*c)->procId, procs[i - 1]) << i;
    // The control carries its way back to the item: the tag 'ditl' and the item number, which
    // counts from 1.
    EXPECT_EQ((*c)->origin, FourCC("ditl"));
    EXPECT_EQ((*c)->originId, i);
  }
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(dialog, 3, &kind, &h, &r);
  EXPECT_EQ(kind, 5);
  EXPECT_EQ(r.top, 70);  // read after the pad byte of item 2
  char text[256];
  GetControlTitle(reinterpret_cast<ControlHandle>(h), text);
  EXPECT_STREQ(text, "Check");
  // Null is accepted for the parts of an item that the caller does not want.
  GetDialogItem(dialog, 2, nullptr, &h, nullptr);
  GetDialogItemTextNative(h, text);
  EXPECT_STREQ(text, "Odd");
  // The three variables still hold values of items 3 and 2 here, so the checks below prove that a
  // missing item overwrites them with 0, null and an empty rect.
  GetDialogItem(dialog, 8, &kind, &h, &r);  // no such item
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(EmptyRect(&r));
  EXPECT_EQ(GetDialogItemAsControl(dialog, 9, nullptr), paramErr);
  // Item 1 is a push button: the default; the cancel item is 2 whatever it is.
  EXPECT_EQ(dialog->defaultItem, 1);
  EXPECT_EQ(dialog->cancelItem, 2);
  EXPECT_EQ(dialog->focusItem, 5);  // the first edit text
}

TEST_F(Dialogs, EmptyAndDamagedItemLists) {
  dialog = dialogtest::Open({});  // count word -1
  ASSERT_NE(dialog, nullptr);
  // An empty list leaves a null handle, not a handle to zero items, so code that walks the items
  // must check for null first.
  EXPECT_EQ(dialog->itemList, nullptr);
  EXPECT_EQ(CountDialogItems(dialog), 0);
  EXPECT_EQ(dialog->defaultItem, 0);
  EXPECT_EQ(dialog->cancelItem, 2);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } damaged[] = {
      {"count past the bytes", [] {
         // A one-item list has the count word 0, since the word holds the count minus one. Setting
         // its low byte to 2 claims three items where the bytes of one follow.
         auto b = dialogtest::Ditl({{4, {0, 0, 10, 10}, "A"}});
         b[1] = 2;
         return b;
       }()},
      {"data past the end", [] {
         // The first item starts at byte 2: 4 zero bytes, 8 for the rect, the kind at 14 and the
         // data length at 15. A length of 200 then runs far past the 4 bytes of "Text".
         auto b = dialogtest::Ditl({{8, {0, 0, 10, 10}, "Text"}});
         b[15] = 200;
         return b;
       }()},
      {"icon without its id", dialogtest::Ditl({{32, {0, 0, 10, 10}, "x"}})},
      {"one byte", {0}},
  };
  for (const Case& c : damaged) {
    testing::internal::CaptureStdout();
    // A damaged list is refused as a whole: the dialog still has no items afterwards, so each case
    // starts from the same empty dialog.
    EXPECT_EQ(AppendDialogItemList(dialog, dialogtest::HandleOf(c.bytes), 2), paramErr) << c.what;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("DITL endommage"), std::string::npos) << c.what;
    EXPECT_EQ(CountDialogItems(dialog), 0) << c.what;
  }
  // The last item's pad byte may be missing at the very end.
  auto unpadded = dialogtest::Ditl({{8, {0, 0, 10, 10}, "abc"}}, false);
  // The bytes are 2 + 4 + 8 + 1 + 1 + 3 = 19, and the return value is the number of items, here 1.
  EXPECT_EQ(CheckDitl(unpadded.data(), static_cast<int32_t>(unpadded.size())), 1);
  testing::internal::CaptureStdout();
  // The message names the method, which shows that 1 is refused for itself and not for the null
  // list.
  EXPECT_EQ(AppendDialogItemList(dialog, nullptr, 1), paramErr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("AppendDialogItemList : methode inconnue"), std::string::npos);
}

TEST(DialogResources, DlogAlrtAndDctbReaders) {
  // A 5-byte title puts the position code at offset 26.
  std::vector<uint8_t> dlog(21, 0);
  // Words are stored high byte first, so bytes 8 and 9 give procedure 5 and bytes 18 and 19 give
  // item list 77. Byte 20 is the title length and the title starts at 21, which puts its end at 21
  // + 5 = 26.
  dlog[9] = 5;
  dlog[10] = 1;
  dlog[19] = 77;
  dlog[20] = 5;
  for (char ch : std::string("Hello")) dlog.push_back(static_cast<uint8_t>(ch));
  dialogtest::Put16(dlog, 0x280A);
  DlogTemplate t;
  ASSERT_TRUE(ParseDlog(dlog.data(), static_cast<int32_t>(dlog.size()), &t));
  EXPECT_STREQ(t.title, "Hello");
  EXPECT_EQ(t.ditlId, 77);
  EXPECT_EQ(t.procID, 5);
  EXPECT_TRUE(t.hasPosition);
  EXPECT_EQ(t.position, 0x280A);
  EXPECT_FALSE(ParseDlog(dlog.data(), 25, &t));  // the title runs past the bytes
  // The 26 bytes end exactly with the title. That is a valid template without a position, and
  // hasPosition must be false although the first call filled the same t with one.
  ASSERT_TRUE(ParseDlog(dlog.data(), 26, &t));
  EXPECT_FALSE(t.hasPosition);

  AlrtTemplate a;
  std::vector<uint8_t> alrt(12, 0);
  // Byte 10 is the high byte of the stages word, so 0x80 there reads as 0x8000. Bounds, item list
  // and stages take 8 + 2 + 2 = 12 bytes, so 11 bytes cut the stages word and are refused.
  alrt[10] = 0x80;
  ASSERT_TRUE(ParseAlrt(alrt.data(), 12, &a));
  EXPECT_FALSE(a.hasPosition);  // 12 bytes: not repositioned
  EXPECT_EQ(a.stages, 0x8000);
  EXPECT_FALSE(ParseAlrt(alrt.data(), 11, &a));

  // A colour with 65000 in all three channels is replaced by the grey 0xC000. One channel at 64999
  // is enough to keep the colour as it was read.
  struct Case {
    uint16_t r, g, b;
    uint16_t er, eg, eb;
  } colours[] = {{65000, 65000, 65000, 0xC000, 0xC000, 0xC000},
                 {65000, 64999, 65000, 65000, 64999, 65000},
                 {1000, 2000, 3000, 1000, 2000, 3000}};
  for (const Case& c : colours) {
    // The colour follows 10 leading bytes as three words, so 16 bytes are needed. The 15-byte case
    // further down is one byte short and must fail.
    std::vector<uint8_t> dctb(10, 0);
    for (uint16_t v : {c.r, c.g, c.b}) dialogtest::Put16(dctb, v);
    RGBColor out{};
    ASSERT_TRUE(ReadDctbColour(dctb.data(), static_cast<int32_t>(dctb.size()), &out));
    EXPECT_EQ(out.red, c.er);
    EXPECT_EQ(out.green, c.eg);
    EXPECT_EQ(out.blue, c.eb);
  }
  std::vector<uint8_t> shortDctb(15, 0xFF);
  RGBColor out{};
  EXPECT_FALSE(ReadDctbColour(shortDctb.data(), 15, &out));
}

TEST_F(Dialogs, GetNewDialogReadsItsResources) {
  // The file object is local, so it closes at the end of the test body, before TearDown disposes
  // the dialog. The dialog must not depend on the file by then.
  dialogtest::ResourceFile file;
  ASSERT_GT(file.ref, 0);
  const std::vector<uint8_t> dlog = dialogtest::Dlog(300, "Abc");
  file.Add("DLOG", 300, dlog);
  file.Add("DITL", 300, dialogtest::Ditl({{5, {10, 10, 30, 90}, "Box"}, {4, {40, 10, 60, 90}, "Go"}}));
  std::vector<uint8_t> dctb(10, 0);
  // White, 65535 in each channel, comes out as the grey 0xC000 in the window's background.
  for (int i = 0; i < 3; i++) dialogtest::Put16(dctb, 65535);
  file.Add("dctb", 300, dctb);
  UpdateResFile(file.ref);
  dialog = GetNewDialog(300, nullptr, kInFront);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->window.windowKind, kDialogKind);
  EXPECT_STREQ(dialog->window.title, "Abc");
  // The left edge of the bounds that Dlog writes is 60, and the port's origin is expected there.
  EXPECT_EQ(dialog->window.port.globalOrigin.h, 60);
  EXPECT_EQ(CountDialogItems(dialog), 2);
  EXPECT_EQ(dialog->defaultItem, 0);  // item 1 is a check box
  EXPECT_EQ(dialog->window.backgroundColour.red, 0xC000);
  EXPECT_EQ(GetNbItemInDialog(300), 2);
  EXPECT_EQ(GetNewDialog(301, nullptr, kInFront), nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(GetNbItemInDialog(301), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GetNbItemInDialog:Ressource non trouvee."), std::string::npos);
  // The length byte at offset 20 says 3, but 22 bytes keep just the "A" of "Abc". The dialog must
  // be refused with a message and not opened with a short title.
  file.Add("DLOG", 302, std::vector<uint8_t>(dlog.begin(), dlog.begin() + 22));  // title cut
  testing::internal::CaptureStdout();
  EXPECT_EQ(GetNewDialog(302, nullptr, kInFront), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("endommage"), std::string::npos);
}

// A dialog that takes another's place opens before the other goes: once both are gone, the
// port is the one current before the first, not the first's freed one.
TEST_F(Dialogs, ADialogDisposedUnderTheOneOverItLeavesItThePortFromBefore) {
  dialogtest::ResourceFile file;
  ASSERT_GT(file.ref, 0);
  file.Add("DLOG", 300, dialogtest::Dlog(300, "Page"));
  file.Add("DITL", 300, dialogtest::Ditl({{4, {40, 10, 60, 90}, "OK"}}));
  UpdateResFile(file.ref);
  PortRecord* before = CurrentPort();
  ASSERT_NE(before, nullptr);
  // Both dialogs stay in locals because the test disposes them itself. The fixture's member stays
  // null, and TearDown passes that null on.
  DialogPtr first = IxelNewDialog(300);
  ASSERT_NE(first, nullptr);
  DialogPtr second = IxelNewDialog(300);
  ASSERT_NE(second, nullptr);
  IxelDisposeDialog(first);
  EXPECT_EQ(CurrentPort(), &second->window.port);
  IxelDisposeDialog(second);
  EXPECT_EQ(CurrentPort(), before);
}

class ThemeFonts : public dialogtest::ThemeFontsTest {};

constexpr uint8_t kBold = 1, kItalic = 2;

// The dialog and its items take the theme's fonts at the theme's sizes and styles: the
// push button the push-button font, the other items and the port the system font.
TEST_F(ThemeFonts, DialogsAndTheirItemsUseTheThemeFonts) {
  dialog = dialogtest::Open({{4, {10, 10, 40, 90}, "Go"}, {8, {50, 10, 70, 200}, "Text"}});
  ASSERT_NE(dialog, nullptr);
  const int16_t system = static_cast<int16_t>(IxelGetThemeFontNumber(5));
  // A font number of 0 would let the comparisons below pass on fields that were never set.
  ASSERT_NE(system, 0);
  EXPECT_EQ(dialog->textFont, system);
  EXPECT_EQ(dialog->textSize, 15);
  EXPECT_EQ(dialog->textFace, kItalic);
  EXPECT_EQ(dialog->window.port.txFont, system);
  EXPECT_EQ(dialog->window.port.txSize, 15);
  EXPECT_EQ(dialog->window.port.txFace, kItalic);
  const struct {
    int16_t item, font, size;
    uint8_t face;
  } kItems[] = {{1, static_cast<int16_t>(IxelGetThemeFontNumber(105)), 20, kBold}, {2, system, 15, kItalic}};
  for (const auto& k : kItems) {
    ControlHandle c = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, k.item, &c), 0);
    EXPECT_EQ((*c)->ctlFont, k.font) << k.item;
    EXPECT_EQ((*c)->ctlSize, k.size) << k.item;
    EXPECT_EQ((*c)->ctlFace, k.face) << k.item;
  }
}

TEST_F(Dialogs, RemovingItemsMovesFocusDefaultAndCancel) {
  dialog = dialogtest::Open({{8, {0, 0, 10, 10}, "a"},
                             {8, {20, 0, 30, 10}, "b"},
                             {4, {40, 0, 60, 60}, "Default"},
                             {8, {70, 0, 80, 10}, "c"},
                             {16, {90, 0, 110, 100}, "edit"}});
  ASSERT_EQ(dialog->focusItem, 5);
  // The default is moved to an item that the removal below takes away, while the cancel item and
  // the focus lie behind the removed range.
  ASSERT_EQ(SetDialogDefaultItem(dialog, 3), noErr);
  ASSERT_EQ(dialog->defaultItem, 3);
  SetDialogCancelItem(dialog, 4);
  // Items 2 and 3 go. The focus drops from 5 to 3 and the cancel item from 4 to 2, both by the two
  // items removed before them, while the default item, itself removed, becomes 0.
  EXPECT_EQ(RemoveDialogItems(dialog, 2, 2), noErr);
  EXPECT_EQ(CountDialogItems(dialog), 3);
  EXPECT_EQ(dialog->focusItem, 3);
  EXPECT_EQ(dialog->defaultItem, 0);
  EXPECT_EQ(dialog->cancelItem, 2);
  EXPECT_TRUE(IsDialogEditTextActive(dialog));  // the focused field kept its text
  // Item numbers count from 1 here, so 0 is refused.
  EXPECT_EQ(RemoveDialogItems(dialog, 0, 1), paramErr);
  // Asking for more than the 3 items left is no error: the list is emptied, its handle becomes
  // null and the edit text and focus go with it.
  EXPECT_EQ(ShortenDialogItemList(dialog, 10), noErr);
  EXPECT_EQ(dialog->itemList, nullptr);
  EXPECT_FALSE(IsDialogEditTextActive(dialog));
  EXPECT_EQ(dialog->focusItem, 0);

  // Inserting before the focus moves it up by one.
  dialog = (DisposeDialog(dialog), dialogtest::Open({{16, {0, 0, 20, 100}, "x"}}));
  ASSERT_EQ(dialog->focusItem, 1);
  const Rect r{30, 0, 50, 100};
  ControlHandle c = NewControl(&dialog->window, &r, "New", true, 0, 0, 0, kThemePushButtonProc, 0);
  // The position is the item to insert after, so 0 puts the new control first and the old item 1
  // becomes item 2. Unlike for removal, 0 is valid here.
  EXPECT_EQ(InsertDialogItem(dialog, 0, 4, c, &r), noErr);
  EXPECT_EQ(dialog->focusItem, 2);
  EXPECT_EQ(ItemControl(dialog, 1), c);
}

TEST_F(Dialogs, HidingShowingAndItemTexts) {
  dialog = dialogtest::Open({{16, {10, 10, 30, 200}, "Field"}, {8, {40, 10, 60, 200}, "Label ^1"}});
  Rect r;
  // Hiding shifts the item sideways by kItemCache, so the rect itself records the state. A second
  // hide must not add the offset again, and a second show must not subtract it twice.
  HideDialogItem(dialog, 2);
  GetDialogItemRect(dialog, 2, &r);
  EXPECT_EQ(r.left, 10 + kItemCache);
  HideDialogItem(dialog, 2);  // already hidden: unchanged
  GetDialogItemRect(dialog, 2, &r);
  EXPECT_EQ(r.left, 10 + kItemCache);
  ShowDialogItem(dialog, 2);
  ShowDialogItem(dialog, 2);
  GetDialogItemRect(dialog, 2, &r);
  EXPECT_EQ(r.left, 10);
  // The control's own visible flag must follow as well, not just the rect.
  EXPECT_TRUE((*ItemControl(dialog, 2))->visible);

  // Writing the focused field goes through the edit record; texts are cut to 254 bytes.
  Handle field = reinterpret_cast<Handle>(ItemControl(dialog, 1));
  SetDialogItemTextUTF8(field, "caf\xC3\xA9");
  char text[256];
  GetDialogItemTextNative(field, text);
  EXPECT_STREQ(text, "caf\x8E");  // MacRoman
  // The edit record holds UTF-8: the accented letter takes two bytes there, giving 5, while the
  // native text read above has 4.
  EXPECT_EQ((*dialog->editRecord)->length, 5);
  // The 300 bytes check the cut: with 254 bytes kept, the text and its terminating zero fit the
  // 256-byte buffer used here.
  SetDialogItemText(field, std::string(300, 'x').c_str());
  GetDialogItemTextUTF8(field, text);
  EXPECT_EQ(std::strlen(text), 254u);
  Handle label = reinterpret_cast<Handle>(ItemControl(dialog, 2));
  // The opposite direction: the MacRoman byte 8E goes in and its two UTF-8 bytes come out.
  SetDialogItemText(label, "Now \x8E");
  GetDialogItemTextUTF8(label, text);
  EXPECT_STREQ(text, "Now \xC3\xA9");
  // A null item gives an empty string. The buffer still holds the label's text at this point, so
  // the call must write the terminator.
  GetDialogItemText(nullptr, text, 4);
  EXPECT_STREQ(text, "");

  ParamText("a", "b", "c", "d");
  // Null clears a parameter and does not keep the old one, so "b", "c" and "d" from the call
  // before must be gone.
  ParamText("only", nullptr, nullptr, nullptr);
  EXPECT_STREQ(GetParamTextUTF8(0), "only");
  for (int16_t n = 1; n <= 3; n++) EXPECT_STREQ(GetParamTextUTF8(n), "") << n;
  ParamText(std::string(300, 'y').c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(std::strlen(GetParamTextUTF8(0)), 254u);

  testing::internal::CaptureStdout();
  // Neither item is a radio button. The setter answers paramErr and the getter -1, and the message
  // gives the item number and its kind, 16 for the edit text.
  EXPECT_EQ(IxelSetValBouton(dialog, 2, 1), paramErr);
  EXPECT_EQ(IxelGetValBouton(dialog, 1), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("IxelGetValBouton: l'item 1 n'est pas RadioBouton (16)"),
            std::string::npos);
}

TEST(DialogLayout, MirroringAndJustification) {
  const Rect bounds{0, 0, 100, 300};
  // The right edge becomes the new left one: 300 - 60 = 240, and 300 - 10 = 290. The second case
  // is a hidden item, whose kItemCache offset must survive, so that showing it later lands on the
  // mirrored place.
  struct Case {
    Rect in, out;
  } cases[] = {{{10, 10, 20, 60}, {10, 240, 20, 290}},
               {{10, 10 + kItemCache, 20, 60 + kItemCache}, {10, 240 + kItemCache, 20, 290 + kItemCache}}};
  // The direction is global. It must be set back before the test ends, or later tests would lay
  // out mirrored.
  SetLayoutRightToLeft(true);
  for (const Case& c : cases) {
    Rect r = c.in;
    MirrorRectInBounds(&r, &bounds);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.right, c.out.right);
  }
  // Under right-to-left layout 0 and -1 change places, while 1 stays as it is.
  EXPECT_EQ(MirrorJustification(0), -1);
  EXPECT_EQ(MirrorJustification(-1), 0);
  EXPECT_EQ(MirrorJustification(1), 1);
  // The call returns the direction that was in force before, hence true here, and restores
  // left-to-right.
  EXPECT_TRUE(SetLayoutRightToLeft(false));
  EXPECT_EQ(MirrorJustification(0), 0);
  EXPECT_EQ(MirrorJustification(1), 1);
}

TEST(DialogLayout, PlacementByPositionCode) {
  const Rect screen = *GetMainScreenRect();
  const int16_t menuBar = GetMBarHeight();
  // The reference area is the main screen without the menu bar, so the expected values come from
  // the real screen and not from fixed numbers.
  const int16_t refTop = static_cast<int16_t>(screen.top + menuBar);
  const int16_t refH = static_cast<int16_t>(screen.bottom - refTop);
  Rect r{0, 0, 100, 200};
  PlaceDialogRect(1, &r, 0);  // centred
  EXPECT_EQ(r.left, screen.left + (screen.right - screen.left - 200) / 2);
  EXPECT_EQ(r.top, refTop + (refH - 100) / 2);
  EXPECT_EQ(r.bottom - r.top, 100);
  // The call moves the rect in place, so each case starts again from a fresh one at the origin.
  r = Rect{0, 0, 100, 200};
  PlaceDialogRect(1, &r, 0x1000);  // centred horizontally, a third down
  // The middle of the dialog, not its top, sits a third of the way down: 50 is half its height of
  // 100.
  EXPECT_EQ(r.top, refTop + refH / 3 - 50);
  r = Rect{0, 0, 100, 200};
  PlaceDialogRect(1, &r, 0x1800);  // top-left of the reference
  EXPECT_EQ(r.left, screen.left);
  EXPECT_EQ(r.top, refTop);
}

}  // namespace

namespace {

// The callbacks write or read these globals. The hit count is cleared just before the click, so it
// counts that click alone.
int gHits = 0;
int16_t gLastHit = 0;
Boolean gMayClose = false;
void NoteHit(DialogPtr, int16_t item) {
  gHits++;
  gLastHit = item;
}
Boolean MayClose(DialogPtr) { return gMayClose; }

TEST_F(Dialogs, CallbackDialogsRouteClicksAndAskBeforeClosing) {
  dialogtest::ResourceFile file;
  ASSERT_GT(file.ref, 0);
  file.Add("DLOG", 310, dialogtest::Dlog(310, ""));
  file.Add("DITL", 310, dialogtest::Ditl({{4, {10, 10, 30, 90}, "Go"}}));
  UpdateResFile(file.ref);
  DialogueAcc* acc = IxelOuvreDialogueAcc(310, nullptr, NoteHit, MayClose, nullptr, nullptr, 7, 8, nullptr);
  ASSERT_NE(acc, nullptr);
  // The dialog is part of the larger record, so d points into acc. It stays out of the fixture's
  // member because ixel_ferme_dialogue closes it.
  DialogPtr d = &acc->dialog;
  EXPECT_EQ(acc->userData1, 7);
  EXPECT_TRUE(d->window.visible);
  EventRecord click{};
  click.what = mouseDown;
  click.modifiers = activeFlag;
  // The event takes a global point. The origin plus (20, 40) falls inside the button, whose rect
  // is (10, 10, 30, 90) in the dialog.
  click.where = Point{static_cast<int16_t>(d->window.port.globalOrigin.v + 20),
                      static_cast<int16_t>(d->window.port.globalOrigin.h + 40)};
  gHits = 0;
  EXPECT_EQ(ixel_gere_dialogue(&click, d), 1);
  EXPECT_EQ(gHits, 1);
  EXPECT_EQ(gLastHit, 1);
  gMayClose = false;
  // A refused close returns 0 and leaves the dialog open, which is why the next call can use d
  // again. After the accepted close d is no longer touched.
  EXPECT_EQ(ixel_ferme_dialogue(d), 0);
  gMayClose = true;
  EXPECT_EQ(ixel_ferme_dialogue(d), 1);

  dialog = dialogtest::Open({});  // a plain dialog has no callbacks
  testing::internal::CaptureStdout();
  // The old click is good enough here, since a plain dialog is turned away with 0 and a message.
  EXPECT_EQ(ixel_gere_dialogue(&click, dialog), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ixel_gere_dialogue:Ce n'est pas une fenetre dialoGUE."),
            std::string::npos);
  testing::internal::CaptureStdout();
  EXPECT_EQ(IxelOuvreDialogueAcc(311, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("IxelOuvreDialogueAcc:Ressource non trouvee."),
            std::string::npos);
}

}  // namespace
