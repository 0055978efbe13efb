// The played notes that the score views' keyboards light, handed from the threads that play
// (the timer task, the render task) to the main thread, which alone reads the windows: any
// thread queues a change, the main thread's idle pass takes them in order.
#pragma once

#include <cstdint>

enum class GenreToucheJouee : int8_t { kEnfoncee, kRelachee, kToutesRelachees };

// Every keyboard: the target of the release that follows a full queue.
constexpr int8_t kToutesCibles = -1;

struct ToucheJouee {
  GenreToucheJouee genre = GenreToucheJouee::kEnfoncee;
  int8_t cible = 0;  // which keyboard takes it, in the caller's numbering; kToutesCibles for all
  int16_t instrument = 0;
  int16_t canal = 0;
  int16_t pitch = 0;
  int16_t velocite = 0;
};

constexpr int32_t kTouchesJoueesMax = 256;

// From any thread; false when the queue is full: the change is dropped, and the next take ends
// with a release of every key (kToutesCibles), so that no key stays lit.
bool EnfileToucheJouee(const ToucheJouee& change);
// On the main thread: hands each queued change, oldest first, to apply outside the lock; the
// number handed.
int32_t PrendTouchesJouees(void (*apply)(const ToucheJouee& change, void* context), void* context);
