// A score of a piano and a bass staff on the program's own synthesizer, rendered from the
// Export menu, through the render dialog and the save dialog, into a WAV file and an AIFF file
// that sox reads (44100 Hz, stereo, 16 bits, the music's length and the two seconds after it,
// and sound in it), an MP3 file that mpg123 decodes and an Ogg Vorbis file that oggdec decodes
// to the same length.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Exports.h"
#include "Seance.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/FilesAndPrograms.h"
#include "support/MenusProgramme.h"

namespace acceptance {
namespace {

// What `sox --i` reports: rate, channels, bits and duration in seconds, one line.
std::string SoxInfo(const std::string& dir, const std::string& path) {
  std::string out;
  for (const char* q : {"-r", "-c", "-b", "-D"}) {
    if (testsupport::RunProgram({"sox", "--i", q, path}, dir + "/soxi.out", dir + "/soxi.err") != 0) return "refused";
    std::string t = testsupport::ReadFileText(dir + "/soxi.out");
    while (!t.empty() && t.back() == '\n') t.pop_back();
    out += (out.empty() ? "" : " ") + t;
  }
  return out;
}

// The largest level of a 16-bit file's samples after its header.
int Crete(const std::string& path, size_t entete, bool grosBout) {
  const auto b = testsupport::ReadFile(path);
  int c = 0;
  for (size_t i = entete; i + 1 < b.size(); i += 2) {
    const int16_t s = static_cast<int16_t>(grosBout ? b[i] << 8 | b[i + 1] : b[i] | b[i + 1] << 8);
    c = std::max(c, std::abs(static_cast<int>(s)));
  }
  return c;
}

// The duo of EcritDuo opened in the program, whose digital output is a "file" PCM over the null
// device (no sound card); the file's path.
void DemarreDuo(Seance& s, std::string* fichier) {
  *fichier = s.travail.path + "/Duo.vor";
  ASSERT_TRUE(EcritDuo(*fichier));
  // No sound card: the device is a "file" PCM over the null device.
  const std::string asoundrc = "pcm.tessaro_fichier {\n  type file\n  slave.pcm \"null\"\n  file \"" +
                               s.travail.path + "/device.wav\"\n  format \"wav\"\n}\n";
  ASSERT_TRUE(testsupport::WriteFileText(s.p.Maison() + "/.asoundrc", asoundrc));
  s.p.Prepare();
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/Hardware.cfg",
                                         "\xEF\xBB\xBF\nDebugCfgHard \n\tDigitOut \"tessaro_fichier\" \nFinCfgHard \n"));
  ASSERT_TRUE(s.Demarre(true, {*fichier})) << s.p.TexteErreurs();
}

