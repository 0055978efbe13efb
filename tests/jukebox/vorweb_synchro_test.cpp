// The Synchro section's writers: bar times by play-order position, the note pass of a shown staff
// (chords, overlapping notes of one pitch, the render limit) and the lyrics areas' times.
#include "jukebox/VorWebSynchro.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "engine/score/Tablature.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebChunks.h"
#include "jukebox/VorWebZones.h"
#include "support/ChunksVorWeb.h"
#include "support/FluxBytes.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::ChunkLu;

// Runs the Synchro writers on small scores and decodes the chunks they produce. Ecrit captures a
// writer's bytes and parses them, then Notes and Be32 turn the payloads into numbers that can be
// compared. Some writers play the score offline to obtain the notes, so the tests also check that
// the staff's note function, its played flag and the current play are as before afterwards. The
// lyrics times come from a separate table, which must be initialised and filled before the writers
// read it.
constexpr int kNoire = 40320;  // a quarter, 1000 ms at the fixture's 60

// The decoded part of a Note payload: start and end in milliseconds, then pitch, velocity and
// finger. A finger of 255 means none was given.
struct NoteLue {
  int32_t debut, fin;
  int pitch, velocity, finger;
  bool operator==(const NoteLue&) const = default;
};

// Reads four bytes with the highest first, so 0, 0, 3, 232 gives 1000. The bytes are widened to
// unsigned before the shift because a first byte of 128 or more would overflow a signed int. The
// caller must make sure that o + 3 is inside the payload.
int32_t Be32(const std::vector<unsigned char>& p, size_t o) {
  return static_cast<int32_t>((uint32_t{p[o]} << 24) | (uint32_t{p[o + 1]} << 16) | (uint32_t{p[o + 2]} << 8) | p[o + 3]);
}

class VorWebSynchro : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  // Starts from zeros, not from the export defaults, so keyboard, metronome and lyrics stay off
  // until a test turns them on.
  ReglagesVorWeb r{};
  void SetUp() override {
    MakeScore(2);
    r.charge = true;
    doc.currentScore = score;
  }
  // Stops the play even when a test ends early, so that none is left for the next test.
  void TearDown() override { StoppeLecture(0, 0); }
  // The writer's own result goes out through ok, apart from the parsing, so a test can tell a
  // refused write from bytes that do not parse. When the parsing fails the test is marked as
  // failed, and the chunks read so far are still returned.
  std::vector<ChunkLu> Ecrit(const std::function<bool()>& writer, bool* ok) {
    const auto bytes = testsupport::BytesEcrits([&] { *ok = writer(); });
    std::vector<ChunkLu> out;
    EXPECT_TRUE(testsupport::LitChunks(bytes.data(), bytes.size(), &out, testsupport::DeballeVorWeb));
    return out;
  }
  // Keeps Note chunks of exactly 17 bytes: two 4-byte times at 0 and 4, then pitch, velocity and
  // finger at 8, 9 and 10. A Note of another size is dropped and shows up as a missing note.
  std::vector<NoteLue> Notes(const std::vector<ChunkLu>& chunks) {
    std::vector<NoteLue> n;
    for (const ChunkLu& c : chunks)
      if (c.type == "Note" && c.payload.size() == 17)
        n.push_back({Be32(c.payload, 0), Be32(c.payload, 4), c.payload[8], c.payload[9], c.payload[10]});
    return n;
  }
};

TEST_F(VorWebSynchro, BarTimesRunOverThePlayOrderWithAClosingPosition) {
  AddStaff({{60, 4 * kNoire}, {62, 4 * kNoire}});
  bool ok = false;
  const auto chunks = Ecrit([&] { return WriteBarTimesVorWeb(&doc, &r); }, &ok);
  EXPECT_TRUE(ok);
  std::vector<std::pair<int32_t, int32_t>> temps;
  for (const ChunkLu& c : chunks)
    if (c.type == "Time") temps.push_back({Be32(c.payload, 0), Be32(c.payload, 4)});
  // Each bar holds four quarters of 1000 ms. Two bars therefore start at 0 and 4000, and the third
  // entry closes the list at 8000. Positions count from 1.
  EXPECT_EQ(temps, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 4000}, {3, 8000}}));
}

