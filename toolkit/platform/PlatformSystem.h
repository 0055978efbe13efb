// Small system queries of the X11 back end and the hand-over of files to the desktop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

enum : OSType { kGestaltFindFolder = 1 };
enum : OSErr { gestaltUndefSelectorErr = -5551 };

// Answers from a fixed table (1, 2, 3, 'appr', 'evnt', 'apvr', 'cbon', 'drag', 'qdtf',
// 'sysv'); -5551, the answer unchanged, for any other selector.
OSErr Gestalt(OSType selector, int32_t* response);

// The first two characters of LANG into out (3 bytes); "en" when it is missing or short.
void GetSystemLanguageCode(char* out);
// The locale's decimal point, read once and kept; '.' when the locale gives none.
uint16_t GetDecimalSeparator();
// No system setting exists: both texts (each may be null) become empty.
void GetSystemInternetSettings(char* proxy, char* noProxy);
Boolean IsOnRemovableVolume();
// The machine in one line: the distribution's two words from "lsb_release -d" (run with an
// argument vector, read through a pipe; "(Linux)" and "???" when it gives none), the sound
// library's version and the kernel's name, release, version and machine:
// "%s %s/ALSA %s/%s %s %s %s".
void GetSystemDescription(char* out, size_t size);
// Appends '/' when missing, the component, and '/' when the result lacks one; path is a
// buffer of kIxelPathBufferSize characters and is left as it is when the result would not fit.
void AppendPathComponent(char* path, const char* component);

// The desktop opener on the path, as its one argument: 0, or 1 when it cannot be run.
int16_t OpenWithSystemApplication(const char* path);
Boolean LaunchDocument(const char* path);
// Opens the folder that holds the path (a folder path ending in '/' is opened itself).
Boolean RevealInFileManager(const char* path);
// Starts the program with the document as its one argument: 0, or 1 when it cannot start.
int16_t LaunchApplicationWithDocument(const char* program, const char* document);
// 0, or -43 when the rename fails.
OSErr RenameFileTo(const char* oldPath, int16_t unused, const char* newPath);

void SetTextSmoothing(Boolean on, int16_t threshold);
void GetTextSmoothingThreshold(int16_t* threshold);
Boolean GetTextSmoothing();

// Runs the platform's font chooser on a font name (buffer of 256), size and style;
// true when the user chose a font.
Boolean RunFontChooser(char* fontName, int16_t* fontSize, int16_t* fontStyle);

// Tells the system that a large block is written whole soon: it may lay it in with large
// pages, a fault every 2 MB rather than every 4 KB; nothing where it cannot.
void AdviseLargeBlock(void* block, size_t size);
// Lays in the pages of a block about to be written whole in one call, rather than one
// fault a page as it fills; nothing where the system cannot.
void PrefaultBlock(void* block, size_t size);
// Gives the whole pages inside a block back to the system; they read as zeros afterwards.
void ReleaseBlockPages(void* block, size_t size);
