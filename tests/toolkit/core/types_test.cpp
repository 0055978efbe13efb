/*
 * Checks that FourCC packs its first character into the highest byte.
 */
#include <gtest/gtest.h>

#include "toolkit/core/IxelTypes.h"

TEST(IxelTypes, FourCharacterCodes) {
  EXPECT_EQ(FourCC("Ixel"), 0x4978656Cu);
  EXPECT_EQ(FourCC("STR#"), 0x53545223u);
}
