// The quick dialogs: the joined text of Alert, Message and Confirmation, and EnterString.
#include "script/objects/QuickDialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "support/ScoreHelpers.h"
#include "tests/script/objects/ApplicationFixture.h"

namespace {

// Runs the dialog calls as script text and compares what the script returns with what the dialog
// layer recorded. Alert, Message and Confirmation are observed through the last text shown and
// running counts, with the reply to Confirmation set beforehand. EnterString needs a modal
// handler: AnswerTextDialog reads the field, may replace its text and returns the pressed item,
// all through the shared gAnswer, so gAnswer has to be filled before the script starts.
class QuickDialogs : public testsupport::ApplicationScripts {};

// The text dialog's answer: the text put into its field (item 3) and the item pressed; what
// the field held when it opened.
struct TextAnswer {
  // Null leaves the default text in the field, while an empty string really clears it.
  const char* typed = nullptr;
  int16_t item = 1;
  std::string opened;
};
TextAnswer gAnswer;
int16_t AnswerTextDialog(DialogPtr d) {
  char text[256] = "";
  int16_t kind = 0;
  Handle h = nullptr;
  GetDialogItem(d, 3, &kind, &h, nullptr);
  if (h) GetDialogItemTextUTF8(h, text);
  gAnswer.opened = text;
  if (gAnswer.typed != nullptr) SetTexteItemUTF(d, 3, gAnswer.typed);
  return gAnswer.item;
}

class EnterString : public testsupport::ApplicationScripts {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    ServicesDialogues sd{};
    sd.dialogueModal = AnswerTextDialog;
    InstalleServicesDialogues(sd);
  }
  void TearDown() override {
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
  }
  std::string Answer(const char* typed, int16_t item, const char* script) {
    // Resets opened too, so a dialog that never appears cannot pass on the text of an earlier run.
    gAnswer = TextAnswer{typed, item, ""};
    return Run(script);
  }
};

}  // namespace

TEST_F(QuickDialogs, AlertShowsTheJoinedTextLiterally) {
  EXPECT_EQ(Run("Alert('Count:', 3, nil)"), "");
  EXPECT_STREQ(GetDernierAvertissement(), "Count: 3 nil");
  EXPECT_EQ(Run("Alert('100%d', '%s')"), "");
  EXPECT_STREQ(GetDernierAvertissement(), "100%d %s");
  // The counts run on from the earlier alerts, so the test compares with this value instead of
  // zero.
  const int32_t before = GetNbAvertissements();
  EXPECT_EQ(Run("Alert() Message()"), "");
  EXPECT_EQ(GetNbAvertissements(), before);
  EXPECT_EQ(GetNbMessagesTexte(), 0);
  EXPECT_EQ(Run("local say = Message say('Done', 2, '%')"), "");
  EXPECT_STREQ(GetDernierMessageTexte(), "Done 2 %");  // the message alert, not a warning
  EXPECT_EQ(GetNbAvertissements(), before);
  // A replaced tostring that returns a table gives nothing to join, and the error says Message
  // even when Alert was called.
  const std::string bad = Run(
                              "tostring = function(v) return {} end\n"
                              "Alert('x')");
  EXPECT_NE(bad.find("Message: value is impossible to display"), std::string::npos) << bad;
}

TEST_F(QuickDialogs, ConfirmationAnswers) {
  SetReponseConfirmeTexte(1);
  EXPECT_EQ(Run("return Confirmation('Go', 'on?')"), "1");
  EXPECT_STREQ(GetDerniereQuestionConfirmee(), "Go on?");
  SetReponseConfirmeTexte(0);
  EXPECT_EQ(Run("return Confirmation('Go')"), "0");
  EXPECT_EQ(Run("return Confirmation()"), "");
}

TEST_F(EnterString, OpensWithTheDefaultAndGivesTheTypedText) {
  EXPECT_EQ(Answer(nullptr, 1, "return EnterString('Name', 'Bob')"), "Bob");
  EXPECT_EQ(gAnswer.opened, "Bob");
  EXPECT_EQ(Answer("", 1, "return EnterString('Name', 'Bob')"), "");
  // Item 2 discards the typed text and yields nil.
  EXPECT_EQ(Answer("Alice", 2, "return EnterString('Name', 'Bob') == nil"), "true");
  EXPECT_EQ(Answer("x", 1, "return EnterString(12)"), "x");
  EXPECT_EQ(gAnswer.opened, "");
  EXPECT_EQ(Answer("x", 1, "return EnterString({})"), "");
  EXPECT_EQ(Answer("x", 1, "return EnterString()"), "");
  // Long texts are cut, never overflowed.
  EXPECT_EQ(Answer(nullptr, 1, "local n = strlen(EnterString('Name', strrep('b', 400))) return n > 250 and n <= 255"), "true");
  // Typed text of 300 characters meets the same limit as a long default.
  const std::string typed(300, 'c');
  EXPECT_EQ(Answer(typed.c_str(), 1, "local n = strlen(EnterString('Name')) return n > 250 and n <= 255"), "true");
}
