// Platform services about the running program: its stored path, the file
// selector and the display window.
#pragma once

#include "toolkit/core/IxelTypes.h"

typedef Boolean (*FilePreviewProc)(const char* path);

// The stored path of the running program (set at start; by default the
// executable's own path).
void SetApplicationPath(const char* path);
void GetApplicationPath(char* buffer, int32_t size);  // always terminated within size

// Runs the platform's file selector with an optional preview callback;
// returns its result (0 when nothing was chosen).
int32_t RunPlatformFileSelector(const char* prompt, char* outPath, FilePreviewProc preview,
                                int32_t option);

// The selector the platform runs; tests install their own.
typedef int32_t (*PlatformFileSelectorProc)(const char* prompt, char* outPath,
                                            FilePreviewProc preview, int32_t option);
void SetPlatformFileSelector(PlatformFileSelectorProc proc);

// The record of the top-level window the toolkit draws in, or null before it exists.
void* GetDisplayWindowRecord();
