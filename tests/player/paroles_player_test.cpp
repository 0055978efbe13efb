// The player's lyrics view: the count-down's seconds, the proposed file name, the karaoke bar's
// grip limits, and with a sung score the mode's button, the text and the balance's volumes.
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "player/GluePlayer.h"
#include "support/FilesAndPrograms.h"
#include "support/SortiesLecture.h"
#include "engine/playback/EtatLecture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

TEST(ParolesDecisions, CountDownFileNameAndBarHeight) {
  // Remaining ms in turn, the seconds shown (-1 none).
  const struct {
    int32_t remaining, shown;
  } pas[] = {{4000, -1}, {7900, 7}, {6100, 6}, {2500, 2}, {0, -1}, {3000, -1}, {5000, -1}, {5001, 5}};
  // One total runs through every row, so their order matters: 4000 shows nothing because no
  // count-down is running, while 2500 shows 2 because 7900 started one. The 0 ends it, so 3000
  // shows nothing again. Only more than 5000 ms starts a count: 5000 does not, 5001 does. Seconds
  // are cut, not rounded: 7900 gives 7.
  int32_t total = 0;
  for (const auto& c : pas) EXPECT_EQ(SecondesCompteARebours(&total, c.remaining), c.shown) << c.remaining;

  // The name is the document's without folder and last extension (a.b.vor gives a.b), then the
  // staff's name if it has one, then "(n-count)" only when count is above 1. In "S/A: 1?" the
  // slash, colon and question mark each become a dash.
  const struct {
    const char *doc, *staff;
    int16_t n, count;
    const char* name;
  } noms[] = {{"/music/song.xml", "Soprano", 2, 3, "song Soprano (2-3).txt"},
              {"song.xml", "", 1, 1, "song.txt"},
              {"a.b.vor", "S/A: 1?", 1, 1, "a.b S-A- 1-.txt"},
              {"noext", "Alto", 1, 2, "noext Alto (1-2).txt"}};
  for (const auto& c : noms) {
    char out[256];
    NomFichierParoles(c.doc, c.staff, c.n, c.count, out, sizeof out);
    EXPECT_STREQ(out, c.name);
  }

  // Heights are held between 8 and 64: 500 is cut to 64, -40 raised to 8, and values inside the
  // limits are kept.
  for (const auto& [asked, kept] : {std::pair{500, 64}, {-40, 8}, {8, 8}, {30, 30}}) {
    SetKaraokeBarHeight(asked);
    PlayerInstance q{};
    q.hasLyrics = q.lyricsMode = 1;
    // This is the address of q, not of a text record, so the check holds only while the height
    // needs no more than a handle that is not null.
    q.lyricsText = reinterpret_cast<TERec**>(&q);  // a text is there: the bar shows
    EXPECT_EQ(KaraokeBarHeight(&q), kept) << asked;
  }
  // The height is kept outside the instance and outlives it. The button test further down expects
  // 34, so it is put back here.
  SetKaraokeBarHeight(34);
}

// Loads a two-voice song in which only the first voice has words, so staff 0 is the sung one and
// staff 1 the accompaniment.
class ParolesPlayer : public playertest::PortJoueur {
 protected:
  void SetUp() override {
    Installe();
    Ouvre(400, 400);
    testsupport::SortieSyntheMuette();
    const std::string path = dir.File("chant.abc");
    // Eight two-letter syllables sit on eight quarter notes. Syllable k, counted from 0, therefore
    // starts at k quarters and at character 3k of the text, which the follow and loop cases rely
    // on.
    ASSERT_TRUE(testsupport::WriteFileText(path, "X:1\nT:Song\nM:4/4\nL:1/4\nK:C\nV:1\ncdef|gabc'|\nw:la la la la lo lo lo lo\n"
                                                 "V:2\nC,D,E,F,|G,A,B,C|\n"));
    ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
    PlugInDoDraw();
  }
  void TearDown() override {
    // The balance is not part of the instance, so the even setting, 1024, is put back for whatever
    // runs next.
    SetLyricsBalance(1024, true);
    PortJoueur::TearDown();
  }
  // Goes through the document at each call rather than keeping a score handle, so it reads the
  // volume as it stands after the latest balance change.
  int16_t Volume(int16_t i) {
    PartitionHandle score = p->document->currentScore;
    return (*(*score)->staves[i])->volume;
  }
};

