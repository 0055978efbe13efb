// Outside programs run for their output with an argument vector (no shell reads the
// arguments), and the one-line description of the machine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Runs argv[0] (searched in PATH; argv null-terminated) and returns its standard output as
// a new zero-terminated pointer block, null when it cannot start, writes more than 1 MB or
// does not end within timeLimitMs; *status (when not null) gets its exit code or -1.
Ptr RunProgramForOutput(int32_t timeLimitMs, const char* const* argv, int* status);
// The distribution's words from "lsb_release -d" ("(Linux)" and "???" without them), the
// sound library's version and the kernel's name, release, version and machine.
void GetMachineDescription(char* out, size_t size);
