/*
 * Covers the desktop file calls that answer false on this platform, and what they leave in the
 * caller's buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/files/IxelDesktopFiles.h"
#include "toolkit/files/IxelFileBasics.h"

namespace {

TEST(DesktopFiles, FeaturesThisPlatformLacksAnswerFalse) {
  // The old text shows that the search tool call empties the buffer even though it answers false.
  char buffer[kIxelPathBufferSize] = "stale";
  EXPECT_FALSE(PlatformIsLink("/"));
  EXPECT_FALSE(PlatformIsPackage("/usr/"));
  EXPECT_FALSE(GetSystemSearchToolName(buffer));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(RunSystemSearch("score", "SystemSearchResults.txt", 5));
  Rect rect{0, 0, 32, 32};
  EXPECT_EQ(DrawSystemIcon(1, &rect, 0), 0);
}

TEST(DesktopFiles, ResolvingALinkCopiesThePathUnlessItDoesNotFit) {
  char buffer[kIxelPathBufferSize];
  EXPECT_FALSE(PlatformResolveLink("/home/ann/Scores/", buffer));
  EXPECT_STREQ(buffer, "/home/ann/Scores/");
  // In place, as callers resolve their own buffer.
  EXPECT_FALSE(PlatformResolveLink(buffer, buffer));
  EXPECT_STREQ(buffer, "/home/ann/Scores/");
  // This many characters leave no room for the terminating zero. The answer is false either way,
  // so only the emptied buffer tells a path that did not fit.
  std::string tooLong(kIxelPathBufferSize, 'a');
  EXPECT_FALSE(PlatformResolveLink(tooLong.c_str(), buffer));
  EXPECT_STREQ(buffer, "");
}

}  // namespace
