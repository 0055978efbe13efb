// Waits of the display tests: for a condition, a window, a file, a change of pixels or a
// drawing that has settled, each with a generous limit. A loaded machine makes them
// slower, never wrong: no test waits for a guessed time instead.
#pragma once

#include <X11/Xlib.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "support/FenetreDeTitre.h"

namespace testsupport {

inline constexpr int kAttenteMs = 30000;

inline double MsDepuis(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

inline void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits (ms at most) until the condition holds, looking every 10 ms, or after twice as long as
// the last look took when that was longer (a capture of the screen: the test then takes at
// most a third of a core from the program it waits for and from the tests run beside it);
// whether it held.
template <class F>
inline bool AttendQue(F condition, int ms = kAttenteMs) {
  for (auto t = std::chrono::steady_clock::now();;) {
    const auto look = std::chrono::steady_clock::now();
    if (condition()) return true;
    if (MsDepuis(t) >= ms) return false;
    Pause(std::max(10, 2 * static_cast<int>(MsDepuis(look))));
  }
}

// The top-level window of that title once it is there; 0 when it does not come.
inline Window AttendFenetre(Display* d, const char* title, int ms = kAttenteMs) {
  Window w = 0;
  AttendQue([&] { return (w = FenetreDeTitre(d, title)) != 0; }, ms);
  return w;
}

// The main thread of a running program: its state letter and the clock ticks it has run,
// from /proc/PID/task/PID/stat (its other threads, such as sound and MIDI, are left out).
struct FilPrincipal {
  char etat = 0;  // 0 when unreadable
  unsigned long long ticks = 0;
};

inline FilPrincipal LitFilPrincipal(pid_t pid) {
  FilPrincipal f;
  if (pid <= 0) return f;
  const std::string chemin = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
  FILE* in = std::fopen(chemin.c_str(), "r");
  if (in == nullptr) return f;
  char texte[1024];
  const size_t n = std::fread(texte, 1, sizeof texte - 1, in);
  std::fclose(in);
  texte[n] = 0;
  // The name in parentheses may hold blanks: the fields count from its end.
  const char* p = std::strrchr(texte, ')');
  if (p == nullptr || p[1] != ' ' || p[2] == 0) return f;
  f.etat = p[2];
  for (int champ = 0; champ < 11 && p != nullptr; ++champ) p = std::strchr(p + 1, ' ');  // to utime
  if (p == nullptr) return f;
  char* fin = nullptr;
  const unsigned long long utime = std::strtoull(p + 1, &fin, 10);
  const unsigned long long stime = fin != nullptr ? std::strtoull(fin, nullptr, 10) : 0;
  f.ticks = utime + stime;
  return f;
}

// Whether the program's main thread is at rest: waiting (not running or waiting for its
// turn on a loaded machine) and not past `ticks` by more than a tenth of a second of work.
// A program that ended, or whose thread cannot be read, counts as at rest.
inline bool FilAuRepos(pid_t pid, unsigned long long depuisTicks) {
  const FilPrincipal f = LitFilPrincipal(pid);
  if (f.etat == 0) return true;
  return f.etat != 'R' && f.etat != 'D' && f.ticks <= depuisTicks + 10;
}

// Waits until the file exists.
inline bool AttendFichier(const std::string& path, int ms = kAttenteMs) {
  struct stat st;
  return AttendQue([&] { return stat(path.c_str(), &st) == 0; }, ms);
}

// Waits until a capture (a callable giving an image with a `pixels` member) differs from
// `avant` in more than `seuil` pixels.
template <class Capture, class Image>
inline bool AttendChangement(Capture capture, const Image& avant, int seuil = 0, int ms = kAttenteMs) {
  return AttendQue(
      [&] {
        const Image maintenant = capture();
        int n = 0;
        for (size_t i = 0; i < maintenant.pixels.size() && i < avant.pixels.size(); ++i)
          n += maintenant.pixels[i] != avant.pixels[i];
        return n > seuil || maintenant.pixels.size() != avant.pixels.size();
      },
      ms);
}

// Waits until two captures `calmeMs` apart are the same: the drawing has settled.
template <class Capture>
inline bool AttendStable(Capture capture, int calmeMs = 200, int ms = kAttenteMs) {
  auto avant = capture();
  for (auto t = std::chrono::steady_clock::now(); MsDepuis(t) < ms;) {
    Pause(calmeMs);
    auto apres = capture();
    if (apres.pixels == avant.pixels) return true;
    avant = std::move(apres);
  }
  return false;
}

}  // namespace testsupport
