// The toolkit's process-wide state put back as at start, module by module. What a
// program sets up once and keeps (the display connection, loaded fonts, the folder
// table) stays.
#pragma once

#include <cstdint>

// Resets every module of the toolkit; 0.
int32_t ResetToolkitGlobals();
