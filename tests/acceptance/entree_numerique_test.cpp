// The digital input in the real program: the capture device Hardware.cfg names is an ALSA file
// PCM reading a sox-made tone; Settings > Digital input... shows the level rising green on it,
// and OK writes InputDigit.cfg.
#include <gtest/gtest.h>

#include "Seance.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {
namespace entree_numerique {

constexpr int16_t kMenuReglages = 1009, kItemEntreeNumerique = 8;

// Pixels of the meter's green (the bar below the red level).
int PixelsVerts(const Image& image) {
  int n = 0;
  for (const uint32_t p : image.pixels) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    n += g > 200 && r < 80 && b < 80 ? 1 : 0;
  }
  return n;
}

TEST_F(Acceptance, TheDigitalInputShowsTheToneAndOkWritesItsFile) {
  Seance s;
  const std::string ton = s.travail.path + "/ton.raw";
  // 440 Hz at half scale, 44100 Hz signed 16-bit mono, long enough for the whole test.
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "-e", "signed-integer", "-t",
                                     "raw", ton, "synth", "120", "sine", "440", "vol", "0.5"}),
            0);
  const std::string asoundrc = "pcm.tessaro_ton {\n  type file\n  slave.pcm \"null\"\n  file \"/dev/null\"\n  infile \"" +
                               ton + "\"\n  format \"raw\"\n}\n";
  ASSERT_TRUE(testsupport::WriteFileText(s.p.Maison() + "/.asoundrc", asoundrc));
  s.p.Prepare();
  const std::string materiel = "\xEF\xBB\xBF\nDebugCfgHard \n\tDigitIn \"tessaro_ton\" \nFinCfgHard \n";
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/Hardware.cfg", materiel));
  ASSERT_TRUE(s.Demarre(true)) << s.p.TexteErreurs();
  const int avant = PixelsVerts(s.AttendStable());
  Image dialogue;
  ASSERT_TRUE(s.Menu(kMenuReglages, kItemEntreeNumerique)) << "Settings > Digital input... opened nothing";
  // The tone at half scale fills about half the meter's frame with green.
  ASSERT_TRUE(testsupport::AttendQue([&] { return PixelsVerts(dialogue = s.Ecran()) > avant + 400; }))
      << "no green level on the tone: " << PixelsVerts(dialogue) << " green pixels, " << avant << " before";
  const std::string cfg = s.p.DossierUtilisateur() + "/InputDigit.cfg";
  EXPECT_FALSE(fs::exists(cfg));
  s.Touche("Return");
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::exists(cfg); })) << "OK wrote no InputDigit.cfg";
  const std::string texte = testsupport::ReadFileText(cfg);
  EXPECT_NE(texte.find("DebugInputCfgDigit"), std::string::npos) << texte;
  EXPECT_NE(texte.find("nbBits 16"), std::string::npos) << texte;
  EXPECT_NE(texte.find("FinInputCfgDigit"), std::string::npos) << texte;
  s.Quitte();
}

}  // namespace entree_numerique
}  // namespace
}  // namespace acceptance
