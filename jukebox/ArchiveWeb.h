// Web archives that embed a score.
#pragma once

#include <cstdint>
#include <cstdio>

// True when the path ends with "vorweb" or "vorweb.bin" (letter case ignored).
bool IsVorWebFileName(const char* path);
// Writes the embedded score (.vor) into the open file; the number of bytes written.
int32_t ExtraitPartitionArchiveWeb(const char* path, FILE* out);
