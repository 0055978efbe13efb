// Platform allocator and numbered locks of the X11 back end.
#pragma once

#include <atomic>

#include "toolkit/core/IxelTypes.h"

// Numbered recursive locks. Lock n is created on first use (or by LockTableCreate)
// and may be taken again by the thread that holds it.
constexpr int32_t kLockTableSize = 512;
enum : int32_t {
  kLockEvents = 0,   // event queue, timer tasks, toolbox queues
  kLockMemory = 1,   // Memory Manager tables and the platform allocator
  kLockFiles = 4,    // folder table
  kLockShared = 5,   // conversion pool, worker progress
};

bool LockTableCreate(int32_t n);   // idempotent; false when n is out of range
void LockTableLock(int32_t n);     // creates the lock when missing
void LockTableUnlock(int32_t n);
void LockTableDestroy(int32_t n);
// Takes lock n for one of its users. The user's first call (used still false)
// creates the lock, sets used and has onExit run at exit; onExit clears used.
void LockTableLockForUser(std::atomic<bool>& used, int32_t n, void (*onExit)());

void LockMemoryMutex();    // lock 1, created on first use, destroyed at exit
void UnlockMemoryMutex();
void LockFileMutex();      // lock 4, created on first use, destroyed at exit
void UnlockFileMutex();

// Platform pointer blocks. NewPtr and DisposePtr hold lock 1; the Raw forms take no
// lock (their callers hold it). A size of 0 gives null without error.
Ptr NewPtr(int32_t size);
Ptr NewPtrRaw(int32_t size);
void DisposePtr(Ptr p);
void DisposePtrRaw(Ptr p);
// Reallocates a block from NewPtr/NewPtrRaw keeping its content up to the smaller
// size; null (old block kept) on failure; sets no error code.
Ptr ReallocPtrRaw(Ptr p, int32_t newSize);
// Size asked for a block from NewPtr/NewPtrRaw/ReallocPtrRaw; 0 for null.
int32_t GetPtrSizeRaw(Ptr p);

// Allocation-failure report switch (initially on); returns the previous value.
Boolean SetNewPtrReport(Boolean on);
Boolean GetNewPtrReport();

// Test hook consumed by every system allocation of the memory services: true when
// this allocation attempt must fail (see SetAllocationFailure in IxelMemory.h).
bool AllocationAttemptFails();
