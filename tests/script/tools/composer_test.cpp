// The interface composer without a window: the item clipboard stream, pasting with renaming,
// deletion, snapping, alignment, hit cycling, methods, empty-method removal, the report and
// the interface file it saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/ReglagesGeneraux.h"
#include "script/JournalScript.h"
#include "script/tools/Composer.h"
#include "script/tools/ScriptSearch.h"
#include "script/tools/ScriptWindows.h"
#include "support/DrawingPort.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// Drives the composer's item operations on window records that have no window, so selection,
// clipboard, undo, search and saving can be checked as plain data. A test builds a Design, which
// attaches a text record and a dialog to its record, adds items and then calls the composer on the
// record or the dialog. Object 0 is the dialog itself and added items count from 1. The script of
// the object being edited lives in the text pane and goes back to its object when another is
// chosen. Log lines reach the Design built last through this pointer.
std::vector<std::string>* gComposerLog = nullptr;
// The sink is a plain function pointer with no context argument, so it finds its list through the
// global. A line that arrives while no Design is registered is dropped.
void KeepComposerLogLine(const char* line) {
  if (gComposerLog != nullptr) gComposerLog->push_back(line);
}

// Takes left, top, right, bottom, while Rect stores top, left, bottom, right. R(10, 20, 100, 36)
// is thus 90 wide and 16 high, with its top at 20.
Rect R(int l, int t, int r, int b) {
  return Rect{static_cast<int16_t>(t), static_cast<int16_t>(l), static_cast<int16_t>(b), static_cast<int16_t>(r)};
}

// An interface window record with its text record and dialog, and no window.
class Design {
 public:
  // EXPECT is used because the fatal ASSERT macros return from the function, which a constructor
  // does not allow. A failed attach is therefore reported and the test goes on.
  Design() {
    EXPECT_TRUE(AttachScriptTextRecord(&w_, kScriptWindowInterface));
    EXPECT_TRUE(AttachDialogRecord(&w_));
    gComposerLog = &log;
    SetScriptLogSink(KeepComposerLogLine);
  }
  // The sink is removed first, so nothing logged during the disposals can reach a list about to
  // die. The members outlive this body, so the drawing port is still there when the text record is
  // disposed.
  ~Design() {
    SetScriptLogSink(nullptr);
    gComposerLog = nullptr;
    DisposeDialogRecord(&w_);
    ClearUndoRing(&w_);
    if (w_.te) TEDispose(w_.te);
  }
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;
  ScriptWindowRecord* w() { return &w_; }
  ScriptDialog* d() { return w_.composer; }
  // The script is copied without its terminating zero, so the handle's size is exactly the text
  // length. Without methods the item gets a null handle, which is how the tests ask for an item
  // with no script yet.
  int32_t Add(int32_t kind, const char* name, const Rect& r, const char* methods = nullptr) {
    Handle h = nullptr;
    if (methods != nullptr) {
      h = IxelNewHandle(static_cast<int32_t>(strlen(methods)), FourCC("scri"));
      memcpy(*h, methods, strlen(methods));
    }
    return AddComposerItem(d(), kind, name, "", r, h);
  }
  ScriptDialogItem* Item(int32_t i) { return ScriptDialogItemAt(d(), i); }
  int32_t Count() { return NbControlesScript(d()); }
  // Starts at 1 because index 0 is the dialog. Count() includes it, so a design with no items
  // gives 1 and an empty list here.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int32_t i = 1; i < Count(); ++i) names.push_back(Item(i)->name);
    return names;
  }
  void SelectAll() {
    for (int32_t i = 1; i < Count(); ++i) Item(i)->selected = 1;
  }
  std::string Pane() { return ScriptWindowText(&w_); }
  std::vector<std::string> log;

 private:
  testsupport::CurrentDrawingPort port_;
  ScriptWindowRecord w_;
};

// The handle holds no terminating zero, so the length must come from its size. An item without a
// script reads as an empty string.
std::string Methods(const ScriptDialogItem* it) {
  return it->methodText ? std::string(*it->methodText, static_cast<size_t>(IxelGetHandleSize(it->methodText))) : "";
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The functions defined in a text, in order.
std::vector<std::string> FunctionNames(const std::string& text) {
  std::vector<std::string> names;
  // The added return lets a function on the very first line match the same pattern as the later
  // ones.
  const std::string lines = "\r" + text;
  // The pattern is 10 characters long, so the name starts at + 10 and runs to the next
  // parenthesis. In "\rfunction Init(" the parenthesis is at 14, and 14 - 0 - 10 gives the 4
  // letters of Init.
  for (size_t at = lines.find("\rfunction "); at != std::string::npos; at = lines.find("\rfunction ", at + 1))
    names.push_back(lines.substr(at + 10, lines.find('(', at) - at - 10));
  return names;
}

}  // namespace

