// Files made so that no other user can reach or replace them, and data forced to disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Creates the folder with mode 0700, or accepts an existing real folder (not a link)
// owned by this user, whose group and other rights are then removed. 0 on success.
int PlatformMakePrivateFolder(const char* path);
// A new file opened for reading and writing ("w+b"), of mode 0600, or with `shared` of
// the mode a plain creation gives (0666 less the umask); null when a file or a link of
// that name exists or it cannot be made.
FILE* PlatformCreateExclusive(const char* path, bool shared);
// The file opened with fopen's mode for writing ('w', 'a' or '+'), its final component
// never followed as a link (an 'r' mode does not create); null with errno set.
FILE* PlatformOpenNoFollow(const char* path, const char* mode);
// Whether the entry itself is a symbolic link.
bool PlatformIsSymbolicLink(const char* path);
// Flushes the stream and forces its data to disk. 0 on success.
int PlatformSyncStream(FILE* f);
// Forces the folder's entries (renames, creations) to disk. 0 on success.
int PlatformSyncFolder(const char* path);
// Sets the open file's length. 0 on success.
int PlatformTruncateStream(FILE* f, int64_t length);
uint32_t PlatformUserNumber();
// "<pid>-<start time in clock ticks since boot>" of a running process; false when none runs.
bool PlatformProcessRunName(int pid, char* out, size_t size);
int PlatformProcessId();
// A new file of mode 0600 opened for writing ("wb"), named from pathTemplate, whose last
// six characters before the suffixLength last ones are "XXXXXX" and are replaced in place.
// Null when none can be made.
FILE* PlatformCreateTempFile(char* pathTemplate, int32_t suffixLength);
// The regular file opened for reading ("rb", links not followed) when neither it nor its
// folder can be written by the group or other users; null otherwise (*refused true when it
// exists but is open to others).
FILE* PlatformOpenProtected(const char* path, bool* refused);
