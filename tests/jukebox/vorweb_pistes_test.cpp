// The output tracks of the web export: grouping modes, the used-track table, one track
// played alone and its names.
#include "jukebox/VorWebPistes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/layout/GroupesPortees.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeOps.h"
#include "support/PartitionAuxLimites.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Builds documents of a chosen number of staves, runs the track functions on them and compares the
// staves' outputTrack and playback switches with expected values. A test calls Cree first, then
// sets tracks, kinds, names or groups on the staves through P, and reads the outcome back with
// Pistes. The document in doc is the one state shared by these helpers. TearDown frees it when it
// is not null, so a test that frees it earlier has to clear the pointer.
class VorWebPistes : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  // Overwrites doc without freeing what it held, so a test that needs several documents must free
  // and clear doc between calls. Staves get the distinct ids 1 to staves and both playback
  // switches on, which makes them count as playing until a test says otherwise.
  void Cree(int staves) {
    testsupport::Limites l;
    l.staves = staves;
    l.measures = 2;
    l.notesPerMeasure = 1;
    l.barActions = 0;
    l.pageObjects = 0;
    doc = testsupport::GenereDocumentLimites(l);
    for (int i = 0; i < staves; ++i) {
      PorteeHandle s = P(i);
      (*s)->id = i + 1;
      (*s)->playbackSwitch1 = (*s)->playbackSwitch2 = 1;
    }
  }
  void TearDown() override {
    if (doc) testsupport::LibereDocumentLimites(doc);
  }
  PorteeHandle P(int i) { return (*doc->currentScore)->staves[i]; }
  int N() { return (*doc->currentScore)->staffCount; }
  std::vector<int> Pistes() {
    std::vector<int> v;
    for (int i = 0; i < N(); ++i) v.push_back((*P(i))->outputTrack);
    return v;
  }
  // Staves first..last join as one piano group.
  void Groupe(int first, int last) {
    // The last staff gets joinToNext 0, which closes the group: Groupe(1, 2) joins staff 1 to
    // staff 2 and leaves staff 3 outside.
    for (int i = first; i <= last; ++i) {
      (*P(i))->groupRole = RoleGroupeActif;
      (*P(i))->joinToNext = i < last ? 1 : 0;
    }
  }
};

// Expands runs of (track, count), so {{9, 4}} gives 9, 9, 9, 9.
std::vector<int> Suite(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> v;
  for (auto [track, count] : runs) v.insert(v.end(), static_cast<size_t>(count), track);
  return v;
}

}  // namespace

TEST_F(VorWebPistes, GroupingModesAsATable) {
  struct Cas {
    int16_t mode;
    int staves;
    std::vector<int> lyrics;  // staves with the lyrics flag
    std::vector<int> want;
  };
  std::vector<int> seize;
  for (int i = 1; i <= 16; ++i) seize.push_back(i);
  // Twenty staves in mode 4 count up to 16, and the four left over stay on track 16.
  std::vector<int> mode4 = seize;
  mode4.insert(mode4.end(), 4, 16);
  // Seventeen entries: 1, then 2 to 15, then 15 twice, since the lyrics staves in mode 3 stop at
  // track 15.
  std::vector<int> mode3 = {1};
  for (int i = 2; i <= 15; ++i) mode3.push_back(i);
  mode3.insert(mode3.end(), {15, 15});
  // Indices 1 to 16 of the 17 staves, so staff 0 is the one without lyrics.
  std::vector<int> lyrics16;
  for (int i = 1; i <= 16; ++i) lyrics16.push_back(i);
  const Cas cas[] = {
      {4, 20, {}, mode4},
      {3, 17, lyrics16, mode3},
      {1, 3, {}, {1, 2, 2}},
      {2, 3, {1}, {1, 2, 1}},
      {2, 2, {0, 1}, {1, 1}},  // no staff without lyrics: L is 1
      {-1, 3, {2}, {1, 1, 1}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " on " << c.staves);
    Cree(c.staves);
    for (int i : c.lyrics) (*P(i))->lyricsFlag = 1;
    // The result tells whether a track changed, which is why the same call must return false once
    // the tracks are in place.
    EXPECT_TRUE(AssignTracksVorWeb(doc, c.mode, false));
    EXPECT_EQ(Pistes(), c.want);
    EXPECT_FALSE(AssignTracksVorWeb(doc, c.mode, false)) << "nothing changes the second time";
    // The next row's Cree would lose this document, and a pointer left set would make TearDown
    // free it a second time.
    testsupport::LibereDocumentLimites(doc);
    doc = nullptr;
  }
}

TEST_F(VorWebPistes, UncountedStavesAndModeZeroAreLeftAlone) {
  Cree(4);
  (*P(1))->kind = TypePorteeTempo;
  (*P(2))->origin = 3;
  // 9 is a marker: a staff still showing it was not given a track.
  for (int i = 0; i < 4; ++i) (*P(i))->outputTrack = 9;
  EXPECT_FALSE(AssignTracksVorWeb(doc, 0, false));
  EXPECT_EQ(Pistes(), Suite({{9, 4}}));
  EXPECT_TRUE(AssignTracksVorWeb(doc, 4, false));
  // The tempo staff and the one with an origin keep 9 and use up no number, so the fourth staff
  // gets 2 rather than 4.
  EXPECT_EQ(Pistes(), (std::vector<int>{1, 9, 9, 2}));
}

