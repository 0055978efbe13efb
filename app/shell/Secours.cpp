#include "app/shell/Secours.h"

// Least form: does nothing: inside the signal handler only async-signal-safe work is allowed
//   and the back end already wrote its report; no copies are saved.
void EmergencySave(const char*) {}

// Least form: no copies are ever saved, so none are present, restored or deleted.
bool EmergencyPresent() { return false; }

// Least form: no copies are ever saved, so none are present, restored or deleted.
void EmergencyRestore() {}

// Least form: no copies are ever saved, so none are present, restored or deleted.
void EmergencyClear() {}

// Least form: no copies are ever saved, so none are present, restored or deleted.
bool CheminSecours(char* path, int size) {
  if (path != nullptr && size > 0) path[0] = 0;
  return false;
}