TEST_F(VorWebSynchro, AStaffListCarriesItsIdentityAndPutsThePlayBack) {
  // The quarter is followed by three quarters of rest, so the note has to end near 1000 ms rather
  // than at the end of the bar.
  PorteeHandle piano = AddStaff({{60, kNoire}, {-1, 3 * kNoire}});
  (*piano)->playbackSwitch2 = (*piano)->fichier.IsPlayed = 1;
  ASSERT_GE(NouvelInstrument(piano), 0);
  // Kept to check, after both exports, that the staff has its own note function back.
  auto* joue = (*piano)->sortieSon.ops[kSlotJoueNote];
  r.seeKeyboard = 1;
  bool ok = false;
  ChunkLu staff;
  staff.children = Ecrit([&] { return WriteInstrumentVorWeb(&doc, &r, 0); }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(staff.Str("name"), "#1");
  EXPECT_EQ(staff.Str("fingering"), "piano");
  EXPECT_NE(staff.Child("TagLong", "midiChan"), nullptr);
  // The note, from the offline play.
  const auto notes = Notes(staff.children);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].pitch, 60);
  EXPECT_EQ(notes[0].debut, 0);
  EXPECT_NEAR(notes[0].fin, 1000, 50);
  // The render limit stops the play: the sounding note ends there with velocity 0, finger 255.
  r.limiteTemps = kNoire / 2;
  // Half a quarter is 500 ms at this tempo. The check below asks for an end before 1000, which is
  // enough to show that the note was cut.
  ChunkLu coupe;
  coupe.children = Ecrit([&] { return WriteInstrumentVorWeb(&doc, &r, 0); }, &ok);
  const auto coupees = Notes(coupe.children);
  ASSERT_EQ(coupees.size(), 1u);
  EXPECT_EQ(coupees[0].velocity, 0);
  EXPECT_EQ(coupees[0].finger, 255);
  EXPECT_LT(coupees[0].fin, 1000);
  // Zero means no limit, as in the first export above, where the note kept its full length.
  r.limiteTemps = 0;
  EXPECT_EQ((*piano)->sortieSon.ops[kSlotJoueNote], joue);
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  // A drum staff is not shown.
  (*score)->instruments[(*piano)->instrumentIndex].batterie = 1;
  r.metronome = 0;
  // With the one staff now a drum staff and the metronome off, nothing is left to put in the list.
  EXPECT_TRUE(Ecrit([&] { return WriteNoteListVorWeb(&doc, &r); }, &ok).empty());
}

TEST_F(VorWebSynchro, OnePlayGivesEachShownStaffItsOwnNotes) {
  PorteeHandle haut = AddStaff({{72, kNoire}, {74, kNoire}});
  PorteeHandle bas = AddStaff({{48, 2 * kNoire}});
  PorteeHandle muet = AddStaff({{36, kNoire}});
  // The three staves are set up alike, then muet alone is marked as not played. Its pitch 36 must
  // then be missing from the result.
  for (PorteeHandle st : {haut, bas, muet}) {
    (*st)->playbackSwitch2 = (*st)->fichier.IsPlayed = 1;
    ASSERT_GE(NouvelInstrument(st), 0);
  }
  (*muet)->fichier.IsPlayed = 0;
  r.seeKeyboard = 1;
  bool ok = false;
  const auto chunks = Ecrit([&] { return WriteNoteListVorWeb(&doc, &r); }, &ok);
  EXPECT_TRUE(ok);
  // One inner list per Staff chunk, so a staff written without notes would appear as an empty list
  // and fail the comparison.
  std::vector<std::vector<int>> parPortee;
  for (const ChunkLu& c : chunks) {
    if (c.type != "Staff") continue;
    std::vector<int> p;
    for (const NoteLue& n : Notes(c.children)) p.push_back(n.pitch);
    parPortee.push_back(p);
  }
  EXPECT_EQ(parPortee, (std::vector<std::vector<int>>{{72, 74}, {48}}));
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  // The export must not leave the silent staff marked as played.
  EXPECT_EQ((*muet)->fichier.IsPlayed, 0);
}

// A TagLong's value; -1 when absent.
int32_t LongDoigte(const ChunkLu& c, const char* name) {
  // A value that is not 4 bytes long also gives -1, so -1 cannot be told from a stored -1; no
  // expectation here relies on such a value.
  const ChunkLu* t = c.Child("TagLong", name);
  return t == nullptr || t->tagValue.size() != 4 ? -1 : Be32(t->tagValue, 0);
}

