#include "toolkit/prefs/IxelSystemPathPref.h"

// No preferences file is read yet: the value is empty.
Boolean GetIxelSystemPath(char* buffer) {
  if (buffer) buffer[0] = 0;
  return 0;
}
