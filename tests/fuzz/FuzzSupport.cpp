#include "FuzzSupport.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/paths/Dossiers.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define TESSARO_FUZZ_DEATH_CALLBACK 1
#endif
#endif

namespace fuzzsupport {

namespace {
// Never destroyed: a sanitizer's report at exit still removes the folder after the statics go.
std::string& gHome = *new std::string;

void RemoveHome() {
  std::error_code ec;
  if (!gHome.empty()) std::filesystem::remove_all(gHome, ec);
}

#ifndef TESSARO_FUZZ_LIBFUZZER
// An input that aborts (a failed check, a sanitizer report) takes the home folder with it.
// Not under libFuzzer, which keeps a handler installed before its own and would then not
// save the input: there the folder stays under the run's TMPDIR.
void RemoveHomeOnAbort(int sig) {
  RemoveHome();
  signal(sig, SIG_DFL);
  raise(sig);
}
#endif
}  // namespace

const std::string& Home() {
  if (gHome.empty()) {
    const char* tmp = getenv("TMPDIR");
    const std::string parent = tmp && *tmp ? tmp : "/tmp";
    std::error_code made;
    std::filesystem::create_directories(parent, made);
    std::string tmpl = parent + "/tessaro_fuzz_XXXXXX";
    std::vector<char> buffer(tmpl.begin(), tmpl.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data()) == nullptr) Fail(__FILE__, __LINE__, "mkdtemp");
    char real[PATH_MAX];
    gHome = realpath(buffer.data(), real) ? real : buffer.data();
    setenv("HOME", gHome.c_str(), 1);
    // The toolkit's system folder: the build tree's compiled resources unless set.
    const char* build = getenv("TESSARO_BINARY_DIR");
    if (build && *build) setenv("WIXEL", (std::string(build) + "/resources/").c_str(), 0);
    atexit(RemoveHome);
#ifndef TESSARO_FUZZ_LIBFUZZER
    signal(SIGABRT, RemoveHomeOnAbort);
#endif
#ifdef TESSARO_FUZZ_DEATH_CALLBACK
    __sanitizer_set_death_callback(RemoveHome);
#endif
  }
  return gHome;
}

bool WriteUserFile(const char* name, const uint8_t* data, size_t size) {
  Home();
  static const bool installe = (InitDossiersInstallation(nullptr, 0), true);
  (void)installe;
  char dossier[1024] = "";
  PushPath("fuzz");
  const bool ok = VaDossierUtilisateur() == noErr && GetCurrentFolderPath(dossier) != 0;
  PopPath("fuzz");
  return ok && WriteFile(std::string(dossier) + "/" + name, data, size);
}

// Every entry point runs with its home and system folder set, whether or not it opens files.
const bool kHomeReady = !Home().empty();

std::string HomeFile(const char* name) { return Home() + "/" + name; }

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = size == 0 || fwrite(data, 1, size, f) == size;
  return fclose(f) == 0 && ok;
}

size_t EntriesUnder(const std::string& folder) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

Handle HandleOf(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(size), FourCC("fuzz"));
  if (h != nullptr && size > 0) memcpy(*h, data, size);
  return h;
}

void Fail(const char* file, int line, const char* what) {
  fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
  fflush(stderr);
  RemoveHome();
  abort();
}

}  // namespace fuzzsupport
