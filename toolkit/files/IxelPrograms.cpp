/*
 * Runs outside programs through the platform layer and lets a caller put its own runner or starter
 * in place of the system's. RunProgramToEnd owns the output descriptor: it opens it, lends it to
 * the runner and closes it afterwards.
 */
#include "toolkit/files/IxelPrograms.h"

#include "toolkit/core/StateResets.h"
#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/PlatformSystem.h"

Ptr RunCommandOutput(int32_t timeLimitMs, const char* const* argv, int* status) {
  return ReadCommandOutputStatus(timeLimitMs, argv, status);
}

namespace {
struct ProgramRunnerState {
  ProgramRunner runner = nullptr;
};
ProgramRunnerState gProgramRunner;
void ResetProgramRunner() { gProgramRunner = ProgramRunnerState{}; }
[[maybe_unused]] const bool kProgramRunnerReset = RegisterStateReset(StateLayer::kToolkit, ResetProgramRunner);
}  // namespace

void SetProgramRunner(ProgramRunner runner) { gProgramRunner.runner = runner; }

int RunProgramToEnd(const char* const* argv, const char* outputPath, bool toStandardError) {
  if (!argv || !argv[0]) return -1;
  int fd = -1;
  if (outputPath && outputPath[0]) {
    // Opened before the run, so a bad output path returns -2 without starting the program.
    fd = OpenProgramOutputFile(outputPath);
    if (fd < 0) return -2;
  }
  const int code = gProgramRunner.runner != nullptr ? gProgramRunner.runner(argv, fd, toStandardError)
                                                    : RunProgramJoined(argv, fd, toStandardError);
  // Also reached with fd still -1, when no output file was asked for.
  CloseProgramOutputFile(fd);
  return code;
}

void SetProgramStarter(ProgramStarter starter) { SetStartProgramHook(starter); }

void GetMachineDescription(char* out, size_t size) { GetSystemDescription(out, size); }
