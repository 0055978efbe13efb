// Files the scripts write whole: written beside their target and renamed over it, so that a
// failed write leaves the old file as it was and nothing half written.
#pragma once

#include <cstddef>
#include <cstdio>

// The stream of a new file beside path (its name in temporary); null when the user's permission
// rule refuses the path or the file cannot be made.
FILE* OpenReplacingFile(const char* path, char* temporary, size_t size);
// Closes the stream, then renames the file over path when written is true and the close
// succeeds, else removes it; true when path now holds the new file.
bool CloseReplacingFile(FILE* file, const char* temporary, const char* path, bool written);
