// Not for use outside script/objects/: the native functions of the Application methods and
// of the global functions its registration stores, by family.
#pragma once

#include "script/engine/ScriptEngine.h"

// Inclusion, running, local copies, the extra error text.
int VSInclude(ScriptState* state);
// Accepts any arguments, does nothing and returns no result, so scripts that call it simply go on.
int VSUse(ScriptState* state);
// A global function, so its name is at index 1, not 2 as for the Application methods. It tries a
// file found by name first and falls back to the script catalogue if that did not run, then
// answers 1 or 0.
int VSRun(ScriptState* state);
// Opens the file without running it. The name check is shared with VSRun, so an empty name raises
// the same error text.
int VSScriptEdit(ScriptState* state);
// Builds a new table from the members the keyword dictionary lists for the object's tag. Members
// that are nil are left out. A nonzero second argument takes just the writable members, and a
// nonzero third leaves out values that are tables or userdata.
int VSGetLocalCopy(ScriptState* state);
// Writes back only writable members, and skips nil, table and userdata values. The table is read
// raw, but the object is set with lua_settable, so its metamethods run. The object itself is
// returned.
int VSPutLocalCopy(ScriptState* state);
// Takes effect with exactly one argument; another count leaves the present text unchanged.
int VSSetErrorMessage(ScriptState* state);

// Bits, raw strings, encodings and styles.
int VSBinAnd(ScriptState* state);
int VSBinOr(ScriptState* state);
int VSBinXor(ScriptState* state);
int VSBinShl(ScriptState* state);
int VSBinShr(ScriptState* state);
int VSBitTst(ScriptState* state);
int VSBitClr(ScriptState* state);
int VSBitSet(ScriptState* state);
int VSRawStrlen(ScriptState* state);
int VSGetRawChar(ScriptState* state);
int VSSetRawChar(ScriptState* state);
int VSAddRawChar(ScriptState* state);
int VSDeleteRawChar(ScriptState* state);
int VSConvertStringEncoding(ScriptState* state);
int VSPurgeStringStyle(ScriptState* state);
int VSSetStringStyle(ScriptState* state);
int VSGetStringStyle(ScriptState* state);
int VSDeleteStringStyle(ScriptState* state);
int VSInsertStringStyle(ScriptState* state);

// Base64 conversions.
int VSConvertStringToBase64(ScriptState* state);
int VSConvertFileToBase64(ScriptState* state);
int VSConvertBase64ToFile(ScriptState* state);
int VSConvertBase64ToString(ScriptState* state);

// Chords, sounds, ornaments, chord diagrams and lexicons.
int VSConvertChordNameToElements(ScriptState* state);
int VSConvertElementsToChordName(ScriptState* state);
int VSConvertChordToPitchList(ScriptState* state);
int VSConvertPitchListToChord(ScriptState* state);
int VSGetSoundName(ScriptState* state);
int VSIsSoundAlias(ScriptState* state);
int VSGetOrnamentByIndex(ScriptState* state);
int VSGetChordDiagramFromIndex(ScriptState* state);
int VSCompareLexicons(ScriptState* state);

// Sound devices, recording and the input monitor.
int VSDigitalOutputGetName(ScriptState* state);
int VSDigitalOutputSetName(ScriptState* state);
int VSDigitalInputGetName(ScriptState* state);
int VSDigitalInputSetName(ScriptState* state);
int VSGetDigitalOutputDelay(ScriptState* state);
int VSSetDigitalOutputDelay(ScriptState* state);
int VSStartRecording(ScriptState* state);
// Can also be called when nothing is running: it then reports a recorded result still held, and
// clears it.
int VSStopRecording(ScriptState* state);
// Clears the script's recording options even when no recording is running.
int VSAbortRecording(ScriptState* state);
int VSGetCurrentRecordedLength(ScriptState* state);
// Needs an open capture, but not one opened by the monitor below.
int VSGetLiveRecordedData(ScriptState* state);
int VSGetLiveRecordedDataOptimalSize(ScriptState* state);
int VSStartDigitalInputMonitor(ScriptState* state);
int VSStopDigitalInputMonitor(ScriptState* state);
// Works only after VSStartDigitalInputMonitor has succeeded. The answer 0 also covers a buffer
// that is not full yet, so scripts are expected to call again.
int VSGetLiveDigitalInputMonitor(ScriptState* state);

