// A guitar tab under a treble staff, as a musician enters a note on it: a click on a string.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/FichiersAccords.h"
#include "engine/diagrams/Manches.h"
#include "support/PartitionGravee.h"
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
  testsupport::AttendQue([&] { return std::filesystem::last_write_time(chemin) != avant; });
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
    // The guitar: a bar of single notes, then an open C chord; the ukulele: its C chord. Each
    // note on its string and fret (string 0 the first tab line), fixed there.
    struct Place {
      int pitch, string, fret;
      uint8_t flags;
    };
    const uint8_t C = EvtChaine;
    const std::vector<Place> guitare = {{55, 2, 0, 0}, {57, 2, 2, 0}, {59, 1, 0, 0}, {62, 1, 3, 0},
                                        {48, 4, 3, C}, {52, 3, 2, C}, {55, 2, 0, C}, {60, 1, 1, C}, {64, 0, 0, 0}};
    const std::vector<Place> ukulele = {{72, 0, 3, C}, {64, 1, 0, C}, {60, 2, 0, C}, {67, 3, 0, 0}};
    const std::vector<Place>& places = neck == kUkulele ? ukulele : guitare;
    if (neck != kUkulele) {
      // The guitar written an octave above its sound, as guitarists read it.
      ClefRecord clef{};
      CalcPositionClef(ClefSol, &clef);
      clef.octaveOffset = -1;
      ChangeClefPortee(score, staff, 0, &clef, TranspositionAucune);
    }
    std::vector<testsupport::NoteGravee> notes;
    for (const Place& n : places) notes.push_back({n.pitch, testsupport::kNoire, n.flags});
    testsupport::AjouteNotesGravees(staff, notes);
    auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    for (size_t i = 0; i < places.size(); ++i) {
      ev[i].secondLink = static_cast<int16_t>(static_cast<uint16_t>((places[i].fret & 0xFF) | ((places[i].string & 0xFF) << 8)));
      ev[i].flags |= 0x20;
    }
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
  // Opened and zoomed in on the page.
  const Image vue = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(vue.width, 0) << s.p.TexteErreurs();
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::exists(bibliotheque); }))
      << "the ukulele's diagrams were not written";
  // Both staves with their tabs: the frets on their strings, "TAB" and the strings' names at
  // the start, each bar line from the staff's top line to its tab's last line.
  const std::vector<PixelStaff> portees = Portees(vue);
  if (portees.size() < 2) s.Garde(vue, "guitar-ukulele");
  ASSERT_GE(portees.size(), 2u) << "the two staves are not in view";
  const PixelStaff& g = portees[0];
  const int x0 = g.left - 8, y0 = static_cast<int>(g.Top() - 4 * g.space);
  const int y1 = std::min(vue.height, static_cast<int>(portees[1].Bottom() + 14 * portees[1].space));
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/guitar_ukulele_tabs", testsupport::Decoupe(vue, x0, y0, 560, y1 - y0),
                                         40, 200));
  s.QuitteSansSauver();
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
