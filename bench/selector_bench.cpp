// The file selector's listing of a folder of 10,000 files and 100 folders against a plain
// readdir, stat and qsort of the same folder; re-sorting by each key; the change check of the
// unchanged folder; the tree-order sort of 20 expanded folders of 500 entries against the
// flat sort of as many entries.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "dialogs/selector/FileSelector.h"

namespace {

// Picked by i % 20, so the 10,000 flat files carry each extension 500 times and a tree folder of
// 500 files carries each 25 times.
const char* const kExtensions[20] = {"vor", "mus", "mid", "kar", "xml", "abc", "wav", "aif", "png", "pdf",
                                     "svg", "txt", "mp3", "ogg", "jpg", "bmp", "zip", "gz",  "html", "csv"};

// The length is set by truncation, without writing data. Both multipliers are coprime to their
// moduli, so the i used here all give different sizes and times, and neither follows the name
// order: i = 13 gives 102947 % 100000 = 2947 bytes, fewer than the 7919 of i = 1. The int product
// i * 104729 holds up to i = 20505; the largest i here is 10,000.
void MakeFile(const std::string& path, int i) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  if (ftruncate(fileno(f), (i * 7919) % 100000) != 0) perror("ftruncate");
  fclose(f);
  struct utimbuf t = {1600000000 + (i * 104729) % 10000000, 1600000000 + (i * 104729) % 10000000};
  // Comes last, because changing the length sets the modification time to the present.
  utime(path.c_str(), &t);
}

struct BenchFolders {
  std::string flat;  // 10,000 files and 100 folders
  std::string tree;  // 20 folders of 500 files, all expanded
  BenchFolders() {
    char tmpl[] = "/tmp/tessaro_selector_bench_XXXXXX";
    std::string root = mkdtemp(tmpl);
    // Both paths end in a slash, since names are appended to them directly.
    flat = root + "/flat/";
    tree = root + "/tree/";
    std::filesystem::create_directories(flat);
    std::filesystem::create_directories(tree);
    char name[64];
    for (int i = 1; i <= 10000; ++i) {
      snprintf(name, sizeof name, "Score %05d.%s", i, kExtensions[i % 20]);
      MakeFile(flat + name, i);
    }
    for (int i = 1; i <= 100; ++i) {
      snprintf(name, sizeof name, "Folder %03d", i);
      std::filesystem::create_directory(flat + name);
    }
    for (int d = 0; d < 20; ++d) {
      snprintf(name, sizeof name, "Part %02d/", d);
      std::string folder = tree + name;
      std::filesystem::create_directory(folder);
      for (int i = 0; i < 500; ++i) {
        char file[64];
        snprintf(file, sizeof file, "Take %04d.%s", i, kExtensions[i % 20]);
        // Numbers the files 0 to 9999 across the folders (d = 3, i = 7 gives 1507), so sizes and
        // dates differ between folders although the file names repeat.
        MakeFile(folder + file, d * 500 + i);
      }
    }
    // atexit takes a plain function pointer, so the lambda cannot capture root and reads a static
    // copy. The copy is constructed before the handler is registered, so it is destroyed only
    // after the handler has run.
    static std::string removed = root;
    atexit([] { std::filesystem::remove_all(removed); });
  }
};

// The first call builds the folders and later calls share them. The benchmarks call it before
// their timed loops, which keeps the file creation out of the results.
const BenchFolders& Folders() {
  static BenchFolders folders;
  return folders;
}

// A selector state listing folder in the given view, made current.
void Prepare(SelectorState* s, const std::string& folder, int32_t viewMode) {
  InitSelectorState(s, false);
  snprintf(s->folderPath, sizeof s->folderPath, "%s", folder.c_str());
  s->viewMode = viewMode;
  s->normalOrder = 1;
  // Keeps the address of the caller's state, a local in each benchmark, so that state must outlive
  // the work done through gSelector.
  gSelector.current = s;
}

