// A guitar tab under a treble staff, as a musician enters a note on it: a click on a string.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/score/Score.h"
#include "engine/tablature/TablatureFrettee.h"
#include "support/PartitionPiano.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

// Two empty 4/4 bars on a treble staff with a fretted tab below it, as Staves > Tablature
// kind... > Fretted instrument makes one.
bool EcritPartitionTablature(const std::string& path) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
  if (score == nullptr) return false;
  InitReglagesPageDocument(doc);
  SetSignaturePartition(score, 4, 4);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  if (staff == nullptr) return false;
  TablatureRecord** tab = GetStaffTable(staff, PartieFrettee);
  if (tab == nullptr) return false;
  ReinitPartie(tab);
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return testsupport::EcritEtLibereDocument(path, doc);
}

// The centres of the thin dark runs of a column from y0 down to y1.
std::vector<int> LignesColonne(const Image& image, int x, int y0, int y1) {
  std::vector<int> lignes;
  int debut = -1;
  for (int y = y0; y <= y1 && y < image.height; ++y) {
    const bool sombre = testsupport::IsDarkPixel(image.At(x, y));
    if (sombre && debut < 0) debut = y;
    if (!sombre && debut >= 0) {
      if (y - debut <= 3) lignes.push_back((debut + y - 1) / 2);
      debut = -1;
    }
  }
  return lignes;
}

// A click on the tab's fourth line enters the palette's fret (0) on the fourth string: an open
// D3. The saved file holds that one note, with its string and fret.
TEST_F(Acceptance, AClickOnATabsFourthLineEntersAnOpenDOnThatString) {
  Seance s;
  const std::string chemin = s.travail.path + "/Tab.mus";
  ASSERT_TRUE(EcritPartitionTablature(chemin));
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  s.AttendStable();
  const Image vue = s.VueDefilee();
  ASSERT_GT(vue.width, 0) << "the score view did not open";
  const std::vector<PixelStaff> portees = Portees(vue);
  if (portees.empty()) s.Garde(vue, "tab-opened");
  ASSERT_FALSE(portees.empty()) << "no staff in view";
  const PixelStaff& sol = portees[0];
  // A column in the first bar clear of the header: the tab's six lines below the staff.
  const int x = sol.left + (sol.right - sol.left) / 3;
  const std::vector<int> lignes =
      LignesColonne(vue, x, static_cast<int>(sol.Bottom() + 2 * sol.space), static_cast<int>(sol.Bottom() + 20 * sol.space));
  if (lignes.size() < 6) s.Garde(vue, "tab-lines");
  ASSERT_GE(lignes.size(), 6u) << "the tab's lines are not under the staff";
  const int ecart = lignes[1] - lignes[0];
  for (size_t i = 1; i < 6; ++i) EXPECT_NEAR(lignes[i] - lignes[i - 1], ecart, 1) << "tab line " << i;

  const auto avant = std::filesystem::last_write_time(chemin);
  EXPECT_TRUE(s.Clic(Point{static_cast<int16_t>(lignes[3]), static_cast<int16_t>(x)})) << "the click showed nothing";
  s.Touche("ctrl+s");
  testsupport::AttendQue([&] { return std::filesystem::last_write_time(chemin) != avant; }, 5000);
  s.AttendStable();
  s.Quitte();

  std::vector<EvenementRecord> notes;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i)
      if (ev[i].pitch >= 0) notes.push_back(ev[i]);
  }));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].pitch, 50);
  EXPECT_EQ(notes[0].secondLink, static_cast<int16_t>(0 | (3 << 8))) << "fret 0 on string 3 (from 0 at the top)";
}

constexpr int32_t kUkulele = 1003;

// A guitar tab (its diagrams the guitar's) and a ukulele tab (its diagrams the ukulele's).
bool EcritPartitionGuitareUkulele(const std::string& path) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
  if (score == nullptr) return false;
  InitReglagesPageDocument(doc);
  SetSignaturePartition(score, 4, 4);
  NeckRecord ukulele{};
  const std::string nck = testsupport::BinaryDir() + "/resources/Necks/Ukulele.nck";
  if (!LitFichierNeck(nck.c_str(), "Ukulele.nck", &ukulele) || ukulele.ID != kUkulele || !AjouteNeck(&ukulele)) return false;
  bool ok = true;
  for (int32_t neck : {kNeckDefaut, kUkulele}) {
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    TablatureRecord** tab = staff != nullptr ? GetStaffTable(staff, PartieFrettee) : nullptr;
    if (tab == nullptr) return false;
    ReinitPartie(tab);
    if (neck == kUkulele) ok = CopieMancheTablature(GetIndexNeck(kUkulele), tab) && ok;
    (*staff)->fichier.ChordDiagramNeck = neck;
  }
  LibereNecks();
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return testsupport::EcritEtLibereDocument(path, doc) && ok;
}

// Records of the user's accguit.dat per neck, read with the program's own reader.
std::map<int32_t, int32_t> RecordsParNeck(const std::string& path) {
  std::map<int32_t, int32_t> n;
  Handle h = LitFichierAccords(path.c_str());
  for (int32_t i = 0; i < GetNbAccords(h); ++i) ++n[reinterpret_cast<const AccordRecord*>(*h)[i].chord.neck];
  IxelDisposeHandle(h);
  return n;
}

// The ukulele's first use generates its diagrams into the user's library, beside the factory
// guitar's; a second opening finds them and leaves the library unwritten.
TEST_F(Acceptance, AUkulelesFirstUseGeneratesItsDiagramsIntoTheLibraryOnce) {
  Seance s;
  const std::string chemin = s.travail.path + "/GuitarUkulele.mus";
  ASSERT_TRUE(EcritPartitionGuitareUkulele(chemin));
  const std::string bibliotheque = s.p.DossierUtilisateur() + "/accguit.dat";
  ASSERT_FALSE(std::filesystem::exists(bibliotheque));
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  s.AttendStable();
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::exists(bibliotheque); }, 5000))
      << "the ukulele's diagrams were not written";
  s.Quitte();
  const std::map<int32_t, int32_t> attendu{{kNeckDefaut, 161}, {kUkulele, 161}};
  EXPECT_EQ(RecordsParNeck(bibliotheque), attendu);
  const auto ecrit = std::filesystem::last_write_time(bibliotheque);
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  s.AttendStable();
  s.Quitte();
  EXPECT_EQ(std::filesystem::last_write_time(bibliotheque), ecrit) << "the second start wrote the library again";
}

}  // namespace
}  // namespace acceptance
