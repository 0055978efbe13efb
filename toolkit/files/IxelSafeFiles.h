// Private folders, exclusive creation and data forced to disk (see IxelPlatformSafeFiles).
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// Mode 0700, or an existing folder of this user made private; false otherwise.
Boolean MakePrivateFolder(const char* path);
// A new file ("w+b") of mode 0600, or with `shared` of a plain creation's mode; null when
// the name is taken.
FILE* CreateFileExclusive(const char* path, bool shared = false);
Boolean SyncFileStream(FILE* f);
Boolean SyncFolderEntries(const char* path);
Boolean TruncateFileStream(FILE* f, int64_t length);
uint32_t GetUserNumber();
