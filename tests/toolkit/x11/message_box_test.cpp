/*
 * Checks that boxes sent to standard error are captured in order, one line each.
 */
#include <gtest/gtest.h>

#include "toolkit/platform/IxelErrorBox.h"

namespace {

TEST(MessageBox, TestSwitchSendsBoxesToStandardError) {
  SetBoxesToStandardError(true, false);
  ClearErrorBoxCapture();
  ShowErrorBox("first");
  EXPECT_FALSE(ShowConfirmBox("second"));
  // Changes the confirm answer only; the capture still holds the first two boxes.
  SetBoxesToStandardError(true, true);
  EXPECT_TRUE(ShowConfirmBox("third"));
  char buffer[64];
  EXPECT_EQ(GetErrorBoxCapture(buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "first\nsecond\nthird\n");
}

}  // namespace
