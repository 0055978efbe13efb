// Start-up of the program: exec to its window mapped, to the first damage of the window, to
// its menu bar drawn and to the new score drawn, watched through the X server's damage events
// (each drawing the program makes reports at once; no polling), beside the program's own
// start-up report ("Starting time": main to the engine start; "Init time": the engine start
// to the event loop). Five starts, medians; the aim of 0.3 s to the drawn score is the limit.
// Each start has a fresh home with English chosen and no palette or help balloon over the
// score (as the display test of the start). Needs DISPLAY and the server's DAMAGE extension
// (libXdamage, loaded at run time).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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
#include <vector>

#include "BenchProgram.h"
#include "SideBySide.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kTitre[] = "Tessaro - 64 bit";
constexpr double kLimiteMs = 300;

double MsDepuis(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The few entry points of libXdamage, found at run time.
struct Damage {
  Bool (*query)(Display*, int*, int*) = nullptr;
  XID (*create)(Display*, Drawable, int) = nullptr;
  void (*subtract)(Display*, XID, XID, XID) = nullptr;
  int evenements = 0;
};
constexpr int kSignaleNonVide = 3;  // XDamageReportNonEmpty
// The library's XDamageNotifyEvent.
struct NotificationDamage {
  int type;
  unsigned long serial;
  Bool sendEvent;
  Display* display;
  Drawable drawable;
  XID damage;
  int level;
  Bool more;
  Time timestamp;
  XRectangle area, geometry;
};
static_assert(sizeof(NotificationDamage) <= sizeof(XEvent));

bool ChargeDamage(Display* d, Damage* dm) {
  void* lib = dlopen("libXdamage.so.1", RTLD_NOW);
  if (lib == nullptr) return false;
  dm->query = reinterpret_cast<Bool (*)(Display*, int*, int*)>(dlsym(lib, "XDamageQueryExtension"));
  dm->create = reinterpret_cast<XID (*)(Display*, Drawable, int)>(dlsym(lib, "XDamageCreate"));
  dm->subtract = reinterpret_cast<void (*)(Display*, XID, XID, XID)>(dlsym(lib, "XDamageSubtract"));
  int erreurs = 0;
  return dm->query && dm->create && dm->subtract && dm->query(d, &dm->evenements, &erreurs);
}

// True when the rectangle of the window holds more than eight colours (anti-aliased titles,
// clefs and frames; the desk and the staff lines alone have two).
bool PlusDeHuitCouleurs(Display* d, Window w, int left, int top, int width, int height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < left + width || a.height < top + height)
    return false;
  XImage* image = XGetImage(d, w, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return false;
  std::vector<unsigned long> couleurs;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width && couleurs.size() <= 8; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      if (std::find(couleurs.begin(), couleurs.end(), p) == couleurs.end()) couleurs.push_back(p);
    }
  XDestroyImage(image);
  return couleurs.size() > 8;
}

bool Titre(Display* d, Window w) {
  char* name = nullptr;
  const bool oui = XFetchName(d, w, &name) && name != nullptr && std::strcmp(name, kTitre) == 0;
  if (name) XFree(name);
  return oui;
}

// A fresh home with English chosen, no palettes and no help balloon; removed at exit.
std::string Maison() {
  char modele[] = "/tmp/tessaro_startup_bench_XXXXXX";
  if (!mkdtemp(modele)) return "";
  const std::string home = modele;
  const std::string dossier = home + "/config/Vorlane";
  fs::create_directories(dossier);
  auto ecrit = [](const std::string& path, const void* data, size_t n) {
    if (FILE* f = fopen(path.c_str(), "wb")) {
      fwrite(data, 1, n, f);
      fclose(f);
    }
  };
  const unsigned char anglais[4] = {0x01, 0x02, 0x00, 0x01};
  ecrit(dossier + "/Langue.cfg", anglais, sizeof anglais);
  const char palettes[] = "\nDebugPalette \nFinPalette \n";
  ecrit(dossier + "/Palettes.cfg", palettes, sizeof palettes - 1);
  const char general[] = "\nDebutPref \nBulleAideActive 0 \nIsLigneAide 0 \nFinPref \n";
  ecrit(dossier + "/GENERAL.CFG", general, sizeof general - 1);
  return home;
}

pid_t Lance(const std::string& home, const std::string& sortie) {
  const char* build = getenv("TESSARO_BINARY_DIR");
  std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "PATH=/usr/bin:/bin",
                                  std::string("DISPLAY=") + getenv("DISPLAY"), "TESSARO_SORTIE_DIGIT=null"};
  for (const char* name : {"WIXEL", "FONTCONFIG_FILE"})
    if (const char* v = getenv(name)) env.push_back(std::string(name) + "=" + v);
  std::vector<std::string> args = {std::string(build ? build : ".") + "/tessaro"};
  return benchprogram::SpawnWith(args, env, sortie.c_str(), "/dev/null");
}

// The seconds the program's report gives after `label`, in ms; -1 when missing.
double Rapport(const std::string& texte, const char* label) {
  const size_t at = texte.find(label);
  if (at == std::string::npos) return -1;
  const size_t deux = texte.find(':', at);
  return deux == std::string::npos ? -1 : 1000.0 * std::strtod(texte.c_str() + deux + 1, nullptr);
}

