// The process held to the first core it may use while the guard lives; its cores come back at
// the end.
#pragma once

#include <sched.h>

namespace testsupport {

struct UnSeulCoeur {
  cpu_set_t garde{};
  bool tenu = false;  // the process is held to one core
  UnSeulCoeur() {
    if (sched_getaffinity(0, sizeof garde, &garde) != 0) return;
    cpu_set_t un;
    CPU_ZERO(&un);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &garde)) {
        CPU_SET(c, &un);
        break;
      }
    tenu = sched_setaffinity(0, sizeof un, &un) == 0;
  }
  ~UnSeulCoeur() {
    if (tenu) sched_setaffinity(0, sizeof garde, &garde);
  }
  UnSeulCoeur(const UnSeulCoeur&) = delete;
  UnSeulCoeur& operator=(const UnSeulCoeur&) = delete;
};

}  // namespace testsupport
