// The source and build folders of the tests, taken from the environment that test.sh sets
// (TESSARO_SOURCE_DIR, TESSARO_BINARY_DIR), the toolkit's system folder, and the listener
// that puts process-wide state back between tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Without the variables the tests run from the build folder, inside the source folder.
inline std::string SourceDir() {
  const char* d = getenv("TESSARO_SOURCE_DIR");
  return d && *d ? d : "..";
}
inline std::string BinaryDir() {
  const char* d = getenv("TESSARO_BINARY_DIR");
  if (d && *d) return d;
  // Absolute: a test that moves to another folder still finds the build's resources.
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : here.string();
}

// Before the first test, WIXEL names the build tree's compiled resources as the program's
// system folder, unless it is already set.
class ResourceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { setenv("WIXEL", (BinaryDir() + "/resources/").c_str(), 0); }
};

[[maybe_unused]] inline ::testing::Environment* const kResourceEnvironment =
    ::testing::AddGlobalTestEnvironment(new ResourceEnvironment);

// Around each test suite and each test: the variables tests change and the current
// folder are put back as they were, and the reset calls run before and after each test,
// so that no test sees what an earlier one left. What a suite's SetUpTestSuite sets stays
// for the suite's tests.
class StateResetListener : public ::testing::EmptyTestEventListener {
 public:
  explicit StateResetListener(std::vector<int32_t (*)()> resets) : resets_(std::move(resets)) {}

  void OnTestSuiteStart(const ::testing::TestSuite&) override { suite_ = Save(); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { Restore(&suite_); }
  void OnTestStart(const ::testing::TestInfo&) override {
    test_ = Save();
    Reset();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    Reset();
    Restore(&test_);
  }

 private:
  struct Saved {
    std::vector<std::optional<std::string>> values;
    int folder = -1;
  };
  static constexpr const char* kVariables[] = {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                               "WIXEL", "LANG", "LC_ALL"};

  static Saved Save() {
    Saved s;
    for (const char* name : kVariables) {
      const char* v = getenv(name);
      s.values.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    s.folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return s;
  }
  static void Restore(Saved* s) {
    for (size_t i = 0; i < s->values.size(); ++i) {
      if (s->values[i])
        setenv(kVariables[i], s->values[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
    s->values.clear();
    if (s->folder >= 0) {
      if (fchdir(s->folder) != 0) ADD_FAILURE() << "the test's start folder is gone";
      close(s->folder);
      s->folder = -1;
    }
  }
  void Reset() {
    for (int32_t (*reset)() : resets_) reset();
  }

  std::vector<int32_t (*)()> resets_;
  Saved suite_, test_;
};

}  // namespace testsupport
