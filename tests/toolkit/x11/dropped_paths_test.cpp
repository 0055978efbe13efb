/*
 * Feeds raw URI lists to ForEachDroppedPath and checks the paths handed to the callback, with
 * their item indexes, as well as the returned item count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/scrap/IxelXClipboard.h"

namespace {

struct Found {
  std::vector<std::pair<int32_t, std::string>> paths;
};

bool Collect(int32_t index, const char* path, void* data) {
  static_cast<Found*>(data)->paths.emplace_back(index, path);
  return true;
}

TEST(DroppedPaths, ItemsAndAddresses) {
  const std::string longPath = "/tmp/" + std::string(2000, 'x') + ".mus";
  const struct {
    std::string data;
    std::vector<std::pair<int32_t, std::string>> paths;
    // Counts nonblank lines, including those that yield no path, so indexes can have gaps: with a
    // remote file as 0 and a web link as 1, the plain path arrives as 2.
    int32_t items;
  } cases[] = {
      {"file:///tmp/a%20b.mus\r\n", {{0, "/tmp/a b.mus"}}, 1},
      {"file://localhost/tmp/x.mus", {{0, "/tmp/x.mus"}}, 1},
      {"file://server/tmp/x.mus\nhttps://example.org/a\n/tmp/plain.mus",
       {{2, "/tmp/plain.mus"}}, 3},
      {"file:///tmp/%41%4a%zz%4", {{0, "/tmp/AJ%zz%4"}}, 1},
      {"file:///tmp/cut%00.mus\nfile:///tmp/ok", {{1, "/tmp/ok"}}, 2},
      {"file://" + longPath, {{0, longPath}}, 1},
      {"\r\n\r\n", {}, 0},
  };
  for (const auto& c : cases) {
    Found found;
    EXPECT_EQ(ForEachDroppedPath(c.data.data(), c.data.size(), Collect, &found), c.items) << c.data;
    EXPECT_EQ(found.paths, c.paths) << c.data;
  }
}

}  // namespace
