// File access used by the Resource Manager, kept in one place so that the
// toolkit's own file calls can take over without touching the manager.
#pragma once

#include <cstdio>
#include <cstdint>

// Opens a resource file by name along the search path (current folder first).
// Fills folderOut (with its trailing '/') and fileOut (the name opened), each
// of size bytes. Null when the file cannot be opened.
FILE* ResIOOpenInSearchPath(const char* name, const char* mode, char* folderOut,
                            char* fileOut, size_t size);

// Opens path with mode; null on failure.
FILE* ResIOOpenPath(const char* path, const char* mode);

// Creates a new file at path for writing (mode 0666 filtered by the umask).
FILE* ResIOCreatePath(const char* path);

// Joins folder and name into out (size bytes); a name starting with '/' is
// taken as it stands. False when the result would be cut.
bool ResIOJoinPath(char* out, size_t size, const char* folder, const char* name);

// Size of an open stream, its position kept; -1 on failure.
int64_t ResIOStreamSize(FILE* f);

// Flushes f and its data to disk and closes it; false on any failure.
bool ResIOSyncClose(FILE* f);

bool ResIORename(const char* from, const char* to);
bool ResIODelete(const char* path);
bool ResIOExists(const char* path);
bool ResIOIsFolder(const char* path);
bool ResIOMakeFolder(const char* path);
