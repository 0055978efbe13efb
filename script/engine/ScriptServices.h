// Engine services the script objects call whose own modules come later (least forms).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "script/engine/ScriptEngine.h"

// The script editor window of a script file; false when none shows it.
bool OpenScriptFile(const char* path);
// The open script floating window of a script name (any case), or null; closing it after its
// exit handling: 1 when it closed.
void* FindScriptFloatingWindow(const char* name);
int32_t CloseScriptFloatingWindow(void* window);
// Marks the score as changed by a script (nothing for null); activate would make its document
// the current one.
void MarkScoreChangedByScript(PartitionHandle score, bool activate);
bool IsScoreChangedByScript(PartitionHandle score);
void ClearScoreChangedByScript(PartitionHandle score);
// Recomputes and redraws every score a script changed whose document's window is shown, and
// clears its mark.
void UpdateScriptChangedScores();
