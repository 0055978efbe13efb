// A four-bar score at 120 with a title, exported from File > Export > Video... with Debian's encoder:
// the video dialog, OK, the save dialog, and a movie that ffprobe reads as h264 in yuv420p at
// 25 frames a second with aac sound, lasting the title screen and the music; ExportVideo.cfg
// holds the dialog's settings afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Exports.h"
#include "support/MenusProgramme.h"
#include "Seance.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

constexpr int16_t kItemVideo = 7;

TEST_F(Acceptance, AScoreBecomesAMovieThroughTheVideoDialogAndTheEncoder) {
  for (const char* p : {"ffmpeg", "ffprobe"})
    if (!std::filesystem::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  Seance s;
  const std::string fichier = s.travail.path + "/Duo.vor";
  ASSERT_TRUE(EcritDuo(fichier));
  s.p.Prepare();
  // The movie is not opened in a player at the end: the only setting changed from the defaults.
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/ExportVideo.cfg", "Debut\n\topenResult 0\nFin\n"));
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();
  Point titre{}, exporter{}, point{};
  ASSERT_TRUE(PointsExport(static_cast<int16_t>(s.a.width), kItemVideo, &titre, &exporter, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre));
  Vers(s.w, exporter);
  s.AttendStable(2000);
  Vers(s.w, Point{exporter.v, point.h});
  Vers(s.w, point);
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, point); }));
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  // The video dialog, then its OK opens the save dialog on "Duo.mp4"; a name typed before
  // that dialog is there is dropped, so the program has come to rest first.
  s.AttendStable(30000);
  ASSERT_TRUE(s.Change([&] { testsupport::Xdotool({"key", "Return"}); }));
  s.AttendStable(30000);
  testsupport::Xdotool({"type", "--delay", "60", "Duo-film.mp4"});
  testsupport::Xdotool({"key", "Return"});
  std::string film;
  testsupport::AttendQue([&] { return !(film = TrouveSous(s.p.Maison(), "Duo-film.mp4")).empty() ||
                                      !(film = TrouveSous(s.travail.path, "Duo-film.mp4")).empty(); },
                         120000);
  ASSERT_FALSE(film.empty()) << s.p.TexteErreurs();
  // Done when ffprobe reads it whole.
  const std::string probe = s.travail.path + "/probe.txt";
  testsupport::AttendQue(
      [&] {
        testsupport::Pause(300);
        return testsupport::RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                        "stream=codec_name,pix_fmt,r_frame_rate:format=duration", "-of", "compact", film},
                                       probe, s.travail.path + "/probe.err") == 0 &&
               testsupport::ReadFileText(probe).find("aac") != std::string::npos;
      },
      60000);
  const std::string info = testsupport::ReadFileText(probe);
  EXPECT_NE(info.find("codec_name=h264|pix_fmt=yuv420p|r_frame_rate=25/1"), std::string::npos) << info;
  EXPECT_NE(info.find("codec_name=aac"), std::string::npos) << info;
  // The title screen (2 s of text, 1 of cross-fade, 2 of fade) and four bars at 120.
  const size_t at = info.find("format|duration=");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_NEAR(std::atof(info.c_str() + at + 16), 13.0, 0.3) << info;
  s.AttendStable();
  const std::string cfg = testsupport::ReadFileText(s.p.DossierUtilisateur() + "/ExportVideo.cfg");
  EXPECT_NE(cfg.find("destFileFormat \"mp4\""), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("openResult 0"), std::string::npos) << cfg;
}

}  // namespace
}  // namespace acceptance
