// Runs a fuzz entry point without libFuzzer: every file of the given folders and their
// subfolders (notes named README left out), then deterministic mutations of them. An input
// that leaves more live handles of the memory manager than any input before it runs again: a
// cache filled once stays, a leak grows again and stops the run (the sanitizers cannot see
// handles).
//   fuzz_<reader> [--rounds N] PATH...
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "support/Mutator.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

bool ReadAll(const std::string& path, std::vector<unsigned char>* out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out->clear();
  unsigned char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
  fclose(f);
  return true;
}

void Collect(const std::string& path, std::vector<std::string>* files) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    fprintf(stderr, "replay: %s not found\n", path.c_str());
    exit(2);
  }
  if (!S_ISDIR(st.st_mode)) {
    files->push_back(path);
    return;
  }
  std::vector<std::string> names;
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' || strcmp(e->d_name, "README") == 0) continue;
      names.push_back(e->d_name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  // Subfolders are read too.
  for (const std::string& n : names) Collect(path + "/" + n, files);
}

int32_t LiveHandles() {
  int32_t n = 0;
  CountMemoryHandles(nullptr, &n);
  return n;
}

int32_t gMostLive = -1;

// The live handles' tags by count (the check mode of the memory manager only).
std::map<OSType, int32_t> Tags() {
  std::vector<OSType> tags(static_cast<size_t>(std::max(GetLiveHandleTags(nullptr, 0), 0)));
  const int32_t n = GetLiveHandleTags(tags.data(), static_cast<int32_t>(tags.size()));
  std::map<OSType, int32_t> m;
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(tags.size()); ++i) ++m[tags[static_cast<size_t>(i)]];
  return m;
}

void Run(const std::vector<unsigned char>& bytes, const char* what) {
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  const int32_t live = LiveHandles();
  if (live <= gMostLive) return;
  const std::map<OSType, int32_t> avant = Tags();
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  const int32_t again = LiveHandles();
  if (again > live) {
    fprintf(stderr, "replay: %s leaves %d more live handles each run\n", what, again - live);
    for (const auto& [tag, count] : Tags()) {
      const auto a = avant.find(tag);
      const int32_t plus = count - (a == avant.end() ? 0 : a->second);
      if (plus > 0)
        fprintf(stderr, "replay:   %d more tagged '%c%c%c%c'\n", plus, static_cast<char>(tag >> 24),
                static_cast<char>(tag >> 16), static_cast<char>(tag >> 8), static_cast<char>(tag));
    }
    abort();
  }
  gMostLive = again;
}

}  // namespace

int main(int argc, char** argv) {
  // TESSARO_FUZZ_HANDLE_TAGS=1 runs the memory manager in its check mode, whose handles
  // carry tags: a leak is then told by its handles' tags.
  const char* tags = getenv("TESSARO_FUZZ_HANDLE_TAGS");
  if (tags != nullptr && tags[0] == '1' && !SetMemoryMode(3)) fprintf(stderr, "replay: the check mode was refused\n");
  long rounds = 0;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = strtol(argv[++i], nullptr, 10);
    } else {
      Collect(argv[i], &files);
    }
  }
  std::vector<std::vector<unsigned char>> inputs;
  // Every file is read before the first input runs: an entry point may change the current
  // folder, which relative paths depend on.
  for (const std::string& f : files) {
    std::vector<unsigned char> bytes;
    if (!ReadAll(f, &bytes)) {
      fprintf(stderr, "replay: cannot read %s\n", f.c_str());
      return 2;
    }
    inputs.push_back(std::move(bytes));
  }
  for (size_t i = 0; i < files.size(); ++i) {
    fprintf(stderr, "replay: %s\n", files[i].c_str());
    Run(inputs[i], files[i].c_str());
  }
  if (inputs.empty()) {
    fprintf(stderr, "replay: no inputs\n");
    return 2;
  }
  testsupport::Mutator mutator(static_cast<uint64_t>(inputs.size()));
  for (long r = 0; r < rounds; ++r) {
    std::vector<unsigned char> v = mutator.Mutate(inputs[static_cast<size_t>(r) % inputs.size()]);
    if (r % 3 == 0) v = mutator.Mutate(v);
    Run(v, "a mutation");
  }
  fprintf(stderr, "replay: %zu files, %ld mutations\n", inputs.size(), rounds);
  return 0;
}
