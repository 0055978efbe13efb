// Numbered toolkit locks, Toolbox-style queues and the worker-thread pool.
#pragma once

#include <atomic>

#include "toolkit/core/IxelTypes.h"

// Lock 5: the conversion buffer pool, the movie workers' shared state and the
// progress callback of IxelMTExec. Recursive.
void LockSharedMutex();
void UnlockSharedMutex();

// Toolbox queues, changed under lock 0: an element begins with its next link.
struct QElem {
  QElem* qLink;
};
typedef QElem* QElemPtr;

struct QHdr {
  int16_t qFlags;
  QElemPtr qHead;
  QElemPtr qTail;
};
typedef QHdr* QHdrPtr;

enum : OSErr { qErr = -1 };

void Enqueue(QElemPtr element, QHdrPtr queue);  // appends unless already queued
OSErr Dequeue(QElemPtr element, QHdrPtr queue);  // noErr, or qErr when not queued
Boolean QueueContains(QElemPtr element, QHdrPtr queue);

// Worker threads: one work item per thread, polled from the calling thread.
enum : int32_t {
  kMTRunning = 0,
  kMTStopAsked = 1,  // written by the pool
  kMTFinished = 2,   // written by the work routine
  kMTFailed = 3,
  kMTFailedOther = 4,
};

struct IxelMTContext;
typedef void (*IxelMTWorkProc)(IxelMTContext* context);
typedef Boolean (*IxelMTProgressProc)(int32_t value);

struct IxelMTContext {
  IxelMTWorkProc routine;
  IxelMTProgressProc reserved;  // null; the progress routine when run on one thread
  void* item;
  std::atomic<int32_t> state;
  std::atomic<int32_t>* progress;  // the shared progress counter
};

// Runs work(context i) for each of the threadCount items; progress (may be
// null) is called about every 100 ms of waiting and stops the work by
// answering false. True when every item finished (state 2) without a stop.
Boolean IxelMTExec(IxelMTWorkProc work, IxelMTProgressProc progress, int16_t threadCount,
                   void** items);

// Makes the start of the worker thread for the given item index fail in the
// following IxelMTExec calls (-1: none).
void SetMTExecFailingThread(int16_t index);
