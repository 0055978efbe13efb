// Shared by the benchmarks that time a system program on the same data.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchprogram {

// 64 MB of mixed content: text-like runs and pseudo-random bytes.
inline const std::vector<unsigned char>& Data64MB() {
  static const std::vector<unsigned char> data = [] {
    std::vector<unsigned char> v(64u << 20);
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < v.size(); ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      v[i] = (i / 4096) % 4 == 0 ? static_cast<unsigned char>('a' + i % 26) : static_cast<unsigned char>(x);
    }
    return v;
  }();
  return data;
}

// Writes the bytes to a new temporary file removed at exit; its path, or "" on failure.
inline std::string WriteTempFile(const std::vector<unsigned char>& d, const char* prefix) {
  std::string name = std::string("/tmp/") + prefix + "XXXXXX";
  std::vector<char> t(name.begin(), name.end());
  t.push_back(0);
  int fd = mkstemp(t.data());
  if (fd < 0) return std::string();
  size_t off = 0;
  while (off < d.size()) {
    ssize_t n = write(fd, d.data() + off, d.size() - off);
    if (n <= 0) break;
    off += static_cast<size_t>(n);
  }
  close(fd);
  static std::vector<std::string> made;
  if (made.empty()) atexit([] { for (const auto& f : made) remove(f.c_str()); });
  made.push_back(t.data());
  return made.back();
}

// The data written once to a temporary file (removed at exit).
inline const std::string& DataFile() {
  static const std::string path = WriteTempFile(Data64MB(), "benchdata");
  return path;
}

// Runs the program with its arguments, output to /dev/null; true on exit 0.
inline bool RunQuiet(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Starts args[0] with args and exactly the environment env, its output into the file `out`
// (created or emptied) and its errors into `err`; the pid, -1 when it did not start.
inline pid_t SpawnWith(std::vector<std::string> args, std::vector<std::string> env, const char* out,
                       const char* err) {
  std::vector<char*> a, e;
  for (auto& s : args) a.push_back(s.data());
  for (auto& s : env) e.push_back(s.data());
  a.push_back(nullptr);
  e.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

}  // namespace benchprogram
