// Writing and reading test files and running the programs that check them.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "support/Bytes.h"

namespace testsupport {

// Writes the bytes as the whole file; false, and a test failure, when the file cannot be
// written.
inline bool WriteFile(const std::string& path, const void* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) {
    ADD_FAILURE() << "cannot write " << path;
    return false;
  }
  bool ok = size == 0 || fwrite(data, 1, size, f) == size;
  if (fclose(f) != 0) ok = false;
  if (!ok) ADD_FAILURE() << "short write to " << path;
  return ok;
}
inline bool WriteFile(const std::string& path, const Bytes& v) {
  return WriteFile(path, v.data(), v.size());
}
inline bool WriteFileText(const std::string& path, const std::string& text) {
  return WriteFile(path, text.data(), text.size());
}

// The whole file; empty when it cannot be read.
inline Bytes ReadFile(const std::string& path) {
  Bytes b;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return b;
  unsigned char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + n);
  fclose(f);
  return b;
}
inline std::string ReadFileText(const std::string& path) {
  Bytes b = ReadFile(path);
  return std::string(b.begin(), b.end());
}

// In a forked child before its exec: the child is killed when the test process that made it
// ends, even by a crash or a kill, so no program outlives its test (nor covers the next
// tests' screens). `parent` is the test's pid taken before the fork.
inline void MeurtAvecLeParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(126);
}

// Starts a program (no shell) with the environment, its output and error output going to the
// files, in `cwd` when given; it ends with the test process. Its pid, -1 when the fork failed.
inline pid_t SpawnProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          const std::string& out, const std::string& err, const std::string& cwd = "") {
  std::vector<char*> a, e;
  for (const auto& s : args) a.push_back(const_cast<char*>(s.c_str()));
  for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  e.push_back(nullptr);
  const pid_t parent = getpid();
  const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int r = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  fflush(nullptr);
  // vfork: the child shares the test's memory until its exec and makes system calls alone (a
  // fork of a sanitized test process copies its page tables, then every page either writes
  // faults once more).
  pid_t child = vfork();
  if (child == 0) {
    MeurtAvecLeParent(parent);
    if (o >= 0) dup2(o, 1);
    if (r >= 0) dup2(r, 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execve(a[0], a.data(), e.data());
    _exit(127);
  }
  if (o >= 0) close(o);
  if (r >= 0) close(r);
  return child;
}

// Waits for the child's end, limitMs at most when it is above 0 (through a descriptor of the
// process: no second program to time it); its status, or -1 when it did not exit or was
// stopped at the limit.
inline int AttendFinEnfant(pid_t pid, int limitMs) {
  if (limitMs > 0) {
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
      pollfd attente{fd, POLLIN, 0};
      int n;
      while ((n = poll(&attente, 1, limitMs)) < 0 && errno == EINTR) {
      }
      close(fd);
      if (n == 0) kill(pid, SIGKILL);
    }
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program with its arguments (no shell), its output going to outPath and its error
// output to errPath when given; returns its exit status (-1 when it did not exit, or was
// stopped after limitMs when that is above 0). What the child needs is made before the fork:
// the child of a threaded test may only make async-signal-safe calls (an allocation can
// wait for ever on a lock another thread held).
inline int RunProgram(std::vector<std::string> args, const std::string& outPath = "",
                      const std::string& errPath = "", int limitMs = 0) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string* paths[2] = {&outPath, &errPath};
  int fds[2] = {-1, -1};
  auto ferme = [&fds] {
    for (int& fd : fds)
      if (fd >= 0) close(fd);
  };
  for (int i = 0; i < 2; ++i) {
    if (paths[i]->empty()) continue;
    fds[i] = open(paths[i]->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fds[i] < 0) {
      ferme();
      return 126;
    }
  }
  fflush(nullptr);
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    MeurtAvecLeParent(parent);
    for (int i = 0; i < 2; ++i)
      if (fds[i] >= 0) dup2(fds[i], i + 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ferme();
  if (pid < 0) return -1;
  return AttendFinEnfant(pid, limitMs);
}

}  // namespace testsupport
