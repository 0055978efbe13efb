// The program itself on the large score (40 staves x 2000 measures x 8 eighth notes): started
// with the file on its command line until the score's window is drawn, then Ctrl+S until the
// saved file has been renamed into place, beside the engine loading and saving the same file
// alone (the limit). Needs DISPLAY and xdotool; the program runs in a home of its own, copied
// alone into a temporary folder (so the start opens no new document of its own).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/PartitionFichier.h"

#include "tests/support/FenetreDeTitre.h"

#include "BenchProgram.h"
#include "BenchScore.h"
#include "SideBySide.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kTitre[] = "Tessaro - 64 bit";

double MsDepuis(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The temporary folder: the program's copy, its home and the score; removed at exit.
const std::string& Dossier() {
  static const std::string path = [] {
    char modele[] = "/tmp/tessaro_programme_bench_XXXXXX";
    static std::string keep = mkdtemp(modele) ? modele : "";
    atexit([] {
      std::error_code ec;
      if (!keep.empty()) fs::remove_all(keep, ec);
    });
    return keep;
  }();
  return path;
}

std::string Partition() { return Dossier() + "/Grande.vor"; }

bool Ecrit(DocumentPartition* doc, const std::string& path) {
  if (!OuvreFichier(path.c_str(), "wb")) return false;
  const bool ok = WriteNativeScore(doc, false, 0, 0, false, false);
  return CloseFile() == 0 && ok;
}

// The score file, the program's copy and its home with English chosen; false on failure.
bool Prepare() {
  static const bool ok = [] {
    if (Dossier().empty()) return false;
    DocumentPartition* doc = benchscore::NouveauDocument();
    const bool ecrit = Ecrit(doc, Partition());
    benchscore::LibereDocument(doc);
    const char* build = getenv("TESSARO_BINARY_DIR");
    std::error_code ec;
    fs::copy_file(std::string(build ? build : ".") + "/tessaro", Dossier() + "/tessaro", ec);
    fs::create_directories(Dossier() + "/home/config/Vorlane");
    if (FILE* f = fopen((Dossier() + "/home/config/Vorlane/Langue.cfg").c_str(), "wb")) {
      const unsigned char anglais[4] = {0x01, 0x02, 0x00, 0x01};
      fwrite(anglais, 1, sizeof anglais, f);
      fclose(f);
    }
    return ecrit && !ec;
  }();
  return ok;
}

Display* Ecran() {
  static Display* d = getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  return d;
}

Window FenetreProgramme() { return testsupport::FenetreDeTitre(Ecran(), kTitre); }

// True when the score is drawn under the menu bar: staves, clefs and frames give many shades
// where the desktop has two.
bool PartitionDessinee(Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(Ecran(), w, &a) || a.map_state != IsViewable || a.width < 400 || a.height < 240) return false;
  XImage* image = XGetImage(Ecran(), w, 0, 40, 400, 200, AllPlanes, ZPixmap);
  if (!image) return false;
  std::vector<unsigned long> couleurs;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400 && couleurs.size() <= 8; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      if (std::find(couleurs.begin(), couleurs.end(), p) == couleurs.end()) couleurs.push_back(p);
    }
  XDestroyImage(image);
  return couleurs.size() > 8;
}

pid_t Lance() {
  const std::string home = Dossier() + "/home";
  std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "PATH=/usr/bin:/bin",
                                  std::string("DISPLAY=") + getenv("DISPLAY")};
  for (const char* name : {"WIXEL", "FONTCONFIG_FILE"})
    if (const char* v = getenv(name)) env.push_back(std::string(name) + "=" + v);
  std::vector<std::string> args = {Dossier() + "/tessaro", Partition()};
  return benchprogram::SpawnWith(args, env, "/dev/null", "/dev/null");
}

bool Touche(Window w, const char* keys) {
  benchprogram::RunQuiet({"xdotool", "windowfocus", "--sync", std::to_string(w)});
  return benchprogram::RunQuiet({"xdotool", "key", "--window", std::to_string(w), keys});
}

// The process's CPU ticks, from /proc.
long Ticks(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  char text[1024] = "";
  const size_t n = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  text[n] = 0;
  const char* p = std::strrchr(text, ')');
  // utime and stime are fields 14 and 15; the state (field 3) follows the name.
  for (int field = 2; p && field < 14; ++field) p = std::strchr(p + 1, ' ');
  if (!p) return -1;
  char* end = nullptr;
  const long utime = std::strtol(p + 1, &end, 10);
  return utime + std::strtol(end, nullptr, 10);
}