TEST_F(ParolesPlayer, TheButtonShowsTheTextAndTheBalanceSetsTheVolumes) {
  ASSERT_TRUE(p->hasLyrics);
  // Two staves are loaded but only one carries words, and only that one counts.
  ASSERT_EQ(p->lyricsStaffCount, 1);
  // The toolbar is laid out first because the click position is computed from the button's slot.
  // The press then goes through the player's own click dispatch, not straight to the mode's
  // toggle.
  ASSERT_TRUE(RecomputeToolbar(p));
  ASSERT_TRUE(p->buttons[24].visible);
  const Rect b = RectBoutonBarre(p, p->buttons[24].slot);
  PlayerClick(Point{static_cast<int16_t>((b.top + b.bottom) / 2), static_cast<int16_t>((b.left + b.right) / 2)});
  ASSERT_TRUE(p->lyricsMode);
  ASSERT_NE(p->lyricsText, nullptr);
  EXPECT_GT((*p->lyricsText)->length, 8);
  EXPECT_EQ(KaraokeBarHeight(p), 34);
  EXPECT_TRUE(FollowLyrics(p, 10));

  // Lyrics staff 0, the other 1, both at their default 127.
  const struct {
    // At 1024 both sides keep their full volume, and moving off it lowers one side only. Toward 0
    // the sung staff fades: 127 * 512 / 1024 = 63.5, expected as 64. Toward 2047 the other staff
    // fades to 0.
    int16_t balance, chant, autres;
  } cas[] = {{1024, 127, 127}, {0, 0, 127}, {2047, 127, 0}, {512, 64, 127}};
  for (const auto& c : cas) {
    SetLyricsBalance(c.balance, true);
    ASSERT_TRUE(ApplyLyricsBalance(p)) << c.balance;
    EXPECT_EQ(Volume(0), c.chant) << c.balance;
    // The mixer's entry must agree with the staff, otherwise its slider would show a volume other
    // than the one applied.
    EXPECT_EQ(EntreeMixeurAt(p, 0)->volume, c.chant);
    EXPECT_EQ(Volume(1), c.autres) << c.balance;
  }
  // Switched off, or outside lyrics mode: nothing is applied.
  SetLyricsBalance(0, false);
  EXPECT_FALSE(ApplyLyricsBalance(p));
  SetLyricsBalance(0, true);
  // The balance is switched on again just before, so the refusals that follow come from leaving
  // lyrics mode and not from the switch.
  ToggleLyricsMode(p);
  EXPECT_FALSE(FollowLyrics(p, 10));
  EXPECT_FALSE(ApplyLyricsBalance(p));
}

// Length of a quarter note in score time; the songs here use L:1/4, so the n-th note, counted from
// 0, starts at n times this value.
constexpr int32_t kNoireParoles = 40320;

struct LigneDessinee {
  int calls = 0;
  PorteeRecord** staff = nullptr;
  int32_t time = -1;
  Rect band{};
};
// The drawing callback captures nothing, so what it receives is recorded in this global. It
// outlives a test and has to be reset before use.
LigneDessinee gLigneDessinee;

