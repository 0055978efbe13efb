#include "script/objects/ScriptTypes.h"

// Least forms until the types are registered.
int32_t ScriptTagStorageArea() { return 0; }
int32_t ScriptTagPalette() { return 0; }
