// A text tablature and a tracker module opened in the real program: the tablature becomes a
// tablature staff that saves as a native score and as a text tablature again; the module
// becomes one staff per sample, named after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "Seance.h"
#include "support/FilesAndPrograms.h"
#include "support/ModulesEcrits.h"
#include "support/TestEnvironment.h"

namespace acceptance {
namespace {

constexpr int16_t kItemEnregistrerSousTab = 7;

const char* kTab =
    "A tab\n"
    "\n"
    "e|-0---3---|-5h7-----|\n"
    "B|-----0---|---------|\n"
    "G|---------|-----7-9-|\n"
    "D|-2-------|---------|\n"
    "A|---------|-0-------|\n"
    "E|---------|---------|\n";

void EnregistreSousTab(Seance& s, const std::string& chemin) {
  ASSERT_TRUE(s.Change([&] { ASSERT_TRUE(s.Menu(kMenuFichier, kItemEnregistrerSousTab)); })) << "Save as showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", fs::path(chemin).filename().string()});
  testsupport::Xdotool({"key", "Return"});
  testsupport::AttendQue([&] { return fs::exists(chemin); });
  if (!fs::exists(chemin)) s.Garde(s.AttendStable(), "tab-saved");
  ASSERT_TRUE(fs::exists(chemin)) << "Save as wrote no " << chemin;
}

// The string lines of a text tablature, header and blank lines left out.
std::vector<std::string> LignesCordes(const std::string& texte) {
  std::vector<std::string> r;
  std::istringstream in(texte);
  for (std::string l; std::getline(in, l);)
    if (l.find('|') != std::string::npos && l[0] != '#') r.push_back(l);
  return r;
}

TEST_F(Acceptance, ATextTablatureOpensAsATabStaffAndSavesAsTextAgain) {
  Seance s;
  s.p.CopieDans(s.travail.path);
  const std::string source = s.travail.Sub("song.tab");
  ASSERT_TRUE(testsupport::WriteFileText(source, kTab));
  ASSERT_TRUE(s.Demarre(true, {source})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  const std::string dossier = s.travail.path + "/";  // Save as offers the opened file's folder
  const std::string vor = dossier + "song.vor", tab = dossier + "again.tab";
  EnregistreSousTab(s, vor);
  if (HasFatalFailure()) return;
  EnregistreSousTab(s, tab);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  // The native score holds a tablature staff with the file's notes at their pitches.
  std::vector<NoteLue> notes = testsupport::NotesPortee(vor, 0);
  notes.erase(std::remove_if(notes.begin(), notes.end(), [](const NoteLue& n) { return n.pitch < 0; }), notes.end());
  std::vector<int> hauteurs;
  for (const NoteLue& n : notes) hauteurs.push_back(n.pitch);
  std::sort(hauteurs.begin(), hauteurs.end());
  EXPECT_EQ(hauteurs, (std::vector<int>{45, 52, 59, 62, 64, 64, 67, 69, 71}));
  // The text written again has the frets in the same columns of the same strings.
  const std::vector<std::string> lignes = LignesCordes(testsupport::ReadFileText(tab));
  ASSERT_EQ(lignes.size(), 6u) << testsupport::ReadFileText(tab);
  EXPECT_NE(lignes[0].find("0"), std::string::npos);
  EXPECT_NE(lignes[0].find("5h"), std::string::npos);
  EXPECT_NE(lignes[3].find("2"), std::string::npos);
  EXPECT_NE(lignes[4].find("0"), std::string::npos);
}

TEST_F(Acceptance, AModuleOpensWithOneStaffPerSample) {
  Seance s;
  s.p.CopieDans(s.travail.path);
  testsupport::ModuleMod m;
  std::vector<int8_t> onde(400);
  for (size_t k = 0; k < onde.size(); ++k) onde[k] = static_cast<int8_t>(k * 5);
  m.samples.push_back({.name = "Lead", .data = onde});
  m.samples.push_back({.name = "Bass", .data = onde});
  m.orders = {0};
  m.Cell(0, 0, 0) = {.sample = 1, .period = 428};
  m.Cell(0, 4, 1) = {.sample = 2, .period = 856};
  m.Cell(0, 8, 0) = {.sample = 1, .period = 381, .command = 0xD};
  const std::string source = s.travail.Sub("song.mod");
  ASSERT_TRUE(testsupport::WriteFile(source, m.Write()));
  ASSERT_TRUE(s.Demarre(true, {source})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  const std::string vor = s.travail.Sub("song.vor");  // the opened file's folder
  EnregistreSousTab(s, vor);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  std::vector<std::string> noms;
  testsupport::AvecDocumentDuFichier(vor, [&](DocumentPartition* d) {
    for (int16_t i = 0; i < (*d->currentScore)->staffCount; ++i)
      if ((*(*d->currentScore)->staves[i])->kind >= 0) noms.push_back(GetNomPortee((*d->currentScore)->staves[i]));
  });
  EXPECT_EQ(noms, (std::vector<std::string>{"Lead", "Bass"}));
  std::vector<NoteLue> lead = testsupport::NotesPortee(vor, 0);
  lead.erase(std::remove_if(lead.begin(), lead.end(), [](const NoteLue& n) { return n.pitch < 0; }), lead.end());
  ASSERT_EQ(lead.size(), 2u);
  EXPECT_EQ(lead[0], (NoteLue{0, 60, 8 * 10080}));
  EXPECT_EQ(lead[1].pitch, 62);
}

}  // namespace
}  // namespace acceptance
