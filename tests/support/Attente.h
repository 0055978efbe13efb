// Waits of the display tests: for a condition, a window, a file, a change of pixels or a
// drawing that has settled, each with a generous limit. A loaded machine makes them
// slower, never wrong: no test waits for a guessed time instead.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "support/FenetreDeTitre.h"

namespace testsupport {

inline constexpr int kAttenteMs = 10000;

inline double MsDepuis(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

inline void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits (ms at most) until the condition holds, looking every 10 ms; whether it held.
template <class F>
inline bool AttendQue(F condition, int ms = kAttenteMs) {
  for (auto t = std::chrono::steady_clock::now();; Pause(10)) {
    if (condition()) return true;
    if (MsDepuis(t) >= ms) return false;
  }
}

// The top-level window of that title once it is there; 0 when it does not come.
inline Window AttendFenetre(Display* d, const char* title, int ms = kAttenteMs) {
  Window w = 0;
  AttendQue([&] { return (w = FenetreDeTitre(d, title)) != 0; }, ms);
  return w;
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
