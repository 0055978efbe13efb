// The Application methods of the user interface.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/drawing/Curseurs.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/prefs/Interruption.h"
#include "support/FakePrograms.h"
#include "support/ScriptPopup.h"
#include "support/TempFolder.h"
#include "tests/script/objects/ApplicationFixture.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

int gBalloonsClosed = 0;

class ApplicationInterface : public testsupport::ApplicationScripts {
 protected:
  void SetUp() override {
    SetAppActive(true);
    gBalloonsClosed = 0;
    EngineHooks hooks{};
    // The lambda captures nothing, and can do so because the counter is a global.
    hooks.fermeBulleAide = [] { ++gBalloonsClosed; };
    InstallEngineHooks(hooks);
  }
  void TearDown() override {
    InstallEngineHooks(EngineHooks{});
    // A test passes the address of a local popup object here, so the pointer has to go before a
    // later test opens a menu.
    SetPopUpMenuScript(nullptr, nullptr);
    // UserBreakEndsTheScript leaves a request of 1 standing; without this reset the next script
    // that asks would be stopped too.
    SimuleDemandeArret(-1);
  }
};

}  // namespace

TEST_F(ApplicationInterface, SmallAnswers) {
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"return Application.GetCapability('mediacanmanageimages')", "Yes"},
      {"return Application.GetCapability('MediaCanManageSounds')", "Unknown"},
      {"return Application.GetCapability()", ""},
      {"return Application.Close('none')", "0"},
      {"return Application.IsFloatingWindowOpen('none')", "0"},
      {"return Application.PopupSelect(1, 'x')", "-1"},
      {"return Application.IsKeyCodePressed()", ""},
      {"Application.ScriptBackGround(1, 2) return 1", "1"},
      {"Application.UpdateScores() return 1", "1"},
      // A handle that is no window (the storage area) measures the main screen.
      {"local a, b, c, d = Application.GetMaximumScreenSize()\n"
       "local e, f, g, h = Application.GetMaximumScreenSize(Application.StorageArea)\n"
       "return a == e and b == f and c == g and d == h", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.script), c.expected) << c.script;
}

TEST_F(ApplicationInterface, ExitReturnsInTheEmbeddedMode) {
  SetApplicationEmbeddedMode(true);
  // The 1 comes from the statement after Exit, so it proves that the script carried on.
  EXPECT_EQ(Run("Application.Exit() return 1"), "1");
}

TEST_F(ApplicationInterface, CursorShapes) {
  // Starting from 5 makes the reset visible: if the cursor were already 0, the first check would
  // pass without any change.
  SetCurseurNum(5);
  EXPECT_EQ(Run("Application.SetMouseCursorShape(200)"), "");
  EXPECT_EQ(GetCurseurNum(), 0);
  // Shapes from 200 up map to the number less 200, so 204 gives cursor 4, while 100 falls below
  // that range and gives 0.
  EXPECT_EQ(Run("Application.SetMouseCursorShape(204)"), "");
  EXPECT_EQ(GetCurseurNum(), 4);
  EXPECT_EQ(Run("Application.SetMouseCursorShape(100)"), "");
  EXPECT_EQ(GetCurseurNum(), 0);
  EXPECT_EQ(Run("Message()"), "");
  // The counter has run since SetUp, so 1 also shows that the three cursor calls closed no
  // balloon.
  EXPECT_EQ(gBalloonsClosed, 1);
  EXPECT_EQ(GetCurseurNum(), 21);
}

TEST_F(ApplicationInterface, ClipboardRoundTrip) {
  EXPECT_EQ(Run("Application.PutStringToScrap('Déjà vu, ñandú') return Application.GetStringFromScrap()"),
            "Déjà vu, ñandú");
  EXPECT_EQ(Run("Application.PutStringToScrap('') return Application.GetStringFromScrap()"), "");
}

TEST_F(ApplicationInterface, UserBreakEndsTheScript) {
  // With no request pending the call does nothing and the script reaches its return.
  EXPECT_EQ(Run("Application.UserBreak() return 1"), "1");
  SimuleDemandeArret(1);
  const std::string out = Run("Application.UserBreak() return 1");
  EXPECT_NE(out.find("User break."), std::string::npos) << out;
}

TEST_F(ApplicationInterface, PopupSelectOfOneItem) {
  testsupport::ScriptPopup popup;
  SetPopUpMenuScript(testsupport::RepondPopup, &popup);
  popup.answer = 1;
  EXPECT_EQ(Run("return Application.PopupSelect(1, {'Only'})"), "1");
  ASSERT_EQ(popup.items.size(), 1u);
  EXPECT_EQ(popup.items[0], "Only+");  // one item: nothing preselected
  // An answer of 0 from the menu, no item chosen, goes back to the script unchanged.
  popup.answer = 0;
  EXPECT_EQ(Run("return Application.PopupSelect(1, {'Only'})"), "0");
  popup.answer = 4;
  // The leading '*' and '-' are marks and are stripped from the item's text. In the record '+'
  // means enabled, so '-Two' and '*-Three' lack it, and '*' comes from the mark or from being the
  // item numbered by the first argument, here 2.
  EXPECT_EQ(Run("return Application.PopupSelect(2, {'*One', '-Two', '*-Three', 'Four'})"), "4");
  ASSERT_EQ(popup.items.size(), 4u);
  EXPECT_EQ(popup.items[0], "One+*");
  EXPECT_EQ(popup.items[1], "Two*");  // disabled, and the default item
  EXPECT_EQ(popup.items[2], "Three*");
  EXPECT_EQ(popup.items[3], "Four+");
}

TEST_F(ApplicationInterface, ShowFileInDesktopHandsOverTheFolder) {
  testsupport::FakePrograms fake;
  testsupport::TempFolder place;
  const std::string record = place.File("args.txt");
  fake.AddRecorder("xdg-open", record);
  // Only the part up to the last slash is handed over, so the shell characters in the file name
  // never reach the program, and the space stays within one pair of brackets.
  EXPECT_EQ(Run("return Application.ShowFileInDesktop('/tmp/a folder/$(id);x.mus')"), "1");
  EXPECT_EQ(Run("return Application.ShowFileInDesktop()"), "");
  std::string lines;
  // The program runs on its own, so the record may appear late or half written. The loop waits for
  // a full line, and gives up after 3000 rounds so that a missing record fails the test instead of
  // hanging it.
  for (int i = 0; i < 3000 && lines.find('\n') == std::string::npos; ++i) {
    WaitTicks(1);
    std::ifstream in(record);
    lines.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(lines, "[/tmp/a folder/]\n");
}
