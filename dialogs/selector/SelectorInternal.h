// Not for use outside dialogs/selector/: the selector's shared helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// Makes the folder current: 0, or the error.
int32_t EnterSelectorFolder(const char* path);
struct SelectorState;
// The text of an edit field of the state's dialog into text (size bytes); false without one.
bool ReadSelectorEditText(const SelectorState* state, int16_t item, char* text, size_t size);
// Puts text into an edit field of the state's dialog, the caret at its start.
void WriteSelectorEditText(const SelectorState* state, int16_t item, const char* text);
// The item number of the name field, -1 when the dialog has none (not saving).
int16_t SelectorNameFieldItem(const SelectorState* state);
// Appends text when it fits in the buffer of size bytes (never cut); false otherwise.
bool AppendSelectorText(char* buffer, size_t size, const char* text);
// The folder table's id of a folder path (0 when it does not fit).
int32_t RegisterSelectorFolder(const char* path);
// A file path's folder (with '/'), base name and extension (after the last '.', which may be
// the first character when dotAtStart), each buffer of size bytes; false when none fits.
bool SplitSelectorPath(const char* path, bool dotAtStart, char* folder, char* base, char* ext, size_t size);
// Whether the platform has a system search tool.
bool SelectorHasSystemSearch();
// Little-endian 16-bit numbers of the settings file; false at the end of the file.
bool WriteSelectorU16(FILE* file, uint16_t value);
bool ReadSelectorU16(FILE* file, uint16_t* value);

// Resets of the selector's process-wide state, called by ResetSelectorGlobals.
void ResetSelectorListing();
void ResetSelectorSettings();
void ResetSelectorSearch();
void ResetSelectorHistory();
void ResetSelectorRun();

struct DialogRecord;
// The mouse in the dialog's coordinates.
Point SelectorMouseIn(DialogRecord* dialog);
// Lays the running dialog's items out for its window's size.
void LayoutSelectorDialog(SelectorState* state);
// The number of records of a file-type filter list (0 for null).
int32_t FileTypeCount(Handle typeFilter);
