// Outside programs run for their output with an argument vector (no shell reads the
// arguments), and the one-line description of the machine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Runs argv[0] (searched in PATH; argv null-terminated) and returns its standard output as
// a new zero-terminated pointer block, null when it cannot start, writes more than 1 MB or
// does not end within timeLimitMs; *status (when not null) gets its exit code or -1.
Ptr RunCommandOutput(int32_t timeLimitMs, const char* const* argv, int* status);
// Programs watched while they run (argv null-terminated, no shell): the child's pid or -1;
// standard error into errorPath when it is not empty (created with mode 0600).
int32_t StartWatchedProgram(const char* const* argv, const char* errorPath);
// 1 when the child has ended and was reaped (*exitCode its code, 128 + signal when killed),
// 0 while it runs (only without block), -1 for a pid that is not a child of ours.
int WaitWatchedProgram(int32_t pid, bool block, int* exitCode);
// Ends and reaps a running child of ours (SIGTERM, SIGKILL after 2 s); false otherwise.
bool StopWatchedProgram(int32_t pid);
// Runs argv (null-terminated, no shell) to its end with its standard output, or with
// toStandardError its standard error, written into the file at outputPath (created or
// emptied, never through a link; null or "" for none). Its exit code, -1 when it cannot start,
// -2 when the output file cannot be opened.
int RunProgramToEnd(const char* const* argv, const char* outputPath, bool toStandardError);
// A routine that receives the runs in place of the system (tests): the argument vector and the
// opened output descriptor (-1 for none); null restores the system's.
using ProgramRunner = int (*)(const char* const* argv, int outputFd, bool toStandardError);
void SetProgramRunner(ProgramRunner runner);
// A routine that receives the argument vectors of the programs started in the background (the
// desktop's opener included) in place of the system (tests); null restores the system's.
using ProgramStarter = bool (*)(const char* const* argv);
void SetProgramStarter(ProgramStarter starter);
// The distribution's words from "lsb_release -d" ("(Linux)" and "???" without them), the
// sound library's version and the kernel's name, release, version and machine.
void GetMachineDescription(char* out, size_t size);
