// The toolkit's preferences file "wixel.ini" (lines "section|key=value") and the
// usage statistics kept in it.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Decides the file's path (the preferences folder, then "wixel.ini"); from then on the
// path is decided again whenever the home folder changes or the file's folder is gone.
void InitPrefFilePath();
// Full path of the file, empty until InitPrefFilePath has built it.
const char* GetPrefFilePath();
// Forgets the decided path (the next use decides it again) and the usage clock.
void ResetPrefsState();

// Value of the first line "section|key=..." (at most size - 1 characters, always
// terminated) and its length; the default, copied the same way, when there is none.
int32_t GetPrefString(const char* section, const char* key, const char* defaultValue,
                      char* buffer, int32_t size);
// Leading decimal integer of the value (0 when there is none).
int32_t GetPrefInt(const char* section, const char* key, int32_t defaultValue);
// Rewrites the file with the new value: 1 written, 0 not. A section or key holding
// '|', '=', CR or LF, a value holding CR or LF, or a line longer than a read line
// (2047 characters) is refused and the file left alone. Once the path was asked for, a
// write that cannot reach the file is reported through IxelCollapse.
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

// The process locale's decimal point, read once and kept; '.' when the locale gives none.
uint16_t GetLocaleDecimalSeparator();

// First two characters of LANG, else "en" (buffer of 3); returns 1.
int16_t GetSystemLanguage(char* buffer);
void GetSystemVersionName(char* buffer);
