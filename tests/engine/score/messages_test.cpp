/*
 * Looks up message texts by number through GetChaineMessage while a RessourcesApplication is
 * alive, and expects an empty string for numbers such as 500, 4 and -4.
 */
#include <gtest/gtest.h>

#include "engine/language/Messages.h"
#include "support/ScoreHelpers.h"

namespace {

TEST(Messages, NumbersFrom500ComeFromTheSecondList) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  EXPECT_STREQ(GetChaineMessage(59), "Staff %d");
  EXPECT_STREQ(GetChaineMessage(719), "This staff is not empty. Delete it anyway?");
  EXPECT_STREQ(GetChaineMessage(545), "Add a member");
  EXPECT_STREQ(GetChaineMessage(500), "");  // entry 0 does not exist
  EXPECT_STREQ(GetChaineMessage(4), "");
  EXPECT_STREQ(GetChaineMessage(-4), "");
}

}  // namespace
