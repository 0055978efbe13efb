// Interface files: the reader's items, title and area, its refusals of bad lines, the
// companion script's markers, and CreateDialog's lookup of the file.
#include "script/objects/ScriptDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <lua5.1/lua.h>
}

#include "support/ScoreHelpers.h"
#include "support/ScriptRun.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// The tests write small interface files into a temporary folder, read them into a ScriptDialog and
// inspect its fields. Most call ReadInterfaceFile directly and dispose of the dialog themselves;
// the last goes through CreateDialog in a script and then takes the dialog's pointer from the Lua
// global. All Runs of one test share the state made in SetUp, so a global such as dlg lives on
// between them. The state needs the application's resources, which is why SetUp checks them first.
class InterfaceFiles : public ::testing::Test {
 protected:
  RessourcesApplication res;
  ScriptState* state = nullptr;
  testsupport::TempFolder dir;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    state = NewScriptState(true, false);
    ASSERT_NE(state, nullptr);
    // The limit stops a script that would loop for ever. It is set apart from any one state, so
    // TearDown puts it back to 0.
    SetScriptInstructionLimit(2000000);
  }
  void TearDown() override {
    SetScriptInstructionLimit(0);
    CloseScriptState(state);
  }
  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = dir.File(name);
    // Binary mode and an explicit length keep the bytes exactly as given, including a zero byte in
    // the middle.
    FILE* f = OpenFileByPath(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
  }
  ScriptRunResult Run(const std::string& text) { return RunTestScript(text, state); }
};

// Rect lists top, left, bottom and right, so "0 0 120 240" is 240 wide and 120 high. The doubled
// backslashes leave a backslash and an r in the file, which the reader turns into a carriage
// return, and \" within a text stands for a quote.
const char kPanel[] =
    "Begin\n"
    "Title \"Panel\"\n"
    "Rect 0 0 120 240\n"
    "LargeurAireIndex 80\n"
    "ItemBegin\n"
    "Type Dialog\n"
    "Script \"function Init(d)\\rend\\r\"\n"
    "ItemEnd\n"
    "ItemBegin\n"
    "Type Button\n"
    "Name \"Ok\"\n"
    "Title \"Push \\\"me\\\"\"\n"
    "Rect 80 150 100 230\n"
    "Script \"function Push(d, i)\\r  return 1\\rend\\r\"\n"
    "posTopTexte 0\n"
    "ItemEnd\n"
    "ItemBegin\n"
    "Type CheckBox\n"
    "Name \"cancel\"\n"
    "Title \"Loop\"\n"
    "Rect 10 10 30 120\n"
    "ItemEnd\n"
    "End\n";

std::string MethodOf(ScriptDialog* d, int32_t index) {
  // The text in the handle has no ending zero to rely on, so its length comes from the handle's
  // size. An item without a method has a null handle and gives an empty string.
  Handle h = ScriptDialogItemAt(d, index)->methodText;
  return h != nullptr ? std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))) : std::string();
}

TEST_F(InterfaceFiles, ReadsTitleAreaItemsAndMethodTexts) {
  const std::string path = Write("Panel.voc", kPanel);
  ScriptDialog* d = NewScriptDialog(state);
  ASSERT_TRUE(ReadInterfaceFile(d, path.c_str()));
  EXPECT_STREQ(d->title, "Panel");
  EXPECT_EQ(d->area.bottom, 120);
  EXPECT_EQ(d->area.right, 240);
  // The dialog's own item is number 0, followed by the button and the check box; entryCount below
  // leaves the dialog out and is therefore 2.
  ASSERT_EQ(NbControlesScript(d), 3);
  EXPECT_EQ(MethodOf(d, 0), "function Init(d)\rend\r");
  const ScriptDialogItem* ok = ScriptDialogItemAt(d, 1);
  EXPECT_EQ(ok->kind, kScriptItemButton);
  EXPECT_STREQ(ok->name, "Ok");
  EXPECT_STREQ(ok->caption, "Push \"me\"");
  EXPECT_EQ(ok->area.left, 150);
  EXPECT_GT(ok->toolkitItem, 0);
  EXPECT_EQ(MethodOf(d, 1), "function Push(d, i)\r  return 1\rend\r");
  EXPECT_EQ(ScriptDialogItemAt(d, 2)->kind, kScriptItemCheckBox);
  EXPECT_EQ(d->entryCount, 2);
  // No Panel.vos lies beside the file, so this and the effect of -1 are the values a dialog has
  // without markers.
  EXPECT_EQ(d->floatingAllowed, 1);
  EXPECT_EQ(d->windowEffect, -1);
  DisposeScriptDialog(nullptr, d);
}

