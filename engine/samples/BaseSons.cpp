#include "engine/samples/BaseSons.h"

#include <cstring>

// No sound bank is installed yet: the bank is empty.
// Least form: no sound bank is installed: "???" and false.
bool FindNearestSoundBaseEntry(int32_t, char* name) {
  if (name != nullptr) std::strcpy(name, "???");
  return false;
}
