#include "toolkit/files/IxelSafeFiles.h"

#include "toolkit/platform/IxelPlatformSafeFiles.h"

Boolean MakePrivateFolder(const char* path) { return PlatformMakePrivateFolder(path) == 0; }

FILE* CreateFileExclusive(const char* path, bool shared) { return PlatformCreateExclusive(path, shared); }

Boolean SyncFileStream(FILE* f) { return PlatformSyncStream(f) == 0; }

Boolean SyncFolderEntries(const char* path) { return PlatformSyncFolder(path) == 0; }

Boolean TruncateFileStream(FILE* f, int64_t length) { return PlatformTruncateStream(f, length) == 0; }

uint32_t GetUserNumber() { return PlatformUserNumber(); }
