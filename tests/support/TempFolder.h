// A temporary folder for one test: made under /tmp, removed with all it holds
// when it goes out of scope.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

struct TempFolder {
  std::string path;  // canonical, without trailing '/'

  TempFolder() {
    char tmpl[] = "/tmp/tessaro_test_XXXXXX";
    char* made = mkdtemp(tmpl);
    EXPECT_NE(made, nullptr);
    if (made == nullptr) return;
    char real[PATH_MAX];
    path = realpath(made, real) ? real : made;
  }
  ~TempFolder() {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Path of an entry of the folder.
  std::string Sub(const std::string& name) const { return path + "/" + name; }
  std::string File(const std::string& name) const { return Sub(name); }

  // Makes the folder (and its missing parents); its path.
  std::string MakeFolder(const std::string& name) const {
    std::string p = Sub(name);
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    EXPECT_FALSE(ec) << p;
    return p;
  }
  void MakeFile(const std::string& name, const std::string& text = "x") const {
    FILE* f = fopen(Sub(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
};

}  // namespace testsupport
