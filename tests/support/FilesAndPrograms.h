// Writing test files and running the programs that check them.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// Writes the bytes as the whole file; the test fails when the file cannot be made.
inline void WriteFile(const std::string& path, const std::vector<unsigned char>& v) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!v.empty()) fwrite(v.data(), 1, v.size(), f);
  fclose(f);
}

// Runs a program with its arguments (no shell), its output going to
// outPath when given; returns its exit status.
inline int RunProgram(std::vector<std::string> args, const std::string& outPath = "") {
  pid_t pid = fork();
  if (pid == 0) {
    if (!outPath.empty()) {
      FILE* f = fopen(outPath.c_str(), "wb");
      if (f == nullptr) _exit(126);
      dup2(fileno(f), 1);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
