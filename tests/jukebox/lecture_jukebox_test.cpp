// The jukebox playing its list through the silent output: entries one after another in list
// order or shuffled, the end of the list with and without repeat, the intro's end, the pause's
// countdown, another score taking over, and the list's title.
#include "jukebox/LectureJukebox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/ProgrammeJukebox.h"
#include "support/Attente.h"
#include "support/CouchesHooks.h"
#include "support/FilesAndPrograms.h"
#include "support/SortiesLecture.h"
#include "support/TempFolder.h"

namespace {

// A tune of one short note, or of four bars of 16 seconds.
std::string Air(const char* title, bool longue) {
  return std::string("X:1\nT:") + title + "\nM:4/4\nL:1/16\n" + (longue ? "Q:1/4=60\nK:C\nC64|C64|C64|C64|\n" : "Q:1/4=600\nK:C\nC|\n");
}

class LectureJukeboxTest : public jukeboxtest::ProgrammeJukebox {
 protected:
  void SetUp() override {
    ProgrammeJukebox::SetUp();
    testsupport::SortieSyntheMuette();
  }
  void TearDown() override {
    StoppeJukebox();
    StoppeLecture(0, 0);
    ProgrammeJukebox::TearDown();
  }
  void Ajoute(const char* name, bool longue = false) {
    testsupport::WriteFileText(dir.File(name), Air(name, longue));
    ASSERT_GT(AjouteFichierJukebox(name, false, false), 0);
  }
  // One second of the score played (the play clock is the test's), then an idle turn.
  static void Avance() {
    for (int k = 0; k < 200 && GetPartitionCourante() != nullptr && !GetEtatLecture().finAtteinte.load(); ++k) {
      PlaySequencerStep();
      AdvancePlayClock();
    }
    IdleLecture();
  }
  // The entries played until the jukebox stops, in order.
  static std::vector<int16_t> Joues(int limit) {
    DocumentPartition* dernier = GetDocumentJoueJukebox();
    std::vector<int16_t> v;
    if (dernier != nullptr) v.push_back(GetListeJukebox()->selected);
    EXPECT_TRUE(testsupport::AttendQue([&] {
      Avance();
      DocumentPartition* d = GetDocumentJoueJukebox();
      if (d != nullptr && d != dernier) v.push_back(GetListeJukebox()->selected);
      dernier = d;
      return d == nullptr || static_cast<int>(v.size()) > limit;
    }));
    return v;
  }
};

TEST_F(LectureJukeboxTest, ScoresPlayInListOrderAndStopAfterTheLast) {
  EXPECT_FALSE(JukeboxJoue()) << "an empty list plays nothing";
  EXPECT_EQ(GetDocumentJoueJukebox(), nullptr);
  for (const char* n : {"a.abc", "b.abc", "c.abc"}) Ajoute(n);
  SelectionneEntreeJukebox(0);
  ASSERT_TRUE(JukeboxJoue());
  EXPECT_EQ(Joues(6), (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(GetListeJukebox()->selected, 2);
  // With repeat the first entry follows the last.
  GetListeJukebox()->repeat = 1;
  ASSERT_TRUE(JukeboxJoue());
  const std::vector<int16_t> v = Joues(4);
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v[0], 2);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], 1);
}

TEST_F(LectureJukeboxTest, ShufflePlaysEachEntryOnce) {
  for (const char* n : {"a.abc", "b.abc", "c.abc"}) Ajoute(n);
  GetListeJukebox()->shuffle = 1;
  ASSERT_TRUE(JukeboxJoue());
  const std::vector<int16_t> v = Joues(6);
  EXPECT_EQ(std::set<int16_t>(v.begin(), v.end()).size(), 3u);
  EXPECT_EQ(v.size(), 3u);
}

TEST_F(LectureJukeboxTest, IntroEndsALongScoreAndThePauseCountsDown) {
  Ajoute("long.abc", true);
  Ajoute("next.abc");
  GetListeJukebox()->intro = 1;
  GetListeJukebox()->pause = 2;
  SelectionneEntreeJukebox(0);
  ASSERT_TRUE(JukeboxJoue());
  DocumentPartition* premier = GetDocumentJoueJukebox();
  ASSERT_NE(premier, nullptr);
  EXPECT_EQ(GetDecompteJukebox(), -1);
  // The play clock stands still: only the intro's end (900 ticks) starts the countdown.
  ASSERT_TRUE(testsupport::AttendQue([] {
    IdleLecture();
    return GetDecompteJukebox() >= 0;
  }, 45000));
  EXPECT_LE(GetDecompteJukebox(), 2);
  EXPECT_GE(GetDecompteJukebox(), 1);
  EXPECT_EQ(GetPartitionCourante(), nullptr) << "the intro stopped the score";
  ASSERT_TRUE(testsupport::AttendQue([] {
    Avance();
    return GetListeJukebox()->selected == 1;
  }));
  EXPECT_EQ(GetDecompteJukebox(), -1);
}

TEST_F(LectureJukeboxTest, AnotherScoreStopsTheJukeboxAndTheTitleShowsChanges) {
  Ajoute("long.abc", true);
  ASSERT_TRUE(JukeboxJoue());
  ASSERT_NE(GetDocumentJoueJukebox(), nullptr);
  JukeboxEntry autre{};
  std::snprintf(autre.fileName, sizeof autre.fileName, "long.abc");
  DocumentPartition* doc = ChargePartitionEntree(&autre, true);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(DemarreLecture(doc));
  IdleJukeBox();
  EXPECT_EQ(GetDocumentJoueJukebox(), nullptr);
  EXPECT_EQ(GetPartitionCourante(), doc);
  FermePartitionTemporaire(doc);

  char titre[256];
  SetJukeboxModifie(false);
  std::snprintf(GetListeJukebox()->fileName, sizeof GetListeJukebox()->fileName, "%s", dir.File("test.box").c_str());
  TitreJukebox(titre, sizeof titre);
  EXPECT_STREQ(titre, "test.box");
  SetJukeboxModifie(true);
  TitreJukebox(titre, sizeof titre);
  EXPECT_STREQ(titre, "test.box \xE2\x9C\x93");
}

}  // namespace
