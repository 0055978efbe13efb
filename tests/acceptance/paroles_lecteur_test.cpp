// The file selector's detailed view of a song with lyrics in the real program: the lyrics button
// (the toolbar's last) shows the lyrics view, play moves the syllable's highlight on, a press on
// the balance slider's left end moves its thumb there, and the linear view's button shows the
// band of staves with the green play bar travelling along it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Seance.h"
#include "SuiviPages.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

const char kChanson[] =
    "X:1\nT:Song\nM:4/4\nL:1/4\nK:C\ncdef|gabc'|cdef|gabc'|\nw:la la la la lo lo lo lo li li li li lu lu lu lu\n";

// Toolbar buttons of the shipped layout at this window size: the lyrics button is the last, the
// linear view's the eighth.
constexpr Point kBoutonParoles{60, 1205};
constexpr Point kBoutonLineaire{60, 671};

// The pixels below the toolbar that pass a test: their count and mean x (-1 when none).
struct Tache {
  int n = 0, x = -1;
};
template <typename F>
Tache TacheSi(const Image& image, F garde) {
  long sx = 0;
  Tache t;
  for (int y = 92; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (garde(image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF)) sx += x, ++t.n;
  if (t.n > 0) t.x = static_cast<int>(sx / t.n);
  return t;
}
Tache TacheCouleur(const Image& image, uint32_t rgb) {
  return TacheSi(image, [rgb](uint32_t p) { return p == rgb; });
}
// The highlight's and the play bar's green (painted over the text or blended into the band).
Tache TacheVerte(const Image& image) {
  return TacheSi(image, [](uint32_t p) { return (p >> 16) < 0x60 && ((p >> 8) & 0xFF) > 0xD0 && (p & 0xFF) < 0x60; });
}

// The green shows (more than `taille` pixels), then further right by more than `pas`: "" when
// both came, else what did not (the screen kept as `nom`).
std::string VertAvance(Seance& s, int taille, int pas, const char* nom) {
  Tache a, b;
  if (!testsupport::AttendQue([&] { return (a = TacheVerte(s.Ecran())).n > taille; })) return "no green shows";
  if (testsupport::AttendQue([&] { return (b = TacheVerte(s.Ecran())).n > taille && b.x > a.x + pas; })) return "";
  s.Garde(s.Ecran(), nom);
  return "the green did not move on";
}

// File > Open, the name typed, then the detailed view with the preview: "" when both showed.
std::string OuvreApercu(Seance& s, const char* nom) {
  if (!s.Change([&] { s.Touche("ctrl+o"); })) return "Ctrl+O showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"type", "--delay", "60", nom});
  s.AttendStable();
  return s.Change([&] { s.Touche("ctrl+p"); }) ? "" : "Ctrl+P showed no detailed view";
}

TEST_F(Acceptance, ASongsPreviewShowsItsLyricsFollowsThePlayAndShowsTheLinearBand) {
  Seance s;
  // The previewed score's MIDI instruments play on the captured MIDI output.
  s.p.instrumentsGardes = true;
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture})) << s.p.TexteErreurs();
  ASSERT_TRUE(testsupport::WriteFileText(s.p.home.path + "/Vorlane Documents/zzsong.abc", kChanson));
  ASSERT_EQ(OuvreApercu(s, "zzsong"), "");

  // The lyrics view: the text's pale yellow fills the area, the karaoke bar's blue below it.
  Image paroles;
  ASSERT_TRUE(s.Change([&] { s.Clic(kBoutonParoles); }, &paroles)) << "the lyrics button did nothing";
  if (TacheCouleur(paroles, 0xFDFDDF).n < 100000) s.Garde(paroles, "paroles-vue");
  ASSERT_GT(TacheCouleur(paroles, 0xFDFDDF).n, 100000) << "no lyrics text area";
  EXPECT_GT(TacheCouleur(paroles, 0x000060).n, 10000) << "no karaoke bar";

  // Playing: the green highlight shows on a syllable, then on one further right.
  std::remove(capture.c_str());
  s.Touche("space");
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::exists(capture) && NotesJouees(capture) > 0; }))
      << "the space bar played nothing";
  EXPECT_EQ(VertAvance(s, 20, 5, "paroles-suivi"), "") << "the syllables' highlight";
  s.Touche("space");
  s.AttendStable();

  // A press at the balance track's left end takes the thumb there (the music only).
  const Tache pouce = TacheCouleur(s.Ecran(), 0x009090);
  ASSERT_GT(pouce.n, 50) << "no balance thumb";
  Image balance;
  ASSERT_TRUE(s.Change([&] { s.Clic(Point{static_cast<int16_t>(paroles.height - 12), 60}); }, &balance))
      << "the balance slider took no press";
  EXPECT_LT(TacheCouleur(balance, 0x009090).x, pouce.x - 200) << "the thumb did not go left";

  // Back to the page, then the linear band: a staff across the area, no paper or desktop.
  ASSERT_TRUE(s.Change([&] { s.Clic(kBoutonParoles); }));
  Image lineaire;
  ASSERT_TRUE(s.Change([&] { s.Clic(kBoutonLineaire); }, &lineaire)) << "the linear view's button did nothing";
  const std::vector<PixelStaff> portees = testsupport::FindPixelStaves(lineaire, 400);
  if (portees.empty() || TacheCouleur(lineaire, 0xF8F7E4).n < 100000) s.Garde(lineaire, "paroles-lineaire");
  ASSERT_FALSE(portees.empty()) << "no staff in the linear band";
  EXPECT_GT(TacheCouleur(lineaire, 0xF8F7E4).n, 100000) << "the band's colour is missing";
  EXPECT_LT(TacheCouleur(lineaire, 0x505050).n, 100) << "the desktop still shows";

  // Playing in the band: the green bar moves right while the band stays (the score is short).
  s.Touche("space");
  EXPECT_EQ(VertAvance(s, 200, 10, "paroles-lineaire-joue"), "") << "the band's play bar";
  s.Touche("space");
  s.AttendStable();
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape did not close the detailed view";
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape did not cancel the selector";
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance

