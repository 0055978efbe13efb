// A duo of piano and bass titled with markup characters exported from File > Export > Web page...: the
// settings dialog is confirmed, the save dialog takes a name, and the page that appears passes xmllint with the title escaped; its
// data, cut from the page and decoded by base64, holds the version, the header's title, a page
// picture that rsvg-convert renders, bar times to the score's end, each staff's notes, an MP3
// track as long as the score (ffprobe) and a native copy of the score; headless Chromium shows
// the page without a script error and with the staves of its first page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Exports.h"
#include "Seance.h"
#include "support/ChunksVorWeb.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"

namespace acceptance {
namespace {

constexpr int16_t kItemPageWeb = 6;

TEST_F(Acceptance, AScoreBecomesAWebPageThatOutsideReadersAccept) {
  for (const char* p : {"xmllint", "base64", "rsvg-convert"})
    if (!std::filesystem::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  Seance s;
  const std::string fichier = s.travail.path + "/Duo.vor";
  ASSERT_TRUE(EcritDuo(fichier, "Duo <b>& sol"));
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();

  ASSERT_TRUE(ChoisitExport(s, kItemPageWeb));
  // The settings dialog first: its OK opens the save dialog.
  s.AttendStable(3000);
  ASSERT_TRUE(s.Change([&] { testsupport::Xdotool({"key", "Return"}); }));
  s.AttendStable(3000);
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", "duo.vorweb.html"});
  testsupport::Xdotool({"key", "Return"});
  std::string page;
  testsupport::AttendQue([&] { return !(page = TrouveSous(s.p.Maison(), "duo.vorweb.html")).empty() ||
                                      !(page = TrouveSous(s.travail.path, "duo.vorweb.html")).empty(); },
                         30000);
  ASSERT_FALSE(page.empty()) << s.p.TexteErreurs();
  // The page is renamed into place complete.
  const std::string err = s.travail.path + "/xmllint.err";
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--html", "--nonet", "--noout", page}, "", err), 0);
  EXPECT_EQ(testsupport::ReadFileText(err), "");
  const std::string texte = testsupport::ReadFileText(page);
  EXPECT_NE(texte.find("<title>Duo &lt;b&gt;&amp; sol</title>"), std::string::npos);

  const size_t debut = texte.find("_varb64=\"");
  ASSERT_NE(debut, std::string::npos);
  const size_t fin = texte.find('"', debut + 9);
  ASSERT_NE(fin, std::string::npos);
  const std::string b64 = s.travail.path + "/data.b64", bin = s.travail.path + "/data.bin";
  testsupport::WriteFileText(b64, texte.substr(debut + 9, fin - debut - 9));
  ASSERT_EQ(testsupport::RunProgram({"base64", "-d", b64}, bin), 0);
  const auto octets = testsupport::ReadFile(bin);
  std::vector<testsupport::ChunkLu> racine;
  ASSERT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
  ASSERT_EQ(racine.size(), 1u);
  const testsupport::ChunkLu& v = racine[0];
  ASSERT_FALSE(v.children.empty());
  EXPECT_EQ(v.children[0].tagName, "version");
  EXPECT_EQ(v.Str("version"), "0.0.3");
  ASSERT_NE(v.Child("Header"), nullptr);
  EXPECT_EQ(v.Child("Header")->Str("title"), "Duo <b>& sol");
  const testsupport::ChunkLu* g = v.Child("Graphics");
  const testsupport::ChunkLu* pic = g && g->Child("Score") ? g->Child("Score")->Child("Picture") : nullptr;
  ASSERT_NE(pic, nullptr);
  const testsupport::ChunkLu* svg = pic->Child("SvgFile");
  ASSERT_NE(svg, nullptr);
  const std::string svgFichier = s.travail.path + "/pages.svg";
  testsupport::WriteFile(svgFichier, svg->payload.data(), svg->payload.size());
  EXPECT_EQ(testsupport::RunProgram({"rsvg-convert", "-o", s.travail.path + "/pages.png", svgFichier}), 0);
  const testsupport::ChunkLu* f = v.Child("FileList") ? v.Child("FileList")->Child("File") : nullptr;
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->Child("Data"), nullptr);
  EXPECT_GT(f->Child("Data")->payload.size(), 200u);

  // The Synchro's bar times run to the score's end; each shown staff's notes were played off line.
  const testsupport::ChunkLu* sync = v.Child("Synchro") ? v.Child("Synchro")->Child("Score") : nullptr;
  ASSERT_NE(sync, nullptr);
  const testsupport::ChunkLu* temps = sync->Child("AreaTime");
  ASSERT_NE(temps, nullptr);
  ASSERT_GE(temps->Count("Time"), 2);
  auto be32 = [](const std::vector<unsigned char>& p, size_t o) {
    return static_cast<int32_t>((uint32_t{p[o]} << 24) | (uint32_t{p[o + 1]} << 16) | (uint32_t{p[o + 2]} << 8) | p[o + 3]);
  };
  int32_t precedent = -1, finMs = 0;
  for (const testsupport::ChunkLu& t : temps->children) {
    if (t.type != "Time") continue;
    const int32_t ms = be32(t.payload, 4);
    EXPECT_GE(ms, precedent);
    precedent = finMs = ms;
  }
  EXPECT_GT(finMs, 0);
  const testsupport::ChunkLu* notes = sync->Child("NoteList");
  ASSERT_NE(notes, nullptr);
  ASSERT_EQ(notes->Count("Staff"), 2);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(notes->Child("Staff", "", k)->Count("Note"), 16) << k;
  // The rendered MP3 lasts as long as the score.
  const testsupport::ChunkLu* piste = v.Child("Audio") ? v.Child("Audio")->Child("Track") : nullptr;
  ASSERT_NE(piste, nullptr);
  const testsupport::ChunkLu* mp3 = piste->Child("MpgFile");
  ASSERT_NE(mp3, nullptr);
  if (std::filesystem::exists("/usr/bin/ffprobe")) {
    const std::string audio = s.travail.path + "/track.mp3", duree = s.travail.path + "/duree.txt";
    testsupport::WriteFile(audio, mp3->payload.data(), mp3->payload.size());
    ASSERT_EQ(testsupport::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                                       "default=noprint_wrappers=1:nokey=1", audio},
                                      duree),
              0);
    EXPECT_NEAR(std::stod(testsupport::ReadFileText(duree)), finMs / 1000.0, 0.3);
  }

