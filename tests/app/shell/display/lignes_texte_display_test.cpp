// The lyrics line's in-place editor in the running program: a click on the line opens it,
// typed and pasted text flows across bars, Escape leaves, and the saved file holds the text.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/EcritureNative.h"
#include "engine/text/OSTTEXT.h"
#include "support/Display.h"
#include "support/PartitionGravee.h"
#include "support/ProgrammeTessaro.h"

namespace lignes_texte_display {

using testsupport::AttendQue;
using testsupport::Capture;

// One staff of lyrics over bars of 3, 4, 1 and 1 notes; "Oh" under the first bar shows
// where the line is.
void EcritPartitionParoles(const std::string& path) {
  PartitionHandle score = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentMesures(4, &score);
  ASSERT_NE(score, nullptr);
  PorteeHandle voix = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(voix, nullptr);
  using testsupport::kBlanche;
  using testsupport::kNoire;
  using testsupport::kRonde;
  testsupport::AjouteNotesGravees(voix, {{77, kNoire}, {77, kNoire}, {77, kBlanche},
                                         {77, kNoire}, {77, kNoire}, {77, kNoire}, {77, kNoire},
                                         {77, kRonde}, {77, kRonde}});
  (*voix)->lyricsFlag = 1;
  InsertTextBlock(voix, 0, 0, BlocTexteParoles, "Oh ", nullptr);
  ReprendCalculs(score);
  ASSERT_TRUE(OuvreFichier(path.c_str(), "wb"));
  EXPECT_TRUE(WriteNativeScore(d, false, 0, 0, false, false));
  CloseFile();
  testsupport::LiberePartitionGravee(d);
}

// The lyrics of the first staff of the saved score, bar by bar.
std::vector<std::string> ParolesDuFichier(const std::string& path) {
  std::vector<std::string> out;
  DocumentPartition* d = NouvelEnregistrementDocument();
  NouvellePartition(d);
  if (OuvreFichier(path.c_str(), "rb")) {
    std::snprintf(d->path, sizeof d->path, "%s", path.c_str());
    if (LitFichierPartition(d, true, false, false) && d->currentScore != nullptr &&
        (*d->currentScore)->staffCount > 0) {
      PorteeHandle staff = (*d->currentScore)->staves[0];
      for (int16_t m = 0; m < (*d->currentScore)->measureCount; ++m) {
        char b[1024] = "";
        GetTextBlockPlain(staff, BlocTexteParoles, m, 0, b, nullptr);
        out.push_back(b);
      }
    }
    CloseFile();
  }
  while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
  LibereChampsFichierDocument(&d->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
  return out;
}

bool Sombre(uint32_t p) { return (p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60; }

// The middle of the lyrics' ink: the first ink under the staff's bottom line right of the
// clef, where the scrolled view draws the lyrics line.
bool TrouveParoles(const testsupport::Image& im, Point* out) {
  auto sombre = [&](int x, int y) { return Sombre(im.pixels[static_cast<size_t>(y * im.width + x)]); };
  // The staff's five lines: the rows with a long dark run, rows next to each other counted once.
  int lignes = 0, bas = -1, gauche = -1;
  for (int y = 0; y < im.height && lignes <= 5; ++y) {
    int suite = 0, debut = -1;
    for (int x = 0; x < im.width && debut < 0; ++x) {
      suite = sombre(x, y) ? suite + 1 : 0;
      if (suite == 200) debut = x - 199;
    }
    if (debut < 0) {
      if (lignes == 5) break;
      continue;
    }
    if (bas < 0 || y - bas > 1) ++lignes;
    if (lignes <= 5) bas = y, gauche = gauche < 0 ? debut : gauche;
  }
  if (lignes < 5) return false;
  int top = im.height, bottom = -1, left = -1, right = -1;
  for (int x = gauche + 45; x < im.width; ++x) {
    bool encre = false;
    for (int y = bas + 3; y < std::min(im.height, bas + 40); ++y)
      if (sombre(x, y)) {
        encre = true;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    if (encre && left < 0) left = x;
    if (encre) right = x;
    if (!encre && left >= 0 && x - right > 6) break;
  }
  if (left < 0) return false;
  *out = Point{static_cast<int16_t>((top + bottom) / 2), static_cast<int16_t>((left + right) / 2)};
  return true;
}

// Offers the UTF-8 text as the CLIPBOARD from xclip; its process id.
pid_t OffreXclip(const std::string& folder, const std::string& text) {
  const std::string fichier = folder + "/clip.txt";
  testsupport::WriteFile(fichier, text.data(), text.size());
  return testsupport::Programme::Spawn({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING",
                                        "-i", fichier},
                                       {"DISPLAY=" + std::string(getenv("DISPLAY"))}, folder + "/xclip.out",
                                       folder + "/xclip.err");
}

class LignesTexteProgramme : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    if (!testsupport::HasXdotool()) GTEST_SKIP() << "xdotool is missing";
    if (testsupport::RunProgram({"sh", "-c", "command -v xclip >/dev/null"}) != 0) GTEST_SKIP() << "xclip is missing";
  }
};

// Keys are taken in order: each step waits only for what the next one depends on.
bool Touche(Window w, const char* keys) { return testsupport::Xdotool({"key", "--window", std::to_string(w), keys}); }

// What the X clipboard gives as that type; empty when nothing answers.
std::string PressePapiers(const std::string& folder, const char* type) {
  const std::string sortie = folder + "/lu.clip";
  std::filesystem::remove(sortie);
  if (testsupport::RunProgram({"xclip", "-selection", "clipboard", "-o", "-t", type}, sortie) != 0) return "";
  return testsupport::ReadFileText(sortie);
}

// A click under the first bar opens the editor there; the text typed over it flows on into
// the next bar when the first one is full, a UTF-8 text pasted from xclip arrives as the same
// characters with its '/' moving on a bar, a copy goes out as UTF-8 text and "styl" runs,
// Escape leaves the line, and Ctrl+Q saves it all.
TEST_F(LignesTexteProgramme, AClickOpensTheLineTypingAndPastingFlowAcrossBarsEscapeLeaves) {
  testsupport::Programme p;
  p.vueDefilee = true;
  p.Prepare();
  testsupport::TempFolder dossier, scores;
  p.CopieDans(dossier.path);
  const std::string chemin = scores.path + "/Paroles.vor";
  EcritPartitionParoles(chemin);
  p.Lance({chemin});
  const Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  constexpr int kHaut = 44;
  Point paroles{};
  ASSERT_TRUE(AttendQue([&] { return TrouveParoles(Capture(w, 0, kHaut, 900, 260), &paroles); }))
      << "no lyrics drawn under the staff";
  auto zone = [&] { return Capture(w, 0, kHaut, 1000, 260); };
  testsupport::AttendStable(zone, 300);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  const Point clic{static_cast<int16_t>(paroles.v + kHaut), paroles.h};
  // A blank spot of the first bar, right of its notes, and the pixels of the line's row that
  // have the colour the field gives it.
  const Point blanc{clic.v, static_cast<int16_t>(clic.h + 120)};
  const uint32_t avant = Capture(w, blanc.h, blanc.v, 1, 1).pixels.at(0);
  uint32_t champ = avant;
  auto couleurChamp = [&] {
    const testsupport::Image rang = Capture(w, 0, clic.v, 1000, 1);
    return std::count(rang.pixels.begin(), rang.pixels.end(), champ);
  };
  testsupport::Clique(w, clic);
  EXPECT_TRUE(AttendQue([&] { return (champ = Capture(w, blanc.h, blanc.v, 1, 1).pixels.at(0)) != avant; }))
      << "no field opened";

  ASSERT_TRUE(Touche(w, "ctrl+a"));
  testsupport::Xdotool({"type", "--delay", "60", "do re mi fa "});
  // The paste once xclip holds the clipboard; xclip ends once the text has been drawn.
  const pid_t xclip = OffreXclip(dossier.path, "r\xC3\xA9/l\xC3\xA0 ");
  EXPECT_TRUE(AttendQue([&] { return PressePapiers(dossier.path, "UTF8_STRING") == "r\xC3\xA9/l\xC3\xA0 "; }))
      << "xclip holds no clipboard";
  testsupport::AttendStable(zone);
  const testsupport::Image tape = zone();
  ASSERT_TRUE(Touche(w, "ctrl+v"));
  EXPECT_TRUE(testsupport::AttendChangement(zone, tape)) << "nothing pasted";
  testsupport::AttendStable(zone);
  if (xclip > 0) {
    kill(xclip, SIGTERM);
    waitpid(xclip, nullptr, 0);
  }
  // The typing went on to the fourth bar, where the field now stands.
  EXPECT_GT(couleurChamp(), 100);
  // Back in the third bar, its text copied goes out through the X clipboard with its styles.
  ASSERT_TRUE(Touche(w, "Left"));
  ASSERT_TRUE(Touche(w, "ctrl+a"));
  ASSERT_TRUE(Touche(w, "ctrl+c"));
  // The copy is there once the program answers for the clipboard.
  EXPECT_TRUE(AttendQue([&] { return PressePapiers(dossier.path, "UTF8_STRING") == "l\xC3\xA0 "; }))
      << PressePapiers(dossier.path, "UTF8_STRING");
  const std::string styles = dossier.path + "/copie.styl";
  EXPECT_EQ(testsupport::RunProgram({"xclip", "-selection", "clipboard", "-o", "-t", "styl"}, styles), 0);
  const std::string styl = testsupport::ReadFileText(styles);
  ASSERT_GE(styl.size(), 22u);
  EXPECT_EQ(styl.size(), 2 + 20 * ((static_cast<uint8_t>(styl[0]) << 8) | static_cast<uint8_t>(styl[1])));
  ASSERT_TRUE(Touche(w, "Escape"));
  EXPECT_TRUE(AttendQue([&] { return couleurChamp() == 0; })) << "the field stayed after Escape";

  // Return answers the save question once it shows.
  XWindowAttributes attributs{};
  XGetWindowAttributes(testsupport::OutsideDisplay(), w, &attributs);
  auto ecran = [&] { return Capture(w, 0, 0, attributs.width, attributs.height); };
  const testsupport::Image sansQuestion = ecran();
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  EXPECT_TRUE(testsupport::AttendChangement(ecran, sansQuestion, 200)) << "no save question";
  // The first change may be the closed field's redrawing: Return waits for the question drawn.
  testsupport::AttendStable(ecran);
  ASSERT_TRUE(Touche(w, "Return"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after the save question\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  // The line's texts are UTF-8: the pasted characters are kept as they came.
  const std::vector<std::string> attendu{"do re mi ", "fa r\xC3\xA9", "l\xC3\xA0 ", ""};
  EXPECT_EQ(ParolesDuFichier(chemin), attendu);
  EXPECT_TRUE(testsupport::SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

}  // namespace lignes_texte_display