TEST(Composer, ItemStreamRoundTripsByteForByte) {
  Design a;
  a.Add(kScriptItemButton, "Ok", R(10, 20, 100, 36), "function Push(dialog,item)\rend\r");
  a.Add(kScriptItemList, std::string(63, 'n').c_str(), R(5, 5, 95, 91));
  // snprintf cuts the 600 characters at the size of the field and keeps it terminated, so the
  // stream carries the longest caption an item can hold.
  snprintf(a.Item(2)->caption, sizeof a.Item(2)->caption, "%s", std::string(600, 'c').c_str());
  a.SelectAll();
  const std::string bytes = EncodeSelectedItems(a.d());
  // Stops the test before substr, which throws when the start position lies beyond the end of the
  // string.
  ASSERT_GE(bytes.size(), 14u);
  EXPECT_EQ(bytes.substr(4, 6), std::string("\xCA\xFE\xDE\xCA\x99\x60", 6));

  Design b;
  ASSERT_EQ(PasteItemBytes(b.d(), Bytes(bytes), bytes.size()), 2);
  EXPECT_EQ(b.Item(1)->area.right, 100);
  EXPECT_EQ(Methods(b.Item(1)), "function Push(dialog,item)\rend\r");
  // Encoding again works without selecting anything in b, because pasting leaves the new items
  // selected. Comparing whole streams also covers the fields not checked one by one.
  EXPECT_EQ(EncodeSelectedItems(b.d()), bytes);
}

TEST(Composer, NothingSelectedCopiesNothingAndPasteThenDoesNothing) {
  Design a;
  a.Add(kScriptItemButton, "Ok", R(10, 20, 100, 36));
  EXPECT_EQ(EncodeSelectedItems(a.d()), "");
  // Old item data is put on the clipboard first, so the test can tell a copy that empties it from
  // one that leaves it alone.
  PutScrap(3, FourCC("ITIC"), "old");
  CopySelectedItems(a.w());
  // -102 is the Scrap Manager's result for a type that is not on the clipboard.
  EXPECT_EQ(GetScrap(nullptr, FourCC("ITIC"), nullptr), -102);
  PasteItems(a.w());
  // The count of 2 is the dialog and the Ok button, so nothing was pasted.
  EXPECT_EQ(a.Count(), 2);
}

TEST(Composer, PastingIntoTheSameDialogRenamesFromTheKind) {
  Design a;
  a.Add(kScriptItemButton, "Button 1", R(10, 20, 100, 36));
  a.Add(kScriptItemButton, "Ok", R(10, 40, 100, 56));
  a.Add(kScriptItemStatText, "", R(10, 60, 100, 72));
  a.SelectAll();
  const std::string bytes = EncodeSelectedItems(a.d());
  // Drops whatever was logged so far, so that the comparison below sees the lines of the paste
  // alone.
  a.log.clear();
  ASSERT_EQ(PasteItemBytes(a.d(), Bytes(bytes), bytes.size()), 3);
  // A taken name is replaced by the kind and the next free number: "Button 1" becomes "Button 2",
  // and "Ok" becomes "Button 3" rather than "Ok 2". Empty names may repeat, so the static text
  // keeps its empty name and logs no warning.
  EXPECT_EQ(a.Names(), (std::vector<std::string>{"Button 1", "Ok", "", "Button 2", "Button 3", ""}));
  EXPECT_EQ(a.log, (std::vector<std::string>{"Paste warning : the item named 'Button 1' already exist ...",
                                              "... and was renammed in Button 2",
                                              "Paste warning : the item named 'Ok' already exist ...",
                                              "... and was renammed in Button 3"}));
  // Only the pasted items are selected, where the copies lay.
  EXPECT_EQ(a.Item(1)->selected, 0);
  EXPECT_EQ(a.Item(4)->selected, 1);
  // Item 5 is the copy of "Ok", item 2, and has the same top of 40: a paste does not shift the
  // copies.
  EXPECT_EQ(a.Item(5)->area.top, 40);
}

