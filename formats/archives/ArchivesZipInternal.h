// Limits of the zip reader.
#pragma once

#include <cstdint>

// Largest entry extracted (bytes actually produced, not the size the archive states).
void SetTailleMaxEntreeZip(uint64_t bytes);
uint64_t GetTailleMaxEntreeZip();
