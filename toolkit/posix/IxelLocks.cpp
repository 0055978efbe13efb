#include <pthread.h>

#include <atomic>
#include <cassert>
#include <cstdlib>

#include "toolkit/platform/IxelPlatformMemory.h"

namespace {

// Stays across resets: the locks, which threads may hold.
pthread_mutex_t gLocks[kLockTableSize];
std::atomic<bool> gCreated[kLockTableSize];
pthread_mutex_t gCreateGuard = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t gUserGuard = PTHREAD_MUTEX_INITIALIZER;

bool InRange(int32_t n) { return n >= 0 && n < kLockTableSize; }

// This thread's holds of the sound output's lock and the sample streams' lock: they are taken
// in that order, never the output's while only the streams' is held.
// Stays across resets: a thread's hold counts, back to 0 when its holds end.
thread_local int32_t tTenusSon = 0, tTenusFlux = 0;
void NoteTenu(int32_t n, int32_t pas) {
  int32_t* c = n == kLockSoundOutput ? &tTenusSon : n == kLockSampleStreams ? &tTenusFlux : nullptr;
  if (c != nullptr) *c = *c + pas < 0 ? 0 : *c + pas;
}

// One created flag per user of a lock, with an exit handler destroying it. Stays across resets.
std::atomic<bool> gMemoryLockUsed{false};
std::atomic<bool> gFileLockUsed{false};

void DestroyMemoryLock() {
  gMemoryLockUsed.store(false);
  DestroyLock(kLockMemory);
}

void DestroyFileLock() {
  gFileLockUsed.store(false);
  DestroyLock(kLockFiles);
}

}  // namespace

bool CreateLock(int32_t n) {
  if (!InRange(n)) return false;
  if (gCreated[n].load(std::memory_order_acquire)) return true;
  pthread_mutex_lock(&gCreateGuard);
  if (!gCreated[n].load(std::memory_order_relaxed)) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&gLocks[n], &attr);
    pthread_mutexattr_destroy(&attr);
    gCreated[n].store(true, std::memory_order_release);
  }
  pthread_mutex_unlock(&gCreateGuard);
  return true;
}

void AcquireLock(int32_t n) {
  if (!CreateLock(n)) return;
  assert(n != kLockSoundOutput || tTenusSon > 0 || tTenusFlux == 0);
  pthread_mutex_lock(&gLocks[n]);
  NoteTenu(n, 1);
}

bool TryAcquireLock(int32_t n) {
  if (!CreateLock(n)) return false;
  const bool pris = pthread_mutex_trylock(&gLocks[n]) == 0;
  if (pris) NoteTenu(n, 1);
  return pris;
}

void ReleaseLock(int32_t n) {
  if (!InRange(n) || !gCreated[n].load(std::memory_order_acquire)) return;
  NoteTenu(n, -1);
  pthread_mutex_unlock(&gLocks[n]);
}

int32_t GetNbPrisesVerrou(int32_t n) {
  return n == kLockSoundOutput ? tTenusSon : n == kLockSampleStreams ? tTenusFlux : -1;
}

void AcquireLockForUser(std::atomic<bool>& used, int32_t n, void (*onExit)()) {
  if (!used.load(std::memory_order_acquire)) {
    pthread_mutex_lock(&gUserGuard);
    if (!used.load(std::memory_order_relaxed)) {
      CreateLock(n);
      used.store(true, std::memory_order_release);
      std::atexit(onExit);
    }
    pthread_mutex_unlock(&gUserGuard);
  }
  AcquireLock(n);
}

void DestroyLock(int32_t n) {
  if (!InRange(n)) return;
  pthread_mutex_lock(&gCreateGuard);
  if (gCreated[n].load(std::memory_order_relaxed)) {
    gCreated[n].store(false, std::memory_order_release);
    pthread_mutex_destroy(&gLocks[n]);
  }
  pthread_mutex_unlock(&gCreateGuard);
}

void LockMemoryMutex() { AcquireLockForUser(gMemoryLockUsed, kLockMemory, DestroyMemoryLock); }
void UnlockMemoryMutex() { ReleaseLock(kLockMemory); }
void LockFileMutex() { AcquireLockForUser(gFileLockUsed, kLockFiles, DestroyFileLock); }
void UnlockFileMutex() { ReleaseLock(kLockFiles); }