// The header band: the jukebox's drawing of the line sung at the time, once per time unless
// forced; without it the band is filled plain.
TEST_F(ParolesPlayer, TheHeaderBandDrawsTheLineOfItsTimeThroughTheJukebox) {
  // The whole set of callbacks is saved, one member is replaced in a copy, and the saved set is
  // installed again at the end, so the other callbacks stay as they were.
  const RappelsParolesPlayer avant = GetRappelsParolesPlayer();
  RappelsParolesPlayer r = avant;
  r.dessineLigne = [](PorteeRecord** staff, int32_t time, const Rect* band) {
    ++gLigneDessinee.calls;
    gLigneDessinee.staff = staff;
    gLigneDessinee.time = time;
    gLigneDessinee.band = *band;
  };
  InstalleRappelsParolesPlayer(r);
  gLigneDessinee = LigneDessinee{};
  ToggleLyricsMode(p);
  ASSERT_GT(LyricsHeaderHeight(p), 8);
  // Entering lyrics mode may already have drawn the band, so calls are counted from here rather
  // than from zero.
  const int avantDessin = gLigneDessinee.calls;
  DrawLyricsHeader(p, true, 3 * kNoireParoles);
  EXPECT_EQ(gLigneDessinee.calls, avantDessin + 1);
  EXPECT_EQ(gLigneDessinee.staff, (*p->document->currentScore)->staves[0]);
  EXPECT_EQ(gLigneDessinee.time, 3 * kNoireParoles);
  EXPECT_EQ(gLigneDessinee.band.bottom - gLigneDessinee.band.top, LyricsHeaderHeight(p));
  // Same time and not forced: the count must stay. The forced call after it, again at the same
  // time, must raise it.
  DrawLyricsHeader(p, false, 3 * kNoireParoles);
  EXPECT_EQ(gLigneDessinee.calls, avantDessin + 1);
  DrawLyricsHeader(p, true, 3 * kNoireParoles);
  EXPECT_EQ(gLigneDessinee.calls, avantDessin + 2);
  InstalleRappelsParolesPlayer(avant);
  // With the saved callbacks back, a forced draw at a new time no longer reaches the recorder, so
  // the count stays at two.
  DrawLyricsHeader(p, true, 10);
  EXPECT_EQ(gLigneDessinee.calls, avantDessin + 2);
}

TEST_F(ParolesPlayer, TheFollowHighlightsEachSyllableAndGrowsTowardIt) {
  ToggleLyricsMode(p);
  ASSERT_NE(p->lyricsText, nullptr);
  // Ticks, then the characters lit: the syllable without its trailing blank.
  const struct {
    // Syllable k lights characters 3k to 3k + 1, both included: 3 quarters exactly is already
    // syllable 3, so 9 to 10. The last row goes back from the fifth syllable to the third, since
    // the follow must also cope with a jump backwards.
    int32_t t, first, last;
  } cas[] = {{10, 0, 1}, {kNoireParoles + 10, 3, 4}, {3 * kNoireParoles, 9, 10}, {4 * kNoireParoles + 5, 12, 13},
             {2 * kNoireParoles, 6, 7}};
  for (const auto& c : cas) {
    ASSERT_TRUE(FollowLyrics(p, c.t));
    // The starting -2 is no character position, so a call that left these unwritten would fail the
    // comparison.
    int32_t a = -2, b = -2;
    Rect peint{};
    PlageSurligneeParoles(&a, &b, &peint);
    EXPECT_EQ(a, c.first) << c.t;
    EXPECT_EQ(b, c.last) << c.t;
    Rect cible{};
    // The end of a TextEdit range is exclusive, hence last + 1 for a range whose last character is
    // included.
    TEGetSelectionBounds(c.first, c.last + 1, &cible, p->lyricsText);
    // The painted part starts short of the syllable and reaches it step by step, never past it.
    EXPECT_LT(peint.right, cible.right) << c.t;
    // Calling again at an unchanged time is what makes the highlight grow. The limit of 80 turns a
    // growth that stalls into a failed comparison instead of an endless loop.
    for (int k = 0; k < 80 && !EqualRect(&peint, &cible); ++k) {
      ASSERT_TRUE(FollowLyrics(p, c.t));
      PlageSurligneeParoles(nullptr, nullptr, &peint);
      ASSERT_LE(peint.right, cible.right);
      ASSERT_EQ(peint.top, cible.top);
    }
    EXPECT_TRUE(EqualRect(&peint, &cible)) << c.t;
  }
}

