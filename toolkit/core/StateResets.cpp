
#include <vector>

#include "toolkit/core/StateResets.h"

namespace {

// Stays across resets: the list of resets itself, filled while the libraries load.
std::vector<void (*)()>& Resets(StateLayer layer) {
  static std::vector<void (*)()> lists[3];
  return lists[static_cast<int>(layer)];
}

}  // namespace

bool RegisterStateReset(StateLayer layer, void (*reset)()) {
  Resets(layer).push_back(reset);
  return true;
}

void RunStateResets(StateLayer layer) {
  for (void (*reset)() : Resets(layer)) reset();
}