TEST(Composer, EditCommandsActOnSelectedItemsUnlessTextIsSelected) {
  Design a;
  a.Add(kScriptItemButton, "Ok", R(10, 20, 100, 36));
  a.Add(kScriptItemRadio, "R", R(10, 40, 100, 56));
  // With no item selected the composer declines the command, which leaves it to the text.
  EXPECT_FALSE(ComposerTakesEdit(a.w(), 'c'));
  a.Item(1)->selected = 1;
  // Editing item 2, which has no script, fills the pane with a skeleton, so there are characters
  // for the next line to select.
  SetEditedObject(a.w(), 2);
  TESetSelect(0, 5, a.w()->te);
  // Item 1 is selected, but so are five characters of the pane, and selected text comes first.
  EXPECT_FALSE(ComposerTakesEdit(a.w(), 'c'));
  TESetSelect(0, 0, a.w()->te);
  ASSERT_TRUE(ComposerTakesEdit(a.w(), 'x'));
  EXPECT_EQ(a.Names(), std::vector<std::string>{"R"});
  ASSERT_TRUE(ComposerTakesEdit(a.w(), 'v'));
  ASSERT_TRUE(ComposerTakesEdit(a.w(), 'v'));
  // The cut freed the name "Ok", so the first paste keeps it. The second finds it taken and
  // becomes "Button 1".
  EXPECT_EQ(a.Names(), (std::vector<std::string>{"R", "Ok", "Button 1"}));
  ASSERT_TRUE(ComposerTakesEdit(a.w(), 'd'));
  // Only the last pasted item goes, because each paste selects its own items and deselects the
  // others.
  EXPECT_EQ(a.Names(), (std::vector<std::string>{"R", "Ok"}));
}

TEST(Composer, UndoAndRedoRestoreTheDesignAndTheMethods) {
  ReglagesGenerauxRecord& prefs = ReglagesGeneraux();
  // The settings are shared by the whole program, so a copy is kept and put back at the end for
  // the tests that follow.
  const ReglagesGenerauxRecord saved = prefs;
  prefs.AnnulationsMultiples = 1;
  prefs.NbAnnulationsMultiples = 8;
  prefs.AutoriseRefaire = 1;
  {
    // The Design lives in an inner block, so its undo ring is cleared while the undo settings it
    // was filled under still hold.
    Design a;
    a.Add(kScriptItemButton, "a", R(0, 0, 90, 16));
    a.Add(kScriptItemButton, "b", R(0, 20, 90, 36), "function Push(dialog,item)\rx()\rend\r");
    SetEditedObject(a.w(), 2);
    a.Item(1)->selected = 1;
    DeleteSelectedItems(a.w());
    const Rect frame = ComposerFrame(a.w());
    // Point takes the vertical value first, so each point starts from frame.top. The two changes,
    // deleting "a" and dropping the knob, make two undo steps.
    ASSERT_TRUE(DropNewItem(a.w(), kScriptItemKnob, Point{static_cast<int16_t>(frame.top + 50), static_cast<int16_t>(frame.left + 5)},
                            Point{static_cast<int16_t>(frame.top + 55), static_cast<int16_t>(frame.left + 10)}, false));
    EXPECT_EQ(a.Names(), (std::vector<std::string>{"b", "Knob 1"}));
    UndoTextChange(a.w());
    EXPECT_EQ(a.Names(), std::vector<std::string>{"b"});
    UndoTextChange(a.w());
    EXPECT_EQ(a.Names(), (std::vector<std::string>{"a", "b"}));
    // Undoing the deletion brings back more than the item: "b" is number 2 again, is still the
    // edited object, and its script is in the pane.
    EXPECT_EQ(a.d()->editedItem, 2);
    EXPECT_EQ(a.Pane(), "function Push(dialog,item)\rx()\rend\r");
    RedoTextChange(a.w());
    EXPECT_EQ(a.Names(), std::vector<std::string>{"b"});
    // One redo repeats the deletion but not the drop. A top of 20 shows that the item now at 1 is
    // "b" and not "a".
    EXPECT_EQ(a.Item(1)->area.top, 20);
  }
  prefs = saved;
}

