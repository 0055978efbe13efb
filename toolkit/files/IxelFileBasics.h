// Path buffers, directory search records and the standard places of the file system:
// the home and documents folders, the special folders and the running program's path.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The home folder: HOME, the password entry's home, /home/USER or "/home", the first
// that opens. The documents folder: what xdg-user-dir names, home + "Documents",
// or home.
void GetHomeFolder(char* out, size_t size);
void GetDocumentsFolder(char* out, size_t size);

// Special folders 'docs', 'desk', 'ntwk', 'pref' and 'temp'; the domain is not used.
// On success the folder is registered in the folder table and its id and the
// toolkit's volume are given. -50 for another kind or no usable folder; -43 when it
// does not exist and create is off, or cannot be made; -120 when making it failed
// though it exists afterwards.
OSErr FindFolder(int16_t domain, OSType folderType, Boolean create, int16_t* volumeOut,
                 int32_t* folderIdOut);

// The running program's path, kept at start by KeepApplicationPath (tag 'appn'; read
// from /proc/self/exe while none is kept), and its folder with a trailing '/'.
// Buffers of kIxelPathBufferSize characters.
void KeepApplicationPath(const char* path);
Boolean GetApplicationPath(char* buffer);
Boolean GetApplicationFolder(char* buffer);