struct Depart {
  double montre = -1, dommage = -1, barre = -1, partition = -1, demarrage = -1, init = -1;
};

// One start; false with the reason when the score is not drawn within 20 s.
bool UnDepart(Display* d, const Damage& dm, Depart* r, const char** pourquoi) {
  const std::string home = Maison();
  if (home.empty()) return *pourquoi = "no temporary home", false;
  const std::string sortie = home + "/out.txt";
  const Window racine = DefaultRootWindow(d);
  XSelectInput(d, racine, SubstructureNotifyMask);
  XSync(d, True);
  const Clock::time_point lance = Clock::now();
  const pid_t pid = Lance(home, sortie);
  if (pid <= 0) return *pourquoi = "the program did not start", false;
  Window fenetre = 0;
  // Looks at the program's window after each of its drawings.
  auto regarde = [&] {
    if (fenetre == 0) return;
    if (r->barre < 0 && PlusDeHuitCouleurs(d, fenetre, 0, 0, 200, 20)) r->barre = MsDepuis(lance);
    if (r->barre >= 0 && r->partition < 0 && PlusDeHuitCouleurs(d, fenetre, 20, 45, 380, 120))
      r->partition = MsDepuis(lance);
  };
  while (r->partition < 0 && MsDepuis(lance) < 20000) {
    if (XPending(d) == 0) {
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 50);
      if (waitpid(pid, nullptr, WNOHANG) == pid) return *pourquoi = "the program ended", false;
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == CreateNotify && e.xcreatewindow.parent == racine) {
      dm.create(d, e.xcreatewindow.window, kSignaleNonVide);
      XSelectInput(d, e.xcreatewindow.window, PropertyChangeMask);
    } else if (e.type == MapNotify || e.type == PropertyNotify) {
      const Window w = e.type == MapNotify ? e.xmap.window : e.xproperty.window;
      if (fenetre == 0 && Titre(d, w)) fenetre = w;
      if (w == fenetre && e.type == MapNotify && r->montre < 0) r->montre = MsDepuis(lance);
      regarde();
    } else if (e.type == dm.evenements) {
      NotificationDamage n;
      std::memcpy(&n, &e, sizeof n);
      const Window w = n.drawable;
      dm.subtract(d, n.damage, None, None);
      if (fenetre == 0 && Titre(d, w)) fenetre = w;
      if (w == fenetre && r->dommage < 0) r->dommage = MsDepuis(lance);
      if (w == fenetre) regarde();
    }
  }
  XSelectInput(d, racine, NoEventMask);
  const bool ok = r->partition >= 0;
  if (!ok) *pourquoi = "the new score was not drawn within 20 s";
  // The window manager's close ends the program as a user's would.
  if (fenetre != 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = fenetre;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XSendEvent(d, fenetre, False, NoEventMask, &e);
    XFlush(d);
  }
  bool fini = false;
  for (auto t = Clock::now(); !fini && MsDepuis(t) < 10000;) {
    fini = waitpid(pid, nullptr, WNOHANG) == pid;
    if (!fini) poll(nullptr, 0, 10);
  }
  if (!fini) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  std::string texte;
  if (FILE* f = fopen(sortie.c_str(), "rb")) {
    char tampon[4096];
    for (size_t n; (n = fread(tampon, 1, sizeof tampon, f)) > 0;) texte.append(tampon, n);
    fclose(f);
  }
  r->demarrage = Rapport(texte, "Starting time");
  r->init = Rapport(texte, "Init time");
  XSync(d, True);
  std::error_code ec;
  fs::remove_all(home, ec);
  return ok;
}

void BM_StartToFirstDrawnWindow(benchmark::State& state) {
  Display* d = getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (d == nullptr) return state.SkipWithError("no display (DISPLAY)");
  Damage dm;
  if (!ChargeDamage(d, &dm)) {
    XCloseDisplay(d);
    return state.SkipWithError("no DAMAGE extension or no libXdamage.so.1");
  }
  std::vector<double> montre, dommage, barre, partition, demarrage, init;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      Depart r;
      const char* pourquoi = "";
      if (!UnDepart(d, dm, &r, &pourquoi)) {
        XCloseDisplay(d);
        return state.SkipWithError(pourquoi);
      }
      montre.push_back(r.montre);
      dommage.push_back(r.dommage);
      barre.push_back(r.barre);
      partition.push_back(r.partition);
      demarrage.push_back(r.demarrage);
      init.push_back(r.init);
    }
  }
  XCloseDisplay(d);
  state.counters["mapped_ms"] = sidebyside::Median(montre);
  state.counters["first_damage_ms"] = sidebyside::Median(dommage);
  state.counters["menu_bar_ms"] = sidebyside::Median(barre);
  state.counters["project_ms"] = sidebyside::Median(partition);
  state.counters["max_ms"] = *std::max_element(partition.begin(), partition.end());
  state.counters["starting_time_ms"] = sidebyside::Median(demarrage);
  state.counters["init_time_ms"] = sidebyside::Median(init);
  state.counters["peer_ms"] = kLimiteMs;
  state.counters["ratio"] = sidebyside::Median(partition) / kLimiteMs;
}
BENCHMARK(BM_StartToFirstDrawnWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