TEST(Composer, BadStreamsPasteNothing) {
  Design a;
  a.Add(kScriptItemButton, "Ok", R(10, 20, 100, 36), "text");
  a.SelectAll();
  const std::string good = EncodeSelectedItems(a.d());
  std::vector<std::string> bad;
  // Every proper prefix of a valid stream, from empty to one byte short, so the data ends once
  // inside each field.
  for (size_t n = 0; n < good.size(); ++n) bad.push_back(good.substr(0, n));
  std::string magic = good;
  // Byte 7 lies within the six fixed bytes at 4 to 9 that the round trip test checks.
  magic[7] = 0;
  bad.push_back(magic);
  std::string count = good;
  count[0] = 0x7F;
  bad.push_back(count);
  std::string methods = good;
  // The script "text" fills the last 4 bytes, so size - 5 is the last byte of the length in front
  // of it.
  methods[methods.size() - 5] = 0x7F;  // methods length far past the data
  bad.push_back(methods);
  std::string name = good;
  // Skips the 14 bytes of the header, the length byte of the kind and the 6 letters of "Button",
  // which leads to index 21.
  name[14 + 1 + 6] = static_cast<char>(255);  // a 16-bit name length past the data
  bad.push_back(name);
  Design b;
  for (const std::string& s : bad) {
    EXPECT_EQ(PasteItemBytes(b.d(), Bytes(s), s.size()), 0) << s.size();
    // The same dialog takes all the bad streams, so a count still at 1 shows that no stream left a
    // partly read item behind.
    EXPECT_EQ(b.Count(), 1);
  }
  // An unknown type is read and skipped; the items after it still paste.
  a.Add(kScriptItemRadio, "R", R(1, 1, 20, 17));
  a.SelectAll();
  std::string unknown = EncodeSelectedItems(a.d());
  // The new word also has 6 letters, so the length byte in front of it stays right and only the
  // kind is unknown.
  unknown.replace(unknown.find("Button"), 6, "Bxxxxx");
  EXPECT_EQ(PasteItemBytes(b.d(), Bytes(unknown), unknown.size()), 1);
  EXPECT_EQ(b.Names(), std::vector<std::string>{"R"});
}

TEST(Composer, DeletingItemsTwoAndFourOfSixKeepsTheOthersInOrder) {
  Design a;
  for (const char* n : {"a", "b", "c", "d", "e", "f"}) a.Add(kScriptItemButton, n, R(0, 0, 90, 16));
  a.Item(2)->selected = a.Item(4)->selected = 1;
  a.d()->defaultItem = 5;
  DeleteSelectedItems(a.w());
  EXPECT_EQ(a.Names(), (std::vector<std::string>{"a", "c", "e", "f"}));
  // The default item is kept by identity, not by number: "e" was 5, and with two items gone before
  // it, it is now 3.
  EXPECT_EQ(a.d()->defaultItem, 3);
}

TEST(Composer, FileKinds) {
  const struct {
    const char* name;
    int32_t kind;
  } cases[] = {{"a.voc", 6}, {"a.VOF", 6}, {"notes.txt", 3}, {"x.lua", 0}, {"x.vos", 0}, {"dir.voc/file", 0}};
  // The extension is compared without regard to case, and only at the end of the path: ".voc" in a
  // folder's name gives 0.
  for (const auto& c : cases) EXPECT_EQ(ScriptWindowKindOfFile(c.name), c.kind) << c.name;
}

TEST(Composer, SnapsStrictlyWithinTheDistance) {
  const struct {
    int16_t distance;
    int left;
    int expected;
  } cases[] = {{8, 17, 10}, {8, 18, 18}, {8, 3, 10}, {0, 11, 11}, {16, 25, 10}};
  for (const auto& c : cases) {
    Design a;
    // The distance is kept outside the dialog, so each case sets its own.
    SetComposerSnapDistance(c.distance);
    a.Add(kScriptItemButton, "fixed", R(10, 0, 100, 16));
    a.Add(kScriptItemButton, "moved", R(c.left, 100, c.left + 50, 116));
    SnapItem(a.d(), 2, true, true, true, true, true);
    // The fixed item's left edge is at 10. With a distance of 8, a left of 17 is 7 away and snaps,
    // while 18 is exactly 8 away and stays. A distance of 0 snaps nothing, not even from 1 away.
    EXPECT_EQ(a.Item(2)->area.left, c.expected) << c.distance << " " << c.left;
    // Snapping moves the item and does not stretch it: the width stays 50, and the top is too far
    // from any edge to change.
    EXPECT_EQ(a.Item(2)->area.right - a.Item(2)->area.left, 50);
    EXPECT_EQ(a.Item(2)->area.top, 100);
  }
}

TEST(Composer, AlignsAndCentresTheSelection) {
  Design a;
  a.Add(kScriptItemButton, "1", R(30, 0, 60, 16));
  a.Add(kScriptItemButton, "2", R(12, 30, 92, 46));
  a.Add(kScriptItemButton, "3", R(50, 60, 70, 76));
  a.Add(kScriptItemButton, "not", R(1, 90, 31, 106));
  a.Item(1)->selected = a.Item(2)->selected = a.Item(3)->selected = 1;
  ASSERT_TRUE(AlignSelectedItems(a.d(), 0));
  // Command 0 brings the left edges to the smallest one in the selection, 12. Item 1 keeps its
  // width of 30 and ends at 42; the unselected item at 1 neither moves nor counts.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(a.Item(i)->area.left, 12);
  EXPECT_EQ(a.Item(1)->area.right, 42);
  EXPECT_EQ(a.Item(4)->area.left, 1);

  Design b;
  b.Add(kScriptItemButton, "1", R(0, 0, 20, 16));   // centre 10
  b.Add(kScriptItemButton, "2", R(21, 0, 41, 16));  // centre 31
  b.SelectAll();
  ASSERT_TRUE(AlignSelectedItems(b.d(), 4));
  // The centres 10 and 31 meet halfway at 20.5, which whole coordinates turn into 20.
  EXPECT_EQ((b.Item(1)->area.left + b.Item(1)->area.right) / 2, 20);
  EXPECT_EQ((b.Item(2)->area.left + b.Item(2)->area.right) / 2, 20);
  DeselectAllItems(b.d());
  // With nothing selected the command reports false.
  EXPECT_FALSE(AlignSelectedItems(b.d(), 0));
}

