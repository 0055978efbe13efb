// One running instance per user, display and settings: a second start hands its
// arguments (the paths to open) to the running instance over a message queue and ends.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Called by main before anything else of the toolkit. outPath (kIxelPathBufferSize
// bytes) is empty when the running instance took the paths (main ends with status 0),
// or holds the executable's path: this start runs, as the running instance, or alone
// when the one running took nothing for five seconds.
void StartSingleInstance(int argc, char** argv, char* outPath);

// Exit handler of the running instance: closes and removes its queue.
void CloseInstanceQueue();

// Drains the queue without waiting: each non-empty message becomes an
// open-documents event for that path, in the order sent.
void PollInstanceQueue();

// What a running instance belongs to besides its user: the display (its screen left
// out) and the settings, as home and XDG_CONFIG_HOME folders, one per line.
void InstanceSession(char* out, size_t size);

// Queue name: "/" + the application name (bytes other than letters, digits, '-',
// '.' and '/' become '_') + "-" + the user's id + "-" + 16 hex digits of a hash of the
// session when one is given. False when it does not fit.
bool InstanceQueueName(const char* applicationName, uint32_t uid, const char* session, char* out,
                       size_t size);

// Base name of the first argument of /proc/PID/cmdline (at most 256 bytes read);
// empty when unreadable. Safe inside a signal handler.
void GetProcessBaseName(int pid, char* outName, size_t size);

// LC_NUMERIC "C": numbers are written and read with a '.'.
void SetNumericLocale();