void BM_SelectorLoadFolder(benchmark::State& state) {
  const BenchFolders& f = Folders();
  SelectorState s;
  Prepare(&s, f.flat, 1);
  for (auto _ : state) {
    SelectorLoadFolder(&s);
    benchmark::DoNotOptimize(s.digest);
  }
  state.counters["entries"] = EntryCount(gSelector.list);
  ResetSelectorGlobals();
}

struct PlainEntry {
  char name[256];
  int64_t size;
  int64_t modTime;
  bool folder;
};

int ComparePlain(const void* a, const void* b) {
  return strcmp(static_cast<const PlainEntry*>(a)->name, static_cast<const PlainEntry*>(b)->name);
}

void BM_PlainReaddirStatQsort(benchmark::State& state) {
  const BenchFolders& f = Folders();
  for (auto _ : state) {
    size_t capacity = 1024;
    size_t count = 0;
    PlainEntry* entries = static_cast<PlainEntry*>(malloc(capacity * sizeof(PlainEntry)));
    DIR* dir = opendir(f.flat.c_str());
    while (struct dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      if (count == capacity) {
        capacity *= 2;
        entries = static_cast<PlainEntry*>(realloc(entries, capacity * sizeof(PlainEntry)));
      }
      struct stat st;
      fstatat(dirfd(dir), e->d_name, &st, 0);
      // Taken after the possible realloc, which may move the array. For 10,100 entries the
      // capacity doubles four times, from 1024 to 16384.
      PlainEntry& p = entries[count++];
      snprintf(p.name, sizeof p.name, "%s", e->d_name);
      p.size = st.st_size;
      p.modTime = st.st_mtime;
      p.folder = S_ISDIR(st.st_mode);
    }
    closedir(dir);
    qsort(entries, count, sizeof(PlainEntry), ComparePlain);
    benchmark::DoNotOptimize(entries);
    free(entries);
  }
}

void BM_SelectorSortByKey(benchmark::State& state) {
  const BenchFolders& f = Folders();
  SelectorState s;
  Prepare(&s, f.flat, 1);
  SelectorLoadFolder(&s);
  s.sortKey = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    // Each pass asks for the opposite direction to the last, so the sort is not handed a list
    // already in the requested order.
    s.normalOrder = !s.normalOrder;
    SelectorSortList(&s);
  }
  ResetSelectorGlobals();
}

void BM_SelectorCheckUnchangedFolder(benchmark::State& state) {
  const BenchFolders& f = Folders();
  SelectorState s;
  Prepare(&s, f.flat, 1);
  SelectorLoadFolder(&s);
  for (auto _ : state) benchmark::DoNotOptimize(SelectorCheckFolderChanged(&s));
  ResetSelectorGlobals();
}

void SortTree(benchmark::State& state, bool treeOrder) {
  const BenchFolders& f = Folders();
  for (int d = 0; d < 20; ++d) {
    char name[64];
    snprintf(name, sizeof name, "%sPart %02d/", f.tree.c_str(), d);
    // The call toggles, and the library may run this function several times, so a folder already
    // expanded must be left alone or it would collapse.
    if (!IsFolderExpanded(name)) ToggleExpandedPath(name);
  }
  SelectorState s;
  Prepare(&s, f.tree, 0);
  SelectorLoadFolder(&s);
  // Set after the load, so both variants load alike and differ only in this flag while sorting.
  s.treeOrder = treeOrder ? 1 : 0;
  s.sortKey = kSortByDate;
  for (auto _ : state) {
    s.normalOrder = !s.normalOrder;
    SelectorSortList(&s);
  }
  state.counters["entries"] = EntryCount(gSelector.list);
  ResetSelectorGlobals();
}

void BM_SelectorTreeOrderSort(benchmark::State& state) { SortTree(state, true); }
void BM_SelectorFlatSortOfTheTree(benchmark::State& state) { SortTree(state, false); }

}  // namespace

BENCHMARK(BM_SelectorLoadFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReaddirStatQsort)->Unit(benchmark::kMillisecond);
// DenseRange includes both ends: six runs, with sort keys 0 to 5.
BENCHMARK(BM_SelectorSortByKey)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectorCheckUnchangedFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectorTreeOrderSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectorFlatSortOfTheTree)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
