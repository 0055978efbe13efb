// The interface composer's windows: the templates with the item selector, the design drawn
// with its selection handles, drops from the selector, and the file saved and opened again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/utils/BaseItemsDialogue.h"
#include "script/tools/Composer.h"
#include "support/CouchesHooks.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/GoldenImage.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// Runs the composer in real windows on a display and checks what its templates, drops, drawing and
// saving leave behind. Each test opens a composer document, reaches its dialog with ComposerDialog
// and changes it through the same calls as the tests without a window. The fixture skips the tests
// when there is no display and closes all script windows after each one. For pictures, Design
// redraws the design area until the screen stops changing and returns that image for comparison.
class ComposerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display";
  }
  // Runs before the members are destroyed, so the windows close while the temporary folder and the
  // other fixture objects still exist.
  void TearDown() override { CloseAllScriptWindows(); }
  // Takes the horizontal value first, while Point stores the vertical one first.
  static Point Local(int h, int v) { return Point{static_cast<int16_t>(v), static_cast<int16_t>(h)}; }
  // The design area as the screen shows it once its drawing has settled.
  static testsupport::Image Design(ScriptWindowRecord* w) {
    DrawComposerToolbar(w);
    Rect area{};
    GetItemRect(w->dialog, 23, &area);
    // The item's rectangle is relative to the window, so the window's origin is added before the
    // display is read.
    const Point o = w->dialog->window.port.globalOrigin;
    OffsetRect(&area, o.h, o.v);
    testsupport::Image image;
    // Waits for two equal, non-empty captures in a row, as drawing may reach the screen late. 200
    // rounds with a pause of 20 ms allow at least 4 seconds, after which the last capture is
    // returned anyway.
    for (int i = 0; i < 200; ++i) {
      DrawComposerToolbar(w);
      RefreshPlatformScreen();
      testsupport::Image now = testsupport::ReadDisplayWindow(area);
      if (!now.pixels.empty() && now.pixels == image.pixels) break;
      image = now;
      MicroSleep(20);
    }
    return image;
  }
  testsupport::TempFolder dir;
  RessourcesApplication res_;
  testsupport::TablesHooksSauvees tables_;
};

TEST_F(ComposerWindowTest, TemplatesShowTheSelectorUntilTheLastComposerCloses) {
  ScriptWindowRecord* ok = NewComposerDocumentOkCancel();
  ASSERT_NE(ok, nullptr);
  ScriptDialog* d = ComposerDialog(ok);
  EXPECT_STREQ(d->title, "<No Title>");
  EXPECT_EQ(d->area.right, 300);
  EXPECT_EQ(d->area.bottom, 220);
  // The dialog and its two buttons. Cancel comes first, so Ok is item 2.
  ASSERT_EQ(NbControlesScript(d), 3);
  const Rect cancel = ScriptDialogItemAt(d, 1)->area, okRect = ScriptDialogItemAt(d, 2)->area;
  EXPECT_STREQ(ScriptDialogItemAt(d, 1)->caption, "Cancel");
  // Comparing the four edges as one list makes a failure print them all together.
  EXPECT_EQ(std::vector<int>({cancel.left, cancel.top, cancel.right, cancel.bottom}), std::vector<int>({40, 180, 130, 200}));
  EXPECT_EQ(std::vector<int>({okRect.left, okRect.top, okRect.right, okRect.bottom}), std::vector<int>({170, 180, 260, 200}));
  // A dialog template saves as voc and the user item template below as vof.
  EXPECT_STREQ(ComposerExtension(ok), "voc");
  ASSERT_NE(ItemSelector(), nullptr);

  ScriptWindowRecord* user = NewComposerUserItemDocument();
  ASSERT_NE(user, nullptr);
  ASSERT_EQ(NbControlesScript(ComposerDialog(user)), 2);
  EXPECT_EQ(ScriptDialogItemAt(ComposerDialog(user), 1)->kind, kScriptItemUser);
  EXPECT_STREQ(ComposerExtension(user), "vof");

  DisposeScriptWindow(ok);
  // The selector is shared by the open composers: it outlives the first one closed and goes with
  // the last.
  EXPECT_NE(ItemSelector(), nullptr);
  DisposeScriptWindow(user);
  EXPECT_EQ(ItemSelector(), nullptr);
}

