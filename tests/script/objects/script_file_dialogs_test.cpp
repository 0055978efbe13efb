// The scripts' file dialogs on recording dialogs: the proposed name and starting folder, the
// extension put on the chosen name and the replace question, the remembered folders, and the
// current folder kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "script/objects/ScriptFiles.h"
#include "support/FilesAndPrograms.h"
#include "support/ScriptRun.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/folders/IxelFolders.h"

namespace script_file_dialogs_test {

// What the dialogs were given and answer.
struct DialogRecord {
  // Each dialog fills only its own field: proposed from save, extensions from load, startFolder
  // from the folder dialog. Only folderAtOpen is written by all of them, through Answer.
  std::string proposed, extensions, startFolder, folderAtOpen;
  bool currentFolder = false;
  std::string answer;        // the name (folder) chosen, "" cancels
  std::string answerFolder;  // made current before answering
};
// The installed lambdas capture nothing, so they reach this record as a global. SetUp replaces it,
// so no answer leaks into the next test.
DialogRecord gDialog;

std::string CurrentFolder() {
  char path[kIxelPathBufferSize] = "";
  GetCurrentDirPath(path, sizeof path);
  return path;
}

// Stands in for the user in every dialog. The current folder is noted before anything can move it,
// and a cancel returns false with the name and the folder untouched.
bool Answer(char* name, size_t size) {
  gDialog.folderAtOpen = CurrentFolder();
  if (gDialog.answer.empty()) return false;
  // Leaves the process in another folder, as a file dialog may, so the tests can check that the
  // script function puts the old one back.
  if (!gDialog.answerFolder.empty()) SetCurrentFolderByPath(0, gDialog.answerFolder.c_str());
  std::snprintf(name, size, "%s", gDialog.answer.c_str());
  return true;
}

class ScriptFileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetServicesDialogues();
    // Read before any dialog can move the current folder; TearDown and the tests return to it.
    start = CurrentFolder();
    gDialog = DialogRecord{};
    ScriptFileDialogServices s;
    s.musicLoad = [](char* name, size_t size) { return Answer(name, size); };
    s.load = [](const char* extensions, char* name, size_t size) {
      gDialog.extensions = extensions;
      return Answer(name, size);
    };
    // The buffer carries the proposal in and the answer out, so the proposal must be copied before
    // Answer writes over it.
    s.save = [](char* name, size_t size, bool currentFolder) {
      gDialog.proposed = name;
      gDialog.currentFolder = currentFolder;
      return Answer(name, size);
    };
    s.folder = [](char* path, size_t size) {
      gDialog.startFolder = path;
      return Answer(path, size);
    };
    InstallScriptFileDialogServices(s);
    // A folder remembered from an earlier test would otherwise decide where this test's first load
    // dialog opens.
    ForgetScriptLoadFolder();
  }
  void TearDown() override {
    InstallScriptFileDialogServices(ScriptFileDialogServices{});
    SetCurrentFolderByPath(0, start.c_str());
    ResetServicesDialogues();
  }
  // Gives the script's return values as text. A script error is reported with EXPECT, as ASSERT
  // cannot be used in a function that returns a value.
  std::vector<std::string> Run(const std::string& text) {
    const ScriptRunResult r = RunTestScript(text);
    EXPECT_EQ(r.code, 0) << r.error;
    return r.values;
  }
  testsupport::TempFolder dir;
  std::string start;
};

TEST_F(ScriptFileDialogs, SaveProposesTheNameAndPutsTheExtensionOn) {
  // The arguments are pasted into the Lua call. With 'mus', song.txt is proposed as song.mus; a
  // path ending in a slash has no name, so Anonyme is proposed, yet its folder still counts. A
  // bare 'tune' brings no folder, so currentFolder stays false.
  const struct {
    std::string args;
    const char* proposed;
    bool currentFolder;
  } cases[] = {{"", "Anonyme", false},
               {"'" + dir.path + "/song.txt', 'mus'", "song.mus", true},
               {"'" + dir.path + "/', 'mus'", "Anonyme", true},
               {"'tune'", "tune", false}};
  gDialog.answerFolder = dir.path;
  for (const auto& c : cases) {
    gDialog.answer = "chosen";
    EXPECT_EQ(Run("return GetFileNameSave(" + c.args + ")"),
              std::vector<std::string>{dir.path + "/chosen" + (c.args.find("mus") != std::string::npos ? ".mus" : "")})
        << c.args;
    EXPECT_EQ(gDialog.proposed, c.proposed) << c.args;
    EXPECT_EQ(gDialog.currentFolder, c.currentFolder) << c.args;
    EXPECT_EQ(CurrentFolder(), start) << "the current folder is kept";
  }
  // A cancelled dialog makes the script function return no value at all, hence the empty list.
  gDialog.answer.clear();
  EXPECT_TRUE(Run("return GetFileNameSave()").empty());
}

TEST_F(ScriptFileDialogs, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  testsupport::WriteFileText(dir.File("old.mus"), "x");
  gDialog.answerFolder = dir.path;
  gDialog.answer = "old";
  // Presets the reply to the replace question. The chosen "old" becomes old.mus, which exists, so
  // 0 refuses and nothing is returned, while 1 lets the name through.
  SetReponseConfirmeTexte(0);
  EXPECT_TRUE(Run("return GetFileNameSave('a.mus', 'mus')").empty());
  SetReponseConfirmeTexte(1);
  EXPECT_EQ(Run("return GetFileNameSave('a.mus', 'mus')"), std::vector<std::string>{dir.path + "/old.mus"});
  // A chosen name with the extension is not asked about (the dialog asked).
  SetReponseConfirmeTexte(0);
  gDialog.answer = "old.mus";
  EXPECT_EQ(Run("return GetFileNameSave('a.mus', 'mus')"), std::vector<std::string>{dir.path + "/old.mus"});
}

TEST_F(ScriptFileDialogs, LoadAndFolderRememberTheirFolders) {
  testsupport::TempFolder other;
  gDialog.answerFolder = dir.path;
  gDialog.answer = "a.txt";
  EXPECT_EQ(Run("return GetFileNameLoad('txt,mus')"), std::vector<std::string>{dir.path + "/a.txt"});
  EXPECT_EQ(gDialog.extensions, "txt,mus");
  EXPECT_EQ(CurrentFolder(), start);
  // From here the dialog leaves the current folder alone, so folderAtOpen shows only where the
  // script function opened it.
  gDialog.answerFolder.clear();
  Run("return GetFileNameLoad()");
  EXPECT_EQ(gDialog.extensions, "");
  EXPECT_EQ(gDialog.folderAtOpen, dir.path + "/") << "the load dialog starts where the last file was chosen";
  Run("SetCurrentPath('" + other.path + "') return GetFileNameLoad()");
  EXPECT_EQ(gDialog.folderAtOpen, other.path + "/") << "SetCurrentPath forgets the remembered folder";
  // The script's SetCurrentPath really moved the process. It must leave this folder here, because
  // the local TempFolder is destroyed before TearDown runs.
  SetCurrentFolderByPath(0, start.c_str());

  gDialog.answer = other.path;
  EXPECT_EQ(Run("return GetFolderName('" + dir.path + "')"), std::vector<std::string>{other.path});
  EXPECT_EQ(gDialog.startFolder, dir.path);
  // The start folder is recorded even when the dialog is cancelled, so this call without an
  // argument shows that the last chosen folder is proposed.
  gDialog.answer.clear();
  EXPECT_TRUE(Run("return GetFolderName()").empty());
  EXPECT_EQ(gDialog.startFolder, other.path);
}

}  // namespace script_file_dialogs_test
