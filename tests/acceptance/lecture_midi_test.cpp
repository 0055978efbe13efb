// A score with two MIDI staves played in the real program, heard by the test sequencer of
// "-sortiemidi": the programs, the pitch-bend ranges, every note at its time, the controllers
// of the close, the play cursor moving on while it plays, and the screen as it was once the
// play has ended (but for the play counter).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "CaptureSortieMidi.h"
#include "Seance.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

constexpr int16_t kItemJouer = 17;

// Two staves of four 4/4 bars of quarter notes at 120: a piano (program 0, channel 0) and a
// bass (program 32, channel 1), both on MIDI output 1.
bool EcritPartitionMidi(const std::string& path) {
  PorteeHandle haut = nullptr, bas = nullptr;
  DocumentPartition* d = acceptance::NouveauDuoPianoBasse(
      FourCC("midi"), [](int, InstrumentRecord* ins) { ins->port = 0; }, &haut, &bas);
  if (d == nullptr) return false;
  return testsupport::AjouteEvenementsPortee(haut, {60, 62, 64, 65, 67, 65, 64, 62, 60, 62, 64, 65, 67, 65, 64, 62}, 40320) &&
         testsupport::AjouteEvenementsPortee(bas, {48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43}, 40320) &&
         testsupport::EcritEtLibereDocument(path, d);
}

using Evenement = MessageSortieMidi;

std::vector<Evenement> LitCapture(const std::string& path) { return LitCaptureSortieMidi(path); }

bool AUnFinDeJeu(const std::string& path) {
  for (const Evenement& e : LitCapture(path))
    if (e.octets.size() == 3 && e.octets[0] == 0xB1 && e.octets[1] == 120) return true;
  return false;
}

// Note-ons of a channel with their ticks.
std::vector<Evenement> NotesCanal(const std::vector<Evenement>& v, int canal) {
  std::vector<Evenement> n;
  for (const Evenement& e : v)
    if (e.octets.size() == 3 && e.octets[0] == (0x90 | canal) && e.octets[2] > 0) n.push_back(e);
  return n;
}

// Note-ons of channel 0 heard so far.
size_t NotesEntendues(const std::string& capture) { return NotesCanal(LitCapture(capture), 0).size(); }

// The columns that differ from the still screen over a tall run: how many, and their middle.
struct Bande {
  int x = -1, colonnes = 0;
};
Bande BandeChangee(const Image& fixe, const Image& image) {
  Bande b;
  int somme = 0;
  for (int x = 0; x < image.width; ++x) {
    int diff = 0;
    for (int y = 0; y < image.height; ++y) {
      const size_t i = static_cast<size_t>(y) * image.width + x;
      if (image.pixels[i] != fixe.pixels[i]) ++diff;
    }
    if (diff >= 60) {
      somme += x;
      ++b.colonnes;
    }
  }
  if (b.colonnes > 0) b.x = somme / b.colonnes;
  return b;
}

// The middle x of the play cursor's columns, -1 when none.
int XCurseur(const Image& fixe, const Image& image) { return BandeChangee(fixe, image).x; }

bool Sombre(uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300; }

// Dark pixels of a column between two rows.
int SombresColonne(const Image& image, int x, int haut, int bas) {
  int n = 0;
  for (int y = haut; y < bas; ++y)
    if (Sombre(image.At(x, y))) ++n;
  return n;
}

// The play cursor is a bar inverted over the whole height of the score area (or of a system
// in the page view): the columns that are dark over most of that height and were not so on
// the still screen (the window's and the page's edges are). How many such columns.
int ColonnesCurseur(const Image& fixe, const Image& image, int haut, int bas, int seuil) {
  int n = 0;
  for (int x = 0; x < image.width; ++x)
    if (SombresColonne(image, x, haut, bas) >= seuil && SombresColonne(fixe, x, haut, bas) < seuil) ++n;
  return n;
}

