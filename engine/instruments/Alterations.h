// Names of the microtonal accidental kinds (id - 1000).
#pragma once

#include <cstdint>

// The name of microtonal accidental kind k (id - 1000) into out.
void NomAlterationMicrotonale(int32_t kind, char* out, int32_t size);
