// Entries of the installed sound bank.
#pragma once

#include <cstdint>

// Copies the name (at most 254 characters) of the entry nearest to a sound number into
// `name` (255 bytes); "???" and false when the bank is empty.
bool FindNearestSoundBaseEntry(int32_t number, char* name);
// "%s (Vers %s)" with the installed sound base's name ("<Not inited>" when none was set up)
// and its version, into buffer (256 bytes).
void GetTexteBaseDeSon(char* buffer);
