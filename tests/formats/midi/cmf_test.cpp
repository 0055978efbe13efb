/*
 * Exports scores as CMF, the FM music format, and reads such files back, checking both the bytes
 * and the score they give. Most tests start from a small MIDI file written as CSV, imported into
 * the fixture's document and exported into memory; the bytes are then examined, altered, read into
 * a second document or handed to an outside player. The last two tests read a ready-made file
 * instead. The fixture swaps in its own observers and report hook and puts the former ones back,
 * so the tests do not affect one another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Vues.h"
#include "engine/playback/Playback.h"
#include "engine/score/Observateurs.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/midi/FichiersCmf.h"
#include "formats/midi/FichiersMidi.h"
#include "support/FichiersMidiCsv.h"
#include "support/FilesAndPrograms.h"
#include "support/SortiesLecture.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace cmf_test {

// The report hook below is a lambda without captures, so it reaches the running test's list
// through this pointer. It is set before the hook is installed and cleared after the former hooks
// are back.
std::vector<std::string>* sRapports = nullptr;

struct NoteLue {
  int pitch, start, duration;
  bool operator==(const NoteLue&) const = default;
};
// With this operator a failed comparison prints the notes as numbers; without it gtest would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const NoteLue& n) {
  return o << "{" << n.pitch << "," << n.start << "," << n.duration << "}";
}

// Staff by staff, in event order, at the written pitch with no transposition added. Events with a
// negative pitch are left out.
std::vector<NoteLue> Notes(PartitionHandle score) {
  std::vector<NoteLue> r;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle p = (*score)->staves[s];
    if ((*p)->events == nullptr) continue;
    const auto* e = reinterpret_cast<const EvenementRecord*>(*(*p)->events);
    for (int32_t k = 0; k < (*p)->eventCount; ++k)
      if (e[k].pitch >= 0) r.push_back(NoteLue{e[k].pitch, GetDebutEvenement(p, k), e[k].duration});
  }
  return r;
}

// Reads a 16-bit word with the low byte first: the bytes 34 12 in hex give 0x1234. Both at and at
// + 1 must lie within b.
uint16_t Mot(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

class Cmf : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  testsupport::SortiesLecture sorties;
  DocumentPartition* doc = nullptr;
  ReglagesGenerauxRecord garde{};
  ObservateursModele observateurs{};
  IxelAppHooks hooks{};
  std::vector<std::string> rapports;

  void SetUp() override {
    garde = ReglagesGeneraux();
    observateurs = Observateurs();
    // Only the copy is filled, so observateurs still holds what TearDown puts back.
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    ResetServicesDialogues();
    hooks = IxelHooks();
    IxelAppHooks h = hooks;
    sRapports = &rapports;
    h.collapse = [](const char* m) { sRapports->push_back(m); };
    InstallIxelHooks(h);
    // The folders are set up before the first document is made.
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
    doc = Nouveau();
  }
  // The document is freed while the engine's observers and the test's hooks are still installed;
  // the former ones come back after that.
  void TearDown() override {
    Libere(doc);
    ReglagesGeneraux() = garde;
    InstallIxelHooks(hooks);
    InstalleObservateurs(observateurs);
    ResetServicesDialogues();
    sRapports = nullptr;
  }
  // Static and separate from SetUp, because several tests need a second document to read into;
  // each must be given to Libere. The checks are EXPECT, since gtest's ASSERT cannot be used in a
  // function that returns a value.
  static DocumentPartition* Nouveau() {
    DocumentPartition* d = NouvelEnregistrementDocument();
    EXPECT_NE(d, nullptr);
    EXPECT_NE(NouvellePartition(d), nullptr);
    return d;
  }
  // The first score is removed until none is left, so the loop relies on each removal lowering
  // scoreCount. The record goes last because the other calls still use it.
  static void Libere(DocumentPartition* d) {
    while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
    LibereChampsFichierDocument(&d->fichier);
    LibereVuesDocument(d);
    IxelDisposePtr(reinterpret_cast<Ptr>(d));
  }
  // A MIDI file of the tracks read into the document.
  void Midi(const std::string& body, int tracks) {
    const std::string csv = "0, 0, Header, 1, " + std::to_string(tracks) + ", 480\n" + body + "0, 0, End_of_file\n";
    const std::vector<uint8_t> b = testsupport::MidiDepuisCsv(dir, csv);
    ASSERT_FALSE(b.empty());
    std::snprintf(doc->path, sizeof doc->path, "%s/song.mid", dir.path.c_str());
    OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
    ASSERT_TRUE(LitFichierMidi(doc, false, nullptr, false, false));
    RestaureFlux();
  }
  std::vector<uint8_t> Exporte(DocumentPartition* d) {
    // One megabyte is far more than these short scores need; the buffer is cut to the written
    // length at the end.
    std::vector<uint8_t> tampon(1 << 20);
    OuvreFluxTamponEcriture(tampon.data(), static_cast<int32_t>(tampon.size()));
    const bool ok = ExporteFichierCMF(d);
    // The position has to be read before RestaureFlux, which makes another stream the current one.
    const int32_t n = PositionFlux();
    RestaureFlux();
    EXPECT_TRUE(ok);
    tampon.resize(static_cast<size_t>(std::max(n, 0)));
    return tampon;
  }
  // Gives back the reader's answer without checking it, so the tests of refused files can use it
  // too.
  bool Lit(DocumentPartition* d, const std::vector<uint8_t>& b) {
    OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
    const bool ok = LitFichierCMF(d);
    RestaureFlux();
    return ok;
  }
};

// Three notes in a row: 72 for 480 ticks, 76 for 960 and 79 for 480. That is 1920 ticks, or four
// quarters of 0.6 seconds each at 600000 microseconds, 2.4 seconds in all.
const char* kMelodie =
    "1, 0, Start_track\n"
    "1, 0, Tempo, 600000\n"
    "1, 0, End_track\n"
    "2, 0, Start_track\n"
    "2, 0, Program_c, 0, 40\n"
    "2, 0, Note_on_c, 0, 72, 100\n"
    "2, 480, Note_off_c, 0, 72, 0\n"
    "2, 480, Note_on_c, 0, 76, 90\n"
    "2, 1440, Note_off_c, 0, 76, 0\n"
    "2, 1440, Note_on_c, 0, 79, 90\n"
    "2, 1920, Note_off_c, 0, 79, 0\n"
    "2, 1920, End_track\n";

TEST_F(Cmf, AnExportReadsBackWithItsNotesTempoAndInstrument) {
  Midi(kMelodie, 2);
  std::snprintf(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, "Air");
  const std::vector<NoteLue> avant = Notes(doc->currentScore);
  ASSERT_EQ(avant.size(), 3u);
  const int tempo = (*doc->currentScore)->tempo;
  const std::vector<uint8_t> b = Exporte(doc);
  // The header takes 40 bytes and one instrument record 16; the offsets read below need at least
  // that much.
  ASSERT_GE(b.size(), 40u + 16u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "CTMF");
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(b[5], 1);
  const int division = Mot(b, 10);
  EXPECT_EQ(division, GetResolutionMidi());
  // The header holds ticks per second, not a tempo. With 96 ticks a quarter, a tempo of 100 would
  // give 96 * 100 / 60 = 160.
  EXPECT_EQ(Mot(b, 12), division * tempo / 60);
  // The texts are found by their offsets from the start of the file and end with a zero byte, so
  // they compare as C strings.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + Mot(b, 14)), "Air");
  // No composer: offset 0, not the place of the next text.
  EXPECT_EQ(Mot(b, 16), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + Mot(b, 18)), "Written by Tessaro");
  // The 16 bytes from 20 on mark the channels in use. The melody has one staff, so channel 0 is
  // marked and channel 1 is not.
  EXPECT_EQ(b[20], 1);
  EXPECT_EQ(b[21], 0);
  // One instrument: program 40's registers (key 10240 of the export table).
  ASSERT_EQ(Mot(b, 36), 1);
  const uint8_t violon[11] = {0x61, 0x21, 0x1A, 0x00, 0x71, 0x81, 0x04, 0x07, 0x00, 0x00, 0x0E};
  EXPECT_EQ(std::memcmp(b.data() + Mot(b, 6), violon, 11), 0);
  // The music block is a track body: a delta time first, the end of track last.
  const size_t musique = Mot(b, 8);
  // The single record is 16 bytes long, and the music follows it at once.
  EXPECT_EQ(musique, Mot(b, 6) + 16u);
  // A value below 0x80 is a complete one-byte delta time; a status byte here would have its high
  // bit set.
  EXPECT_LT(b[musique], 0x80);
  // Channel messages only (FM players read no meta events), the program change naming record 0.
  for (size_t k = musique; k + 3 < b.size(); ++k) EXPECT_FALSE(b[k] == 0xFF && b[k + 1] != 0x2F) << k;
  // 0xC0 is a program change on channel 0. Its operand is the place of the record in the file's
  // own instrument list, 0 here, and not program 40. The flag makes sure that at least one was
  // met.
  bool programme = false;
  for (size_t k = musique; k + 1 < b.size(); ++k)
    if (b[k] == 0xC0) {
      EXPECT_EQ(b[k + 1], 0);
      programme = true;
    }
  EXPECT_TRUE(programme);
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 3, b.end()), (std::vector<uint8_t>{0xFF, 0x2F, 0x00}));

  // The file is read into a second document, so the score it came from cannot hide a note that was
  // lost.
  DocumentPartition* autre = Nouveau();
  ASSERT_TRUE(Lit(autre, b));
  EXPECT_EQ(Notes(autre->currentScore), avant);
  EXPECT_EQ((*autre->currentScore)->tempo, tempo);
  EXPECT_STREQ(autre->fichier.titles[0].text, "Air");
  PartitionHandle s = autre->currentScore;
  // One staff, as written: each note had made a staff of its own (the staves were matched
  // against the program the registers gave, not the one the file names).
  ASSERT_EQ((*s)->staffCount, 1);
  // The index is checked before it is used below, since a negative one would read outside the
  // instruments.
  const int16_t ins = (*(*s)->staves[0])->instrumentIndex;
  ASSERT_GE(ins, 0);
  // Its registers match program 40 of the import table; every instrument plays on 'obsn'.
  EXPECT_EQ((*s)->instruments[ins].programme, 40);
  for (int16_t i = 0; i < (*s)->instrumentCount; ++i) EXPECT_EQ((*s)->instruments[i].source, FourCC("obsn"));
  Libere(autre);
  // Neither the export nor the import may have sent a message to the report hook.
  EXPECT_TRUE(rapports.empty());
}

TEST_F(Cmf, RegistersMatchingNoSetKeepTheirProgramAndATitleOffsetOfZeroKeepsTheTitle) {
  Midi(kMelodie, 2);
  std::vector<uint8_t> b = Exporte(doc);
  // Both bytes of the title's offset are cleared, so the file says that it has no title.
  b[14] = b[15] = 0;
  // A set no program of the import table has.
  b[Mot(b, 6)] = 0x3F;
  DocumentPartition* autre = Nouveau();
  // The title is set before the reading, to show that a file without one leaves it alone.
  std::snprintf(autre->fichier.titles[0].text, sizeof autre->fichier.titles[0].text, "Kept");
  ASSERT_TRUE(Lit(autre, b));
  EXPECT_STREQ(autre->fichier.titles[0].text, "Kept");
  PartitionHandle s = autre->currentScore;
  ASSERT_GE((*s)->staffCount, 1);
  // The CMF program (record 0) stays.
  EXPECT_EQ((*s)->instruments[(*(*s)->staves[0])->instrumentIndex].programme, 0);
  Libere(autre);
}

TEST_F(Cmf, BadHeadersAreRefusedAndNothingIsRead) {
  Midi(kMelodie, 2);
  const std::vector<uint8_t> bon = Exporte(doc);
  // One changed header byte: its place, its new value and the one report expected for it.
  struct Cas {
    size_t at;
    uint8_t v;
    const char* message;
  };
  // Byte 5 is the major version, 10 the ticks per quarter and 12 the ticks per second, neither of
  // which may be zero. Bytes 7 and 9 are the high bytes of the instrument and music offsets: 0xFF
  // there points to 65280 or beyond, past the end of this short file, so the reading of a byte
  // fails.
  for (const Cas& c : {Cas{5, 2, "Format CMF : Mauvaise version"}, Cas{10, 0, "Format CMF : Mauvaise version"},
                       Cas{12, 0, "Format CMF : Mauvaise version"}, Cas{7, 0xFF, "Lecture d'octet impossible\n"},
                       Cas{9, 0xFF, "Lecture d'octet impossible\n"}}) {
    std::vector<uint8_t> b = bon;
    b[c.at] = c.v;
    // A word is zero only when both its bytes are: 480 is 0x01E0, and clearing the low byte alone
    // would leave 256.
    if (c.at == 10 || c.at == 12) b[c.at + 1] = 0;
    rapports.clear();
    DocumentPartition* autre = Nouveau();
    // A staff is put in before the reading. Finding the same handle alone in the score afterwards
    // shows that a refused file neither replaced nor added anything.
    PorteeHandle garde = CreePorteeAvecClef(autre->currentScore, TypePorteeNotation, ClefSol, false);
    EXPECT_FALSE(Lit(autre, b)) << c.at;
    // The whole list is compared, so a second report for the same file would fail as well.
    EXPECT_EQ(rapports, std::vector<std::string>{c.message}) << c.at;
    EXPECT_EQ((*autre->currentScore)->staffCount, 1);
    EXPECT_EQ((*autre->currentScore)->staves[0], garde);
    Libere(autre);
  }
  // Not a CMF file at all.
  std::vector<uint8_t> b = bon;
  // With the signature broken only the refusal is checked, not the wording of a report.
  b[0] = 'X';
  DocumentPartition* autre = Nouveau();
  EXPECT_FALSE(Lit(autre, b));
  Libere(autre);
}

TEST_F(Cmf, SeventeenStavesUseEveryChannelAndWarn) {
  std::string body = "1, 0, Start_track\n1, 0, End_track\n";
  for (int t = 0; t < 17; ++t) {
    // Track 1 is the empty first one, so the staves take tracks 2 to 18, hence the 18 passed
    // below. The channel wraps at 16: the seventeenth staff is on channel 0 again, but with
    // program 16 instead of 0.
    const std::string n = std::to_string(t + 2), c = std::to_string(t % 16);
    body += n + ", 0, Start_track\n" + n + ", 0, Program_c, " + c + ", " + std::to_string(t) + "\n" + n + ", 0, Note_on_c, " + c +
            ", 60, 100\n" + n + ", 480, Note_off_c, " + c + ", 60, 0\n" + n + ", 480, End_track\n";
  }
  Midi(body, 18);
  ASSERT_GE((*doc->currentScore)->staffCount, 16);
  // The count of warnings is not reset between tests, so only its growth during the export is
  // looked at.
  const int avant = GetNbAvertissements();
  const std::vector<uint8_t> b = Exporte(doc);
  // Bytes 20 to 35 each mark one of the 16 channels as used.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(b[static_cast<size_t>(20 + c)], 1) << c;
  EXPECT_GE(GetNbAvertissements(), avant + 1);
}

// The outside FM player plays what the export writes: sound from the first note on, for the
// length of the score.
TEST_F(Cmf, TheOutsidePlayerPlaysTheExport) {
  if (!std::filesystem::exists("/usr/bin/adplay")) GTEST_SKIP() << "adplay is not installed";
  Midi(kMelodie, 2);
  const std::vector<uint8_t> b = Exporte(doc);
  const std::string cmf = dir.Sub("air.cmf"), wav = dir.Sub("air.wav");
  // The string is built from the byte range and not from a pointer, so zero bytes in the file do
  // not cut it short.
  testsupport::WriteFileText(cmf, std::string(b.begin(), b.end()));
  // The player renders into a WAV file instead of the sound card, plays the piece once, and uses
  // mono 16-bit samples at 22050 a second, the format that the arithmetic below counts on.
  ASSERT_EQ(testsupport::RunProgram({"adplay", "-O", "disk", "-d", wav, "-o", "--mono", "--16bit", "-f", "22050", cmf},
                                    dir.Sub("adplay.out"), dir.Sub("adplay.err")),
            0)
      << testsupport::ReadFileText(dir.Sub("adplay.err"));
  const std::string w = testsupport::ReadFileText(wav);
  const size_t data = w.find("data");
  ASSERT_NE(data, std::string::npos);
  // The samples start after the four letters of the chunk's name and its four-byte length.
  const size_t debut = data + 8;
  const size_t n = (w.size() - debut) / 2;
  ASSERT_GT(n, 22050u);  // more than a second
  // n means that no loud sample was found yet; a silent file keeps it and fails the check on the
  // first note.
  size_t premier = n;
  int crete = 0;
  for (size_t k = 0; k < n; ++k) {
    // Each byte is made unsigned before the two are joined, since a negative char would spread its
    // sign over the high byte. The bytes 38 FF give 0xFF38, which as a 16-bit number is -200.
    const int v = static_cast<int16_t>(static_cast<uint8_t>(w[debut + 2 * k]) | static_cast<uint8_t>(w[debut + 2 * k + 1]) << 8);
    // Values up to 200 count as silence, so faint noise before the first note is not taken for its
    // start.
    if (std::abs(v) > 200 && premier == n) premier = k;
    crete = std::max(crete, std::abs(v));
  }
  EXPECT_GT(crete, 1000);
  // A tenth of a second at this rate is 2205 samples.
  EXPECT_LT(premier, 22050u / 10) << "the first note sounds at once";
  // Its three notes take at least the score's 2.4 seconds (the player's clock runs slower).
  EXPECT_GT(static_cast<double>(n) / 22050, 2.3);
}

// A crafted file: record 0 holds program 40's registers; channel 0 selects it, channel 1 none.
TEST_F(Cmf, ACraftedFileTakesTheProgramsItsRegistersMatch) {
  const std::string b = testsupport::ReadFileText(testsupport::SourceDir() + "/tests/corpus/cmf_file/two_channels.cmf");
  ASSERT_FALSE(b.empty());
  ASSERT_TRUE(Lit(doc, std::vector<uint8_t>(b.begin(), b.end())));
  PartitionHandle s = doc->currentScore;
  // There is one staff for each channel that plays.
  ASSERT_EQ((*s)->staffCount, 2);
  // Both channels take record 0 (the second selects none): program 40, whose number the
  // instrument's sound is made from.
  for (int i = 0; i < 2; ++i) {
    // The instrument is found through the staff's own index, so the order of the score's
    // instrument list does not matter.
    const InstrumentRecord& r = (*s)->instruments[(*(*s)->staves[i])->instrumentIndex];
    EXPECT_EQ(r.programme, 40) << i;
    EXPECT_EQ(r.numero, 4000) << i;
  }
  EXPECT_STREQ(doc->fichier.titles[0].text, "Tune");
  // The opposite of the export's sum: 192 ticks a second at 96 ticks a quarter are two quarters a
  // second, a tempo of 120.
  EXPECT_EQ((*s)->tempo, 192 * 60 / 96);
}

TEST_F(Cmf, TheImportsEffectPresetsFollowTheirSetting) {
  const std::string b = testsupport::ReadFileText(testsupport::SourceDir() + "/tests/corpus/cmf_file/two_channels.cmf");
  ASSERT_FALSE(b.empty());
  for (uint8_t reglage : {0, 1}) {
    // The setting has to be in place before the file is read, since the presets are given during
    // the import. TearDown puts the former value back.
    ReglagesGeneraux().ProcesseursEffetsMidi = reglage;
    // Each round has a document of its own, so effects from one cannot be counted in the next.
    DocumentPartition* d = Nouveau();
    ASSERT_TRUE(Lit(d, std::vector<uint8_t>(b.begin(), b.end())));
    PartitionHandle s = d->currentScore;
    ASSERT_EQ((*s)->staffCount, 2);
    // The violin's preset of the MIDI effects, only with the setting.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(NbFX((*s)->staves[i]) > 0, reglage != 0) << +reglage << " " << i;
    Libere(d);
  }
}

}  // namespace cmf_test
