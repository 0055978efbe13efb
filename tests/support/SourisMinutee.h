// Mouse states played on a thread through the platform's input state, for the loops that
// read the real mouse while the button is held. Each state lasts its time and until the
// loop has asked for the buttons twice, so that none is passed over on a loaded machine.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/platform/PlatformInput.h"

namespace testsupport {

struct EtapeSouris {
  int32_t apresMs;  // after the previous step
  Point global;
  int16_t boutons;
};

// Sets the first state at once; the others follow on a thread, joined on destruction.
// Waits (10 s at most) until the buttons were asked for twice since the count `depuis`, or
// until `fini` says that the loop reading them has ended.
inline void AttendLecture(uint32_t depuis, const std::atomic<bool>* fini = nullptr) {
  for (int i = 0; i < 10000 && CountMouseButtonQueries() - depuis < 2 && !(fini && fini->load()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class SourisMinutee {
 public:
  SourisMinutee(Point global, int16_t boutons, std::vector<EtapeSouris> suite) {
    UpdatePlatformInputState(0, global, boutons);
    const uint32_t lu = CountMouseButtonQueries();
    fil_ = std::thread([this, suite, lu] {
      uint32_t depuis = lu;
      for (const EtapeSouris& e : suite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(e.apresMs));
        AttendLecture(depuis, &fini_);
        UpdatePlatformInputState(0, e.global, e.boutons);
        depuis = CountMouseButtonQueries();
      }
    });
  }
  // The loop has ended when the scope does: the states left come without waiting.
  ~SourisMinutee() {
    fini_ = true;
    fil_.join();
  }
  SourisMinutee(const SourisMinutee&) = delete;
  SourisMinutee& operator=(const SourisMinutee&) = delete;

 private:
  std::atomic<bool> fini_{false};
  std::thread fil_;
};

}  // namespace testsupport
