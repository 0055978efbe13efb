// The one-value dialogs (1009: OK, Cancel, the value, the prompt) and the edit field typed in
// place over a rectangle.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Edits the UTF-8 text in place: size is the buffer's, terminator included (the typed text is
// cut to size - 1 bytes at a character boundary). The buffer changes only on OK; true then.
bool AskText(const char* prompt, char* text, int32_t size);
// The same with message n as the prompt.
bool AskTextById(int16_t message, char* text, int32_t size);
// A number typed as text: a buffer of at least 10 bytes, at most 9 characters kept.
bool AskValueText(const char* prompt, char* text);
// The value asked as text; a text that is not a number keeps it (still true on OK).
bool AskShortValueText(const char* prompt, int16_t* value);
bool AskFloatValue(const char* prompt, float* value);
// Numbers and ranges ("1-3, 5, 8-") from 1 to count: a 'semt' handle of int16 numbers as typed
// (the caller disposes it), empty for an empty answer; null when cancelled or when a token's
// first number lies outside 1..count.
Handle AskNumberList(const char* prompt, const char* initial, int16_t count);
// The list read from a text (what AskNumberList does with the answer).
Handle LitListeNombres(const char* text, int16_t count);

// Input filters of the edit field: whole numbers, whole numbers of no sign, decimals; with
// kFiltreChampLignes Return and Enter type a line break; kFiltreChampCentre centres the text.
constexpr int32_t kFiltreEntiers = 0x156, kFiltreNaturels = 0x176, kFiltreDecimaux = 0x56,
                  kFiltreChampLignes = 0x200, kFiltreChampCentre = 0x400;

// An edit field over rect (the current port's coordinates) for the text, a buffer of
// bufferSize bytes: the key that ended the edit (3 Enter, 9 Tab, 13 Return, 27 Escape or no
// field, 125 down, 126 up; 0 for a click outside, its point in *click, else 0 there). The
// typed text is copied back whatever the key. onChange gets the text after every key. With a
// growth, its rule gets the text after every key and may enlarge the rect it is given; the
// field then takes that rect, which growth->rect holds at the end.
struct FieldGrowth {
  bool (*grow)(const char* text, Rect* rect) = nullptr;
  Rect rect{};
};
int16_t RunEditFieldDialog(const Rect* rect, bool frame, char* text, Point* click, int32_t bufferSize,
                           bool selectAll = true, int32_t filter = 0, void (*onChange)(const char*) = nullptr,
                           FieldGrowth* growth = nullptr);
// A number edited in place: the typed value held to [min, max] whatever key ended the edit.
int32_t EditBoundedIntInRect(const Rect* rect, bool frame, int32_t value, int32_t min, int32_t max,
                             void (*onChange)(const char*) = nullptr);
// A number edited in place; the old value after Escape or a text that is not a number. The
// ending key in *endKey when given.
int16_t EditShortInRect(const Rect* rect, bool frame, int16_t value, int16_t* endKey = nullptr,
                        void (*onChange)(const char*) = nullptr);
int32_t EditIntInRect(const Rect* rect, bool frame, int32_t value, int16_t* endKey = nullptr,
                      void (*onChange)(const char*) = nullptr);
float EditFloatInRect(const Rect* rect, bool frame, float value, int16_t* endKey = nullptr,
                      void (*onChange)(const char*) = nullptr);
