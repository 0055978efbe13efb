// Runs a fuzz entry point without libFuzzer: every file of the given folders (notes
// named README left out), then deterministic mutations of them.
//   fuzz_<reader> [--rounds N] PATH...
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "support/Mutator.h"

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
  for (const std::string& n : names) files->push_back(path + "/" + n);
}

}  // namespace

int main(int argc, char** argv) {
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
  for (const std::string& f : files) {
    std::vector<unsigned char> bytes;
    if (!ReadAll(f, &bytes)) {
      fprintf(stderr, "replay: cannot read %s\n", f.c_str());
      return 2;
    }
    fprintf(stderr, "replay: %s\n", f.c_str());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    inputs.push_back(std::move(bytes));
  }
  if (inputs.empty()) {
    fprintf(stderr, "replay: no inputs\n");
    return 2;
  }
  testsupport::Mutator mutator(static_cast<uint64_t>(inputs.size()));
  for (long r = 0; r < rounds; ++r) {
    std::vector<unsigned char> v = mutator.Mutate(inputs[static_cast<size_t>(r) % inputs.size()]);
    if (r % 3 == 0) v = mutator.Mutate(v);
    LLVMFuzzerTestOneInput(v.data(), v.size());
  }
  fprintf(stderr, "replay: %zu files, %ld mutations\n", inputs.size(), rounds);
  return 0;
}
