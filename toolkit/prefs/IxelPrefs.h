// The toolkit's preferences file "wixel.ini" (lines "section|key=value") and the
// usage statistics kept in it.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Builds the file's path once (the preferences folder, then "wixel.ini").
void InitPrefFilePath();
// Full path of the file, empty until InitPrefFilePath has built it.
const char* GetPrefFilePath();

// Value of the first line "section|key=..." (at most size - 1 characters, always
// terminated) and its length; the default, copied the same way, when there is none.
int32_t GetPrefString(const char* section, const char* key, const char* defaultValue,
                      char* buffer, int32_t size);
// Leading decimal integer of the value (0 when there is none).
int32_t GetPrefInt(const char* section, const char* key, int32_t defaultValue);
// Rewrites the file with the new value: 1 written, 0 not. A section or key holding
// '|', '=', CR or LF, a value holding CR or LF, or a line longer than a read line
// (2047 characters) is refused and the file left alone.
int16_t SetPrefString(const char* section, const char* key, const char* value);

// Value of "Chemin" in section "WIXEL" (buffer of 255); true when not empty.
Boolean GetIxelSystemPath(char* buffer);

void StartUsageStats();
void EndUsageStats();
// Each output optional; returns 1.
int16_t GetUsageStats(int32_t* seconds, int32_t* runs, int32_t* abnormalEnds);

// The main window's last area in interface units, kept on the screen.
Boolean LoadWindowArea(Rect* area, Boolean* maximised);
void SaveWindowArea(const Rect* area, Boolean maximised);

// First two characters of LANG, else "en" (buffer of 3); returns 1.
int16_t GetSystemLanguage(char* buffer);
void GetSystemVersionName(char* buffer);