TEST_F(VorWebSynchro, TheFingeringFollowsTheStaffsTablature) {
  PorteeHandle st = AddStaff({{60, kNoire}});
  ASSERT_GE(NouvelInstrument(st), 0);
  // Cleared memory, so fields the test does not set read as zero.
  Handle h = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  ASSERT_NE(h, nullptr);
  (*st)->partRecord = h;
  auto** t = reinterpret_cast<TablatureRecord**>(h);
  // Exports staff 0 again on every call, so a change made to the record shows in the next result.
  auto staff = [&] {
    bool ok = false;
    ChunkLu c;
    c.children = Ecrit([&] { return WriteInstrumentVorWeb(&doc, &r, 0); }, &ok);
    EXPECT_TRUE(ok);
    return c;
  };
  // Six strings, display mode 2: the fret count is the string count.
  (*t)->partKind = PartieFrettee;
  (*t)->stringCount = 6;
  (*t)->notationKind = 2;
  // Points into the record itself: what is written through f is what the next export reads.
  DonneesFrettees* f = DonneesFretteesPartie(*t);
  const int16_t cordes[6] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) f->strings[i].pitch = cordes[i];
  f->capo = 3;
  ChunkLu c = staff();
  EXPECT_EQ(c.Str("fingering"), "fretted");
  // Every number is preceded by a blank, the first one too, and the strings keep the order of the
  // record.
  EXPECT_EQ(c.Str("strings"), " 64 59 55 50 45 40");
  EXPECT_EQ(LongDoigte(c, "nbStrings"), 6);
  EXPECT_EQ(LongDoigte(c, "nbFrets"), 6);
  EXPECT_EQ(LongDoigte(c, "capo"), 3);
  EXPECT_EQ(c.Str("displayMode"), "dulcimer");
  (*t)->notationKind = 0;
  EXPECT_EQ(staff().Str("displayMode"), "standard");
  // A chromatic harmonica of the staff's own model: both rows and the slide rows.
  std::memset((*t)->kindData, 0, sizeof (*t)->kindData);
  (*t)->partKind = PartieHarmonica;
  // The kinds share kindData, which is why it was cleared just above: the string pitches and the
  // capo would otherwise be taken for harmonica values.
  DonneesHarmonica* hm = DonneesHarmonicaPartie(*t);
  // No model from a list: -1 makes the export use the holes stored in custom.
  hm->modelId = -1;
  hm->custom.holeCount = 3;
  hm->custom.chromatic = 1;
  const uint8_t souffle[3] = {60, 64, 67}, aspire[3] = {62, 65, 69};
  for (int i = 0; i < 3; ++i) {
    hm->custom.blow[i] = souffle[i];
    hm->custom.draw[i] = aspire[i];
    // The slide raises a hole by a semitone, so blow 60 gives 61 and draw 62 gives 63 in the two
    // Acc rows.
    hm->custom.blowSlide[i] = static_cast<uint8_t>(souffle[i] + 1);
    hm->custom.drawSlide[i] = static_cast<uint8_t>(aspire[i] + 1);
  }
  c = staff();
  EXPECT_EQ(c.Str("fingering"), "harmonica");
  EXPECT_EQ(LongDoigte(c, "nbHoles"), 3);
  EXPECT_EQ(LongDoigte(c, "chromatic"), 1);
  EXPECT_EQ(c.Str("holesDraw"), " 62 65 69");
  EXPECT_EQ(c.Str("holesBlow"), " 60 64 67");
  EXPECT_EQ(c.Str("holesDrawAcc"), " 63 66 70");
  EXPECT_EQ(c.Str("holesBlowAcc"), " 61 65 68");
  hm->custom.chromatic = 0;
  // The slide values are still in the record; the chromatic flag alone decides whether their rows
  // are written.
  EXPECT_EQ(staff().Child("TagStr", "holesDrawAcc"), nullptr);
  // An accordion names its kind only.
  (*t)->partKind = PartieAccordeon;
  c = staff();
  EXPECT_EQ(c.Str("fingering"), "diatonic_accordion");
  EXPECT_EQ(c.Child("TagLong", "nbStrings"), nullptr);
  (*st)->partRecord = nullptr;
  // The staff lets go of the record first, so it never points to a freed block.
  IxelDisposeHandle(h);
}

