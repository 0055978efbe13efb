// File-system services of the platform: streams, directory scans, folders,
// special folders and file status, on UTF-8 paths.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/files/IxelFileBasics.h"

// Equal apart from the letter case of ASCII letters; no other character is folded.
bool SameNameIgnoringCase(const char* a, const char* b);

// Opens a stream. For modes not beginning with 'w', a missing file is looked for
// once more in its folder under a name equal apart from letter case.
FILE* PlatformFopen(const char* path, const char* mode);
// Opens a stream of exactly this path.
FILE* PlatformOpenFileExact(const char* path, const char* mode);

// Directory search: the pattern's last component (at most 32 characters) is
// matched against the entries of its folder; names beginning with '.' are skipped.
// The folder scan; the PlatformFind calls forward to it.
Boolean ScanFolderFirst(const char* pattern, int32_t attributeMask, FindFileRec* rec);
Boolean ScanFolderNext(FindFileRec* rec);
void ScanFolderClose(FindFileRec* rec);
Boolean PlatformFindFirst(const char* pattern, int32_t attributeMask, FindFileRec* rec);
Boolean PlatformFindNext(FindFileRec* rec);
void PlatformFindClose(FindFileRec* rec);

// The absolute path with every symbolic link, "." and ".." resolved (realpath); false when
// the path does not exist or does not fit.
Boolean PlatformResolvePath(const char* path, char* out, size_t size);

// mkdir with mode 0775 less the umask; 0 when the folder exists afterwards.
int PlatformMakeFolder(const char* path);
// mkdir with mode 0777 less the umask: 0 when made, 1 when something of that name exists,
// -1 otherwise.
int PlatformMakeNewFolder(const char* path);
// rename that never replaces an existing entry: 0, or -1.
int PlatformRenameNoReplace(const char* from, const char* to);
// Whether the path names an entry of any kind, a dangling link included (lstat).
Boolean PlatformEntryExists(const char* path);
// True when the folder and every missing parent exist afterwards.
Boolean CreateFolderPath(const char* path);
// The per-user folder "<$xdgVariable, else $HOME/homeFallback>/<name>/", made with mode
// 0700 when missing; false when it cannot be made or does not fit size bytes.
Boolean PlatformUserFolder(const char* xdgVariable, const char* homeFallback, const char* name, char* out,
                           int32_t size);
// Free bytes of the file system of the current folder; prints "statvfs err" and gives 0
// when the query fails.
int64_t PlatformFreeSpace();

// The special folders of FindFolder (toolkit/files/IxelFileBasics.h).
OSErr PlatformFindFolder(int16_t domain, OSType folderType, Boolean create, int16_t* volumeOut,
                         int32_t* folderIdOut);

int32_t PlatformFileSize(const char* path);         // -1 on failure
int64_t PlatformFileModTime(const char* path);      // 0 on failure
int64_t PlatformFileChangeTime(const char* path);   // 0 on failure
int PlatformAccess(const char* path, int mode);
// The path names an existing entry (links followed); a folder.
Boolean PlatformPathExists(const char* path);
Boolean PlatformIsFolder(const char* path);
// A regular file (links followed): not a folder, FIFO, socket or device.
Boolean PlatformIsRegularFile(const char* path);
// A regular file (links followed) that this process may execute.
Boolean PlatformIsExecutableFile(const char* path);
// The file can be opened for reading.
Boolean PlatformCanRead(const char* path);
// Removes an empty folder. 0 on success.
int PlatformRemoveFolder(const char* path);

// The entries of a folder, "." and ".." included, in the file system's order: null when
// the folder cannot be opened; each call to PlatformNextFolderEntry gives the next name
// (valid until the next call) or null at the end.
struct PlatformFolderList;
PlatformFolderList* PlatformOpenFolderList(const char* path);
const char* PlatformNextFolderEntry(PlatformFolderList* list);
void PlatformCloseFolderList(PlatformFolderList* list);

int PlatformChdir(const char* path);
char* PlatformGetcwd(char* buffer, int32_t size);
int PlatformTruncate(const char* path, int64_t length);

// Removes the file of a zero-terminated UTF-16 path.
int PlatformRemoveWide(const uint16_t* path);

// Drive letters: none on this platform.
uint32_t PlatformDriveMask();
Boolean PlatformSelectDrive(int16_t drive);
Boolean PlatformDriveReady(int16_t drive);
