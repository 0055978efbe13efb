// The quick dialogs of the scripts: Alert, Message, Confirmation and EnterString, global
// functions that the Dialog type registers.
#pragma once

#include "script/engine/ScriptEngine.h"

void RegisterQuickDialogs(ScriptState* state);
// Pushes the arguments joined by tostring with one blank between them; raises
// "Message: value is impossible to display" for a value that gives no string.
void JoinMessageArguments(ScriptState* state);
