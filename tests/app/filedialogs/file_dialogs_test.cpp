// The application's file dialogs over a recording stand-in of the selector: the filter strings
// and prompts they pass, the plain form, the palettes' mode, the folders remembered per kind,
// the audio export types and the file-type menu around the score dialog.
#include "app/filedialogs/FileDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/filedialogs/FilePreview.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/prefs/PrefsDialoguesFichiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/paths/Dossiers.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

// What the stand-in saw, and what it answers.
struct SelectorCall {
  std::string prompt, filter, name;
  bool hasFilterProc = false;
  IxelPreviewProc preview = nullptr;
  // Starts at a value the tests never expect, so a dialog that did not run cannot pass for one
  // that ran with mode 0.
  uint8_t paletteMode = 0xFF;
  int32_t openFolder = 0, saveFolder = 0;
  bool fileTypeMenu = false;
  int calls = 0;
};
SelectorCall gCall;
bool gConfirm = true;
std::string gChosen = "song.vor";
std::string gChosenFolder;  // made current on a confirmed dialog
int16_t gChosenFilter = 1;

// Runs where the real dialog would be open, so it catches state that is put back afterwards: the
// palettes' mode and menu 6. The folder numbers are read before the chosen folder is made current,
// so they tell where the dialog opened.
void Record(const char* prompt, const char* filter, bool hasFilterProc, IxelPreviewProc preview) {
  gCall.prompt = prompt ? prompt : "";
  gCall.filter = filter ? filter : "";
  gCall.hasFilterProc = hasFilterProc;
  gCall.preview = preview;
  gCall.paletteMode = GetModePalettes();
  gCall.openFolder = GetOpenFolderID();
  gCall.saveFolder = GetSaveFolderID();
  gCall.fileTypeMenu = GetMenuHandle(6) != nullptr;
  ++gCall.calls;
  if (gConfirm && !gChosenFolder.empty()) ChangeToFolderPath(gChosenFolder.c_str());
}

// A cancelled dialog leaves the whole reply zeroed, with good at 0 and an empty name.
void Confirm(StandardFileReply* reply) {
  memset(reply, 0, sizeof *reply);
  if (!gConfirm) return;
  reply->good = 1;
  snprintf(reply->name, sizeof reply->name, "%s", gChosen.c_str());
}

// Here prompt and filter come in one string, split at the first bar. "Open a score|Tessaro
// scores|*.vor" gives the prompt "Open a score" and a filter that starts at "Tessaro scores". The
// other forms get the filter apart, so theirs keeps its leading bar.
int16_t OpenTyped(Point, const char* promptAndFilter, StandardFileReply* reply, FileFilterProc filter, void*,
                  IxelPreviewProc preview, uint64_t) {
  std::string text = promptAndFilter ? promptAndFilter : "";
  const size_t bar = text.find('|');
  // Without a bar, substr(0, npos) takes the whole text as the prompt and the filter is recorded
  // as empty.
  Record(text.substr(0, bar).c_str(), bar == std::string::npos ? "" : text.substr(bar + 1).c_str(), filter != nullptr,
         preview);
  Confirm(reply);
  return reply->good;
}

int16_t SaveTyped(const char* prompt, char* name, size_t size, const char* filter, StandardFileReply* reply,
                  IxelPreviewProc preview, uint64_t) {
  // name is both proposal and answer, so the proposal is recorded before the chosen name
  // overwrites it.
  gCall.name = name ? name : "";
  Record(prompt, filter, false, preview);
  Confirm(reply);
  // The strict comparison leaves room for the terminating null; a longer name leaves the proposal
  // in place.
  if (reply->good && gChosen.size() < size) strcpy(name, gChosen.c_str());
  return gChosenFilter;
}

char** OpenFiles(const char* prompt, const char* filter, FileFilterProc proc, void*, IxelPreviewProc preview,
                 uint64_t) {
  Record(prompt, filter, proc != nullptr, preview);
  // No list is ever returned, so tests of this form can check only the texts and procedures passed
  // in.
  return nullptr;
}

bool ChooseFolder(const char* start, char* result, size_t size, IxelPreviewProc preview, uint64_t) {
  // This form has no prompt, so the start folder is recorded in that field.
  Record(start, "", false, preview);
  if (!gConfirm || gChosenFolder.size() >= size) return false;
  strcpy(result, gChosenFolder.c_str());
  return true;
}

