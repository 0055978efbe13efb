// File-system services of the X11 back end: streams, directory scans, folders,
// special folders and file status, on UTF-8 paths.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// Size of the path buffers the folder and file calls fill (terminator included).
enum : int32_t { kIxelPathBufferSize = 1024 };

// Value the caller stores in FindFileRec::recordSize before a search.
enum : int32_t { kFindFileRecSize = 584 };

// Attribute byte of a found entry, and the mask bit that asks for folders.
enum : uint8_t { kFindAttrFile = 0, kFindAttrFolder = 8 };

// Domains and results of FindFolder.
enum : int16_t { kOnSystemDisk = -32768, kLocalDomain = -32765, kUserDomain = -32763 };

// A directory search kept by the platform.
struct FindFileRec {
  int32_t recordSize;     // kFindFileRecSize, set by the caller
  int32_t attributeMask;  // bit kFindAttrFolder: folders are delivered
  uint8_t attribute;      // kFindAttrFolder for a folder, 0 for a file
  uint8_t linked;         // 1 when the entry is a symbolic link
  uint8_t reserved[2];
  int32_t size;           // bytes, 0 for a folder
  int64_t accessTime;     // Unix seconds
  int64_t modTime;
  int64_t changeTime;
  void* dir;              // open directory while the search runs
  char pattern[33];       // last component of the searched path
  char name[256];         // the current entry's name
  char spare[245];
};
static_assert(sizeof(FindFileRec) == kFindFileRecSize);

// Equal apart from the letter case of ASCII letters; no other character is folded.
bool SameNameIgnoringCase(const char* a, const char* b);

// Opens a stream. For modes not beginning with 'w', a missing file is looked for
// once more in its folder under a name equal apart from letter case.
FILE* PlatformOpenFile(const char* path, const char* mode);

// Directory search: the pattern's last component (at most 32 characters) is
// matched against the entries of its folder; names beginning with '.' are skipped.
Boolean PlatformFindFirst(const char* pattern, int32_t attributeMask, FindFileRec* rec);
Boolean PlatformFindNext(FindFileRec* rec);
void PlatformFindClose(FindFileRec* rec);

// mkdir with mode 0775 less the umask; 0 when the folder exists afterwards.
int PlatformMakeFolder(const char* path);
// True when the folder and every missing parent exist afterwards.
Boolean CreateFolderPath(const char* path);
// The per-user folder "<$xdgVariable, else $HOME/homeFallback>/<name>/", made with mode
// 0700 when missing; false when it cannot be made or does not fit size bytes.
Boolean PlatformUserFolder(const char* xdgVariable, const char* homeFallback, const char* name, char* out,
                           int32_t size);
// Free bytes of the file system of the current folder; prints "statvfs err" and gives 0
// when the query fails.
int64_t PlatformFreeSpace();

// The home folder: HOME, the password entry's home, /home/USER or "/home", the first
// that opens. The documents folder: what xdg-user-dir names, home + "Documents",
// or home.
void GetHomeFolder(char* out, size_t size);
void GetDocumentsFolder(char* out, size_t size);

// Special folders 'docs', 'desk', 'ntwk', 'pref' and 'temp'; the domain is not used.
// On success the folder is registered in the folder table and its id and the
// toolkit's volume are given. -50 for another kind or no usable folder; -43 when it
// does not exist and create is off, or cannot be made; -120 when making it failed
// though it exists afterwards. FindFolder forwards to PlatformFindFolder.
OSErr PlatformFindFolder(int16_t domain, OSType folderType, Boolean create, int16_t* volumeOut,
                         int32_t* folderIdOut);
OSErr FindFolder(int16_t domain, OSType folderType, Boolean create, int16_t* volumeOut,
                 int32_t* folderIdOut);

// The running program's path, kept at start by KeepApplicationPath (tag 'appn'; read
// from /proc/self/exe while none is kept), and its folder with a trailing '/'.
// Buffers of kIxelPathBufferSize characters.
void KeepApplicationPath(const char* path);
Boolean GetApplicationPath(char* buffer);
Boolean GetApplicationFolder(char* buffer);

int32_t PlatformFileSize(const char* path);         // -1 on failure
int64_t PlatformFileModTime(const char* path);      // 0 on failure
int64_t PlatformFileChangeTime(const char* path);   // 0 on failure
int PlatformAccess(const char* path, int mode);

int PlatformChdir(const char* path);
char* PlatformGetcwd(char* buffer, int32_t size);
int PlatformTruncate(const char* path, int64_t length);

// Removes the file of a zero-terminated UTF-16 path.
int PlatformRemoveWide(const uint16_t* path);

// Drive letters: none on this platform.
uint32_t PlatformDriveMask();
Boolean PlatformSelectDrive(int16_t drive);
Boolean PlatformDriveReady(int16_t drive);
