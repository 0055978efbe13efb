// The state of the script engine as the shell asks it.
#pragma once

#include <cstdint>

// A script runs. The program runs no scripts: always false.
bool ScriptEnCours();

struct ContexteDialogue;
// Runs the named script (its floating window comes to the front when already open); its
// script window record, or null.
ContexteDialogue* OpenScriptByName(const char* name, int16_t left, int16_t top);
