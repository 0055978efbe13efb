// The platform side of toolkit windows: update rectangles merged by least waste and flushed
// to the screen, the root surface size, window bounds, live dragging, show and hide
// transitions and drawers kept beside their parents.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/events/IxelBackEndServices.h"

struct IxelWindowRecord;
struct PortRecord;

// ---- Window hooks (one X window for all toolkit windows: most do nothing) ----

void SetPlatformFocusStub(void* platformWindow);
// Frame rectangle, platform handle 1 and the backing store of the content and frame;
// -108 when the store cannot be made.
OSErr NewWindowBackend(IxelWindowRecord* window, const Rect* bounds, IxelWindowRecord* behind);
void WindowOrderBackend(IxelWindowRecord* window, IxelWindowRecord* behind);
void RaiseWindowBackend(IxelWindowRecord* window);
void DisposeWindowBackend(IxelWindowRecord* window);
void SetPlatformWindowEffect(IxelWindowRecord* window, Boolean on);
// Grow outline while a window is resized; nothing is drawn on this platform.
void ShowGrowOutline(IxelWindowRecord* window, const Rect* outline);
// Redraws the screen while a modal loop resizes windows; installed by the application.
typedef void (*ModalUpdateProc)(IxelWindowRecord* window);
void SetModalUpdateProc(ModalUpdateProc proc);
ModalUpdateProc GetModalUpdateProc();

// ---- Update rectangles ----

// Area of the union less both areas.
int64_t UnionWaste(const Rect* a, const Rect* b);
// Into slots (empty when free): the first empty slot, or the first that meets r or wastes
// under 100 pixels with it; else the slot of least waste takes the union.
void MergeRectIntoSlots(Rect* slots, int32_t count, const Rect* r);
// Copies the used slots into out (at most max of them); how many are used.
int32_t CopyUsedSlots(const Rect* slots, int32_t count, Rect* out, int32_t max);
// Inclusive coordinates of the port's pixel map; window rectangles are kept global.
void AddUpdateRectToPort(PortRecord* port, int16_t left, int16_t top, int16_t right, int16_t bottom);
// The screen port's own update slots.
Rect* GetScreenPortUpdateRects();
void InvalidateAllWindows();

// ---- The root surface ----

// Negative sizes take the display window's size; 0 x 0 only forces the next call; each
// side is at least 64 (64 x 64 without a display window).
void ResizeRootSurface(int16_t width, int16_t height);
void ApplyDisplayScaleToWindows();

// ---- Window geometry ----

// rect is the new global content rectangle.
void SetWindowBounds(IxelWindowRecord* window, void* reserved, const Rect* rect, Boolean modalUpdate,
                     Boolean scrollBars, Boolean force, Boolean relinkDrawers);
// Moves the window with the mouse while a button is down; true.
Boolean DragWindowFrame(IxelWindowRecord* window, Point start, const Rect* limit);

// ---- Show and hide ----

void BeginPlatformChange(IxelWindowRecord* window);
void EndPlatformChange(IxelWindowRecord* window);
void ShowHideWindowBackend(IxelWindowRecord* window, Boolean show);
// Frames (ticks) of a transition at the speed, after the 'tval' 2 preference.
int32_t TransitionTicks(int16_t speed);
// Part of the window shown during a transition (store coordinates at the window's place).
void SetWindowReveal(IxelWindowRecord* window, int16_t x, int16_t y, int16_t width, int16_t height,
                     int16_t sourceX, int16_t sourceY, Boolean refresh);

// ---- Drawers ----

void SetDrawerParent(IxelWindowRecord* drawer, IxelWindowRecord* parent);
void OpenDrawer(IxelWindowRecord* drawer);
void CloseDrawer(IxelWindowRecord* drawer);
void CloseDrawersOf(IxelWindowRecord* window);
void RelinkDrawerWindow(IxelWindowRecord* window);
