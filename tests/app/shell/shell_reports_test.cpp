// The shell's internal-error report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/shell/Shell.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"

namespace {

int gTours = 0;
int16_t Ferme(DialogPtr, void*) {
  ++gTours;
  return -1;
}

TEST(BigBadError, PrintsTheLineAndShowsTheAlertUnlessBoxesGoToStandardError) {
  RessourcesApplication res;
  const char* avant = std::getenv("IXEL_BOXES_TO_STDERR");
  // Copied at once, because setenv and unsetenv below may invalidate the text getenv points to.
  const std::string garde = avant ? avant : "";
  for (bool versStderr : {true, false}) {
    if (versStderr) setenv("IXEL_BOXES_TO_STDERR", "1", 1);
    else unsetenv("IXEL_BOXES_TO_STDERR");
    // Empties ^0 before each pass, so the check below sees only what this BigBadError stored; with
    // boxes sent to standard error it must stay empty.
    ParamText("", nullptr, nullptr, nullptr);
    SetDialogScript(Ferme, nullptr);
    testing::internal::CaptureStderr();
    BigBadError("OstItems", 3);
    // The journal's numbered, dated line, copied to standard error.
    EXPECT_TRUE(testing::internal::GetCapturedStderr().ends_with(" BigBadError 'Fichier 'OstItems' : erreur 3'\n"));
    SetDialogScript(nullptr, nullptr);
    // The alert's text: its ^0 holds the line.
    EXPECT_STREQ(GetParamTextUTF8(0), versStderr ? "" : "Fichier 'OstItems' : erreur 3");
  }
  // The last pass leaves the variable unset, so only an earlier value has to be put back.
  if (avant) setenv("IXEL_BOXES_TO_STDERR", garde.c_str(), 1);
}

TEST(Collapse, WritesTheJournalLine) {
  testing::internal::CaptureStderr();
  // The arguments are formatted into the text, %d becoming 7. Only the line's end is compared,
  // since its head varies.
  Collapse("DeleteRange: bad index %d", 7);
  EXPECT_TRUE(testing::internal::GetCapturedStderr().ends_with(" Collapse : 'DeleteRange: bad index 7'\n"));
}

}  // namespace
