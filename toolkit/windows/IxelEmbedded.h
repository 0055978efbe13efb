// Embedded windows: toolkit windows attached to native windows of a host program, each
// under a key the host chooses. This program never turns the embedded mode on.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct IxelWindowRecord;

struct EmbeddedWindowEntry {
  int32_t key;
  IxelWindowRecord* window;
  uint8_t reserved[16];
  void* userData;
  int32_t reserved2;
  EmbeddedWindowEntry* next;
};

Boolean IsEmbeddedMode();
// The click the host passed in while the toolkit waited; cleared by Button in embedded mode.
Boolean IsEmbeddedClickPending();
void SetEmbeddedClickPending(Boolean pending);

// 0; a key already attached keeps its entry and window. Nothing is attached when the entry
// cannot be allocated.
int32_t AttachEmbeddedWindow(int32_t key, void* hostWindow);
void DetachEmbeddedWindow(int32_t key);
// 1.
int32_t DetachAllEmbeddedWindows();
// Follows the host area: the origin, then (when the size changed, or with force) the store,
// the port, the regions and the loading placeholder.
void ResizeEmbeddedWindow(int32_t key, Boolean forceOrigin);
EmbeddedWindowEntry* FindEmbeddedWindow(int32_t key);
IxelWindowRecord* GetEmbeddedWindow(int32_t key);
void* GetEmbeddedUserData(int32_t key);
void SetEmbeddedUserData(int32_t key, void* data);
// 0 when none.
int32_t GetEmbeddedKeyOfWindow(const IxelWindowRecord* window);
int32_t GetEmbeddedKeyOfPlatformWindow(const void* platformWindow);
int32_t FindEmbeddedAtPoint(int16_t h, int16_t v);
void GetEmbeddedOrigin(int32_t key, int16_t* h, int16_t* v);
// (0, 0, height, width) of the host area, empty when none.
void GetEmbeddedBounds(int32_t key, Rect* out);
typedef void (*EmbeddedResizeProc)(int32_t key);
void SetEmbeddedResizeCallback(EmbeddedResizeProc proc);
// Clears the pending click.
void ResetEmbeddedState();

// The host side, kept by the platform layer: the global rectangle of a host's area. Unset,
// no host answers and the calls above find no area.
typedef Boolean (*EmbeddedHostAreaProc)(void* hostWindow, Rect* out);
void SetEmbeddedHostAreaProc(EmbeddedHostAreaProc proc);
// The loading text's size in an area of that size.
int16_t EmbeddedPlaceholderTextSize(int16_t width, int16_t height);