TEST(Composer, ResizingStopsAtTheKindsLeastSize) {
  Rect list = R(0, 0, 10, 10);
  ClampToMinimumSize(kScriptItemList, &list);
  // The top left corner stays and the right and bottom move out. A list is at least 64 by 74; a
  // tab view is at least 32 by 20, so from 5, 5 it reaches 37, 25.
  EXPECT_EQ(list.right, 64);
  EXPECT_EQ(list.bottom, 74);
  Rect tab = R(5, 5, 6, 6);
  ClampToMinimumSize(kScriptItemTabView, &tab);
  EXPECT_EQ(tab.right, 37);
  EXPECT_EQ(tab.bottom, 25);
  Rect big = R(0, 0, 200, 200);
  ClampToMinimumSize(kScriptItemList, &big);
  EXPECT_EQ(big.right, 200);
}

TEST(Composer, RepeatedClicksCycleThroughStackedItems) {
  Design a;
  a.Add(kScriptItemButton, "under", R(10, 10, 100, 26));
  a.Add(kScriptItemButton, "over", R(20, 12, 110, 28));
  const Rect frame = ComposerFrame(a.w());
  // Item coordinates count from the frame's corner, so this is 30, 15 in the design, a place
  // covered by both buttons.
  const Point p{static_cast<int16_t>(frame.top + 15), static_cast<int16_t>(frame.left + 30)};
  std::vector<int16_t> edited;
  for (int i = 0; i < 3; ++i) {
    ComposerClick(a.w(), p, 0);
    edited.push_back(a.d()->editedItem);
    EXPECT_EQ(SelectedItemCount(a.d()), 1);
    EXPECT_EQ(a.Item(a.d()->editedItem)->selected, 1);
  }
  // Each click on the same place moves to the next item under it and goes round to the first after
  // the last.
  EXPECT_EQ(edited, (std::vector<int16_t>{1, 2, 1}));
  // Of the two stacked items the text names the one the last click chose. TX and TY are the width
  // and height, 100 - 10 and 26 - 10.
  EXPECT_EQ(ItemUnderMouseText(a.w(), p), "Item 'under' [X=10 Y=10 TX=90 TY=16]");
  const Point title{static_cast<int16_t>(frame.top - 10), static_cast<int16_t>(frame.left + 30)};
  // Just above the frame is the title, which counts as the dialog, object 0. Below the frame there
  // is no object, hence -1.
  EXPECT_EQ(HitTestItems(a.w(), title, 1), 0);
  const Point outside{static_cast<int16_t>(frame.bottom + 10), static_cast<int16_t>(frame.left + 30)};
  EXPECT_EQ(HitTestItems(a.w(), outside, 1), -1);
  EXPECT_EQ(ItemUnderMouseText(a.w(), outside), "");
}

TEST(Composer, SkeletonsFollowTheKind) {
  Design a;
  a.Add(kScriptItemSlider, "s", R(0, 0, 64, 18));
  a.Add(kScriptItemText, "t", R(0, 0, 90, 100));
  a.Add(kScriptItemUser, "u", R(0, 0, 90, 32));
  const struct {
    int16_t slot;
    std::vector<std::string> functions;
  } cases[] = {
      {0, {"Init", "KeyDown", "Idle", "Draw", "Exit"}},
      {1, {"Init", "Push", "Release", "Idle", "Track", "Exit"}},
      {2, {"Init", "Push", "Release", "Idle", "KeyDown", "Exit"}},
      {3, {"Init", "Push", "Release", "Draw", "Idle", "Exit"}},
  };
  for (const auto& c : cases) {
    SetEditedObject(a.w(), c.slot);
    // Slot 0 is the dialog and 1 to 3 are the items as added. None has a script, so choosing it
    // writes a skeleton for its kind into the pane.
    EXPECT_EQ(FunctionNames(a.Pane()), c.functions) << c.slot;
    EXPECT_TRUE(a.w()->textActive);
  }
  // -1 means no edited object. The last pane text is stored first, then the pane is emptied and
  // made inactive.
  SetEditedObject(a.w(), -1);
  EXPECT_FALSE(a.w()->textActive);
  EXPECT_EQ(a.Pane(), "");
  // Each object kept the skeleton it was given.
  EXPECT_EQ(FunctionNames(Methods(a.Item(1))), cases[1].functions);
}

