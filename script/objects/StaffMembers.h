// The Staff type's members kept in a file of their own (titles, bar numbering and drawing).
#pragma once

#include "engine/score/PorteeOps.h"
#include "script/engine/ScriptEngine.h"

// Pushes the member named key and gives its result count; -1 when the name is none of them.
int ScriptStaffReadMember(ScriptState* state, PorteeHandle staff, const char* key);
// Writes the member from argument 3; false when the name is none of them.
bool ScriptStaffWriteMember(ScriptState* state, PorteeHandle staff, const char* key);
bool IsScriptStaffDrawingMember(const char* key);
// Members that need the staff's score refuse a staff of an accompaniment pattern ("'Staff.%s'
// cannot be used ...").
bool ScriptStaffNeedsScore(PorteeHandle staff, const char* member);
