// What the program plays, written by ALSA into the WAV file of a "file" PCM that the user's
// .asoundrc defines and Hardware.cfg names as the digital output, and read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Seance.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/sound/IxelWav.h"

namespace acceptance {

struct WavSortie {
  int32_t taux = 0;
  int16_t bits = 0, canaux = 0;
  std::vector<float> gauche, droite;
};
inline WavSortie LitWavSortie(const std::string& path) {
  WavSortie w;
  const auto b = testsupport::ReadFile(path);
  const uint8_t* data = b.data();
  int32_t taille = 0;
  if (b.size() < 44 || !ParseWavHeader(&data, static_cast<int32_t>(b.size()), &taille, &w.taux, &w.bits, &w.canaux))
    return w;
  // ALSA's file plugin leaves the header's lengths at 0 until it closes: the data runs to the end.
  if (taille == 0) taille = static_cast<int32_t>(b.size() - (data - b.data()));
  if (w.bits != 16 || w.canaux < 1) return w;
  const int32_t trames = taille / (2 * w.canaux);
  for (int32_t i = 0; i < trames; ++i) {
    int16_t s;
    std::memcpy(&s, data + static_cast<size_t>(i) * 2 * w.canaux, 2);
    w.gauche.push_back(s / 32768.0f);
    if (w.canaux > 1) std::memcpy(&s, data + static_cast<size_t>(i) * 2 * w.canaux + 2, 2);
    w.droite.push_back(s / 32768.0f);
  }
  return w;
}

inline int64_t TailleFichier(const std::string& path) {
  std::error_code e;
  const auto n = std::filesystem::file_size(path, e);
  return e ? -1 : static_cast<int64_t>(n);
}

// Energy of the signal at a frequency over a window (Goertzel), relative to the window's energy.
inline double PartFrequenceFichier(const std::vector<float>& s, int32_t debut, int32_t n, double f) {
  if (debut < 0 || debut + n > static_cast<int32_t>(s.size())) return 0;
  const double w = 2 * M_PI * f / 44100.0, c = 2 * std::cos(w);
  double a = 0, b = 0, e = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = s[debut + i];
    const double y = x + c * a - b;
    b = a;
    a = y;
    e += x * x;
  }
  const double p = a * a + b * b - c * a * b;
  return e > 0 ? p / (e * n / 2) : 0;
}

// The user's ALSA configuration: a PCM that writes a WAV file over the null device, named as
// the program's digital output.
inline void SortieDansFichier(Seance& s, const std::string& wav) {
  const std::string asoundrc = "pcm.tessaro_fichier {\n  type file\n  slave.pcm \"null\"\n  file \"" + wav +
                               "\"\n  format \"wav\"\n}\n";
  ASSERT_TRUE(testsupport::WriteFileText(s.p.Maison() + "/.asoundrc", asoundrc));
  s.p.Prepare();
  const std::string materiel = "\xEF\xBB\xBF\nDebugCfgHard \n\tDigitOut \"tessaro_fichier\" \nFinCfgHard \n";
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/Hardware.cfg", materiel));
}

// The space bar plays the open score until the WAV file holds at least the seconds given and
// stops growing.
inline void JoueJusquAuBout(Seance& s, const std::string& wav, int secondes) {
  s.Touche("space");
  // The file grows while the device plays, then the play ends.
  if (!testsupport::AttendQue([&] { return TailleFichier(wav) > 44100 * 4 * secondes; }, 30000))
    s.Garde(s.Ecran(), "jeu-dans-fichier");
  ASSERT_GT(TailleFichier(wav), 44100 * 4 * secondes) << s.p.TexteErreurs();
  int64_t avant = -1;
  testsupport::AttendQue(
      [&] {
        const int64_t n = TailleFichier(wav);
        const bool fini = n == avant;
        avant = n;
        testsupport::Pause(500);
        return fini;
      });
}

}  // namespace acceptance