// Waits until the program has used no CPU for 300 ms: the keys before have been handled.
void AttendRepos(pid_t pid) {
  long avant = Ticks(pid);
  for (auto t = Clock::now(); MsDepuis(t) < 60000;) {
    Pause(300);
    const long apres = Ticks(pid);
    if (apres == avant) return;
    avant = apres;
  }
}

ino_t Inode(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// One run of the program: ms from exec to the drawn score, and from Ctrl+S to the saved file
// renamed into place. False (with the reason) when a step does not come within 60 s.
bool UneSeance(double* ouverture, double* sauvegarde, const char** pourquoi) {
  const Clock::time_point lance = Clock::now();
  const pid_t pid = Lance();
  if (pid <= 0) return *pourquoi = "the program did not start", false;
  Window w = 0;
  *ouverture = -1;
  for (; MsDepuis(lance) < 60000 && *ouverture < 0; Pause(5)) {
    if (!w) w = FenetreProgramme();
    if (w && PartitionDessinee(w)) *ouverture = MsDepuis(lance);
    if (waitpid(pid, nullptr, WNOHANG) == pid) return *pourquoi = "the program ended (another copy took the file?)", false;
  }
  bool ok = *ouverture >= 0;
  if (!ok) *pourquoi = "the score's window was not drawn";
  // Save is enabled once the document is modified: everything goes up a semitone (Ctrl+"*").
  if (ok) ok = Touche(w, "ctrl+a") && Touche(w, "ctrl+KP_Multiply");
  if (ok) {
    AttendRepos(pid);
    const ino_t avant = Inode(Partition());
    benchprogram::RunQuiet({"xdotool", "windowfocus", "--sync", std::to_string(w)});
    const Clock::time_point touche = Clock::now();
    ok = benchprogram::RunQuiet({"xdotool", "key", "--window", std::to_string(w), "ctrl+s"});
    *sauvegarde = -1;
    for (; ok && MsDepuis(touche) < 60000 && *sauvegarde < 0; Pause(2))
      if (Inode(Partition()) != avant && Inode(Partition()) != 0) *sauvegarde = MsDepuis(touche);
    ok = *sauvegarde >= 0;
    if (!ok) *pourquoi = "Ctrl+S did not replace the file";
  }
  if (w) Touche(w, "ctrl+q");
  for (auto t = Clock::now(); MsDepuis(t) < 20000; Pause(10))
    if (waitpid(pid, nullptr, WNOHANG) == pid) return ok;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return ok;
}

void BM_ProgrammeOpensAndSavesBesideTheEngine(benchmark::State& state) {
  if (!Ecran()) return state.SkipWithError("no display (DISPLAY)");
  if (!Prepare()) return state.SkipWithError("cannot prepare the score and the program");
  std::vector<double> ouvertures, sauvegardes, chargements, ecritures;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      double ouverture = 0, sauvegarde = 0;
      const char* pourquoi = "";
      if (!UneSeance(&ouverture, &sauvegarde, &pourquoi)) return state.SkipWithError(pourquoi);
      ouvertures.push_back(ouverture);
      sauvegardes.push_back(sauvegarde);
      // The engine alone: the same file loaded, then written back.
      DocumentPartition* doc = NouvelEnregistrementDocument();
      NouvellePartition(doc);
      bool lu = false;
      chargements.push_back(sidebyside::Milliseconds([&] {
        lu = OuvreFichier(Partition().c_str(), "rb") && LitFichierPartition(doc, true, false, false);
        CloseFile();
      }));
      if (!lu) {
        benchscore::LibereDocument(doc);
        return state.SkipWithError("the engine did not load the file");
      }
      ecritures.push_back(sidebyside::Milliseconds([&] { Ecrit(doc, Dossier() + "/Moteur.vor"); }));
      benchscore::LibereDocument(doc);
    }
  }
  const double o = sidebyside::Median(ouvertures), s = sidebyside::Median(sauvegardes);
  const double c = sidebyside::Median(chargements), e = sidebyside::Median(ecritures);
  state.counters["open_ms"] = o;
  state.counters["engine_load_ms"] = c;
  state.counters["save_ms"] = s;
  state.counters["engine_save_ms"] = e;
  state.counters["open_ratio"] = c > 0 ? o / c : 0;
  state.counters["save_ratio"] = e > 0 ? s / e : 0;
}
BENCHMARK(BM_ProgrammeOpensAndSavesBesideTheEngine)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
