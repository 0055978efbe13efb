// What the file selector's detailed view plays, heard through the MIDI capture: a staff soloed
// in the player's mixer is the only one heard, the fast-forward button held winds the play on,
// a loop dragged over the first bars plays them again and again, and a file of two tunes plays
// its second tune when the first ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CaptureSortieMidi.h"
#include "Seance.h"
#include "SuiviPages.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

// The pitches of the note-ons the capture holds, in the order first heard.
std::vector<int> MixOrdreHauteurs(const std::string& path) {
  std::vector<int> v;
  for (const MessageSortieMidi& m : LitCaptureSortieMidi(path))
    if (m.octets.size() >= 3 && (m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0 &&
        std::find(v.begin(), v.end(), m.octets[1]) == v.end())
      v.push_back(m.octets[1]);
  return v;
}

// The pitches of the note-ons the capture holds.
std::set<int> MixHauteursJouees(const std::string& path) {
  std::set<int> h;
  for (const MessageSortieMidi& m : LitCaptureSortieMidi(path))
    if (m.octets.size() >= 3 && (m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0) h.insert(m.octets[1]);
  return h;
}

// The toolbar's buttons, evenly spaced from the play button (the first dark icon of the band)
// to the information button (the last): the centre of button k of n.
struct MixBarre {
  int y = -1, premier = -1, dernier = -1;
  Point Bouton(int k, int n) const {
    const double pas = n > 1 ? static_cast<double>(dernier - premier) / (n - 1) : 0;
    return Point{static_cast<int16_t>(y), static_cast<int16_t>(premier + k * pas + 0.5)};
  }
};
MixBarre MixTrouveBarre(const Image& image, int y0, int y1) {
  MixBarre b;
  long sy = 0, n = 0;
  std::vector<int> colonnes;
  for (int x = 0; x < image.width; ++x) {
    bool encre = false;
    for (int y = y0; y < y1 && y < image.height; ++y) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      if (((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 110) encre = true, sy += y, ++n;
    }
    if (encre) colonnes.push_back(x);
  }
  if (colonnes.empty()) return b;
  // The first icon's and the last icon's centres.
  size_t i = 0;
  while (i + 1 < colonnes.size() && colonnes[i + 1] - colonnes[i] < 6) ++i;
  b.premier = (colonnes.front() + colonnes[i]) / 2;
  size_t j = colonnes.size() - 1;
  while (j > 0 && colonnes[j] - colonnes[j - 1] < 6) --j;
  b.dernier = (colonnes[j] + colonnes.back()) / 2;
  b.y = static_cast<int>(sy / n);
  return b;
}

// A session heard through the MIDI capture, a file of the documents folder shown in the file
// selector's detailed view with its toolbar found.
struct ApercuEntendu : Acceptance {
  Seance s;
  std::string capture = s.travail.path + "/capture.txt";
  MixBarre barre;
  bool Demarre() {
    s.p.instrumentsGardes = true;
    return s.Demarre(true, {"-sortiemidi", capture});
  }
  std::string Document(const char* nom) const { return s.p.home.path + "/Vorlane Documents/" + nom; }
  // The selector on the documents folder, `nom` typed, then the detailed view.
  bool Montre(const char* nom) {
    if (!s.Change([&] { s.Touche("ctrl+o"); })) return false;
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
    testsupport::Xdotool({"type", "--delay", "60", nom});
    s.AttendStable();
    Image vue;
    if (!s.Change([&] { s.Touche("ctrl+p"); }, &vue)) return false;
    barre = MixTrouveBarre(vue, 48, 70);
    if (barre.dernier - barre.premier < 600) s.Garde(vue, std::string("apercu-barre-") + nom);
    return barre.dernier - barre.premier >= 600;
  }
  void Joue() {
    std::remove(capture.c_str());
    s.Touche("space");
  }
  // Escape closes the view, then cancels the selector.
  void Ferme() {
    EXPECT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape did not close the detailed view";
    EXPECT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape did not cancel the selector";
    s.QuitteSansSauver();
  }
};

TEST_F(ApercuEntendu, AStaffSoloedInThePreviewsMixerIsTheOneHeard) {
  ASSERT_TRUE(Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(EcritLongDuo(Document("MixDuo.vor"), 2, 300.0f));
  // The toolbar: play, back, forward, pause, stop, volume, mixer, linear view, metronome, the
  // two page buttons, zoom and information.
  ASSERT_TRUE(Montre("MixDuo")) << "no detailed view with its toolbar";
  Image panneau;
  ASSERT_TRUE(s.Change([&] { s.Clic(barre.Bouton(6, 13)); }, &panneau)) << "the mixer button did nothing";
  const Rect mix = BoiteCouleur(panneau, 0xFFFFFFC0u);
  if (mix.bottom - mix.top < 100) s.Garde(panneau, "mixeur-panneau");
  ASSERT_GE(mix.bottom - mix.top, 100) << "no mixer panel";
  // Shift on the second row's mute solos the lower staff.
  const Point muet{static_cast<int16_t>(mix.top + 31 + 28 + 12), static_cast<int16_t>(mix.right - 10)};
  ASSERT_TRUE(s.Change([&] {
    testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(muet.h), std::to_string(muet.v),
                          "keydown", "shift", "click", "1", "keyup", "shift"});
  })) << "the Shift-click changed nothing";
  Joue();
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::exists(capture) && NotesJouees(capture) >= 6; }))
      << "the space bar played nothing";
  const std::set<int> h = MixHauteursJouees(capture);
  EXPECT_TRUE(h.count(48) && h.count(43)) << "the soloed staff is not heard";
  EXPECT_FALSE(h.count(72) || h.count(74) || h.count(76) || h.count(77)) << "the muted staff is heard";
  s.Touche("space");
  Ferme();
}

