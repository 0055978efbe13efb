// The clipboard (scrap): typed data blocks.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

void ZeroScrap();
// Appends data of a type; 0 or a negative code.
int32_t PutScrap(int32_t length, OSType type, const void* data);
// Length of the data of that type (copied into h when given); -102 when none.
int32_t GetScrap(Handle h, OSType type, int32_t* offset);
// A copy of the clipboard's content; RestoreScrapHandle puts it back and frees it.
Handle GetScrapHandleCopy();
void RestoreScrapHandle(Handle copy);
