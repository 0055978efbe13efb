// The player's transport and click dispatch: play permissions, the metronome press, the views
// and member-list modes, the time slider's loop marks, the about box and the value gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PlayerFixture.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "engine/playback/Playback.h"
#include "player/GluePlayer.h"
#include "support/FilesAndPrograms.h"
#include "support/ProgrammeTessaro.h"
#include "support/SortiesLecture.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

class TransportPlayer : public playertest::PortJoueur {
 protected:
  void SetUp() override {
    Installe();
    Ouvre(400, 500);
    testsupport::SortieSyntheMuette();
    const std::string path = dir.File("quatre.vor");
    ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
    ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
    PlugInDoDraw();
  }
  // The key map and the playing instance are shared beyond this object. Shift is let go and the
  // play stopped while the port still exists, hence before the base's own TearDown.
  void TearDown() override {
    SetKeyCodeDown(kShiftKeyCode, false);
    PlugInStop(p, 0);
    SetPlayerJouant(nullptr);
    PortJoueur::TearDown();
  }
  Point Centre(const Rect& r) const {
    // A Point takes the vertical coordinate first, which is easy to swap by mistake.
    return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  }
  Point Bouton(int16_t b) {
    // Slots are valid only after the layout is computed. EXPECT is used since ASSERT cannot stand
    // in a function that returns a value.
    EXPECT_TRUE(RecomputeToolbar(p));
    return Centre(RectBoutonBarre(p, p->buttons[b].slot));
  }
};

TEST(TransportDecisions, MetronomePressesViewsAndMemberModes) {
  // Thirty ticks divide the outcomes: a release before that gives 1, a press still held beyond
  // gives 2, and at exactly 30 the answer is 0, released or not.
  const struct {
    uint32_t ticks;
    bool released;
    int16_t issue;
  } appuis[] = {{29, true, 1}, {30, true, 0}, {30, false, 0}, {31, false, 2}, {0, true, 1}};
  for (const auto& a : appuis)
    EXPECT_EQ(IssueAppuiMetronome(a.ticks, a.released), a.issue) << a.ticks << (a.released ? " released" : " held");

  // After the end of member `index` of 3.
  const struct {
    // -1 means nothing plays next. Mode 1 repeats the same member, 2 goes on and stops after the
    // last, 3 wraps from the last to the first, 4 is the random one, and 0 and 5 play nothing.
    int16_t mode;
    int32_t index, suivant;
  } fins[] = {{0, 0, -1}, {1, 2, 2}, {2, 1, 2}, {2, 2, -1}, {3, 2, 0}, {4, 0, 1}, {5, 0, -1}};
  for (const auto& f : fins) EXPECT_EQ(MembreApresFin(f.mode, f.index, 3, 1), f.suivant) << "mode " << f.mode;
  // With an empty list even the wrapping mode has nowhere to go and gives -1.
  EXPECT_EQ(MembreApresFin(3, 0, 0, 0), -1);

  PlayerInstance q{};
  std::vector<int16_t> modes;
  // Seven readings for six modes, so the last one shows the return from 5 to 0.
  for (int i = 0; i < 7; ++i, AvanceModeListe(&q)) modes.push_back(q.memberListMode);
  EXPECT_EQ(modes, (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 0}));
}

