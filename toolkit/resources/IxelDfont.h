// TrueType/OpenType data ('sfnt' resources) from ".dfont" files.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// The 'sfnt' of the file whose 'head' macStyle equals the style; when none
// does, the last 'sfnt' of the file. Handle tagged 'Adf1', or null.
Handle GetDFontSfnt(const char* path, int16_t style);

// Walks the file's resource map and returns the last 'sfnt' whose style is
// the wanted one (any style for -1), or null.
Handle ProcessDFontRes(const char* path, int wantedStyle);

// One resource of `length` bytes at the stream's position: an 'sfnt' whose
// style matches replaces *kept (the previous one is released).
void ProcessDFontResource(ResType type, uint32_t length, FILE* stream, int wantedStyle, Handle* kept);
