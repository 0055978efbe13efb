#include "toolkit/prefs/ApplicationName.h"

#include <cstdio>

namespace {
// Stays across resets: the program's name, set once at start.
char gName[256] = "Vorlane Application";
}

const char* GetApplicationName() { return gName; }

// At most 254 characters, as the identity keeps it.
void SetApplicationName(const char* name) {
  if (name != nullptr) snprintf(gName, 255, "%s", name);
}
