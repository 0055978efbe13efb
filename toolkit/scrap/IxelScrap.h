// Scrap (clipboard) of the toolkit: data of several four-character types.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"


// Empties the scrap.
OSErr ZeroScrap();
// Adds data of a type; data already there of that type is replaced.
OSErr PutScrap(int32_t length, OSType type, const void* data);
// Length of the data of that type, copied into the handle when one is given;
// noTypeErr when there is none. The offset, when asked for, is 0.
int32_t GetScrap(Handle h, OSType type, int32_t* offset);
// A copy of the scrap's whole content (null when empty); RestoreScrapHandle makes that
// copy the content again and frees it.
Handle GetScrapHandleCopy();
void RestoreScrapHandle(Handle copy);

// Engine wrappers: the scrap's data of a type (GetScrap); PoseScrapData puts a whole handle
// on it (paramErr for a null handle).
int32_t GetScrapData(Handle h, OSType type, int32_t* offset);
OSErr PoseScrapData(Handle h, OSType type);
