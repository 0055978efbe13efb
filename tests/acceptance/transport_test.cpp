// The transport palette of the factory layout in the real program: Play starts the score,
// Pause silences it and holds it, Pause again plays on from the held note, Play stops it;
// heard by the test sequencer of "-sortiemidi".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Seance.h"
#include "engine/score/InstrumentRecord.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

// The transport's content rectangle in the factory layout starts at (436, 572); its play
// and pause buttons are the first two of its row of 32-pixel buttons after the title strip.
constexpr Point kJouerTransport{592, 540};
constexpr Point kPauseTransport{592, 572};

const std::vector<int> kHautTransport = {60, 62, 64, 65, 67, 65, 64, 62, 60, 62, 64, 65, 67, 65, 64, 62};

bool EcritDuoTransport(const std::string& path) {
  PorteeHandle haut = nullptr, bas = nullptr;
  DocumentPartition* d = acceptance::NouveauDuoPianoBasse(
      FourCC("midi"), [](int, InstrumentRecord* ins) { ins->port = 0; }, &haut, &bas);
  if (d == nullptr) return false;
  return testsupport::AjouteEvenementsPortee(haut, {60, 62, 64, 65, 67, 65, 64, 62, 60, 62, 64, 65, 67, 65, 64, 62}, 40320) &&
         testsupport::AjouteEvenementsPortee(bas, {48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43}, 40320) &&
         testsupport::EcritEtLibereDocument(path, d);
}

// The capture's messages of three bytes, in order.
std::vector<std::vector<int>> MessagesTransport(const std::string& path) {
  std::vector<std::vector<int>> v;
  std::ifstream f(path);
  for (std::string ligne; std::getline(f, ligne);) {
    std::istringstream l(ligne);
    std::string slot, temps;
    l >> slot >> temps;
    std::vector<int> octets;
    for (std::string o; l >> o;) octets.push_back(std::stoi(o, nullptr, 16));
    if (octets.size() == 3) v.push_back(octets);
  }
  return v;
}

// The pitches of channel 0's note-ons from message `from` on.
std::vector<int> NotesTransport(const std::vector<std::vector<int>>& v, size_t from = 0) {
  std::vector<int> n;
  for (size_t i = from; i < v.size(); ++i)
    if (v[i][0] == 0x90 && v[i][2] > 0) n.push_back(v[i][1]);
  return n;
}

// The index just past the last "all notes off" of channel 0, 0 when none.
size_t ApresCoupureTransport(const std::vector<std::vector<int>>& v) {
  size_t k = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i][0] == 0xB0 && v[i][1] == 123) k = i + 1;
  return k;
}

