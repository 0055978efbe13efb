// Numbered locks of the toolkit, kept by the platform layer.
#pragma once

#include <atomic>

#include "toolkit/core/IxelTypes.h"

// Numbered recursive locks 0..512. Lock n is created on first use (or by CreateLock)
// and may be taken again by the thread that holds it. Numbers outside the table are
// refused: every call does nothing with them.
constexpr int32_t kLockTableSize = 513;
enum : int32_t {
  kLockEvents = 0,   // event queue, timer tasks, toolbox queues
  kLockMemory = 1,   // Memory Manager tables and the platform allocator
  kLockPictures = 3,
  kLockFiles = 4,    // folder table
  kLockShared = 5,   // conversion pool, worker progress
  kLockSoundOutput = 256,
  kLockSampleStreams = 257,
};

bool CreateLock(int32_t n);     // idempotent; false when n is out of range
void AcquireLock(int32_t n);    // creates the lock when missing
// Takes lock n only when no other thread holds it; false (not taken) otherwise.
bool TryAcquireLock(int32_t n);
void ReleaseLock(int32_t n);    // nothing for a lock never created
// Locks 256 and 257 are taken in that order: taking 256 while this thread holds 257 alone is
// refused by an assertion in builds with assertions. This thread's holds of lock 256 or 257
// (-1 for the other locks).
int32_t GetNbPrisesVerrou(int32_t n);
void DestroyLock(int32_t n);
// Takes lock n for one of its users. The user's first call (used still false)
// creates the lock, sets used and has onExit run at exit; onExit clears used.
void AcquireLockForUser(std::atomic<bool>& used, int32_t n, void (*onExit)());

void LockMemoryMutex();    // lock 1, created on first use, destroyed at exit
void UnlockMemoryMutex();
void LockFileMutex();      // lock 4, created on first use, destroyed at exit
void UnlockFileMutex();
