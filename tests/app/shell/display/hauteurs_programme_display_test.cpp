// The real program transposes the selected notes with its pitch keys and saves them.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "support/Display.h"
#include "support/ProgrammeTessaro.h"

namespace {

namespace fs = std::filesystem;
using testsupport::NoteLue;

constexpr int32_t kNoireTransposee = 40320;

// A score of one treble staff of four 4/4 measures holding C, E flat and G quarters.
void EcritPartitionATransposer(const std::string& path) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(staff, nullptr);
  int32_t t = 0;
  for (auto [pitch, code] : {std::pair{60, 2}, {63, 3}, {67, 2}}) {
    EvenementRecord r{};
    InitSymbole(&r, pitch, kNoireTransposee);
    r.notation = static_cast<int8_t>(code);
    ASSERT_GE(InsereSymboleAuTemps(staff, &r, t, false, true, 0), 0);
    t += kNoireTransposee;
  }
  EXPECT_TRUE(testsupport::EcritEtLibereDocument(path, d));
}

class HauteursProgramme : public testsupport::ProgrammeSousX {};

// Ctrl+A selects the score; Ctrl++ twice and Ctrl+- once move every note up a semitone, each
// step shown on the screen; Ctrl+S saves and Ctrl+Q ends with status 0. The file holds the
// notes a semitone up, at their times and lengths.
TEST_F(HauteursProgramme, TheSelectionMovesBySemitonesAndIsSaved) {
  testsupport::Programme p;
  p.vueDefilee = true;
  p.Prepare();
  const std::string chemin = p.home.path + "/Hauteurs.vor";
  EcritPartitionATransposer(chemin);
  ASSERT_TRUE(fs::exists(chemin));
  p.Lance({chemin});
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  auto zone = [&] { return testsupport::Capture(w, 0, 44, 1240, 96); };
  testsupport::Image image = zone();
  testsupport::AttendQue([&] { return !zone().pixels.empty(); });
  testsupport::AttendStable(zone, 300);
  image = zone();
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+a"});
  EXPECT_TRUE(testsupport::AttendChangement(zone, image)) << "Select All showed nothing";
  testsupport::AttendStable(zone);
  for (const char* k : {"ctrl+KP_Add", "ctrl+KP_Add", "ctrl+minus"}) {
    image = zone();
    testsupport::Xdotool({"key", "--window", std::to_string(w), k});
    EXPECT_TRUE(testsupport::AttendQue([&] { return zone().pixels != image.pixels; })) << k << " changed nothing";
    testsupport::AttendStable(zone);
  }
  const auto ecrit = fs::last_write_time(chemin);
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+s"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "Ctrl+S saved nothing";
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+q"});
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
  const std::vector<NoteLue> attendues = {{0, 61, kNoireTransposee}, {kNoireTransposee, 64, kNoireTransposee}, {2 * kNoireTransposee, 68, kNoireTransposee}};
  EXPECT_EQ(testsupport::NotesPortee(chemin, 0), attendues);
}

}  // namespace
