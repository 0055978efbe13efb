// The neck's chord-diagram editor in the real program: Settings > "Save the chord library..."
// opens it on the library; a diagram deleted and then cancelled leaves accguit.dat as it was;
// reopened, "New..." with Cadd9 typed in the chord dialog and OK adds a fingered Cadd9 of the
// guitar to the library written to accguit.dat, and nothing else of the library changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Seance.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/FichiersAccords.h"

namespace acceptance {
namespace {
namespace editeur_manche {

namespace fs = std::filesystem;

constexpr int16_t kMenuReglages = 1009, kItemBibliotheque = 3;
// Centres of the editor's buttons in its content (dialog 1038's items).
constexpr Point kSupprime{362, 62}, kNouveau{332, 62}, kAnnuler{422, 506};

bool Verte(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return g > 200 && g - r > 60 && g - b > 60;
}

// The top-left of the editor's content from the list's selected row, the green band it added
// (the list lies 40 below and 16 right of the content's corner, its rows one pixel further
// in past its frame); {-1, -1} when there is no band.
Point Origine(const Image& avant, const Image& apres) {
  int haut = apres.height, gauche = apres.width;
  for (int y = 0; y < apres.height; ++y)
    for (int x = 0; x < apres.width; ++x) {
      const size_t i = static_cast<size_t>(y) * apres.width + x;
      if (Verte(apres.pixels[i]) && !Verte(avant.pixels[i])) haut = std::min(haut, y), gauche = std::min(gauche, x);
    }
  if (haut == apres.height) return Point{-1, -1};
  return Point{static_cast<int16_t>(haut - 42), static_cast<int16_t>(gauche - 18)};
}

Point Dans(Point origine, Point p) {
  return Point{static_cast<int16_t>(origine.v + p.v), static_cast<int16_t>(origine.h + p.h)};
}

std::vector<int32_t> Cles(Handle h) {
  std::vector<int32_t> cles;
  for (int32_t i = 0; i < GetNbAccords(h); ++i) cles.push_back(reinterpret_cast<const AccordRecord*>(*h)[i].key);
  std::sort(cles.begin(), cles.end());
  return cles;
}

TEST_F(Acceptance, TheNeckEditorCancelsADeletionAndAddsATypedChordToTheLibrary) {
  Seance s;
  ASSERT_TRUE(s.Demarre(true)) << s.p.TexteErreurs();
  const std::string fichier = s.p.DossierUtilisateur() + "/accguit.dat";
  const bool existait = fs::exists(fichier);
  const std::string avantTexte = existait ? testsupport::ReadFileText(fichier) : std::string();
  const Image avant = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuReglages, kItemBibliotheque)) << "Settings > Save the chord library... opened nothing";
  const Image ouvert = s.AttendStable();
  const Point o = Origine(avant, ouvert);
  if (o.v < 0) s.Garde(ouvert, "neck-editor");
  ASSERT_GE(o.v, 0) << "no diagram selected in the editor's list";
  // Delete, question answered yes; Cancel, question answered yes: the library as it was.
  ASSERT_TRUE(s.Clic(Dans(o, kSupprime))) << "Delete asked nothing";
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }));
  ASSERT_TRUE(s.Clic(Dans(o, kAnnuler))) << "Cancel asked nothing";
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }));
  s.AttendStable();
  EXPECT_EQ(fs::exists(fichier), existait);
  if (existait) {
    EXPECT_EQ(testsupport::ReadFileText(fichier), avantTexte) << "Cancel changed accguit.dat";
  }
  // Reopened: New, Cadd9 typed over the chord's name in the chord dialog, its OK, then OK.
  ASSERT_TRUE(s.Menu(kMenuReglages, kItemBibliotheque));
  ASSERT_TRUE(s.Clic(Dans(o, kNouveau))) << "New opened no chord dialog";
  testsupport::Xdotool({"type", "--delay", "60", "Cadd9"});
  s.AttendStable(2000);
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "the chord dialog did not close";
  const auto ecrit = existait ? fs::last_write_time(fichier) : fs::file_time_type{};
  s.Touche("Return");
  ASSERT_TRUE(testsupport::AttendQue(
      [&] { return fs::exists(fichier) && (!existait || fs::last_write_time(fichier) != ecrit); }))
      << "OK wrote no accguit.dat";
  s.Quitte();
  Handle lu = LitFichierAccords(fichier.c_str());
  Handle usine = LitFichierAccords((std::string(std::getenv("TESSARO_BINARY_DIR")) + "/resources/Data/accguit.dat").c_str());
  ASSERT_NE(lu, nullptr) << "accguit.dat does not read as a chord file";
  ASSERT_NE(usine, nullptr);
  std::vector<int32_t> nouveaux;
  for (int32_t i = 0; i < GetNbAccords(lu); ++i) {
    const AccordRecord& r = reinterpret_cast<const AccordRecord*>(*lu)[i];
    if (std::string(r.chord.name) != "Cadd9") continue;
    nouveaux.push_back(r.key);
    EXPECT_EQ(r.chord.neck, 1001);
    EXPECT_GT(r.NumberOfFingers, 0) << "the new diagram is fingered";
    EXPECT_EQ(r.chord.RootNote, 0);
    EXPECT_EQ(r.chord.Ninth, 0) << "an added ninth";
  }
  ASSERT_EQ(nouveaux.size(), 1u) << "one Cadd9 added";
  std::vector<int32_t> attendu = Cles(usine);
  attendu.push_back(nouveaux[0]);
  std::sort(attendu.begin(), attendu.end());
  EXPECT_EQ(Cles(lu), attendu) << "the rest of the library changed";
  IxelDisposeHandle(lu);
  IxelDisposeHandle(usine);
}

}  // namespace editeur_manche
}  // namespace
}  // namespace acceptance
