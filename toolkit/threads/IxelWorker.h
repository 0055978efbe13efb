// A worker thread, a lock with its wake-up condition, and the cores the process may use.
#pragma once

#include <cstdint>

struct IxelWorker;
// Runs run(arg) on a new thread; null when the thread cannot start.
IxelWorker* IxelStartWorker(void (*run)(void* arg), void* arg);
// Waits for the thread to end, then frees it; nothing for null.
void IxelJoinWorker(IxelWorker* worker);
// The cores the process may run on (at least 1).
int32_t IxelUsableCores();

// A lock and a condition over it. Wait is called with the lock held: it releases the lock while
// it sleeps and holds it again when woken (a wake may come without a change: callers test their
// condition in a loop).
struct IxelGate;
IxelGate* IxelNewGate();  // null when it cannot be made
void IxelDisposeGate(IxelGate* gate);
void IxelEnterGate(IxelGate* gate);
void IxelLeaveGate(IxelGate* gate);
void IxelWaitGate(IxelGate* gate);
void IxelWakeGate(IxelGate* gate);  // wakes every waiter
