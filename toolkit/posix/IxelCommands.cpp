/*
 * Starts other programs through posix_spawnp, with no shell in between, and collects their exit
 * states. Output readers capture a child's standard output through a pipe under a time and size
 * limit, and joined runs block until the child ends. Background starts are noted in a table and
 * reaped at the next start. Watched programs are handed out by process id, which has to come back
 * through the wait or stop call to be reaped. Argument vectors end with a null entry.
 */
#include "toolkit/platform/IxelCommands.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformTimer.h"

extern char** environ;

namespace {

constexpr int32_t kOutputLimit = 1 << 20;

// Standard input and error go to /dev/null, and so does standard output when outFd is negative.
// The caller keeps its own copy of outFd and closes it.
bool Spawn(const char* const* argv, int outFd, pid_t* pid) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_addclose(&actions, outFd);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawnp(pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

// Blocks until the child ends, retrying when a signal interrupts the wait. A child killed by a
// signal yields -1, which no real exit code can be.
int Reap(pid_t pid) {
  int status = 0;
  pid_t r;
  while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Ptr ReadCommandOutput(int32_t timeLimitMs, const char* const* argv) {
  return ReadCommandOutputStatus(timeLimitMs, argv, nullptr);
}

Ptr ReadCommandOutputStatus(int32_t timeLimitMs, const char* const* argv, int* status) {
  if (status) *status = -1;
  if (!argv || !argv[0]) return nullptr;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  pid_t pid;
  bool started = Spawn(argv, fds[1], &pid);
  // The parent's write end has to go before reading: while it stays open, read would never report
  // the end of the output.
  close(fds[1]);
  if (!started) {
    close(fds[0]);
    return nullptr;
  }
  Handle collected = IxelNewHandle(0, FourCC("pipe"));
  // A limit of zero or less puts the deadline at now, so the first pass of the loop fails, the
  // child is killed and the result is null.
  uint64_t deadline = GetMilliseconds() + static_cast<uint64_t>(timeLimitMs > 0 ? timeLimitMs : 0);
  bool ok = collected != nullptr;
  while (ok) {
    uint64_t now = GetMilliseconds();
    if (now >= deadline) {
      ok = false;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(deadline - now));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = false;
      break;
    }
    char chunk[4096];
    ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of the output
    // The cap is 1048576 bytes: output of exactly that size passes, one byte more discards
    // everything.
    if (IxelGetHandleSize(collected) + n > kOutputLimit ||
        IxelPtrAndHand(chunk, collected, static_cast<int32_t>(n)) != noErr)
      ok = false;
  }
  close(fds[0]);
  if (!ok) kill(pid, SIGKILL);
  int exitCode = Reap(pid);
  if (status) *status = ok ? exitCode : -1;
  Ptr out = nullptr;
  if (ok) {
    int32_t size = IxelGetHandleSize(collected);
    out = IxelNewPtr(size + 1, FourCC("pip2"));
    if (out) {
      if (size > 0) std::memcpy(out, *collected, static_cast<size_t>(size));
      out[size] = 0;
    }
  }
  if (collected) IxelDisposeHandle(collected);
  return out;
}

namespace {

// The programs started in the background and not yet reaped. Stays across resets: children
// started earlier are still reaped.
struct ProgrammesLances {
  pid_t pids[64];
  int count = 0;
};
ProgrammesLances gLances;

}  // namespace

namespace {
struct StartProgramHookState {
  bool (*hook)(const char* const* argv) = nullptr;
};
StartProgramHookState gStartHook;
void ResetStartProgramHook() { gStartHook = StartProgramHookState{}; }
[[maybe_unused]] const bool kStartProgramHookReset = RegisterStateReset(StateLayer::kToolkit, ResetStartProgramHook);
}  // namespace

void SetStartProgramHook(bool (*hook)(const char* const* argv)) { gStartHook.hook = hook; }

int ReapStartedPrograms() {
  for (int i = 0; i < gLances.count;) {
    // Non-zero means reaped just now or no longer waitable; both leave the table. The last entry
    // fills the gap and i stays put so that it is checked too: with three entries and slot 0 done,
    // slot 2 moves to slot 0 and is tested next.
    if (waitpid(gLances.pids[i], nullptr, WNOHANG) != 0)
      gLances.pids[i] = gLances.pids[--gLances.count];
    else
      i++;
  }
  return gLances.count;
}

int RunProgramJoined(const char* const* argv, int outFd, bool toStandardError) {
  if (!argv || !argv[0]) return -1;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, toStandardError ? 2 : 1);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  pid_t r;
  while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r != pid) return -1;
  // Death by a signal maps to 128 plus its number, as shells do: SIGKILL, 9, gives 137. That keeps
  // it apart from -1, the program that could not be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int OpenProgramOutputFile(const char* path) {
  if (!path || !path[0]) return -1;
  // O_NOFOLLOW makes the open fail when the last path component is a symbolic link. O_CLOEXEC
  // keeps the descriptor out of started programs unless it is duplicated for them.
  return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
}

void CloseProgramOutputFile(int fd) {
  if (fd >= 0) close(fd);
}

bool StartProgram(const char* const* argv) {
  ReapStartedPrograms();
  if (!argv || !argv[0]) return false;
  if (gStartHook.hook != nullptr) return gStartHook.hook(argv);
  pid_t pid;
  if (!Spawn(argv, -1, &pid)) return false;
  if (gLances.count < 64) gLances.pids[gLances.count++] = pid;
  return true;
}

int32_t StartWatchedProgram(const char* const* argv, const char* errorPath) {
  if (!argv || !argv[0]) return -1;
  int errFd = -1;
  if (errorPath && errorPath[0]) {
    errFd = open(errorPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (errFd < 0) return -1;
  }
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    if (errFd >= 0) close(errFd);
    return -1;
  }
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (errFd >= 0) close(errFd);
  return rc == 0 ? static_cast<int32_t>(pid) : -1;
}

int WaitWatchedProgram(int32_t pid, bool block, int* exitCode) {
  if (pid <= 0) return -1;
  int status = 0;
  pid_t r;
  while ((r = waitpid(pid, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  // Zero comes only without block, while the program still runs. After a result of 1 the id is
  // used up, and the system may give it to another process.
  if (r == 0) return 0;
  if (r != pid) return -1;
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return 1;
}

bool StopWatchedProgram(int32_t pid) {
  // A non-zero waitpid means that the program had already ended, and is reaped by this very call,
  // or that it is no child of this process; nothing is left to stop.
  if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) != 0) return false;
  kill(pid, SIGTERM);
  const uint64_t limit = GetMilliseconds() + 2000;
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (GetMilliseconds() >= limit) {
      kill(pid, SIGKILL);
      Reap(pid);
      break;
    }
    usleep(5000);
  }
  return true;
}
