// Interface word dictionary: "English = translation" entries and the word-sequence
// substitution of interface texts that have no translation of their own.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// One entry; the texts are pointer blocks owned by the dictionary.
struct EntreeDictionnaire {
  Ptr source[2];      // variant 0: second alternatives, variant 1: first ones
  Ptr cible[2];
  uint8_t joints[5];  // J1..J5, from the stars of both sides
};

enum { kJ1 = 0, kJ2, kJ3, kJ4, kJ5 };

// Parses one line (nothing without "=") and appends its entry; a null dictionary is made.
void AjouteEntreeDictionnaire(Handle* dictionary, const char* line);
// The two variants of one side (pointer blocks the caller frees) and its stars.
void ParseTermeDictionnaire(const char* text, int32_t length, Ptr outVariants[2],
                            bool* starAtStart, bool* starAtEnd, bool* glued);
// A new zero-terminated text (pointer block); outCount: characters taken from entries.
Ptr SubstitueTexteDictionnaire(Handle dictionary, const char* text, int16_t variant,
                                 int32_t* outCount);
void LibereDictionnaire(Handle dictionary);
// Appends one character to a zero-terminated text that has room for it.
void AjouteCaractere(char* text, char character);
