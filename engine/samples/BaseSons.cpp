#include "engine/samples/BaseSons.h"

#include <cstdio>
#include <cstring>

// No sound bank is installed yet: the bank is empty.
// Least form: no sound bank is installed: "???" and false.
bool FindNearestSoundBaseEntry(int32_t, char* name) {
  if (name != nullptr) std::strcpy(name, "???");
  return false;
}

// Least form: no sound base is set up: "<Not inited> (Vers 0)".
void GetTexteBaseDeSon(char* buffer) {
  if (buffer != nullptr) std::snprintf(buffer, 256, "%s (Vers %s)", "<Not inited>", "0");
}
