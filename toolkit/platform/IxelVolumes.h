// Volumes shown by the file selector, free space, and handing files and addresses
// to the desktop's programs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct VolumeEntry {
  char path[781];  // zero-terminated
  char name[781];
  uint8_t removable;  // 1 for mount points under /media
};
static_assert(sizeof(VolumeEntry) == 1563);

// The list (tag 'hvlm'): "Home" first, then the mount points of /etc/mtab beginning
// with /media or /mnt, named after their last part. Every accessor builds it first
// when it does not exist; DisposeVolumeList forgets it.
void BuildVolumeList();
void DisposeVolumeList();
// (The drive-letter count of the file manager is GetVolumeCount.)
int32_t GetVolumeListCount();
int32_t VolumeIndexForName(const char* name);  // -1 when absent
int32_t VolumeIndexForPath(const char* path);  // -1 when absent
// Copies the path of the named volume (at most size bytes, terminated): 1; else
// copies the name itself: 0.
int16_t VolumePathForName(const char* name, char* out, size_t size);
uint8_t IsRemovableVolume(const char* path);  // 0 when absent
// Name (781 bytes), removable flag, free bytes (-1 when the file system cannot be
// examined) and block-device size (0 when the path is none); false for a bad index.
bool GetVolumeInfo(int32_t index, char* outName, uint8_t* outRemovable, float* outFreeBytes,
                   float* outSize);
// Free bytes of the file system of the current folder; 0 (with "statvfs err" on
// the standard output) when it cannot be examined.
float GetFreeDiskSpace();

// Opens a path or address with the desktop's opener, as its one argument; false when
// the opener could not be started.
bool OpenWithDesktop(const char* pathOrUrl);
// A text with "://" is opened as it is, any other as "http://" + text. Returns 1.
int16_t PlatformOpenURL(const char* text);
// Starts the application in the background with the file as its one argument;
// 1 when it could not be started.
int16_t OpenFileWithApplication(const char* application, const char* file);
