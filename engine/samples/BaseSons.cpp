#include "engine/samples/BaseSons.h"

#include <cstring>

// No sound bank is installed yet: the bank is empty.
bool FindNearestSoundBaseEntry(int32_t, char* name) {
  if (name != nullptr) std::strcpy(name, "???");
  return false;
}
