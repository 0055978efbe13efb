// Numbered locks of the toolkit, kept by the platform layer.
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