TEST_F(ComposerWindowTest, DropsFromTheSelectorLandOnlyInsideTheFrame) {
  ScriptWindowRecord* w = NewComposerDocumentOkCancel();
  ASSERT_NE(w, nullptr);
  ScriptDialog* d = ComposerDialog(w);
  const Rect frame = ComposerFrame(w);
  // The point is 5 to the right of the frame, so the drop is refused and the count stays at 3.
  EXPECT_FALSE(DropNewItem(w, kScriptItemButton, Local(frame.right + 5, frame.top), Local(frame.right + 10, frame.top + 5), false));
  EXPECT_EQ(NbControlesScript(d), 3);

  ScriptDialogItemAt(d, 1)->selected = 1;
  // The final true adds the new item to the selection, so Cancel stays selected and the count
  // below is 2.
  ASSERT_TRUE(DropNewItem(w, kScriptItemCheckBox, Local(frame.left + 20, frame.top + 30), Local(frame.left + 25, frame.top + 35), true));
  ASSERT_EQ(NbControlesScript(d), 4);
  const ScriptDialogItem* added = ScriptDialogItemAt(d, 3);
  EXPECT_STREQ(added->name, "CheckBox 1");
  EXPECT_STREQ(added->caption, "Checkbox");
  // The first point sets the item's corner, measured from the frame: 20 to the right of its left
  // edge.
  EXPECT_EQ(added->area.left, 20);
  EXPECT_EQ(added->area.bottom - added->area.top, 16);
  EXPECT_EQ(SelectedItemCount(d), 2);
  EXPECT_EQ(d->editedItem, 3);
  EXPECT_EQ(MethodsTitle(w), "Methods of CheckBox 'CheckBox 1'");
  // The new item is the edited object at once, so its skeleton is already in the pane.
  EXPECT_NE(ScriptWindowText(w).find("function Push(dialog,item)"), std::string::npos);

  ASSERT_TRUE(DropNewItem(w, kScriptItemButton, Local(frame.left + 150, frame.top + 30), Local(frame.left + 155, frame.top + 35), false));
  // With false the dropped item replaces the earlier selection.
  EXPECT_EQ(SelectedItemCount(d), 1);
  EXPECT_TRUE(w->modified);
}

TEST_F(ComposerWindowTest, TheDesignShowsItsItemsHandlesAndTitle) {
  testsupport::OpenTestDisplayWindowWithFonts("Tessaro Composer");
  ScriptWindowRecord* w = NewComposerDocumentOkCancel();
  ASSERT_NE(w, nullptr);
  ScriptDialog* d = ComposerDialog(w);
  d->title[0] = 0;
  // Rect is written out here as top, left, bottom, right, so this frame is 180 wide and 80 high.
  AddComposerItem(d, kScriptItemFrameRect, "Frame 1", "Options", Rect{20, 20, 100, 200}, nullptr);
  AddComposerItem(d, kScriptItemTabView, "TabView 1", "", Rect{110, 20, 130, 150}, nullptr);
  AddComposerItem(d, kScriptItemList, "List 1", "", Rect{20, 210, 110, 290}, nullptr);
  ScriptDialogItemAt(d, 2)->selected = 1;
  // Item 2, the Ok button, is both selected and edited, so the picture includes its handles.
  SetEditedObject(w, 2);
  EXPECT_TRUE(testsupport::MatchesGolden("script/composer_design", Design(w), 8, 40));
}

TEST_F(ComposerWindowTest, SavedDesignOpensAgainInAComposer) {
  ScriptWindowRecord* w = NewComposerDocumentOkCancel();
  ASSERT_NE(w, nullptr);
  // The folder and the file name together give the new document a place to be saved.
  snprintf(w->folderPath, sizeof w->folderPath, "%s", dir.path.c_str());
  snprintf(w->fileName, sizeof w->fileName, "%s", "Panel.voc");
  SetEditedObject(w, 2);
  const std::string method = "function Push(dialog,item)\rAlert(\"pushed\")\rend\r";
  TESetText(method.data(), static_cast<int32_t>(method.size()), w->te);
  ASSERT_TRUE(SaveScriptWindow(w));
  EXPECT_FALSE(w->modified);
  // Saving has to store the pane's script in its item, yet the same object is still being edited
  // afterwards.
  EXPECT_EQ(ComposerDialog(w)->editedItem, 2);
  // The window must be gone before the file is opened, or the call would return this record
  // instead of reading the file.
  DisposeScriptWindow(w);

  ScriptWindowRecord* again = OpenScriptEditorWindow(dir.Sub("Panel.voc").c_str(), kScriptWindowInterface, true);
  ASSERT_NE(again, nullptr);
  ScriptDialog* d = ComposerDialog(again);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(NbControlesScript(d), 3);
  EXPECT_STREQ(ScriptDialogItemAt(d, 2)->name, "Ok");
  EXPECT_EQ(ScriptDialogItemAt(d, 2)->area.left, 170);
  EXPECT_EQ(d->area.left, 0);
  EXPECT_EQ(d->area.right, 300);
  SetEditedObject(again, 2);
  EXPECT_EQ(ScriptWindowText(again), method);
  // Opening a file that already has a window gives back that window's record and not a second one.
  EXPECT_EQ(OpenScriptEditorWindow(dir.Sub("Panel.voc").c_str(), kScriptWindowInterface, true), again);
}

}  // namespace
