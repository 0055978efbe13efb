/*
 * Checks the platform hooks: some answer with constants or hand a value through, others write
 * results through pointers, and two keep state between calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/platform/IxelBackEndHooks.h"
#include "toolkit/platform/IxelEventPump.h"

TEST(BackEndHooks, ConstantsAndAbsentFeatures) {
  const int32_t capabilities[] = {1, 1, 0, 0, 0};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(GetPlatformCapability(i), capabilities[i]) << i;
  EXPECT_EQ(GetPlatformCapability(-1), 0);
  char name[32];
  GetDefaultThemeName(name);
  EXPECT_STREQ(name, "Ubuntu 9.1");
  EXPECT_EQ(PlatformRegionHook(7, 8, 3), 3 << 16);
  EXPECT_EQ(PlatformCursorNumber(128), 128);
  int32_t count = 5;
  // Both outputs start with values other than the expected ones, so the checks below show that the
  // call overwrites them.
  void* list = &count;
  EXPECT_EQ(QueryDisplayList(&count, &list), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list, nullptr);
  char path[16] = "x";
  EXPECT_EQ(ResolveAliasPath("/tmp/a b", path, sizeof path), 0);
  EXPECT_STREQ(path, "/tmp/a b");
  EXPECT_EQ(GetPlatformScriptsPath(path, sizeof path), -1);
  EXPECT_GE(GetMillisecondsPositive(), 0);
  SetScriptFlag(7);
  EXPECT_EQ(GetScriptFlag(), 7);
  Rect screen;
  EXPECT_EQ(GetScreenInformation(&screen), 8);
}

TEST(BackEndHooks, ModifierBitsAddToTheState) {
  const uint16_t before = GetModifierState();
  SetModifierBits(0x800);
  EXPECT_EQ(GetModifierState(), before | 0x800);
  // The modifier state outlives this test, so the added bit is taken back here.
  ReleaseModifier(0x800);
}
