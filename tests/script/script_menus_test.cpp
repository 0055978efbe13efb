/*
 * Runs the script menu and catalogue on real script files in a throwaway home folder. The fixture
 * sets up the folders and a menu with three fixed items, and the tests then write files below the
 * user's Scripts folder. Tests of the menu, of running scripts and of icons rebuild the catalogue
 * after writing, since it does not see new files by itself. Scripts report back by calling Ran,
 * which appends to a list shared by the whole file and emptied before each test.
 */
#include <fstream>

#include <lua5.1/lua.hpp>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "script/EtatScript.h"
#include "script/MenusScripts.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptRegistry.h"
#include "support/BmpFiles.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/MenuBarReset.h"
#include "support/ScriptRun.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelCarbonHelpers.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

// Kept outside the fixture because Lua takes plain C functions: the lambdas registered below
// cannot capture anything.
std::vector<std::string> gRan;

// A fresh HOME and user folder, with the user's script folder holding the given files.
class ScriptMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gRan.clear();
    const char* home = std::getenv("HOME");
    // Copied into a string at once, since the pointer from getenv may not survive the setenv that
    // follows.
    oldHome_ = home != nullptr ? home : "";
    setenv("HOME", home_.path.c_str(), 1);
    user_.Installe();
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
    InitDossiersUtilisateur();
    char settings[kIxelPathBufferSize] = "";
    // Finding the settings folder makes it the current one, so the path is saved before and
    // restored after under the same name.
    PushPath("test");
    ASSERT_EQ(VaDossierReglagesUtilisateur(), noErr);
    GetCurrentFolderPath(settings);
    PopPath("test");
    scripts_ = std::string(settings);
    // The folder path must end with a slash, because file names are simply appended to it here and
    // in the tests.
    if (scripts_.back() != '/') scripts_ += '/';
    scripts_ += "Scripts/";
    std::filesystem::create_directories(scripts_);
    SetScriptTestRegistration([](ScriptState* L) {
      lua_register(L, "Ran", [](lua_State* S) {
        gRan.push_back(GetRawStringArg(S, 1));
        return 0;
      });
      lua_register(L, "RunningName", [](lua_State* S) {
        char name[256];
        GetRunningScriptName(name);
        lua_pushstring(S, name);
        return 1;
      });
    });
    InitMenus();
    MenuRef menu = NewMenu(kMenuScriptsCatalogue, "Scripts");
    // These take positions 1 to 3, so the scripts listed after the separator start at position 5.
    for (const char* item : {"Script catalogue", "New interface file", "New user item interface"}) AppendMenuItemTextUTF8(menu, item);
    InsertMenu(menu, 0);
  }
  void TearDown() override {
    testsupport::DefaitMenus();
    SetScriptTestRegistration(nullptr);
    user_.Retire();
    // HOME goes back last, after the user folder set up under the temporary one is removed.
    setenv("HOME", oldHome_.c_str(), 1);
  }
  // Creates the folders on the way, so a name such as Tools/Count.vos is enough. The stream is a
  // temporary that closes at the end of its statement, so the file is complete when the call
  // returns.
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(scripts_ + name).parent_path());
    std::ofstream(scripts_ + name) << text;
  }
  // Gives the item texts in order, with the submenu's number added where there is one, as in
  // "Tools >20001". An unknown menu gives an empty list.
  static std::vector<std::string> Items(int16_t id) {
    std::vector<std::string> items;
    MenuRef menu = GetMenuHandle(id);
    for (int16_t i = 1; menu != nullptr && i <= CountMenuItems(menu); ++i) {
      char text[256];
      GetMenuItemTextUTF8(menu, i, text, sizeof text);
      int16_t sub = 0;
      GetMenuItemHierarchicalID(menu, i, &sub);
      items.push_back(std::string(text) + (sub != 0 ? " >" + std::to_string(sub) : ""));
    }
    return items;
  }

  testsupport::TempFolder home_;
  testsupport::DossierUtilisateur user_;
  std::string oldHome_;
  std::string scripts_;
};