TEST_F(TransportPlayer, PlayNeedsPermissionAndTheViewsWrap) {
  p->playAllowed = 0;
  EXPECT_FALSE(PlugInPlay(p));
  EXPECT_EQ(GetPlayerJouant(), nullptr);
  p->playAllowed = 1;
  ASSERT_TRUE(PlugInPlay(p));
  EXPECT_TRUE(EstPartitionJouee(p->document->currentScore));
  // Another instance's play stops this one and makes it the one stopped last (the other has
  // no document: it does not play).
  PlayerInstance autre{};
  autre.playAllowed = 1;
  // The refused play still has an effect: the instance that was playing is stopped first, and only
  // then does the lack of a document end the attempt.
  EXPECT_FALSE(PlugInPlay(&autre));
  EXPECT_EQ(GetPlayerPrecedent(), p);
  EXPECT_EQ(GetPlayerJouant(), nullptr);
  EXPECT_FALSE(EstPartitionJouee(p->document->currentScore));

  p->viewCount = 3;
  // Views run from -1 to viewCount - 1. With 3 views a step back from -1 lands on 2, a step on
  // from 2 returns to -1, and each change goes to page 1.
  p->currentView = -1;
  p->page = 2;
  PlugInVueSuivante(p, -1);
  EXPECT_EQ(p->currentView, 2);
  EXPECT_EQ(p->page, 1);
  PlugInVueSuivante(p, 1);
  EXPECT_EQ(p->currentView, -1);
  PlugInVueSuivante(p, 1);
  EXPECT_EQ(p->currentView, 0);
}

namespace {

// The metronome staves' play switches (-1: none).
int TrpSwitchMetronome(PartitionHandle score) {
  int on = -1;
  for (int32_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if ((*staff)->kind != -1) continue;
    // A staff counts as on only when both switches are set. Staves that disagree give 2, which
    // matches neither the 0 nor the 1 the callers expect, so a half-made change is noticed.
    const int here = (*staff)->playbackSwitch1 != 0 && (*staff)->playbackSwitch2 != 0 ? 1 : 0;
    if (on >= 0 && on != here) return 2;
    on = here;
  }
  return on;
}

}  // namespace

TEST_F(TransportPlayer, PlayAddsTheMetronomeAndCountsInOnlyAtAFreshStart) {
  PartitionHandle score = p->document->currentScore;
  ASSERT_EQ(TrpSwitchMetronome(score), -1);
  // The settings are made on the instance before playing; the play itself carries them to the
  // score, the toolbar and the count-in.
  p->metronomeOn = 1;
  p->metronomeBars = 2;
  p->viewFilter = 1;
  ASSERT_TRUE(PlugInPlay(p));
  EXPECT_EQ(TrpSwitchMetronome(score), 1);
  EXPECT_EQ((*score)->metronomeActif, 1);
  EXPECT_EQ(p->buttons[12].state, 1);
  EXPECT_EQ(GetReglageDecompte(), 2);
  EXPECT_EQ((*score)->jeuPorteesVisibles, 1);

  // Off while playing: the staves stay, silent; no count-in.
  const int32_t portees = (*score)->staffCount;
  SetMetronomePlayer(p, false);
  EXPECT_EQ((*score)->staffCount, portees);
  EXPECT_EQ(TrpSwitchMetronome(score), 0);
  EXPECT_EQ((*score)->metronomeActif, 0);
  EXPECT_EQ(p->buttons[12].state, 0);
  EXPECT_EQ(GetReglageDecompte(), 0);

  // A resume counts nothing in, even with the metronome on.
  PlugInPause(p);
  // A place other than 0 is what makes the next play a resume. The resume uses it up, so it reads
  // 0 afterwards.
  ASSERT_NE(p->pausedPosition, 0);
  SetMetronomePlayer(p, true);
  EXPECT_EQ(GetReglageDecompte(), 0);
  ASSERT_TRUE(PlugInPlay(p));
  EXPECT_EQ(p->pausedPosition, 0);
  EXPECT_EQ(GetReglageDecompte(), 0);
  EXPECT_EQ(TrpSwitchMetronome(score), 1);
  EXPECT_EQ((*score)->staffCount, portees);
}

