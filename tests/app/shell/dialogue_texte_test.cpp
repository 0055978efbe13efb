// The tagged text in the shell's text editor: its alignment popup names the tagged text's own
// alignments and gives the one chosen back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/shell/DialogueTexte.h"
#include "app/shell/Shell.h"
#include "engine/dialogs/common/EditeurTexte.h"
#include "engine/text/BalisesTexte.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/HooksSauves.h"
#include "support/ScoreHelpers.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {

// Each case opens the editor on a tagged text, draws the popup to read the name it shows, picks
// another alignment, then checks the tag written back into the same buffer.
TEST(DialogueTexteBalises, TheAlignmentPopupNamesAndGivesTheTaggedTextsAlignment) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  testsupport::HooksSauves hooks;
  // The hooks must be saved before InstalleDialogueTexte changes them, so that the restore at the
  // end brings back the earlier ones.
  hooks.Sauve();
  InstalleDialogueTexte();
  // The popup choices used here are 1 for right, 3 for centre and 4 for justified. A text without
  // a tag shows as "Left".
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
    // The editor works in place, so each case gets a fresh writable copy with room for a longer
    // tag.
    std::snprintf(buffer, sizeof buffer, "%s", c.texte);
    std::string journal;
    testsupport::ScriptDialogue script;
    script.pas = {{7,
                   [&](DialogPtr d) {
                     testsupport::CurrentDrawingPort port(600, 400);
                     // Cleared just before item 7 is drawn, so the name found in the log comes
                     // from the popup and not from the rest of the dialog.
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
    // Only the start is compared: the new tag must come first, so the old one can't be left in
    // front of it.
    EXPECT_EQ(std::strncmp(buffer, c.donne, std::strlen(c.donne)), 0) << c.texte << " gave " << buffer;
    EXPECT_NE(std::strstr(buffer, "abc"), nullptr) << buffer;
  }
  hooks.Restaure();
}

// Shift+Space types the lyrics' "^" and Shift with the "-" key their "="; the keys alone, and
// Shift with others, type what they are.
TEST(EditeurTexteClavier, ShiftSpaceAndShiftMinusTypeTheLyricsJoins) {
  RessourcesApplication res;
  InstallShellHooks();
  Rect r{0, 0, 300, 500};
  TEHandle te = TEStyleNew(&r, &r);
  TESetUTF8Mode(te, true);
  ParamsEditeurTexte p;
  struct Touche {
    char c;
    uint32_t code;
    uint16_t modifiers;
  } const touches[] = {{'a', 0, 0}, {' ', 49, shiftKey}, {'b', 11, 0}, {'_', 27, shiftKey},
                       {'c', 8, 0}, {'-', 27, 0},        {' ', 49, 0}, {'D', 2, shiftKey}};
  testsupport::ScriptDialogue script;
  std::string vu;
  script.pas = {{1, [&](DialogPtr) {
                   // A key event's message has the character in its low byte and the key code in
                   // the next: "_" on key 27 gives 0x1B5F. The cast to an unsigned byte keeps a
                   // character's sign from spreading over the code.
                   for (const Touche& t : touches)
                     PostEventFull(keyDown, static_cast<uint8_t>(t.c) | t.code << 8, t.modifiers, TickCount(), nullptr);
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_TRUE(DialogueEditeurTexte(te, p));
  SetDialogScript(nullptr, nullptr);
  // The text is not read as a C string: its size comes from the record, and it must be copied
  // before TEDispose frees it.
  vu.assign(reinterpret_cast<const char*>(*(*te)->hText), static_cast<size_t>((*te)->length));
  EXPECT_EQ(vu, "a^b=c- D");
  TEDispose(te);
}

}  // namespace
