// Microtonal accidental ids.
#pragma once

#include <cstdint>

// True for the ids 1000 to 1357.
bool IsIdMicrotonal(int32_t id);
// Pitch deviation of microtonal accidental k (id - 1000).
int16_t GetValeurMicrotonale(int32_t k);
// The width of microtonal accidental kind k (id - 1000); 0 for a kind outside the list.
float LargeurAlteration(int32_t kind);
