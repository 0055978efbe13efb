// Clef and key changes in the real program: a score with a key change in its third measure,
// all selected and cleared, saved and read back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TableMesures.h"
#include "support/Display.h"
#include "support/ProgrammeTessaro.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kNoireReglages = 40320;

// One treble staff of four 4/4 measures of quarters, D major from the third measure.
void EcritPartitionReglages(const std::string& path) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(staff, nullptr);
  ASSERT_TRUE(testsupport::AjouteEvenementsPortee(staff, {60, 61, 62, 63, 64, 65, 66, 67, 60, 61, 62, 63, 64, 65, 66, 67},
                                                 kNoireReglages));
  ArmureRecord re;
  std::memset(&re, 0, sizeof re);
  InitArmure(2, ModeMajeur, &re);
  ClefRecord sol;
  CalcPositionClef(ClefSol, &sol);
  SetReglagePorteeMesure(staff, 2, &re, &sol, ReglageClef | ReglageArmure | ReglageSignature, 0, -1);
  EXPECT_TRUE(testsupport::EcritEtLibereDocument(path, d));
}

// The measure and flags of each settings entry of the first staff of the file's score.
std::vector<std::pair<int, int>> MesuresReglages(const std::string& path) {
  std::vector<std::pair<int, int>> mesures;
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    for (int i = 0; i < (*staff)->settingsCount; ++i) {
      const PorteeDescription& e = reinterpret_cast<PorteeDescription*>(*(*staff)->settings)[i];
      mesures.emplace_back(e.measure, e.flags);
    }
  });
  return mesures;
}

void ToucheReglages(Window w, const char* keys) {
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  testsupport::Xdotool({"key", "--window", std::to_string(w), keys});
}

class ReglagesDisplay : public testsupport::ProgrammeSousX {};

// Select All and Delete clear the notes and the clef and key change of the third measure
// with them; the first measure keeps its settings. Ctrl+S writes it, Ctrl+Q ends with status 0.
TEST_F(ReglagesDisplay, ClearingTheSelectionTakesItsKeyChangeAlong) {
  testsupport::Programme p;
  p.Prepare();
  testsupport::TempFolder dossier, partitions;
  p.CopieDans(dossier.path);
  const std::string chemin = partitions.path + "/Reglages.vor";
  EcritPartitionReglages(chemin);
  const int tout = ReglageClef | ReglageArmure | ReglageSignature;
  ASSERT_EQ(MesuresReglages(chemin), (std::vector<std::pair<int, int>>{{0, tout}, {2, tout}}));
  p.Lance({chemin});
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  // Keys are taken in order once the score is drawn.
  XWindowAttributes a{};
  XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a);
  testsupport::AttendStable([&] { return testsupport::Capture(w, 0, 0, a.width, a.height); }, 300);

  ToucheReglages(w, "ctrl+a");
  ToucheReglages(w, "Delete");
  const auto ecrit = fs::last_write_time(chemin);
  ToucheReglages(w, "ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "nothing saved";
  ToucheReglages(w, "ctrl+q");
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
  // The time signature drawn there stays: the shipped copy mode leaves time signatures.
  EXPECT_EQ(MesuresReglages(chemin), (std::vector<std::pair<int, int>>{{0, tout}, {2, ReglageSignature}}));
}

}  // namespace