TEST_F(ParolesPlayer, ASelectionLoopsItsSyllablesAndAnEmptyOneEndsTheLoop) {
  ToggleLyricsMode(p);
  ASSERT_NE(p->lyricsText, nullptr);
  PartitionHandle score = p->document->currentScore;
  // The play kind is noted before the loop changes it, because ending the loop must bring back
  // this value and not a fixed one.
  const int16_t type = GetTypeLecture();
  // "la la la la lo ...": the second and third syllables.
  TESetSelect(3, 8, p->lyricsText);
  // Characters 3 to 7 cover syllables 1 and 2, so the loop runs from 1 quarter up to 3 quarters.
  // The instance stores the last tick included, 3 quarters - 1, while the score's selection stores
  // the end excluded, 3 quarters.
  BoucleSelectionParoles(p);
  EXPECT_EQ(p->loopTimeStart, kNoireParoles);
  EXPECT_EQ(p->loopTimeEnd, 3 * kNoireParoles - 1);
  EXPECT_EQ((*score)->selectionStart, kNoireParoles);
  EXPECT_EQ((*score)->selectionEnd, 3 * kNoireParoles);
  EXPECT_EQ((*score)->playbackOptions[OptionBoucleLecture], 1);
  EXPECT_EQ(GetTypeLecture(), 1);
  // Start and end are equal: a bare caret, even inside a syllable, means no loop, and the loop's
  // start goes to -1.
  TESetSelect(4, 4, p->lyricsText);
  BoucleSelectionParoles(p);
  EXPECT_EQ(p->loopTimeStart, -1);
  EXPECT_EQ((*score)->playbackOptions[OptionBoucleLecture], 0);
  EXPECT_EQ(GetTypeLecture(), type) << "the play kind given back";
}

TEST_F(ParolesPlayer, TheCountDownShowsBeforeALateFirstSyllable) {
  const std::string path = dir.File("tard.abc");
  // Three bars of rest (6 s at the default tempo) before the first syllable.
  ASSERT_TRUE(testsupport::WriteFileText(path, "X:1\nT:Late\nM:4/4\nL:1/4\nK:C\nz4|z4|z4|cdef|\nw:la la la la\n"));
  ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
  PlugInDoDraw();
  ToggleLyricsMode(p);
  ASSERT_NE(p->lyricsText, nullptr);
  ASSERT_TRUE(FollowLyrics(p, 10));
  // Three bars are 12 quarters in 6 s, so at tick 10 slightly less than 6000 ms remain. That is
  // above the 5000 needed to start a count-down.
  EXPECT_GT(p->lyricsCountDown, 5000);
  EXPECT_FALSE(EmptyRect(&p->lyricsCountDownRect));
  // Twelve quarters of rest put the first syllable at 12 quarters; 10 ticks later it is being
  // sung.
  ASSERT_TRUE(FollowLyrics(p, 12 * kNoireParoles + 10));
  EXPECT_TRUE(EmptyRect(&p->lyricsCountDownRect)) << "erased when the syllable starts";
  EXPECT_EQ(p->lyricsCountDown, 0);
}

TEST_F(ParolesPlayer, ThePageButtonsChooseTheLyricsStaff) {
  const std::string path = dir.File("duo.abc");
  ASSERT_TRUE(testsupport::WriteFileText(path, "X:1\nT:Duo\nM:4/4\nL:1/4\nK:C\nV:1\ncdef|\nw:la la la la\n"
                                               "V:2\nC,D,E,F,|\nw:do re mi fa\n"));
  ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
  PlugInDoDraw();
  ASSERT_EQ(p->lyricsStaffCount, 2);
  ToggleLyricsMode(p);
  ASSERT_NE(p->lyricsText, nullptr);
  // Takes the length from the text record, as the handle's characters need not end with a zero,
  // and reads p->lyricsText anew at each call because changing staff may replace the text.
  auto texte = [&] {
    Handle h = TEGetText(p->lyricsText);
    return std::string(*h, static_cast<size_t>((*p->lyricsText)->length));
  };
  EXPECT_NE(texte().find("la"), std::string::npos);
  ASSERT_TRUE(RecomputeToolbar(p));
  ASSERT_TRUE(p->buttons[16].enabled);
  const Rect b = RectBoutonBarre(p, p->buttons[16].slot);
  PlayerClick(Point{static_cast<int16_t>((b.top + b.bottom) / 2), static_cast<int16_t>((b.left + b.right) / 2)});
  EXPECT_EQ(p->lyricsStaff, 1);
  ASSERT_NE(p->lyricsText, nullptr);
  // "re" occurs only in the second voice's words and "la" only in the first's, so the two checks
  // together show the text was replaced, not added to.
  EXPECT_NE(texte().find("re"), std::string::npos) << texte();
  EXPECT_EQ(texte().find("la"), std::string::npos) << texte();
}

}  // namespace

