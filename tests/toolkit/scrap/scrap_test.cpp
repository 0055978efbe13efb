#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

Handle HandleOf(const std::vector<unsigned char>& bytes) {
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  if (!bytes.empty()) memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// Entries of a saved copy are taken up to the first one that does not fit.
TEST(Scrap, RestoredCopyStopsAtAnEntryThatRunsPastIt) {
  ZeroScrap();
  ASSERT_EQ(PutScrap(3, FourCC("TEXT"), "abc"), noErr);
  Handle copy = GetScrapHandleCopy();
  ASSERT_NE(copy, nullptr);
  std::vector<unsigned char> good(*copy, *copy + IxelGetHandleSize(copy));
  IxelDisposeHandle(copy);
  ASSERT_EQ(good.size(), 11u);

  struct Case {
    const char* what;
    std::vector<unsigned char> tail;
    int32_t textLength;
  } cases[] = {
      {"whole", {}, 3},
      {"length near the largest", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}, 3},
      {"negative length", {'P', 'I', 'C', 'T', 0xff, 0xff, 0xff, 0xff}, 3},
      {"one byte past", {'P', 'I', 'C', 'T', 2, 0, 0, 0, 'x'}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = good;
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    RestoreScrapHandle(HandleOf(bytes));
    EXPECT_EQ(GetScrap(nullptr, FourCC("TEXT"), nullptr), c.textLength);
    EXPECT_EQ(GetScrap(nullptr, FourCC("PICT"), nullptr), noTypeErr);
  }
  // The bad entry alone leaves the scrap empty.
  RestoreScrapHandle(HandleOf({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}));
  EXPECT_EQ(GetScrapHandleCopy(), nullptr);
}

}  // namespace
