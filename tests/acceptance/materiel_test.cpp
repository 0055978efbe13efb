// The sound devices in the real program with the test sequencer of "-sortiemidi": the hardware
// dialog writes Hardware.cfg on OK only, and a score's instrument assigned to MIDI 1 in the
// assignment dialog plays its program and notes there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Seance.h"
#include "engine/score/InstrumentRecord.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

constexpr int16_t kMenuReglages = 1009, kItemMateriel = 6;
constexpr int16_t kMenuInstruments = 1007, kItemAssigner = 2;

// One staff of two 4/4 bars of quarter notes played by the synthesizer (program 0).
bool EcritPartitionSynthe(const std::string& path) {
  PorteeHandle haut = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(2, &haut);
  if (d == nullptr || haut == nullptr) return false;
  PartitionHandle score = d->currentScore;
  if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("inst")));
  if (ins == nullptr) return false;
  std::snprintf(ins[0].nom, sizeof ins[0].nom, "Piano");
  ins[0].enService = 1;
  ins[0].source = FourCC("obsn");
  (*score)->instruments = ins;
  (*score)->instrumentCount = 1;
  (*haut)->instrumentIndex = 0;
  return testsupport::AjouteEvenementsPortee(haut, {60, 62, 64, 65, 67, 65, 64, 62}, 40320) &&
         testsupport::EcritEtLibereDocument(path, d);
}

std::vector<std::vector<int>> Octets(const std::string& capture) {
  std::vector<std::vector<int>> v;
  std::ifstream f(capture);
  for (std::string ligne; std::getline(f, ligne);) {
    std::istringstream l(ligne);
    std::string slot, temps;
    l >> slot >> temps;
    std::vector<int> o;
    for (std::string x; l >> x;) o.push_back(std::stoi(x, nullptr, 16));
    v.push_back(o);
  }
  return v;
}

size_t NotesOn(const std::string& capture) {
  size_t n = 0;
  for (const auto& o : Octets(capture)) n += o.size() == 3 && (o[0] & 0xF0) == 0x90 && o[2] > 0 ? 1 : 0;
  return n;
}

TEST_F(Acceptance, TheHardwareDialogWritesItsFileOnOkOnly) {
  Seance s;
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture}));
  const std::string cfg = s.p.DossierUtilisateur() + "/Hardware.cfg";
  ASSERT_TRUE(s.Menu(kMenuReglages, kItemMateriel)) << "Settings > Hardware configuration... opened nothing";
  s.Touche("Escape");
  s.AttendStable();
  EXPECT_FALSE(fs::exists(cfg)) << "Cancel wrote the file";
  ASSERT_TRUE(s.Menu(kMenuReglages, kItemMateriel));
  s.Touche("Return");
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::exists(cfg); })) << "OK wrote no file";
  const std::string texte = testsupport::ReadFileText(cfg);
  EXPECT_NE(texte.find("MidiOut1 \"Tessaro Test:Port 0\""), std::string::npos) << texte;
  s.Quitte();
}

TEST_F(Acceptance, AnInstrumentAssignedToMidiOnePlaysThere) {
  Seance s;
  const std::string fichier = s.travail.path + "/Solo.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(EcritPartitionSynthe(fichier));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier}));
  ASSERT_TRUE(s.Menu(kMenuInstruments, kItemAssigner)) << "Instruments > Assign the instruments... opened nothing";
  // Every row is selected; "Available device" (40 above and 70 left of OK) picks MIDI 1,
  // Assign (190 above and 215 left of OK) gives it to them.
  const Point ok = CentreBoutonParDefautBas(s.AttendStable(), 40);
  ASSERT_GE(ok.h, 0);
  s.Clic(Decale(ok, Point{-40, -70}));
  s.Clic(Decale(ok, Point{-190, -215}));
  s.Clic(ok);
  s.AttendStable();
  std::remove(capture.c_str());
  s.Touche("space");
  ASSERT_TRUE(testsupport::AttendQue([&] { return NotesOn(capture) >= 8; }))
      << "the assigned instrument played " << NotesOn(capture) << " notes on MIDI 1";
  bool programme = false;
  for (const auto& o : Octets(capture)) programme = programme || (o.size() == 2 && o[0] == 0xC0);
  EXPECT_TRUE(programme) << "no program change on MIDI 1";
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