TEST_F(VorWebPistes, APianoGroupSharesItsTrackUnlessUnmerged) {
  Cree(4);
  Groupe(1, 2);
  EXPECT_TRUE(AssignTracksVorWeb(doc, 4, false));
  EXPECT_EQ(Pistes(), (std::vector<int>{1, 2, 2, 3}));
  EXPECT_TRUE(AssignTracksVorWeb(doc, 4, true));
  EXPECT_EQ(Pistes(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(AssignTracksVorWeb(doc, 1, false));
  // Mode 1 puts what follows the first staff on track 2, whether grouped or not.
  EXPECT_EQ(Pistes(), (std::vector<int>{1, 2, 2, 2}));
}

TEST_F(VorWebPistes, UsedTracksMarkOnlyTracksOneToSixteenThatPlay) {
  Cree(6);
  // Of these, 17, -1 and 0 lie outside 1 to 16, and track 5 belongs to a staff switched off below,
  // which leaves 3 and 16.
  const int16_t pistes[] = {3, 17, -1, 16, 0, 5};
  for (int i = 0; i < 6; ++i) (*P(i))->outputTrack = pistes[i];
  (*P(5))->playbackSwitch2 = 0;
  // Left uninitialised, so the call has to write all 16 entries, zeros included. Entry t - 1
  // stands for track t.
  uint8_t used[16];
  GetUsedTracksVorWeb(doc, used);
  for (int t = 1; t <= 16; ++t) EXPECT_EQ(used[t - 1], t == 3 || t == 16 ? 1 : 0) << "track " << t;
  EXPECT_EQ(CountAudioTracksVorWeb(doc), 2);
  DocumentPartition vide{};
  // A document with no score still counts one track.
  EXPECT_EQ(CountAudioTracksVorWeb(&vide), 1);
}

TEST_F(VorWebPistes, ASoloTrackNamesItsStavesAndRestoresTheSwitches) {
  Cree(4);
  const char* noms[] = {"Flute", "Oboe", "Horn", "Tempo"};
  const int16_t pistes[] = {1, 2, 2, 1};
  for (int i = 0; i < 4; ++i) {
    std::strcpy((*P(i))->name, noms[i]);
    (*P(i))->outputTrack = pistes[i];
  }
  (*P(3))->kind = TypePorteeTempo;
  (*P(3))->playbackSwitch2 = 0;
  std::string names;
  // The returned handle holds the switches as they were before the solo and has to go back through
  // RestorePlaySwitchesVorWeb.
  Handle saved = SoloTrackVorWeb(doc, 2, &names);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(names, "Oboe,Horn");
  EXPECT_EQ((*P(0))->playbackSwitch2, 0);
  EXPECT_EQ((*P(1))->playbackSwitch2, 1);
  EXPECT_EQ((*P(3))->playbackSwitch2, 0) << "tempo staves are left as they were";
  // The switches go back by identity even when the staves moved.
  std::swap((*doc->currentScore)->staves[0], (*doc->currentScore)->staves[2]);
  RestorePlaySwitchesVorWeb(doc, saved);
  for (int i = 0; i < 3; ++i) EXPECT_EQ((*P(i))->playbackSwitch2, 1) << i;
  EXPECT_EQ((*P(3))->playbackSwitch2, 0);
}

TEST_F(VorWebPistes, ASilentTrackIsNamedByItsGroupElseByNumber) {
  Cree(3);
  for (int i = 0; i < 3; ++i) (*P(i))->outputTrack = static_cast<int16_t>(i == 2 ? 4 : 3);
  (*P(0))->playbackSwitch2 = (*P(1))->playbackSwitch2 = 0;
  ASSERT_GE(AjouteGroupePortees(doc->currentScore, SigneAccolade, 1, 0, 1, 0, "Strings", nullptr), 0);
  std::string names;
  // The solo runs first as the argument and its handle is restored at once, so the switches are
  // back before the names are checked.
  RestorePlaySwitchesVorWeb(doc, SoloTrackVorWeb(doc, 3, &names));
  // The group's name comes once per silent staff on the track, here staves 0 and 1, not once for
  // the group.
  EXPECT_EQ(names, "Strings,Strings");
  // No staff is on track 5, so the text falls back on the number.
  RestorePlaySwitchesVorWeb(doc, SoloTrackVorWeb(doc, 5, &names));
  EXPECT_NE(names.find('5'), std::string::npos) << names;
  // A long list stops before 255 characters.
  std::string longName(200, 'x');
  for (int i = 0; i < 3; ++i) {
    std::strcpy((*P(i))->name, longName.c_str());
    (*P(i))->playbackSwitch2 = 1;
    (*P(i))->outputTrack = 3;
  }
  RestorePlaySwitchesVorWeb(doc, SoloTrackVorWeb(doc, 3, &names));
  // Two names and a comma would take 401 characters, so the second is left out whole and the first
  // is not cut.
  EXPECT_EQ(names, longName);
}