TEST_F(InterfaceFiles, ABadLineRefusesTheWholeFileAndKeepsTheDialogUntouched) {
  const struct {
    const char* why;
    // A std::string is needed for the case with the zero byte: the length of 22 is 6 + 12 + 4 for
    // its three lines, where a plain C string would end after the a.
    std::string text;
  } cases[] = {
      {"no Begin", "Title \"x\"\nEnd\n"},
      {"no End", "Begin\nTitle \"x\"\n"},
      {"open quote", "Begin\nTitle \"x\nEnd\n"},
      {"bad number", "Begin\nRect 0 0 1x 4\nEnd\n"},
      {"too big a number", "Begin\nRect 0 0 40000 4\nEnd\n"},
      {"short rect", "Begin\nRect 0 0\nEnd\n"},
      {"unknown kind", "Begin\nItemBegin\nType Gizmo\nItemEnd\nEnd\n"},
      {"no kind", "Begin\nItemBegin\nName \"a\"\nItemEnd\nEnd\n"},
      {"unfinished item", "Begin\nItemBegin\nType Button\nRect 1 2 3 4\n"},
      {"bad item after a good one",
       "Begin\nItemBegin\nType Button\nItemEnd\nItemBegin\nType Button\nScript \"a\nItemEnd\nEnd\n"},
      {"zero byte in a text", std::string("Begin\nTitle \"a\0b\"\nEnd\n", 22)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string path = Write("bad.voc", c.text);
    // Every case gets a new dialog, so nothing left by one can hide or cause a failure in the
    // next.
    ScriptDialog* d = NewScriptDialog(state);
    EXPECT_FALSE(ReadInterfaceFile(d, path.c_str()));
    // This matters most for the bad item after a good one: the good button must not stay in the
    // dialog, so items may be handed over only once the whole file has been read.
    EXPECT_EQ(NbControlesScript(d), 0);
    EXPECT_EQ(d->entryCount, 0);
    EXPECT_STREQ(d->title, "");
    DisposeScriptDialog(nullptr, d);
  }
  ScriptDialog* d = NewScriptDialog(state);
  EXPECT_FALSE(ReadInterfaceFile(d, dir.File("missing.voc").c_str()));
  DisposeScriptDialog(nullptr, d);
  // Texts longer than their fields are cut, not refused.
  const std::string longer = Write("long.voc", "Begin\nItemBegin\nType Button\nName \"" + std::string(3000, 'n') +
                                                   "\"\nTitle \"" + std::string(3000, 't') + "\"\nItemEnd\nEnd\n");
  d = NewScriptDialog(state);
  ASSERT_TRUE(ReadInterfaceFile(d, longer.c_str()));
  // Of the 3000 letters 63 are kept in the name and 1023 in the caption, which leaves one place
  // for the ending zero in fields of 64 and 1024.
  EXPECT_EQ(std::strlen(ScriptDialogItemAt(d, 1)->name), 63u);
  EXPECT_EQ(std::strlen(ScriptDialogItemAt(d, 1)->caption), 1023u);
  DisposeScriptDialog(nullptr, d);
}

TEST_F(InterfaceFiles, TheCompanionScriptAndEditTextsSetTheFloatingFlags) {
  const std::string path = Write("Float.vof", kPanel);
  // The companion has the interface file's name with the ending .vos, and must exist before the
  // file is read. Its markers are ordinary Lua comments, so they have no effect when the script
  // runs.
  Write("Float.vos", "-- a panel\n--NoPalette\n--TransluscentRatio 40\n");
  ScriptDialog* d = NewScriptDialog(state);
  ASSERT_TRUE(ReadInterfaceFile(d, path.c_str()));
  EXPECT_EQ(d->floatingAllowed, 0);
  EXPECT_EQ(d->windowEffect, 40);
  DisposeScriptDialog(nullptr, d);

  const std::string edit = Write("Edit.vof", "Begin\nItemBegin\nType EditText\nRect 1 1 20 100\nItemEnd\nEnd\n");
  d = NewScriptDialog(state);
  ASSERT_TRUE(ReadInterfaceFile(d, edit.c_str()));
  // No companion exists for this name, so the edit field alone forbids the floating window. It
  // also takes the keyboard focus.
  EXPECT_EQ(d->floatingAllowed, 0);
  EXPECT_EQ(d->focus, ScriptDialogItemAt(d, 1)->toolkitItem);
  DisposeScriptDialog(nullptr, d);
}

TEST_F(InterfaceFiles, CreateDialogLooksForTheVocFileAndCentresIt) {
  Write("Panel.voc", kPanel);
  // The current folder is saved before the move, so that PopPath can return to it at the end.
  PushPath("");
  ASSERT_EQ(ChdirPath((dir.path + "/").c_str()), 0);
  Rect screen{};
  GetScreenBitsBounds(&screen);
  // Any ending is replaced by .voc, so both names must find the same file.
  for (const char* name : {"Panel", "Panel.txt"}) {
    SCOPED_TRACE(name);
    // The file never says which button is the default: the button named Ok becomes it. The check
    // box named cancel is not taken as the cancel item.
    ScriptRunResult r = Run(std::string("dlg = CreateDialog('") + name +
                            "', 0) return dlg.Title, dlg.AreaWidth, dlg.AreaHeight, dlg.GetItem('Ok').IsDefault, "
                            "dlg.GetItem('cancel').IsCancel");
    ASSERT_EQ(r.code, 0) << r.error;
    ASSERT_EQ(r.values.size(), 5u);
    EXPECT_EQ(r.values[0], "Panel");
    EXPECT_EQ(r.values[1], "240");
    EXPECT_EQ(r.values[2], "120");
    EXPECT_EQ(r.values[3], "1");
    EXPECT_EQ(r.values[4], "0");
    // The global is pushed, read as a pointer and popped, leaving the Lua stack as it was. The
    // dialog still belongs to the script, which disposes of it below.
    lua_getglobal(state, "dlg");
    ScriptDialog* d = static_cast<ScriptDialog*>(VSToPointer(state, -1));
    lua_pop(state, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->fileName, "Panel.voc");
    EXPECT_EQ(d->inited, 1);
    // The file places the panel at 0, 0, so these values come from centring. On a screen 1920
    // wide, left would be (1920 - 240) / 2 = 840.
    EXPECT_EQ(d->area.left, (screen.left + screen.right - 240) / 2);
    EXPECT_EQ(d->area.top, (screen.top + screen.bottom - 120) / 2);
    Run("dlg.Dispose()");
  }
  const ScriptRunResult missing = Run("return CreateDialog('Nowhere')");
  EXPECT_NE(missing.code, 0);
  // The message names the full path that was tried, with the ending already added.
  EXPECT_NE(missing.error.find("Can't load interface file '" + dir.path + "/Nowhere.voc'"), std::string::npos)
      << missing.error;
  PopPath("");
}

}  // namespace
