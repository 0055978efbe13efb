// The tagged text in the shell's text editor: its alignment popup names the tagged text's own
// alignments and gives the one chosen back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/shell/DialogueTexte.h"
#include "engine/text/BalisesTexte.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/HooksSauves.h"
#include "support/ScoreHelpers.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {

TEST(DialogueTexteBalises, TheAlignmentPopupNamesAndGivesTheTaggedTextsAlignment) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  testsupport::HooksSauves hooks;
  hooks.Sauve();
  InstalleDialogueTexte();
  struct Cas {
    const char* texte;
    const char* montre;
    int16_t choix;
    const char* donne;
  } const cas[] = {
      {"[align right]abc", "\"Right\"", 3, "[align center]"},
      {"[align justify]abc", "\"Justified\"", 1, "[align right]"},
      {"[align center]abc", "\"Centred\"", 4, "[align justify]"},
      {"abc", "\"Left\"", 1, "[align right]"},
  };
  for (const Cas& c : cas) {
    char buffer[256] = "";
    std::snprintf(buffer, sizeof buffer, "%s", c.texte);
    std::string journal;
    testsupport::ScriptDialogue script;
    script.pas = {{7,
                   [&](DialogPtr d) {
                     testsupport::CurrentDrawingPort port(600, 400);
                     IxelDrawLogClear();
                     DessineItemDialogue(d, 7);
                     journal = IxelDrawLogText();
                   }},
                  {1, nullptr}};
    SetReponsesPopup(&c.choix, 1);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    const int16_t resultat = EditeTexteBalise("Text", buffer, static_cast<int32_t>(sizeof buffer));
    SetDialogScript(nullptr, nullptr);
    SetReponsesPopup(nullptr, 0);
    EXPECT_EQ(resultat, 1) << c.texte;
    EXPECT_NE(journal.find(std::string("DrawText ") + c.montre), std::string::npos) << c.texte << "\n" << journal;
    EXPECT_EQ(std::strncmp(buffer, c.donne, std::strlen(c.donne)), 0) << c.texte << " gave " << buffer;
    EXPECT_NE(std::strstr(buffer, "abc"), nullptr) << buffer;
  }
  hooks.Restaure();
}

}  // namespace