Boolean KeepAll(const char*, void*) { return true; }

class FileDialogs : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t kit = 0;
  testsupport::TempFolder dir;

  void SetUp() override {
    // The expected prompts are English texts and the type menu is a resource, so both come from
    // this file. TearDown closes it only if the opening gave a positive number.
    kit = OpenResFile((testsupport::BinaryDir() + "/resources/English.rsr").c_str());
    InitMenus();
    // Only the four selector hooks are set; the others stay null.
    IxelAppHooks hooks{};
    hooks.openFileTyped = OpenTyped;
    hooks.saveFileTyped = SaveTyped;
    hooks.openFilesTyped = OpenFiles;
    hooks.chooseFolderTyped = ChooseFolder;
    InstallIxelHooks(hooks);
    gCall = {};
    gConfirm = true;
    gChosen = "song.vor";
    gChosenFolder.clear();
    gChosenFilter = 1;
  }
  void TearDown() override {
    InstallIxelHooks(IxelAppHooks{});
    // Released here as well because an ASSERT may leave a test while Shift is still down, and the
    // next test would then get plain dialogs.
    SetKeyCodeDown(kShiftKeyCode, false);
    if (kit > 0) CloseResFile(kit);
  }
  // Makes the folder current in order to read its number and does not go back. A test that goes on
  // to open a dialog must set the current folder again.
  int32_t IdOf(const std::string& folder) {
    ChangeToFolderPath(folder.c_str());
    int32_t id = 0;
    GetCurrentVolAndDir(nullptr, &id);
    return id;
  }
};

}  // namespace

// The list itself, commas included, serves as the label; in the patterns each extension gains "*."
// and the commas become semicolons.
TEST(BuildTypeFilter, TurnsAnExtensionListIntoOnePair) {
  const struct {
    const char* list;
    const char* filter;
  } cases[] = {
      {"mid,kar", "|mid,kar|*.mid;*.kar|"},
      {"vor", "|vor|*.vor|"},
      {"xml,mxl,musicxml", "|xml,mxl,musicxml|*.xml;*.mxl;*.musicxml|"},
  };
  for (const auto& c : cases) {
    char out[256];
    BuildTypeFilter(c.list, out, sizeof out);
    EXPECT_STREQ(out, c.filter) << c.list;
  }
}

TEST_F(FileDialogs, OpenPassesThePromptFilterAndProcedures) {
  char name[64] = "";
  ASSERT_TRUE(AskOpenFileName(name, sizeof name, "mid,kar", KeepAll, FourCC("TSTA")));
  EXPECT_STREQ(name, "song.vor");
  EXPECT_EQ(gCall.prompt, "Open a file of type mid,kar (mid,kar)");
  EXPECT_EQ(gCall.filter, "mid,kar|*.mid;*.kar|");
  EXPECT_TRUE(gCall.hasFilterProc);
  EXPECT_EQ(gCall.preview, &FilePreviewEntry);  // previews are on by default

  // No list: no prompt and no filter.
  ASSERT_TRUE(AskOpenFileName(name, sizeof name, "", nullptr, FourCC("TSTA")));
  EXPECT_EQ(gCall.prompt, "");
  EXPECT_EQ(gCall.filter, "");
}

TEST_F(FileDialogs, PlainDialogsRunWithoutPreviewOrFilterProcedure) {
  char name[64] = "";
  // With the preference (the system selectors of the general preferences), every dialog.
  ReglagesGeneraux().UseSystemFileSelectors = 1;
  ASSERT_TRUE(AskOpenFileName(name, sizeof name, "vor", KeepAll, FourCC("TSTA")));
  EXPECT_FALSE(gCall.hasFilterProc);
  EXPECT_EQ(gCall.preview, nullptr);
  EXPECT_TRUE(AskSaveFileName(name, sizeof name, FourCC("TSTA")));
  // The save hook takes no filter procedure, so the preview is the only thing to check here.
  EXPECT_EQ(gCall.preview, nullptr);
  // Without it, Shift makes the open dialog plain only with an extension list.
  ResetPrefsDialoguesFichiers();
  SetKeyCodeDown(kShiftKeyCode, true);
  ASSERT_TRUE(AskOpenFileName(name, sizeof name, "vor", KeepAll, FourCC("TSTA")));
  EXPECT_FALSE(gCall.hasFilterProc);
  EXPECT_EQ(gCall.preview, nullptr);
  // With no extension list the held Shift is ignored, and both the procedure and the preview are
  // passed again.
  ASSERT_TRUE(AskOpenFileName(name, sizeof name, "", KeepAll, FourCC("TSTA")));
  EXPECT_TRUE(gCall.hasFilterProc);
  EXPECT_EQ(gCall.preview, &FilePreviewEntry);
}

