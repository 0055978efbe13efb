// Include, Run, the local copies of an object and the extra error text.
#include <gtest/gtest.h>

#include <string>

#include "engine/paths/Dossiers.h"
#include "script/MenusScripts.h"
#include "script/tools/KeywordDictionary.h"
#include "support/FilesAndPrograms.h"
#include "tests/engine/paths/FolderFixture.h"
#include "tests/script/objects/ApplicationFixture.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// An installation and home of the test's own, with Tools.vos in the user's "Includes".
class ApplicationScriptFunctions : public dialogtest::FakeInstall {
 protected:
  // The order matters: the base class prepares the folders, Start has to succeed before the
  // settings folder can be entered, and the scripts are written only once its path is known.
  void SetUp() override {
    FakeInstall::SetUp();
    dir.MakeFolder("home/Documents");
    ASSERT_EQ(Start(), kDossiersOK);
    // The move serves only to read the folder's path back; the test ends its set-up in the work
    // folder.
    ASSERT_EQ(VaDossierReglagesUtilisateur(), noErr);
    char settings[kIxelPathBufferSize];
    GetCurrentDirPath(settings, sizeof settings);
    includes = std::string(settings) + "Scripts/Includes/";
    // MakeFolder takes a path relative to the temporary folder, so the root and the slash after it
    // are cut off. With a root of 6 characters, the text from position 7 on is kept.
    dir.MakeFolder(includes.substr(dir.path.size() + 1));
    // Each load adds one to toolsLoaded, which lets a test count how many times the file ran in a
    // given state.
    testsupport::WriteFileText(includes + "Tools.vos", "toolsLoaded = (toolsLoaded or 0) + 1\nfunction Twice(x) return 2 * x end\n");
    testsupport::WriteFileText(includes + "old.vos", "oldLoaded = 1\n");
    testsupport::WriteFileText(includes + "Bad.vos", "local x = 1\nerror('inside Bad')\n");
    // The "../" puts this script beside the Includes folder, not in it, so it is reached through
    // the catalogue.
    testsupport::WriteFileText(includes + "../Catalogued.vos", "Application.PutStringToScrap('catalogued ' .. tostring(toolsLoaded))\n");
    work = dir.MakeFolder("work");
    // Work differs from every folder the scripts are in, so a folder change left behind by Include
    // would show in the CurrentFolder checks.
    ASSERT_TRUE(ChangeToFolderPath(work.c_str()));
  }
  static std::string Run(const std::string& text) { return testsupport::RunJoined(text); }
  std::string includes, work;
};

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(ApplicationScriptFunctions, IncludeRunsTheFileInTheCallersState) {
  // Both the global and the function made by the file are usable after the call, hence 1 and 2 * 4
  // = 8.
  EXPECT_EQ(Run("Include('Tools') return toolsLoaded, Twice(4)"), "1,8");
  // One call may name several files. The ending .lua gives way to .vos, so both names load
  // Tools.vos; the count is 2 and not 3 because each Run begins with fresh globals.
  EXPECT_EQ(Run("Include('Tools.lua', 'Tools') return toolsLoaded"), "2");
  // Everything from the last '.' is dropped, the slash included, so 'old.v2/Tools' becomes 'old'
  // and then old.vos.
  EXPECT_EQ(Run("Include('old.v2/Tools') return oldLoaded"), "1");  // the text after the last '.'
  EXPECT_EQ(Run("Include() return 5"), "5");
  EXPECT_EQ(dialogtest::CurrentFolder(), work + "/");
  struct Case {
    const char* script;
    const char* message;
  } errors[] = {
      {"Include('')", "Include : bad argument."},
      {"Include({})", "Include : bad argument."},
      {"Include('Missing')", "Included file 'Missing.vos' not found."},
      {"Include('Bad')", "Can't run file 'Bad.vos'"},
      {"Include(string.rep('n', 400))", "not found."},
  };
  for (const Case& c : errors) EXPECT_TRUE(Holds(Run(c.script), c.message)) << c.script << " -> " << Run(c.script);
  // Failed includes must leave the folder alone as well, even when the error is raised inside the
  // file, as in Bad.vos.
  EXPECT_EQ(dialogtest::CurrentFolder(), work + "/");
}