TEST_F(TransportPlayer, AFreshPlayLoopsOverTheMeasuresElseTheTimesOnce) {
  PartitionHandle score = p->document->currentScore;
  ASSERT_GE((*score)->measureCount, 3);
  const int32_t m1 = GetTempsDebutMesure(score, 1), m3 = GetTempsDebutMesure(score, 3);
  // Measures win when their end is not before their start, otherwise the times are used if they
  // are in order, otherwise there is no loop. Both ends are included, so measures 1 to 2 finish
  // one tick before measure 3 starts.
  const struct {
    int16_t debut, fin;
    int32_t tempsDebut, tempsFin;
    bool boucle;
    int32_t plageDebut, plageFin;
  } cas[] = {
      {1, 2, -1, -1, true, m1, m3 - 1},         // measures, the end one included
      {-1, -1, m1, m3 - 1, true, m1, m3 - 1},   // times when no measures
      {2, 1, m1, m3 - 1, true, m1, m3 - 1},     // an end before the start: the times
      {-1, -1, -1, -1, false, 0, 0},            // no loop
      {-1, -1, m3, m1, false, 0, 0},            // empty times
  };
  for (const auto& c : cas) {
    // A full stop between rows makes each play a fresh one; a resume could keep the former row's
    // range.
    PlugInStop(p, 0);
    p->loopStart = c.debut;
    p->loopEnd = c.fin;
    p->loopTimeStart = c.tempsDebut;
    p->loopTimeEnd = c.tempsFin;
    ASSERT_TRUE(PlugInPlay(p)) << c.debut << " " << c.tempsDebut;
    EXPECT_FALSE(GetBouclePlayer());
    EXPECT_EQ(GetEtatLecture().boucle.load(), c.boucle) << c.debut << " " << c.tempsDebut;
    EXPECT_EQ(GetTypeLecture(), c.boucle ? 1 : 0);
    // Rows without a loop have no range to compare.
    if (!c.boucle) continue;
    int32_t debut = 0, fin = 0;
    GetPlageLecture(&debut, &fin);
    EXPECT_EQ(debut, c.plageDebut) << c.debut << " " << c.tempsDebut;
    EXPECT_EQ(fin, c.plageFin) << c.debut << " " << c.tempsDebut;
  }
}

TEST_F(TransportPlayer, AViewChangeReloadsTheDocumentAndAPlayGoesOn) {
  p->viewCount = 1;
  ASSERT_TRUE(PlugInPlay(p));
  const int32_t avant = GetTempsDebutMesure(p->document->currentScore, 2);
  // The play is moved to the start of measure 2 so there is a known place to come back to after
  // the reload.
  SetPositionSiLecture(avant);
  ASSERT_GE(GetPositionLecture(), avant);
  PlugInVueSuivante(p, 1);
  EXPECT_EQ(p->currentView, 0);
  ASSERT_NE(p->document, nullptr);
  EXPECT_EQ(GetPlayerJouant(), p);
  // The reload may replace the document, so its score is looked up again instead of being kept
  // from before the change.
  ASSERT_TRUE(EstPartitionJouee(p->document->currentScore));
  // Back a little before the place reached (the play runs on meanwhile).
  EXPECT_GE(GetPositionLecture(), std::max(avant - 35000, 0));
  EXPECT_LT(GetPositionLecture(), avant);
  EXPECT_EQ(p->pausedPosition, 0);

  // Stopped, the reload starts nothing.
  PlugInStop(p, 0);
  // With a single view, the step on from view 0 wraps to -1. It goes through the same reload, this
  // time with no play to take up again.
  PlugInVueSuivante(p, 1);
  EXPECT_EQ(p->currentView, -1);
  ASSERT_NE(p->document, nullptr);
  EXPECT_FALSE(EstPartitionJouee(p->document->currentScore));
  EXPECT_EQ(p->page, 1);
}

TEST_F(TransportPlayer, TheAboutBoxTakesOnlyTheClickThatClosesIt) {
  const Point play = Bouton(1);
  p->aboutPending = 1;
  // The first click lands on the play button but is used up by closing the box; only the second,
  // at the same point, starts the play.
  PlayerClick(play);
  EXPECT_EQ(p->aboutPending, 0);
  EXPECT_EQ(GetPlayerJouant(), nullptr);
  PlayerClick(play);
  EXPECT_EQ(GetPlayerJouant(), p);
}

