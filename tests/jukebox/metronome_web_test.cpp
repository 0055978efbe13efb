// The web export's metronome pass: one 18-byte record a tick, the time limit, scores without
// a metronome staff, and the settings and staves put back on every path.
#include "jukebox/MetronomeWeb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/stream/FluxMemoire.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "jukebox/ExportVorWeb.h"
#include "support/FluxBytes.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "engine/dialoghelpers/DoubleProgression.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/Interruption.h"

namespace {

void Joue(PorteeHandle, int32_t, uint8_t) {}

class MetronomeWeb : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  ReglagesVorWeb reglages = [] {
    ReglagesVorWeb r{};
    r.charge = true;
    r.metronome = 1;
    return r;
  }();
  PorteeHandle metronome = nullptr, piano = nullptr;
  void SetUp() override {
    MakeScore(2);  // two 4/4 bars at 60 a quarter
    piano = AddStaff();
    metronome = AddStaff();
    (*metronome)->sortieKind = kSortieMetronome;
    (*metronome)->origin = 3;  // as the metronome makes its staves
    (*metronome)->sounds = 5;
    (*piano)->sounds = 7;
    for (PorteeHandle s : {piano, metronome})
      (*s)->sortieSon.ops[kSlotJoueEvenement] = reinterpret_cast<void (*)(void)>(Joue);
    (*score)->metronomeActif = 0;
    (*score)->metronomeMode = 4;
    doc.currentScore = score;
  }
  void TearDown() override {
    SetDemarrageLectureReussit(true);
    StoppeLecture(0, 0);
  }
  // Settings and staves as they were before the pass.
  void ExpectRestored() {
    EXPECT_EQ((*score)->metronomeActif, 0);
    EXPECT_EQ((*score)->metronomeMode, 4);
    EXPECT_EQ((*piano)->sounds, 7);
    EXPECT_EQ((*metronome)->sounds, 5);
    for (PorteeHandle s : {piano, metronome})
      EXPECT_EQ((*s)->sortieSon.ops[kSlotJoueEvenement], reinterpret_cast<void (*)(void)>(Joue));
  }
};

// One record: "Event" padded to 8 bytes, a zero byte, BE32 5 (the payload), BE32 ms, 2 bell or 1 click.
std::vector<unsigned char> Record(int32_t ms, uint8_t kind) {
  std::vector<unsigned char> r = {'E', 'v', 'e', 'n', 't', 0, 0, 0, 0, 0, 0, 0, 5};
  for (int shift : {24, 16, 8, 0}) r.push_back(static_cast<unsigned char>(ms >> shift));
  r.push_back(kind);
  return r;
}

std::vector<unsigned char> Records(std::initializer_list<std::pair<int32_t, uint8_t>> ticks) {
  std::vector<unsigned char> out;
  for (const auto& [ms, kind] : ticks) {
    const std::vector<unsigned char> r = Record(ms, kind);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

TEST_F(MetronomeWeb, EveryTickIsOneRecordWithItsTimeAndBell) {
  const int32_t preparations = GetNbPreparationsMetronome();
  bool ok = false;
  const std::vector<unsigned char> bytes = testsupport::BytesEcrits([&] { ok = WriteMetronomeVorWeb(&doc, &reglages); });
  EXPECT_TRUE(ok);
  ASSERT_EQ(bytes.size() % 18, 0u);
  EXPECT_EQ(bytes, Records({{0, 2}, {1000, 1}, {2000, 1}, {3000, 1}, {4000, 2}, {5000, 1}, {6000, 1}, {7000, 1}}));
  EXPECT_EQ(GetNbPreparationsMetronome(), preparations + 1);
  ExpectRestored();
  EXPECT_EQ(GetPartitionJouee(), nullptr);
}

// Without a staff marked by hand, the staves the metronome makes give the same ticks, once each.
TEST_F(MetronomeWeb, TimeLimitAndTheMetronomesOwnStaves) {
  reglages.limiteTemps = 4 * 40320;  // one bar
  bool ok = false;
  std::vector<unsigned char> bytes = testsupport::BytesEcrits([&] { ok = WriteMetronomeVorWeb(&doc, &reglages); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(bytes, Records({{0, 2}, {1000, 1}, {2000, 1}, {3000, 1}}));
  ExpectRestored();
  (*metronome)->sortieKind = 0;
  (*metronome)->origin = 0;
  const int16_t staves = (*score)->staffCount;
  bytes = testsupport::BytesEcrits([&] { ok = WriteMetronomeVorWeb(&doc, &reglages); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(bytes, Records({{0, 2}, {1000, 1}, {2000, 1}, {3000, 1}}));
  EXPECT_EQ((*score)->staffCount, staves) << "the metronome's staves go after the pass";
  EXPECT_EQ((*piano)->sounds, 7);
  EXPECT_EQ((*score)->metronomeActif, 0);
}

TEST_F(MetronomeWeb, FailuresPutEverythingBack) {
  // A stream with room for one record and a half: the second write fails and ends the pass.
  std::vector<unsigned char> buffer(27);
  OuvreFluxTamponEcriture(buffer.data(), static_cast<int32_t>(buffer.size()));
  EXPECT_FALSE(WriteMetronomeVorWeb(&doc, &reglages));
  RestaureFlux();
  EXPECT_EQ(ArretPasseMetronome, 1);
  EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 18), Record(0, 2));
  ExpectRestored();
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  // Playback that cannot start: nothing written, the pass reports it.
  SetDemarrageLectureReussit(false);
  const int32_t nettoyages = GetNbNettoyagesInstruments();
  bool ok = true;
  const std::vector<unsigned char> bytes = testsupport::BytesEcrits([&] { ok = WriteMetronomeVorWeb(&doc, &reglages); });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(GetNbNettoyagesInstruments(), nettoyages + 1);
  ExpectRestored();
}

TEST(ProgressionExportWeb, ShowsTheExportFilePositionOnly) {
  RessourcesApplication res;
  testsupport::TempFolder dossier;
  ASSERT_TRUE(OuvreFichier(dossier.Sub("export.html").c_str(), "wb"));
  OuvreDoubleProgression(1, nullptr, 1000);
  DialogPtr d = GetDialogueDoubleProgression();
  ASSERT_NE(d, nullptr);
  WriteBlock("0123456789", 10);
  EXPECT_FALSE(ProgressionExportWeb());  // not the export's file yet
  EXPECT_EQ(GetValItem(d, 4), 0);
  SetFichierExportWeb(GetFichierCourant());
  EXPECT_FALSE(ProgressionExportWeb());
  EXPECT_EQ(GetValItem(d, 4), 10);
  SetReponseConfirmation(true);
  SimuleDemandeArret(1);
  EXPECT_TRUE(ProgressionExportWeb());
  SimuleDemandeArret(-1);
  SetFichierExportWeb(nullptr);
  FermeDoubleProgression();
  CloseFile();
}

}  // namespace
