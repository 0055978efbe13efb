// The registry of the script object types: every new state registers them in one order, so
// that each type and each method has the same tag in every state.
#pragma once

#include <cstdint>

#include "script/engine/ScriptEngine.h"

// Registers every script type into a new state (the engine calls it once per state).
void ScriptTypeRegistry(ScriptState* state);
// The type name of a tag ("???" for any other tag), and the tag of a name (exact; 0 for none).
const char* ScriptTypeName(int32_t tag);
int32_t ScriptTypeTag(const char* name);

// The number of types, and the name of the type of an order (1-based; null outside).
int ScriptTypeCount();
const char* ScriptTypeNameAt(int order);

// Tests: one more type registered after the program's own (null: none).
void SetScriptTestRegistration(void (*registration)(ScriptState* state));