namespace {

TEST_F(ParolesPlayer, ALongTextGetsAScrollBarWhoseClicksMoveIt) {
  // One line already fits: no bar.
  ToggleLyricsMode(p);
  ASSERT_NE(p->lyricsText, nullptr);
  // A maximum of -1 means there is no bar, which differs from a bar whose value is at 0.
  EXPECT_EQ(p->scrollVMax, -1);
  // Three hundred bars of sung words run far below the view.
  std::string abc = "X:1\nT:Long\nM:4/4\nL:1/4\nK:C\n";
  for (int i = 0; i < 300; ++i) abc += "cdef|\nw:sing-ing a-long\n";
  const std::string path = dir.File("long.abc");
  ASSERT_TRUE(testsupport::WriteFileText(path, abc));
  ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
  // The mode is forced off so that the toggle surely enters it, whatever loading the new file
  // left.
  p->lyricsMode = 0;
  ToggleLyricsMode(p);
  ASSERT_NE(p->lyricsText, nullptr);
  PlugInDoDraw();
  ASSERT_GT(p->scrollVMax, 0) << "the text is taller than its view";
  EXPECT_EQ(p->scrollV, 0);
  const Rect bar = RectBarreDefil(p, false), texte = LyricsTextRect(p);
  EXPECT_EQ(bar.left, texte.right) << "the bar stands in the strip right of the text";
  EXPECT_EQ(bar.top, texte.top);
  // A press below the thumb pages down; the text's top follows the value.
  ASSERT_TRUE(ClicDefilement(p, Point{static_cast<int16_t>(bar.bottom - 20), static_cast<int16_t>(bar.left + 7)}));
  EXPECT_GT(p->scrollV, 0);
  EXPECT_LE(p->scrollV, p->scrollVMax);
  // Scrolling moves the text's destination rectangle up under a fixed view: with a value of 100
  // its top lies 100 above the view's.
  EXPECT_EQ((*p->lyricsText)->destRect.top, (*p->lyricsText)->viewRect.top - p->scrollV);
}

TEST_F(ParolesPlayer, TheLyricsAreCopiedAndSavedUnlessTheAuthorProtectedThem) {
  ToggleLyricsMode(p);
  ASSERT_NE(p->lyricsText, nullptr);
  Handle h = TEGetText(p->lyricsText);
  // The characters are copied into a string at once, because the handle belongs to the text record
  // and later calls may move or change it.
  const std::string texte(*h, static_cast<size_t>((*p->lyricsText)->length));
  TESetSelect(3, 5, p->lyricsText);
  ASSERT_TRUE(CopieParolesPlayer(p));
  Handle scrap = IxelNewHandle(0, FourCC("test"));
  int32_t offset = 0;
  // GetScrap returns a length, or a negative code on failure, so this bound also rules out an
  // error. The margin of 2 lets the copied length differ slightly from the text's.
  EXPECT_GE(GetScrap(scrap, FourCC("TEXT"), &offset), static_cast<int32_t>(texte.size()) - 2) << "the whole text, not the selection";
  IxelDisposeHandle(scrap);
  EXPECT_EQ((*p->lyricsText)->selStart, (*p->lyricsText)->selEnd);

  const std::string path = dir.File("song.txt");
  ASSERT_TRUE(EcritParolesPlayer(p, path.c_str()));
  const std::string lu = testsupport::ReadFileText(path);
  EXPECT_NE(lu.find("la la"), std::string::npos) << lu;
  EXPECT_EQ(lu.find('\r'), std::string::npos) << "lines end with line feeds";
  // iconv from UTF-8 to UTF-8 changes nothing but fails on an invalid sequence, so status 0 shows
  // the file is well-formed UTF-8.
  EXPECT_EQ(testsupport::RunProgram({"iconv", "-f", "UTF-8", "-t", "UTF-8", path}, dir.File("iconv.out")), 0);

  // Locked against export: the report, no copy, no file.
  p->document->fichier.protection[0] = 1;
  // Both entries are set for the refusal: the first one and the one for export.
  p->document->fichier.protection[GardeExport] = 1;
  const std::string refuse = dir.File("refused.txt");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CopieParolesPlayer(p));
  EXPECT_FALSE(EcritParolesPlayer(p, refuse.c_str()));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("is protected by its author."), std::string::npos);
  // An absent file reads as empty text, so this covers a file never made as well as one left
  // empty.
  EXPECT_TRUE(testsupport::ReadFileText(refuse).empty());
  p->document->fichier.protection[0] = 0;
}

}  // namespace

