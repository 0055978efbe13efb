// Emergency copies of the open documents after a crash, and their restore at the next start.
#pragma once

// The crash handler's callback with the back end's report; async-signal-safe.
void EmergencySave(const char* report);
// True when the previous run ended in a crash and left copies.
bool EmergencyPresent();
// Opens the copies left by the crash.
void EmergencyRestore();
// Deletes the copies and their list.
void EmergencyClear();
// The emergency folder's path (size bytes); false when it cannot be formed.
bool CheminSecours(char* path, int size);