  // A real browser opens the page: no script error, and the first page drawn with its staves.
  if (!std::filesystem::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed";
  const std::string ecran = s.travail.path + "/shot.png", journal = s.travail.path + "/chromium.err";
  const int r = testsupport::RunProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                         "--user-data-dir=" + s.travail.path + "/chromium", "--enable-logging=stderr",
                                         "--window-size=1000,1400", "--virtual-time-budget=5000",
                                         "--screenshot=" + ecran, "file://" + page},
                                        "", journal);
  const std::string sortie = testsupport::ReadFileText(journal);
  if (r != 0 && !std::filesystem::exists(ecran)) GTEST_SKIP() << "chromium cannot start: " << sortie;
  EXPECT_EQ(sortie.find("Uncaught"), std::string::npos) << sortie;
  EXPECT_EQ(sortie.find(":ERROR:CONSOLE"), std::string::npos) << sortie;
  Image vu;
  ASSERT_TRUE(testsupport::ReadPng(ecran, &vu));
  // Staff lines: rows whose longest dark run crosses most of the page picture.
  int lignes = 0;
  for (int y = 0; y < vu.height; ++y) {
    int run = 0, plus = 0;
    for (int x = 0; x < vu.width; ++x) {
      const uint32_t p = vu.At(x, y);
      run = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 384 ? run + 1 : 0;
      plus = std::max(plus, run);
    }
    lignes += plus >= vu.width / 3;
  }
  EXPECT_GE(lignes, 10) << "no staves in the browser's picture";
  if (HasFailure()) s.Garde(vu, "web-page");
}

}  // namespace
}  // namespace acceptance
