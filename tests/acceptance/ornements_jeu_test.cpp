// Ornaments heard in the real program: a grace note, a tremolo, a trill and an arpeggio played
// with the space bar, each note at its time in the "-sortiemidi" capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Seance.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Ornements.h"
#include "engine/score/SlotsObjets.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

// One staff on a 'midi' instrument (program 0, channel 0) over two 4/4 bars at 120: E4 with a
// grace note a step above, G4 with a two-stroke tremolo, a trilled half C5; then a half chord
// C4 E4 G4 rolled upward and a half rest.
bool EcritPartitionOrnee(const std::string& path) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(2, &staff);
  if (d == nullptr || staff == nullptr) return false;
  PartitionHandle score = d->currentScore;
  PorteeHandle tempo = CreePorteeTempo(score);
  if (tempo == nullptr || !testsupport::AjouteEvenementsPortee(tempo, {60}, 2 * 161280)) return false;
  SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
  if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(sizeof(InstrumentRecord), FourCC("inst")));
  (*score)->instruments = ins;
  if (ins == nullptr) return false;
  std::snprintf(ins->nom, sizeof ins->nom, "%s", "Piano");
  ins->enService = 1;
  ins->source = FourCC("midi");
  (*score)->instrumentCount = 1;
  (*staff)->instrumentIndex = 0;
  if (!testsupport::AjouteEvenementsPortee(staff, {64, 67}, 40320) ||
      !testsupport::AjouteEvenementsPortee(staff, {72}, 80640) ||
      !testsupport::AjouteEvenementsPortee(staff, {60, 64, 67}, 80640) ||
      !testsupport::AjouteEvenementsPortee(staff, {-1}, 80640))
    return false;
  auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  ev[3].flags |= 1;
  ev[4].flags |= 1;
  return AjouteAppogiature(staff, 0, 0, 1, 2, false, -1) >= 0 && AjouteMarqueEvenement(staff, 1, 52, 0, 0, 0, false) >= 0 &&
         AjouteMarqueEvenement(staff, 2, 31, 0, 0, 0, false) >= 0 && AjouteMarqueEvenement(staff, 3, 98, 0, 0, 0, false) >= 0 &&
         testsupport::EcritEtLibereDocument(path, d);
}

struct NoteCapturee {
  double ms;
  int hauteur;
  bool on;
};

// The capture's note messages of channel 0, in order; its lines are "slot tick bytes", the
// tick in 5 ms units.
std::vector<NoteCapturee> NotesCapturees(const std::string& path) {
  std::vector<NoteCapturee> v;
  std::ifstream f(path);
  for (std::string ligne; std::getline(f, ligne);) {
    std::istringstream l(ligne);
    int slot = 0;
    std::string temps;
    l >> slot >> temps;
    std::vector<int> o;
    for (std::string x; l >> x;) o.push_back(std::stoi(x, nullptr, 16));
    if (temps == "direct" || o.size() != 3 || (o[0] != 0x90 && o[0] != 0x80)) continue;
    v.push_back({std::stol(temps) * 5.0, o[1], o[0] == 0x90 && o[2] > 0});
  }
  return v;
}

// The close's all-sound-off controller (120) on channel 0.
bool FinDeJeu(const std::string& path) {
  std::ifstream f(path);
  for (std::string ligne; std::getline(f, ligne);) {
    std::istringstream l(ligne);
    std::string slot, temps, a, b;
    l >> slot >> temps >> a >> b;
    if (!a.empty() && !b.empty() && std::stoi(a, nullptr, 16) == 0xB0 && std::stoi(b, nullptr, 16) == 120) return true;
  }
  return false;
}

