/*
 * Holds the application's identity, copying its texts into strings of its own so that the caller's
 * buffers may go away after the call.
 */
#include "toolkit/core/IxelIdentity.h"

#include <string>

namespace {
// Stays across resets: the program's identity, set once at start.
std::string* gName = nullptr;  // kept to the end: read during exit and crashes
std::string* gVersion = nullptr;
std::string* gTitle = nullptr;
PlatformIdentity gIdentity;
}  // namespace

void SetPlatformIdentity(const PlatformIdentity& identity) {
  // The first call starts from the built-in texts, so a null text still has a value to keep.
  if (!gName) gName = new std::string(gIdentity.applicationName);
  if (!gVersion) gVersion = new std::string(gIdentity.version);
  if (identity.applicationName) *gName = identity.applicationName;
  if (identity.version) *gVersion = identity.version;
  if (identity.windowTitle) {
    if (!gTitle) gTitle = new std::string;
    *gTitle = identity.windowTitle;
  }
  // Assigning may move a string's buffer, so the published pointers are taken again after the
  // changes.
  gIdentity.applicationName = gName->c_str();
  gIdentity.version = gVersion->c_str();
  gIdentity.windowTitle = gTitle ? gTitle->c_str() : nullptr;
  gIdentity.singleInstance = identity.singleInstance;
  gIdentity.startRoutine = identity.startRoutine;
  gIdentity.translateDropPositions = identity.translateDropPositions;
  gIdentity.openDroppedFiles = identity.openDroppedFiles;
}

const PlatformIdentity& GetPlatformIdentity() { return gIdentity; }