TEST(Composer, SwitchingObjectsRestoresTextAndSelection) {
  Design a;
  a.Add(kScriptItemButton, "b", R(0, 0, 90, 16), "function Push(dialog,item)\rx = 1\rend\r");
  a.Add(kScriptItemButton, "c", R(0, 20, 90, 36));
  SetEditedObject(a.w(), 1);
  TESetSelect(3, 3, a.w()->te);
  TEInsert("--", 2, a.w()->te);
  TESetSelect(5, 9, a.w()->te);
  a.w()->breakpoints = {1};
  SetEditedObject(a.w(), 2);
  EXPECT_NE(a.Pane().find("function Init"), std::string::npos);
  SetEditedObject(a.w(), 1);
  // The two dashes went in at offset 3, after "fun". The text comes back as typed, without the
  // extra lines stored with it.
  EXPECT_EQ(a.Pane(), "fun--ction Push(dialog,item)\rx = 1\rend\r");
  EXPECT_EQ((*a.w()->te)->selStart, 5);
  EXPECT_EQ((*a.w()->te)->selEnd, 9);
  EXPECT_EQ(a.w()->breakpoints, std::vector<int16_t>{1});
  // Breakpoints are kept at the end of the object's own script as Lua comments, so they travel
  // with it and do not disturb the code.
  EXPECT_NE(Methods(a.Item(1)).find("--EXTRA_DATA\r--BRK 1\r"), std::string::npos);
}

TEST(Composer, RemovesOnlyEmptyMethodsAndTheResultCompiles) {
  const struct {
    const char* text;
    const char* kept;
  } cases[] = {
      {"-- c\rfunction A(d)\r-- body\r\rend\r", ""},
      {"function A(d)\rreturn false -- x\rend\r", ""},
      {"function A(d)\r  return(true)\r  end  \n", ""},
      {"function A(d)\rreturn Compute(x)\rend\r", "function A(d)\rreturn Compute(x)\rend\r"},
      {"function A(d)\rendPos = 1\rend\r", "function A(d)\rendPos = 1\rend\r"},
      {"function A(d)\rreturn true and x\rend\r", "function A(d)\rreturn true and x\rend\r"},
      {"-- keep\rx = 1\rfunction B()\rend\r\rfunction C()\r y()\rend\r", "-- keep\rx = 1\r\rfunction C()\r y()\rend\r"},
      {"if a then\r function B() y() end\rend\r", "if a then\r function B() y() end\rend\r"},
      {"functional = 1\rend_ = 2\r", "functional = 1\rend_ = 2\r"},
      {"function A(d)\r\r\n", "function A(d)\r\r\n"},
  };
  testsupport::TempFolder dir;
  for (const auto& c : cases) {
    // A method goes when its body holds only comments, blank lines or a plain return of true or
    // false, and a comment right above goes with it. Returning a call or a longer expression keeps
    // it. Words such as endPos or functional are not keywords, and a function nested in an if or
    // lacking its end is left alone.
    const std::string kept = RemoveEmptyMethodsText(c.text, "x", nullptr);
    EXPECT_EQ(kept, c.kept) << c.text;
    // The last case has no closing end and is kept as it stands, so it cannot compile and skips
    // that step.
    if (std::string(c.text).find("function A(d)\r\r\n") == 0) continue;
    std::string lua = kept;
    for (char& ch : lua)
      if (ch == '\r') ch = '\n';
    dir.MakeFile("m.lua", lua);
    // The -p option only parses, so the exit code tells whether the remaining text is valid Lua.
    // The test needs luac5.1 on the machine.
    EXPECT_EQ(testsupport::RunProgram({"luac5.1", "-p", dir.Sub("m.lua")}), 0) << kept;
  }
}

