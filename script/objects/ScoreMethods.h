// The Score type's method families kept in files of their own; Score.cpp lists them in its
// method table.
#pragma once

#include "script/engine/ScriptEngine.h"

struct DocumentPartition;

// The live document of the Score object at index 1 (the object or its method value); null
// when its document closed.
DocumentPartition* ScriptScoreSelf(ScriptState* state);

int ScoreTimeToBar(ScriptState* state);
int ScoreBarToTime(ScriptState* state);
int ScorePlayedTimeToPlayedBar(ScriptState* state);
int ScorePlayedBarToPlayedTime(ScriptState* state);
int ScoreTimeToBeat(ScriptState* state);
int ScoreBeatToTime(ScriptState* state);
int ScorePlayedTimeToWrittenTime(ScriptState* state);
int ScoreWrittenTimeToPlayedTime(ScriptState* state);
int ScorePlayedBarToWrittenBar(ScriptState* state);
int ScoreWrittenBarToPlayedBar(ScriptState* state);
int ScoreWrittenTimeToTempo(ScriptState* state);
int ScorePlayedTimeToMs(ScriptState* state);
int ScoreMsToPlayedTime(ScriptState* state);
int ScoreAbsolutePixelToWrittenTime(ScriptState* state);
int ScoreWrittenTimeToAbsolutePixel(ScriptState* state);
int ScoreGetWrittenDuration(ScriptState* state);
int ScoreGetPlayedDuration(ScriptState* state);
int ScoreDurationMilliSecond(ScriptState* state);

// The Score's members: their names in the getter's order, the read of member m and the setter.
extern const char* const kScriptScoreMemberNames[];
int ScriptScoreRead(ScriptState* state, int member);
int ScriptScoreWrite(ScriptState* state);
// Records the Score's member names: every one readable, those the setter takes writable.
void CollectScoreMemberKeywords(int32_t tag);

// The Score's staves groups (the StavesGroup type): AddStavesGroup, the list object or the
// first group (result count), and their number.
int ScoreAddStavesGroup(ScriptState* state);
int ScriptPushStavesGroups(ScriptState* state, DocumentPartition* doc, bool first);
int32_t ScriptNumberOfStavesGroups(DocumentPartition* doc);