TEST_F(ApplicationScriptFunctions, RunAndUse) {
  EXPECT_EQ(Run("return Run('nothing')"), "0");
  // A catalogue script runs in a state of its own: the caller's globals are not its.
  RebuildScriptCatalogue();
  // The name is matched without regard to case. The script leaves its text on the clipboard, and
  // that text says nil although the caller had set toolsLoaded to 7.
  EXPECT_EQ(Run("toolsLoaded = 7 return Run('CATALOGUED'), Application.GetStringFromScrap()"), "1,catalogued nil");
  // Here the file does share the caller's state: the global it sets is read by the very next
  // expression.
  EXPECT_EQ(Run("return Run('Tools.vos'), toolsLoaded"), "1,1");
  EXPECT_TRUE(Holds(Run("return Run('')"), "Run : bad argument."));
  // With two arguments nothing runs and no value is returned, not even 0.
  EXPECT_EQ(Run("return Run('a', 'b')"), "");
  EXPECT_EQ(Run("Use('anything') return ScriptEdit('nothing')"), "0");
}

TEST_F(ApplicationScriptFunctions, LocalCopies) {
  // The copy holds values only, so the method TickCount is absent from it.
  EXPECT_EQ(Run("local t = GetLocalCopy(Application) return t.VorScriptVersion, t.Computer, t.TickCount"),
            "1.7.1,Linux,nil");
  // A second argument of 1 keeps the writable members and leaves out the others, such as Computer.
  // The count of 6 has to change when a writable member is added or removed.
  EXPECT_EQ(Run("local n, names = 0, {}\n"
                "for k, v in GetLocalCopy(Application, 1) do n = n + 1 end\n"
                "local t = GetLocalCopy(Application, 1)\n"
                "return n, t.Computer, t.InterfaceLanguage ~= nil, t.RunningTime ~= nil"),
            "6,nil,true,true");
  EXPECT_EQ(Run("return GetLocalCopy(5)"), "");
  // The third argument drops members such as StorageArea and Palette, while plain values like
  // Computer remain.
  EXPECT_EQ(Run("local t = GetLocalCopy(Application, 0, 1) return t.StorageArea, t.Palette, t.Computer"), "nil,nil,Linux");
  // Readable-only keys and tables are skipped; the writable numbers go through the setter.
  EXPECT_EQ(Run("local r = PutLocalCopy({Computer = 'x', InterfaceLanguage = {}, LimitEditingToOneBar = 1}, Application)\n"
                "return r == Application, Application.LimitEditingToOneBar"),
            "true,1");
  // The source must be a table, and the next line shows that the target object cannot be left out.
  EXPECT_TRUE(Holds(Run("PutLocalCopy(5, Application)"), "PutLocalCopy : Bad parameter"));
  EXPECT_TRUE(Holds(Run("PutLocalCopy({})"), "PutLocalCopy : Bad parameter"));
}

TEST_F(ApplicationScriptFunctions, ErrorMessageExtraText) {
  // The second call has two arguments and is ignored, so the text set by the first is still the
  // one added after the error.
  const std::string report = Run("SetErrorMessage('see the manual') SetErrorMessage('a', 'b') error('stop')");
  EXPECT_TRUE(Holds(report, "stop")) << report;
  EXPECT_TRUE(Holds(report, "\rsee the manual")) << report;
  const std::string longText = Run("SetErrorMessage(string.rep('e', 2000)) error('stop')");
  // The two checks together fix the cut exactly: a run of 511 letters is present and a run of 512
  // is not.
  EXPECT_TRUE(Holds(longText, std::string(511, 'e'))) << longText.size();
  EXPECT_FALSE(Holds(longText, std::string(512, 'e')));
}
