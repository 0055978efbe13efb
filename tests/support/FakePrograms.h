// Shell scripts put first in PATH for the scope, standing in for system programs.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace testsupport {

// The script of an lp that appends its arguments, each in brackets, as one line to record and
// copies its last argument (the job file) to copy.
inline std::string LpRecorderScript(const std::string& record, const std::string& copy) {
  return "l=''\nfor a in \"$@\"; do l=\"$l[$a]\"; last=\"$a\"; done\nprintf '%s\\n' \"$l\" >> '" + record +
         "'\ncat \"$last\" > '" + copy + "'\n";
}

struct FakePrograms {
  TempFolder bin;
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  FakePrograms() { setenv("PATH", (bin.path + ":" + savedPath).c_str(), 1); }
  ~FakePrograms() { setenv("PATH", savedPath.c_str(), 1); }
  // Writes bin/<name> as "#!/bin/sh" followed by the script; returns its path.
  std::string Add(const std::string& name, const std::string& script) {
    std::string file = bin.File(name);
    std::ofstream(file) << "#!/bin/sh\n" << script;
    chmod(file.c_str(), 0755);
    return file;
  }
  // A program that appends its arguments, each in brackets, as one line to record.
  std::string AddRecorder(const std::string& name, const std::string& record) {
    return Add(name, "l=''\nfor a in \"$@\"; do l=\"$l[$a]\"; done\nprintf '%s\\n' \"$l\" >> '" +
                         record + "'\n");
  }
};

}  // namespace testsupport
