// The sample page of the instrument dialog in the real program: the own-sound-set box of
// Staves > Staff instrument... brings the page with the bank's sample in the waveform view;
// Command-I imports a sox WAV through the file selector and the view shows it whole; a drag
// selects a stretch, Command-X cuts it and Command-E exports the rest as a WAV that sox reads
// with the new length; OK and the saved score keep the edited sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Seance.h"
#include "engine/samples/Echantillons.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {
namespace page_echantillons {

constexpr int16_t kMenuPortees = 1003, kItemInstrumentPortee = 11;
// Page 2000: the families list (item 27, one pixel in) and the own-sound-set box (item 9).
constexpr int kHautListes = 193, kGaucheFamilles = 17, kBoiteV = 46, kBoiteH = 175;
// Page 2002: the waveform view (item 41).
constexpr int kVueHaut = 160, kVueGauche = 16, kVueBas = 320, kVueDroite = 664;
constexpr int kTrames = 4410;  // 0.1 s at 44100 Hz

bool Verte(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return g > 200 && g - r > 60 && g - b > 60;
}

// The top left of the dialog's page: the families list's selected row, the green the dialog
// added to the screen, one pixel inside the list.
Point OriginePage(const Image& avant, const Image& apres) {
  int gauche = 1 << 30, haut = 1 << 30;
  for (int y = 0; y < apres.height; ++y)
    for (int x = 0; x < apres.width; ++x) {
      const size_t i = static_cast<size_t>(y) * apres.width + x;
      if (Verte(apres.pixels[i]) && !Verte(avant.pixels[i])) {
        gauche = std::min(gauche, x);
        haut = std::min(haut, y);
      }
    }
  if (gauche == 1 << 30) return Point{-1, -1};
  return Point{static_cast<int16_t>(haut - kHautListes), static_cast<int16_t>(gauche - kGaucheFamilles)};
}

// The view's columns from x0 to x1 (page coordinates) that hold some of the green wave.
int ColonnesOnde(const Image& image, Point o, int x0, int x1) {
  int n = 0;
  for (int x = o.h + x0; x < o.h + x1; ++x) {
    bool verte = false;
    for (int y = o.v + kVueHaut + 2; y < o.v + kVueBas - 10 && !verte; ++y)
      verte = Verte(image.pixels[static_cast<size_t>(y) * image.width + x]);
    n += verte ? 1 : 0;
  }
  return n;
}

TEST_F(Acceptance, TheSamplePageImportsCutsAndExportsASound) {
  Seance s;
  ASSERT_TRUE(s.Demarre(true)) << s.p.TexteErreurs();
  testsupport::TempFolder sons;
  const std::string ton = sons.Sub("ton.wav");
  ASSERT_EQ(testsupport::RunProgram({"sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "1", ton, "synth", "0.1", "sine",
                                     "440", "vol", "0.8"}),
            0);
  const std::string documents = s.p.home.path + "/Vorlane Documents";
  const std::vector<std::string> dossiers = {s.travail.path, s.p.home.path, documents};
  for (const std::string& d : dossiers)
    if (fs::is_directory(d)) fs::copy_file(ton, d + "/ton.wav", fs::copy_options::overwrite_existing);

  const Image avant = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuPortees, kItemInstrumentPortee)) << "Staves > Staff instrument... opened nothing";
  const Point o = OriginePage(avant, s.AttendStable());
  ASSERT_GE(o.h, 0) << "no instrument dialog";
  // The own sound set: page 2002 with the bank's sample drawn in the view.
  Image page;
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Point{static_cast<int16_t>(o.v + kBoiteV), static_cast<int16_t>(o.h + kBoiteH)}); },
                       &page));
  EXPECT_GT(ColonnesOnde(page, o, kVueGauche, kVueDroite), 100) << "no wave in the sample page";

  // Command-I: the file selector, the tone's name typed, Return.
  s.Touche("ctrl+i");
  s.AttendStable();
  testsupport::Xdotool({"type", "--delay", "60", "ton.wav"});
  s.AttendStable();
  Image importe;
  ASSERT_TRUE(s.Change([&] { testsupport::Xdotool({"key", "Return"}); }, &importe)) << "the import changed nothing";
  // The tone fills the view from its left to its right: the whole sound at the zoom that fits it.
  const int largeur = kVueDroite - kVueGauche, zoom = kTrames / largeur + 1;
  const int vues = kTrames / zoom;
  EXPECT_GE(ColonnesOnde(importe, o, kVueGauche, kVueGauche + vues - 2), vues - 8);
  if (ColonnesOnde(importe, o, kVueGauche + vues / 2, kVueGauche + vues - 2) < vues / 2 - 8) s.Garde(importe, "sample-page-import");

  // A drag over the second quarter of the view, then Command-X.
  const std::string fenetre = std::to_string(s.w);
  const int y = o.v + (kVueHaut + kVueBas) / 2, xa = o.h + kVueGauche + largeur / 4, xb = o.h + kVueGauche + largeur / 2;
  testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(xa), std::to_string(y)});
  testsupport::Xdotool({"mousedown", "1"});
  s.AttendStable(1000);
  testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string((xa + xb) / 2), std::to_string(y)});
  testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(xb), std::to_string(y)});
  s.AttendStable(1000);
  testsupport::Xdotool({"mouseup", "1"});
  s.AttendStable();
  Image coupe;
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+x"); }, &coupe)) << "Command-X changed nothing";

  // Command-E: the save dialog, a name, Return; the WAV holds what is left.
  s.Touche("ctrl+e");
  s.AttendStable();
  testsupport::Xdotool({"type", "--delay", "60", "coupe"});
  s.AttendStable();
  testsupport::Xdotool({"key", "Return"});
  std::string ecrit;
  const bool vu = testsupport::AttendQue(
      [&] {
        for (const std::string& d : dossiers)
          if (fs::exists(d + "/coupe.wav") && fs::file_size(d + "/coupe.wav") > 44) ecrit = d + "/coupe.wav";
        return !ecrit.empty();
      });
  if (!vu) s.Garde(s.Ecran(), "sample-page-export");
  ASSERT_TRUE(vu) << "no coupe.wav was written\n" << s.p.TexteErreurs();
  s.AttendStable();
  const std::string sortie = sons.Sub("soxi.txt");
  ASSERT_EQ(testsupport::RunProgram({"sox", "--i", "-s", ecrit}, sortie), 0);
  const int restantes = std::stoi(testsupport::ReadFileText(sortie));
  const int coupees = (xb - xa) * zoom;
  EXPECT_NEAR(restantes, kTrames - coupees, 2 * zoom) << "sox reads " << restantes << " samples";
  ASSERT_EQ(testsupport::RunProgram({"sox", "--i", "-r", ecrit}, sortie), 0);
  EXPECT_EQ(std::stoi(testsupport::ReadFileText(sortie)), 44100);

  // OK gives the staff the edited set; the saved score keeps it and reads back with it.
  const Point ok{static_cast<int16_t>(o.v + 510), static_cast<int16_t>(o.h + 624)};  // item 1
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, ok); })) << "OK did not close the dialog";
  const std::string chemin = s.SauveSous("propre");
  ASSERT_FALSE(chemin.empty()) << "the score was not saved";
  s.Quitte();
  bool lu = testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    const int16_t n = (*(*score)->staves[0])->instrumentIndex;
    ASSERT_TRUE(n >= 0 && n < (*score)->instrumentCount);
    const SonsNumeriques& son = (*score)->instruments[n].sons;
    EXPECT_EQ(son.IsCustomDigitalSounds, 1);
    ASSERT_NE(son.echantillons[0], nullptr) << "the edited sound was not saved";
    EXPECT_EQ(reinterpret_cast<const EnteteEchantillon*>(*son.echantillons[0])->valeurs[2], restantes);
  });
  EXPECT_TRUE(lu) << "the saved score could not be read";
}

}  // namespace page_echantillons
}  // namespace
}  // namespace acceptance
