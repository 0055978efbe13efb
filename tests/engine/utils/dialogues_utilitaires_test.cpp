// Mouse tracking while the button is held, over the platform's mouse state.
#include <gtest/gtest.h>

#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/Interruption.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/utils/Accompagnements.h"
#include "engine/score/Document.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "support/SourisMinutee.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/windows/IxelKeyMap.h"

using namespace testsupport;

namespace {

class SuiviSouris : public ::testing::Test {
 protected:
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
  }
};

// The keys typed into the number box, and what the entry gives for them.
TEST(SaisieEntier, TheTypedNumberReplacesTheValueAndEscapeKeepsIt) {
  testsupport::CurrentDrawingPort port;
  struct Cas {
    const char* touches;
    int16_t attendu;
    char fin;
  } cas[] = {
      {"150\r", 150, 13},       // the first digit replaces the shown 100
      {"\b\b5\x03", 15, 3},   // backspace edits the shown value; Enter ends
      {"42\x1b", 100, 27},      // Escape gives the value back
      {"-7\t", -7, 9},          // a sign first
      {"9999999\r", 32767, 13},  // held to 16 bits (six digits at most)
      {"\b\b\b\r", 100, 13},  // an empty entry keeps the value
  };
  const Rect r{10, 10, 24, 60};
  for (const Cas& c : cas) {
    FlushEvents(everyEvent, 0);
    for (const char* k = c.touches; *k != 0; ++k) PostEvent(keyDown, static_cast<uint8_t>(*k));
    char fin = -1;
    EXPECT_EQ(SaisitEntierRect(&r, 0, 100, &fin, nullptr), c.attendu) << c.touches;
    EXPECT_EQ(fin, c.fin) << c.touches;
  }
  FlushEvents(everyEvent, 0);
}

TEST_F(SuiviSouris, StillDownWaitReadsTheButtonAndTheMouse) {
  Point m{};
  EXPECT_FALSE(StillDownWait(&m));
  {
    SourisMinutee souris(Point{20, 30}, 1, {{40, Point{25, 35}, 1}, {60, Point{25, 35}, 0}});
    ASSERT_TRUE(StillDownWait(&m));
    EXPECT_EQ(m.v, 20);
    EXPECT_EQ(m.h, 30);
    int32_t tours = 0;
    while (StillDownWait(&m)) ++tours;
    EXPECT_EQ(m.v, 25);
    EXPECT_EQ(m.h, 35);
    EXPECT_GT(tours, 5);  // about 1 ms a turn
  }
}

TEST_F(SuiviSouris, TrackUntilReleaseReturnsOnAMoveOrTheRelease) {
  {
    SourisMinutee souris(Point{20, 30}, 1, {{30, Point{21, 30}, 1}, {30, Point{21, 30}, 0}});
    Point p{20, 30};
    TrackUntilRelease(&p);
    EXPECT_EQ(p.v, 21);
    EXPECT_EQ(p.h, 30);
    // No point: the move does not end the wait, the release does.
    TrackUntilRelease();
    EXPECT_FALSE(StillDownWait(nullptr));
  }
  Point p{1, 1};
  UpdatePlatformInputState(0, Point{5, 6}, 0);
  TrackUntilRelease(&p);
  EXPECT_EQ(p.v, 5);
  EXPECT_EQ(p.h, 6);
}

TEST_F(SuiviSouris, SetPositionsStandInForTheMouseUntilCleared) {
  UpdatePlatformInputState(0, Point{0, 0}, 1);
  const Point chemin[3] = {{1, 2}, {3, 4}, {5, 6}};
  SetSuiviSouris(chemin, 3);
  Point m{};
  ASSERT_TRUE(StillDownWait(&m));
  EXPECT_EQ(m.h, 2);
  Point p{1, 2};
  TrackUntilRelease(&p);
  EXPECT_EQ(p.h, 4);
  TrackUntilRelease();
  EXPECT_FALSE(StillDownWait(&m));
  SetSuiviSouris(nullptr, 0);
  EXPECT_TRUE(StillDownWait(&m));  // the real button again
}

}  // namespace

namespace {

// The click count and the timed wait: no double click without clicks, and neither wait
// lasts once its end or a button has come.
TEST_F(SuiviSouris, ClickCountsAndTimedWaits) {
  EXPECT_EQ(GetExtraClicks(), 0);
  SetExtraClicks(1);
  EXPECT_EQ(GetExtraClicks(), 1);
  SetExtraClicks(-1);
  EXPECT_EQ(GetExtraClicks(), 0);
  const uint32_t avant = TickCount();
  WaitTicksOrClick(0);
  UpdatePlatformInputState(0, Point{0, 0}, 1);
  WaitTicksOrClick(600);  // 10 s unless the button ends it
  EXPECT_LE(TickCount() - avant, 60u);
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  WaitMouseRelease();
}

}  // namespace

