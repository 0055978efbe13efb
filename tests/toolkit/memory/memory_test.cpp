/*
 * Drives the handle and pointer allocator through its calls and checks returned values, MemError
 * codes, data addresses and the captured report text. The tests share process-wide state: the
 * master pointer tables, the last error code, the report switches, the armed allocation failures
 * and the memory mode. Handles are therefore disposed before a test ends and report switches are
 * turned back on, since later tests count live handles or expect reports. The MemoryCheck tests
 * run in mode 3, where blocks carry guard zones filled with 0xDC; the earlier ones rely on the
 * behaviour without guards.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelErrorBox.h"
#include "toolkit/platform/IxelPlatformMemory.h"

namespace {

// Can be read back from a block only in check mode: ZeroSizeAndRealloc expects a pointer's tag to
// read as 0, while the MemoryCheck tests get the tag they passed.
constexpr OSType kTag = FourCC("test");

std::string Captured() {
  // Static, so 64 KB stays off the stack, but the buffer is shared: call this from one thread
  // only. The returned string is a copy that ends at the first zero byte.
  static char buffer[1 << 16];
  GetErrorBoxCapture(buffer, sizeof buffer);
  return buffer;
}

// Stores the text without its terminating zero, so "abc" gives a handle of size 3. An empty text
// gives a null data pointer, hence the test before the copy.
Handle HandleWith(const char* text) {
  Handle h = IxelNewHandle(static_cast<int32_t>(std::strlen(text)), kTag);
  if (h && *h) std::memcpy(*h, text, std::strlen(text));
  return h;
}

// The length comes from the handle and not from a terminator, which the data lacks. An empty
// handle has null data, which must not reach the string constructor. The handle itself must not be
// null.
std::string Content(Handle h) { return std::string(*h ? *h : "", IxelGetHandleSize(h)); }

TEST(MemoryHandles, EmptyHandleGetsDataWhenResized) {
  Handle h = IxelNewHandle(0, kTag);
  ASSERT_NE(h, nullptr);
  // A zero-size handle is valid but owns no data block. Growing it creates one, and shrinking to 0
  // brings the null pointer back while the handle stays usable.
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(h), 0);
  EXPECT_EQ(MemError(), 0);
  IxelSetHandleSize(h, 10);
  EXPECT_EQ(MemError(), 0);
  ASSERT_NE(*h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(h), 10);
  std::memset(*h, 'a', 10);
  IxelSetHandleSize(h, 0);
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(IxelDisposeHandle(h), nullptr);
  EXPECT_EQ(MemError(), 0);
}

TEST(MemoryHandles, ResizeKeepsContent) {
  Handle h = IxelNewHandleClear(4, kTag);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::memcmp(*h, "\0\0\0\0", 4), 0);
  std::memcpy(*h, "abcd", 4);
  IxelSetHandleSize(h, 1000);
  EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
  IxelSetHandleSize(h, 2);
  EXPECT_EQ(Content(h), "ab");
  // The cast works because a handle is the address of the entry's data field, which comes first in
  // the entry. For this live handle, link holds the byte size, 2 after the shrink.
  auto* entry = reinterpret_cast<MasterPointerEntry*>(h);
  EXPECT_EQ(entry->flags, 0x80);
  EXPECT_EQ(entry->link, 2);
  IxelDisposeHandle(h);
}

// A handle grown one record at a time moves its data a logarithmic number of times, keeps
// its exact size and content, and a growth into room left still fails when told to.
TEST(MemoryHandles, GrowingByOneRecordMovesTheDataRarely) {
  Handle h = IxelNewHandle(0, kTag);
  ASSERT_NE(h, nullptr);
  int deplacements = 0;
  Ptr avant = nullptr;
  for (int32_t i = 0; i < 100000; ++i) {
    IxelSetHandleSize(h, (i + 1) * 4);
    ASSERT_EQ(IxelGetHandleSize(h), (i + 1) * 4);
    std::memcpy(*h + i * 4, &i, 4);
    // A changed data address counts as a move, including the first allocation, as avant starts
    // null. Growing by exactly 4 bytes with no spare room could move the block far more often than
    // the 60 allowed.
    if (*h != avant) ++deplacements;
    avant = *h;
  }
  EXPECT_LT(deplacements, 60);
  // A step of 997 samples 101 of the 100000 records, enough to notice content lost in one of the
  // moves.
  for (int32_t i = 0; i < 100000; i += 997) {
    int32_t v;
    std::memcpy(&v, *h + i * 4, 4);
    ASSERT_EQ(v, i);
  }
  IxelSetHandleSize(h, 8);
  EXPECT_EQ(IxelGetHandleSize(h), 8);
  EXPECT_EQ(GetPtrSizeRaw(*h), 8);  // a shrink gives the room back
  // 16 bytes grown from 12 leave room for 17, whose growth still fails when told to.
  IxelSetHandleSize(h, 12);
  IxelSetHandleSize(h, 16);
  ASSERT_GT(GetPtrSizeRaw(*h), 16);
  // The first argument says which coming attempt fails first, the second how many fail in a row.
  // One failure is enough to make a resize give -108, and it is then used up, so the same call
  // succeeds at once afterwards.
  SetAllocationFailure(1, 1);
  IxelSetHandleSize(h, 17);
  EXPECT_EQ(MemError(), -108);
  EXPECT_EQ(IxelGetHandleSize(h), 16);
  IxelSetHandleSize(h, 17);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(IxelGetHandleSize(h), 17);
  IxelDisposeHandle(h);
}

TEST(MemoryHandles, FreedEntriesAreReusedLastFreedFirst) {
  Handle a = IxelNewHandle(8, kTag);
  Handle b = IxelNewHandle(8, kTag);
  Handle c = IxelNewHandle(8, kTag);
  // Entries are 32 bytes apart; which ones a and b get depends on what earlier tests freed.
  const auto* entries = MasterPointerTableEntries(FirstMasterPointerTable());
  EXPECT_EQ(reinterpret_cast<const char*>(&entries[1].data) - reinterpret_cast<const char*>(&entries[0].data), 32);
  EXPECT_NE(a, b);
  IxelDisposeHandle(a);
  IxelDisposeHandle(c);
  // The free list is a stack: a was freed first and c last, so c comes back first. Both variables
  // then name live handles again, which is why the loop below may dispose all three.
  EXPECT_EQ(IxelNewHandle(1, kTag), c);
  EXPECT_EQ(IxelNewHandle(1, kTag), a);
  for (Handle h : {a, b, c}) IxelDisposeHandle(h);
}

TEST(MemoryHandles, SecondTableAfter65000LiveHandles) {
  std::vector<Handle> live;
  // Zero-size handles take up table entries without needing data blocks. The exact counts below
  // hold only if no handle is live on entry and no second table has been made yet.
  for (int i = 0; i < kFirstTableEntries; ++i) live.push_back(IxelNewHandle(0, kTag));
  int32_t tables = 0, inUse = 0;
  CountMemoryHandles(&tables, &inUse);
  EXPECT_EQ(tables, 1);
  EXPECT_EQ(inUse, kFirstTableEntries);
  MasterPointerTable* first = FirstMasterPointerTable();
  EXPECT_EQ(first->firstFree, nullptr);

  Handle extra = IxelNewHandle(4, kTag);
  ASSERT_NE(extra, nullptr);
  MasterPointerTable* second = first->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->count, kLaterTableEntries);
  // With no free entry left in the first table, a second one is chained to it and its entry 0 is
  // handed out.
  EXPECT_EQ(extra, &MasterPointerTableEntries(second)[0].data);

  // A freed entry of the first table is taken before the second table's.
  IxelDisposeHandle(live[100]);
  EXPECT_EQ(IxelNewHandle(0, kTag), live[100]);
  CountMemoryHandles(&tables, &inUse);
  EXPECT_EQ(tables, 2);
  EXPECT_EQ(inUse, kFirstTableEntries + 1);
  // live[100] was freed and handed out again at the same address, so the vector still lists each
  // live handle of the first table once.
  for (Handle h : live) IxelDisposeHandle(h);
  IxelDisposeHandle(extra);
}

TEST(MemoryHandles, RecoverHandleFindsTheDataPointer) {
  Handle a = IxelNewHandle(10, kTag);
  Handle b = IxelNewHandle(10, kTag);
  EXPECT_EQ(RecoverHandle(*b), b);
  EXPECT_EQ(RecoverHandle(*a), a);
  char local;
  // An address that belongs to no handle gives null without setting an error, so callers must test
  // the result and not MemError.
  EXPECT_EQ(RecoverHandle(&local), nullptr);
  EXPECT_EQ(RecoverHandle(nullptr), nullptr);
  EXPECT_EQ(MemError(), 0);
  IxelDisposeHandle(a);
  IxelDisposeHandle(b);
}

TEST(MemoryHandles, DisposingTwiceOrAForeignAddressGivesMinus111) {
  Handle a = IxelNewHandle(4, kTag);
  DisposeHandle(a);
  EXPECT_EQ(MemError(), 0);
  DisposeHandle(a);
  EXPECT_EQ(MemError(), -111);
  // Not pushed on the free list again: the next two handles differ.
  Handle x = IxelNewHandle(1, kTag);
  Handle y = IxelNewHandle(1, kTag);
  EXPECT_EQ(x, a);
  EXPECT_NE(y, a);

  // The address of a local pointer has the type of a handle but lies in no master pointer table.
  // It is refused with the same code as an entry already freed.
  Ptr stray = nullptr;
  DisposeHandle(&stray);
  EXPECT_EQ(MemError(), -111);
  SetHandleSize(nullptr, 4);
  EXPECT_EQ(MemError(), -111);
  IxelDisposeHandle(x);
  IxelDisposeHandle(y);
}

TEST(MemoryHandles, FailedAllocationsLeaveStateIntact) {
  Handle keep = HandleWith("keep");
  // Handle data cannot be had: -108, and the entry stays free for the next one.
  Handle probe = IxelNewHandle(0, kTag);
  IxelDisposeHandle(probe);
  SetAllocationFailure(1, 2);
  EXPECT_EQ(IxelNewHandle(100, kTag), nullptr);
  EXPECT_EQ(MemError(), -108);
  EXPECT_EQ(IxelNewHandle(0, kTag), probe);

  // Resizing fails: the handle keeps its old data.
  SetAllocationFailure(1, 1);
  IxelSetHandleSize(keep, 1 << 20);
  EXPECT_EQ(MemError(), -108);
  EXPECT_EQ(Content(keep), "keep");

  // With the report switch off the handle still says -108.
  SetMemoryFailureReport(0);
  SetAllocationFailure(1, 2);
  EXPECT_EQ(IxelNewHandle(100, kTag), nullptr);
  EXPECT_EQ(MemError(), -108);
  SetMemoryFailureReport(1);

  Ptr block = IxelNewPtr(3, kTag);
  std::memcpy(block, "abc", 3);
  SetAllocationFailure(1, 2);
  // A failed reallocation returns null and leaves the old block alive with its content. The caller
  // still owns it and must dispose it, so the result must not overwrite the only pointer.
  EXPECT_EQ(IxelReallocPtr(block, 100, kTag), nullptr);
  EXPECT_EQ(std::memcmp(block, "abc", 3), 0);
  IxelDisposePtr(block);
  IxelDisposeHandle(keep);
  IxelDisposeHandle(probe);
}

TEST(MemoryAppend, PtrAndHandAndHandAndHand) {
  Handle h = HandleWith("abc");
  EXPECT_EQ(IxelPtrAndHand("de", h, 2), 0);
  EXPECT_EQ(Content(h), "abcde");
  // Count 0 or a null handle change nothing.
  EXPECT_EQ(IxelPtrAndHand("zz", h, 0), 0);
  EXPECT_EQ(IxelPtrAndHand("zz", nullptr, 2), 0);
  EXPECT_EQ(Content(h), "abcde");
  // A source inside the handle's own data survives the move.
  EXPECT_EQ(PtrAndHand(*h + 1, h, 3), 0);
  EXPECT_EQ(Content(h), "abcdebcd");

  Handle other = HandleWith("XY");
  EXPECT_EQ(IxelHandAndHand(other, h), 0);
  EXPECT_EQ(Content(h), "abcdebcdXY");
  // Appending a handle to itself must use the size from before the growth: 2 bytes are added to
  // "XY", giving 4.
  EXPECT_EQ(IxelHandAndHand(other, other), 0);
  EXPECT_EQ(Content(other), "XYXY");
  Handle empty = IxelNewHandle(0, kTag);
  EXPECT_EQ(IxelHandAndHand(empty, other), 0);
  EXPECT_EQ(IxelHandAndHand(nullptr, other), 0);
  EXPECT_EQ(Content(other), "XYXY");

  Handle copy = IxelHandToHand(h, kTag);
  EXPECT_EQ(Content(copy), "abcdebcdXY");
  EXPECT_NE(*copy, *h);
  // Copying an empty handle gives a new, valid handle with null data, whereas copying a null
  // handle gives null.
  Handle emptyCopy = IxelHandToHand(empty, kTag);
  ASSERT_NE(emptyCopy, nullptr);
  EXPECT_EQ(*emptyCopy, nullptr);
  EXPECT_EQ(IxelHandToHand(nullptr, kTag), nullptr);
  for (Handle x : {h, other, empty, copy, emptyCopy}) IxelDisposeHandle(x);
}

TEST(MemoryAppend, PtrToHandAndPtrToXHand) {
  Handle h = nullptr;
  EXPECT_EQ(PtrToHand("hello", &h, 5), 0);
  EXPECT_EQ(Content(h), "hello");
  EXPECT_EQ(PtrToXHand("hi", h, 2), 0);
  EXPECT_EQ(Content(h), "hi");
  // A count of 0 drops the data but keeps the handle, which the next call fills again.
  EXPECT_EQ(PtrToXHand("", h, 0), 0);
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(reinterpret_cast<MasterPointerEntry*>(h)->link, 0);
  EXPECT_EQ(PtrToXHand("longer text", h, 11), 0);
  EXPECT_EQ(Content(h), "longer text");
  // Source and destination overlap here: "text" starts at offset 7 of the 11 bytes and has to
  // reach the front before the block is cut to 4.
  EXPECT_EQ(PtrToXHand(*h + 7, h, 4), 0);
  EXPECT_EQ(Content(h), "text");
  // A source inside the handle that runs past its end.
  EXPECT_EQ(PtrToXHand(*h + 2, h, 3), memWZErr);
  EXPECT_EQ(MemError(), memWZErr);
  EXPECT_EQ(Content(h), "text");
  IxelDisposeHandle(h);
}

TEST(MemoryAppend, NegativeCountsChangeNothing) {
  Handle h = HandleWith("abcdef");
  Ptr before = *h;
  ClearErrorBoxCapture();
  // The report is the only sign: MemError keeps one of the Memory Manager's own codes.
  EXPECT_EQ(PtrAndHand("x", h, -2), noErr);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(PtrToXHand("x", h, -1), noErr);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(*h, before);
  EXPECT_EQ(Content(h), "abcdef");

  char destination[4] = {'1', '2', '3', '4'};
  BlockMove("zzzz", destination, -1);
  EXPECT_EQ(std::memcmp(destination, "1234", 4), 0);

  // PtrToHand overwrites its output even when it fails: out goes from h to null. The handle itself
  // survives because h still holds it.
  Handle out = h;
  EXPECT_EQ(PtrToHand("x", &out, -3), memFullErr);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(PtrToHand("x", nullptr, 1), memFullErr);
  // Four lines for the four negative counts. The call with a null destination has a valid count
  // and adds none.
  EXPECT_EQ(Captured(), "BlockMove negatif\nBlockMove negatif\nBlockMove negatif\nBlockMove negatif\n");
  IxelDisposeHandle(h);
}

TEST(MemoryReports, RecopieHandleMakesAnExactCopy) {
  Handle source = HandleWith("abc");
  Handle destination = HandleWith("a much longer text");
  // The destination takes the exact size of the source, shrinking from 18 bytes to 3, so no tail
  // of the old text remains.
  EXPECT_EQ(RecopieHandle(source, destination), 0);
  EXPECT_EQ(Content(destination), "abc");
  EXPECT_EQ(RecopieHandle(source, source), 0);
  EXPECT_EQ(Content(source), "abc");
  EXPECT_EQ(RecopieHandle(source, nullptr), -1);
  // Takes the address of the variable so that it can be set to null after the disposal. That makes
  // the repeated call below harmless.
  DisposeHandleNull(&source);
  EXPECT_EQ(source, nullptr);
  DisposeHandleNull(&source);
  DisposeHandleNull(&destination);

  Ptr copy = DupliqueBloc("xyz", 3);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, "xyz", 3), 0);
  DisposePtrNull(&copy);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(DupliqueBloc(nullptr, 3), nullptr);
}

TEST(MemoryReports, TestErreurMemoireTexts) {
  struct Case {
    OSErr code;
    const char* text;
  };
  const Case cases[] = {
      {-108, "Not enough memory in heap zone."},
      {-109, "Operation illegale sur un NULL"},
      {-111, "Operation illegale sur un block libre "},
      {-112, "Operation illegale sur un block Locke"},
      {-113, "Adress in zone check failed"},
      {-116, "Size check failed"},
      {-117, "Impossible de deplacer un block locke"},
      {-42, "Erreur memoire N\xA1 -42"},
  };
  for (const Case& c : cases) {
    SetMemError(c.code);
    testing::internal::CaptureStderr();
    EXPECT_EQ(TestErreurMemoire(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Collapse: ") + c.text + "\n") << c.code;
  }
  ClearMemError();
  testing::internal::CaptureStderr();
  EXPECT_EQ(TestErreurMemoire(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // -108 is silent while the out-of-memory report is off; other codes are not.
  EXPECT_EQ(SetSignaleManqueMemoire(0), 1);
  SetMemError(-108);
  testing::internal::CaptureStderr();
  // Switching the report off silences only the text; the result still says that an error is
  // pending.
  EXPECT_EQ(TestErreurMemoire(), 1);
  SetMemError(-111);
  EXPECT_EQ(TestErreurMemoire(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Collapse: Operation illegale sur un block libre \n");
  EXPECT_EQ(SetSignaleManqueMemoire(1), 0);
}

TEST(MemoryReports, LockWrappersAndFixedAnswers) {
  Handle h = HandleWith("abc");
  int8_t state = VerrouilleHandle(h);
  // The returned state is what the unlock call takes back, so the pair must be used together.
  EXPECT_EQ(state, 0);
  DeverrouilleHandle(h, state);
  EXPECT_EQ(MemError(), 0);
  IxelDisposeHandle(h);

  EXPECT_EQ(GetMemoireLibre(), 16000000);
  int32_t total = 0, contiguous = 0, growable = 0;
  PurgeSpace(&total, &contiguous);
  EXPECT_EQ(contiguous, 1073741824);
  SetMemoryFlushProc(ResetTextStateCaches);  // as the text layer does once it loads a font
  // Any value other than -1 will do: it shows that MaxMem runs the registered flush procedure,
  // which resets the cached font to -1.
  CachedTextFont = 3;
  EXPECT_EQ(MaxMem(&growable), 1073741824);
  EXPECT_EQ(growable, 16000000);
  EXPECT_EQ(CachedTextFont, -1);
  EXPECT_EQ(CompactMem(100), 1);
}

TEST(MemoryPointers, ZeroSizeAndRealloc) {
  // A stale error is planted first, so the 0 read below shows that a zero-size request clears it.
  // Null is then the normal answer and not a failure.
  SetMemError(-108);
  EXPECT_EQ(IxelNewPtr(0, kTag), nullptr);
  EXPECT_EQ(MemError(), 0);

  Ptr p = IxelNewPtr(5, kTag);
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "hello", 5);
  Ptr q = IxelReallocPtr(p, 9, kTag);
  ASSERT_NE(q, nullptr);
  // Bytes gained by growing are zeroed: from 5 to 9 bytes, the last four read as 0. Reallocating a
  // null pointer likewise gives a zeroed block.
  EXPECT_EQ(std::memcmp(q, "hello\0\0\0\0", 9), 0);
  q = IxelReallocPtr(q, 3, kTag);
  EXPECT_EQ(std::memcmp(q, "hel", 3), 0);
  // Without guard zones the size and tag of a plain pointer are not available and read as 0. In
  // check mode the same calls give the real values.
  EXPECT_EQ(IxelGetPtrSize(q), 0);
  EXPECT_EQ(IxelGetPtrTag(q), 0u);
  EXPECT_EQ(IxelDisposePtr(q), nullptr);
  EXPECT_EQ(IxelDisposePtr(nullptr), nullptr);
  Ptr z = IxelReallocPtr(nullptr, 4, kTag);
  EXPECT_EQ(std::memcmp(z, "\0\0\0\0", 4), 0);
  IxelDisposePtr(z);

  // Unlike IxelDisposePtr, which takes null quietly, this call records -111.
  DisposePtr(nullptr);
  EXPECT_EQ(MemError(), -111);
}

TEST(MemoryPointers, FailedAllocationIsReported) {
  ClearErrorBoxCapture();
  // The first attempt fails, the retry after CompactMem succeeds: silent.
  SetAllocationFailure(1, 1);
  Ptr p = IxelNewPtr(16, kTag);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(MemError(), 0);
  IxelDisposePtr(p);
  EXPECT_EQ(GetErrorBoxCapture(nullptr, 0), 0);

  // Two failures in a row are needed, one for the first attempt and one for the retry; only then
  // does the call return null and report.
  SetAllocationFailure(1, 2);
  EXPECT_EQ(IxelNewPtr(16, kTag), nullptr);
  EXPECT_EQ(MemError(), -108);
  EXPECT_EQ(Captured(), "NewPtr: plus de place memoire\n");

  // With the report switch off the failure is silent.
  ClearErrorBoxCapture();
  EXPECT_EQ(SetMemoryFailureReport(0), 1);
  SetAllocationFailure(1, 2);
  EXPECT_EQ(IxelNewPtr(16, kTag), nullptr);
  EXPECT_EQ(GetErrorBoxCapture(nullptr, 0), 0);
  SetMemoryFailureReport(1);

  // The countdown counts attempts: the third one fails.
  SetAllocationFailure(3, 2);
  Ptr a = IxelNewPtr(1, kTag);
  Ptr b = IxelNewPtr(1, kTag);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(IxelNewPtr(1, kTag), nullptr);
  Ptr c = IxelNewPtr(1, kTag);
  EXPECT_NE(c, nullptr);
  for (Ptr x : {a, b, c}) IxelDisposePtr(x);
}

TEST(MemoryThreads, ConcurrentAllocationsStayConsistent) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      std::vector<Handle> mine;
      for (int i = 0; i < 2000; ++i) {
        Handle h = IxelNewHandle(8, kTag);
        std::memset(*h, t, 8);
        // Grows the block from 8 to 9 bytes, so resizing competes with the other threads'
        // allocations as well.
        IxelPtrAndHand("x", h, 1);
        mine.push_back(h);
        // Every third round frees this thread's oldest handle, so entries return to the free list
        // while other threads take from it. The handle just pushed ensures that the vector is not
        // empty.
        if (i % 3 == 0) {
          IxelDisposeHandle(mine.front());
          mine.erase(mine.begin());
        }
      }
      for (Handle h : mine) {
        // The first byte holds the thread's own number. Had two threads been given the same block,
        // one of them would probably find the other's number.
        EXPECT_EQ((*h)[0], t);
        IxelDisposeHandle(h);
      }
    });
  }
  for (auto& th : threads) th.join();
  int32_t tables = 0, inUse = 0;
  CountMemoryHandles(&tables, &inUse);
  // Expects 0 for the whole process, so a handle leaked by an earlier test in the same run would
  // fail here too.
  EXPECT_EQ(inUse, 0);
}

TEST(Locks, RecursiveAndExclusive) {
  AcquireLock(7);
  AcquireLock(7);
  bool taken = false;
  std::thread other([&] {
    AcquireLock(7);
    taken = true;
    ReleaseLock(7);
  });
  ReleaseLock(7);
  // The lock was taken twice, so one release leaves it held and the other thread cannot have
  // written taken. The second release lets it through, and the join comes before the next read.
  EXPECT_FALSE(taken);
  ReleaseLock(7);
  other.join();
  EXPECT_TRUE(taken);
  // Valid indexes end at kLockTableSize - 1.
  EXPECT_FALSE(CreateLock(kLockTableSize));
  AcquireLock(-1);  // out of range: ignored
  DestroyLock(7);
  LockMemoryMutex();
  LockMemoryMutex();
  UnlockMemoryMutex();
  UnlockMemoryMutex();
}

// ---- Memory-check mode -----------------------------------------------------------

class MemoryCheck : public testing::Test {
 protected:
  // Changing the mode is refused while blocks exist, so a handle leaked earlier stops the test
  // here: a failed assertion in SetUp skips the test body. The capture is cleared so that old
  // reports are not compared.
  void SetUp() override {
    ASSERT_TRUE(SetMemoryMode(3));
    ClearErrorBoxCapture();
  }
};

// A checked block is laid out as pre-zone, 8 header bytes, data, post-zone, so stepping back over
// the first two gives the address malloc returned. The usable size may exceed the request;
// comparing for equality needs totals that malloc does not round up.
size_t AllocationSize(Ptr data, int32_t pre) { return malloc_usable_size(data - 8 - pre); }

TEST_F(MemoryCheck, OverrunIsReportedAtTheNextLock) {
  Handle h = IxelNewHandle(20, FourCC("T059"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(IxelGetHandleTag(h), FourCC("T059"));
  EXPECT_EQ(IxelGetHandleSize(h), 20);
  HLock(h);
  EXPECT_EQ(Captured(), "");
  (*h)[20] = 0;  // one byte past the end
  HLock(h);
  EXPECT_EQ(Captured(), "MEM ERROR: CORRUPTED POST-BLOCK! (3)\n");
  (*h)[20] = static_cast<char>(0xDC);
  IxelDisposeHandle(h);
}

TEST_F(MemoryCheck, PreZoneCorruption) {
  Ptr p = IxelNewPtr(10, FourCC("T064"));
  EXPECT_EQ(IxelGetPtrSize(p), 10);
  EXPECT_EQ(IxelGetPtrTag(p), FourCC("T064"));
  // The header fills p[-8] to p[-1], so p[-9] is the byte just before it.
  p[-9] = 1;  // last pre-zone byte
  CheckBlockGuards(p);
  EXPECT_EQ(Captured(), "MEM ERROR: CORRUPTED PRE-BLOCK! (2)\n");
  p[-9] = static_cast<char>(0xDC);
  ClearErrorBoxCapture();
  int32_t size;
  std::memcpy(&size, p - 8, 4);
  int32_t negative = -1;
  // Overwrites the first four header bytes, which hold the size, with -1. This is reported as (1),
  // apart from the damaged zone's (2). The saved value must be back before the block is disposed.
  std::memcpy(p - 8, &negative, 4);
  CheckBlockGuards(p);
  EXPECT_EQ(Captured(), "MEM ERROR: CORRUPTED PRE-BLOCK! (1)\n");
  std::memcpy(p - 8, &size, 4);
  IxelDisposePtr(p);
}

TEST_F(MemoryCheck, ZoneSizes) {
  struct Case {
    int32_t n, pre, post;
  };
  // The post-zone fills the block up to a multiple of the pre-zone size, plus the 8 header bytes.
  // For 99 bytes: 256 + 8 + 99 + 413 = 776, which is 3 * 256 + 8. Sizes 1599 and 1600 both total
  // 12296, or 3 * 4096 + 8.
  const Case cases[] = {{99, 256, 413}, {1599, 4096, 6593}, {1600, 4096, 6592}, {0 + 5000, 4096, 7288}};
  for (const Case& c : cases) {
    Ptr p = IxelNewPtr(c.n, kTag);
    for (int32_t i = 1; i <= c.pre; ++i) ASSERT_EQ(static_cast<unsigned char>(p[-8 - i]), 0xDC) << c.n;
    for (int32_t i = 0; i < c.post; ++i) ASSERT_EQ(static_cast<unsigned char>(p[c.n + i]), 0xDC) << c.n;
    EXPECT_EQ(AllocationSize(p, c.pre), static_cast<size_t>(c.pre + 8 + c.n + c.post)) << c.n;
    IxelDisposePtr(p);
  }
}

TEST_F(MemoryCheck, ResizingWithinTheSameTotalStaysInPlace) {
  Handle h = IxelNewHandle(1599, kTag);
  Ptr data = *h;
  // Both sizes total 12296 bytes, so only the border between data and post-zone shifts by one
  // byte.
  IxelSetHandleSize(h, 1600);
  EXPECT_EQ(*h, data);
  EXPECT_EQ(IxelGetHandleSize(h), 1600);
  std::memset(*h, 'a', 1600);
  IxelSetHandleSize(h, 1599);
  EXPECT_EQ(*h, data);
  // This byte was data holding 'a' a moment ago. The shrink must repaint it as guard, or the next
  // lock would report an overrun.
  EXPECT_EQ(static_cast<unsigned char>((*h)[1599]), 0xDC);
  HLock(h);
  EXPECT_EQ(Captured(), "");

  // A different total moves the block and keeps the tag and content.
  IxelSetHandleSize(h, 20000);
  EXPECT_NE(*h, data);
  EXPECT_EQ((*h)[1598], 'a');
  EXPECT_EQ(IxelGetHandleTag(h), kTag);
  IxelSetHandleSize(h, 0);
  EXPECT_EQ(*h, nullptr);
  IxelSetHandleSize(h, 3);
  // The tag outlives the data block: it is still there after the handle was emptied and filled
  // again.
  EXPECT_EQ(IxelGetHandleTag(h), kTag);
  EXPECT_EQ(RecoverHandle(*h), h);
  DisposeHandle(h);
  EXPECT_EQ(MemError(), 0);
  DisposeHandle(h);
  EXPECT_EQ(MemError(), -111);
  EXPECT_EQ(Captured(), "");
}

TEST_F(MemoryCheck, AppendingChecksAndCopies) {
  Handle h = HandleWith("abc");
  (*h)[3] = 'X';
  EXPECT_EQ(IxelPtrAndHand("def", h, 3), 0);
  EXPECT_EQ(Captured(), "MEM ERROR: CORRUPTED POST-BLOCK! (3)\n");
  EXPECT_EQ(Content(h), "abcdef");
  Handle copy = IxelHandToHand(h, kTag);
  EXPECT_EQ(Content(copy), "abcdef");
  IxelDisposeHandle(h);
  IxelDisposeHandle(copy);
}

TEST(MemoryMode, FixedOnceBlocksExist) {
  EXPECT_FALSE(SetMemoryMode(1));
  Handle h = IxelNewHandle(1, kTag);
  EXPECT_FALSE(SetMemoryMode(3));
  // With a live handle, a request for mode 3 is refused but one for 0 is accepted, 0 being the
  // mode read back below.
  EXPECT_TRUE(SetMemoryMode(0));
  EXPECT_EQ(GetMemoryMode(), 0);
  IxelDisposeHandle(h);
}

}  // namespace
