// The Jukebox script object on the real jukebox: members and methods with the window closed
// and open, entries added and selected, attributes, columns and sorting.
#include "jukebox/ServicesScriptJukebox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "jukebox/FenetreJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/ProgrammeJukebox.h"
#include "jukebox/VorWebSettings.h"
#include "engine/paths/Dossiers.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScriptRun.h"
#include "support/SortiesLecture.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace services_script_jukebox_test {

// Stands in for the save question with a fixed answer, so closing a changed list never waits for a
// user.
int16_t QuestionJukeScript(WindowPtr, const char*) { return 3; }

// A one-bar ABC tune: with a unit of 1/4, the four notes CDEF fill the 4/4 bar.
std::string AirJuke(const char* title) { return std::string("X:1\nT:") + title + "\nM:4/4\nL:1/4\nK:C\nCDEF|\n"; }

class ScriptJukebox : public jukeboxtest::ProgrammeJukebox {
 protected:
  void SetUp() override {
    ProgrammeJukebox::SetUp();
    testsupport::SortieSyntheMuette();
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    ServicesFenetreJukebox s{};
    s.questionSauvegarde = QuestionJukeScript;
    InstalleServicesFenetreJukebox(s);
    InstalleServicesScriptJukebox();
  }
  // Undoes SetUp in reverse: the window closes while the resource file is still open, and the base
  // fixture goes last.
  void TearDown() override {
    FermeJukeBox();
    CloseResFile(ref);
    ProgrammeJukebox::TearDown();
  }
  // Values come back as text, so numbers are compared as strings such as "3". A script error fails
  // the test but still returns, which lets the caller's own checks report too.
  std::vector<std::string> Run(const std::string& text) {
    const ScriptRunResult r = RunTestScript(text);
    EXPECT_EQ(r.code, 0) << r.error;
    return r.values;
  }
  // Does not check the result code, since its callers expect the script to fail.
  std::string Error(const std::string& text) { return RunTestScript(text).error; }
  void Score(const char* name) { testsupport::WriteFileText(dir.File(name), AirJuke(name)); }
  int16_t ref = 0;
};

