// Platform entries of the toolbox managers that the X11 back end answers itself: opening
// documents with programs, moving files, reading listings, the text-input spot and the
// small constant answers.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Starts the application on the document in the background (each an argument of its own,
// no shell); true when it started.
Boolean PlatformOpenDocumentWithApplication(const char* application, const char* document);
// The desktop's opener on the path; true when it could not be started.
Boolean PlatformOpenWithSystemApplication(const char* path);
// The desktop's opener on the folder of the path, and on the document; true when started.
Boolean PlatformRevealInFileManager(const char* path);
Boolean PlatformLaunchDocument(const char* path);

// Renames, else copies (every write and the close checked) and then removes the source;
// false, with the source kept and no partial copy left, when the move fails.
Boolean PlatformMoveFile(const char* from, const char* to);

// Copies word `word` (from 0) of line `line` (from 0) of text into buffer (at most 1,023
// characters and a terminator): every blank or control character separates words, CR, LF,
// CR LF and LF CR end lines. False for an empty line or a word past the line's end.
Boolean GetTextLineWord(const char* text, int32_t line, int32_t word, char* buffer);

// Font files of toolkit folders are not added on this platform: -50 and 0.
OSErr AddFontFileHook(const char* name, int32_t ignored, int16_t folderIndex, Boolean privateFont);
int16_t FontFileAvailable(const char* name);

// Where typed text is shown; nothing on this platform reads it.
struct TextInputSpot {
  int16_t x, y;
  int16_t font, size;
  uint8_t face;
};
void SetTextInputSpot(int16_t x, int16_t y, const TextInputSpot* style);
void GetTextInputSpot(TextInputSpot* out);

void GetVideoEncoderName(char* buffer);

// Theme font info: 0 on this platform. The language's font name from the font layer.
int16_t GetThemeFontHook();
int16_t GetLanguageFontHook(int16_t language, char* name);
// The display window's title.
void SetTitleHook(const char* title);

// Devices and the screen: one device, 96 dpi (asked once), no device scaling.
void GetMainDeviceBounds(Rect* out);
void GetScreenResolution(int16_t* h, int16_t* v);
int32_t GetDeviceScalePercent();
void GetDisplayWindowRect(void* platformWindow, Rect* out);
// Capabilities: outline text and the font back end are there; every event kind is selected.
Boolean HasOutlineText();
Boolean FontBackendAvailable();
int32_t GetEventMaskHook();
// Handle 0 raises the display window; other handles do nothing.
void BringApplicationToFront(void* platformWindow);