// A bar of one quarter note a step up the scale every 3 seconds: held from the first bar, the
// fast-forward button takes the play past the next two bars, which are never heard.
TEST_F(ApercuEntendu, TheFastForwardButtonHeldWindsThePreviewsPlayOn) {
  ASSERT_TRUE(Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(testsupport::WriteFileText(Document("Gamme.abc"), "X:1\nT:Scale\nM:1/4\nL:1/4\nQ:1/4=20\nK:C\n"
                                                                "C|D|E|F|G|A|B|c|d|e|f|g|a|b|c'|d'|e'|f'|g'|a'|\n"));
  ASSERT_TRUE(Montre("Gamme")) << "no detailed view with its toolbar";
  Joue();
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::exists(capture) && !MixOrdreHauteurs(capture).empty(); }))
      << "the space bar played nothing";
  const Point avance = barre.Bouton(2, 13);
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(avance.h), std::to_string(avance.v),
                        "mousedown", "1", "sleep", "2", "mouseup", "1"});
  std::vector<int> h;
  ASSERT_TRUE(testsupport::AttendQue([&] { return (h = MixOrdreHauteurs(capture)).size() >= 2; }))
      << "nothing heard after the winding";
  EXPECT_EQ(h[0], 60);
  EXPECT_GE(h[1], 65) << "the play did not wind past D and E";
  s.Touche("space");
  Ferme();
}

// A tune with a repeat has a loop band over its time slider: a drag along its first bars sets
// a loop there, and the play goes round it without reaching the bars after.
TEST_F(ApercuEntendu, ALoopDraggedOverTheFirstBarsPlaysThemOverAndOver) {
  ASSERT_TRUE(Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(testsupport::WriteFileText(Document("Boucle.abc"), "X:1\nT:Loop\nM:1/4\nL:1/4\nQ:1/4=120\nK:C\n"
                                                                 "|:C|D:|E|F|G|A|B|c|d|e|f|g|a|b|\n"));
  ASSERT_TRUE(Montre("Boucle")) << "no detailed view with its toolbar";
  // The loop band, under the toolbar, spans the player's width; 16 bars are played.
  const int y = barre.y + 22, gauche = barre.premier - 14;
  const int largeur = (barre.dernier - barre.premier) * 13 / 12;
  const std::string w = std::to_string(s.w);
  // The drag's steps read the button and the pointer as they stand at each turn of the loop,
  // and a press let go within a sixth of a second is a click: the pointer moves on at once,
  // and the button is let go only once the drag is drawn, held a while longer.
  testsupport::Xdotool({"mousemove", "--window", w, std::to_string(gauche + 4), std::to_string(y), "mousedown", "1"});
  ASSERT_TRUE(s.Change([&] {
    testsupport::Xdotool({"mousemove", "--window", w, std::to_string(gauche + largeur / 12), std::to_string(y)});
  })) << "the drag on the loop band showed nothing";
  testsupport::Pause(400);
  testsupport::Xdotool({"mouseup", "1"});
  s.AttendStable();
  Joue();
  const auto fois = [&](int hauteur) {
    int n = 0;
    for (const MessageSortieMidi& m : LitCaptureSortieMidi(capture))
      n += m.octets.size() >= 3 && (m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0 && m.octets[1] == hauteur;
    return n;
  };
  const bool tourne = testsupport::AttendQue([&] { return std::filesystem::exists(capture) && fois(60) >= 3; });
  const std::vector<int> h = MixOrdreHauteurs(capture);
  s.Touche("space");
  if (!tourne) s.Garde(s.Ecran(), "apercu-boucle");
  EXPECT_TRUE(tourne) << "the loop's first bar was not heard three times";
  EXPECT_TRUE(std::none_of(h.begin(), h.end(), [](int k) { return k >= 64; })) << "the play went past the loop";
  Ferme();
}

TEST_F(ApercuEntendu, APreviewedFileOfTwoTunesPlaysTheSecondAfterTheFirst) {
  ASSERT_TRUE(Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(testsupport::WriteFileText(Document("DeuxAirs.abc"), "X:1\nT:First\nM:4/4\nL:1/4\nQ:1/4=240\nK:C\nCCCC|\n\n"
                                                                   "X:2\nT:Second\nM:4/4\nL:1/4\nQ:1/4=240\nK:C\ngggg|gggg|\n"));
  ASSERT_TRUE(Montre("DeuxAirs")) << "no detailed view with its toolbar";
  Joue();
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::exists(capture) && MixHauteursJouees(capture).count(60); }))
      << "the first tune is not heard";
  EXPECT_TRUE(testsupport::AttendQue([&] { return MixHauteursJouees(capture).count(79) > 0; }))
      << "the second tune did not follow";
  Ferme();
}

}  // namespace
}  // namespace acceptance
