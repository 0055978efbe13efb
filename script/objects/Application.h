// The Application script object: the program as a whole (versions, languages, settings,
// running and usage times) with its 90 methods and the 26 global functions it registers.
#pragma once

#include <cstdint>

#include "script/engine/ScriptEngine.h"

void RegisterTypeApplication(ScriptState* state);
int32_t ScriptTagApplication();
void CollectKeywordsApplication(ScriptState* state);
// The application's storage area (Application.StorageArea), null before its first read.
const void* ScriptApplicationStorageArea();

// The language number of a two-letter code (any case) or -1: fr 0, en 1, it 2, de 3, es 4,
// jp 5, pt 6, nl 7, ar 8.
int16_t ScriptLanguageFromCode(const char* code);
// The code of a language number, "??" outside 0 to 8.
const char* ScriptLanguageCode(int16_t language);

// The embedded mode, in which Application.Exit returns instead of ending the program (the
// tests and the fuzz entry point set it; the program never does).
void SetApplicationEmbeddedMode(bool on);
bool IsApplicationEmbeddedMode();

// The developers' access word Application.GenerateManual asks for ("Quorbelin" until set; null
// restores it).
void SetManualAccessWord(const char* word);
const char* ManualAccessWord();

// Tests: the tick source and the sleep of the dates and waits (null: the toolkit's).
void SetScriptClockForTests(uint32_t (*ticks)(), void (*sleep)(int32_t ticks));
// Julian day of a time in seconds since 1970 (UTC), in double precision.
double ScriptJulianDay(double secondsSince1970);
// Today's Julian day number (GetJulianDay's).
int32_t ScriptTodayJulianDay();
