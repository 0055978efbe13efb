/*
 * Checks the scrap, one store of typed entries shared by the whole process, both through its calls
 * and through its raw bytes. An entry is a type, a block length, a data length and the data, with
 * the three header fields stored little-endian. The block length also counts the four bytes of the
 * data length, so an entry takes 12 bytes more than its data. Because the tests share the scrap,
 * they call ZeroScrap before putting anything in, and the one that needs an unused scrap runs in a
 * child process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/platform/IxelPlatformFiles.h"

namespace {

Handle HandleOf(const std::vector<unsigned char>& bytes) {
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  // An empty vector may give a null data(), so the copy is skipped and the handle keeps size 0.
  if (!bytes.empty()) memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// Reads a copy, which the caller of GetScrapHandleCopy has to dispose of. The null copy of an
// empty scrap becomes an empty vector.
std::vector<unsigned char> ScrapBytes() {
  Handle copy = GetScrapHandleCopy();
  if (copy == nullptr) return {};
  std::vector<unsigned char> bytes(*copy, *copy + IxelGetHandleSize(copy));
  IxelDisposeHandle(copy);
  return bytes;
}

// The file name is joined on without a separator, so the folder path has to end in one. An empty
// result means the folder was not found.
std::string ScrapFilePath() {
  int16_t volume = 0;
  int32_t folder = 0;
  char path[kIxelPathBufferSize];
  if (FindFolder(kUserDomain, FourCC("pref"), true, &volume, &folder) != noErr) return "";
  LookupFolderPath(folder, path);
  return std::string(path) + "ClpBoard.srp";
}

TEST(Scrap, TheFirstReadOfARunSetsTheScrapUp) {
  // A fresh process: the scrap has never been used there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs the test program again for the child, so no state from earlier tests
  // reaches it. The checks are folded into the exit code because the parent sees only that. Even a
  // read that finds nothing moves the state from -1 to 1 and the count from 0 to 1.
  EXPECT_EXIT(
      {
        const bool fresh = GetScrapInfo()->state == -1 && GetScrapInfo()->count == 0;
        int32_t offset = 0;
        const int32_t got = GetScrap(nullptr, FourCC("TEXT"), &offset);
        std::exit(fresh && got == -102 && offset == -1 && GetScrapInfo()->count == 1 &&
                          GetScrapInfo()->state == 1
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Scrap, EntriesAppendAndReadTheFirstOfTheirType) {
  ZeroScrap();
  // The count depends on which tests ran before, so it is compared with this starting value.
  // PutScrap leaves it alone, and the later ZeroScrap raises it by one.
  const int16_t count = GetScrapInfo()->count;
  ASSERT_EQ(PutScrap(5, FourCC("TEXT"), "hello"), noErr);
  EXPECT_EQ(GetScrapInfo()->size, 17);
  EXPECT_EQ(GetScrapInfo()->count, count);
  const std::vector<unsigned char> first = ScrapBytes();
  // The type is a 32-bit number stored low byte first, so TEXT appears reversed. The block length
  // 9 is the 5 data bytes plus 4.
  const std::vector<unsigned char> expected = {'T', 'X', 'E', 'T', 9, 0, 0, 0, 5, 0, 0, 0,
                                               'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(first, expected);

  Handle h = IxelNewHandle(0, FourCC("test"));
  int32_t offset = 0;
  // The handle grows from 0 to 5 bytes to fit the data. The offset points at the data, past the 12
  // header bytes, not at the entry.
  EXPECT_EQ(GetScrap(h, FourCC("TEXT"), &offset), 5);
  EXPECT_EQ(offset, 12);
  ASSERT_EQ(IxelGetHandleSize(h), 5);
  EXPECT_EQ(memcmp(*h, "hello", 5), 0);

  ASSERT_EQ(PutScrap(3, FourCC("TEXT"), "bye"), noErr);
  EXPECT_EQ(GetScrap(h, FourCC("TEXT"), &offset), 5);  // still the first
  // Absent: -102, offset -1, the handle unchanged.
  EXPECT_EQ(GetScrap(h, FourCC("PICT"), &offset), -102);
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(IxelGetHandleSize(h), 5);
  IxelDisposeHandle(h);

  ZeroScrap();
  EXPECT_EQ(GetScrapInfo()->count, count + 1);
  // An empty scrap gives no handle at all rather than one of size 0, and restoring null is the
  // matching way back to an empty scrap.
  EXPECT_EQ(GetScrapHandleCopy(), nullptr);
  RestoreScrapHandle(nullptr);
  EXPECT_EQ(GetScrapInfo()->size, 0);
}

TEST(Scrap, PurgeKeepsTheOtherTypesInOrder) {
  ZeroScrap();
  // The entries take 16, 14 and 13 bytes, 43 in all. Removing TEXT leaves 29, and Selc moves up to
  // start at 16, with its data at 28.
  PutScrap(4, FourCC("utxt"), "a\0b\0");
  PutScrap(2, FourCC("TEXT"), "ab");
  PutScrap(1, FourCC("Selc"), "s");
  const int32_t before = GetScrapInfo()->size;
  IxelPurgeScrap(FourCC("TEXT"));
  EXPECT_EQ(GetScrapInfo()->size, before - 14);
  int32_t offset = 0;
  EXPECT_EQ(GetScrap(nullptr, FourCC("TEXT"), &offset), -102);
  EXPECT_EQ(GetScrap(nullptr, FourCC("utxt"), &offset), 4);
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(GetScrap(nullptr, FourCC("Selc"), &offset), 1);
  EXPECT_EQ(offset, 16 + 12);
  ZeroScrap();
}

// Entries are read within the data: one that runs past it ends the walk.
TEST(Scrap, DamagedEntriesAreNotReadPastTheData) {
  ZeroScrap();
  ASSERT_EQ(PutScrap(3, FourCC("TEXT"), "abc"), noErr);
  const std::vector<unsigned char> good = ScrapBytes();
  ASSERT_EQ(good.size(), 15u);
  // The field pict is the expected result of asking for PICT: a data length or -102. With the
  // block length 0x7FFFFFFF the entry is still found, since its 0 data bytes lie inside the scrap,
  // but adding that length to a position would overflow 32 bits.
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    int32_t pict;
  } cases[] = {
      {"data length past the end", {'T', 'C', 'I', 'P', 6, 0, 0, 0, 2, 0, 0, 0, 'x'}, -102},
      {"negative data length", {'T', 'C', 'I', 'P', 3, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}, -102},
      {"block length near the largest", {'T', 'C', 'I', 'P', 0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0}, 0},
      {"header cut short", {'T', 'C', 'I', 'P', 4, 0, 0}, -102},
      {"whole", {'T', 'C', 'I', 'P', 5, 0, 0, 0, 1, 0, 0, 0, 'p'}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The damaged entry follows a good one, so TEXT must still be found, and purging it must cope
    // with the damaged tail.
    std::vector<unsigned char> bytes = good;
    bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
    RestoreScrapHandle(HandleOf(bytes));
    EXPECT_EQ(GetScrap(nullptr, FourCC("TEXT"), nullptr), 3);
    EXPECT_EQ(GetScrap(nullptr, FourCC("PICT"), nullptr), c.pict);
    IxelPurgeScrap(FourCC("TEXT"));
    EXPECT_EQ(GetScrap(nullptr, FourCC("TEXT"), nullptr), -102);
  }
  // A block length below 4 would not move the walk forward.
  RestoreScrapHandle(HandleOf({'T', 'X', 'E', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 'T', 'C', 'I', 'P'}));
  EXPECT_EQ(GetScrap(nullptr, FourCC("PICT"), nullptr), -102);
  ZeroScrap();
}

TEST(Scrap, TheScrapFileRoundTrips) {
  const std::string path = ScrapFilePath();
  ASSERT_FALSE(path.empty());
  ZeroScrap();
  PutScrap(5, FourCC("TEXT"), "hello");
  PutScrap(2, FourCC("utxt"), "h\0");
  const std::vector<unsigned char> bytes = ScrapBytes();

  ASSERT_EQ(UnloadScrap(), noErr);
  EXPECT_EQ(GetScrapInfo()->state, 0);
  EXPECT_EQ(GetScrapInfo()->data, nullptr);
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The buffer is larger than the 31 bytes expected (17 for TEXT, 14 for utxt), so extra bytes in
  // the file would show up as a difference.
  std::vector<unsigned char> file(64);
  file.resize(std::fread(file.data(), 1, file.size(), f));
  std::fclose(f);
  EXPECT_EQ(file, bytes);

  // Reads and writes on disk load, work and unload again.
  int32_t offset = 0;
  EXPECT_EQ(GetScrap(nullptr, FourCC("utxt"), &offset), 2);
  // The utxt entry follows the 17 bytes of the TEXT entry, and its data come after 12 more.
  EXPECT_EQ(offset, 17 + 12);
  EXPECT_EQ(GetScrapInfo()->state, 0);
  ASSERT_EQ(PutScrap(1, FourCC("Selc"), "s"), noErr);
  EXPECT_EQ(GetScrapInfo()->state, 0);

  ASSERT_EQ(LoadScrap(), noErr);
  EXPECT_EQ(GetScrapInfo()->state, 1);
  // The 13 bytes are the Selc entry put in while the scrap was on disk, so that put must have
  // reached the file.
  EXPECT_EQ(GetScrapInfo()->size, static_cast<int32_t>(bytes.size()) + 13);
  EXPECT_EQ(GetScrap(nullptr, FourCC("Selc"), nullptr), 1);
  EXPECT_EQ(GetScrap(nullptr, FourCC("TEXT"), nullptr), 5);
  ZeroScrap();
  std::remove(path.c_str());
  EXPECT_EQ(LoadScrap(), noErr);  // in memory: nothing to load
}

}  // namespace

TEST(Scrap, UTF8TextGoesInAsUTF16AndMacRoman) {
  ZeroScrap();
  const char text[] = "D\xC3\xA9j\xC3\xA0";  // "Déjà"
  // The 6 bytes hold 4 characters, as the two accented ones take 2 bytes each. That makes 8 bytes
  // of UTF-16 and 4 of Mac Roman.
  PutScrapUTF8Text(text, 6);
  Handle h = IxelNewHandle(0, FourCC("test"));
  int32_t offset = 0;
  ASSERT_EQ(GetScrap(h, FourCC("utxt"), &offset), 8);
  const uint16_t* units = reinterpret_cast<const uint16_t*>(*h);
  EXPECT_EQ(units[1], 0xE9);
  EXPECT_EQ(units[3], 0xE0);
  ASSERT_EQ(GetScrap(h, FourCC("TEXT"), &offset), 4);
  EXPECT_EQ(std::string(*h, 4), "D\x8Ej\x88");
  IxelDisposeHandle(h);
  ZeroScrap();
  // Neither an empty text nor a null pointer with a nonzero length may leave a TEXT entry behind.
  PutScrapUTF8Text("", 0);
  PutScrapUTF8Text(nullptr, 5);
  EXPECT_EQ(GetScrap(nullptr, FourCC("TEXT"), &offset), -102);
}