TEST_F(Acceptance, TheTransportPlaysPausesResumesAndStopsTheScore) {
  Seance s;
  s.p.palettesUsine = true;
  const std::string fichier = s.travail.path + "/Duo.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(EcritDuoTransport(fichier));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier}));
  s.AttendStable();

  testsupport::Clique(s.w, kJouerTransport);
  ASSERT_TRUE(testsupport::AttendQue([&] { return NotesTransport(MessagesTransport(capture)).size() >= 3; }))
      << "Play played nothing";
  testsupport::Clique(s.w, kPauseTransport);
  ASSERT_TRUE(testsupport::AttendQue([&] { return ApresCoupureTransport(MessagesTransport(capture)) > 0; }))
      << "Pause did not silence the notes";
  const std::vector<std::vector<int>> pause = MessagesTransport(capture);
  const size_t jouees = NotesTransport(pause).size();
  ASSERT_LT(jouees, kHautTransport.size());
  // Nothing more sounds while paused.
  EXPECT_FALSE(testsupport::AttendQue([&] { return NotesTransport(MessagesTransport(capture)).size() > jouees; }, 1000))
      << "notes went on during the pause";

  // Pause again plays on from the held note.
  testsupport::Clique(s.w, kPauseTransport);
  ASSERT_TRUE(testsupport::AttendQue([&] { return NotesTransport(MessagesTransport(capture)).size() > jouees; }))
      << "the second Pause did not resume";
  const std::vector<int> reprise = NotesTransport(MessagesTransport(capture), ApresCoupureTransport(pause));
  ASSERT_FALSE(reprise.empty());
  EXPECT_TRUE(reprise[0] == kHautTransport[jouees] || reprise[0] == kHautTransport[jouees - 1])
      << "resumed at " << reprise[0] << " after " << jouees << " notes";

  // Play stops it: the notes are cut and the controllers reset.
  const size_t avantArret = MessagesTransport(capture).size();
  testsupport::Clique(s.w, kJouerTransport);
  ASSERT_TRUE(testsupport::AttendQue(
      [&] {
        const auto v = MessagesTransport(capture);
        bool coupe = false, remis = false;
        for (size_t i = avantArret; i < v.size(); ++i) {
          coupe = coupe || (v[i][0] == 0xB0 && v[i][1] == 123);
          remis = remis || (v[i][0] == 0xB0 && v[i][1] == 120);
        }
        return coupe && remis;
      }))
      << "Play did not stop the score";
  const size_t arret = MessagesTransport(capture).size();
  EXPECT_FALSE(testsupport::AttendQue([&] { return NotesTransport(MessagesTransport(capture), arret).size() > 0; }, 700))
      << "notes after the stop";
  s.QuitteSansSauver();
}

// The console opened by the palette state file, the factory layout around it.
void EcritPalettesAvecConsole(const std::string& dossier) {
  std::filesystem::create_directories(dossier);
  std::string texte = testsupport::ReadFileText(testsupport::SourceDir() + "/resources/Data/Palettes.cfg");
  const size_t joue = texte.find("\t Joue \n");
  texte.insert(joue,
               "\t MixageComplete \n\t \t Open 1 \n\t \t Sens 0 \n\t \t Evite 0 \n\t \t Posx 300 \n\t \t Poxy 200 \n"
               "\t \t Taillex 766 \n\t \t Tailley 510 \n\t \t ModeScene 0 \n\t FinPalette \n");
  std::ofstream(dossier + "/Palettes.cfg", std::ios::binary) << texte;
}

// The last volume (CC 7) sent on channel 0 from message `from` on, -1 when none.
int DernierVolume(const std::vector<std::vector<int>>& v, size_t from) {
  int volume = -1;
  for (size_t i = from; i < v.size(); ++i)
    if (v[i][0] == 0xB0 && v[i][1] == 7) volume = v[i][2];
  return volume;
}