// The page view has a blank page top where the score view has its staves.
bool EstVuePage(const Image& image) {
  int sombres = 0;
  for (int y = 60; y < 205; ++y)
    for (int x = 300; x < 600; ++x)
      if (Sombre(image.At(x, y))) ++sombres;
  return sombres < 500;
}

// The horizontal scroll from the still screen to an image, in pixels (0..600): the shift that
// makes the rows of the staves agree best right of the staff headers; -1 when none agrees.
int DefilementHorizontal(const Image& fixe, const Image& image, int haut, int bas) {
  int meilleur = -1, ecarts = 1 << 30;
  for (int d = 0; d <= 600; ++d) {
    int n = 0;
    for (int y = haut; y < bas; ++y)
      for (int x = 200; x + d < 1240; ++x)
        if (Sombre(image.At(x, y)) != Sombre(fixe.At(x + d, y))) ++n;
    if (n < ecarts) {
      ecarts = n;
      meilleur = d;
    }
  }
  return ecarts < 200 ? meilleur : -1;
}

// While the score plays, the cursor stands further right as the music goes on.
TEST_F(Acceptance, ThePlayCursorFollowsTheMusicInTheScoreAndPageViews) {
  Seance s;
  const std::string fichier = s.travail.path + "/Duo.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(EcritPartitionMidi(fichier));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier}));
  // Both views, starting with the one the score opens in.
  bool vues[2] = {false, false};
  for (int fois = 0; fois < 2; ++fois) {
    if (fois == 1) {
      ASSERT_TRUE(s.Menu(kMenuPartition, kItemModePage)) << "Score > Page view changed nothing";
    }
    const Image fixe = s.AttendStable();
    const int vue = EstVuePage(fixe) ? 1 : 0;
    vues[vue] = true;
    SCOPED_TRACE(vue == 0 ? "score view" : "page view");
    std::remove(capture.c_str());
    s.Touche("space");
    ASSERT_TRUE(testsupport::AttendQue([&] { return NotesEntendues(capture) >= 3; }));
    const Image premiere = s.Ecran();
    ASSERT_TRUE(testsupport::AttendQue([&] { return NotesEntendues(capture) >= 7; }));
    const Image seconde = s.Ecran();
    const int x1 = XCurseur(fixe, premiere), x2 = XCurseur(fixe, seconde);
    EXPECT_GE(x1, 0) << "no cursor while the third note sounds";
    EXPECT_GT(x2, x1) << "the cursor did not move on with the music";
    // The score area's rows in the score view; the whole window in the page view.
    const int haut = 45, bas = vue == 0 ? 215 : 715, seuil = vue == 0 ? 120 : 70;
    EXPECT_GT(ColonnesCurseur(fixe, premiere, haut, bas, seuil), 0) << "no bar over the score area while it plays";
    if (vue == 0) {
      // In the last bar the view scrolls with the music, drawn apart and copied in: the area
      // keeps the colour it has when still (the row between the two staves).
      ASSERT_TRUE(testsupport::AttendQue([&] { return NotesEntendues(capture) >= 14; }));
      const Image defile = s.Ecran();
      std::set<uint32_t> fond;
      for (int x = 300; x < 1200; ++x) fond.insert(fixe.At(x, 110));
      int autres = 0;
      for (int x = 300; x < 1200; ++x)
        if (fond.count(defile.At(x, 110)) == 0) ++autres;
      EXPECT_LT(autres, 20) << "the score area changed colour while it scrolled with the music";
      if (autres >= 20) s.Garde(defile, "curseur-defile");
    }
    ASSERT_TRUE(testsupport::AttendQue([&] { return AUnFinDeJeu(capture); })) << "the play never ended";
    const Image apres = s.AttendStable();
    EXPECT_EQ(ColonnesCurseur(fixe, apres, haut, bas, seuil), 0) << "the cursor is still there once the play has ended";
    // Following is on by default: the score view went along with the music past its middle,
    // and stays where the music ended.
    if (vue == 0) {
      EXPECT_GT(DefilementHorizontal(fixe, apres, 60, 205), 100) << "the score view did not follow";
    }
    if (HasFailure()) {
      s.Garde(premiere, vue == 0 ? "curseur-1" : "curseur-page-1");
      s.Garde(seconde, vue == 0 ? "curseur-2" : "curseur-page-2");
      s.Garde(apres, vue == 0 ? "curseur-fin" : "curseur-page-fin");
    }
  }
  EXPECT_TRUE(vues[0] && vues[1]) << "not played in both views";
  s.QuitteSansSauver();
}

