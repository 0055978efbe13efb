// The player commands dialog: each row's value edited by its type (numbers held to their
// range and compared with the default, texts, choices from a pop-up), headings left alone,
// Escape changing nothing; the dialog replacing the caller's text only on OK.
#include "jukebox/VorWebCommandsDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "jukebox/VorWebCommands.h"
#include "jukebox/VorWebExport.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptPopup.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/events/IxelEvents.h"

namespace {

const char* const kDescription =
    "# commands\n"
    "!h|Titre|Heading\n"
    "speed=$NUMBER;100;50;200|Vitesse|Speed\r"
    "\n"
    "loop=no;yes|Boucle|Loop\n"
    "name=$STRING;x|Nom|Name\n";

class VorWebCommandsDialog : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::CurrentDrawingPort port;
  testsupport::TempFolder dir;
  testsupport::ScriptPopup popup;
  std::vector<std::string> lines = LitDescriptionCommandesVorWeb(kDescription);
  const Rect zone{20, 160, 36, 208};
  char text[64] = "";

  void SetUp() override {
    FlushEvents(everyEvent, 0);
    ResetServicesDialogues();
    SetPopUpMenuScript(testsupport::RepondPopup, &popup);
    testsupport::WriteFileText(dir.File("vorweb_commands.txt"), kDescription);
    SetDossierSupportVorWeb(dir.path.c_str());
  }
  void TearDown() override {
    SetDossierSupportVorWeb(nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    SetDialogScript(nullptr, nullptr);
    ResetServicesDialogues();
    FlushEvents(everyEvent, 0);
  }
  bool Tape(int32_t row, const char* keys, uint8_t end = 13) {
    testsupport::PostFieldKeys(keys, end);
    return EditeValeurCommandeVorWeb(lines, row, text, sizeof text, &zone);
  }
};

TEST_F(VorWebCommandsDialog, EntriesAreStoredByTheirRowsType) {
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_FALSE(EditeValeurCommandeVorWeb(lines, 0, text, sizeof text, &zone)) << "a heading";
  EXPECT_FALSE(EditeValeurCommandeVorWeb(lines, 9, text, sizeof text, &zone));
  struct Cas {
    int32_t row;
    const char* keys;
    const char* after;
  } cas[] = {
      {1, "250", "speed=200;"},       // held to the range
      {1, "100", ""},                 // the default removes the pair
      {1, "62,5", "speed=62.5;"},     // a comma reads as a point
      {3, "abc", "speed=62.5;name=abc;"},
      {1, "60", "name=abc;speed=60;"},  // a changed pair moves to the end
      {3, "\x08", "speed=60;"},       // an emptied text removes the pair
  };
  for (const Cas& c : cas) {
    EXPECT_TRUE(Tape(c.row, c.keys)) << c.keys;
    EXPECT_STREQ(text, c.after) << c.keys;
  }
  EXPECT_FALSE(Tape(1, "77", 27)) << "Escape";
  EXPECT_STREQ(text, "speed=60;");
}

TEST_F(VorWebCommandsDialog, AChoiceComesFromAPopupThatOffersTheDefaultFirst) {
  popup.answer = 3;
  ASSERT_TRUE(EditeValeurCommandeVorWeb(lines, 2, text, sizeof text, &zone));
  EXPECT_EQ(popup.items, (std::vector<std::string>{"Default+*", "no+", "yes+"}));
  EXPECT_STREQ(text, "loop=yes;");
  popup.answer = 1;
  ASSERT_TRUE(EditeValeurCommandeVorWeb(lines, 2, text, sizeof text, &zone));
  EXPECT_EQ(popup.items[0], "Default+") << "a set command's default is not checked";
  EXPECT_STREQ(text, "");
  popup.answer = 0;
  EXPECT_FALSE(EditeValeurCommandeVorWeb(lines, 2, text, sizeof text, &zone));
}

TEST_F(VorWebCommandsDialog, OkTakesTheWorkingTextAndCancelKeepsTheCallers) {
  testsupport::ScriptDialogue script;
  bool resetActive = false, resetActiveAfter = true;
  script.pas = {{3, [&](DialogPtr d) { resetActive = IsItemActif(d, 3); }},
                {1, [&](DialogPtr d) { resetActiveAfter = IsItemActif(d, 3); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  SetReponseConfirmeTexte(1);
  std::strcpy(text, "speed=60;loop=yes;");
  ASSERT_TRUE(EditPlayerCommands("vorweb_commands.txt", text, sizeof text));
  EXPECT_TRUE(resetActive);
  EXPECT_FALSE(resetActiveAfter);
  EXPECT_STREQ(text, "");
  // Reset then Cancel; and a missing description file still opens the dialog.
  for (const char* file : {"vorweb_commands.txt", "missing.txt"}) {
    script = {};
    script.pas = {{3, nullptr}, {2, nullptr}};
    std::strcpy(text, "speed=60;");
    EXPECT_FALSE(EditPlayerCommands(file, text, sizeof text)) << file;
    EXPECT_STREQ(text, "speed=60;") << file;
  }
}

}  // namespace
