// A two-second stereo tone made by sox, opened as a person opens a file, becomes a score of two
// audio-track staves whose waveforms are drawn in the score view; exported as a score with
// coded audio (its tracks stored as MP3, well under the raw size) and opened again after a
// restart, both tracks still draw their sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Seance.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

// The horizontal bands of rows that hold a black run of at least 40 pixels (the waveform of a
// steady tone fills its band's middle); each band [first, last] row.
std::vector<std::pair<int, int>> BandesEncre(const Image& image) {
  std::vector<std::pair<int, int>> bandes;
  for (int y = 0; y < image.height; ++y) {
    int run = 0, best = 0;
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF;
      run = p == 0 ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best < 40) continue;
    if (!bandes.empty() && bandes.back().second == y - 1)
      bandes.back().second = y;
    else
      bandes.push_back({y, y});
  }
  std::vector<std::pair<int, int>> hautes;
  for (const auto& b : bandes)
    if (b.second - b.first >= 8) hautes.push_back(b);
  return hautes;
}

TEST_F(Acceptance, AStereoWavOpensAsTwoAudioTracksThatASavedScoreKeeps) {
  if (!std::filesystem::exists("/usr/bin/sox")) GTEST_SKIP() << "sox is not installed";
  Seance s;
  const std::string wav = s.travail.path + "/ton.wav";
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "2", "sine",
                                     "440", "sine", "660", "vol", "0.5"}),
            0);
  ASSERT_TRUE(s.Demarre(true, {wav})) << s.p.TexteErreurs();
  Image vue = s.VueDefilee();
  ASSERT_FALSE(vue.pixels.empty());
  std::vector<std::pair<int, int>> bandes = BandesEncre(vue);
  if (bandes.size() != 2) s.Garde(vue, "pistes-ouvertes");
  ASSERT_EQ(bandes.size(), 2u);

  // Export > Score with coded audio (Ctrl+Alt+S): the sound encoding dialog, taken as it is,
  // then the save dialog proposes "ton.mu3" in the export folder.
  const std::vector<std::string> dossiers{s.DossierExports()};
  std::string mu3;
  const Image avant = s.Ecran();
  s.Touche("ctrl+alt+s");
  testsupport::AttendQue([&] { return s.Ecran().pixels != avant.pixels; });
  const Image encodage = s.AttendStable(3000);
  testsupport::Xdotool({"key", "Return"});
  testsupport::AttendQue([&] { return s.Ecran().pixels != encodage.pixels; });
  s.AttendStable(3000);
  testsupport::Xdotool({"key", "Return"});
  testsupport::AttendQue(
      [&] {
        for (const std::string& d : dossiers)
          if (std::filesystem::exists(d + "/ton.mu3")) mu3 = d + "/ton.mu3";
        return !mu3.empty();
      });
  ASSERT_FALSE(mu3.empty()) << s.p.TexteErreurs();
  s.AttendStable();
  s.QuitteSansSauver();
  // Coded audio: well under the 352,800 bytes of the raw samples.
  EXPECT_LT(std::filesystem::file_size(mu3), 120000u);

  // The file named alone: the session's window (the imported sound) is not reopened behind it.
  std::filesystem::remove(s.p.DossierUtilisateur() + "/AUTOLOAD.CFG");
  ASSERT_TRUE(s.Demarre(true, {mu3})) << s.p.TexteErreurs();
  vue = s.VueDefilee();
  ASSERT_FALSE(vue.pixels.empty());
  bandes = BandesEncre(vue);
  if (bandes.size() != 2) s.Garde(vue, "pistes-relues");
  EXPECT_EQ(bandes.size(), 2u);
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