TEST_F(Acceptance, EveryOrnamentSoundsAtItsTime) {
  Seance s;
  const std::string fichier = s.travail.path + "/Ornements.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(EcritPartitionOrnee(fichier));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier}));
  s.AttendStable();
  std::remove(capture.c_str());
  s.Touche("space");
  ASSERT_TRUE(testsupport::AttendQue([&] { return FinDeJeu(capture); })) << "the play never ended";
  const std::vector<NoteCapturee> notes = NotesCapturees(capture);
  std::vector<NoteCapturee> ons;
  for (const NoteCapturee& n : notes)
    if (n.on) ons.push_back(n);
  const double t0 = ons.empty() ? 0.0 : ons[0].ms;
  // F4 for the grace length (32: 62.5 ms), then E4; G4 four times; sixteen trill notes from
  // D5; the chord rolled 39.1 ms a note.
  std::vector<std::pair<double, int>> attendues = {{0, 65}, {62.5, 64}, {500, 67}, {625, 67}, {750, 67}, {875, 67}};
  for (int i = 0; i < 16; ++i) attendues.push_back({1000 + i * 62.5, i % 2 == 0 ? 74 : 72});
  attendues.insert(attendues.end(), {{2000, 60}, {2039.1, 64}, {2078.1, 67}});
  ASSERT_EQ(ons.size(), attendues.size()) << s.p.TexteErreurs();
  for (size_t i = 0; i < ons.size(); ++i) {
    EXPECT_NEAR(ons[i].ms - t0, attendues[i].first, 5.0) << i;
    EXPECT_EQ(ons[i].hauteur, attendues[i].second) << i;
  }
  // Each note ends before the next note of its pitch starts.
  bool sonne[128] = {};
  for (const NoteCapturee& n : notes) {
    if (n.on) {
      EXPECT_FALSE(sonne[n.hauteur]) << n.hauteur << " at " << n.ms - t0;
    }
    sonne[n.hauteur] = n.on;
  }
  s.QuitteSansSauver();
}

// An edit while the score plays: a note typed while the second bar sounds. The play goes on
// from where it was, its notes still 500 ms apart, and ends.
TEST_F(Acceptance, AnEditWhileTheScorePlaysKeepsThePlayGoing) {
  Seance s;
  const std::string fichier = s.travail.path + "/Noires.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  PorteeHandle tempo = CreePorteeTempo(score);
  ASSERT_TRUE(tempo != nullptr && testsupport::AjouteEvenementsPortee(tempo, {60}, 4 * 161280));
  SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
  if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(sizeof(InstrumentRecord), FourCC("inst")));
  ASSERT_NE(ins, nullptr);
  (*score)->instruments = ins;
  ins->enService = 1;
  ins->source = FourCC("midi");
  (*score)->instrumentCount = 1;
  (*staff)->instrumentIndex = 0;
  ASSERT_TRUE(testsupport::AjouteEvenementsPortee(staff, {60, 62, 64, 65, 67, 65, 64, 62, 60, 62, 64, 65, 67, 65, 64, 62}, 40320));
  ASSERT_TRUE(testsupport::EcritEtLibereDocument(fichier, d));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier}));
  s.AttendStable();
  s.Choisit("3");
  std::remove(capture.c_str());
  s.Touche("space");
  auto ons = [&] {
    std::vector<NoteCapturee> v;
    for (const NoteCapturee& n : NotesCapturees(capture))
      if (n.on) v.push_back(n);
    return v;
  };
  ASSERT_TRUE(testsupport::AttendQue([&] { return ons().size() >= 6; })) << "the play did not start";
  const size_t avant = ons().size();
  s.Touche("c");
  ASSERT_TRUE(testsupport::AttendQue([&] { return ons().size() >= avant + 5; }))
      << "the play did not go on after the edit";
  ASSERT_TRUE(testsupport::AttendQue([&] { return ons().size() >= 16; })) << "the play never reached its end";
  const std::vector<NoteCapturee> v = ons();
  // After the edit the notes keep their spacing.
  for (size_t i = avant + 2; i < v.size(); ++i) EXPECT_NEAR(v[i].ms - v[i - 1].ms, 500, 10) << i;
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance

