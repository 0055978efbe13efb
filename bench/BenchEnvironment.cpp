// Linked into every benchmark: before main, the build folder holding the program (its
// parent folder) gives TESSARO_BINARY_DIR and the toolkit's system folder WIXEL (the build's
// resources), as test.sh gives them to the tests, unless they are already set.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

std::string BuildFolder() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return ".";
  std::string path(exe, static_cast<size_t>(n));
  path = path.substr(0, path.find_last_of('/'));  // <build>/bench
  return path.substr(0, path.find_last_of('/'));
}

struct BenchEnvironment {
  BenchEnvironment() {
    const std::string build = BuildFolder();
    setenv("TESSARO_BINARY_DIR", build.c_str(), 0);
    setenv("WIXEL", (build + "/resources/").c_str(), 0);
  }
};

const BenchEnvironment gBenchEnvironment;

}  // namespace
