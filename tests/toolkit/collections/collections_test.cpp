/*
 * Tests a sorted store of data blocks keyed by tag and id, through its calls by key, by index and
 * by position within a tag. Tags and Data turn the contents into strings, so most tests change a
 * collection and compare the text. The error codes separate the causes: -5751 for a key that is
 * not there, -5752 for an index out of range and -5750 for a locked item. Tests that make
 * allocations fail turn that off again before going on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Disposes of the collection when the test's scope ends, even when a failed ASSERT returns early.
struct CollectionScope {
  Collection c = NewCollection();
  ~CollectionScope() { DisposeCollection(c); }
};

// Lists the items in stored order as "tag:id ", with a space after each one. Indexes run from 1 to
// the count, and the tag's highest byte is its first letter, so FourCC("abcd") with id 5 gives
// "abcd:5 ".
std::string Tags(Collection c) {
  std::string out;
  for (int32_t i = 1; i <= CountCollectionItems(c); i++) {
    OSType tag = 0;
    int32_t id = 0;
    EXPECT_EQ(GetIndexedCollectionItemInfo(c, i, &tag, &id, nullptr, nullptr), noErr);
    char text[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    out += std::string(text) + ":" + std::to_string(id) + " ";
  }
  return out;
}

// Reads in two calls: the first passes no buffer and only learns the size, the second passes no
// size and so copies the whole item. A missing key gives "<missing>", which differs from the empty
// string of an item without data.
std::string Data(Collection c, OSType tag, int32_t id) {
  int32_t size = 0;
  if (GetCollectionItem(c, tag, id, &size, nullptr) != noErr) return "<missing>";
  std::string out(static_cast<size_t>(size), '\0');
  EXPECT_EQ(GetCollectionItem(c, tag, id, nullptr, out.data()), noErr);
  return out;
}

TEST(Collections, ItemsStaySortedByTagThenId) {
  CollectionScope s;
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("view"), 0, 1, "v"), noErr);
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("text"), 0, 1, "t"), noErr);
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("abcd"), 5, 1, "a"), noErr);
  EXPECT_EQ(Tags(s.c), "abcd:5 text:0 view:0 ");
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("text"), 0, 3, "new"), noErr);  // replaces
  EXPECT_EQ(Tags(s.c), "abcd:5 text:0 view:0 ");
  EXPECT_EQ(Data(s.c, FourCC("text"), 0), "new");
  // Ids compare as signed numbers; the bisection keeps every insertion in place.
  for (int32_t id : {7, -3, 2, 100, -40, 0})
    ASSERT_EQ(AddCollectionItem(s.c, FourCC("text"), id, 0, nullptr), noErr);
  EXPECT_EQ(Tags(s.c), "abcd:5 text:-40 text:-3 text:0 text:2 text:7 text:100 view:0 ");
  int32_t position = -1;
  EXPECT_EQ(GetCollectionItemInfo(s.c, FourCC("text"), 2, &position, nullptr, nullptr), noErr);
  // The position counts from 0 over the whole collection, unlike the indexes, which start at 1:
  // abcd:5 is 0, and text -40, -3, 0 and 2 are 1 to 4.
  EXPECT_EQ(position, 4);
  EXPECT_EQ(GetCollectionItem(s.c, FourCC("text"), 3, nullptr, nullptr), -5751);
}

TEST(Collections, ReadsCopyAtMostTheGivenSize) {
  CollectionScope s;
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("data"), 1, 10, "0123456789"), noErr);
  char buffer[16];
  std::memset(buffer, '.', sizeof buffer);
  // The size works both ways: going in it limits the copy, coming out it is the item's full
  // length. Here 4 bytes are copied, 10 is reported, and the dots after "0123" show that nothing
  // more was written.
  int32_t size = 4;
  EXPECT_EQ(GetCollectionItem(s.c, FourCC("data"), 1, &size, buffer), noErr);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(std::string(buffer, 6), "0123..");
  size = 0;  // no limit
  EXPECT_EQ(GetIndexedCollectionItem(s.c, 1, &size, buffer), noErr);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  // No data: size 0 or a null pointer.
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("none"), 1, 0, "x"), noErr);
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("none"), 2, 5, nullptr), noErr);
  for (int32_t id : {1, 2}) {
    size = 16;
    EXPECT_EQ(GetCollectionItem(s.c, FourCC("none"), id, &size, buffer), noErr);
    EXPECT_EQ(size, 0);
  }
}

TEST(Collections, LockedItemsRefuseReplacementButNotRemoval) {
  CollectionScope s;
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("lock"), 1, 3, "old"), noErr);
  // The lock guards the data against both ways of replacing it, by key and by index, but not
  // against changes to the attributes, or the item could not be unlocked below.
  ASSERT_EQ(SetCollectionItemInfo(s.c, FourCC("lock"), 1, 0xFFFFFFFFu, kCollectionLockBit), noErr);
  EXPECT_EQ(AddCollectionItem(s.c, FourCC("lock"), 1, 3, "new"), -5750);
  EXPECT_EQ(ReplaceIndexedCollectionItem(s.c, 1, 3, "new"), -5750);
  EXPECT_EQ(Data(s.c, FourCC("lock"), 1), "old");

  // A copy skips a locked destination item of the same key.
  CollectionScope other;
  ASSERT_EQ(AddCollectionItem(other.c, FourCC("lock"), 1, 4, "from"), noErr);
  ASSERT_EQ(AddCollectionItem(other.c, FourCC("more"), 1, 4, "more"), noErr);
  // Copying into an existing collection returns that collection and adds to it: the locked item is
  // passed over without an error and "more" still arrives.
  EXPECT_EQ(CopyCollection(other.c, s.c), s.c);
  EXPECT_EQ(Data(s.c, FourCC("lock"), 1), "old");
  EXPECT_EQ(Data(s.c, FourCC("more"), 1), "more");

  // Unlocking goes through the same setter; removal ignores the lock.
  ASSERT_EQ(SetIndexedCollectionItemInfo(s.c, 1, 0, 0), noErr);
  EXPECT_EQ(ReplaceIndexedCollectionItem(s.c, 1, 3, "new"), noErr);
  ASSERT_EQ(SetCollectionItemInfo(s.c, FourCC("lock"), 1, 0, kCollectionLockBit), noErr);
  EXPECT_EQ(RemoveCollectionItem(s.c, FourCC("lock"), 1), noErr);
  EXPECT_EQ(Tags(s.c), "more:1 ");
}

TEST(Collections, RemovingTheLastItemFreesTheTable) {
  CollectionScope s;
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("only"), 0, 2, "ab"), noErr);
  EXPECT_EQ(RemoveIndexedCollectionItem(s.c, 1), noErr);
  EXPECT_EQ(CountCollectionItems(s.c), 0);
  EXPECT_EQ(CountCollectionTags(s.c), 0);
  // The key is gone, so a second removal reports it as missing; the add below shows that the
  // emptied collection can be filled again.
  EXPECT_EQ(RemoveCollectionItem(s.c, FourCC("only"), 0), -5751);
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("next"), 0, 2, "cd"), noErr);
  EXPECT_EQ(Data(s.c, FourCC("next"), 0), "cd");
}

TEST(Collections, BadIndexesNullCollectionsAndMemory) {
  CollectionScope s;
  ASSERT_EQ(AddCollectionItem(s.c, FourCC("item"), 0, 1, "x"), noErr);
  // With one item only index 1 is valid, so these are the neighbours on both sides and a negative
  // number.
  for (int32_t index : {0, -1, 2}) {
    EXPECT_EQ(GetIndexedCollectionItemInfo(s.c, index, nullptr, nullptr, nullptr, nullptr), -5752);
    EXPECT_EQ(GetIndexedCollectionItem(s.c, index, nullptr, nullptr), -5752);
    EXPECT_EQ(ReplaceIndexedCollectionItem(s.c, index, 1, "y"), -5752);
    EXPECT_EQ(RemoveIndexedCollectionItem(s.c, index), -5752);
  }
  // A null collection is refused with -50 when adding, but reads like an empty one elsewhere: key
  // not found, index out of range, counts of 0.
  EXPECT_EQ(AddCollectionItem(nullptr, FourCC("item"), 0, 1, "x"), -50);
  EXPECT_EQ(GetCollectionItem(nullptr, FourCC("item"), 0, nullptr, nullptr), -5751);
  EXPECT_EQ(GetIndexedCollectionItem(nullptr, 1, nullptr, nullptr), -5752);
  EXPECT_EQ(CountCollectionItems(nullptr), 0);
  EXPECT_EQ(GetCollectionRetainCount(nullptr), 0);

  SetAllocationFailure(1, 2);  // the data block and its retry
  EXPECT_EQ(AddCollectionItem(s.c, FourCC("item"), 0, 4, "data"), -108);
  SetAllocationFailure(0);
  int32_t size = -1;
  EXPECT_EQ(GetCollectionItem(s.c, FourCC("item"), 0, &size, nullptr), noErr);
  // The failed replacement has already given up the old "x": the item is still found under its
  // key, but holds no data.
  EXPECT_EQ(size, 0);
}

TEST(Collections, TagsCountOnlyIdsFromZero) {
  CollectionScope s;
  for (int32_t id : {-2, 0, 3, 9}) AddCollectionItem(s.c, FourCC("tagA"), id, 0, nullptr);
  AddCollectionItem(s.c, FourCC("tagB"), -1, 0, nullptr);
  AddCollectionItem(s.c, FourCC("tagC"), 4, 0, nullptr);
  // tagB is counted although its only id is -1; the rule about ids from zero applies to the calls
  // below that take a tag.
  EXPECT_EQ(CountCollectionTags(s.c), 3);
  EXPECT_EQ(CountTaggedCollectionItems(s.c, FourCC("tagA")), 3);
  EXPECT_EQ(CountTaggedCollectionItems(s.c, FourCC("tagB")), 0);
  EXPECT_TRUE(CollectionTagExists(s.c, FourCC("tagB")));
  EXPECT_FALSE(CollectionTagExists(s.c, FourCC("tagD")));
  int32_t id = 0, position = 0;
  EXPECT_EQ(GetTaggedCollectionItemInfo(s.c, FourCC("tagA"), 2, &id, &position, nullptr, nullptr),
            noErr);
  // Item 2 of tagA skips id -2 and counts 0, 3, 9, which gives id 3. Its position is 2 all the
  // same, since -2 still takes place 0 in the collection.
  EXPECT_EQ(id, 3);
  EXPECT_EQ(position, 2);
  // Three ids count, so 0 and 4 lie just outside the valid 1 to 3.
  for (int32_t n : {0, 4})
    EXPECT_EQ(GetTaggedCollectionItemInfo(s.c, FourCC("tagA"), n, &id, nullptr, nullptr, nullptr),
              -5752);
}

TEST(Collections, AttributesDefaultsPurgeAndReferences) {
  CollectionScope s;
  SetCollectionDefaultAttributes(s.c, 0xFF, 0x12);
  EXPECT_EQ(GetCollectionDefaultAttributes(s.c), 0x12u);
  for (int32_t id = 0; id < 4; id++) AddCollectionItem(s.c, FourCC("item"), id, 1, "x");
  // The 0 before the value does not hold it back: items 1 and 3 get bit 0x01 and match the purge
  // below. Items 0 and 2 keep the default 0x12, where that bit is clear, and stay.
  SetCollectionItemInfo(s.c, FourCC("item"), 1, 0, 0x01);
  SetCollectionItemInfo(s.c, FourCC("item"), 3, 0, 0x01);
  uint32_t attributes = 0;
  GetCollectionItemInfo(s.c, FourCC("item"), 0, nullptr, nullptr, &attributes);
  EXPECT_EQ(attributes, 0x12u);
  PurgeCollection(s.c, 0x01, 0x01);
  EXPECT_EQ(Tags(s.c), "item:0 item:2 ");

  // Copies take the destination's (now the source's) defaults, not the items' own.
  Collection copy = CopyCollection(s.c, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Tags(copy), "item:0 item:2 ");
  EXPECT_EQ(GetCollectionDefaultAttributes(copy), 0x12u);
  // Retaining raises the count to 2, so the first dispose only lowers it to 1 and the contents
  // stay readable; the second one gives up the last reference.
  EXPECT_EQ(RetainCollection(copy), copy);
  DisposeCollection(copy);
  EXPECT_EQ(GetCollectionRetainCount(copy), 1);
  EXPECT_EQ(Tags(copy), "item:0 item:2 ");
  DisposeCollection(copy);

  EmptyCollection(s.c);
  EXPECT_EQ(CountCollectionItems(s.c), 0);
  // Retaining null makes a new collection with a count of 1, which the caller has to dispose of.
  Collection made = RetainCollection(nullptr);
  EXPECT_EQ(GetCollectionRetainCount(made), 1);
  DisposeCollection(made);
}

TEST(Collections, CopyFailingForMemoryReturnsNull) {
  CollectionScope s;
  AddCollectionItem(s.c, FourCC("item"), 0, 4, "data");
  SetAllocationFailure(2, 2);  // the copy's record succeeds, its item table fails
  EXPECT_EQ(CopyCollection(s.c, nullptr), nullptr);
  // This line has to be reached, so the check above is an EXPECT: a failed ASSERT would return
  // first and leave failures switched on for later tests.
  SetAllocationFailure(0);
}

}  // namespace
