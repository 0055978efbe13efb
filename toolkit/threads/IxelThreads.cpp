/*
 * Links elements into Toolbox-style queues under lock 0 and runs a batch of work items on one
 * thread each, or on the calling thread for a single item. The queue calls hold the lock for the
 * whole list walk. IxelMTExec gives each thread a context, then polls the atomic states from the
 * calling thread, which also sleeps, calls the progress routine and passes on stop requests. The
 * threads are joined before their contexts are freed.
 */
#include "toolkit/threads/IxelThreads.h"

#include <pthread.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformMemory.h"

namespace {

// Each user of a lock creates it on first use and destroys it at exit.
struct LazyLock {
  int32_t number;
  std::atomic<bool> created;
};

// Stays across resets: the locks, which threads may hold.
LazyLock gQueueLock = {kLockEvents, {false}};
LazyLock gSharedLock = {kLockShared, {false}};

void DestroyQueueLock() {
  DestroyLock(kLockEvents);
  // Cleared so that a later use goes through creation again.
  gQueueLock.created = false;
}

void DestroySharedLock() {
  DestroyLock(kLockShared);
  gSharedLock.created = false;
}

void TakeLazyLock(LazyLock& lock, void (*atExit)()) {
  AcquireLockForUser(lock.created, lock.number, atExit);
}

void ReleaseLazyLock(LazyLock& lock) { ReleaseLock(lock.number); }

std::atomic<int16_t> gFailingThread{-1};
void ResetFailingThread() { gFailingThread.store(-1); }
[[maybe_unused]] const bool kFailingThreadReset =
    RegisterStateReset(StateLayer::kToolkit, ResetFailingThread);

void* RunWorker(void* arg) {
  IxelMTContext* ctx = static_cast<IxelMTContext*>(arg);
  ctx->routine(ctx);
  return nullptr;
}

void SleepMilliseconds(long ms) {
  timespec ts = {0, ms * 1000000L};
  // nanosleep puts the time left into ts when a signal interrupts it, so the loop sleeps only the
  // rest. ms must stay below 1000, as all of it goes into the nanosecond field.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace

void LockSharedMutex() { TakeLazyLock(gSharedLock, DestroySharedLock); }
void UnlockSharedMutex() { ReleaseLazyLock(gSharedLock); }

void Enqueue(QElemPtr element, QHdrPtr queue) {
  if (element == nullptr || queue == nullptr) return;
  TakeLazyLock(gQueueLock, DestroyQueueLock);
  // Appending an element already in the queue would null its link and cut off those behind it.
  bool present = false;
  for (QElemPtr e = queue->qHead; e != nullptr; e = e->qLink) {
    if (e == element) {
      present = true;
      break;
    }
  }
  if (!present) {
    element->qLink = nullptr;
    if (queue->qHead == nullptr)
      queue->qHead = element;
    else
      queue->qTail->qLink = element;
    queue->qTail = element;
  }
  ReleaseLazyLock(gQueueLock);
}

OSErr Dequeue(QElemPtr element, QHdrPtr queue) {
  if (element == nullptr || queue == nullptr) return qErr;
  OSErr err = qErr;
  TakeLazyLock(gQueueLock, DestroyQueueLock);
  QElemPtr prev = nullptr;
  for (QElemPtr e = queue->qHead; e != nullptr; prev = e, e = e->qLink) {
    if (e != element) continue;
    if (prev == nullptr)
      queue->qHead = e->qLink;
    else
      prev->qLink = e->qLink;
    // Removing the last element moves the tail back; in a queue of one, prev is null and both ends
    // become null.
    if (queue->qTail == e) queue->qTail = prev;
    err = noErr;
    break;
  }
  ReleaseLazyLock(gQueueLock);
  return err;
}

Boolean QueueContains(QElemPtr element, QHdrPtr queue) {
  if (element == nullptr || queue == nullptr) return false;
  bool found = false;
  TakeLazyLock(gQueueLock, DestroyQueueLock);
  for (QElemPtr e = queue->qHead; e != nullptr; e = e->qLink) {
    if (e == element) {
      found = true;
      break;
    }
  }
  ReleaseLazyLock(gQueueLock);
  return found;
}

void SetMTExecFailingThread(int16_t index) { gFailingThread = index; }

Boolean IxelMTExec(IxelMTWorkProc work, IxelMTProgressProc progress, int16_t threadCount,
                   void** items) {
  std::atomic<int32_t> counter{0};
  // A single item is run without polling, so the routine receives the progress callback itself
  // through reserved.
  if (threadCount == 1) {
    IxelMTContext ctx;
    ctx.routine = work;
    ctx.reserved = progress;
    ctx.item = items != nullptr ? items[0] : nullptr;
    ctx.state = kMTRunning;
    ctx.progress = &counter;
    work(&ctx);
    return ctx.state.load() == kMTFinished;
  }

  const int32_t n = threadCount > 0 ? threadCount : 0;
  // Contexts, then the thread identifiers, then whether each thread started.
  const size_t ctxBytes = sizeof(IxelMTContext) * n;
  const size_t idBytes = sizeof(pthread_t) * n;
  Ptr block = IxelNewPtrClear(static_cast<int32_t>(ctxBytes + idBytes + n), FourCC("mtdt"));
  printf("IxelMTExec start (mode %d) on %hd threads\n", 1, threadCount);
  fflush(stdout);
  // Tested before the null check, so an empty or negative count answers true whatever the
  // allocation returned.
  if (n < 1) {
    IxelDisposePtr(block);
    return true;
  }
  if (block == nullptr) return false;

  IxelMTContext* ctx = reinterpret_cast<IxelMTContext*>(block);
  pthread_t* ids = reinterpret_cast<pthread_t*>(block + ctxBytes);
  bool* started = reinterpret_cast<bool*>(block + ctxBytes + idBytes);
  for (int32_t i = 0; i < n; ++i) {
    new (&ctx[i]) IxelMTContext{work, nullptr, items != nullptr ? items[i] : nullptr, {kMTRunning},
                                &counter};
  }
  const int16_t failing = gFailingThread.load();
  for (int32_t i = 0; i < n; ++i) {
    started[i] = i != failing && pthread_create(&ids[i], nullptr, RunWorker, &ctx[i]) == 0;
    // A thread that cannot start counts as a failed item and stops the others.
    if (!started[i]) ctx[i].state = kMTFailed;
  }

  bool stop = false;
  bool allFinished;
  for (;;) {
    allFinished = true;
    for (int32_t i = 0; i < n; ++i) {
      int32_t s = ctx[i].state.load();
      if (s == kMTFailed || s == kMTFailedOther || stop) {
        for (int32_t j = 0; j < n; ++j) {
          int32_t expected = kMTRunning;
          // Exchanged only from running, so a result the worker has just written is kept.
          ctx[j].state.compare_exchange_strong(expected, kMTStopAsked);
        }
        stop = true;
      }
      // Each unfinished item costs one sleep and one count. With no other additions to the
      // counter, the callback runs at counts 0, 10 and 20 and receives 1/8 = 0, 11/8 = 1 and 21/8
      // = 2.
      if (s == kMTRunning || s == kMTStopAsked) {
        allFinished = false;
        SleepMilliseconds(10);
        if (progress != nullptr) {
          int32_t before = counter.fetch_add(1);
          if (before % 10 == 0) {
            LockSharedMutex();
            Boolean goOn = progress((before + 1) / 8);
            UnlockSharedMutex();
            if (!goOn) stop = true;
          }
        }
      }
    }
    // The loop ends only when no state is running or stop asked, so a work routine must write a
    // final state even after it was asked to stop.
    if (allFinished) break;
  }

  bool ok = !stop;
  for (int32_t i = 0; i < n; ++i) {
    if (ctx[i].state.load() != kMTFinished) ok = false;
    // A worker may still be returning after it wrote its state, so it is joined before the block
    // goes. An item whose thread did not start has no valid identifier to join.
    if (started[i]) pthread_join(ids[i], nullptr);
  }
  for (int32_t i = 0; i < n; ++i) ctx[i].~IxelMTContext();
  IxelDisposePtr(block);
  return ok;
}
