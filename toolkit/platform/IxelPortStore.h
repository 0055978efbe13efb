// The back end's side of drawing ports: the screen port, the per-port platform area,
// the pixel stores and the changed areas that reach the screen at the next refresh.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// The port of the whole display (template of every new port).
PortRecord* GetScreenPort();
// Per-port initialisation: scale stored, store and origin cleared, pixelBase the marker 1.
void InitPortPlatform(PortRecord* port, int16_t scale);
// The same at the default window scale.
void InitPortPlatformDefaultScale(PortRecord* port);
// Disposes of the pixel patterns, clears the alpha plane, frees the store.
void ClosePortPlatform(PortRecord* port);
// Frees the store (a KelvoDrawArea) of any port but the screen port, then lets go of
// the port's shared platform object.
void ReleasePortDrawArea(PortRecord* port);
void KelvoDisposePortDrawArea(PortRecord* port);
// Lets go of the port's use of the shared platform object and clears the reference.
void ReleasePortSharedBlock(PortRecord* port);
// Makes a store of width x height units (the frame insets added outside frame mode)
// at the port's scale and depth, the old pixels copied at offset (dx, dy) units; the
// screen port's store is the screen buffer (ResizeScreenBuffer).
// Without force nothing happens when the port has no store or the size is the same.
// Returns 0, or -108 (the port unchanged) when the size passes 32767 device pixels or
// memory is short. The caller holds the memory lock.
OSErr ResizeWindowBackingStore(PortRecord* port, int16_t width, int16_t height, int16_t dx,
                               int16_t dy, Boolean force);
// The port's cached text value becomes -1 (the store was remade).
void ResetPortTextCache(PortRecord* port);
// Brings the port's global origin up to date; nothing to do on this platform.
void RefreshPortOrigin(PortRecord* port);
void CopyPortPlatformState(PortRecord* dst, const PortRecord* src);
// The platform's own display scale in percent.
int32_t GetDevicePercent();
// The scaled blit's surface: its size in device pixels (0 and zero sizes: this platform keeps
// no such surfaces) and its blit (nothing here).
int32_t PlatformSurfaceSize(const void* surface, int32_t* width, int32_t* height);
void PlatformSurfaceBlit(PortRecord* destination, const void* surface, const Rect* source,
                         const Rect* dest, int32_t option);

// Reports a changed rectangle (pixel-map coordinates of the current port, inclusive
// right and bottom): nothing without a current port or when all four are 0. Windows, the
// root record and the screen port keep theirs (AddUpdateRectToPort); other ports share five
// slots, clipped to the port, merged by least waste.
void InvalRectCoords(int16_t left, int16_t top, int16_t right, int16_t bottom);
// The kept update rectangles and the number of reports since the last clear.
int32_t GetUpdateRects(Rect* out, int32_t max);
int32_t GetInvalRectCount();
void ClearUpdateRects();

// Installs the span filler, pixel reader and span mover of the rasterizer.
void KelvoInstallDrawCallbacks(int16_t mode);
void SetDrawingReadyFlag();
Boolean GetDrawingReadyFlag();
void SetPlatformStartupSwitches(int16_t flag, int16_t value);

// Waits for X input at most ticks (1/60 s) and pumps it; without a display it sleeps
// one tick at most, so that callers look at their queue again.
void PlatformWaitEvent(int16_t ticks);
// A wait of a millisecond at most for input (at once without a display).
void PlatformWaitEventBrief();
