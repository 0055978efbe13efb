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

// Playback: play, pause, stop and follow, the play mark and played bars, the base tempo and the
// metronome's muted beats.
int ScorePlayMusic(ScriptState* state);
int ScorePauseMusic(ScriptState* state);
int ScoreStopMusic(ScriptState* state);
int ScoreScrollMusic(ScriptState* state);
int ScoreSetPlayMark(ScriptState* state);
int ScoreGetPlayMark(ScriptState* state);
int ScoreSetPlayedBars(ScriptState* state);
int ScoreGetPlayedBars(ScriptState* state);
int ScoreSetGeneralTempo(ScriptState* state);
int ScoreGetGeneralTempo(ScriptState* state);
int ScoreGetCurrentTempo(ScriptState* state);
int ScoreEditGeneralTempo(ScriptState* state);
int ScoreEditGlobalDigitalEffects(ScriptState* state);
int ScoreComputeNormalizedVolume(ScriptState* state);
int ScoreEditMetronome(ScriptState* state);
int ScoreMuteMetronomeBeat(ScriptState* state);
int ScoreOutputLevel(ScriptState* state);

// Editing: the selection, the clipboard, undo steps, bars, transposition and staves.
int ScoreSelectAll(ScriptState* state);
int ScoreDeselectAll(ScriptState* state);
int ScoreCopySelection(ScriptState* state);
int ScoreCutSelection(ScriptState* state);
int ScoreEraseSelection(ScriptState* state);
int ScorePasteSelection(ScriptState* state);
int ScoreAddSelection(ScriptState* state);
int ScoreHumanizeSelection(ScriptState* state);
int ScoreBeamSelection(ScriptState* state);
int ScorePreserve(ScriptState* state);
int ScoreUndo(ScriptState* state);
int ScoreInsertBars(ScriptState* state);
int ScoreDeleteBars(ScriptState* state);
int ScorePitchTranspose(ScriptState* state);
int ScoreDeleteTemporaryStaves(ScriptState* state);
int ScoreDeleteEmptyStaves(ScriptState* state);
int ScoreDeselectIndividually(ScriptState* state);
int ScoreQuantizeSelection(ScriptState* state);
int ScoreComputeBeam(ScriptState* state);
int ScoreAdjustSlurs(ScriptState* state);
int ScoreAdjustLocalMetrics(ScriptState* state);
int ScoreDeleteLocalMetrics(ScriptState* state);
int ScoreCopyTo(ScriptState* state);

// The Score's instrument methods (the Instrument type): AddInstrument, GetInstrumentByName and
// DeleteUnusedInstruments and ChangeDrumSet.
int ScoreAddInstrument(ScriptState* state);
int ScoreGetInstrumentByName(ScriptState* state);
int ScoreDeleteUnusedInstruments(ScriptState* state);
int ScoreChangeDrumSet(ScriptState* state);

// The bar settings of the score (the GlobalBarSetting type): a bar's object, the next bar that
// changes or shows the time signature, and one bar's settings copied over the bars after it.
int ScriptScoreGetGlobalBarSetting(ScriptState* state);
int ScriptScoreGetBarTimeSignatureChange(ScriptState* state);
int ScriptScorePropagateGlobalBarSetting(ScriptState* state);
// The chord grid and the score's chord diagrams, the tag searches over every staff and the free
// objects, and the header codes of a text.
int ScriptScoreTimeToChord(ScriptState* state);
int ScriptScoreGetBarChords(ScriptState* state);
int ScriptScoreAddChordDiagram(ScriptState* state);
int ScriptScoreGetChordDiagramFromName(ScriptState* state);
int ScriptScoreGetChordDiagramFromIndex(ScriptState* state);
int ScriptScoreDeleteChordDiagrams(ScriptState* state);
int ScriptScoreDuplicateChordDiagrams(ScriptState* state);
int ScriptScoreEditChordGrid(ScriptState* state);
int ScriptScoreTransposeChordGrid(ScriptState* state);
int ScriptScoreSearchSymbolsByTag(ScriptState* state);
int ScriptScoreSearchPicturesByTag(ScriptState* state);
int ScriptScoreSearchOrnamentsByTag(ScriptState* state);
int ScriptScoreSearchFreeObjectsByTag(ScriptState* state);
int ScriptScoreClearTagSymbols(ScriptState* state);
int ScriptScoreClearTagPictures(ScriptState* state);
int ScriptScoreClearTagOrnaments(ScriptState* state);
int ScriptScoreClearTagFreeObjects(ScriptState* state);
int ScriptScoreSubstTokenString(ScriptState* state);
// The user's choice of staves among those a script's filter passes (their user-choice flags).
int ScriptScoreUserChooseStaves(ScriptState* state);
// The titles and comments dialog shown (DisplayComments) or edited (EditComments); the bar
// actions dialog, its result pushed (EditBarActions).
int DisplayComments(ScriptState* state);
int EditComments(ScriptState* state);
int EditBarActions(ScriptState* state);

// Printing and the author password, exports, saving and closing.
int ScriptScoreGraphicalExport(ScriptState* state);
int ScriptScoreMusicExport(ScriptState* state);
int ScriptScoreSave(ScriptState* state);
int ScriptScoreDispose(ScriptState* state);
int ScriptScoreSaveEngraverSetup(ScriptState* state);
int ScriptScoreLoadEngraverSetup(ScriptState* state);
int ScriptScorePrint(ScriptState* state);
int ScriptScoreDoPrinterJob(ScriptState* state);
int ScriptScorePreparePageForPrinting(ScriptState* state);
int ScriptScorePrintPendingPages(ScriptState* state);
int ScriptScoreAskPassword(ScriptState* state);
int ScriptScoreMovieExport(ScriptState* state);
int ScriptScoreWebExport(ScriptState* state);
// The window, the view mode and the page layout's systems.
int ScriptScoreBarToSystem(ScriptState* state);
int ScriptScoreNumberOfSystemsInPage(ScriptState* state);
int ScriptScoreNumberOfStavesInSystem(ScriptState* state);
int ScriptScoreBarRangeInSystem(ScriptState* state);
int ScriptScoreGetStaffInSystem(ScriptState* state);
int ScriptScoreSystemArea(ScriptState* state);
int ScriptScoreComputeSystemsLeftMargin(ScriptState* state);
int ScriptScoreComputePageSetup(ScriptState* state);
int ScriptScoreSelectPaperArea(ScriptState* state);
int ScriptScoreSetBackGroundPicture(ScriptState* state);
int ScriptScoreRemoveBackGroundPicture(ScriptState* state);
int ScriptScoreGetPageMode(ScriptState* state);
int ScriptScoreSetPageMode(ScriptState* state);
int ScriptScoreSetScrollMode(ScriptState* state);
int ScriptScoreGetPrintMode(ScriptState* state);
int ScriptScoreBringToFront(ScriptState* state);
int ScriptScoreShowWindow(ScriptState* state);
int ScriptScoreHideWindow(ScriptState* state);
int ScriptScoreMoveWindow(ScriptState* state);
int ScriptScoreSizeWindow(ScriptState* state);
int ScriptScoreAutoSizeWindow(ScriptState* state);
int ScriptScoreEditViews(ScriptState* state);
int ScriptScoreJumpToBar(ScriptState* state);
int ScriptScoreJumpToPage(ScriptState* state);
int ScriptScoreAutoView(ScriptState* state);
int ScriptScoreAutoScale(ScriptState* state);
int ScriptScoreGetViewPosition(ScriptState* state);
int ScriptScorePositionView(ScriptState* state);
int ScriptScoreSetPositionAtPage(ScriptState* state);
