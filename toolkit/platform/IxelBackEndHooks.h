// Small back-end entries of the graphics, cursor, sound and file side that the toolbox
// managers call: forwarders, constants, and the answers of features Linux lacks.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Forwarders and constants (OpenURL is toolkit/files/IxelOpenURL.h).
int16_t PlayBeepSound();
// The millisecond clock with its top bit cleared.
int32_t GetMillisecondsPositive();
// A byte the scripts set and read back.
void SetScriptFlag(uint8_t flag);
uint8_t GetScriptFlag();
// 1, 1, 0, 0 for indexes 0 to 3 (index 2, a platform polygon filler, is absent), 0 beyond.
int32_t GetPlatformCapability(int32_t index);
void GetDefaultThemeName(char* out);
int32_t GetFrameMetric();
int32_t GetPlatformMemorySize();
// The screen rectangle; the depth reported, 8.
int16_t GetScreenInformation(Rect* out);

// Entries with nothing to do on Linux.
void PlatformNoOp();
int16_t PlatformCursorNumber(int16_t number);
// Clears both outputs; 0 displays.
int32_t QueryDisplayList(int32_t* count, void** list);
void UpdateDisplayList();
void ReleaseDrawAreaHook(void* area);
// The third argument in the high half of the result.
int32_t PlatformRegionHook(int32_t a, int32_t b, int16_t c);
// File-selector hooks: 0 (not available).
int32_t FileSelectorSpecialFolderItem(int32_t index, char* path);
int32_t MoveFileToTrash(const char* path);
int32_t GetFileColourLabel(const char* path);
int32_t FileSelectorFileOperation(int32_t operation, const char* from, const char* to);
int32_t FileSelectorSystemPreview(const char* path, const Rect* rect);
uint32_t FileSelectorOptionFlags();
// Copies the path unchanged when out is given; 0.
int32_t ResolveAliasPath(const char* path, char* out, int32_t size);
// -1: no scripts folder of the platform.
int32_t GetPlatformScriptsPath(char* out, int32_t size);
void* FileManagerHook(const char* path);
