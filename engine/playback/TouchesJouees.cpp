/*
 * Passes key changes between threads through one fixed array guarded by a mutex. EnfileToucheJouee
 * appends under the lock; PrendTouchesJouees copies the changes out and empties the queue under
 * it, then calls apply once the lock is released, so apply may itself queue changes.
 */
#include "engine/playback/TouchesJouees.h"

#include <mutex>

#include "toolkit/core/StateResets.h"

namespace {

struct FileTouches {
  ToucheJouee changes[kTouchesJoueesMax];
  int32_t nombre = 0;
  bool deborde = false;
};
FileTouches gFile;
// Stays across resets: a lock, held only while the queue is filled or taken.
std::mutex gVerrouTouches;

void ResetTouchesJouees() {
  std::lock_guard<std::mutex> verrou(gVerrouTouches);
  gFile.nombre = 0;
  gFile.deborde = false;
}
[[maybe_unused]] const bool kTouchesJoueesReset = RegisterStateReset(StateLayer::kEngine, ResetTouchesJouees);

}  // namespace

bool EnfileToucheJouee(const ToucheJouee& change) {
  std::lock_guard<std::mutex> verrou(gVerrouTouches);
  if (gFile.nombre >= kTouchesJoueesMax) {
    gFile.deborde = true;
    return false;
  }
  gFile.changes[gFile.nombre++] = change;
  return true;
}

int32_t PrendTouchesJouees(void (*apply)(const ToucheJouee& change, void* context), void* context) {
  // Copied out so that a playing thread never waits on the windows' drawing.
  ToucheJouee pris[kTouchesJoueesMax];
  int32_t n = 0;
  bool deborde = false;
  {
    std::lock_guard<std::mutex> verrou(gVerrouTouches);
    n = gFile.nombre;
    for (int32_t i = 0; i < n; ++i) pris[i] = gFile.changes[i];
    deborde = gFile.deborde;
    gFile.nombre = 0;
    gFile.deborde = false;
  }
  // Without apply the queue has still been emptied, and its overflow mark cleared.
  if (apply == nullptr) return n;
  for (int32_t i = 0; i < n; ++i) apply(pris[i], context);
  if (deborde) {
    // Comes after the queued changes, so it also releases keys they have just pressed. It is not
    // counted in the result.
    ToucheJouee tout{};
    tout.genre = GenreToucheJouee::kToutesRelachees;
    tout.cible = kToutesCibles;
    apply(tout, context);
  }
  return n;
}
