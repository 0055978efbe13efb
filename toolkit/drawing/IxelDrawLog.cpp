#include "toolkit/drawing/IxelDrawLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "toolkit/drawing/IxelPorts.h"

namespace {
void (*gRecorder)(const char*) = nullptr;
const PortRecord* gRecordingPort = nullptr;
bool gTrace = false;
int32_t gSuspended = 0;

std::string& Log() {
  static std::string log;
  return log;
}
}  // namespace

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
void IxelDrawLogAppend(const char* format, ...) {
  if (gSuspended > 0) return;
  char line[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  if (gRecorder != nullptr) {
    std::string l = std::string(line) + "\n";
    gRecorder(l.c_str());
  }
  std::string& log = Log();
  if (log.size() > (1u << 20)) return;  // a runaway drawer stops recording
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

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
void SetDrawLogRecorder(void (*recorder)(const char* line)) {
  gRecorder = recorder;
  gRecordingPort = recorder ? CurrentPort() : nullptr;
}

const PortRecord* DrawLogRecordingPort() { return gRecordingPort; }

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
bool DrawLogHasRecorder() { return gRecorder != nullptr; }

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
void SetDrawLogTrace(bool on) { gTrace = on; }

bool DrawLogTraceOn() { return gTrace; }

// Least form: the record of drawing calls: calls made without a current port are recorded (a
//   picture opened without a port is its frame and the text of those calls); the trace, switched on
//   by tests of drawing code, records the calls on every port while they still draw.
void SuspendDrawLog() { ++gSuspended; }

void ResumeDrawLog() {
  if (gSuspended > 0) --gSuspended;
}