TEST(Composer, RemovingEmptyMethodsOfSkeletonsLeavesTheBlankLines) {
  Design a;
  a.Add(kScriptItemEditText, "e", R(0, 0, 90, 12));
  a.Add(kScriptItemButton, "b", R(0, 20, 90, 36), "function Push(dialog,item)\rDo()\rend\r");
  SetEditedObject(a.w(), 1);
  // Leaving item 1 stores the skeleton it was just given and gives the dialog its own, so both
  // have empty methods to remove.
  SetEditedObject(a.w(), 0);
  a.log.clear();
  RemoveEmptyMethods(a.w());
  EXPECT_EQ(Methods(a.Item(1)), std::string(6, '\r'));
  EXPECT_EQ(Methods(a.Item(2)), "function Push(dialog,item)\rDo()\rend\r");
  // The edited object is cleaned too, and the pane shows the result at once. The blank lines
  // between the methods remain.
  EXPECT_EQ(a.Pane(), std::string(4, '\r'));
  EXPECT_EQ(a.log.front(), "Removing method 'function Init' from 'Dialog'");
  EXPECT_TRUE(a.w()->modified);
  a.log.clear();
  RemoveEmptyMethods(a.w());
  // The second run finds only blank lines, so it logs this single line and removes nothing.
  EXPECT_EQ(a.log, std::vector<std::string>{"No empty methods located."});
}

// The report of a design written into a help window's record.
struct Report {
  // The text record has to be attached before the report is written into it. The text is then
  // copied out, markup included, so its offsets match those of the pane.
  explicit Report(Design& d) {
    EXPECT_TRUE(AttachScriptTextRecord(&w, kScriptWindowHelp));
    EXPECT_TRUE(WriteComposerReportInto(d.w(), &w));
    text = ScriptWindowText(&w);
  }
  ~Report() {
    if (w.te) TEDispose(w.te);
  }
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  bool Has(const std::string& s) const { return text.find(s) != std::string::npos; }
  // Gives the style at the first place where the words occur; they must be in the text, as the
  // offset is not checked.
  TextStyle StyleOf(const std::string& s) {
    TextStyle style{};
    TEGetStyle(static_cast<int32_t>(text.find(s)), &style, nullptr, nullptr, w.te);
    return style;
  }
  testsupport::CurrentDrawingPort port;
  ScriptWindowRecord w;
  std::string text;
};

TEST(Composer, Report) {
  Design empty;
  {
    Report r(empty);
    EXPECT_TRUE(r.Has("[$T1.]1. The dialog\r")) << r.text;
    EXPECT_TRUE(r.Has("The dialog title is ''.\r"));
    // The dialog is object 0 but is not counted as one of its own items.
    EXPECT_TRUE(r.Has("There is 0 items objects in this dialog.\r"));
    EXPECT_TRUE(r.Has("Dialog Methods : \r-- Init"));
    EXPECT_TRUE(r.Has("[$T2.]2. The Items\r"));
    EXPECT_TRUE(r.Has("[$T3.]3. Possible errors\r[$*B]No error detected.\r[$*B]\r[$*B][$.B]\r")) << r.text;
    // The headings are the section list; methods in the example font, paragraphs bold.
    ASSERT_EQ(r.w.sections.size(), 3u);
    EXPECT_STREQ(r.w.sections[0].title, "The dialog");
    EXPECT_EQ(r.w.sections[2].number, 3);
    EXPECT_EQ(r.StyleOf("-- Init").font, 14);
    EXPECT_EQ(r.StyleOf("-- Init").size, 12);
    EXPECT_EQ(r.StyleOf("There is").face, 1);
    EXPECT_EQ(r.StyleOf("The Items").face, 1);
  }

  Design a;
  a.Add(kScriptItemFrameRect, "f", R(0, 0, 200, 100));
  a.Add(kScriptItemFrameRect, "g", R(10, 10, 150, 90));
  a.Add(kScriptItemButton, "b", R(20, 20, 110, 36));
  a.Add(kScriptItemButton, "b", R(200, 200, 290, 216));
  {
    Report r(a);
    // Frame "g" lies inside "f" and the first button inside both, yet an item enclosed by a frame
    // is not an overlap.
    EXPECT_EQ(r.text.find("overlaps"), std::string::npos);
    EXPECT_TRUE(r.Has("At least two items have the same name :'b'\r"));
    EXPECT_TRUE(r.Has("The item as no caption.\r"));
    EXPECT_TRUE(r.Has("[$T2.1.]2.1. Item 'f'\r")) << r.text;
    EXPECT_TRUE(r.Has("[$T2.4.]2.4. Item 'b'\r"));
    // The three chapters plus one section for each of the four items.
    EXPECT_EQ(r.w.sections.size(), 7u);
  }
  a.Add(kScriptItemButton, "c", R(100, 30, 190, 46));
  // "b" spans 20 to 110 across and 20 to 36 down, "c" 100 to 190 and 30 to 46, so they share a
  // corner 10 wide and 6 high.
  EXPECT_TRUE(Report(a).Has("Items 'b' and 'c' overlaps.\r"));
}

