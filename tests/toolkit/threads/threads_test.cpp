/*
 * Exercises the thread pool call, the linked queues and the locks. For the pool, an Item tells the
 * worker how to behave and records what happened to it, and the test reads it after IxelMTExec has
 * returned. The queue test checks head, tail and links through one sequence of insertions and
 * removals. The lock tests check recursion, exclusion between threads, hold counts and the
 * required order of two locks.
 */
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/threads/IxelLocks.h"
#include "toolkit/threads/IxelThreads.h"

namespace {

// The first fields are a script for the worker, the others its report. The atomics make an Item
// impossible to copy or move, so a vector of them must get its full size when it is constructed.
struct Item {
  int32_t endState = kMTFinished;
  bool waitForStop = false;  // runs until asked to stop
  useconds_t delayUs = 0;
  std::atomic<bool> sawStop{false};
  std::atomic<bool> ran{false};
  std::atomic<bool> returned{false};
  pthread_t thread{};
};

void Work(IxelMTContext* ctx) {
  Item* item = static_cast<Item*>(ctx->item);
  item->thread = pthread_self();
  item->ran = true;
  usleep(item->delayUs);
  // Polls without a time limit: if the stop never comes, the test hangs instead of failing an
  // expectation.
  if (item->waitForStop) {
    while (ctx->state.load() != kMTStopAsked) usleep(1000);
    item->sawStop = true;
  }
  // The state is set before the work is really over. A caller that trusted the state alone would
  // come back during the sleep below and find `returned` still false.
  ctx->state = item->endState;
  usleep(20000);  // still running after its state says finished
  item->returned = true;
}

// The pointer array is local, which is enough only because IxelMTExec returns after its threads
// have ended.
bool RunItems(std::vector<Item>& items, IxelMTProgressProc progress) {
  std::vector<void*> ptrs;
  for (Item& i : items) ptrs.push_back(&i);
  return IxelMTExec(Work, progress, static_cast<int16_t>(items.size()), ptrs.data());
}

TEST(MTExec, OneThreadRunsOnTheCaller) {
  // kMTRunning stands for a worker that comes back without having set a result; that does not
  // count as success.
  for (int32_t end : {kMTFinished, kMTFailed, kMTRunning}) {
    Item item;
    item.endState = end;
    void* ptr = &item;
    EXPECT_EQ(IxelMTExec(Work, nullptr, 1, &ptr), end == kMTFinished);
    EXPECT_TRUE(pthread_equal(item.thread, pthread_self()));
  }
}

Boolean gProgressSeen = false;
Boolean AlwaysGoOn(int32_t) { return gProgressSeen = true; }
Boolean StopAtOnce(int32_t) { return false; }

void PassesProgressWhenAlone(IxelMTContext* ctx) {
  // With one thread the worker occupies the caller, so the progress routine is handed to it in
  // `reserved`, with the shared counter at 0.
  EXPECT_EQ(ctx->reserved, AlwaysGoOn);
  EXPECT_EQ(ctx->progress->load(), 0);
  ctx->state = kMTFinished;
}

TEST(MTExec, OneThreadGetsTheProgressRoutine) {
  void* none = nullptr;
  EXPECT_TRUE(IxelMTExec(PassesProgressWhenAlone, AlwaysGoOn, 1, &none));
}

TEST(MTExec, FourThreadsFinishAndAreJoined) {
  std::vector<Item> items(4);
  // Keep the poll busy long enough for the progress routine to be called.
  for (Item& i : items) i.delayUs = 50000;
  // The flag is global, so a value left by an earlier run would make the last check pass by
  // itself.
  gProgressSeen = false;
  EXPECT_TRUE(RunItems(items, AlwaysGoOn));
  for (Item& i : items) {
    EXPECT_TRUE(i.ran);
    EXPECT_TRUE(i.returned);  // the call waited for the thread itself
    EXPECT_FALSE(pthread_equal(i.thread, pthread_self()));
  }
  EXPECT_TRUE(gProgressSeen);
}

TEST(MTExec, FailedItemStopsTheOthers) {
  for (int32_t failure : {kMTFailed, kMTFailedOther}) {
    std::vector<Item> items(4);
    for (Item& i : items) i.waitForStop = true;
    // Item 2 ends at once with the failure. The other three leave their loop only when asked to
    // stop, so the stop must come from the pool reacting to that failure.
    items[2].waitForStop = false;
    items[2].endState = failure;
    EXPECT_FALSE(RunItems(items, nullptr));
    for (int i : {0, 1, 3}) EXPECT_TRUE(items[i].sawStop) << i;
    for (Item& i : items) EXPECT_TRUE(i.returned);
  }
}

TEST(MTExec, ProgressAnsweringFalseStopsEveryItem) {
  std::vector<Item> items(4);
  for (Item& i : items) i.waitForStop = true;
  EXPECT_FALSE(RunItems(items, StopAtOnce));
  for (Item& i : items) EXPECT_TRUE(i.sawStop);
}

TEST(MTExec, ThreadThatCannotStartCountsAsFailed) {
  std::vector<Item> items(4);
  for (Item& i : items) i.waitForStop = true;
  SetMTExecFailingThread(1);
  bool ok = RunItems(items, nullptr);
  // The failing index is a global setting and is cleared before the checks, so that later runs
  // start all their threads.
  SetMTExecFailingThread(-1);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(items[1].ran);
  // sawStop is set only inside the worker, so items 2 and 3 did start although item 1 before them
  // could not.
  for (int i : {0, 2, 3}) EXPECT_TRUE(items[i].sawStop) << i;
}

TEST(MTExec, NoThreadsIsSuccess) {
  EXPECT_TRUE(IxelMTExec(Work, nullptr, 0, nullptr));
}

// `link` must stay the first member, because Values casts a queue link straight back to its
// Element.
struct Element {
  QElem link;
  int value;
};

std::vector<int> Values(const QHdr& q) {
  std::vector<int> r;
  for (QElemPtr e = q.qHead; e != nullptr; e = e->qLink) r.push_back(reinterpret_cast<Element*>(e)->value);
  return r;
}

TEST(Queues, EnqueueAndDequeueKeepBothEnds) {
  QHdr q = {0, nullptr, nullptr};
  Element a{{reinterpret_cast<QElemPtr>(0x1)}, 1}, b{{nullptr}, 2}, c{{nullptr}, 3};
  Enqueue(&a.link, &q);
  EXPECT_EQ(a.link.qLink, nullptr);  // stale link cleared
  Enqueue(&b.link, &q);
  Enqueue(&c.link, &q);
  // Here a is the head. Appending it again would clear its link and drop b and c from the walk.
  Enqueue(&a.link, &q);  // already queued: nothing changes
  EXPECT_EQ(Values(q), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(q.qTail, &c.link);
  EXPECT_TRUE(QueueContains(&b.link, &q));

  EXPECT_EQ(Dequeue(&c.link, &q), noErr);
  // Removing the last element must move the tail back to b; otherwise the next Enqueue would
  // attach to an element that is no longer in the queue.
  EXPECT_EQ(q.qTail, &b.link);
  Enqueue(&c.link, &q);
  EXPECT_EQ(Values(q), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Dequeue(&b.link, &q), noErr);
  EXPECT_EQ(Values(q), (std::vector<int>{1, 3}));
  EXPECT_EQ(Dequeue(&b.link, &q), qErr);
  EXPECT_FALSE(QueueContains(&b.link, &q));
  EXPECT_EQ(Dequeue(&a.link, &q), noErr);
  EXPECT_EQ(Dequeue(&c.link, &q), noErr);
  EXPECT_EQ(q.qHead, nullptr);
  EXPECT_EQ(q.qTail, nullptr);
}

TEST(Locks, SharedLockIsRecursiveAndExcludesOthers) {
  LockSharedMutex();
  LockSharedMutex();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    LockSharedMutex();
    entered = true;
    UnlockSharedMutex();
  });
  // The sleeps give the other thread time to try. A slow start cannot make the checks fail, since
  // it can enter only after the second unlock.
  usleep(20000);
  EXPECT_FALSE(entered);
  UnlockSharedMutex();
  usleep(10000);
  EXPECT_FALSE(entered);
  UnlockSharedMutex();
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace

// The sound output's lock and the sample streams' lock count this thread's holds (recursive
// takes, a try that succeeds), and are taken in that order: the output's while holding only the
// streams' stops the program in builds with assertions.
TEST(Locks, TheSoundLocksCountTheirHoldsAndAreTakenOutputFirst) {
  // The shared lock keeps no count of holds, which is reported as -1 and not as 0.
  EXPECT_EQ(GetNbPrisesVerrou(kLockShared), -1);
  AcquireLock(kLockSoundOutput);
  AcquireLock(kLockSampleStreams);
  // Taken after the streams' lock, yet allowed, because this thread already holds the output's
  // lock.
  AcquireLock(kLockSoundOutput);
  EXPECT_EQ(GetNbPrisesVerrou(kLockSoundOutput), 2);
  EXPECT_EQ(GetNbPrisesVerrou(kLockSampleStreams), 1);
  ReleaseLock(kLockSoundOutput);
  ReleaseLock(kLockSampleStreams);
  ReleaseLock(kLockSoundOutput);
  EXPECT_EQ(GetNbPrisesVerrou(kLockSoundOutput), 0);
  EXPECT_EQ(GetNbPrisesVerrou(kLockSampleStreams), 0);
  ASSERT_TRUE(TryAcquireLock(kLockSampleStreams));
  EXPECT_EQ(GetNbPrisesVerrou(kLockSampleStreams), 1);
  // Another thread's holds are its own.
  std::thread([] { EXPECT_EQ(GetNbPrisesVerrou(kLockSampleStreams), 0); }).join();
  ReleaseLock(kLockSampleStreams);
#ifndef NDEBUG
  // This style runs the death test in a freshly started process instead of only a forked one,
  // which suits a program that has already started threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        AcquireLock(kLockSampleStreams);
        AcquireLock(kLockSoundOutput);
      },
      "");
#endif
}
