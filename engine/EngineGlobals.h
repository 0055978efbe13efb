// The engine's process-wide state put back as at start, module by module. It sits above
// every engine folder, since it calls into each. What belongs to a document stays with it.
#pragma once

#include <cstdint>

// Resets every module of the engine; 0. The toolkit has its own call.
int32_t ResetEngineGlobals();
