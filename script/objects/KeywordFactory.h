// The keyword factory: one object of every script type, on a scratch score where the type
// needs one, and each type's keyword collection run on it.
#pragma once

#include "script/engine/ScriptEngine.h"

// Called by the keyword-dictionary builder in a state of its own.
void CollectAllTypeKeywords(ScriptState* state);
