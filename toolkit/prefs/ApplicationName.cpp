#include "toolkit/prefs/ApplicationName.h"

#include <cstdio>

namespace {
char gName[256] = "Vorlane Application";
}

const char* GetApplicationName() { return gName; }

void SetApplicationName(const char* name) {
  if (name != nullptr) snprintf(gName, sizeof gName, "%s", name);
}
