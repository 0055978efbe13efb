/*
 * Wraps POSIX threads in two small heap objects: a worker, which runs one function on its own
 * thread, and a gate, which pairs a mutex with a condition variable. Creation returns null on
 * failure, with whatever was already set up undone.
 */
#include "toolkit/threads/IxelWorker.h"

#include <pthread.h>
#include <sched.h>

#include <new>

struct IxelWorker {
  pthread_t thread;
  void (*run)(void*);
  void* arg;
};

struct IxelGate {
  pthread_mutex_t lock;
  pthread_cond_t wake;
};

namespace {

void* WorkerMain(void* p) {
  IxelWorker* w = static_cast<IxelWorker*>(p);
  w->run(w->arg);
  return nullptr;
}

}  // namespace

IxelWorker* IxelStartWorker(void (*run)(void* arg), void* arg) {
  if (run == nullptr) return nullptr;
  IxelWorker* w = new (std::nothrow) IxelWorker{};
  if (w == nullptr) return nullptr;
  // run and arg are filled in before pthread_create, because the new thread may read them at once.
  w->run = run;
  w->arg = arg;
  if (pthread_create(&w->thread, nullptr, WorkerMain, w) != 0) {
    delete w;
    return nullptr;
  }
  return w;
}

// Waits for the function to return, then frees the worker, so a worker may be joined only once.
void IxelJoinWorker(IxelWorker* worker) {
  if (worker == nullptr) return;
  pthread_join(worker->thread, nullptr);
  delete worker;
}

int32_t IxelUsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Counts the cores this thread may run on, not those installed; a failed query counts as one.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int n = CPU_COUNT(&set);
  return n > 0 ? n : 1;
}

IxelGate* IxelNewGate() {
  IxelGate* g = new (std::nothrow) IxelGate{};
  if (g == nullptr) return nullptr;
  if (pthread_mutex_init(&g->lock, nullptr) != 0) {
    delete g;
    return nullptr;
  }
  if (pthread_cond_init(&g->wake, nullptr) != 0) {
    pthread_mutex_destroy(&g->lock);
    delete g;
    return nullptr;
  }
  return g;
}

void IxelDisposeGate(IxelGate* gate) {
  if (gate == nullptr) return;
  pthread_cond_destroy(&gate->wake);
  pthread_mutex_destroy(&gate->lock);
  delete gate;
}

void IxelEnterGate(IxelGate* gate) { pthread_mutex_lock(&gate->lock); }
void IxelLeaveGate(IxelGate* gate) { pthread_mutex_unlock(&gate->lock); }
// The caller must hold the gate. The wait releases it while sleeping and takes it again before
// returning; since wakeups can be spurious, the awaited condition has to be tested in a loop.
void IxelWaitGate(IxelGate* gate) { pthread_cond_wait(&gate->wake, &gate->lock); }
void IxelWakeGate(IxelGate* gate) { pthread_cond_broadcast(&gate->wake); }
