// The scrap: data of several types put together for the clipboard.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// GetScrap result when the scrap holds no data of the type.
constexpr int32_t noTypeErr = -102;

// Length of the scrap data of the type, or noTypeErr; when destination is
// given the data are copied into it (resized). offsetOut receives the data's
// offset in the scrap. A failed resize gives the memory error.
int32_t GetScrap(Handle destination, ResType type, int32_t* offsetOut);
// Appends length bytes of a type to the scrap; 0 or an error code.
OSErr PutScrap(int32_t length, ResType type, const void* source);
