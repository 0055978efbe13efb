#include "script/EtatScript.h"

bool ScriptEnCours() { return false; }

// Least form: the program runs no scripts: null.
ContexteDialogue* OpenScriptByName(const char*, int16_t, int16_t) { return nullptr; }
