/*
 * Checks the readers of MOD and S3M modules by writing small songs to bytes, reading them through
 * a memory stream into a document, and comparing what the score then holds. Helpers flatten a
 * score into notes, staff names, tempo marks and sample blocks, so that each test can state plain
 * expected values. Times are counted in score ticks: a row is 10080 of them, or 5040 when the song
 * runs too fast. The row tests follow the song as it is played, with its loops, jumps and delays
 * unrolled, so expected starts are played rows and not rows of the pattern. When an outside player
 * is installed, some tests also ask it to confirm that the written file means what they intend.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/chords/Dynamiques.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Vues.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/modules/FichiersModules.h"
#include "support/FilesAndPrograms.h"
#include "support/ModulesEcrits.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace modules_test {

using testsupport::Bytes;
using testsupport::CelluleMod;
using testsupport::ModuleMod;
using testsupport::ModuleS3M;

// One note as the tests compare it. The staff is its index in the score's full list; start and
// duration are in ticks.
struct Note {
  int staff, pitch, start, duration, velocity;
  bool operator==(const Note&) const = default;
};

// Lets a failed comparison print notes by their fields. It must stay in this namespace for the
// test library to find it.
std::ostream& operator<<(std::ostream& o, const Note& n) {
  return o << "{" << n.staff << "," << n.pitch << "," << n.start << "," << n.duration << "," << n.velocity << "}";
}

// The notes of the played staves (the metronome's left out), in staff then time order.
std::vector<Note> NotesDe(PartitionHandle score) {
  // Walks the events by index, because the start is not a field read from the record:
  // GetDebutEvenement takes the staff and the index. Staves of negative kind and events of
  // negative pitch are passed over.
  std::vector<Note> r;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->kind < 0 || (*s)->events == nullptr) continue;
    const auto* e = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
    for (int32_t k = 0; k < (*s)->eventCount; ++k)
      if (e[k].pitch >= 0) r.push_back(Note{i, e[k].pitch, GetDebutEvenement(s, k), e[k].duration, e[k].velocity});
  }
  return r;
}

// Uses the same kind test as NotesDe, so names and notes speak of the same staves.
std::vector<std::string> NomsPortees(PartitionHandle score) {
  std::vector<std::string> r;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*(*score)->staves[i])->kind >= 0) r.push_back(GetNomPortee((*score)->staves[i]));
  return r;
}

// The tempo marks of the first staff: (time, tempo).
std::vector<std::pair<int, float>> MarquesTempo(PartitionHandle score) {
  // Reads staff 0 without checking the count, so the score must have at least one staff. No
  // dynamics block means no marks.
  std::vector<std::pair<int, float>> r;
  PorteeHandle s = (*score)->staves[0];
  if ((*s)->dynamics == nullptr) return r;
  // The number of records comes from the size of the block.
  const int32_t n = IxelGetHandleSize((*s)->dynamics) / static_cast<int32_t>(sizeof(NuanceRecord));
  for (int16_t k = 0; k < n; ++k) {
    const NuanceRecord& m = reinterpret_cast<const NuanceRecord*>(*(*s)->dynamics)[k];
    if (m.Type == 22) r.emplace_back(m.AreaLeft, GetTempoCentiemes(s, k));
  }
  return r;
}

// The instrument of staff i's stored sample block.
const EnteteEchantillon* Bloc(PartitionHandle score, int16_t staff) {
  // Goes from the staff to its instrument and on to the first sample slot. The result points into
  // the handle's block, so it is good only while that block stays in place.
  const int16_t n = (*(*score)->staves[staff])->instrumentIndex;
  Handle h = (*score)->instruments[n].sons.echantillons[0];
  return h == nullptr ? nullptr : reinterpret_cast<const EnteteEchantillon*>(*h);
}
// The frames follow the header directly. The staff must have a block: a null from Bloc is not
// tested here.
const uint8_t* DonneesBloc(PartitionHandle score, int16_t staff) {
  return reinterpret_cast<const uint8_t*>(Bloc(score, staff)) + sizeof(EnteteEchantillon);
}

// A ramp that starts again every 50 bytes. Neighbouring bytes differ, so data read one byte off
// shows at once. The first value must be at most 78 for first + 49 to fit a signed byte.
std::vector<int8_t> Onde(size_t n, int8_t first = 1) {
  std::vector<int8_t> v(n);
  for (size_t k = 0; k < n; ++k) v[k] = static_cast<int8_t>(first + static_cast<int>(k % 50));
  return v;
}

// The smallest useful song: one sample of 64 bytes, one empty pattern, played once. Tests add
// their cells to it.
ModuleMod UnEchantillon(const std::string& signature = "M.K.", int channels = 4) {
  ModuleMod m;
  m.signature = signature;
  m.channels = channels;
  m.samples.push_back({.name = "Lead", .data = Onde(64)});
  // An order list of one entry: the song ends with pattern 0, so a note left sounding stops after
  // row 63.
  m.orders = {0};
  m.Pattern(0);
  return m;
}

// Gives each test an empty document. No score is made in advance: a successful reading must supply
// it, and the refusal tests ask for one through ScoreAvant.
class Modules : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  DocumentPartition* doc = nullptr;
  ObservateursModele observateurs{};

  // The observers are saved, completed with the engine's and installed before the document exists.
  // The dialogue services are reset here and in TearDown so that no replacement leaks between
  // tests.
  void SetUp() override {
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    ResetServicesDialogues();
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
  }
  // Scores go first, then what the document record owns, its views included, then the record
  // itself. The observers are restored after that, so the removals still run under the engine's.
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    InstalleObservateurs(observateurs);
    ResetServicesDialogues();
  }
  // Both formats share this path. The stream is restored after a refusal too, so that a test can
  // go on to another file.
  bool Lit(const Bytes& b, bool s3m) {
    OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
    const bool ok = s3m ? LitFichierS3M(doc) : LitFichierMod(doc);
    RestaureFlux();
    return ok;
  }
  bool LitMod(const Bytes& b) { return Lit(b, false); }
  bool LitS3M(const Bytes& b) { return Lit(b, true); }
  PartitionHandle Score() const { return doc->currentScore; }
  // A score already there, to see that a refused file keeps it.
  PartitionHandle ScoreAvant() {
    // Made current by hand, so that Score() returns this very handle until a reading succeeds; the
    // refusal tests compare handles, not contents.
    PartitionHandle s = NouvellePartition(doc);
    doc->currentScore = s;
    return s;
  }
  // What the outside player says of the file ("" when it is not installed).
  std::string InfoExterne(const Bytes& b, const char* ext) {
    // Callers skip their comparison when this is empty, so the tests pass with or without the
    // player.
    if (access("/usr/bin/openmpt123", X_OK) != 0) return "";
    const std::string path = dir.path + "/m." + ext;
    testsupport::WriteFile(path, b);
    const std::string out = dir.path + "/info.txt";
    // A file the player rejects fails the test here, before its text is searched.
    EXPECT_EQ(testsupport::RunProgram({"openmpt123", "--info", path}, out, dir.path + "/err.txt"), 0);
    return testsupport::ReadFileText(out);
  }
};

TEST_F(Modules, NamesAndPeriods) {
  // Either the extension or the prefix "mod." marks a module, in any case. Both are looked for in
  // the last part of the path, so a folder named mod.b does not count.
  EXPECT_TRUE(EstFichierMod("/a/b/song.MOD"));
  EXPECT_TRUE(EstFichierMod("/a/b/mod.intro"));
  EXPECT_FALSE(EstFichierMod("/a/mod.b/song.txt"));
  EXPECT_TRUE(EstFichierS3M("x.S3m"));
  EXPECT_FALSE(EstFichierS3M("x.s3"));
  // Halving the period raises the pitch an octave: 856 is 48, 428 is 60. A period between two
  // notes takes the higher one, so 1711 is 37 while 1712 is 36. Longer periods stay at 36, and
  // those below 28, negative ones included, give 35.
  const std::pair<int, int> table[] = {{428, 60}, {1712, 36}, {4000, 36}, {1711, 37}, {856, 48},
                                       {28, 107}, {29, 107}, {27, 35},  {-1, 35},   {453, 59}};
  for (auto [period, pitch] : table) EXPECT_EQ(HauteurPeriodeMod(period), pitch) << period;
}

// The signature gives the channel count: a note on the last channel lands on its row only when
// the rows are read that wide; an unknown signature is a 15-sample file of 4 channels.
TEST_F(Modules, SignaturesGiveSamplesAndChannels) {
  const struct {
    const char* sig;
    int channels;
  } cas[] = {{"M.K.", 4}, {"M!K!", 4}, {"FLT4", 4}, {"FLT8", 8}, {"6CHN", 6}, {"4CHN", 4}, {"12CH", 12}};
  for (const auto& c : cas) {
    ModuleMod m = UnEchantillon(c.sig, c.channels);
    // The samples in between have no data and make no staff, so sample 20 becomes staff 1. Its
    // name is empty, and the staff is named after its number in the file, 20.
    m.samples.resize(20);
    m.samples[19] = {.name = "", .data = Onde(40)};
    // Placed where a wrong width would show: with 8 channels the cell is 2 x 32 + 7 x 4 = 92 bytes
    // into the pattern, which rows of 4 channels would read as row 5, channel 3.
    m.Cell(0, 2, c.channels - 1) = {.sample = 20, .period = 428};
    const Bytes b = m.Write();
    const std::string info = InfoExterne(b, "mod");
    if (!info.empty()) {
      EXPECT_NE(info.find("Channels...: " + std::to_string(c.channels)), std::string::npos) << c.sig << info;
    }
    ASSERT_TRUE(LitMod(b)) << c.sig;
    EXPECT_EQ(NomsPortees(Score()), (std::vector<std::string>{"Lead", "Instr20"})) << c.sig;
    // From row 2 to the end of the pattern is 64 - 2 = 62 rows.
    EXPECT_EQ(NotesDe(Score()), (std::vector<Note>{{1, 60, 2 * 10080, 62 * 10080, 127}})) << c.sig;
  }
  // 15-sample files: patterns from 600, whatever the bytes at 1080 say.
  for (const char* sig : {"06CH", "6 CH", ""}) {
    // With an empty signature the song is written in the 15-sample layout.
    ModuleMod m = UnEchantillon("");
    m.Cell(0, 1, 3) = {.sample = 1, .period = 214};
    if (sig[0] != 0) {
      // The bytes at 1080 lie in row 30, channel 0 of the first pattern.
      const auto* s = reinterpret_cast<const uint8_t*>(sig);
      // Spreads the four characters over a cell the way the format packs it: the sample number is
      // split between the high halves of bytes 0 and 2, the period takes the low half of byte 0
      // and byte 1, the command the low half of byte 2. "06CH" becomes sample 52 with period
      // 0x036, a sample such a file cannot have, so no note is expected from it.
      m.Cell(0, 30, 0) = {.sample = (s[0] & 0xF0) | s[2] >> 4, .period = (s[0] & 0x0F) << 8 | s[1], .command = s[2] & 0xF, .param = s[3]};
    }
    const Bytes b = m.Write();
    // Confirms that the cell really put the text at 1080; otherwise the case would prove nothing.
    // For the empty text the comparison has length 0.
    ASSERT_EQ(std::string(b.begin() + 1080, b.begin() + 1084).substr(0, std::strlen(sig)), sig);
    ASSERT_TRUE(LitMod(b)) << sig;
    EXPECT_EQ(NomsPortees(Score()), std::vector<std::string>{"Lead"});
    // Period 214 is half of 428 and gives 72, one octave above 60.
    EXPECT_EQ(NotesDe(Score()), (std::vector<Note>{{0, 72, 10080, 63 * 10080, 127}})) << sig;
  }
}

TEST_F(Modules, ShortOrTruncatedFilesAreRefusedAndTheScoreKept) {
  PartitionHandle avant = ScoreAvant();
  ModuleMod m = UnEchantillon();
  Bytes b = m.Write();
  // Nothing at all, a cut inside the header, one byte less than the 1084-byte header, and a file
  // short of its very last byte.
  for (size_t taille : {size_t{0}, size_t{600}, size_t{1083}, b.size() - 1}) {
    Bytes c(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(taille));
    const int32_t n = GetNbAvertissements();
    EXPECT_FALSE(LitMod(c)) << taille;
    // Exactly one warning each time: a failed reading must not report every byte it then misses.
    EXPECT_EQ(GetNbAvertissements(), n + 1);
    EXPECT_STREQ(GetDernierAvertissement(), "Lecture d'octet impossible\n");
    EXPECT_EQ(Score(), avant);
  }
  // An order byte past the song length still counts for the patterns the file must hold.
  m.orders.resize(128, 0);
  // Entry 100 names pattern 9, so ten patterns are expected, although the song length of 1 plays
  // entry 0 alone. A pattern here is 64 rows x 4 channels x 4 bytes = 1024 bytes, and the resized
  // file has room for three.
  m.orders[100] = 9;
  m.songLength = 1;
  b = m.Write();
  b.resize(1084 + 1024 * 3);
  EXPECT_FALSE(LitMod(b));
  EXPECT_EQ(Score(), avant);
}

// Notes, volumes and the commands that change where play goes on.
TEST_F(Modules, RowsCommandsAndTheirTimes) {
  // Each case: cells (row, channel, sample, period, command, param) of pattern 0 (and 1), orders,
  // and the starts (in rows) of channel 0's notes.
  struct C {
    int row, channel, sample, period, command, param;
    int pattern = 0;
  };
  // In the loop case, 0xE60 marks row 4 and 0xE62 on row 8 sends play back twice. Rows 4 to 8 take
  // five played rows, so the note of row 4 sounds at 4, 9 and 14, that of row 6 at 6, 11 and 16,
  // and row 10 comes at 20. The delay 0xEE2 makes row 2 last three rows, which moves row 4 to 6.
  const struct {
    const char* name;
    std::vector<C> cells;
    // The jump parameter is an index into this list, not a pattern number. A jump back to an entry
    // already played is passed over, or the song would not end.
    std::vector<int> orders;
    // For the break cases, 0x32 is taken as a plain number, row 50, so that note follows row 2 at
    // once, at 3. 0x70 is 112, past the last row, and play starts at row 0 of the next pattern.
    std::vector<int> starts;
  } cas[] = {
      {"loop", {{4, 0, 1, 428, 0xE, 0x60}, {6, 0, 1, 428, 0, 0}, {8, 0, 0, 0, 0xE, 0x62}, {10, 0, 1, 428, 0, 0}},
       {0}, {0, 4, 6, 9, 11, 14, 16, 20}},
      {"jump forward", {{0, 0, 1, 428, 0xB, 2}, {1, 0, 1, 428, 0, 0, 2}}, {0, 1, 2}, {0, 2}},
      {"jump back ignored", {{3, 0, 1, 428, 0xB, 0}, {5, 0, 1, 428, 0, 0}}, {0}, {0, 3, 5}},
      {"break 0x32", {{2, 0, 1, 428, 0xD, 0x32}, {50, 0, 1, 428, 0, 0, 1}}, {0, 1}, {0, 2, 3}},
      {"break 0x70", {{2, 0, 1, 428, 0xD, 0x70}, {0, 0, 1, 428, 0, 0, 1}}, {0, 1}, {0, 2, 3}},
      {"pattern delay", {{2, 0, 1, 428, 0, 0}, {2, 1, 0, 0, 0xE, 0xE2}, {4, 0, 1, 428, 0, 0}}, {0}, {0, 2, 6}},
  };
  for (const auto& c : cas) {
    ModuleMod m = UnEchantillon();
    m.Cell(0, 0, 0) = {.sample = 1, .period = 428};
    // Makes patterns up to 2 exist, since the cells and orders below refer to them.
    m.Pattern(2);
    // Runs after the note on row 0 is set, so a case that has its own cell there replaces it.
    for (const C& x : c.cells) m.Cell(static_cast<size_t>(x.pattern), x.row, x.channel) = {x.sample, x.period, x.command, x.param};
    m.orders = c.orders;
    const Bytes b = m.Write();
    const std::string info = InfoExterne(b, "mod");
    if (!info.empty()) {
      EXPECT_NE(info.find("Orders.....: " + std::to_string(c.orders.size())), std::string::npos) << c.name << info;
    }
    ASSERT_TRUE(LitMod(b)) << c.name;
    std::vector<int> starts;
    // Every row lasts 10080 ticks in these songs, so the division gives the played row.
    for (const Note& n : NotesDe(Score())) starts.push_back(n.start / 10080);
    // The rows are compared as a set: sorted, with equal ones dropped.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    EXPECT_EQ(starts, c.starts) << c.name;
  }
}

// One song walks through the volume commands; each note checks one of them. Volumes run from 0 to
// 64 and the velocity is twice the volume, held to 127.
TEST_F(Modules, VolumeDelayAndCutShapeTheNote) {
  ModuleMod m = UnEchantillon();
  m.samples[0].volume = 40;
  m.Cell(0, 0, 0) = {.sample = 1, .period = 428};
  m.Cell(0, 1, 0) = {.command = 0xC, .param = 10};  // volume 10
  m.Cell(0, 2, 0) = {.command = 0xC, .param = 0};   // silent from row 2
  m.Cell(0, 4, 0) = {.sample = 1, .period = 404, .command = 0xE, .param = 0xD3};  // delay 3
  m.Cell(0, 6, 0) = {.sample = 1, .period = 381, .command = 0xE, .param = 0xC2};  // cut 2
  m.Cell(0, 8, 0) = {.sample = 1, .period = 360, .command = 0xA, .param = 0x0F};  // slide down to 40-73 -> 0
  m.Cell(0, 9, 0) = {.sample = 1, .period = 360, .command = 0xA, .param = 0x20};  // up by 9
  // A break with no further order ends the song after row 10, which bounds the last note.
  m.Cell(0, 10, 0) = {.command = 0xD};
  ASSERT_TRUE(LitMod(m.Write()));
  PorteeHandle s = (*Score())->staves[0];
  const auto* e = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
  // Pointers to the records are kept, because NotesDe leaves out playedLength and startDelay.
  std::vector<const EvenementRecord*> notes;
  for (int32_t k = 0; k < (*s)->eventCount; ++k)
    if (e[k].pitch >= 0) notes.push_back(&e[k]);
  // Five cells name a sample, but one of those notes is never heard and is not made.
  ASSERT_EQ(notes.size(), 4u);
  // Four rows, audible for two, peak 40.
  EXPECT_EQ(notes[0]->duration, 4 * 10080);
  // A percentage of the duration: sounding for 2 of 4 rows gives 50. The duration itself still
  // runs to the next note.
  EXPECT_FLOAT_EQ(notes[0]->playedLength, 50.0f);
  EXPECT_EQ(notes[0]->velocity, 80);
  // Naming the sample gives the next note its default volume again.
  EXPECT_EQ(notes[1]->pitch, 61);
  EXPECT_EQ(notes[1]->velocity, 80);
  EXPECT_FLOAT_EQ(notes[1]->startDelay, 16.0f);
  EXPECT_EQ(notes[2]->pitch, 62);
  EXPECT_FLOAT_EQ(notes[2]->playedLength, 100.0f * 3.0f / 32.0f);
  // A slide down to 0 leaves the note of row 8 never audible, so it is not made; the next one
  // slides up from 40 to 49.
  EXPECT_EQ(notes[3]->pitch, 63);
  // The start is asked for by index, which the distance from the first record gives.
  EXPECT_EQ(GetDebutEvenement(s, static_cast<int32_t>(notes[3] - e)), 9 * 10080);
  // Twice 49, the loudest point the slide reaches, and not twice the 40 it starts from.
  EXPECT_EQ(notes[3]->velocity, 98);
}

TEST_F(Modules, TempoCommandsGiveBaseTempoMarksAndTheRowLength) {
  {
    ModuleMod m = UnEchantillon();
    // Command 0xF has two meanings by size: the 3 here sets the speed, the 0x7D below the tempo,
    // 125. The score's tempo is tempo x 6 / speed, so 125 x 6 / 3 = 250.
    m.Cell(0, 0, 0) = {.sample = 1, .period = 428, .command = 0xF, .param = 3};
    m.Cell(0, 8, 1) = {.sample = 1, .period = 428, .command = 0xF, .param = 0x7D};
    ASSERT_TRUE(LitMod(m.Write()));
    EXPECT_EQ((*Score())->tempo, 250);
    // Tempo 125 at speed 3 is 250 again: the mark stands at the start of channel 1's note.
    const auto marques = MarquesTempo(Score());
    ASSERT_EQ(marques.size(), 1u);
    EXPECT_EQ(marques[0].first, 8 * 10080);
    EXPECT_FLOAT_EQ(marques[0].second, 250.0f);
  }
  {
    ModuleMod m = UnEchantillon();
    m.Cell(0, 0, 0) = {.sample = 1, .period = 428, .command = 0xF, .param = 6};
    // Speed and tempo on the same row in different channels both count for the first row: 125 x 6
    // / 6 = 125.
    m.Cell(0, 0, 1) = {.command = 0xF, .param = 0x7D};
    ASSERT_TRUE(LitMod(m.Write()));
    EXPECT_EQ((*Score())->tempo, 125);
    EXPECT_EQ(NotesDe(Score())[0].duration, 64 * 10080);
  }
  {
    // Speed 1 at tempo 140 is 840: rows become thirty-second notes.
    ModuleMod m = UnEchantillon();
    // Speed 1 makes rows six times faster than at speed 6. Each row is then written as 5040 ticks
    // instead of 10080, for the whole song, so a length of four rows is 4 x 5040 from the start.
    m.Cell(0, 0, 0) = {.sample = 1, .period = 428, .command = 0xF, .param = 1};
    m.Cell(0, 4, 0) = {.sample = 1, .period = 428, .command = 0xF, .param = 140};
    m.Cell(0, 6, 0) = {.command = 0xD};
    ASSERT_TRUE(LitMod(m.Write()));
    const std::vector<Note> notes = NotesDe(Score());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].duration, 4 * 5040);
    EXPECT_EQ(notes[1].start, 4 * 5040);
  }
}

TEST_F(Modules, SamplesBecomeInstrumentBlocks) {
  ModuleMod m;
  m.orders = {0};
  m.Pattern(0);
  std::vector<int8_t> donnees = Onde(2000, -100);
  m.samples.push_back({.name = "Tiny", .data = {0x11, 0x22}});                       // one word: dropped
  // Loops are given in words of two bytes: start 40 and length 10 are bytes 80 to 100, the values
  // found in the block.
  m.samples.push_back({.name = "Looped", .data = Onde(100, 5), .loopStartWords = 40, .loopWords = 10});
  // A loop of one word is the format's way of saying no loop, so both loop fields are expected as
  // 0.
  m.samples.push_back({.name = "Short loop", .data = Onde(100), .loopStartWords = 3, .loopWords = 1});
  m.samples.push_back({.name = "", .data = donnees, .finetune = -3});
  m.samples.push_back({.name = "Wild loop", .data = Onde(100), .loopStartWords = 45, .loopWords = 30000});
  ASSERT_TRUE(LitMod(m.Write()));
  // An unnamed sample takes its number in the file. The fourth sample is "Instr4" although its
  // staff is the third, because the dropped one still counts.
  EXPECT_EQ(NomsPortees(Score()), (std::vector<std::string>{"Looped", "Short loop", "Instr4", "Wild loop"}));
  // The dropped sample's bytes are passed over: the next sample's first byte is its own.
  const EnteteEchantillon* a = Bloc(Score(), 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->bits, 8);
  // 22050 Hz in 16.16 fixed point: 22050 x 65536.
  EXPECT_EQ(a->rate, 1445068800u);
  EXPECT_EQ(a->octetA, 77);
  EXPECT_EQ(a->valeurs[0], 80);
  EXPECT_EQ(a->valeurs[1], 100);
  EXPECT_EQ(a->valeurs[2], 101);  // the loop reaches the end: one frame repeats the last
  // Samples are signed in the file and unsigned in the block; flipping the top bit converts them,
  // so 5 becomes 133.
  EXPECT_EQ(DonneesBloc(Score(), 0)[0], static_cast<uint8_t>(5 ^ 0x80));
  EXPECT_EQ(DonneesBloc(Score(), 0)[100], DonneesBloc(Score(), 0)[99]);
  const EnteteEchantillon* b = Bloc(Score(), 1);
  EXPECT_EQ(b->valeurs[0], 0);
  EXPECT_EQ(b->valeurs[1], 0);
  EXPECT_EQ(b->valeurs[2], 100);
  // Finetune -3: resampled from 22050 x 1.007246412^-3 Hz to 22050 Hz.
  const EnteteEchantillon* c = Bloc(Score(), 2);
  // The rate is the same as for the other samples because the tuning went into the data: a source
  // slower than 22050 Hz is stretched, from 2000 frames to about 2044.
  EXPECT_EQ(c->rate, 1445068800u);
  // (within the converter's step of 1/256)
  EXPECT_NEAR(c->valeurs[2], 2000.0 * std::pow(1.007246412, 3), 10.0);
  // A loop past the sample is held within it.
  const EnteteEchantillon* d = Bloc(Score(), 3);
  // Start 45 words is byte 90; the 60000 bytes of loop asked for are cut at the sample's 100.
  EXPECT_EQ(d->valeurs[0], 90);
  EXPECT_EQ(d->valeurs[1], 100);
  const InstrumentRecord& r = (*Score())->instruments[(*(*Score())->staves[0])->instrumentIndex];
  EXPECT_EQ(r.sons.IsCustomDigitalSounds, 1);
  EXPECT_EQ(r.sons.modele.NumberOfDigitalSounds, 1);
  // One sound is in use, so the zone after the first names no sample.
  EXPECT_EQ(r.sons.modele.zones[1].sampleId, -1);
  // The middle of a range of 0 to 127.
  EXPECT_EQ(r.Panning, 64);
  EXPECT_EQ(r.source, FourCC("obsn"));
}

TEST_F(Modules, AnEmptySongGivesStavesWithoutNotes) {
  ModuleMod m = UnEchantillon();
  m.Cell(0, 0, 0) = {.sample = 1, .period = 428};
  // With a song length of 0 the order list is not played, although pattern 0 holds a note. The
  // instruments are still made, and the tempo is the 125 of a song that sets none.
  m.songLength = 0;
  ASSERT_TRUE(LitMod(m.Write()));
  EXPECT_EQ(NomsPortees(Score()), std::vector<std::string>{"Lead"});
  EXPECT_TRUE(NotesDe(Score()).empty());
  EXPECT_EQ((*Score())->tempo, 125);
  EXPECT_EQ((*Score())->metronomeMode, 1);
}

// ---- S3M

ModuleS3M UnInstrument() {
  // An S3M song with one instrument and one note on row 0. The data rises by 3 a byte up to 63 x 3
  // = 189, so a byte's value tells its position.
  ModuleS3M m;
  m.orders = {0};
  testsupport::InstrumentS3MEcrit i;
  i.name = "Piano";
  for (int k = 0; k < 64; ++k) i.data.push_back(static_cast<uint8_t>(k * 3));
  m.instruments.push_back(i);
  // The high half of a note is its octave and the low half the semitone: 0x40 gives pitch 60, and
  // 0x52 two semitones and an octave more, 74.
  m.Cell(0, 0, 0) = {.note = 0x40, .instrument = 1};
  return m;
}

TEST_F(Modules, S3MRefusalsKeepTheScore) {
  PartitionHandle avant = ScoreAvant();
  const struct {
    const char* name;
    // Each case spoils one thing in a song that is otherwise accepted, so the message can be
    // traced to that change.
    void (*change)(ModuleS3M*);
    const char* message;
  } cas[] = {
      {"signature", [](ModuleS3M* m) { m->scrm = "SCRX"; }, "Contenu non conforme aux fichiers S3M\n"},
      {"adlib", [](ModuleS3M* m) { m->instruments[0].type = 2; }, "Les instruments 'adlib' ne sont pas reconnus\n"},
      {"packed", [](ModuleS3M* m) { m->instruments[0].packing = 1; }, "Les instruments compress_s ne sont pas reconnus\n"},
      {"length past the file", [](ModuleS3M* m) { m->instruments[0].length = 1 << 30; }, "Lecture d'octet impossible\n"},
  };
  for (const auto& c : cas) {
    ModuleS3M m = UnInstrument();
    c.change(&m);
    EXPECT_FALSE(LitS3M(m.Write())) << c.name;
    // The text is compared as well as the refusal: each cause must be reported as itself and not
    // as a general reading error.
    EXPECT_STREQ(GetDernierAvertissement(), c.message) << c.name;
    EXPECT_EQ(Score(), avant) << c.name;
  }
  // A pattern cut short.
  Bytes b = UnInstrument().Write();
  b.resize(b.size() - 40);
  EXPECT_FALSE(LitS3M(b));
  EXPECT_STREQ(GetDernierAvertissement(), "Lecture d'octet impossible\n");
}

TEST_F(Modules, S3MInstrumentsAndSamples) {
  ModuleS3M m = UnInstrument();
  // 1 marks the samples as signed, 2 as unsigned; the second half of the test reads the same song
  // the other way.
  m.sampleFormat = 1;
  m.instruments[0].c4 = 22050;  // key 60 exactly: the rate needs no resampling
  // The other instruments are copies of the first, so each differs by just what its case is about.
  testsupport::InstrumentS3MEcrit sans = m.instruments[0];
  sans.name = "No signature";
  sans.signature = false;
  testsupport::InstrumentS3MEcrit vide = m.instruments[0];
  vide.name = "Empty";
  vide.data.clear();
  testsupport::InstrumentS3MEcrit stereo = m.instruments[0];
  stereo.name = "";
  stereo.flags = 2;
  // A constant right channel makes the mean easy to follow: frame 2 is 6 on the left and 10 on the
  // right, so 8 before the shift to unsigned.
  stereo.right.assign(64, 10);
  m.instruments.push_back(sans);
  m.instruments.push_back(vide);
  m.instruments.push_back(stereo);
  m.Cell(0, 4, 1) = {.note = 0x40, .instrument = 2};  // no instrument: dropped
  m.Cell(0, 4, 2) = {.note = 0x52, .instrument = 4};
  const Bytes b = m.Write();
  const std::string info = InfoExterne(b, "s3m");
  if (!info.empty()) {
    EXPECT_NE(info.find("Type.......: s3m"), std::string::npos) << info;
    EXPECT_NE(info.find("Patterns...: 1"), std::string::npos) << info;
  }
  ASSERT_TRUE(LitS3M(b));
  // The instrument without a signature and the one without data give no staff; the stereo one
  // keeps its file number, 4, in its name.
  EXPECT_EQ(NomsPortees(Score()), (std::vector<std::string>{"Piano", "Instr4"}));
  // Signed samples become unsigned; a stereo sample is the mean of its channels.
  EXPECT_EQ(DonneesBloc(Score(), 0)[1], static_cast<uint8_t>(3 + 128));
  EXPECT_EQ(DonneesBloc(Score(), 1)[2], static_cast<uint8_t>((6 + 10) / 2 + 128));
  EXPECT_EQ(Bloc(Score(), 0)->octetA, 60);
  EXPECT_EQ(Bloc(Score(), 0)->rate, 1445068800u);
  const std::vector<Note> notes = NotesDe(Score());
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].pitch, 60);
  // Three cells ask for notes and two are made. This one runs from row 4 to the end of the
  // pattern, 60 rows.
  EXPECT_EQ(notes[1], (Note{1, 74, 4 * 10080, 60 * 10080, 127}));
  // Format 2 keeps the bytes. C4 speed 8363, and 0 taken as 8363, give key 76; the block is
  // resampled from 22050 / (1 + 0.78 x 0.0595) Hz to 22050.
  m.sampleFormat = 2;
  // Read into the same document; Score() then gives the new score, where the stereo instrument is
  // still staff 1.
  m.instruments[3].c4 = 0;
  ASSERT_TRUE(LitS3M(m.Write()));
  EXPECT_EQ(DonneesBloc(Score(), 0)[1], 3);
  EXPECT_EQ(Bloc(Score(), 1)->octetA, 76);
  EXPECT_EQ(Bloc(Score(), 1)->rate, 1445068800u);
  // 12 x log2(22050 / 8363) is 16.78 semitones. The 16 whole ones go into the key, 60 + 16 = 76,
  // and the 0.78 left over stretches the 64 frames to about 67.
  EXPECT_NEAR(Bloc(Score(), 1)->valeurs[2], 64 * (1 + (12 * std::log2(22050.0 / 8363) - 16) * 0.05946931), 2.0);
}

TEST_F(Modules, S3MRowsOrdersAndCommands) {
  struct C {
    int row, channel, note, instrument;
    char command;
    // The command's parameter; the loop and delay commands put their own number in its high half.
    int info;
    int pattern = 0;
  };
  const struct {
    const char* name;
    std::vector<C> cells;
    std::vector<int> orders;
    // Lengths are compared too, so a command that moves play also shows in how long the note
    // before it lasts. Loop: rows 2 and 3 are played twice, giving 0 1 2 3 2 3 4, so the second
    // sounding of row 2 holds for three rows. Note off: 254 stops the note at row 3, and the note
    // of row 5 names no instrument and makes none. Markers: order 254 is skipped and 255 ends the
    // song, so the last 0 is not played.
    std::vector<std::pair<int, int>> notes;  // start row, length in rows
  } cas[] = {
      {"note off", {{3, 0, 254, 0, 0, 0}, {5, 0, 0x41, 0, 0, 0}, {8, 0, 0x42, 1, 'C', 0}}, {0}, {{0, 3}, {8, 1}}},
      {"markers and end", {{1, 0, 0, 0, 'C', 0}, {0, 0, 0x40, 1, 0, 0, 1}, {1, 0, 0, 0, 'C', 0, 1}},
       {254, 0, 254, 1, 255, 0}, {{0, 2}, {2, 2}}},
      {"B01 from entry 0", {{2, 0, 0, 0, 'B', 1}, {0, 0, 0x40, 1, 'C', 0, 1}}, {0, 1}, {{0, 3}, {3, 1}}},
      {"B00 ignored", {{2, 0, 0, 0, 'B', 0}, {4, 0, 0, 0, 'C', 0}}, {0}, {{0, 5}}},
      {"loop", {{2, 0, 0x41, 1, 'S', 0xB0}, {3, 0, 0, 0, 'S', 0xB1}, {4, 0, 0, 0, 'C', 0}},
       {0}, {{0, 2}, {2, 2}, {4, 3}}},
      {"pattern delay", {{1, 1, 0, 0, 'S', 0xE2}, {2, 0, 0, 0, 'C', 0}}, {0}, {{0, 5}}},
  };
  for (const auto& c : cas) {
    ModuleS3M m = UnInstrument();
    // Makes pattern 1 exist in every case, since several order lists name it.
    m.Cell(1, 0, 0);
    // A 0 in the table stands for an empty note, written as -1; the other -1 leaves the volume
    // unset.
    for (const C& x : c.cells) m.Cell(static_cast<size_t>(x.pattern), x.row, x.channel) = {x.note == 0 ? -1 : x.note, x.instrument, -1, x.command, x.info};
    m.orders = c.orders;
    ASSERT_TRUE(LitS3M(m.Write())) << c.name;
    std::vector<std::pair<int, int>> notes;
    for (const Note& n : NotesDe(Score())) notes.emplace_back(n.start / 10080, n.duration / 10080);
    EXPECT_EQ(notes, c.notes) << c.name;
  }
}

TEST_F(Modules, S3MTempoAndVolumes) {
  ModuleS3M m = UnInstrument();
  m.globalVolume = 32;
  // The instrument's volume and the global one are multiplied, 64 being full: this note comes out
  // at 20, and its velocity is twice that.
  m.Cell(0, 0, 0) = {.note = 0x40, .instrument = 1, .volume = 40, .command = 'A', .info = 3};
  // 65 is over the maximum of 64, so the global volume must stay at 32.
  m.Cell(0, 2, 0) = {.note = 0x40, .instrument = 1, .command = 'V', .info = 65};
  m.Cell(0, 4, 0) = {.note = 0x40, .instrument = 1, .command = 'V', .info = 64};
  m.Cell(0, 6, 0) = {.command = 'C'};
  ASSERT_TRUE(LitS3M(m.Write()));
  // The speed set on row 0 does not change the base tempo here: the mark of 250 stands one row
  // later, at 10080. In the MOD test the same command changes the base tempo itself.
  EXPECT_EQ((*Score())->tempo, 125);
  const auto marques = MarquesTempo(Score());
  ASSERT_EQ(marques.size(), 1u);
  EXPECT_EQ(marques[0].first, 10080);
  EXPECT_FLOAT_EQ(marques[0].second, 250.0f);
  const std::vector<Note> notes = NotesDe(Score());
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].velocity, 40);   // 32 x 40 / 64 = 20
  EXPECT_EQ(notes[1].velocity, 64);   // V65 ignored: 32 x 64 / 64
  EXPECT_EQ(notes[2].velocity, 127);  // global volume 64
}

}  // namespace modules_test
