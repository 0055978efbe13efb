// The keyword dictionary's entries, their merging, sorting and letter-indexed look-ups.
#include "script/tools/KeywordDictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "script/tools/KeywordDictionaryInternal.h"

namespace {

// A collection like the build's, over two made-up types 7 and 9.
void CollectTwoTypes() {
  BeginKeywordCollection();
  SetKeywordContext(7, kKeywordAccessRead);
  EXPECT_FALSE(MemberNameIs("????", "Name"));
  EXPECT_FALSE(MemberNameIs("????", "Count"));
  EXPECT_FALSE(MethodNameIs("????", "Play"));
  SetKeywordContext(7, kKeywordAccessWrite);
  // The same name for the same type again, now with write access. It must widen the existing entry
  // and not add a second one.
  EXPECT_FALSE(MemberNameIs("????", "Name"));
  SetKeywordContext(9, kKeywordAccessRead);
  EXPECT_FALSE(MemberNameIs("????", "Name"));
  // Two names that do not start with a letter. They are recorded, but the letter index has no
  // place for them.
  AddKeyword("_hidden", kKeywordKindMember);
  AddKeyword("9lives", kKeywordKindMember);
  SetKeywordContext(9, kKeywordAccessRead);
  AddKeyword("Name", kKeywordKindMethod);  // the kind stays the first one recorded
  EndKeywordCollection();
}

// Walks the whole sorted list instead of using the index, so an entry stored twice is seen as 2.
int32_t EntryCount(const char* name, int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; i < CountSortedKeywords(); ++i) {
    const KeywordEntry* e = SortedKeywordEntry(i);
    if (std::string(e->name) == name && e->type == type) ++n;
  }
  return n;
}

}  // namespace

TEST(KeywordDictionary, NameComparisonsAreExactAndRecordNothingOutsideCollection) {
  EXPECT_TRUE(MemberNameIs("Name", "Name"));
  EXPECT_FALSE(MemberNameIs("name", "Name"));
  EXPECT_FALSE(MemberNameIs("Names", "Name"));
  EXPECT_FALSE(MemberNameIs("", "Name"));
  EXPECT_TRUE(MethodNameIs("Play", "Play"));
  EXPECT_FALSE(KeywordCollectionMode());
  // Needs a process in which no collection has taken place yet: GoogleTest runs the tests in the
  // order written, unless told to shuffle, so this one comes before the collecting test.
  EXPECT_EQ(CountSortedKeywords(), 0);
  EXPECT_FALSE(IsKnownKeyword(7, "Name", kKeywordKindMember, kKeywordAccessRead));
  EXPECT_EQ(KeywordKinds("and"), 0);
}

TEST(KeywordDictionary, EntriesMergePerTypeAndLookUpsUseTheLetterIndex) {
  CollectTwoTypes();
  EXPECT_FALSE(KeywordCollectionMode());
  EXPECT_TRUE(IsKeywordDictionaryBuilt());
  EXPECT_EQ(EntryCount("Name", 7), 1);
  EXPECT_EQ(EntryCount("Name", 9), 1);
  EXPECT_EQ(EntryCount("settagmethod", 0), 1);  // listed twice among the reserved words
  // Both access bits are asked at once and both must be present. Type 7 got them from two separate
  // calls; type 9 was seen for reading only, so the write question below fails.
  EXPECT_TRUE(IsKnownKeyword(7, "Name", kKeywordKindMember, kKeywordAccessRead | kKeywordAccessWrite));
  // The later record of "Name" as a method did not change this entry, which still answers as a
  // member.
  EXPECT_TRUE(IsKnownKeyword(9, "Name", kKeywordKindMember, kKeywordAccessRead));
  EXPECT_FALSE(IsKnownKeyword(9, "Name", kKeywordKindMember, kKeywordAccessWrite));
  EXPECT_FALSE(IsKnownKeyword(7, "Count", kKeywordKindMember, kKeywordAccessWrite));
  EXPECT_TRUE(IsKnownKeyword(7, "Play", kKeywordKindMethod, kKeywordAccessRead));
  EXPECT_FALSE(IsKnownKeyword(7, "name", kKeywordKindMember, kKeywordAccessRead));
  EXPECT_FALSE(IsKnownKeyword(9, "_hidden", kKeywordKindMember, 0));  // no letter: never found
  EXPECT_FALSE(IsKnownKeyword(9, "9lives", kKeywordKindMember, 0));
  EXPECT_EQ(KeywordKinds("for"), kKeywordKindReserved);
  EXPECT_EQ(KeywordKinds("Include"), kKeywordKindName);
  EXPECT_EQ(KeywordKinds("Name"), kKeywordKindMember);

  // Sorted without regard to case; the sentinel last, counted by the sorted walk only.
  const int32_t count = CountSortedKeywords();
  // The loop stops one short of the end because the last entry is the sentinel, whose empty name
  // would break the order.
  for (int32_t i = 1; i + 1 < count; ++i)
    EXPECT_LE(strcasecmp(SortedKeywordEntry(i - 1)->name, SortedKeywordEntry(i)->name), 0) << i;
  char name[64] = "x";
  int32_t type = -1;
  bool readable = true, writable = true, callable = true, global = true;
  ASSERT_TRUE(GetSortedKeyword(count - 1, &type, name, sizeof name, &readable, &writable, &callable, &global));
  EXPECT_STREQ(name, "");
  // One past the end answers false, and null pointers are accepted for every output.
  EXPECT_FALSE(GetSortedKeyword(count, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr));
  // The same index that gave the sentinel above is refused here, as this walk ends at the last
  // real keyword.
  EXPECT_FALSE(GetKeywordInOrder(count - 1, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(GetKeywordInOrder(0, &type, name, sizeof name, &readable, &writable, &callable, &global));
  EXPECT_STREQ(name, "and");
  EXPECT_EQ(type, 0);
  EXPECT_FALSE(readable || writable || callable || global);
  // A name cut to the caller's buffer.
  char small[3];
  // Three bytes hold two characters and the terminator.
  ASSERT_TRUE(GetKeywordInOrder(1, nullptr, small, sizeof small, nullptr, nullptr, nullptr, nullptr));
  EXPECT_STREQ(small, "br");
}