TEST_F(ScriptMenusTest, TheMenuListsTheScriptsAndItsFolders) {
  Write("Hello.vos", "Ran(RunningName()) Ran(Application.CurrentScriptName .. Application.CurrentScriptVersion)");
  Write("Broken.vos", "x = 1\n\nnothing()\n");
  Write("notes.txt", "not a script");
  Write("Tools/Count.vos", "Ran('Count')");
  Write("Includes/Greet.vos", "function Greeting() return 'Hello' end");
  Write("Empty/readme.txt", "");
  RebuildScriptCatalogue();
  // Scripts come before folders, both in alphabetical order. Submenu numbers start at 20000 in the
  // order listed. A text file is not listed and Includes gets no submenu, but a folder without
  // scripts still does.
  const std::vector<std::string> top = {"Script catalogue", "New interface file", "New user item interface", "-", "Broken", "Hello", "Empty >20000", "Tools >20001"};
  EXPECT_EQ(Items(kMenuScriptsCatalogue), top);
  EXPECT_EQ(Items(20001), std::vector<std::string>{"Count"});
  // Broken, Hello and Count are counted; Greet, in Includes, is not. Indexes start at 0, so 2 is
  // the last valid one and 3 is refused.
  ASSERT_EQ(GetNbScriptsCatalogue(), 3);
  char name[256], identifier[781];
  ASSERT_TRUE(GetNomScriptCatalogue(2, name, identifier));
  EXPECT_STREQ(name, "Count");
  EXPECT_FALSE(GetNomScriptCatalogue(3, name, identifier));

  // Position 6 is Hello: three fixed items, the separator, Broken, then Hello.
  CommandeMenuScript(kMenuScriptsCatalogue, 6);
  CommandeMenuScript(20001, 1);
  // Hello reports twice: its running name, then its name followed by its version, which reads 0
  // for this script.
  EXPECT_EQ(gRan, (std::vector<std::string>{"Hello", "Hello0", "Count"}));
  // Names match whatever their case, and a script in Includes cannot be run by name.
  EXPECT_EQ(RunCatalogueScript("HELLO"), 1);
  EXPECT_EQ(RunCatalogueScript("Greet"), 0);
  EXPECT_FALSE(ScriptEnCours());
  char running[256];
  GetRunningScriptName(running);
  EXPECT_STREQ(running, "");

  // Broken calls an undefined function on its third line, so the warning must carry the full path
  // and the number 3.
  CommandeMenuScript(kMenuScriptsCatalogue, 5);
  EXPECT_EQ(std::string(GetDernierAvertissement()), scripts_ + "Broken.vos:3: attempt to call global 'nothing' (a nil value)");
}

TEST_F(ScriptMenusTest, ScriptCatalogueFindsAScriptAddedSince) {
  Write("Hello.vos", "Ran('Hello')");
  RebuildScriptCatalogue();
  EXPECT_EQ(GetNbScriptsCatalogue(), 1);
  Write("Later.vos", "Ran('Later')");
  Write("ScriptCacheFolder/Other.vos", "");
  // Later.vos was written after the last rebuild; choosing the first item has to rebuild the list
  // to show it.
  CommandeMenuScript(kMenuScriptsCatalogue, 1);
  const std::vector<std::string> top = {"Script catalogue", "New interface file", "New user item interface", "-", "Hello", "Later", "ScriptCacheFolder >20000"};
  EXPECT_EQ(Items(kMenuScriptsCatalogue), top);
  // Rebuilt again, the submenu is made once.
  RebuildScriptCatalogue();
  EXPECT_EQ(Items(kMenuScriptsCatalogue), top);
  EXPECT_EQ(Items(20000), std::vector<std::string>{"Other"});
  EXPECT_TRUE(LanceScriptCatalogue("later"));
  EXPECT_EQ(gRan, std::vector<std::string>{"Later"});
}

