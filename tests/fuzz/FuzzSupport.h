// Shared pieces of the fuzz entry points: a private home folder for the readers that
// go through files, splitting one input into parts, and checks that stop the run. The
// score model's change notifications are installed as the program installs them at start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/ObservateursShell.h"
#include "engine/ObservateursMoteur.h"
#include "toolkit/core/IxelTypes.h"

namespace fuzzsupport {

[[maybe_unused]] inline const bool kObservateursInstalles = (InstalleObservateursMoteur(), InstalleObservateursModele(), true);

// A folder of this process's own, made at start and set as HOME (the toolkit's
// preferences folder is under it); removed at exit. WIXEL, when unset, names the
// build tree's resources.
const std::string& Home();
// Writes the bytes as the named file of the user data folder (the installation's folders made
// once, in Home()); false when it cannot be written.
bool WriteUserFile(const char* name, const uint8_t* data, size_t size);
// Path of a file in Home().
std::string HomeFile(const char* name);
bool WriteFile(const std::string& path, const uint8_t* data, size_t size);
// The number of entries (files and folders) below the folder, 0 when it cannot be read.
size_t EntriesUnder(const std::string& folder);
// A handle holding a copy of the bytes (tag 'fuzz'); never null for sizes the
// memory manager accepts.
Handle HandleOf(const uint8_t* data, size_t size);

// Takes parts of an input from the front: single bytes and runs up to a separator.
struct Input {
  const uint8_t* data;
  size_t size;
  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // The bytes up to the next separator (dropped) or the end.
  std::string Part(uint8_t separator = 0) {
    size_t n = 0;
    while (n < size && data[n] != separator) ++n;
    std::string s(reinterpret_cast<const char*>(data), n);
    size_t taken = n < size ? n + 1 : n;
    data += taken;
    size -= taken;
    return s;
  }
};

[[noreturn]] void Fail(const char* file, int line, const char* what);

}  // namespace fuzzsupport

// A property every input must keep; a broken one is a finding.
#define FUZZ_CHECK(cond)                                                  \
  do {                                                                    \
    if (!(cond)) fuzzsupport::Fail(__FILE__, __LINE__, #cond);            \
  } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
