// Mouse states played on a thread through the platform's input state, for the loops that
// read the real mouse while the button is held.
#pragma once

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
class SourisMinutee {
 public:
  SourisMinutee(Point global, int16_t boutons, std::vector<EtapeSouris> suite) {
    UpdatePlatformInputState(0, global, boutons);
    fil_ = std::thread([suite] {
      for (const EtapeSouris& e : suite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(e.apresMs));
        UpdatePlatformInputState(0, e.global, e.boutons);
      }
    });
  }
  ~SourisMinutee() { fil_.join(); }
  SourisMinutee(const SourisMinutee&) = delete;
  SourisMinutee& operator=(const SourisMinutee&) = delete;

 private:
  std::thread fil_;
};

}  // namespace testsupport