TEST_F(ScriptMenusTest, IncludeFilesAreFoundInTheUsersIncludes) {
  Write("Includes/Greet.vos", "");
  // FindIncludeFile leaves the current folder on the one where it found the file, so the path is
  // saved around the calls.
  PushPath("test");
  EXPECT_TRUE(FindIncludeFile("Greet.vos"));
  char current[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(current);
  EXPECT_EQ(std::filesystem::path(current), std::filesystem::path(scripts_ + "Includes/"));
  EXPECT_FALSE(FindIncludeFile("Missing.vos"));
  PopPath("test");
}

}  // namespace

namespace {

TEST_F(ScriptMenusTest, TheCataloguePagesListEveryScript) {
  // The NAME line ends with a carriage return alone, and its text must still reach the English
  // page.
  Write("Hello.vos", "--NAME: Say hello\r");
  Write("Tools/Count.vos", "");
  testsupport::TempFolder pages;
  // The pages are made without a rebuild of the catalogue first, and they name the scripts with
  // the extension vxa instead of vos.
  ASSERT_TRUE(GenerateScriptCataloguePages(pages.path.c_str()));
  const std::string list = testsupport::ReadFileText(pages.File("vorscripts.htm"));
  const std::string english = testsupport::ReadFileText(pages.File("index.htm"));
  const std::string french = testsupport::ReadFileText(pages.File("frindex.htm"));
  for (const std::string* page : {&english, &french}) {
    EXPECT_NE(page->find("Hello.vxa"), std::string::npos) << *page;
    EXPECT_NE(page->find("Count.vxa"), std::string::npos) << *page;
  }
  EXPECT_NE(english.find("Say hello"), std::string::npos) << english;
  EXPECT_FALSE(list.empty());
  // A destination folder that does not exist is reported as a failure.
  EXPECT_FALSE(GenerateScriptCataloguePages((pages.path + "/missing/folder").c_str()));
}

}  // namespace


// A script's icon is the picture file beside it: its frame from the file; a script without
// one, with a file that is no picture, or an unknown script, has none.
TEST_F(ScriptMenusTest, AScriptIconIsTheBmpBesideTheScript) {
  Write("Iconic.vos", "Ran('Iconic')");
  const testsupport::Bytes bmp = testsupport::BmpUni(20, 12, 0xFF0000);
  Write("Iconic.bmp", std::string(bmp.begin(), bmp.end()));
  Write("Plain.vos", "Ran('Plain')");
  Write("Broken.vos", "");
  Write("Broken.bmp", "not a picture");
  RebuildScriptCatalogue();
  // Starts with ones, so the zeros expected for top and left must have been written by the call.
  Rect cadre{1, 1, 1, 1};
  ASSERT_TRUE(GetCadreIconeScript("iconic", &cadre));
  EXPECT_EQ(cadre.top, 0);
  EXPECT_EQ(cadre.left, 0);
  EXPECT_EQ(cadre.bottom, 12);
  EXPECT_EQ(cadre.right, 20);
  for (const char* sans : {"Plain", "Broken", "Missing"}) EXPECT_FALSE(GetCadreIconeScript(sans, &cadre)) << sans;

  PortRecord* port = NewOffscreenPort(40, 30, 32, 1);
  ASSERT_NE(port, nullptr);
  PortRecord* avant = CurrentPort();
  SetPort(port);
  // In the order top, left, bottom, right this is 12 high and 20 wide, the size of the picture
  // itself.
  const Rect ou{5, 5, 17, 25};
  EXPECT_TRUE(DessineIconeScript("Iconic", &ou));
  EXPECT_FALSE(DessineIconeScript("Plain", &ou));
  EXPECT_FALSE(DessineIconeScript("Broken", &ou));
  // The former port is made current again before the offscreen one is disposed of, so the current
  // port never points to a freed record.
  SetPort(avant);
  DisposePort(port);
}
