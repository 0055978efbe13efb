// Outside programs run for their output, with an argument vector: no shell ever
// reads the arguments.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Runs argv[0] (searched in PATH) with argv (null-terminated), standard input and
// error closed. Returns its standard output as a new zero-terminated pointer block
// (tag 'pip2'), or null when it cannot start, writes more than 1 MB, or does not
// end within timeLimitMs (it is then killed). The child is always reaped.
Ptr ReadCommandOutput(int32_t timeLimitMs, const char* const* argv);
// The same, with the program's exit status in *status (when not null): its exit code, or
// -1 when it could not start, was killed, or did not end in time.
Ptr ReadCommandOutputStatus(int32_t timeLimitMs, const char* const* argv, int* status);

// Runs argv (no shell) to its end, standard input from /dev/null; outFd (when >= 0) joined
// to its standard output, or to its standard error with toStandardError, the other stream
// inherited. Its exit code (128 + signal when killed), or -1 when it cannot start.
int RunProgramJoined(const char* const* argv, int outFd, bool toStandardError);
// A file created or emptied for a program's output (mode 0666 less the umask), never through
// a link as its final component: its descriptor, or -1.
int OpenProgramOutputFile(const char* path);
void CloseProgramOutputFile(int fd);

// Starts argv in the background (no shell, not waited for); false when it cannot start.
bool StartProgram(const char* const* argv);
// A routine that receives StartProgram's argument vectors in place of the system (tests): its
// answer is StartProgram's; null restores the system's.
void SetStartProgramHook(bool (*hook)(const char* const* argv));
// Reaps the programs StartProgram started that have ended, so that none stays a zombie
// (called at each turn of the event loop); the number still running.
int ReapStartedPrograms();

// Starts argv in the background for a watcher: standard input from /dev/null, standard
// output inherited, standard error into errorPath (created, truncated, mode 0600) when it is
// given and not empty, else inherited. Answers the child's pid, or -1 when it cannot start.
int32_t StartWatchedProgram(const char* const* argv, const char* errorPath);
// Looks at a child started by StartWatchedProgram: 1 when it has ended (reaped, *exitCode its
// exit code, or 128 + the signal that ended it), 0 while it runs (never with block), -1 for a
// pid that is not a child of ours.
int WaitWatchedProgram(int32_t pid, bool block, int* exitCode);
// Ends a child started by StartWatchedProgram: SIGTERM, SIGKILL after 2 s, and reaps it.
// False for a pid that is not a running child of ours.
bool StopWatchedProgram(int32_t pid);
