// A record of drawing calls, one line each: calls made without a current port and calls
// made while a picture is open (the recorder routine receives them: it stands for picture
// recording), and, while the trace is on, the calls on every port, so that tests of drawing
// code can check what was drawn.
#pragma once

#include <cstdint>

// Appends one formatted line (a newline is added); nothing while suspended.
void IxelDrawLogAppend(const char* format, ...) __attribute__((format(printf, 1, 2)));
// False when a line appended now would be dropped (suspended, or the log full with no
// recorder): a caller may skip making it.
bool DrawLogTakesLines();
// The lines recorded since the last clear ("" when none).
const char* IxelDrawLogText();
void IxelDrawLogClear();
// No lines, no recorder, no trace, not suspended.
void ResetDrawLog();
// A routine that also receives every line (the open picture), or none.
void SetDrawLogRecorder(void (*recorder)(const char* line));
// True while a recorder routine is set: a picture is being recorded, in the port that was
// current when the routine was set.
bool DrawLogHasRecorder();
struct PortRecord;
const PortRecord* DrawLogRecordingPort();
// The trace: calls on every port are recorded too (they still draw).
void SetDrawLogTrace(bool on);
bool DrawLogTraceOn();
// Calls made by the drawing code on behalf of one recorded call record nothing of their
// own between these two (they nest).
void SuspendDrawLog();
void ResumeDrawLog();
