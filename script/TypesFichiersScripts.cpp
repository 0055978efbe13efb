#include "script/TypesFichiersScripts.h"

// Least form: appends nothing (no script catalog declares file types).
void ScriptFileTypes(char*, size_t) {}
