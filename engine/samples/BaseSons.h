// Entries of the installed sound bank.
#pragma once

#include <cstdint>

// Copies the name (at most 254 characters) of the entry nearest to a sound number into
// `name` (255 bytes); "???" and false when the bank is empty.
bool FindNearestSoundBaseEntry(int32_t number, char* name);
