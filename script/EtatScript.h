// The state of the script engine as the shell asks it.
#pragma once

#include <cstdint>

struct EngineHooks;

// A script runs.
bool ScriptEnCours();

struct ContexteDialogue;
// Runs the named script (a catalogue name, or the path of a .vos file) in a state of its own;
// its script window record, or null (interface files do not open as floating windows yet).
ContexteDialogue* OpenScriptByName(const char* name, int16_t left, int16_t top);

// The script layer's members of the engine's hook table (a change of the score stops a
// script running in the background).
void RemplitHooksScripts(EngineHooks* hooks);
