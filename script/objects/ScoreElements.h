// What the score-element script types share with the Staff type: the objects they hand out and
// the staff methods whose bodies they keep.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptFrame.h"

struct DocumentPartition;
struct PorteeDescription;

// The settings entries of a staff and their count (0 for a null staff or an empty table).
PorteeDescription* ScriptStaffSettings(PorteeHandle staff, int32_t* count);
// The BarSetting {staff, measure}.
void ScriptPushBarSetting(ScriptState* state, PorteeHandle staff, int32_t measure);
// The entry index a BarSetting of the measure resolves to (repeating entries stepped back over);
// -1 for none.
int32_t ScriptBarSettingEntry(PorteeHandle staff, int32_t measure);
// The first entry from i on, stepping by step, that is a bar setting of its own; -1 for none.
int32_t ScriptNextBarSettingEntry(PorteeHandle staff, int32_t i, int32_t step);

// The settings entry in force at the measure of a Clef or KeySignature object (index 1: slot 0
// the embedding tag, which must be BarSetting's, slot 1 the staff, slot 2 the measure).
struct ScriptSettingsPlace {
  PorteeHandle staff = nullptr;
  DocumentPartition* doc = nullptr;
  int32_t measure = -1;
  int32_t entry = -1;
};
ScriptResolve ScriptResolveSettingsPlace(ScriptState* state, ScriptSettingsPlace* place);

// Staff members handing out these objects: the result count, or -1 when the key names none.
int ScriptStaffReadElementMember(ScriptState* state, PorteeHandle staff, const char* key);
bool IsScriptStaffElementMember(const char* key);
void CollectStaffElementKeywords(int32_t tag);

// Staff methods (argument 1 the staff).
int ScriptStaffInsertBarSetting(ScriptState* state);
int ScriptStaffAddDynamic(ScriptState* state);
// AddFXProcessor([start [, top]]) (the FXProcessor type).
int ScriptStaffAddFXProcessor(ScriptState* state);
int ScriptStaffAddCurve(ScriptState* state);
int ScriptStaffAddDiagram(ScriptState* state);
// The Dynamic {staff, index} (-1 the staff's list).
void ScriptPushStaffDynamic(ScriptState* state, PorteeHandle staff, int32_t index);
// The Curve of the staff's curve `index` (-1 the staff's collection).
void ScriptPushStaffCurve(ScriptState* state, PorteeHandle staff, int32_t index);
// The Score method InsertBarAction (argument 1 the method value).
int ScriptInsertBarAction(ScriptState* state, DocumentPartition* doc);
// True when no open document holds the title record.
bool IsCommentDetached(const void* pointer);
// The Score members Title, Composer and Remarks: the Comment of the document's title record
// pushed (the read-only variant for a score protected by its author); -1 for another key.
int ScriptPushScoreComment(ScriptState* state, DocumentPartition* doc, const char* key);
// The Score method NewFreeObject (argument 1 the method value).
int ScriptNewFreeObject(ScriptState* state, DocumentPartition* doc);
// The Diagram placed on the staff at `index` (-1 the staff's collection).
void ScriptPushStaffDiagram(ScriptState* state, PorteeHandle staff, int32_t index);