// Speech.
int VSIsSaying(ScriptState* state);
int VSSay(ScriptState* state);
int VSSayOnFile(ScriptState* state);
int VSSayOnRawTable(ScriptState* state);
int VSSetHumanVoiceDefault(ScriptState* state);
int VSSetHumanVoiceRelativePitch(ScriptState* state);
int VSSetHumanVoicePitch(ScriptState* state);
int VSGetHumanVoicePitch(ScriptState* state);
int VSSetHumanVoicePitchModulation(ScriptState* state);
int VSGetHumanVoicePitchModulation(ScriptState* state);
int VSSetHumanVoiceRate(ScriptState* state);
int VSGetHumanVoiceRate(ScriptState* state);
int VSGetNumberOfHumanVoices(ScriptState* state);
int VSGetHumanVoiceInformation(ScriptState* state);
int VSSearchHumanVoice(ScriptState* state);
int VSSetHumanVoice(ScriptState* state);
int VSSetHumanVoiceVolume(ScriptState* state);
int VSGetHumanVoiceVolume(ScriptState* state);

// The log saved into a file.
int VSSaveLog(ScriptState* state);
int VSSwitchQuintle(ScriptState* state);
int VSIsQuintleMode(ScriptState* state);
int VSUpdateScriptMenu(ScriptState* state);
int VSGenerateManual(ScriptState* state);
int VSOpenManual(ScriptState* state);
int VSClearLog(ScriptState* state);
int VSDumpKeyWordList(ScriptState* state);
int VSWebExportSetup(ScriptState* state);
int VSGetWebExportSetup(ScriptState* state);
int VSGenerateWebFolder(ScriptState* state);
int VSGetVCLangList(ScriptState* state);
int VSGetVCLangDetails(ScriptState* state);

// Dates, times and waits.
int VSWaitDelay(ScriptState* state);
// Negative durations are formatted as 0.
int VSStringDuration(ScriptState* state);
int VSGetCurrentDate(ScriptState* state);
int VSTickCount(ScriptState* state);
int VSConvertSystemTimeToDate(ScriptState* state);
// Needs at least year, month and day; a missing hour, minute or second counts as 0.
int VSConvertDateToSystemTime(ScriptState* state);
// Without arguments it answers an empty string, unlike the conversions above, which then return
// nothing.
int VSConvertTimeToString(ScriptState* state);
int VSGetSystemTime(ScriptState* state);
int VSGetJulianDay(ScriptState* state);
// Not an exact inverse of the current time: VSGetJulianDay gives whole days, and a whole day
// converts back to its noon, so 2440588 becomes 43200.
int VSConvertJulianDayToSystemTime(ScriptState* state);

// The user interface.
int VSScriptBackGround(ScriptState* state);
// Returns quietly unless an abort was requested, so a long loop has to call it repeatedly to be
// stoppable.
int VSUserBreak(ScriptState* state);
int VSKeyStroke(ScriptState* state);
int VSIsKeyCodePressed(ScriptState* state);
int VSUpdateScores(ScriptState* state);
int VSUpdateAllWindows(ScriptState* state);
int VSSetMouseCursorShape(ScriptState* state);
int VSGetMousePosition(ScriptState* state);
int VSGetMouseButton(ScriptState* state);
int VSGetMouseDoubleClickButton(ScriptState* state);
int VSGetMouseGlobalPosition(ScriptState* state);
int VSPutStringToScrap(ScriptState* state);
int VSGetStringFromScrap(ScriptState* state);
int VSIsFloatingWindowOpen(ScriptState* state);
int VSGetCapability(ScriptState* state);
int VSGetMaximumScreenSize(ScriptState* state);
int VSShowFileInDesktop(ScriptState* state);
int VSCloseScriptWindow(ScriptState* state);
// Needs the default item at index 2 and the table of items at index 3.
int VSPopupSelect(ScriptState* state);
int VSDoPrinterSetup(ScriptState* state);
int VSApplicationExit(ScriptState* state);
