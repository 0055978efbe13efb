#include "toolkit/platform/IxelPlatformMemory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformSystem.h"

namespace {

// Every block carries its requested size in front of the data, so that the
// Memory Manager can copy exactly the caller's bytes when it moves a block.
constexpr size_t kPrefix = 16;
// Blocks from this size on are offered large pages (a score's event arrays).
constexpr int32_t kGrandBloc = 1 << 20;

std::atomic<bool> gReport{true};

// Allocation attempts left before the first failing one, and how many fail.
std::atomic<int32_t> gFailCountdown{0};
std::atomic<int32_t> gFailCount{0};

char* BlockStart(Ptr p) { return p - kPrefix; }

// Blocks up to 32 MB come from the heap and up to 128 MB freed at its top stay there: a
// document loaded after another (or again) reuses the memory the last one freed instead of
// having the system fault in fresh zeroed pages for each of its arrays.
bool GardeMemoireLiberee() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
  return true;
}

Ptr TryAllocate(int32_t size) {
  static const bool garde = GardeMemoireLiberee();
  (void)garde;
  if (AllocationAttemptFails()) return nullptr;
  char* block = static_cast<char*>(std::malloc(static_cast<size_t>(size) + kPrefix));
  if (!block) return nullptr;
  int64_t stored = size;
  std::memcpy(block, &stored, sizeof stored);
  if (size >= kGrandBloc) AdviseLargeBlock(block, static_cast<size_t>(size) + kPrefix);
  return block + kPrefix;
}

Ptr AllocateWithRetry(int32_t size) {
  ClearMemError();
  if (size == 0) return nullptr;
  Ptr p = size > 0 ? TryAllocate(size) : nullptr;
  if (!p && size > 0) {
    CompactMem(size);
    p = TryAllocate(size);
  }
  if (!p && gReport.load()) {
    IxelErreur("NewPtr: plus de place memoire");
    SetMemError(memFullErr);
  }
  return p;
}

void Release(Ptr p) {
  ClearMemError();
  if (!p) {
    SetMemError(memWZErr);
    return;
  }
  std::free(BlockStart(p));
}

}  // namespace

void SetAllocationFailure(int32_t nth, int32_t count) {
  gFailCount.store(nth > 0 ? count : 0);
  gFailCountdown.store(nth > 0 ? nth : 0);
}

bool AllocationAttemptFails() {
  if (gFailCount.load(std::memory_order_relaxed) <= 0) return false;
  int32_t left = gFailCountdown.fetch_sub(1);
  if (left > 1) return false;
  // This attempt is the nth or one of the following failing ones.
  gFailCountdown.store(1);
  if (gFailCount.fetch_sub(1) <= 1) gFailCountdown.store(0);
  return true;
}

Ptr NewPtr(int32_t size) {
  LockMemoryMutex();
  Ptr p = AllocateWithRetry(size);
  UnlockMemoryMutex();
  return p;
}

Ptr PlatformNewPtr(int32_t size) { return AllocateWithRetry(size); }

void DisposePtr(Ptr p) {
  LockMemoryMutex();
  Release(p);
  UnlockMemoryMutex();
}

void PlatformDisposePtr(Ptr p) { Release(p); }

Ptr PlatformReallocPtr(Ptr p, int32_t newSize) {
  if (newSize < 0) return nullptr;
  if (!p) return newSize > 0 ? TryAllocate(newSize) : nullptr;
  if (AllocationAttemptFails()) return nullptr;
  char* block = static_cast<char*>(std::realloc(BlockStart(p), static_cast<size_t>(newSize) + kPrefix));
  if (!block) return nullptr;
  int64_t stored = newSize;
  std::memcpy(block, &stored, sizeof stored);
  if (newSize >= kGrandBloc) AdviseLargeBlock(block, static_cast<size_t>(newSize) + kPrefix);
  return block + kPrefix;
}

int32_t GetPtrSizeRaw(Ptr p) {
  if (!p) return 0;
  int64_t stored;
  std::memcpy(&stored, BlockStart(p), sizeof stored);
  return static_cast<int32_t>(stored);
}

int32_t GetPlatformFreeMemory() { return 16000000; }
int32_t GetPlatformLargestBlock() { return 0x40000000; }

Boolean SetMemoryFailureReport(Boolean on) { return gReport.exchange(on != 0) ? 1 : 0; }
Boolean GetMemoryFailureReport() { return gReport.load() ? 1 : 0; }
