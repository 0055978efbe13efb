#include "toolkit/prefs/ApplicationName.h"

#include <cstdio>

namespace {
char gName[256] = "Vorlane Application";
}

// Least form: the name buffer only.
const char* GetApplicationName() { return gName; }

// Least form: the name buffer only.
void SetApplicationName(const char* name) {
  if (name != nullptr) snprintf(gName, sizeof gName, "%s", name);
}
