/*
 * Formats each line into a fixed buffer and sends it to the debug log, then to the sink if one is
 * set.
 */
#include "script/JournalScript.h"

#include <cstdarg>
#include <cstdio>

#include "engine/paths/FichiersApplication.h"
#include "toolkit/core/StateResets.h"

namespace {

struct LogSink {
  void (*sink)(const char*) = nullptr;
  bool inside = false;
};
LogSink gLogSink;
void ResetLogSink() { gLogSink = LogSink{}; }
const bool kLogSinkReset = RegisterStateReset(StateLayer::kUpper, ResetLogSink);

}  // namespace

void SetScriptLogSink(void (*sink)(const char* line)) { gLogSink.sink = sink; }

void LogPrintf(const char* format, ...) {
  char line[8200];
  va_list args;
  va_start(args, format);
  // Longer lines are cut to 8199 bytes; a null format or a failure gives an empty line.
  if (format == nullptr || std::vsnprintf(line, sizeof line, format, args) < 0) line[0] = 0;
  va_end(args);
  // Percent signs in the finished line must not be read as formats again.
  EcritJournal("%s", line);
  // A line the window itself logs while it appends goes to the debug log only.
  if (gLogSink.sink != nullptr && !gLogSink.inside) {
    gLogSink.inside = true;
    gLogSink.sink(line);
    gLogSink.inside = false;
  }
}
