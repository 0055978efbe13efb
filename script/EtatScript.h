// The state of the script engine as the shell asks it.
#pragma once

// A script runs. The program runs no scripts: always false.
bool ScriptEnCours();
