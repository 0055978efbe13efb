// Joining path texts: bounded, with a single '/' between the parts.
#pragma once

#include <cstddef>

// Appends '/' to path (size bytes) unless it is empty or ends with one; false, path
// unchanged, when it does not fit.
bool EnsureSlash(char* path, size_t size);
// Appends part to path (size bytes) with a single '/' between (none after an empty path);
// false, path unchanged, when it does not fit.
bool AppendPathPart(char* path, size_t size, const char* part);
// folder, '/' and name into out (size bytes) as AppendPathPart does; false, out empty,
// when it does not fit.
bool JoinPath(char* out, size_t size, const char* folder, const char* name);
