// The user's Themes folder, installing themes, choosing and loading the current theme,
// and the theme's background picture.
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"

struct PortRecord;

typedef void (*ThemeStartupHook)(Collection theme);
// Called with each theme's name, 0, its collection and the data; 0 stops the listing.
typedef Boolean (*ThemeIteratorProc)(const char* name, int16_t index, Collection theme, void* data);

// The current theme, null before the first load; owned here.
Collection GetCurrentTheme();
const char* GetCurrentThemeName();
Boolean IsCustomTheme();

Boolean SetThemeDir();
const char* GetThemeFolderPath();
void InstallThemes();
Collection LoadTheme(const char* name, Boolean cut);
int16_t SetCurrentTheme(const char* name);
void InitThemes();
void SetThemeStartup(const char* name, ThemeStartupHook hook);
void RefreshThemeWindows();
OSErr GetThemeScrollBarArrowStyle(int16_t* style);
OSErr IxelIterateThemes(ThemeIteratorProc proc, void* data);

// A new offscreen holding the theme's background picture, or null; the caller
// disposes it (DisposeThemePort).
PortRecord* GetThemeBackgroundPort();
void DisposeThemePort(PortRecord* port);
// Paints the background picture over screen (w x h) of the destination port: stretched
// over it extended up by menuBarHeight when 'tval' 0 is 1, else tiled. The number of
// copies made (0 without a picture that has pixels).
int32_t DrawThemeBackgroundInto(PortRecord* destination, int16_t width, int16_t height,
                                int16_t menuBarHeight);
// Paints the back end's desktop port (GetDesktopPort): the background picture, else the
// desktop pattern, blue on white.
void DrawThemeDesktopBackground();
// Disposes the current theme and forgets the background cache (tests, shutdown).
void DisposeCurrentTheme();
