#include "script/EtatScript.h"

bool ScriptEnCours() { return false; }
