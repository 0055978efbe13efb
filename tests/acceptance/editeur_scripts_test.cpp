// A script opened in its editor: coloured, edited and undone, saved with its breakpoints,
// searched, run into an error whose log line jumps back to the script, and the log's place
// kept in VorScriptGUI.cfg.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "acceptance/Seance.h"
#include "toolkit/drawing/IxelPalette.h"

namespace acceptance {
namespace {

constexpr uint32_t Rgb(uint16_t r, uint16_t g, uint16_t b) {
  return 0xFF000000u | (static_cast<uint32_t>(r >> 8) << 16) | (static_cast<uint32_t>(g >> 8) << 8) | (b >> 8);
}

int NbPixels(const Image& image, const Rect& r, uint32_t colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += image.At(x, y) == colour;
  return n;
}

// Pixels near the colour (text is drawn smoothed: its pixels blend with the background).
int NbPixelsProches(const Image& image, const Rect& r, uint32_t colour, int tolerance) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t p = image.At(x, y);
      bool near = true;
      for (int shift : {0, 8, 16}) near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) <= tolerance;
      n += near;
    }
  return n;
}

Image Region(const Seance& s, const Rect& r) { return testsupport::Capture(s.w, r.left, r.top, r.right - r.left, r.bottom - r.top); }

void DoubleClique(Window w, Point p) {
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(p.h), std::to_string(p.v), "click",
                        "--repeat", "2", "--delay", "80", "1"});
}

uint32_t CouleurPalette(int16_t index) {
  RGBColor c{};
  GetPaletteColor(index, &c);
  return Rgb(c.red, c.green, c.blue);
}

}  // namespace

