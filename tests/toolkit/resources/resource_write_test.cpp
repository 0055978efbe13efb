// Creating, changing and writing resource files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "ResTestSupport.h"
#include "toolkit/strings/StringLists.h"

namespace {

Handle NewData(const Bytes& b) {
  Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
  if (!b.empty()) memcpy(*h, b.data(), b.size());
  return h;
}

Bytes StringList(std::initializer_list<const char*> strings) {
  Bytes b;
  PutBE(&b, 0, static_cast<uint32_t>(strings.size()), 2);
  for (const char* s : strings) {
    b.push_back(static_cast<unsigned char>(strlen(s)));
    b.insert(b.end(), s, s + strlen(s));
  }
  return b;
}

class ResourceWrite : public ::testing::Test {
 protected:
  // From an empty chain, whatever files the tests before left open.
  void SetUp() override { CloseAllResFiles(); }
  void TearDown() override { CloseAllResFiles(); }
  TempFolder dir;
};

TEST_F(ResourceWrite, CreateWritesTheEmptyLayout) {
  std::string path = dir.Sub("empty.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  Bytes expected(288, 0);
  PutBE(&expected, 0, 256, 4);
  PutBE(&expected, 4, 256, 4);
  PutBE(&expected, 8, 0, 4);
  PutBE(&expected, 12, 30, 4);
  PutBE(&expected, 16, FourCC("Ixel"), 4);
  PutBE(&expected, 256 + 24, 28, 2);
  PutBE(&expected, 256 + 26, 30, 2);
  PutBE(&expected, 256 + 28, 0xFFFF, 2);
  EXPECT_EQ(ReadFile(path), expected);

  int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  EXPECT_EQ(Count1Types(), 0);
  EXPECT_EQ(CountResources(FourCC("STR#")), 0);

  // An open or existing file is not made again.
  EXPECT_EQ(CreateResFile(path.c_str()), resFileDupErr);
  CloseResFile(ref);
  EXPECT_EQ(CreateResFile(path.c_str()), resFileDupErr);
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_EQ(CreateResFile((dir.Sub("no/such/folder.rsr")).c_str()), resFileCreateErr);
}

TEST_F(ResourceWrite, StringListRoundTrip) {
  std::string path = dir.Sub("Strings.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  Bytes list = StringList({"first", "", "third one"});
  AddResource(NewData(list), FourCC("STR#"), 1000, "Messages");
  AddResource(NewData({1, 2, 3}), FourCC("TEXT"), 4, "");
  EXPECT_EQ(UpdateResFile(ref), noErr);
  EXPECT_EQ(GetResFileMap(ref)->changed, 0);
  EXPECT_FALSE(Exists(path + ".tmp"));
  EXPECT_EQ(CloseResFile(ref), noErr);

  // The written layout: map right after the data, lists at 28 and
  // 30 + 8T + 12R, attributes without the changed value.
  Bytes f = ReadFile(path);
  auto be = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | f[at + i];
    return v;
  };
  uint32_t dataLength = be(8, 4);
  EXPECT_EQ(be(0, 4), 256u);
  EXPECT_EQ(be(4, 4), 256 + dataLength);
  EXPECT_EQ(dataLength, 4 + list.size() + 4 + 3);
  size_t map = 256 + dataLength;
  EXPECT_EQ(be(map + 24, 2), 28u);
  EXPECT_EQ(be(map + 26, 2), 30u + 16 + 24);
  EXPECT_EQ(be(12, 4), 30u + 16 + 24 + 9);  // one name "Messages"
  EXPECT_EQ(f.size(), map + be(12, 4));
  for (size_t r = 0; r < 2; ++r) EXPECT_EQ(f[map + 46 + 12 * r + 4] & kResChanged, 0);

  ref = OpenResFile(path.c_str());
  Handle h = Get1Resource(FourCC("STR#"), 1000);
  EXPECT_EQ(HandleBytes(h), list);
  char name[256];
  int16_t id = 0;
  GetResInfo(h, &id, nullptr, name);
  EXPECT_EQ(id, 1000);
  EXPECT_STREQ(name, "Messages");
  EXPECT_EQ(HandleBytes(Get1Resource(FourCC("TEXT"), 4)), (Bytes{1, 2, 3}));

  char s[256] = "junk";
  EXPECT_EQ(GetIndString(s, 1000, 1), 1);
  EXPECT_STREQ(s, "first");
  EXPECT_EQ(GetIndString(s, 1000, 2), 1);
  EXPECT_STREQ(s, "");
  EXPECT_EQ(GetIndString(s, 1000, 3), 1);
  EXPECT_STREQ(s, "third one");
  for (int16_t bad : {0, 4, -1}) {
    strcpy(s, "junk");
    EXPECT_EQ(GetIndString(s, 1000, bad), 0);
    EXPECT_STREQ(s, "");
  }
  EXPECT_EQ(GetIndString(s, 1001, 1), 0);
  EXPECT_STREQ(s, "");
}

TEST_F(ResourceWrite, UnchangedMapIsNotRewritten) {
  std::string path = dir.Sub("same.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  ino_t before = Inode(path);
  int16_t ref = OpenResFile(path.c_str());
  EXPECT_EQ(UpdateResFile(ref), noErr);
  EXPECT_EQ(CloseResFile(ref), noErr);
  EXPECT_EQ(Inode(path), before);
  EXPECT_FALSE(Exists(path + ".tmp"));
  EXPECT_EQ(UpdateResFile(ref), resFNotFound);
}

TEST_F(ResourceWrite, RunOrderIsReversedByEachRewrite) {
  std::string path = dir.Sub("order.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  AddResource(NewData({1}), FourCC("TEXT"), 1, "");
  AddResource(NewData({2}), FourCC("TEXT"), 2, "");
  // The last added heads the run.
  int16_t id = 0;
  GetResInfo(Get1IndResource(FourCC("TEXT"), 1), &id, nullptr, nullptr);
  EXPECT_EQ(id, 2);
  CloseResFile(ref);
  ref = OpenResFile(path.c_str());
  GetResInfo(Get1IndResource(FourCC("TEXT"), 1), &id, nullptr, nullptr);
  EXPECT_EQ(id, 1);
  // A change rewrites the file in the run order of memory.
  ChangedResource(Get1Resource(FourCC("TEXT"), 1));
  EXPECT_EQ(ResError(), noErr);
  CloseResFile(ref);
  ref = OpenResFile(path.c_str());
  GetResInfo(Get1IndResource(FourCC("TEXT"), 1), &id, nullptr, nullptr);
  EXPECT_EQ(id, 2);
}

TEST_F(ResourceWrite, RemoveAndRename) {
  std::string path = dir.Sub("edit.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  Handle a = NewData({'a'});
  Handle b = NewData({'b'});
  Handle c = NewData({'c'});
  AddResource(a, FourCC("TEXT"), 1, "one");
  AddResource(b, FourCC("TEXT"), 2, "");
  AddResource(c, FourCC("PICT"), 3, "");
  EXPECT_EQ(Count1Types(), 2);

  AddResource(a, FourCC("TEXT"), 9, "");  // already a resource
  EXPECT_EQ(ResError(), addResFailed);
  AddResource(nullptr, FourCC("TEXT"), 9, "");
  EXPECT_EQ(ResError(), addResFailed);

  RemoveResource(c);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Count1Types(), 1);
  IxelDisposeHandle(c);
  RemoveResource(b);  // the head of the run: the run begins at its successor
  IxelDisposeHandle(b);
  EXPECT_EQ(Count1Resources(FourCC("TEXT")), 1);
  EXPECT_EQ(Get1IndResource(FourCC("TEXT"), 1), a);
  RemoveResource(b);
  EXPECT_EQ(ResError(), resNotFound);

  SetResInfo(a, 5, "renamed");
  EXPECT_EQ(Get1Resource(FourCC("TEXT"), 5), a);
  Handle empty = IxelNewHandle(0, FourCC("test"));
  AddResource(empty, FourCC("TEXT"), 6, "");
  ChangedResource(empty);
  EXPECT_EQ(ResError(), nilHandleErr);
  CloseResFile(ref);

  ref = OpenResFile(path.c_str());
  EXPECT_EQ(Count1Types(), 1);
  EXPECT_EQ(Count1Resources(FourCC("TEXT")), 2);
  Handle got = GetNamedResource(FourCC("TEXT"), "renamed");
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(Get1Resource(FourCC("TEXT"), 5), got);
  EXPECT_EQ(IxelGetHandleSize(Get1Resource(FourCC("TEXT"), 6)), 0);
}

// A resource added and not yet written has no place in the file to be read back from: a
// release, one by one or by type, keeps it, and it is still found, removed and written.
TEST_F(ResourceWrite, AnAddedResourceOutlivesAReleaseUntilWritten) {
  std::string path = dir.Sub("added.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  Handle a = NewData({1, 2, 3});
  Handle b = NewData({4, 5});
  AddResource(a, FourCC("TEXT"), 1, "");
  AddResource(b, FourCC("TEXT"), 2, "");
  ReleaseResource(a);
  EXPECT_EQ(ResError(), noErr);
  ReleaseResourcesOfType(FourCC("TEXT"));
  EXPECT_EQ(Get1Resource(FourCC("TEXT"), 1), a);
  EXPECT_EQ(HandleBytes(Get1Resource(FourCC("TEXT"), 2)), (Bytes{4, 5}));
  RemoveResource(b);
  IxelDisposeHandle(b);
  EXPECT_EQ(Count1Resources(FourCC("TEXT")), 1);
  EXPECT_EQ(CloseResFile(ref), noErr);
  ref = OpenResFile(path.c_str());
  EXPECT_EQ(HandleBytes(Get1Resource(FourCC("TEXT"), 1)), (Bytes{1, 2, 3}));
  EXPECT_EQ(Get1Resource(FourCC("TEXT"), 2), nullptr);
  // Once read from the file, a release frees it and the next look-up reads it again.
  Handle lu = Get1Resource(FourCC("TEXT"), 1);
  ReleaseResource(lu);
  EXPECT_EQ(HandleBytes(Get1Resource(FourCC("TEXT"), 1)), (Bytes{1, 2, 3}));
  EXPECT_EQ(CloseResFile(ref), noErr);
}

TEST_F(ResourceWrite, WriteResourceWritesOneResourceAtOnce) {
  std::string path = dir.Sub("one.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  AddResource(NewData({1, 2, 3, 4}), FourCC("TEXT"), 1, "");
  CloseResFile(ref);

  ref = OpenResFile(path.c_str());
  Handle h = Get1Resource(FourCC("TEXT"), 1);
  size_t before = ReadFile(path).size();
  WriteResource(h);  // not marked changed
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(ReadFile(path).size(), before);

  (*h)[0] = 9;
  ChangedResource(h);
  WriteResource(h);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(ReadFile(path).size(), before + 8);  // appended after the map
  ReleaseResource(h);
  EXPECT_EQ(HandleBytes(Get1Resource(FourCC("TEXT"), 1)), (Bytes{9, 2, 3, 4}));

  // Written again, a smaller record goes in place.
  h = Get1Resource(FourCC("TEXT"), 1);
  IxelSetHandleSize(h, 2);
  ChangedResource(h);
  WriteResource(h);
  EXPECT_EQ(ReadFile(path).size(), before + 8);
  ReleaseResource(h);
  EXPECT_EQ(HandleBytes(Get1Resource(FourCC("TEXT"), 1)), (Bytes{9, 2}));
  EXPECT_EQ(CloseResFile(ref), noErr);
  ref = OpenResFile(path.c_str());
  EXPECT_EQ(HandleBytes(Get1Resource(FourCC("TEXT"), 1)), (Bytes{9, 2}));
}

// A failed rewrite keeps the old file and the changed mark, leaves no
// temporary file and is reported by CloseResFile.
TEST_F(ResourceWrite, FailedRewriteKeepsTheOriginal) {
  enum Fault { kTempBlocked, kOldDataGone, kTargetIsFolder };
  for (Fault fault : {kTempBlocked, kOldDataGone, kTargetIsFolder}) {
    SCOPED_TRACE(fault);
    // A folder of its own for each fault.
    std::string path = dir.MakeFolder("fault" + std::to_string(fault)) + "/keep.rsr";
    ASSERT_EQ(CreateResFile(path.c_str()), noErr);
    int16_t ref = OpenResFile(path.c_str());
    AddResource(NewData({'o', 'l', 'd'}), FourCC("TEXT"), 1, "");
    ASSERT_EQ(CloseResFile(ref), noErr);
    Bytes original = ReadFile(path);

    ref = OpenResFile(path.c_str());
    AddResource(NewData({'n', 'e', 'w'}), FourCC("TEXT"), 2, "");
    if (fault == kTempBlocked) {
      ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0777), 0);
    } else if (fault == kOldDataGone) {
      // The old file loses its data area under the open map.
      ResourceMap* map = GetResFileMap(ref);
      fclose(map->stream);
      map->stream = nullptr;
      ASSERT_EQ(truncate(path.c_str(), 200), 0);
      original = ReadFile(path);
    } else {
      // The open stream keeps the old file readable; its name is now a folder.
      ASSERT_EQ(unlink(path.c_str()), 0);
      ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
      WriteFile(path + "/inside", {1});
    }
    EXPECT_EQ(UpdateResFile(ref), resNotFound);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(GetResFileMap(ref)->changed, 1);
    if (fault != kTempBlocked) {
      EXPECT_FALSE(Exists(path + ".tmp"));
    }
    if (fault != kTargetIsFolder) {
      EXPECT_EQ(ReadFile(path), original);
    }
    EXPECT_EQ(CloseResFile(ref), resNotFound);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(TopResFile(), -1);
    if (fault != kTargetIsFolder) {
      EXPECT_EQ(ReadFile(path), original);
    }
    if (fault != kTempBlocked) {
      EXPECT_FALSE(Exists(path + ".tmp"));
    }
  }
}

// A write that fails part way (the file size limit stands for a full disk)
// leaves the original whole and no temporary file.
TEST_F(ResourceWrite, ShortWriteKeepsTheOriginal) {
  std::string path = dir.Sub("full.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  AddResource(NewData({'o', 'l', 'd'}), FourCC("TEXT"), 1, "");
  ASSERT_EQ(CloseResFile(ref), noErr);
  Bytes original = ReadFile(path);

  ref = OpenResFile(path.c_str());
  AddResource(NewData(Bytes(20000, 'n')), FourCC("TEXT"), 2, "");
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  OSErr written = UpdateResFile(ref);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(written, resNotFound);
  EXPECT_EQ(GetResFileMap(ref)->changed, 1);
  EXPECT_EQ(ReadFile(path), original);
  EXPECT_FALSE(Exists(path + ".tmp"));
  // Room again: the same map is written.
  EXPECT_EQ(CloseResFile(ref), noErr);
  ref = OpenResFile(path.c_str());
  EXPECT_EQ(IxelGetHandleSize(Get1Resource(FourCC("TEXT"), 2)), 20000);
}

}  // namespace
