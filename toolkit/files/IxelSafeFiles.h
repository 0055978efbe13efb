// Private folders, exclusive creation and data forced to disk (see IxelPlatformSafeFiles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// Mode 0700, or an existing folder of this user made private; false otherwise.
Boolean MakePrivateFolder(const char* path);
// A new file ("w+b") of mode 0600, or with `shared` of a plain creation's mode; null when
// the name is taken.
FILE* CreateFileExclusive(const char* path, bool shared = false);
// A file opened with fopen's writing modes ('w', 'a', '+'; "r+" does not create) that never
// follows a link as its final component; null with errno set.
FILE* OpenFileNoFollow(const char* path, const char* mode);
// Whether the entry itself is a symbolic link (links not followed).
Boolean IsSymbolicLinkEntry(const char* path);
Boolean SyncFileStream(FILE* f);
Boolean SyncFolderEntries(const char* path);
Boolean TruncateFileStream(FILE* f, int64_t length);
uint32_t GetUserNumber();
// A running process's name for the files it owns, "<pid>-<start>" with its start time, so
// that a later process reusing the number has another name; false when none of that id runs.
bool ProcessRunName(int pid, char* out, size_t size);
int CurrentProcessId();
// A settings file read only when no other user can change it: the regular file ("rb", not
// through a link) when neither it nor its folder is writable by the group or others; null
// when it is missing or, with *refused set, when it is open to others.
FILE* OpenProtectedFile(const char* path, bool* refused = nullptr);

// Replacing a file whole without ever writing it in place: the new bytes go to a temporary
// file beside it (created exclusively), which is flushed, forced to disk, closed and renamed
// over the file only when every write and the close succeeded. Any failure removes the
// temporary file and leaves the old one whole.
struct SafeReplace {
  FILE* file;  // the temporary file to write; null when it could not be created
  char temporaryPath[1040];
  char path[1024];
};
// False (nothing created) when the path is too long or no temporary file could be made.
Boolean BeginSafeReplace(SafeReplace* r, const char* path, bool shared = true);
// Ends the replacement; writesOk false (a write failed) abandons it. True when renamed.
Boolean FinishSafeReplace(SafeReplace* r, Boolean writesOk);