TEST_F(FileDialogs, PalettesAreHiddenWhileADialogRunsAndRestoredWhateverTheOutcome) {
  char name[64] = "Untitled.vor";
  // Both outcomes are run because a return on cancel could skip the restoring. Mode 1 is set
  // before the dialogs, 0 is seen inside them and 1 must be back after each.
  for (bool confirm : {true, false}) {
    gConfirm = confirm;
    SetModePalettes(1);
    EXPECT_EQ(AskSaveFileName(name, sizeof name, FourCC("TSTA")), confirm);
    EXPECT_EQ(gCall.paletteMode, 0);
    EXPECT_EQ(GetModePalettes(), 1);
    EXPECT_EQ(AskOpenFileName(name, sizeof name, "vor", nullptr, FourCC("TSTA")), confirm);
    EXPECT_EQ(gCall.paletteMode, 0);
    EXPECT_EQ(GetModePalettes(), 1);
  }
}

// The kind TSTB is used by this test alone, so folders remembered for TSTA elsewhere cannot affect
// the result.
TEST_F(FileDialogs, TheFolderChosenForAKindIsWhereItsNextDialogOpens) {
  const std::string chosen = dir.MakeFolder("Scores/Beta") + "/";
  const std::string other = dir.MakeFolder("Other") + "/";
  char name[64] = "";
  gChosenFolder = chosen;
  ChangeToFolderPath(other.c_str());
  ASSERT_TRUE(AskOpenFileName(name, sizeof name, "vor", nullptr, FourCC("TSTB")));
  // Moving away and clearing the chosen folder leaves the memory of the kind as the only way back
  // to Beta.
  ChangeToFolderPath(other.c_str());
  gChosenFolder.clear();
  ASSERT_TRUE(AskOpenFileName(name, sizeof name, "vor", nullptr, FourCC("TSTB")));
  EXPECT_EQ(gCall.openFolder, IdOf(chosen));
  // IdOf has just made the chosen folder current; without this move the save check would pass even
  // if nothing were remembered.
  ChangeToFolderPath(other.c_str());
  // Nothing was ever saved under TSTB, so the save dialog must share the folder remembered by the
  // open dialog.
  ASSERT_TRUE(AskSaveFileName(name, sizeof name, FourCC("TSTB")));
  EXPECT_EQ(gCall.saveFolder, IdOf(chosen));
  // 'CURE' opens in the current folder.
  ChangeToFolderPath(other.c_str());
  ASSERT_TRUE(AskOpenFileName(name, sizeof name, "vor", nullptr, kFileKindCurrentFolder));
  EXPECT_EQ(gCall.openFolder, IdOf(other));
}

TEST_F(FileDialogs, ANameThatDoesNotFitTheBufferIsRefusedNotCut) {
  // The chosen name needs 14 bytes with its null and the buffer has 8. The dialog was confirmed,
  // so false here means refused for length, with the buffer untouched.
  char name[8] = "keep";
  gChosen = "long-name.vor";
  EXPECT_FALSE(AskOpenFileName(name, sizeof name, "vor", nullptr, FourCC("TSTA")));
  EXPECT_STREQ(name, "keep");
  EXPECT_FALSE(AskScoreFileName(name, sizeof name, FourCC("TSTA")));
  EXPECT_STREQ(name, "keep");
}

