// A song file of the band format with its style file opened in the real program: the chords,
// the drum and part patterns and the lead line are there, and they stay in the saved score.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Seance.h"
#include "engine/chords/Chords.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/ListesPlages.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "support/FilesAndPrograms.h"
#include "support/StylesBande.h"
#include "support/TestEnvironment.h"

namespace acceptance {
namespace {

constexpr int16_t kItemEnregistrerSousStyle = 7;

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before the program under test is started on it. A file already at that path is
// replaced.
void EcritOctets(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Builds one MIDI note: on at delta 0 with velocity 100, off 120 ticks later. The delta of 120
// fits in a single byte because it is below 128; pitch must be below 128 too, or it would read as
// a status byte.
std::vector<uint8_t> ArrangementNote(uint8_t pitch) { return {0, 0x90, pitch, 100, 120, 0x80, pitch, 0}; }

TEST_F(Acceptance, ASongFileOpensWithItsChordsPatternsAndLeadLineAndSavesThem) {
  Seance s;
  s.p.CopieDans(s.travail.path);
  testsupport::StyleBande style;
  // Differs from the song's 100 on purpose of the later check: a saved tempo of 100 can only match
  // the song's value, not this one.
  style.Tempo(110);
  style.Programmes(1, 34, 1);
  style.Batterie(0, 0, 10, 0, {{0, 0, 100}, {4, 1, 90}, {8, 0, 100}, {12, 1, 90}});
  style.Batterie(2, 0, 10, 0, {{0, 7, 120}});
  style.Hauteurs(5, 0, 10, 0, false, ArrangementNote(48));
  style.Hauteurs(14, 0, 10, 0, false, ArrangementNote(64));
  EcritOctets(s.travail.Sub("Band.sty"), style.Fichier());
  testsupport::ChansonBande chanson;
  chanson.Titre("Evening");
  chanson.Tempo(100);
  chanson.Mesures(4, 1);
  chanson.Section(0, 1);
  // The third argument counts semitones from C = 1, as the names read back show: 1 gives C, 6
  // gives Fm7 and 8 gives G7.
  chanson.Accord(0, 0, 1, 0);
  chanson.Accord(1, 0, 6, 19);
  chanson.Accord(1, 2, 8, 64);
  chanson.Style("Band.sty");
  chanson.Melodie({{0, 67, 100, 120}, {120, 69, 90, 240}});
  const std::string source = s.travail.Sub("Evening.MG1");
  EcritOctets(source, chanson.Fichier());
  ASSERT_TRUE(s.Demarre(true, {source})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  const std::string vor = s.travail.Sub("evening.vor");  // Save as offers the opened file's folder
  ASSERT_TRUE(s.Change([&] { ASSERT_TRUE(s.Menu(kMenuFichier, kItemEnregistrerSousStyle)); })) << "Save as showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  // Selects the whole proposed name, so that the typed one replaces it instead of being added to
  // it.
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", "evening.vor"});
  testsupport::Xdotool({"key", "Return"});
  // Existence alone is not enough to wait for, since a file can appear before its content is
  // written.
  testsupport::AttendQue([&] { return fs::exists(vor) && fs::file_size(vor) > 0; });
  if (!fs::exists(vor)) s.Garde(s.AttendStable(), "saved");
  ASSERT_TRUE(fs::exists(vor)) << "Save as wrote no " << vor;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  bool vu = false;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(vor, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    // Set before the first check, because a failed ASSERT in the lambda leaves only the lambda.
    vu = true;
    EXPECT_STREQ(d->fichier.titles[0].text, "Evening");
    EXPECT_EQ((*score)->tempo, 100);
    // The lead line after its measure of lead-in, on the first staff.
    std::vector<std::array<int, 2>> notes;
    PorteeHandle p = (*score)->staves[0];
    for (int32_t i = 0; i < (*p)->eventCount; ++i) {
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*p)->events)[i];
      // Entries with a negative pitch are not notes and are left out.
      if (e.pitch >= 0) notes.push_back({e.pitch, GetDebutEvenement(p, i)});
    }
    // The lead-in is 161280 units, four times 40320. The second note starts 120 ticks after the
    // first, and 201600 - 161280 = 40320, so a tick is 336 units.
    EXPECT_EQ(notes, (std::vector<std::array<int, 2>>{{67, 161280}, {69, 201600}}));
    EXPECT_STREQ(StyledTextPlainPart((*p)->name), "Melody");
    // The chords of the grid, the patterns and the ranges that play them.
    ASSERT_GE((*score)->chordGridCount, 2);
    const CaseGrille* c = reinterpret_cast<const CaseGrille*>(*(*score)->chordGrid);
    EXPECT_STREQ(c[0].chords[0].name, "C");
    ASSERT_EQ(c[1].count, 2);
    EXPECT_STREQ(c[1].chords[0].name, "Fm7");
    EXPECT_STREQ(c[1].chords[1].name, "G7");
    EXPECT_GE(ChercheMotifRythme(score, "Band:A0"), 0);
    EXPECT_GE(ChercheMotifRythme(score, "Band:Fill-In0"), 0);
    EXPECT_EQ(NbAccordeons(score), 2);
    EXPECT_GE(NbPlages((*score)->rangeList1), 4);
    EXPECT_GE(NbPlages((*score)->rangeList0), 4);
  })) << "the saved score does not read";
  EXPECT_TRUE(vu);
}

}  // namespace
}  // namespace acceptance
