// Folders: the process-wide folder table (small integer ids for folder paths),
// the current folder by path or id, the folder stack, the saved folder and the
// toolkit's standard folders.
//
// Path buffers passed to these calls hold kIxelPathBufferSize characters unless
// a size is given. Folder paths end with '/'.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/files/IxelFileBasics.h"

// Volume value the toolkit hands out for its single volume.
enum : int16_t { kToolkitVolume = 1562 };

// Standard folders.
enum : int16_t { kStartFolder = 0, kApplicationFolder = 1, kSystemFolder = 2 };

struct FolderSpec {
  int32_t folderId;
  int16_t volume;
  char* path;  // null, or a buffer of kIxelPathBufferSize characters
};

// Folder table. GetFolderIDForPath expects the caller to hold LockFileMutex;
// paths are compared without regard to letter case and stored with a trailing
// '/'. Returns 0 for a null path or one of kIxelPathBufferSize characters or more.
int32_t GetFolderIDForPath(const char* path);
int LookupFolderPath(int32_t id, char* buffer);
const char* GetFolderPathPtr(int32_t id);

// Current folder.
char* GetCurrentDirPath(char* buffer, int32_t size);
int ChdirPath(const char* path);
OSErr GetCurrentFolderSpec(FolderSpec* folder);
OSErr GetCurrentVolAndDir(int16_t* volumeOut, int32_t* idOut);
OSErr GetCurrentFolderIDAndPath(char* pathOut, int32_t* idOut);
int GetCurrentFolder(int16_t* volumeOut, char* pathOut, int32_t* idOut);
int GetCurrentFolderPath(char* buffer);
OSErr ChangeFolderSpec(const FolderSpec* folder);
OSErr ChangeFolder(const char* path, int32_t id);
OSErr SetCurrentFolderPathOrID(const char* path, int32_t id);
OSErr SetCurrentFolderByID(int16_t volume, int32_t id);
OSErr SetDefaultVolume(int16_t volume, int32_t id);
OSErr SetCurrentFolderByPath(int32_t baseId, const char* path);
Boolean ChangeToFolderPath(const char* path);
OSErr ChangeToSubfolder(int16_t volume, int32_t parentId, const char* name);
char* GetFolderPathByID(int16_t volume, int32_t id, char* buffer);
OSErr DirCreate(int16_t volume, int32_t parentId, const char* name);
Boolean IsCurrentFolderKnown();
void SetToolkitVolume(int16_t* volumeOut);

// Folder stack and the saved folder.
void PushPath(const char* label);
OSErr PopPath(const char* label);
int32_t GetFolderStackDepth();
// Label of entry n from the top (0 = top), zero-terminated; null beyond the depth.
const char* GetFolderStackLabel(int32_t n);
void PreservePath();
void RestorePath();

// Standard, temporary, open and save folders.
void InitStandardFolders();
void EnsureStandardFolders();
OSErr ChangeToStandardFolder(int16_t index);
char* GetSystemFolderPrefPath(char* buffer);
Boolean SearchFolderTree(const char* folder, const char* name);
void SetOpenFolderID(int32_t id);
int32_t GetOpenFolderID();
void SetSaveFolderID(int32_t id);
int32_t GetSaveFolderID();
OSErr UseTemporaryFolder();
void SetTemporaryFolder(int16_t volume, int32_t id);
char* GetTemporaryFolderPath(char* buffer, int32_t size);
// A new folder of mode 0700 inside the temporary folder (else TMPDIR, else /tmp), named prefix and
// six random characters, for files no other user may see or replace; false, out empty, when it
// cannot be made.
bool MakePrivateTemporaryFolder(const char* prefix, char* out, int32_t size);
// Forgets the temporary folder: the next use decides it again.
void ResetFolderChoices();

// Drive-letter volumes (none on this platform).
int16_t GetVolumeCount();
Boolean IsVolumeReady(int16_t n);
int16_t GetCurrentVolume();
int16_t NextReadyVolume();
Boolean SelectVolume(int16_t n);
int GetCurrentVolumeRootPath(char* buffer);
int ChdirOnCurrentVolume(const char* path);