// The score a new user gets at the start plays what was typed into it: the space bar shows a
// thin cursor that moves on, and no alert.
TEST_F(Acceptance, TheNewScoreOfTheStartPlaysWhatWasTyped) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.Noires({"c", "d", "e", "f", "g", "a", "b"}));
  const Image fixe = s.AttendStable();
  s.Touche("space");
  Bande premiere, seconde;
  const bool curseur = testsupport::AttendQue(
      [&] {
        premiere = BandeChangee(fixe, s.Ecran());
        return premiere.colonnes > 0;
      });
  ASSERT_TRUE(curseur) << "nothing changed once the space bar was pressed";
  EXPECT_LE(premiere.colonnes, 8) << "more than a cursor changed: an alert?";
  const bool avance = testsupport::AttendQue(
      [&] {
        seconde = BandeChangee(fixe, s.Ecran());
        return seconde.x > premiere.x + 20;
      });
  EXPECT_TRUE(avance) << "the cursor did not move on";
  EXPECT_LE(seconde.colonnes, 8) << "more than a cursor changed: an alert?";
  if (HasFailure()) s.Garde(s.Ecran(), "jeu-depart");
  s.QuitteSansSauver();
}

TEST_F(Acceptance, AMidiScorePlaysFromTheSpaceBarAndFromTheScoreMenu) {
  Seance s;
  const std::string fichier = s.travail.path + "/Duo.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(EcritPartitionMidi(fichier));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier}));
  const Image avant = s.AttendStable();

  for (int fois = 0; fois < 2; ++fois) {
    SCOPED_TRACE(fois == 0 ? "space bar" : "Score > Play");
    std::remove(capture.c_str());
    if (fois == 0)
      s.Touche("space");
    else
      ASSERT_TRUE(s.Menu(kMenuPartition, kItemJouer));
    ASSERT_TRUE(testsupport::AttendQue([&] { return AUnFinDeJeu(capture); })) << "the play never ended";
    // Score > Play plays under the solo staves dialog: Escape closes it.
    if (fois == 1) {
      ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "no solo staves dialog to close";
    }
    const Image apres = s.AttendStable();
    EXPECT_EQ(ColonnesCurseur(avant, apres, 45, 715, 70), 0) << "the cursor is still there once the play has ended";
    if (HasFailure()) s.Garde(apres, "lecture-fin");

    const std::vector<Evenement> v = LitCapture(capture);
    auto contient = [&v](std::vector<int> octets) {
      for (const Evenement& e : v)
        if (e.octets == octets) return true;
      return false;
    };
    EXPECT_TRUE(contient({0xC0, 0x00}));
    EXPECT_TRUE(contient({0xC1, 0x20}));
    for (int ch = 0; ch < 2; ++ch) {
      for (int cc : {101, 100}) EXPECT_TRUE(contient({0xB0 | ch, cc, 0})) << ch;
      EXPECT_TRUE(contient({0xB0 | ch, 6, 24})) << ch;
      EXPECT_TRUE(contient({0xB0 | ch, 123, 0})) << ch;
      EXPECT_TRUE(contient({0xB0 | ch, 120, 0})) << ch;
      const std::vector<Evenement> notes = NotesCanal(v, ch);
      ASSERT_EQ(notes.size(), 16u) << ch;
      // A quarter every 500 ms (100 ticks of 5 ms), within one step.
      for (size_t i = 1; i < notes.size(); ++i)
        EXPECT_NEAR(notes[i].tick - notes[0].tick, static_cast<long>(i) * 100, 1) << ch << " " << i;
    }
  }
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
