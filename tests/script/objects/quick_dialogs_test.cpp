// The quick dialogs: the joined text of Alert, Message and Confirmation, and EnterString.
#include "script/objects/QuickDialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "support/DialogScript.h"
#include "tests/script/objects/ApplicationFixture.h"

namespace {
class QuickDialogs : public testsupport::ApplicationScripts {};
}  // namespace

TEST_F(QuickDialogs, AlertShowsTheJoinedTextLiterally) {
  EXPECT_EQ(Run("Alert('Count:', 3, nil)"), "");
  EXPECT_STREQ(GetDernierAvertissement(), "Count: 3 nil");
  EXPECT_EQ(Run("Alert('100%d', '%s')"), "");
  EXPECT_STREQ(GetDernierAvertissement(), "100%d %s");
  const int32_t before = GetNbAvertissements();
  EXPECT_EQ(Run("Alert() Message()"), "");
  EXPECT_EQ(GetNbAvertissements(), before);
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
