// File types from the shared MIME database and their icons from the hicolor theme, read
// directly from the data folders (~/.local/share/, /usr/local/share/, /usr/share/).
// Defined in toolkit/x11/.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

constexpr size_t kMimeTextSize = 256;  // type and description buffers

// The type that a globs or globs2 file gives the extension: 1 and the type (at most
// kMimeTextSize - 1 characters) in outType, else 0.
int16_t FindMimeTypeInGlobs(const char* globsPath, const char* extension, char* outType);
// The same over the text of a globs file (zero-terminated).
int16_t FindMimeTypeInGlobsText(const char* text, const char* extension, char* outType);
// 0 when no globs file knows the extension; else 1 with the type's description (French,
// English, British English, then the plain comment) or the type itself.
int16_t GetMimeDescription(const char* extension, char* outText);
// Reads a type package of the program's own (the shared MIME database's package format): its
// globs and descriptions then come before the machine's for the extensions it names. False
// when the file cannot be read or holds no type; a package added twice counts once.
bool AddOwnMimePackage(const char* path);
// The description held by the text of a type's XML file: true and the text, else false.
bool FindMimeComment(const char* xml, char* outText);
// Draws the desktop's 64 x 64 icon of the file's type into rect of the current port: 1, or 0
// when the type or its icon is unknown.
int16_t DrawFileTypeIcon(const char* path, const Rect* rect);
