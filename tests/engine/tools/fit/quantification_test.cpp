// The rhythm quantization engine on arrays of played notes over a 4/4 score.
#include "engine/tools/fit/Quantification.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/SlotsObjets.h"
#include "support/ScoreFixture.h"

namespace {
namespace t_quantification {

// Times are in ticks, 40320 to a quarter. The default pitch lets the cases that only concern
// timing give two numbers.
struct Jouee {
  int32_t debut, duree;
  int pitch = 60;
};

class Quantification : public ScoreFixture {
 protected:
  std::vector<NoteAQuantifier> notes;
  void SetUp() override {
    MakeScore(16);
    (*score)->tempo = 120;
    // The settings are set through a static call that takes no score, so they are put back here
    // before each test. In the tests below the second value is 1 for triplets, the third for grace
    // notes and the fifth for articulations.
    Regle({3, 0, 0, 100, 0, 0});
  }
  // The objects hang off the notes, not the score, and may be null. Their contents go first, while
  // the pointer can still be read, then the block itself.
  void TearDown() override {
    int32_t n = static_cast<int32_t>(notes.size());
    for (int32_t i = 0; i < n; ++i)
      if (notes[i].objet != nullptr) {
        LibereObjetData(notes[i].objet);
        IxelDisposePtr(reinterpret_cast<Ptr>(notes[i].objet));
      }
    ScoreFixture::TearDown();
  }
  static void Regle(ReglagesQuantification r) { SetReglagesQuantification(&r); }
  // The zeroed record starts with no object and no main note. Start and duration are written after
  // InitSymbole so that its own values cannot replace them. QuantifieNotes works on the vector's
  // storage, so the tests read its results straight from notes.
  void Joue(std::initializer_list<Jouee> jouees, bool percussion = false) {
    notes.clear();
    for (const Jouee& j : jouees) {
      NoteAQuantifier r{};
      InitSymbole(&r.evenement, j.pitch, j.duree);
      r.evenement.cachedStart = j.debut;
      r.evenement.duration = j.duree;
      r.evenement.objectSlot = -1;
      notes.push_back(r);
    }
    QuantifieNotes(score, notes.data(), static_cast<int32_t>(notes.size()), percussion);
  }
  // The ordinary notes' written starts and lengths, in array order.
  std::vector<std::pair<int32_t, int32_t>> Ecrites() const {
    // Grace notes are skipped, so an index here matches one in notes only when there are none
    // before it.
    std::vector<std::pair<int32_t, int32_t>> v;
    for (const NoteAQuantifier& n : notes)
      if (n.principale == 0) v.emplace_back(n.debutQuantifie, n.dureeQuantifiee);
    return v;
  }
};

// For instance 38000 is 2320 from a quarter and 9000 is 1080 from a sixteenth, 10080. The last row
// gives 282240, a double-dotted whole (161280 * 7 / 4).
TEST(ArrondiDureeTable, TheNearestWrittenValue) {
  struct Cas {
    int32_t d, limit;
    bool fine;
    int32_t attendu;
  } cas[] = {
      {38000, 40320, false, 40320}, {58000, 40320, false, 60480}, {40320, 40320, false, 40320},
      {20000, 40320, false, 20160}, {9000, 40320, false, 10080},  {161280, 40320, false, 161280},
      {300000, 40320, false, 282240},
  };
  for (const Cas& c : cas) EXPECT_EQ(ArrondiDuree(c.d, c.limit, c.fine), c.attendu) << c.d;
}

// A thirty-second is 5040 ticks, so a gap of 3000 joins the notes and one of 6000 parts them. The
// second case compares groups only.
TEST_F(Quantification, NotesCloserThanAThirtySecondMakeOneChordGroup) {
  Joue({{0, 40320}, {3000, 40320, 64}});
  EXPECT_EQ(notes[0].groupe, notes[1].groupe);
  EXPECT_EQ(notes[0].debutQuantifie, notes[1].debutQuantifie);
  Joue({{0, 40320}, {6000, 40320, 64}});
  EXPECT_NE(notes[0].groupe, notes[1].groupe);
}

TEST_F(Quantification, StartsSnapToTheGridByDistanceAndParity) {
  // A quarter's grid step is an eighth (20160).
  struct Cas {
    int32_t joue, ecrit;
  } cas[] = {
      {40320, 40320},          // on the beat
      {12096, 0},              // 60 % late, even grid index: back
      {20160 + 12096, 40320},  // 60 % late, odd grid index: forward
      {14112, 20160},          // 70 % late: forward
  };
  // Each start is played alone, so no neighbour can influence it. At 60 % parity decides: 12096
  // returns to index 0, while 32256 leaves index 1 for index 2. At 70 % the distance wins, even
  // from index 0.
  for (const Cas& c : cas) {
    Joue({{c.joue, 40320}});
    EXPECT_EQ(notes[0].debutQuantifie, c.ecrit) << c.joue;
  }
}

TEST_F(Quantification, ShortNotesBeforeAQuarterBecomeItsGraceNotes) {
  // At this tempo a quarter lasts half a second, so each 2520-tick note lasts about 31 ms.
  ASSERT_FLOAT_EQ(GetTempoAtTemps(score, 0), 120.0f);
  Regle({3, 0, 1, 100, 0, 0});
  Joue({{0, 2520, 62}, {2520, 2520, 64}, {5040, 2520, 65}, {7560, 40320, 67}});
  int32_t graces = 0;
  const NoteAQuantifier* principale = nullptr;
  for (const NoteAQuantifier& n : notes) {
    if (n.principale != 0) ++graces;
    else principale = &n;
  }
  EXPECT_EQ(graces, 3);
  ASSERT_NE(principale, nullptr);
  // The main note, played at 7560, takes over the start of its first grace note and grows by the
  // same 7560, so its end stays at 47880.
  EXPECT_EQ(principale->evenement.cachedStart, 0);
  EXPECT_EQ(principale->evenement.duration, 40320 + 7560);
  ASSERT_NE(principale->objet, nullptr);
  EXPECT_EQ(NbAppogiaturesObjet(principale->objet), 3);
  // Grace pitches are kept relative to the main note, here -5.
  EXPECT_EQ(AppogiaturesLues(principale->objet)[0].PitchOffset, 62 - 67);
}

TEST_F(Quantification, ThreeTripletQuartersAreRecognised) {
  Regle({3, 1, 0, 100, 0, 0});
  // A triplet quarter is 40320 * 2 / 3 = 26880, and three of them fill a half, 80640, where the
  // fourth note starts.
  Joue({{0, 26880}, {26880, 26880}, {53760, 26880}, {80640, 40320}});
  const std::vector<std::pair<int32_t, int32_t>> attendu = {{0, 26880}, {26880, 26880}, {53760, 26880}};
  std::vector<std::pair<int32_t, int32_t>> ecrites = Ecrites();
  ecrites.resize(3);
  EXPECT_EQ(ecrites, attendu);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(notes[i].evenement.ratio, 35);
    EXPECT_EQ(notes[i].evenement.ratio2 & 0x06, 0x02);
  }
  // Without a note after them the last one fills up to the step.
  Joue({{0, 26880}, {26880, 26880}, {53760, 26880}});
  EXPECT_EQ(notes[2].dureeQuantifiee, 40320);
  EXPECT_EQ(notes[2].evenement.ratio, 17);
}

TEST_F(Quantification, ArticulationsFollowThePlayedRatio) {
  Regle({3, 0, 0, 100, 1, 0});
  // The first note sounds for 16000 of 40320 ticks, about 40 %, but is written as a full quarter
  // and carries the mark. The second is held for its whole length and gets no object at all.
  Joue({{0, 16000}, {40320, 40320}});
  EXPECT_EQ(notes[0].dureeQuantifiee, 40320);
  ASSERT_NE(notes[0].objet, nullptr);
  EXPECT_EQ(NbMarquesObjet(notes[0].objet), 1);
  EXPECT_EQ(GetMarqueListe(notes[0].objet->marques, 0)->Type, 60);
  EXPECT_EQ(notes[1].objet, nullptr);
}

TEST_F(Quantification, PercussionCutsLongNotesAndAddsNothing) {
  Regle({3, 0, 1, 100, 1, 1});
  // The first note is as short as the grace notes above and the last is far shorter than a written
  // value, yet with percussion on neither gives a grace note or a mark.
  Joue({{0, 2520}, {2520, 60000}, {80640, 1000}}, true);
  EXPECT_EQ(notes[1].evenement.duration, 40320);
  for (const NoteAQuantifier& n : notes) {
    EXPECT_EQ(n.principale, 0);
    EXPECT_EQ(n.objet, nullptr);
  }
}

TEST_F(Quantification, HumanTimedQuartersAndEighthsComeOutWritten) {
  // Starts stray by at most 700 ticks and lengths by at most 2320. 61000, for example, is 520 past
  // grid index 3 and falls back to 60480.
  Joue({{700, 39000}, {40000, 19000}, {61000, 20000}, {80200, 41000}, {121500, 38000}});
  const std::vector<std::pair<int32_t, int32_t>> attendu = {
      {0, 40320}, {40320, 20160}, {60480, 20160}, {80640, 40320}, {120960, 40320}};
  EXPECT_EQ(Ecrites(), attendu);
}

}  // namespace t_quantification
}  // namespace
