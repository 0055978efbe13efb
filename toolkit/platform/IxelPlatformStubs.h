// Small platform entries of the toolkit: the desktop region, the pointer obscured while
// typing, the mouse queries and the Linux answers of features this platform lacks.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/events/IxelBackEndServices.h"

// One region kept for the process: the screen rectangle once known, else empty.
RgnHandle GetDesktopRegion();
// Hides the pointer until the mouse moves (TextEdit calls it for each typed key).
void ObscureCursor();
Boolean IsCursorObscured();
// The global mouse position; a moved mouse ends the obscured state.
void GetGlobalMouse(Point* out);
void SetLastMousePosition(Point pt, Boolean notify);
Point GetLastMousePosition();

// Sound devices are chosen by name on this platform: nothing is listed.
Boolean SoundDeviceFormatQuery(int32_t device, int32_t* rate, int16_t* sampleSize);
int16_t SoundDeviceAvailable(const char* name);
int16_t SoundDeviceName(int32_t device, char* out);
double SoundOutputLatency();
int32_t SoundDeviceFormatCount(int32_t device);
Boolean SoundDeviceFormatAt(int32_t device, int32_t index, int32_t* rate, int16_t* channels, int16_t* bits);

// Called by every pointer and handle allocation; nothing here.
void PlatformMemoryHook();
// Ascending order of edge records by their second field, a float.
int CompareEdgeKeys(const void* a, const void* b);
