/*
 * Hands a non-empty address to the installed handler, or to the desktop's opener when there is
 * none, and returns the answer it gets unchanged.
 */
#include "toolkit/files/IxelOpenURL.h"

#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/IxelVolumes.h"

namespace {
// Stays across resets: installed by the program.
bool (*gHandler)(const char*) = nullptr;
}  // namespace

bool OpenURL(const char* url) {
  if (url == nullptr || *url == 0) return false;
  if (gHandler != nullptr) return gHandler(url);
  return OpenWithDesktop(url);
}

void SetOpenURLHandler(bool (*handler)(const char*)) { gHandler = handler; }

int ReapEndedPrograms() { return ReapStartedPrograms(); }
