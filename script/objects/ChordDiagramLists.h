// The chord-diagram lists of a score and of a staff as scripts reach them: Diagram objects of
// slot 0 the owner (score or staff) and slot 1 -10000 minus the entry's index.
#pragma once

#include <cstdint>

#include "script/engine/ScriptEngine.h"
#include "toolkit/core/IxelTypes.h"

// The code in slot 1 of the Diagram object of entry `index`.
constexpr int32_t ScriptDiagramListCode(int32_t index) { return -10000 - index; }
// Appends an empty record (the list made when null) with the neck, the name of argument 2 when
// the method got one (at most 31 characters) and its key computed last; pushes its Diagram
// object first. 1, or 0 with nothing pushed when no record could be added.
int AddDiagramToList(ScriptState* state, const void* owner, int32_t neck, Handle* list);
// The first entry named as argument 2 on the neck (any neck for -1), one with the preferred
// flag first; 1 with its Diagram object pushed, or 0.
int FindDiagramByName(ScriptState* state, const void* owner, int32_t neck, Handle list);
// Entry number argument 2 (from 1); 1 with its Diagram object pushed, or 0.
int GetDiagramByIndex(ScriptState* state, const void* owner, Handle list);
// Releases the list and clears the reference.
void DisposeDiagramList(Handle* list);
// Appends copies of every entry of source to *target (made, tag 'chor', when null); false when
// out of memory.
bool ScriptAppendDiagramList(Handle source, Handle* target);