TEST(Composer, SearchReachesTheScriptsOfEveryObject) {
  testsupport::TempFolder folder;
  folder.MakeFile("lib.vos", "note = 3\n");
  Design a;
  snprintf(a.w()->fileName, sizeof a.w()->fileName, "%s", "ui.vof");
  // The included name has no folder and no extension, so the window needs a folder in which
  // lib.vos can be found.
  snprintf(a.w()->folderPath, sizeof a.w()->folderPath, "%s", folder.path.c_str());
  a.Add(kScriptItemButton, "b", R(20, 20, 110, 36), "Include \"lib\"\rfunction Push(dialog,item)\rnote = 1\rend\r");
  a.Add(kScriptItemButton, "c", R(20, 40, 110, 56), "x = 0\r");
  SetEditedObject(a.w(), 2);
  TESetText("note = note\r", 12, a.w()->te);  // the pane's text, not yet stored

  // The included file named in an object's script is in the file list.
  std::vector<std::string> files;
  AddFileToSearchList(a.w(), &files);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[1].find("lib.vos"), std::string::npos);

  // A reference to the shared settings, which is why they are reset to their defaults further
  // down.
  SearchSettings& s = ScriptSearchSettings();
  snprintf(s.text, sizeof s.text, "%s", "note");
  snprintf(s.replacement, sizeof s.replacement, "%s", "value");
  s.allObjects = true;
  s.wholeWord = true;
  SearchReplace(a.w(), false, kSearchReplaceAll, nullptr);
  EXPECT_EQ(a.d()->editedItem, 2) << "the object edited before is edited again";
  EXPECT_EQ(a.Pane(), "value = value\r");
  // Stores the pane, so that the scripts can now be read from the objects themselves.
  SetEditedObject(a.w(), -1);
  EXPECT_EQ(Methods(a.Item(1)), "Include \"lib\"\rfunction Push(dialog,item)\rvalue = 1\rend\r");
  EXPECT_EQ(Methods(a.Item(0)).find("note"), std::string::npos);
  s = SearchSettings{};

  int32_t bold = -1;
  const std::string line = "value = 1";
  // 9 is the length of the line, and 0 to 5 the range of "value" in it. The object's number and
  // name are added to the file and line, and 40 ends up in the closing mark.
  EXPECT_EQ(SearchResultLine("ui.vof", 3, line.data(), 9, 0, 5, 40, &bold, 1, "b"),
            "File \"ui.vof\" Object 1 (b) Line 3: value = 1 [$F40]\r");
}

TEST(Composer, SavedDesignReadsBackThroughTheEngine) {
  Design a;
  // Quotes and a backslash would end or change a quoted string in the file if they were written as
  // they are.
  snprintf(a.d()->title, sizeof a.d()->title, "%s", "Say \"hi\"\\");
  a.d()->area = R(0, 0, 320, 200);
  a.Add(kScriptItemButton, "Ok", R(30, 150, 120, 166));
  snprintf(a.Item(1)->caption, sizeof a.Item(1)->caption, "%s", "Go");
  SetEditedObject(a.w(), 1);
  const char* method = "function Init(dialog,item)\r\tx = \"a\\b\"\rend\r";
  TESetText(method, static_cast<int32_t>(strlen(method)), a.w()->te);
  // The file is written from the dialog alone, which knows nothing of the pane, so the typed
  // script must be stored in its item first.
  SetEditedObject(a.w(), -1);
  testsupport::TempFolder dir;
  ASSERT_TRUE(WriteInterfaceFile(a.d(), dir.Sub("d.voc").c_str()));
  // A separate dialog with no window is filled from the file, so nothing can be left over from the
  // design. The test owns it and disposes it at the end.
  ScriptDialog* read = NewScriptDialog(nullptr);
  ASSERT_TRUE(ReadInterfaceFile(read, dir.Sub("d.voc").c_str()));
  EXPECT_STREQ(read->title, "Say \"hi\"\\");
  EXPECT_EQ(read->area.right, 320);
  ASSERT_EQ(NbControlesScript(read), 2);
  const ScriptDialogItem* it = ScriptDialogItemAt(read, 1);
  EXPECT_STREQ(it->name, "Ok");
  EXPECT_STREQ(it->caption, "Go");
  EXPECT_EQ(it->area.left, 30);
  EXPECT_EQ(it->area.bottom, 166);
  EXPECT_EQ(Methods(it), "function Init(dialog,item)\r\tx = \"a\\b\"\rend\r");
  DisposeScriptDialog(nullptr, read);
}