TEST_F(Acceptance, AScoreRendersFromTheExportMenuIntoAudioFiles) {
  for (const char* p : {"sox", "mpg123", "ogginfo", "oggdec"})
    if (!std::filesystem::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  Seance s;
  std::string fichier;
  DemarreDuo(s, &fichier);
  if (HasFatalFailure()) return;
  // The save dialog of an export offers the export folder.
  const std::vector<std::string> dossiers{s.DossierExports()};
  const std::string wav = Exporte(s, kItemWav, "Duo-rendu.wav", dossiers);
  ASSERT_FALSE(wav.empty()) << s.p.TexteErreurs();
  // Four bars at 120, and the two seconds after the end that the shipped settings add.
  EXPECT_EQ(SoxInfo(s.travail.path, wav), "44100 2 16 10.000000");
  // The normalising pass raises the volume as far as it goes: the bank's samples keep their
  // headroom (a tenth of full scale), and at the shipped volume (half of unity) this duo peaks
  // well under that tenth; normalised, above it and under full scale.
  constexpr int kDixiemePleineEchelle = 32768 / 10;
  EXPECT_GT(Crete(wav, 44, false), kDixiemePleineEchelle);
  EXPECT_LT(Crete(wav, 44, false), 32767);
  const std::string aif = Exporte(s, kItemAiff, "Duo-rendu.aif", dossiers);
  ASSERT_FALSE(aif.empty()) << s.p.TexteErreurs();
  EXPECT_EQ(SoxInfo(s.travail.path, aif), "44100 2 16 10.000000");
  EXPECT_GT(Crete(aif, 54, true), kDixiemePleineEchelle);
  EXPECT_LT(Crete(aif, 54, true), 32767);
  // MP3 at 44100 Hz that mpg123 decodes; Ogg Vorbis that oggdec decodes to the same length.
  const std::string mp3 = Exporte(s, kItemMp3, "Duo-rendu.mp3", dossiers);
  ASSERT_FALSE(mp3.empty()) << s.p.TexteErreurs();
  EXPECT_EQ(testsupport::RunProgram({"mpg123", "-q", "-t", mp3}, "", s.travail.path + "/m.err"), 0);
  EXPECT_EQ(SoxInfo(s.travail.path, mp3).substr(0, 8), "44100 2 ");
  // The score's title in the tag.
  if (std::filesystem::exists("/usr/bin/id3v2")) {
    testsupport::RunProgram({"id3v2", "-l", mp3}, s.travail.path + "/l.out", s.travail.path + "/l.err");
    EXPECT_NE(testsupport::ReadFileText(s.travail.path + "/l.out").find("Duo en sol"), std::string::npos)
        << testsupport::ReadFileText(s.travail.path + "/l.out");
  }
  const std::string ogg = Exporte(s, kItemOgg, "Duo-rendu.ogg", dossiers);
  ASSERT_FALSE(ogg.empty()) << s.p.TexteErreurs();
  EXPECT_EQ(testsupport::RunProgram({"ogginfo", ogg}, s.travail.path + "/i.out", s.travail.path + "/i.err"), 0);
  const std::string decode = s.travail.path + "/ogg.wav";
  ASSERT_EQ(testsupport::RunProgram({"oggdec", "-Q", "-o", decode, ogg}, "", s.travail.path + "/d.err"), 0);
  EXPECT_EQ(SoxInfo(s.travail.path, decode), "44100 2 16 10.000000");
  s.QuitteSansSauver();
}

// Settings > Digital output set to 22050 Hz writes Digit.cfg, and after a restart the WAV
// render is at 22050 Hz.
TEST_F(Acceptance, TheDigitalOutputRateSetInSettingsIsTheRenderRateAfterARestart) {
  if (!std::filesystem::exists("/usr/bin/sox")) GTEST_SKIP() << "sox is not installed";
  Seance s;
  std::string fichier;
  DemarreDuo(s, &fichier);
  if (HasFatalFailure()) return;
  const std::vector<std::string> dossiers{s.DossierExports()};
  // Settings > Digital output: the rate pop-up (its centre 24 down and 210 right of the content's
  // top left) opens on 44100 Hz; the entry above it is 22050 Hz; OK writes Digit.cfg. The content's
  // top is the first light row under the dialog's dark title bar, down its middle column from
  // below the menu bar and the score window's title (which change as the dialog opens).
  Point titre{}, item{};
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(s.a.width), 1009, 7, &titre, &item));
  const Image fond = s.AttendStable();
  const Point coin = testsupport::OuvreDialogueMenu(s.w, titre, item, fond, 460, 448);
  ASSERT_GE(coin.h, 0);
  const Image vu = s.AttendStable();
  const int x = coin.h + 230;
  auto px = [&](const Image& i, int y) { return i.pixels[static_cast<size_t>(y) * i.width + x]; };
  auto clair = [&](int y) {
    const uint32_t p = px(vu, y);
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 450;
  };
  int haut = 60;
  while (haut < vu.height && px(vu, haut) == px(fond, haut)) ++haut;
  while (haut < vu.height && clair(haut)) ++haut;
  while (haut < vu.height && !clair(haut)) ++haut;
  ASSERT_LT(haut, vu.height - 448);
  ASSERT_TRUE(s.Clic(Point{static_cast<int16_t>(haut + 24), static_cast<int16_t>(coin.h + 210)}));
  ASSERT_TRUE(s.Touches({"Up", "Return"}));
  const std::string digit = s.p.DossierUtilisateur() + "/Digit.cfg";
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }));
  EXPECT_NE(testsupport::ReadFileText(digit).find("SampleRateV2 22050"), std::string::npos)
      << testsupport::ReadFileText(digit);
  s.QuitteSansSauver();
  // After a restart, the render is at the rate set.
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();
  const std::string bas = Exporte(s, kItemWav, "Duo-22050.wav", dossiers);
  ASSERT_FALSE(bas.empty()) << s.p.TexteErreurs();
  EXPECT_EQ(SoxInfo(s.travail.path, bas), "22050 2 16 10.000000");
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