// The console's volume knob of the first staff turned down reaches the MIDI output at the
// next play; a press in the middle of the time slider plays from the middle of the score.
TEST_F(Acceptance, TheConsoleKnobSetsTheVolumeAndTheTimeSliderSeeks) {
  Seance s;
  s.p.palettesUsine = true;
  EcritPalettesAvecConsole(s.p.DossierUtilisateur());
  const std::string fichier = s.travail.path + "/Duo.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(EcritDuoTransport(fichier));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier}));
  s.AttendStable();

  testsupport::Clique(s.w, kJouerTransport);
  ASSERT_TRUE(testsupport::AttendQue([&] { return NotesTransport(MessagesTransport(capture)).size() >= 1; }));
  const int avant = DernierVolume(MessagesTransport(capture), 0);
  testsupport::Clique(s.w, kJouerTransport);
  ASSERT_TRUE(testsupport::AttendQue([&] { return ApresCoupureTransport(MessagesTransport(capture)) > 0; }));
  ASSERT_TRUE(avant == -1 || avant > 100) << "the first staff's volume before the knob (none sent: full)";

  // The first staff's strip is the second of the console: its volume knob's centre, turned
  // to the left, down to about half.
  const Point knob{426, 390};
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(knob.h), std::to_string(knob.v),
                        "mousedown", "1", "sleep", "0.1", "mousemove", "--window", std::to_string(s.w),
                        std::to_string(knob.h - 3), std::to_string(knob.v - 16), "sleep", "0.1", "mousemove", "--window",
                        std::to_string(s.w), std::to_string(knob.h - 2), std::to_string(knob.v - 18), "sleep", "0.1",
                        "mouseup", "1"});
  s.AttendStable();
  const size_t avantJeu = MessagesTransport(capture).size();
  testsupport::Clique(s.w, kJouerTransport);
  ASSERT_TRUE(testsupport::AttendQue([&] { return NotesTransport(MessagesTransport(capture), avantJeu).size() >= 1; }));
  const int apres = DernierVolume(MessagesTransport(capture), avantJeu);
  EXPECT_GT(apres, 20) << "the volume after the knob";
  EXPECT_LT(apres, 100) << "the volume after the knob";
  testsupport::Clique(s.w, kJouerTransport);
  ASSERT_TRUE(testsupport::AttendQue(
      [&] { return ApresCoupureTransport(MessagesTransport(capture)) > avantJeu; }));

  // The slider's time area runs from 12 to about 382 of its bar, 444 wide, which starts 514
  // right and 549 down.
  const size_t avantCurseur = MessagesTransport(capture).size();
  testsupport::Clique(s.w, Point{549 + 8, 514 + 12 + 185});
  ASSERT_TRUE(testsupport::AttendQue(
      [&] { return NotesTransport(MessagesTransport(capture), avantCurseur).size() >= 1; }))
      << "the press in the time slider played nothing";
  const int premiere = NotesTransport(MessagesTransport(capture), avantCurseur)[0];
  EXPECT_TRUE(premiere == kHautTransport[8] || premiere == kHautTransport[9])
      << "played from " << premiere << ", not from the middle";
  testsupport::Clique(s.w, kJouerTransport);
  // Saved first: the console would cover the closing question's buttons.
  s.Touche("ctrl+s");
  s.AttendStable();
  s.Quitte();
}

}  // namespace
}  // namespace acceptance

namespace acceptance {
namespace {

constexpr int16_t kMenuFenetresConsole = 1006, kRangeeMixeur = 3, kMenuMixeur = 143, kItemConsole = 2;

// Windows > Mixer > Mixing console over a new score with the factory palettes: the window the
// console opens in is drawn whole, its strips over the console's background and no black left
// where no strip stands.
TEST_F(Acceptance, TheMixingConsoleDrawsItsWholeWindow) {
  Seance s;
  s.p.palettesUsine = true;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image avant = s.AttendStable();
  ASSERT_TRUE(s.SousMenu(kMenuFenetresConsole, kRangeeMixeur, kMenuMixeur, kItemConsole))
      << "Windows > Mixer > Mixing console changed nothing";
  const Image apres = s.AttendStable();
  ASSERT_EQ(apres.width, avant.width);
  // The console: the box of what changed below the menu bar.
  int x0 = apres.width, x1 = -1, y0 = apres.height, y1 = -1;
  for (int y = GetMBarHeight(); y < apres.height; ++y)
    for (int x = 0; x < apres.width; ++x) {
      const size_t i = static_cast<size_t>(y) * apres.width + x;
      if (apres.pixels[i] == avant.pixels[i]) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  ASSERT_GT(x1 - x0, 200) << "no console came";
  ASSERT_GT(y1 - y0, 150) << "no console came";
  int noirs = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const uint32_t p = apres.pixels[static_cast<size_t>(y) * apres.width + x];
      if (((p >> 16) & 0xFF) < 12 && ((p >> 8) & 0xFF) < 12 && (p & 0xFF) < 12) ++noirs;
    }
  const int aire = (x1 - x0 + 1) * (y1 - y0 + 1);
  EXPECT_LT(noirs, aire / 20) << noirs << " black pixels of " << aire << " in the console's box " << x0 << "," << y0
                              << " - " << x1 << "," << y1;
  if (HasFailure()) s.Garde(apres, "mixing-console");
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