TEST_F(Acceptance, AScriptIsEditedSavedSearchedAndItsErrorJumpsToItsLine) {
  Seance s;
  const std::string script = s.travail.path + "/demo.vos";
  ASSERT_TRUE(testsupport::WriteFileText(script,
                                         "-- A demo script\n"
                                         "local count = 12\n"
                                         "for i = 1, 2 do count = count + i end\n"
                                         "print(\"count\", count)\n"
                                         "Boom(count)\n"
                                         "--EXTRA_DATA\n--BRK 0\n--BRK 1\n--BRK 2\n"));
  ASSERT_TRUE(s.Demarre(true, {script})) << s.p.TexteErreurs();

  // The editor: its background from the preferences, the keywords in their colour.
  const uint32_t fond = Rgb(65535, 65535, 58000);
  Image ecran;
  ASSERT_TRUE(testsupport::AttendQue([&] { return NbPixels(ecran = s.Ecran(), Rect{0, 0, 4000, 4000}, fond) > 20000; }, 30000))
      << "no editor came";
  ecran = s.AttendStable();
  const Rect texte = BoiteCouleur(ecran, fond);
  ASSERT_GT(texte.right - texte.left, 200);
  EXPECT_GT(NbPixelsProches(ecran, texte, CouleurPalette(96), 24), 30) << "no keyword in the keyword colour";
  EXPECT_GT(NbPixelsProches(ecran, texte, CouleurPalette(229), 24), 30) << "no comment in the comment colour";
  const Rect editeur{static_cast<int16_t>(texte.top - 32), static_cast<int16_t>(texte.left - 48),
                     static_cast<int16_t>(texte.bottom + 20), static_cast<int16_t>(texte.right + 20)};
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/script_editor", Region(s, editeur), 8, 60));

  // A line typed at the end, then Edit > Undo: the text as it was.
  testsupport::Clique(s.w, Point{static_cast<int16_t>(texte.bottom - 10), static_cast<int16_t>(texte.right - 20)});
  s.AttendStable();
  const Image avant = Region(s, texte);
  ASSERT_TRUE(s.Change([&] { testsupport::Xdotool({"type", "--window", std::to_string(s.w), "x = 1"}); }));
  EXPECT_GT(testsupport::NbPixelsDifferents(Region(s, texte), avant), 20);
  ASSERT_TRUE(s.Menu(1002, 1)) << "Edit > Undo changed nothing";
  s.AttendStable();
  EXPECT_LT(testsupport::NbPixelsDifferents(Region(s, texte), avant), 30);

  // Ctrl+S: the file keeps its text and its three breakpoints in comment lines.
  s.Touche("ctrl+s");
  std::string saved;
  ASSERT_TRUE(testsupport::AttendQue([&] { return (saved = testsupport::ReadFileText(script)).find("--WRECT") != std::string::npos; }))
      << saved;
  EXPECT_EQ(saved.find("--BRK 0\n--BRK 1\n--BRK 2\n") != std::string::npos, true) << saved;
  EXPECT_EQ(saved.rfind("Boom(count)\n--EXTRA_DATA\n", std::string::npos) != std::string::npos, true) << saved;
  for (const char* luac : {"/usr/bin/luac5.1"}) {
    if (std::filesystem::exists(luac)) {
      EXPECT_EQ(testsupport::RunProgram({luac, "-p", script}, s.travail.path + "/luac.txt"), 0)
          << testsupport::ReadFileText(s.travail.path + "/luac.txt");
    }
  }

  // Run: the error's alert, then the log window with the error's line.
  const Point run{static_cast<int16_t>(texte.top - 18), static_cast<int16_t>(texte.left - 40)};
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, run); })) << "Run showed nothing";
  s.AttendStable();
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }));
  const uint32_t fondLog = Rgb(65535, 58000, 58000);
  Image logEcran;
  ASSERT_TRUE(testsupport::AttendQue([&] { return NbPixels(logEcran = s.Ecran(), Rect{0, 0, 4000, 4000}, fondLog) > 20000; }, 30000));
  logEcran = s.AttendStable();
  const Rect log = BoiteCouleur(logEcran, fondLog);
  // The printed line, then the error's line (its text names the run's temporary folder).
  const uint32_t noir = 0xFF000000u;
  EXPECT_GT(NbPixelsProches(logEcran, Rect{log.top, log.left, static_cast<int16_t>(log.top + 16), log.right}, noir, 96), 20);
  EXPECT_GT(NbPixelsProches(logEcran, Rect{static_cast<int16_t>(log.top + 16), log.left, static_cast<int16_t>(log.top + 32), log.right}, noir, 96), 100);

  // A double click on the error line brings the editor forward with line 5 selected.
  const Image editeurAvant = Region(s, texte);
  DoubleClique(s.w, Point{static_cast<int16_t>(log.top + 20), static_cast<int16_t>(log.left + 60)});
  ASSERT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(Region(s, texte), editeurAvant) > 200; }))
      << "the editor did not change";
  s.AttendStable();
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/script_error_line", Region(s, editeur), 8, 60));

  // The split handle above the vertical bar dragged down: two panes, each with its bars, the
  // upper one's bar band crossing the text where the mouse was let go.
  const int16_t milieu = static_cast<int16_t>(texte.top + (texte.bottom - texte.top) / 2);
  Glisse(s, Point{static_cast<int16_t>(texte.top + 4), static_cast<int16_t>(texte.right + 8)},
         Point{milieu, static_cast<int16_t>(texte.right + 8)});
  const Image coupe = s.AttendStable();
  const Rect haut{texte.top, texte.left, static_cast<int16_t>(milieu - 20), texte.right};
  const Rect bande{static_cast<int16_t>(milieu + 1), static_cast<int16_t>(texte.left + 40), static_cast<int16_t>(milieu + 7),
                   static_cast<int16_t>(texte.right - 40)};
  EXPECT_GT(NbPixels(coupe, haut, fond), 2000) << "no upper pane";
  EXPECT_EQ(NbPixels(coupe, bande, fond), 0) << "no bar band between the panes";
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/script_split_panes", Region(s, editeur), 8, 60));

  // Ctrl+F: the search dialog; its List all button (176 pixels left of the default Search
  // button) gives a search results window for the word.
  s.Touche("ctrl+f");
  Point chercher{-1, -1};
  ASSERT_TRUE(testsupport::AttendQue([&] { return (chercher = CentreBoutonParDefautBas(s.Ecran(), 24)).h >= 0; }))
      << "no search dialog";
  s.AttendStable();
  testsupport::Xdotool({"type", "--window", std::to_string(s.w), "count"});
  s.AttendStable();
  testsupport::Clique(s.w, Decale(chercher, Point{0, -176}));
  const uint32_t fondResultats = Rgb(64000, 62720, 49152);
  ASSERT_TRUE(testsupport::AttendQue([&] { return NbPixels(s.Ecran(), Rect{0, 0, 4000, 4000}, fondResultats) > 20000; }, 30000))
      << "no results window";

  s.Quitte();
  const std::string cfg = s.p.DossierUtilisateur() + "/VorScriptGUI.cfg";
  ASSERT_EQ(std::filesystem::file_size(cfg), 40u);
  std::ifstream in(cfg, std::ios::binary);
  uint8_t bytes[40] = {};
  in.read(reinterpret_cast<char*>(bytes), 40);
  auto at = [&](int i) { return static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)); };
  const int16_t left = at(8), top = at(10), right = at(12), bottom = at(14);
  EXPECT_EQ(right - left, 400);
  EXPECT_EQ(bottom - top, 300);
}

}  // namespace acceptance
