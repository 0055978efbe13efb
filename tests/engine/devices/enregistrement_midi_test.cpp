// MIDI recording: the buffer as a format-0 standard MIDI file of division 192 (its events and
// track length, variable-length deltas with their bounds), the start that needs an input or a
// through output, the stop of play that ends it, and the through instrument.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/Recording.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/utils/MetronomeDecompte.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/FichiersMidiCsv.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "support/TempFolder.h"
#include "toolkit/sound/IxelSeqFake.h"

namespace {
namespace t_enregistrement_midi {

std::deque<EvenementEnregistre> gJoues;
bool Source(DocumentPartition*, EvenementEnregistre* out) {
  if (gJoues.empty()) return false;
  *out = gJoues.front();
  gJoues.pop_front();
  return true;
}

class EnregistrementMidi : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::SortiesLecture sorties;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  void SetUp() override {
    ResetEngineGlobals();
    InstalleSeqFake();
    SeqFakeAjoutePort(24, 0, "Keys", "Out", kSeqCapLecture | kSeqCapAbonnementLecture);
    SeqFakeAjoutePort(25, 0, "Thru", "In", kSeqCapEcriture | kSeqCapAbonnementEcriture);
    gJoues.clear();
    SetSourceEnregistrementMidi(Source);
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
    ASSERT_EQ(AjouteEntreesTableMesures(score, 4), 1);  // play needs measures
    (*score)->measureCount = 4;
    CreePortee(score, 0);
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    SetSourceEnregistrementMidi(nullptr);
    SupprimePartitionDuDocument(doc, score);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    RetireSeqFake();
  }
  static void Joue(uint32_t delta, std::vector<uint8_t> octets) {
    EvenementEnregistre e{};
    e.delta = delta;
    e.nbOctets = static_cast<uint8_t>(octets.size());
    for (size_t i = 0; i < octets.size(); ++i) e.octets[i] = octets[i];
    gJoues.push_back(e);
  }
  static std::vector<int> Depuis(const std::vector<uint8_t>& b, size_t debut) {
    return std::vector<int>(b.begin() + static_cast<std::ptrdiff_t>(std::min(debut, b.size())), b.end());
  }
};

TEST(NombreVariable, DeltasAsVariableLengthNumbersWithinFourBytes) {
  struct Cas {
    int64_t valeur;
    std::vector<int> octets;
  } cas[] = {
      {0, {0x00}},       {200, {0x81, 0x48}},        {16384, {0x81, 0x80, 0x00}}, {127, {0x7F}},
      {-5, {0x00}},      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}, {0x7FFFFFFFFFLL, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Cas& c : cas) {
    uint8_t o[8];
    const int32_t n = EcritNombreVariable(c.valeur, o);
    EXPECT_EQ(std::vector<int>(o, o + n), c.octets) << c.valeur;
  }
}

TEST_F(EnregistrementMidi, ANoteRecordedIsAFormatZeroFileOfTwoEvents) {
  SetPeripheriqueConfiguration(3, "Keys", "24:0");
  ASSERT_TRUE(DemarreEnregistrementMidi(doc, true, false));
  EXPECT_EQ(GetModeJoue(), 1);
  Joue(0, {0x90, 0x3C, 0x64});
  Joue(96, {0x80, 0x3C, 0x40});
  VideEntreeMidiEnregistrement();
  EXPECT_EQ(GetEtatEnregistrementMidi()->nbEvenements, 2);
  // The second press stops play, which ends the recording.
  DemarreEnregistrementMidi(doc, true, false);
  EXPECT_FALSE(IsMidiRecording());
  EXPECT_EQ(GetNbImportsEnregistrementMidi(), 1);
  const std::vector<uint8_t>& b = GetDernierEnregistrementMidi();
  ASSERT_EQ(b.size(), 30u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "MThd");
  EXPECT_EQ(std::vector<int>(b.begin() + 8, b.begin() + 14), (std::vector<int>{0, 0, 0, 1, 0, 0xC0}));
  EXPECT_EQ(std::vector<int>(b.begin() + 18, b.begin() + 22), (std::vector<int>{0, 0, 0, 8}));
  EXPECT_EQ(Depuis(b, 22), (std::vector<int>{0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x40}));
  // midicsv reads it (and adds the missing end of track).
  testsupport::TempFolder dir;
  ASSERT_TRUE(testsupport::WriteFile(dir.Sub("rec.mid"), b.data(), b.size()));
  const std::string csv = testsupport::CsvDepuisMidi(dir, dir.Sub("rec.mid"));
  EXPECT_NE(csv.find("1, 0, Note_on_c, 0, 60, 100"), std::string::npos) << csv;
  EXPECT_NE(csv.find("1, 96, Note_off_c, 0, 60, 64"), std::string::npos) << csv;
}

TEST_F(EnregistrementMidi, TheBarsAskedKeepTheNotesThatStartInThem) {
  SetPeripheriqueConfiguration(3, "Keys", "24:0");
  // Bars 2 and 3 of 4/4 (768 192ths a bar): the notes starting in bars 1 and 4 are left out,
  // their deltas carried to the next event kept; every note-off is kept.
  SetMesuresEnregistrementMidi(2, 3);
  ASSERT_TRUE(DemarreEnregistrementMidi(doc, true, false));
  Joue(0, {0x90, 0x3C, 0x64});
  Joue(96, {0x80, 0x3C, 0x40});
  Joue(672, {0x90, 0x3E, 0x64});
  Joue(96, {0x80, 0x3E, 0x40});
  Joue(1440, {0x90, 0x40, 0x64});
  Joue(96, {0x80, 0x40, 0x40});
  VideEntreeMidiEnregistrement();
  DemarreEnregistrementMidi(doc, true, false);
  ASSERT_FALSE(IsMidiRecording());
  EXPECT_EQ(Depuis(GetDernierEnregistrementMidi(), 22),
            (std::vector<int>{0x60, 0x80, 0x3C, 0x40, 0x85, 0x20, 0x90, 0x3E, 0x64, 0x60, 0x80, 0x3E, 0x40, 0x8C, 0x00,
                              0x80, 0x40, 0x40}));
  // The bars went with that recording: the next keeps everything.
  ASSERT_TRUE(DemarreEnregistrementMidi(doc, true, false));
  Joue(0, {0x90, 0x3C, 0x64});
  VideEntreeMidiEnregistrement();
  DemarreEnregistrementMidi(doc, true, false);
  EXPECT_EQ(Depuis(GetDernierEnregistrementMidi(), 22), (std::vector<int>{0x00, 0x90, 0x3C, 0x64}));
}

// The import (which may keep dialog 1126 open) runs once the play has stopped: no mode, no played
// score, the clocks stopped and the play staves gone.
struct VuImport {
  int appels = 0;
  int16_t mode = -1;
  bool jouee = true, enLecture = true;
  int32_t position = 0;
  int16_t portees = -1;
};
VuImport gVu;
bool ImportVu(DocumentPartition* doc, int16_t, int32_t) {
  ++gVu.appels;
  gVu.mode = GetModeJoue();
  gVu.jouee = GetPartitionJouee() != nullptr;
  gVu.enLecture = GetEtatLecture().enLecture.load();
  gVu.position = GetPositionLecture();
  gVu.portees = (*doc->currentScore)->staffCount;
  return true;
}

TEST_F(EnregistrementMidi, TheImportRunsOncePlayHasStopped) {
  SetPeripheriqueConfiguration(3, "Keys", "24:0");
  (*score)->metronomeActif = 1;  // the play adds its metronome staves
  ASSERT_TRUE(DemarreEnregistrementMidi(doc, true, false));
  ASSERT_GT((*score)->staffCount, 1);
  Joue(0, {0x90, 0x3C, 0x64});
  Joue(96, {0x80, 0x3C, 0x40});
  gVu = VuImport{};
  SetImportEnregistrementMidi(ImportVu);
  DemarreEnregistrementMidi(doc, true, false);
  SetImportEnregistrementMidi(nullptr);
  ASSERT_EQ(gVu.appels, 1);
  EXPECT_EQ(gVu.mode, 0);
  EXPECT_FALSE(gVu.jouee);
  EXPECT_FALSE(gVu.enLecture);
  EXPECT_LT(gVu.position, 0);
  EXPECT_EQ(gVu.portees, 1);
  EXPECT_FALSE(IsMidiRecording());
}

TEST_F(EnregistrementMidi, HostileDeltasKeepTheEventsInOrder) {
  SetPeripheriqueConfiguration(3, "Keys", "24:0");
  ASSERT_TRUE(DemarreEnregistrementMidi(doc, true, false));
  Joue(static_cast<uint32_t>(-200), {0x90, 60, 100});
  Joue(0x7FFFFFF0u, {0x80, 60, 0});  // past four bytes
  Joue(5, {0x3C, 0x10});  // no status byte: left out
  Joue(16384, {0xC0, 5});
  StoppeLecture(0, 0);
  const std::vector<uint8_t>& b = GetDernierEnregistrementMidi();
  EXPECT_EQ(Depuis(b, 22), (std::vector<int>{0x00, 0x90, 60, 100, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 60, 0,
                                             0x81, 0x80, 0x00, 0xC0, 5}));
}

TEST_F(EnregistrementMidi, WithoutInputOrThroughNothingStartsAndPlayStopsAgain) {
  SetPeripheriqueConfiguration(3, "", "");
  EXPECT_FALSE(DemarreEnregistrementMidi(doc, false, false));
  EXPECT_FALSE(IsMidiRecording());
  EXPECT_EQ(GetModeJoue(), 0);
  // An abandoned recording, and an empty one, import nothing.
  SetPeripheriqueConfiguration(3, "Keys", "24:0");
  for (bool abandon : {true, false}) {
    ASSERT_TRUE(DemarreEnregistrementMidi(doc, true, false));
    if (abandon) Joue(0, {0x90, 60, 100});
    VideEntreeMidiEnregistrement();
    SetAbandonEnregistrement(abandon);
    StoppeLecture(0, 0);
    EXPECT_FALSE(IsMidiRecording());
    EXPECT_EQ(GetNbImportsEnregistrementMidi(), 0) << abandon;
  }
}

// A recording started from stop counts in through the metronome staves, the clock held at
// the start; one started while the score plays does not, and the stop ends the count-in.
TEST_F(EnregistrementMidi, ARecordingFromStopCountsInAndOneDuringPlayDoesNot) {
  SetPeripheriqueConfiguration(3, "Keys", "24:0");
  SetReglageDecompte(0);
  ASSERT_TRUE(DemarreEnregistrementMidi(doc, true, false));
  EXPECT_TRUE(IsCountInPending()) << "at least the first measure, without a count-in setting";
  EXPECT_EQ((*score)->staffCount, 3) << "the bell and click staves play the count-in";
  EXPECT_EQ(GetDebutEnregistrementMidi(), 0);
  StoppeLecture(0, 0);
  EXPECT_FALSE(IsCountInPending());
  EXPECT_EQ((*score)->staffCount, 1);
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  SetModeJoue(1);
  ASSERT_TRUE(DemarreEnregistrementMidi(doc, true, false));
  EXPECT_FALSE(IsCountInPending());
}

// The programs sent to the through device (slot 12) since the fake's sends were cleared.
std::vector<int> ProgrammesThru() {
  std::vector<int> programmes;
  SeqEnvoiEnregistre e{};
  for (int32_t i = 0; SeqFakeEnvoi(i, &e); ++i) {
    uint8_t o[3];
    const int32_t n = SeqOctetsEvenement(e.evenement, o);
    if (e.slot == 12 && n == 2 && (o[0] & 0xF0) == 0xC0) programmes.push_back(o[1]);
  }
  return programmes;
}

// A selection change outside playback tells the recording transport, which sends the
// instrument of the first selected staff that has one in use when it is not the one it sent
// last; the recording's own call always sends.
TEST_F(EnregistrementMidi, TheFirstSelectedStaffsInstrumentGoesToTheThroughDevice) {
  SetPeripheriqueConfiguration(2, "Thru", "25:0");
  CreePortee(score, 1);
  CreePortee(score, 2);
  const int16_t violon = CreeInstrumentNumero(score, 0, "Violin", 0);
  const int16_t flute = CreeInstrumentNumero(score, 0, "Flute", 0);
  ASSERT_GE(violon, 0);
  ASSERT_GE(flute, 0);
  (*score)->instruments[violon].programme = 40;
  (*score)->instruments[flute].programme = 73;
  (*(*score)->staves[0])->instrumentIndex = violon;
  (*(*score)->staves[1])->instrumentIndex = -1;  // no instrument: skipped
  (*(*score)->staves[2])->instrumentIndex = flute;
  ASSERT_TRUE(OuvreSortieMidi(12));
  struct Cas {
    int16_t premiere, derniere;
    std::vector<int> programmes;
  } cas[] = {
      {0, 2, {40}},
      {0, 0, {}},    // the violin again
      {1, 2, {73}},
      {2, 2, {}},    // the flute again
      {1, 1, {}},    // only the staff without an instrument
      {-1, -1, {}},  // nothing selected: the range ends before the first staff
      {0, 1, {40}},
  };
  for (const Cas& c : cas) {
    (*score)->firstSelectedStaff = c.premiere;
    (*score)->lastSelectedStaff = c.derniere;
    SeqFakeEffaceEnvois();
    ActualiseLectureSelection(score);
    EXPECT_EQ(ProgrammesThru(), c.programmes) << c.premiere << ".." << c.derniere;
  }
  SeqFakeEffaceEnvois();
  ActualiseInstrumentThru(score);
  EXPECT_EQ(ProgrammesThru(), std::vector<int>{40}) << "the recording's call sends the same instrument again";
  // Without a through device nothing is sent.
  SetPeripheriqueConfiguration(2, "", "");
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = 0;
  SeqFakeEffaceEnvois();
  ActualiseLectureSelection(score);
  EXPECT_TRUE(ProgrammesThru().empty());
}

}  // namespace t_enregistrement_midi
}  // namespace
