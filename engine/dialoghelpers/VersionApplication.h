// The program's version text, "major.minor.patch".
#pragma once

#include <cstdint>

// True with the version text in buffer (size bytes).
bool GetVersionApplication(char* buffer, int32_t size);
