// Window settings read from resources ('wicn', 'wcic', 'wwnd') and the windows that
// carry pop-up menus, kept out of the window list.
#pragma once

#include <cstdint>

#include "toolkit/windows/IxelWindows.h"

constexpr int16_t kNoThemeIconId = -9999;
constexpr int16_t kNoThemeColorId = -9997;
constexpr int32_t kWindowFlag40 = 0x40;

void LoadWindowThemeIds(WindowPtr window, int16_t resourceId);
void LoadWindowFlags(WindowPtr window, int16_t resourceId);
void SetWindowThemeIconId(WindowPtr window, int16_t id);
void SetWindowThemeColorId(WindowPtr window, int16_t id);
void SetWindowFlags40(WindowPtr window, Boolean appearance, Boolean frame);
void ZoomIfNotZoomed(WindowPtr window);
void UnzoomIfZoomed(WindowPtr window);

// A window for a pop-up menu (class 10 to 13); the second argument is not used.
WindowPtr NewMenuWindow(const Rect* bounds, void* unused, int16_t windowClass);
void DisposeMenuWindow(WindowPtr window);
// The menu code's names for the same two calls.
inline WindowPtr NewMenuPaneWindow(const Rect* bounds, void* unused, int16_t windowClass) {
  return NewMenuWindow(bounds, unused, windowClass);
}
inline void DisposeMenuPaneWindow(WindowPtr window) {
  DisposeMenuWindow(window);
}
// First window of the menu-window list, newest first.
WindowPtr FirstMenuWindow();

// The window stored under 'drwr'/'fthr' in the window's properties, or null.
WindowPtr GetDrawerParent(WindowPtr window);

Boolean ChooseFontDialog(char* fontName, int16_t* fontSize, int16_t* fontStyle);

// Called by the Dialog Manager when a dialog is made; nothing to do.
void WindowSettingsDialogHook(WindowPtr dialog);
