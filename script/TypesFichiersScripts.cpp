#include "script/TypesFichiersScripts.h"

// Least form: appends nothing: no catalogue script declares file types.
void ScriptFileTypes(char*, size_t) {}
