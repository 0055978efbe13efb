// The "$W" link of a text: the address that follows the code, opened in the browser.
#pragma once

#include <cstdint>

// Buffer of the address after "$W", terminator included.
constexpr int32_t kTailleLienTexte = 256;

// The bytes after the first "$W" of the text's plain part up to the first byte below "!"
// (at most size - 1); true when the text holds such a word and it is an http or https
// address.
bool LienDansTexte(const char* text, char* out, int32_t size);
// True when the text's "$W" address was handed to the browser.
bool OuvreLienTexte(const char* text);
