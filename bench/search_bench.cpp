// The score search's paths: 1000 result lines read and sorted on each column, 200 thumbnails
// decoded, and a 20 MB download from a loopback HTTPS server into a file through the transfer
// window's hooks, beside the curl program fetching the same file.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchProgram.h"
#include "online/search/RechercheQuintle.h"
#include "online/search/VignetteRecherche.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

// Times the reading and sorting of a search answer, the decoding of thumbnails, and a download set
// beside curl. The answer and the thumbnails are made in memory from fixed seeds, so the input is
// the same in each run. The answer is a status line and 1000 lines of fields parted by bars; with
// 50 hosts and 997 titles to draw from, values must repeat, and the sorts meet equal keys. Both
// download benchmarks share one local server, started by the first that asks for it and stopped
// when the process ends.
std::string Reponse1000() {
  std::mt19937 gen(5);
  std::string r = "#OK 1000\n";
  for (int i = 0; i < 1000; i++) {
    r += std::to_string(i) + "|" + std::to_string(gen() % 100) + "|host" + std::to_string(gen() % 50) + ".org/dir/file" +
         std::to_string(i) + ".mid|host.org/page|file" + std::to_string(i) + ".mid|-1|" + std::to_string(gen() % 20) +
         "|Title " + std::to_string(gen() % 997) + "|" + std::to_string(1000000000 + gen() % 100000000) + "|" +
         std::to_string(gen() % 600) + "|" + std::to_string(gen() % 1000) + "|" + std::to_string(gen() % 100) + "|" +
         std::to_string(gen() % 100000) + "||STAFF:1~BAR:3~SEQ:3c1c3e1c~INSTR:1\n";
  }
  return r;
}

void BM_ReadAndSortResults(benchmark::State& state) {
  const std::string text = Reponse1000();
  for (auto _ : state) {
    std::vector<ResultatRecherche> results;
    int16_t total = 0;
    std::string message;
    LitReponseRecherche(text.data(), text.size(), &results, &total, &message);
    // Nine sorts of one list, each starting from the order the one before left, not from the order
    // of the answer.
    for (int16_t kind = 0; kind <= 8; kind++) TrieResultats(&results, kind, true);
    benchmark::DoNotOptimize(results.data());
  }
}

void BM_Decode200Thumbnails(benchmark::State& state) {
  // Thumbnails of 220 x 160 levels with the texture of a score page: white with dark runs.
  std::mt19937 gen(9);
  std::vector<std::vector<uint8_t>> blocks;
  for (int t = 0; t < 200; t++) {
    std::vector<uint8_t> levels(220 * 160, 15);
    // i / 220 is the row, so rows 0, 8, 16 and so on are random throughout, and about one level in
    // nine elsewhere. The coder takes the 160 rows before the 220 columns.
    for (size_t i = 0; i < levels.size(); i++)
      if ((i / 220) % 8 == 0 || gen() % 9 == 0) levels[i] = static_cast<uint8_t>(gen() % 16);
    blocks.push_back(CodeVignetteNiveaux(levels, 160, 220));
  }
  for (auto _ : state) {
    for (const auto& b : blocks) {
      // New for each block, so the time includes allocating the decoded levels.
      std::vector<uint8_t> levels;
      int16_t r = 0, k = 0;
      DecodeVignetteNiveaux(b.data(), b.size(), &levels, &r, &k);
      benchmark::DoNotOptimize(levels.data());
    }
  }
}

// A loopback HTTPS server of the tests' script serving a 20 MB file, for the process.
struct Serveur {
  std::string folder, host, cert;
  // Stays -1 until a server is spawned. The destructor tests for it because kill with -1 would
  // signal every process the user may signal.
  pid_t pid = -1;
  Serveur() {
    char t[] = "/tmp/tessaro_bench_XXXXXX";
    folder = mkdtemp(t) ? t : "";
    cert = folder + "/cert.pem";
    // The certificate names the address as a subjectAltName, which clients compare with the host
    // they connect to. -nodes leaves the key without a passphrase, so nobody has to type one.
    benchprogram::RunQuiet({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", folder + "/key.pem",
                            "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    MakeFolderPath((folder + "/www").c_str());
    // 20 << 20 is 20,971,520 bytes, the same figure the throughput counters use. Random bytes
    // can't be made shorter by compression.
    std::vector<char> bytes(20 << 20);
    std::mt19937 gen(1);
    for (char& b : bytes) b = static_cast<char>(gen());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the server starts.
    std::ofstream(folder + "/www/big.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const char* source = std::getenv("TESSARO_SOURCE_DIR");
    const std::string script = std::string(source ? source : ".") + "/tests/support/serveur_https.py";
    pid = benchprogram::SpawnWith({"/usr/bin/python3", script, folder}, {"PATH=/usr/bin:/bin"}, "/dev/null", "/dev/null");
    // Waits up to 2400 * 25 ms = 60 s for the port file to hold a number above 0. Past that, host
    // stays empty, which the transfer benchmark reports as a server that did not start.
    for (int i = 0; i < 2400; i++) {
      std::ifstream f(folder + "/port");
      int port = 0;
      if (f >> port && port > 0) {
        host = "https://127.0.0.1:" + std::to_string(port);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    InitPrefFilePath();
    // The same certificate that the curl benchmark passes with --cacert.
    SetPrefString("Support", "CAFile", cert.c_str());
    InstalleHooksTransfert();
  }
  ~Serveur() {
    std::ofstream(folder + "/stop");
    if (pid > 0) {
      kill(pid, SIGTERM);
      // Waits for the server to be gone before its folder is deleted.
      waitpid(pid, nullptr, 0);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
  }
};

// Started on first use, so a run filtered to the sorting or the thumbnails starts no server.
Serveur& LeServeur() {
  static Serveur s;
  return s;
}

void BM_Download20MBThroughTheTransferHooks(benchmark::State& state) {
  Serveur& s = LeServeur();
  if (s.host.empty()) state.SkipWithError("the loopback server did not start");
  const std::string target = s.folder + "/got.bin";
  for (auto _ : state) {
    if (TelechargeVersFichier(s.host.c_str(), "big.bin", target.c_str(), nullptr, nullptr) != 0)
      state.SkipWithError("download failed");
  }
  // The peak of the whole process so far, not of this benchmark alone: it takes in the 20 MB
  // buffer the server's constructor filled. Linux gives it in kilobytes.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["maxRSS_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
  state.SetBytesProcessed(state.iterations() * (20 << 20));
}

// Each iteration starts a new curl process, whose launch and connection are part of the time.
void BM_CurlProgram20MB(benchmark::State& state) {
  Serveur& s = LeServeur();
  const std::string target = s.folder + "/curl.bin";
  for (auto _ : state) {
    if (!benchprogram::RunQuiet({"curl", "-s", "--cacert", s.cert, "-o", target, s.host + "/big.bin"}))
      state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(state.iterations() * (20 << 20));
}

BENCHMARK(BM_ReadAndSortResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode200Thumbnails)->Unit(benchmark::kMillisecond);
// Measured by the wall clock: much of a download is waiting, and the server's work is in another
// process, so this thread's processor time would miss both.
BENCHMARK(BM_Download20MBThroughTheTransferHooks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlProgram20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