TEST_F(TransportPlayer, ShiftClicksOnTheSliderMoveTheLoopMarks) {
  ASSERT_TRUE(p->timeSliderShown);
  const Rect s = RectCurseurTemps(p);
  ASSERT_GT(s.right - s.left, 8);
  p->measureCount = 4;
  const int16_t v = static_cast<int16_t>((s.top + s.bottom) / 2);
  // Gives the middle of the m-th of four equal parts of the track, which is the slider's width
  // less 8. On a width of 108, measure 2 lies at 100 * 5 / 8 = 62 from the left.
  auto h = [&](int m) { return static_cast<int16_t>(s.left + (s.right - s.left - 8) * (2 * m + 1) / 8); };
  EXPECT_EQ(MesureSousCurseurTemps(p, h(2)), 2);
  // Both extremes stay within the measures: the left edge gives the first, 0, and the right edge
  // the last, 3 of 4.
  EXPECT_EQ(MesureSousCurseurTemps(p, s.left), 0);
  EXPECT_EQ(MesureSousCurseurTemps(p, s.right), 3);
  // Both marks start on the same measure, so one click before it and one after it show which mark
  // each side moves.
  p->loopStart = 2;
  p->loopEnd = 2;
  SetKeyCodeDown(kShiftKeyCode, true);
  PlayerClick(Point{v, h(1)});  // before the start: the start moves
  EXPECT_EQ(p->loopStart, 1);
  EXPECT_EQ(p->loopEnd, 2);
  PlayerClick(Point{v, h(3)});  // elsewhere: the end
  EXPECT_EQ(p->loopStart, 1);
  EXPECT_EQ(p->loopEnd, 3);
  SetKeyCodeDown(kShiftKeyCode, false);

  // A loop drag longer than 10 ticks orders the marks and loops; a click removes the loop.
  p->loopStart = 3;
  p->loopEnd = 1;
  FinGlisseBoucle(p, 11);
  EXPECT_EQ(p->loopStart, 1);
  EXPECT_EQ(p->loopEnd, 3);
  EXPECT_EQ(p->loopOn, 1);
  FinGlisseBoucle(p, 10);
  EXPECT_EQ(p->loopStart, -1);
  EXPECT_EQ(p->loopEnd, -1);
  EXPECT_EQ(p->loopOn, 0);
}

TEST_F(TransportPlayer, ATimeSliderPressIsTrackedInIdleAndPlaysFromWhereItIsReleased) {
  const Rect s = RectCurseurTemps(p);
  ASSERT_GT(s.right - s.left, 8);
  const int16_t v = static_cast<int16_t>((s.top + s.bottom) / 2);
  PlayerClick(Point{v, static_cast<int16_t>(s.left + 2)});
  ASSERT_EQ(p->trackingCallback, TimeSliderTracking) << "the press installs the drag";
  EXPECT_EQ(GetPlayerJouant(), nullptr) << "nothing plays before the release";
  // Dragged to the middle, released there: the play starts near the middle of the four beats.
  const Point milieu{v, static_cast<int16_t>(s.left + (s.right - s.left - 8) / 2)};
  // The first call reports the button still down at the new place, the second its release there.
  // The release ends the tracking, clears the busy state and starts the play.
  SuitSourisMixeur(p, true, milieu);
  SuitSourisMixeur(p, false, milieu);
  EXPECT_EQ(p->trackingCallback, nullptr);
  EXPECT_EQ(p->busy, 0);
  ASSERT_EQ(GetPlayerJouant(), p);
  const int32_t fin = p->endTick;
  // The limits are wide, a quarter and three quarters of the length, because the play runs on
  // while the position is read.
  EXPECT_GT(GetPositionLecture(), fin / 4);
  EXPECT_LT(GetPositionLecture(), 3 * fin / 4);
}

