// A score with two MIDI staves played in the real program, heard by the test sequencer of
// "-sortiemidi": the programs, the pitch-bend ranges, every note at its time, the controllers
// of the close, and the screen as it was once the play has ended.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Seance.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

constexpr int16_t kItemJouer = 17;

// Two staves of four 4/4 bars of quarter notes at 120: a piano (program 0, channel 0) and a
// bass (program 32, channel 1), both on MIDI output 1.
bool EcritPartitionMidi(const std::string& path) {
  PorteeHandle haut = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &haut);
  if (d == nullptr || haut == nullptr) return false;
  PartitionHandle score = d->currentScore;
  PorteeHandle bas = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  if (bas == nullptr) return false;
  // The file keeps the tempo on the tempo staff: one event of 120 over the four bars.
  PorteeHandle tempo = CreePorteeTempo(score);
  if (tempo == nullptr || !testsupport::AjouteEvenementsPortee(tempo, {60}, 4 * 161280)) return false;
  SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
  if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  auto* ins = reinterpret_cast<InstrumentRecord*>(
      IxelNewPtrClear(static_cast<int32_t>(2 * sizeof(InstrumentRecord)), FourCC("inst")));
  if (ins == nullptr) return false;
  const char* noms[] = {"Piano", "Bass"};
  for (int i = 0; i < 2; ++i) {
    std::snprintf(ins[i].nom, sizeof ins[i].nom, "%s", noms[i]);
    ins[i].enService = 1;
    ins[i].source = FourCC("midi");
    ins[i].port = 0;
    ins[i].canal = static_cast<int16_t>(i);
    ins[i].programme = static_cast<int16_t>(32 * i);
  }
  (*score)->instruments = ins;
  (*score)->instrumentCount = 2;
  (*haut)->instrumentIndex = 0;
  (*bas)->instrumentIndex = 1;
  return testsupport::AjouteEvenementsPortee(haut, {60, 62, 64, 65, 67, 65, 64, 62, 60, 62, 64, 65, 67, 65, 64, 62}, 40320) &&
         testsupport::AjouteEvenementsPortee(bas, {48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43}, 40320) &&
         testsupport::EcritEtLibereDocument(path, d);
}

struct Evenement {
  int slot;
  long tick;  // 5 ms units; -1 direct
  std::vector<int> octets;
};

std::vector<Evenement> LitCapture(const std::string& path) {
  std::vector<Evenement> v;
  std::ifstream f(path);
  for (std::string ligne; std::getline(f, ligne);) {
    std::istringstream l(ligne);
    Evenement e;
    std::string temps;
    l >> e.slot >> temps;
    e.tick = temps == "direct" ? -1 : std::stol(temps);
    for (std::string o; l >> o;) e.octets.push_back(std::stoi(o, nullptr, 16));
    v.push_back(e);
  }
  return v;
}

bool AUnFinDeJeu(const std::string& path) {
  for (const Evenement& e : LitCapture(path))
    if (e.octets.size() == 3 && e.octets[0] == 0xB1 && e.octets[1] == 120) return true;
  return false;
}

// Note-ons of a channel with their ticks.
std::vector<Evenement> NotesCanal(const std::vector<Evenement>& v, int canal) {
  std::vector<Evenement> n;
  for (const Evenement& e : v)
    if (e.octets.size() == 3 && e.octets[0] == (0x90 | canal) && e.octets[2] > 0) n.push_back(e);
  return n;
}

TEST_F(Acceptance, AMidiScorePlaysFromTheSpaceBarAndFromTheScoreMenu) {
  Seance s;
  const std::string fichier = s.travail.path + "/Duo.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(EcritPartitionMidi(fichier));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier}));
  const Image avant = s.AttendStable();

  for (int fois = 0; fois < 2; ++fois) {
    SCOPED_TRACE(fois == 0 ? "space bar" : "Score > Play");
    std::remove(capture.c_str());
    if (fois == 0)
      s.Touche("space");
    else
      ASSERT_TRUE(s.Menu(kMenuPartition, kItemJouer));
    ASSERT_TRUE(testsupport::AttendQue([&] { return AUnFinDeJeu(capture); }, 15000)) << "the play never ended";
    const Image apres = s.AttendStable();
    EXPECT_EQ(apres.pixels, avant.pixels) << "the screen is not as it was once the play has ended";
    if (apres.pixels != avant.pixels) s.Garde(apres, "lecture-fin");

    const std::vector<Evenement> v = LitCapture(capture);
    auto contient = [&v](std::vector<int> octets) {
      for (const Evenement& e : v)
        if (e.octets == octets) return true;
      return false;
    };
    EXPECT_TRUE(contient({0xC0, 0x00}));
    EXPECT_TRUE(contient({0xC1, 0x20}));
    for (int ch = 0; ch < 2; ++ch) {
      for (int cc : {101, 100}) EXPECT_TRUE(contient({0xB0 | ch, cc, 0})) << ch;
      EXPECT_TRUE(contient({0xB0 | ch, 6, 24})) << ch;
      EXPECT_TRUE(contient({0xB0 | ch, 123, 0})) << ch;
      EXPECT_TRUE(contient({0xB0 | ch, 120, 0})) << ch;
      const std::vector<Evenement> notes = NotesCanal(v, ch);
      ASSERT_EQ(notes.size(), 16u) << ch;
      // A quarter every 500 ms (100 ticks of 5 ms), within one step.
      for (size_t i = 1; i < notes.size(); ++i)
        EXPECT_NEAR(notes[i].tick - notes[0].tick, static_cast<long>(i) * 100, 1) << ch << " " << i;
    }
  }
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
