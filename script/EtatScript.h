// The state of the script engine as the shell asks it.
#pragma once

#include <cstdint>

struct IxelWindowRecord;
typedef IxelWindowRecord* WindowPtr;

struct EngineHooks;

// A script runs.
bool ScriptEnCours();

// Runs the named script (a catalogue name, or a path): an interface file (.vof) opens as a
// floating window, which it gives (null when it failed, or when that script's window was open
// and came to the front); a .vos file runs in a state of its own (null).
WindowPtr OpenScriptByName(const char* name, int16_t left, int16_t top);

// The script layer's members of the engine's hook table (a change of the score stops a
// script running in the background).
void RemplitHooksScripts(EngineHooks* hooks);