TEST_F(TransportPlayer, AGaugeGoesAtItsDeadlineWithoutInput) {
  p->valuePopupRect = Rect{0, 0, 20, 100};
  p->valuePopupDeadline = 1000;
  // The deadline itself already counts as passed: 999 keeps the gauge, 1000 removes it. A deadline
  // of 0 then means no gauge, so a later call reports nothing.
  EXPECT_FALSE(ExpireJaugeValeur(p, 999));
  EXPECT_EQ(p->valuePopupDeadline, 1000u);
  EXPECT_TRUE(ExpireJaugeValeur(p, 1000));
  EXPECT_EQ(p->valuePopupDeadline, 0u);
  EXPECT_FALSE(ExpireJaugeValeur(p, 5000));
}

}  // namespace

namespace {

// A file of three tunes in the player, its list in a mode.
class ListeMembres : public playertest::PortJoueur {
 protected:
  void SetUp() override {
    Installe();
    Ouvre(400, 500);
    testsupport::SortieSyntheMuette();
    const std::string path = dir.File("trois.abc");
    ASSERT_TRUE(testsupport::WriteFileText(path, "X:1\nT:One\nM:4/4\nL:1/4\nK:C\nCDEF|\n\nX:2\nT:Two\nM:4/4\nL:1/4\nK:C\n"
                                                 "GABc|\n\nX:3\nT:Three\nM:4/4\nL:1/4\nK:C\ncBAG|\n"));
    ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
    // Each X: header starts a tune, so the file has three members, numbered from 1 in
    // memberNumber.
    ASSERT_EQ(NbMembresPlayer(p), 3);
    PlugInDoDraw();
  }
  void TearDown() override {
    PlugInStop(p, 0);
    SetPlayerJouant(nullptr);
    PortJoueur::TearDown();
  }
  // The play of the shown member ends; the idle task goes on as the list's mode says.
  void Fin() {
    // Ending the play does not choose the next tune by itself; that happens in the idle call, so
    // the two must come in this order.
    StoppeLecture(1, 0);
    PlayerIdle();
  }
  // The instance must be the playing one and its present score the one played: after a change of
  // tune, either could hold without the other.
  bool Joue() const { return GetPlayerJouant() == p && p->document != nullptr && EstPartitionJouee(p->document->currentScore); }
};

}  // namespace

TEST_F(ListeMembres, TheEndOfATunePlaysTheNextAsTheModeSays) {
  struct Cas {
    // Tunes are numbered from 1 here, while the selecting call counts from 0, hence the - 1 below.
    // Mode 5 moves on to tune 2 without playing it, unlike mode 0, which stays on its tune.
    int16_t mode, depuis, ensuite;
    bool joue;
  };
  for (const Cas& c : {Cas{2, 1, 2, true}, Cas{2, 3, 3, false}, Cas{3, 3, 1, true}, Cas{1, 2, 2, true}, Cas{0, 1, 1, false},
                       Cas{5, 1, 2, false}}) {
    if (p->memberNumber != c.depuis) {
      ASSERT_TRUE(SelectionneMembrePlayer(p, c.depuis - 1));
    }
    p->memberListMode = c.mode;
    // A pending transposition must be gone after the tune's end in every row, even where the same
    // tune stays shown.
    p->transposeRequest = 2;
    ASSERT_TRUE(PlugInPlay(p)) << "mode " << c.mode;
    Fin();
    EXPECT_EQ(p->memberNumber, c.ensuite) << "mode " << c.mode << " from " << c.depuis;
    EXPECT_EQ(Joue(), c.joue) << "mode " << c.mode << " from " << c.depuis;
    EXPECT_EQ(p->transposeRequest, 0);
    PlugInStop(p, 0);
  }
  // At random: a tune of the file, played.
  p->memberListMode = 4;
  ASSERT_TRUE(PlugInPlay(p));
  Fin();
  // The draw is not fixed, so only its range can be checked; the tune just played may come up
  // again.
  EXPECT_GE(p->memberNumber, 1);
  EXPECT_LE(p->memberNumber, 3);
  EXPECT_TRUE(Joue());
}