TEST_F(VorWebSynchro, NotesAreWrittenAsTheyEnd) {
  PorteeHandle piano = AddStaff({{60, kNoire, 1}, {64, kNoire, 1}, {67, kNoire}, {60, kNoire}, {60, kNoire}});
  // The calls below reach the other events as e[k], so the events of the staff have to lie one
  // after the other.
  EvenementRecord* e = &Ev(piano, 0);
  const struct {
    const char* name;
    std::vector<std::pair<int, bool>> calls;  // event, on
    std::vector<int> pitches;                 // of the Notes written, in order
  } cas[] = {
      {"a chord of three", {{0, true}, {1, true}, {2, true}, {0, false}, {1, false}, {2, false}}, {60, 64, 67}},
      // The second note of one pitch ends the first; the last note-off ends the second.
      {"overlapping one pitch", {{3, true}, {4, true}, {3, false}, {4, false}}, {60, 60}},
      {"a note-off without its on", {{2, false}}, {}},
  };
  // The note functions are called directly, without a play. Each row ends the notes it starts, so
  // the next row begins with none sounding.
  for (const auto& c : cas) {
    bool ok = true;
    const auto chunks = Ecrit([&] {
      for (const auto& [k, on] : c.calls) {
        if (on)
          NoteOnVorWeb(piano, *piano, &e[k], 0, 0, 0, 1, 0);
        else
          NoteOffVorWeb(piano, *piano, &e[k], 0, 0, 0);
      }
      // A note-off whose note has already ended writes nothing, as in the second row, where four
      // calls give two notes.
      return true;
    }, &ok);
    std::vector<int> pitches;
    for (const NoteLue& n : Notes(chunks)) {
      pitches.push_back(n.pitch);
      EXPECT_EQ(n.finger, 255) << c.name;
      EXPECT_EQ(n.fin, n.debut) << c.name;  // no play: the clock stays
    }
    EXPECT_EQ(pitches, c.pitches) << c.name;
  }
}

TEST_F(VorWebSynchro, TheMetronomeAloneFillsTheNoteList) {
  PorteeHandle piano = AddStaff({{60, 4 * kNoire}});
  (*piano)->playbackSwitch2 = (*piano)->fichier.IsPlayed = 1;
  r.metronome = 1;
  bool ok = false;
  const auto chunks = Ecrit([&] { return WriteNoteListVorWeb(&doc, &r); }, &ok);
  // The staff is played but the keyboard is off, so no Staff chunk joins the metronome.
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].type, "Metronom");
}

TEST_F(VorWebSynchro, LyricsTimesNumberTheStaffsAreas) {
  PorteeHandle chant = AddStaff({{60, 4 * kNoire}});
  InitTempsZonesVorWeb();
  AjouteTempsZoneVorWeb(0, 0, 0);
  // This entry belongs to staff 1 and must not appear in the list of staff 0.
  AjouteTempsZoneVorWeb(1, 0, 500);
  AjouteTempsZoneVorWeb(0, 1, 2000);
  bool ok = false;
  const auto chunks = Ecrit([&] { return WriteAreaTimes(&doc, &r, 0); }, &ok);
  EXPECT_TRUE(ok);
  std::vector<std::pair<int32_t, int32_t>> temps;
  for (const ChunkLu& c : chunks) temps.push_back({Be32(c.payload, 0), Be32(c.payload, 4)});
  // Areas are stored from 0 and written from 1, so area 1 at 2000 ms becomes 2.
  EXPECT_EQ(temps, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 2000}}));
  // The section frees the table; a lyrics staff gets its identity and an AreaTime list.
  (*chant)->lyricsFlag = 1;
  r.displayLyrics = 1;
  const auto synchro = Ecrit([&] { return WriteSynchroVorWeb(&doc, &r); }, &ok);
  EXPECT_TRUE(ok);
  // Keyboard and metronome are off, which leaves the lyrics list as the one chunk of the section.
  ASSERT_EQ(synchro.size(), 1u);
  EXPECT_EQ(synchro[0].type, "Lyrics");
  ASSERT_NE(synchro[0].Child("AreaTime"), nullptr);
  EXPECT_EQ(synchro[0].Child("AreaTime")->Count("Time"), 2);
  EXPECT_TRUE(GetTempsZonesVorWeb().empty());
}

}  // namespace