TEST_F(ScriptJukebox, ClosedWindowReadsItsStateAndRefusesTheWindowMembers) {
  ASSERT_FALSE(IsJukeboxOuvert());
  EXPECT_EQ(Run("return Jukebox.IsOpen, Jukebox.IsChanged, Jukebox.CurrentEntry, Jukebox.NumberOfEntries"),
            (std::vector<std::string>{"0", "0", "0", "0"}));
  // With the window closed, a window member gives the same message as a name that does not exist.
  EXPECT_NE(Error("return Jukebox.AreaLeft").find("Method 'AreaLeft' is not part of object Jukebox"), std::string::npos);
  EXPECT_NE(Error("return Jukebox.Nothing").find("Method 'Nothing' is not part of object Jukebox"), std::string::npos);
  EXPECT_NE(Error("Jukebox.NumberOfEntries = 3").find("SetValue : Field 'NumberOfEntries' unknown in Jukebox"),
            std::string::npos);
  Score("a.abc");
  // Unlike reading it, setting AreaLeft on a closed window raises no error. AddEntry gives 0 and
  // GetSortingMode gives no value at all, so two calls return a single value.
  EXPECT_EQ(Run("Jukebox.AreaLeft = 5; return Jukebox.AddEntry('" + dir.File("a.abc") + "'), Jukebox.GetSortingMode()"),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(GetListeJukebox()->count, 0);
}

TEST_F(ScriptJukebox, EntriesAddedSelectedAndRead) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  for (const char* n : {"b.abc", "c.abc", "a.abc"}) Score(n);
  const std::string add = "Jukebox.AddEntry('" + dir.File("b.abc") + "'); Jukebox.AddEntry('" + dir.File("c.abc") +
                          "'); Jukebox.AddEntry('" + dir.File("a.abc") + "')\n";
  // The last call names a.abc in capitals and gets 0. The list stays at three entries, as the
  // refusal of SelectEntry(4) below confirms.
  EXPECT_EQ(Run(add + "return Jukebox.NumberOfEntries, Jukebox.IsOpen, Jukebox.AddEntry('" + dir.File("A.ABC") + "')"),
            (std::vector<std::string>{"3", "1", "0"}));
  // Scripts number entries from 1. Number 4 is past the end: it gives 0 and leaves entry 3
  // current.
  EXPECT_EQ(Run("return Jukebox.SelectEntry(3), Jukebox.CurrentEntry, Jukebox.SelectEntry(4), Jukebox.CurrentEntry"),
            (std::vector<std::string>{"1", "3", "0", "3"}));
  // A number below 1 is not refused like one past the end: -2 selects entry 1 and reports success.
  EXPECT_EQ(Run("return Jukebox.SelectEntry(-2), Jukebox.CurrentEntry"), (std::vector<std::string>{"1", "1"}));
  const std::vector<std::string> info = Run("return Jukebox.GetEntryFileInfo(1)");
  ASSERT_EQ(info.size(), 13u);
  EXPECT_EQ(info[0].front(), '/');
  // Script entry 1 is entry 0 of the list. The name is taken from the list itself, so the check
  // does not depend on the order in which the entries are kept.
  EXPECT_EQ(info[0].substr(info[0].rfind('/') + 1), EntreeJukebox(GetListeJukebox(), 0)->fileName);
  EXPECT_EQ(info[1], "1");
  EXPECT_TRUE(Run("return Jukebox.GetEntryFileInfo(4)").empty());
  // The low bits of each value, the 8-bit ones read back signed.
  EXPECT_EQ(Run("Jukebox.SetEntryAttribute(2, 7, 255, 3, 1); return Jukebox.GetEntryAttribute(2)"),
            (std::vector<std::string>{"7", "-1", "3", "1"}));
  // Arguments left out keep their stored values: only the first changes, from 7 to 9.
  EXPECT_EQ(Run("Jukebox.SetEntryAttribute(2, 9); return Jukebox.GetEntryAttribute(2)"),
            (std::vector<std::string>{"9", "-1", "3", "1"}));
  // The calls run from left to right, so the count is read after entry 1 has gone: 3 - 1 = 2.
  EXPECT_EQ(Run("return Jukebox.DeleteEntry(4), Jukebox.DeleteEntry(1), Jukebox.NumberOfEntries"),
            (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(ScriptJukebox, OpenReadsTheListFileAndItsFolder) {
  JukeboxList list{};
  ASSERT_TRUE(ReinitListeJukebox(&list));
  // Writing the list needs a handle even for no entries, so an empty one is made if the reset left
  // none.
  if (list.entries == nullptr) list.entries = NewHandle(0);
  ASSERT_TRUE(EcritListeJukebox(nullptr, dir.File("cat.box").c_str(), &list));
  DisposeHandle(list.entries);
  list.entries = nullptr;
  EXPECT_EQ(Run("return Jukebox.Open('" + dir.File("missing.box") + "')"), std::vector<std::string>{"0"});
  EXPECT_EQ(Run("return Jukebox.Open('" + dir.File("cat.box") + "'), Jukebox.FileName, Jukebox.PathName"),
            (std::vector<std::string>{"1", "cat.box", dir.path}));
  EXPECT_EQ(Run("return Jukebox.Close(), Jukebox.IsOpen"), (std::vector<std::string>{"1", "0"}));
}

TEST_F(ScriptJukebox, WindowAreaIsClamped) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  const std::vector<std::string> before = Run("return Jukebox.AreaWidth, Jukebox.AreaHeight");
  EXPECT_EQ(Run("Jukebox.AreaWidth = 5000; return Jukebox.AreaWidth"), (std::vector<std::string>{"3000"}));
  // Setting the left edge moves the window instead of stretching it: the edge stops at -10000 and
  // the width stays 400.
  EXPECT_EQ(Run("Jukebox.AreaWidth = 400; Jukebox.AreaLeft = -20000; return Jukebox.AreaLeft, Jukebox.AreaWidth"),
            (std::vector<std::string>{"-10000", "400"}));
  EXPECT_EQ(Run("return Jukebox.AreaHeight")[0], before[1]);
}

TEST_F(ScriptJukebox, ColumnsAndSorting) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  // Set numbers descriptors from 1 and stores kind - 1; Get reads descriptor n.
  EXPECT_EQ(Run("Jukebox.SetColumnInfo(1, 1, 5, 80); return Jukebox.GetColumnInfo(0)"), std::vector<std::string>{});
  // Column 1 of the script is columns[0], and kind 5 is stored as 4. GetColumnInfo(0) gave no
  // values although the descriptor was set, so the list is read directly.
  const JukeboxColumn& c0 = GetListeJukebox()->columns[0];
  EXPECT_EQ(c0.visible, 1);
  EXPECT_EQ(c0.kind, 4);
  EXPECT_EQ(c0.width, 80);
  Run("Jukebox.SetColumnInfo(2, 0, 8, 33)");
  // Set and Get number differently: Set(2) wrote columns[1], which Get reads as 1, and the kind
  // comes back as stored, 7 for the 8 given.
  EXPECT_EQ(Run("return Jukebox.GetColumnInfo(1)"), (std::vector<std::string>{"0", "7", "33"}));
  EXPECT_TRUE(Run("return Jukebox.GetColumnInfo(22)").empty());
  EXPECT_TRUE(Run("return Jukebox.GetColumnIdentifierName(22)").empty());
  // 22 is the last column for Set, stored at index 21, while Get refused 22 just above. Only the
  // visible flag is passed here.
  Run("Jukebox.SetColumnInfo(22, 1)");
  EXPECT_EQ(GetListeJukebox()->columns[21].visible, 1);

  for (const char* n : {"b.abc", "c.abc", "a.abc"}) {
    Score(n);
    Run("Jukebox.AddEntry('" + dir.File(n) + "')");
  }
  EXPECT_EQ(Run("Jukebox.SetSortingMode(1, 0); return Jukebox.GetSortingMode()"), (std::vector<std::string>{"1", "0"}));
  EXPECT_TRUE(Run("return Jukebox.GetSortingMode(1)").empty());
  std::vector<std::string> noms;
  for (int16_t i = 0; i < GetListeJukebox()->count; ++i) noms.push_back(EntreeJukebox(GetListeJukebox(), i)->fileName);
  // The names are read from the list, so sorting reorders the entries themselves. They were added
  // as b, c, a and now stand in descending order.
  EXPECT_EQ(noms, (std::vector<std::string>{"c.abc", "b.abc", "a.abc"}));
  EXPECT_FALSE(Run("return Jukebox.GetColumnIdentifierName(1)")[0].empty());
}

TEST_F(ScriptJukebox, WebExportSettingsOfTheScripts) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  const std::string setup = utilisateur.dossier + "/VorWebVorScript.setup";
  ASSERT_FALSE(std::filesystem::exists(setup));
  // With no setup file the defaults are returned: an empty command text, then the numbers.
  EXPECT_EQ(Run("return Application.GetWebExportSetup()"),
            (std::vector<std::string>{"", "1", "1", "1", "1", "1", "1", "2", "1", "1", "0"}));
  {
    testsupport::FixedDialogAnswer cancel(2);
    EXPECT_EQ(Run("return Application.WebExportSetup()"), (std::vector<std::string>{"0", "0"}));
  }
  // Neither reading the defaults nor cancelling the dialog may create the file.
  EXPECT_FALSE(std::filesystem::exists(setup));
  ReglagesVorWeb r{};
  // Starts from the defaults, so only the three fields set below can differ in the result.
  InitReglagesVorWeb(&r);
  r.displayLyrics = 0;
  r.exportQuality = 3;
  std::snprintf(r.commands, sizeof r.commands, "%s", "loop");
  ASSERT_TRUE(EcritReglagesVorWeb("VorWebVorScript.setup", r));
  // The command text is the first value, displayLyrics the fourth and exportQuality the eighth;
  // the others match the defaults read earlier.
  EXPECT_EQ(Run("return Application.GetWebExportSetup()"),
            (std::vector<std::string>{"loop", "1", "1", "0", "1", "1", "1", "3", "1", "1", "0"}));
  {
    testsupport::FixedDialogAnswer ok(1);
    EXPECT_EQ(Run("return Application.WebExportSetup(1)"), (std::vector<std::string>{"1", "0"}));
  }
  utilisateur.Retire();
}

}  // namespace services_script_jukebox_test