TEST_F(FileDialogs, AudioExportMapsTheChosenTypeToItsKindAndExtension) {
  char name[64] = "";
  gConfirm = false;
  EXPECT_EQ(AskAudioExportFile(name, sizeof name), -1);
  EXPECT_EQ(gCall.filter,
            "|Wave (*.wav)|*.wav|Aiff (*.aif)|*.aif|Mpeg (*.mp3)|*.mp3|Brut (*.raw)|*.raw|Vorbis Ogg (*.ogg)|*.ogg|");
  // The proposal is made by the export dialog itself, as the buffer is empty; only its beginning
  // is checked.
  EXPECT_EQ(gCall.name.rfind("Export-", 0), 0u) << gCall.name;
  // The type counts the filter's pairs from 1. Type 3 is the Mpeg pair, so "take" comes back as
  // "take.mp3" with kind 21.
  const struct {
    int16_t type;
    int32_t kind;
    const char* extension;
  } cases[] = {{1, 15, ".wav"}, {2, 14, ".aif"}, {3, 21, ".mp3"}, {5, 24, ".ogg"}};
  gConfirm = true;
  for (const auto& c : cases) {
    gChosen = "take";
    gChosenFilter = c.type;
    EXPECT_EQ(AskAudioExportFile(name, sizeof name), c.kind) << c.type;
    EXPECT_EQ(std::string(name), std::string("take") + c.extension);
  }
}

TEST_F(FileDialogs, TheScoreDialogOffersTheNativeKindsWithItsTypeMenuInstalled) {
  char name[64] = "";
  // Checked first so that a resource file without the menu fails here and not as a menu that was
  // never installed.
  ASSERT_NE(GetResource(FourCC("MENU"), 6), nullptr);
  ASSERT_TRUE(AskScoreFileName(name, sizeof name, FourCC("TSTA")));
  EXPECT_EQ(gCall.prompt, "Open a score");
  EXPECT_EQ(gCall.filter,
            "Tessaro scores|*.vor;*.mus;*.mu3;*.musicxml;*.xml;*.mxl;*.xmz;*.mid;*.midi;*.kar;*.sty;*.abc;*.mod;*.s3m;*.tab;*.btab;*.msf;*.cmf;*.wav;*.aif;*.mp3;*.ogg|"
            "MusicXML files|*.musicxml;*.xml;*.mxl;*.xmz|MIDI files|*.mid;*.midi;*.kar;*.sty|All files|*.*|");
  EXPECT_TRUE(gCall.fileTypeMenu);
  // The menu is there only while the dialog runs; the line above saw it from inside the hook.
  EXPECT_EQ(GetMenuHandle(6), nullptr);
}

TEST_F(FileDialogs, SeveralFilesAndFolderFormsPassTheirTexts) {
  // An empty list means all files here, whereas AskOpenFileName passes no filter at all for it.
  EXPECT_EQ(AskFileNames("", nullptr, FourCC("TSTA")), nullptr);
  EXPECT_EQ(gCall.filter, "|*.*|*.*|");
  EXPECT_EQ(AskFileNames("vor", KeepAll, FourCC("TSTA")), nullptr);
  EXPECT_EQ(gCall.filter, "|vor|*.vor|");
  EXPECT_TRUE(gCall.hasFilterProc);

  const std::string folder = dir.MakeFolder("Chosen") + "/";
  gChosenFolder = folder;
  char path[1024] = "/start/";
  ASSERT_TRUE(AskFolderName(path, sizeof path));
  EXPECT_EQ(gCall.prompt, "/start/");
  EXPECT_EQ(std::string(path), folder);
  // The buffer is already full with its null, so any longer path is refused and the start text
  // stays.
  char small[4] = "abc";
  EXPECT_FALSE(AskFolderName(small, sizeof small));
  EXPECT_STREQ(small, "abc");
}

TEST_F(FileDialogs, MusicFilePathAnswersTheFullPathAndKeepsTheCurrentFolder) {
  const std::string start = dir.MakeFolder("Start") + "/";
  const std::string chosen = dir.MakeFolder("Chosen") + "/";
  ChangeToFolderPath(start.c_str());
  gChosenFolder = chosen;
  char path[1024] = "";
  ASSERT_TRUE(AskMusicFilePath(path, sizeof path, "vor"));
  EXPECT_EQ(std::string(path), chosen + "song.vor");
  char here[1024];
  GetCurrentFolderPath(here);
  EXPECT_EQ(std::string(here), start);
}
