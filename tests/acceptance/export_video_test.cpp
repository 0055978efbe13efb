// A four-bar score at 120 with a title, exported from File > Export > Video... with Debian's encoder:
// the video dialog, OK, the save dialog, and a movie that ffprobe reads as h264 in yuv420p at
// 25 frames a second with aac sound, lasting the title screen and the music; ExportVideo.cfg
// holds the dialog's settings afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/MenusProgramme.h"
#include "Seance.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

constexpr int16_t kMenuExportFilm = 136, kItemExportFilm = 11, kItemVideo = 7;

// The window points of the File title, of its Export item and of the Video item of the Export
// submenu, which opens beside the Export item with its first item on the same row.
bool PointsVideo(int16_t largeur, Point* titre, Point* exporter, Point* point) {
  testsupport::BarreMenusHorsEcran barre(largeur);
  if (!barre.ok) return false;
  MenuRef fichier = GetMenuHandle(kMenuFichier), sous = GetMenuHandle(kMenuExportFilm);
  if (fichier == nullptr || sous == nullptr) return false;
  CalcMenuSize(fichier);
  CalcMenuSize(sous);
  const int16_t haut = GetMBarHeight();
  const Rect e = GetMenuItemRecord(fichier, kItemExportFilm)->itemRect;
  const Rect r1 = GetMenuItemRecord(sous, 1)->itemRect, rk = GetMenuItemRecord(sous, kItemVideo)->itemRect;
  const int16_t gauche = fichier->titleRect.left;
  *titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((gauche + fichier->titleRect.right) / 2)};
  *exporter = Point{static_cast<int16_t>(haut + (e.top + e.bottom) / 2), static_cast<int16_t>(gauche + 24)};
  *point = Point{static_cast<int16_t>(exporter->v + ((rk.top + rk.bottom) - (r1.top + r1.bottom)) / 2),
                 static_cast<int16_t>(gauche + fichier->menuWidth + 40)};
  return true;
}

void VersFilm(Window w, Point p) {
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(p.h), std::to_string(p.v)});
  testsupport::Pause(200);
}

bool EcritDuoFilm(const std::string& path) {
  PorteeHandle haut = nullptr, bas = nullptr;
  DocumentPartition* d = acceptance::NouveauDuoPianoBasse(
      FourCC("exmo"),
      [](int i, InstrumentRecord* ins) {
        ins->indexSlot = static_cast<int16_t>(i);
        ins->numero = 3200 * i;
      },
      &haut, &bas);
  if (d == nullptr) return false;
  std::snprintf(d->fichier.titles[0].text, sizeof d->fichier.titles[0].text, "%s", "Duo en sol");
  bool ok = true;
  for (int k = 0; k < 16; ++k) {
    ok = ok && testsupport::AjouteEvenementsPortee(haut, {60 + 2 * (k % 5)}, 40320);
    ok = ok && testsupport::AjouteEvenementsPortee(bas, {k % 2 == 0 ? 48 : 43}, 40320);
  }
  return ok && testsupport::EcritEtLibereDocument(path, d);
}

std::string TrouveFilm(const std::string& dossier, const std::string& nom) {
  std::error_code e;
  for (auto it = std::filesystem::recursive_directory_iterator(dossier, e);
       it != std::filesystem::recursive_directory_iterator(); it.increment(e))
    if (it->path().filename() == nom) return it->path().string();
  return "";
}

TEST_F(Acceptance, AScoreBecomesAMovieThroughTheVideoDialogAndTheEncoder) {
  for (const char* p : {"ffmpeg", "ffprobe"})
    if (!std::filesystem::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  Seance s;
  const std::string fichier = s.travail.path + "/Duo.vor";
  ASSERT_TRUE(EcritDuoFilm(fichier));
  s.p.Prepare();
  // The movie is not opened in a player at the end: the only setting changed from the defaults.
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/ExportVideo.cfg", "Debut\n\topenResult 0\nFin\n"));
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();
  Point titre{}, exporter{}, point{};
  ASSERT_TRUE(PointsVideo(static_cast<int16_t>(s.a.width), &titre, &exporter, &point));
  ASSERT_TRUE(s.Change([&] { testsupport::Clique(s.w, titre); }));
  VersFilm(s.w, exporter);
  s.AttendStable(2000);
  VersFilm(s.w, Point{exporter.v, point.h});
  VersFilm(s.w, point);
  ASSERT_TRUE(s.Change([&] { testsupport::Clique(s.w, point); }));
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  // The video dialog, then its OK opens the save dialog on "Duo.mp4".
  s.AttendStable(3000);
  ASSERT_TRUE(s.Change([&] { testsupport::Xdotool({"key", "Return"}); }));
  s.AttendStable(3000);
  testsupport::Xdotool({"type", "--delay", "60", "Duo-film.mp4"});
  testsupport::Xdotool({"key", "Return"});
  std::string film;
  testsupport::AttendQue([&] { return !(film = TrouveFilm(s.p.Maison(), "Duo-film.mp4")).empty() ||
                                      !(film = TrouveFilm(s.travail.path, "Duo-film.mp4")).empty(); },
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