namespace acceptance {
namespace {

// The RMS level of one frequency band of a WAV file, as sox measures it ("RMS     amplitude").
double NiveauBande(const std::string& wav, int bas, int haut) {
  const std::string sortie = wav + ".stat";
  testsupport::RunProgram({"sox", wav, "-n", "remix", "1", "sinc", std::to_string(bas) + "-" + std::to_string(haut), "stat"}, "",
                          sortie);
  const std::string texte = testsupport::ReadFileText(sortie);
  const size_t i = texte.find("RMS     amplitude:");
  return i == std::string::npos ? -1 : std::atof(texte.c_str() + i + 18);
}

// The song's voice high (C7 to B7) over a low bass (C2 to B2, measured with its first harmonics): played in the preview with the
// karaoke balance in the middle both are heard; with the balance at the music's end the voice's
// band falls silent and the bass stays.
TEST_F(Acceptance, TheKaraokeBalanceSilencesTheSungStaffInWhatIsHeard) {
  Seance s;
  const std::string wav = s.travail.path + "/sortie.wav";
  const std::string asoundrc =
      "pcm.tessaro_fichier {\n  type file\n  slave.pcm \"null\"\n  file \"" + wav + "\"\n  format \"wav\"\n}\n";
  ASSERT_TRUE(testsupport::WriteFileText(s.p.Maison() + "/.asoundrc", asoundrc));
  s.p.Prepare();
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/Hardware.cfg",
                                         "\xEF\xBB\xBF\nDebugCfgHard \n\tDigitOut \"tessaro_fichier\" \nFinCfgHard \n"));
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(testsupport::WriteFileText(s.p.home.path + "/Vorlane Documents/zzduo.abc",
                                         "X:1\nT:Duo\nM:4/4\nL:1/4\nK:C\nV:1\nc''d''e''f''|g''a''b''b''|\n"
                                         "w:la la la la lo lo lo lo\nV:2\nC,,D,,E,,F,,|G,,A,,B,,B,,|\n"));
  ASSERT_EQ(OuvreApercu(s, "zzduo"), "");
  Image paroles;
  ASSERT_TRUE(s.Change([&] { s.Clic(kBoutonParoles); }, &paroles)) << "the lyrics button did nothing";

  // One play to its end into the file: the levels of the voice's and the bass's bands.
  auto joue = [&](double* voix, double* basse) {
    std::remove(wav.c_str());
    s.Touche("space");
    std::error_code e;
    int64_t avant = -1;
    ASSERT_TRUE(testsupport::AttendQue(
        [&] {
          const auto n = static_cast<int64_t>(std::filesystem::file_size(wav, e));
          const bool fini = !e && n > 44100 * 4 * 3 && n == avant;
          avant = e ? -1 : n;
          testsupport::Pause(700);
          return fini;
        },
        40000))
        << "the play wrote no sound";
    *voix = NiveauBande(wav, 2000, 4200);
    *basse = NiveauBande(wav, 50, 600);
  };
  double voix = 0, basse = 0;
  joue(&voix, &basse);
  ASSERT_GT(voix, 0.0002) << "the voice is not heard";
  ASSERT_GT(basse, 0.0002) << "the bass is not heard";
  s.AttendStable();
  ASSERT_TRUE(s.Change([&] { s.Clic(Point{static_cast<int16_t>(paroles.height - 12), 60}); })) << "the balance took no press";
  double voixSeule = 0, basseSeule = 0;
  joue(&voixSeule, &basseSeule);
  EXPECT_LT(voixSeule, voix / 5) << "the sung staff is still heard";
  EXPECT_GT(basseSeule, basse / 2) << "the other staff lost its level";
  s.AttendStable();
  // The detailed view, then the selector, closed.
  s.Touche("Escape");
  s.AttendStable();
  s.Touche("Escape");
  s.AttendStable();
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