namespace {

// The linear band over the two-staff song: switched on it draws from the score's start and
// follows; switched off the score's view mode is 2 again and both scrolls are 0.
int gRafraichissementsJukebox = 0;

TEST_F(ParolesPlayer, TheLinearViewDrawsFollowsAndGivesTheViewBack) {
  PartitionHandle score = p->document->currentScore;
  gRafraichissementsJukebox = 0;
  SetRappelLineaireJukebox([] { ++gRafraichissementsJukebox; });
  // Starts from a scrolled place, so that the 0 expected after the switch shows a real reset.
  p->scrollH = 40;
  PlayerRedrewItself();
  BasculeVueLineaire(p);
  ASSERT_TRUE(p->linearView);
  EXPECT_TRUE(PlayerRedrewItself()) << "the band covers the area: the host draws its pane (the file name) again";
  EXPECT_EQ(p->scrollH, 0);
  PlugInDoDraw();
  // These values are read only after a draw, which is where the band gets prepared and measured.
  EXPECT_TRUE(p->linearViewReady);
  EXPECT_GT(p->linearHeight, 0);
  EXPECT_GT(p->contentRect.right, 0);
  EXPECT_TRUE(SuitLectureLineaire(p, 10));
  EXPECT_EQ(p->scrollH, 0) << "the band stays while the start is within half an area";
  EXPECT_TRUE(SuitLectureLineaire(p, 10)) << "a second call at one time";
  EXPECT_EQ(gRafraichissementsJukebox, 1) << "the jukebox window is told once per drawn step";
  BasculeVueLineaire(p);
  EXPECT_FALSE(p->linearView);
  EXPECT_EQ((*score)->viewKind, 2);
  EXPECT_EQ(p->scrollH, 0);
  EXPECT_EQ(p->scrollV, 0);
  EXPECT_FALSE(SuitLectureLineaire(p, 20));
  // A follow with the band off returns false and must not notify either, so the count keeps the
  // value it had.
  EXPECT_EQ(gRafraichissementsJukebox, 1);
  SetRappelLineaireJukebox(nullptr);
}

// At the score's start the band shows the staves groups' names; scrolled on, it does not.
TEST_F(ParolesPlayer, TheLinearBandNamesTheStavesGroupsAtTheStart) {
  PartitionHandle score = p->document->currentScore;
  ASSERT_GE(AjouteGroupePortees(score, SigneCrochet, 1, 0, 1, 0, "Choir", "Ch."), 0);
  BasculeVueLineaire(p);
  // Clears the log and traces during one draw only, so the text returned holds what that draw
  // wrote and nothing from the earlier one.
  const auto dessine = [&] {
    IxelDrawLogClear();
    SetDrawLogTrace(true);
    PlugInDoDraw();
    SetDrawLogTrace(false);
    return std::string(IxelDrawLogText());
  };
  EXPECT_NE(dessine().find("Choir"), std::string::npos);
  // Without room to scroll, the second draw would start at the same place and prove nothing.
  ASSERT_GT(p->scrollHMax, 0);
  p->scrollH = p->scrollHMax;
  EXPECT_EQ(dessine().find("Choir"), std::string::npos);
  BasculeVueLineaire(p);
}

}  // namespace