namespace acceptance {
namespace {

// Eight 4/4 bars of quarters at 120, bar 6 empty (its whole-bar rest). The shipped keys put the
// caret in bar 6 (Home, then Ctrl+Right five times) and a quarter C typed there is saved in bar
// 6; it is undone before play (a step recorded before play would stop it). While bar 2 sounds
// the same keys type the C into bar 6 again, and Ctrl+Z takes it back while the score still
// plays: every note keeps its quarter and bar 6 is silent.
TEST_F(Acceptance, ANoteTypedInBar6AndUndoneWhileBar2SoundsLeavesBar6Silent) {
  Seance s;
  const std::string fichier = s.travail.path + "/Huit.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(8, &staff);
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  PorteeHandle tempo = CreePorteeTempo(score);
  ASSERT_TRUE(tempo != nullptr && testsupport::AjouteEvenementsPortee(tempo, {60}, 8 * 161280));
  SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
  if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(sizeof(InstrumentRecord), FourCC("inst")));
  ASSERT_NE(ins, nullptr);
  (*score)->instruments = ins;
  ins->enService = 1;
  ins->source = FourCC("midi");
  (*score)->instrumentCount = 1;
  (*staff)->instrumentIndex = 0;
  for (int m = 0; m < 8; ++m)
    ASSERT_TRUE(m == 5 ? testsupport::AjouteEvenementsPortee(staff, {HauteurSilenceMesure}, 161280)
                       : testsupport::AjouteEvenementsPortee(staff, {64, 65, 67, 69}, 40320));
  ASSERT_TRUE(testsupport::EcritEtLibereDocument(fichier, d));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier}));
  s.AttendStable();

  s.Touche("Home");
  for (int i = 0; i < 5; ++i) s.Touche("ctrl+Right");
  s.Choisit("3");
  ASSERT_TRUE(s.Touches({"c"}));
  const auto mtime = std::filesystem::last_write_time(fichier);
  s.Touche("ctrl+s");
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::last_write_time(fichier) != mtime; }))
      << "Ctrl+S did not save the score";
  s.AttendStable();
  bool tapee = false;
  // The C nearest the A that ends bar 5: C5.
  for (const NoteLue& n : testsupport::NotesPortee(fichier, 0)) tapee = tapee || (n.start == 5 * 161280 && n.pitch == 72);
  ASSERT_TRUE(tapee) << "the C was not typed at the start of bar 6";

  ASSERT_TRUE(s.Touches({"ctrl+z"}));

  std::remove(capture.c_str());
  s.Touche("space");
  auto ons = [&] {
    std::vector<NoteCapturee> v;
    for (const NoteCapturee& n : NotesCapturees(capture))
      if (n.on) v.push_back(n);
    return v;
  };
  ASSERT_TRUE(testsupport::AttendQue([&] { return ons().size() >= 5; })) << "the play did not start";
  s.Touche("Home");
  for (int i = 0; i < 5; ++i) s.Touche("ctrl+Right");
  s.Touche("c");
  ASSERT_TRUE(testsupport::AttendQue([&] { return ons().size() >= 7; })) << "the play stopped at the typing";
  s.Touche("ctrl+z");
  ASSERT_TRUE(testsupport::AttendQue([&] { return ons().size() >= 28; })) << "the play never reached its end";
  // The play's close: nothing more comes after it.
  ASSERT_TRUE(testsupport::AttendQue([&] { return FinDeJeu(capture); })) << "the play did not close";
  std::vector<NoteCapturee> v;
  for (const NoteCapturee& n : NotesCapturees(capture))
    if (n.on) v.push_back(n);
  auto garde = [&] {
    for (const NoteCapturee& n : NotesCapturees(capture)) std::printf("%s %d at %.0f ms\n", n.on ? "on" : "off", n.hauteur, n.ms);
  };
  // Each note of the seven bars of quarters once, in order: none lost or struck again at the
  // two edits, and the C never sounds.
  ASSERT_EQ(v.size(), 28u) << (garde(), "not the notes of the bars of quarters");
  for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].hauteur, (std::vector<int>{64, 65, 67, 69})[i % 4]) << "note " << i;
  // The play goes on from where it stood on the same clock: every note keeps its quarter (the
  // resume's step once more at most), and bar 6 (between notes 20 and 21) is two seconds of
  // silence.
  for (size_t i = 1; i < v.size(); ++i) EXPECT_NEAR(v[i].ms - v[i - 1].ms, i == 20 ? 2500 : 500, 10) << "note " << i;
  if (HasFailure()) garde();
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
