#include "toolkit/drawing/IxelDrawLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "toolkit/drawing/IxelPorts.h"

namespace {
// Who receives the lines and whether they are kept.
struct DrawLogState {
  void (*recorder)(const char*) = nullptr;
  const PortRecord* recordingPort = nullptr;
  bool trace = false;
  int32_t suspended = 0;
};
DrawLogState gLog;

std::string& Log() {
  // Stays across resets: the log's text, cleared by ResetDrawLog.
  static std::string log;
  return log;
}
}  // namespace

constexpr size_t kLogMax = 1u << 20;  // a runaway drawer stops recording

bool DrawLogTakesLines() { return gLog.suspended == 0 && (gLog.recorder != nullptr || Log().size() <= kLogMax); }

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
void IxelDrawLogAppend(const char* format, ...) {
  // A full log with no recorder keeps nothing: the line is not even formatted.
  if (!DrawLogTakesLines()) return;
  char line[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  if (gLog.recorder != nullptr) {
    std::string l = std::string(line) + "\n";
    gLog.recorder(l.c_str());
  }
  std::string& log = Log();
  if (log.size() > kLogMax) return;
  log += line;
  log += '\n';
}

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
const char* IxelDrawLogText() { return Log().c_str(); }

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
void IxelDrawLogClear() { Log().clear(); }

void ResetDrawLog() {
  gLog = DrawLogState{};
  Log().clear();
}

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
void SetDrawLogRecorder(void (*recorder)(const char* line)) {
  gLog.recorder = recorder;
  gLog.recordingPort = recorder ? CurrentPort() : nullptr;
}

const PortRecord* DrawLogRecordingPort() { return gLog.recordingPort; }

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
bool DrawLogHasRecorder() { return gLog.recorder != nullptr; }

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
void SetDrawLogTrace(bool on) { gLog.trace = on; }

bool DrawLogTraceOn() { return gLog.trace; }

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
void SuspendDrawLog() { ++gLog.suspended; }

void ResumeDrawLog() {
  if (gLog.suspended > 0) --gLog.suspended;
}