namespace {

int16_t gModeEdition = 1;

// Option placement follows the Option key and the edit mode, and automatic placement turns it off.
TEST_F(SuiviSouris, OptionPlacementNeedsTheOptionKeyOutsideInsertion) {
  RappelsOutilsSouris r{};
  r.modeEdition = [] { return gModeEdition; };
  InstalleRappelsOutilsSouris(r);
  const bool avant = EditePositionnementAuto();
  const struct {
    bool automatique, option;
    int16_t mode;
    bool attendu;
  } cas[] = {
      {false, true, 4, true},  {false, true, 1, false}, {false, true, 5, false},  // 5 is insertion with bit 4
      {false, false, 4, false}, {true, true, 4, false},  {false, true, 2, true},
  };
  for (const auto& c : cas) {
    SetEditePositionnementAuto(c.automatique);
    SetKeyCodeDown(kToucheOption, c.option);
    gModeEdition = c.mode;
    EXPECT_EQ(IsOptionPlacementActive(), c.attendu) << c.automatique << c.option << c.mode;
  }
  SetKeyCodeDown(kToucheOption, false);
  SetEditePositionnementAuto(avant);
  InstalleRappelsOutilsSouris(RappelsOutilsSouris{});
}

// Without a staff the measure dialog edits the first staff of the best kind; a score with none
// of those kinds never reaches the dialog.
class ReglageMesureSansPortee : public ScoreFixture {
 protected:
  static inline int gAppels = 0;
  static inline PorteeHandle gEditee = nullptr;
  void SetUp() override {
    gAppels = 0;
    gEditee = nullptr;
    DialogHooks h = GetDialogHooks();
    h.reglageMesure = [](ParamsReglageMesure* p) {
      ++gAppels;
      gEditee = p->staff;
      return true;
    };
    InstallDialogHooks(h);
  }
  void TearDown() override {
    InstallDialogHooks(DialogHooks{});
    ScoreFixture::TearDown();
  }
};

TEST_F(ReglageMesureSansPortee, TheFirstStaffOfTheBestKindIsEdited) {
  MakeScore(2);
  ParamsReglageMesure p;
  p.score = score;
  EXPECT_FALSE(DialogueReglageMesure(&p));
  EXPECT_EQ(gAppels, 0);
  AddStaff({}, TypePorteeAudio);
  EXPECT_FALSE(DialogueReglageMesure(&p));
  EXPECT_EQ(gAppels, 0);
  PorteeHandle batterie = AddStaff({}, TypePorteeBatterie);
  PorteeHandle sansArmure = AddStaff({}, TypePorteeSansArmure);
  EXPECT_TRUE(DialogueReglageMesure(&p));
  EXPECT_EQ(gEditee, sansArmure);
  p.staff = nullptr;
  PorteeHandle tab = AddStaff({}, TypePorteeTablature);
  PorteeHandle notes = AddStaff({}, TypePorteeNotation);
  AddStaff({}, TypePorteePlainChant);
  EXPECT_TRUE(DialogueReglageMesure(&p));
  EXPECT_EQ(gEditee, notes);
  // A staff given is kept.
  p.staff = batterie;
  EXPECT_TRUE(DialogueReglageMesure(&p));
  EXPECT_EQ(gEditee, batterie);
  EXPECT_NE(tab, nullptr);
}

// The staves a choice offers leave out hidden and tempo staves; the first standard staff skips
// the others.
class PorteesOffertes : public ScoreFixture {};
TEST_F(PorteesOffertes, HiddenAndTempoStavesAreNotOffered) {
  MakeScore(2);
  DocumentPartition doc{};
  doc.currentScore = score;
  EXPECT_EQ(PremierePorteeStandard(score), nullptr);
  EXPECT_EQ(ParcourtPorteesVisibles(&doc, nullptr), 0);
  AddStaff({}, TypePorteeTempo);
  PorteeHandle audio = AddStaff({}, TypePorteeAudio);
  PorteeHandle cachee = AddStaff({}, TypePorteeNotation);
  (*cachee)->hidden = 1;
  PorteeHandle notes = AddStaff({}, TypePorteeNotation);
  PorteeHandle batterie = AddStaff({}, TypePorteeBatterie);
  EXPECT_EQ(PremierePorteeStandard(score), cachee) << "hidden or not, the first of standard notes";
  EXPECT_EQ(ParcourtPorteesVisibles(&doc, nullptr), 3);
  EXPECT_EQ(ParcourtPorteesVisibles(&doc, [](PorteeHandle s) { return (*s)->kind == TypePorteeNotation; }), 1);
  EXPECT_EQ(ParcourtPorteesVisibles(nullptr, nullptr), 0);
  EXPECT_NE(audio, nullptr);
  EXPECT_NE(notes, batterie);
}

// A long generation stops at the user's stop request, or at a press on the transport's play
// button; a press elsewhere, or no button, lets it go on.
bool gSurBouton = false;
TEST_F(SuiviSouris, AGenerationStopsAtTheStopRequestOrAPressOnThePlayButton) {
  SetTestBoutonLectureGeneration([] { return gSurBouton; });
  gSurBouton = true;
  EXPECT_FALSE(GenerationInterrompue()) << "no button down";
  UpdatePlatformInputState(0, Point{10, 10}, 1);
  EXPECT_TRUE(GenerationInterrompue());
  gSurBouton = false;
  EXPECT_FALSE(GenerationInterrompue()) << "a press elsewhere";
  UpdatePlatformInputState(0, Point{10, 10}, 0);
  SimuleDemandeArret(1);
  EXPECT_TRUE(GenerationInterrompue());
  SimuleDemandeArret(-1);
  ResetInterruption();
  SetTestBoutonLectureGeneration(nullptr);
  EXPECT_FALSE(GenerationInterrompue());
}

}  // namespace
