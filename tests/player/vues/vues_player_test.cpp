// The player's picture of a score of three pages and more: the toolbar in each button style,
// the title band, one page, two facing pages and a turned page, against their goldens; a page
// turn shows the next page and moves the page labels on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "player/GluePlayer.h"
#include "player/PlayerFixture.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/ProgrammeTessaro.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

constexpr int16_t kL = 480, kH = 400;

// The test fonts for the whole program, before anything loads fontconfig: the title and labels
// are drawn in them.
class PolicesPlayer : public ::testing::Environment {
 public:
  void SetUp() override { testsupport::UseTestFonts(fonts.path); }
  testsupport::TempFolder fonts;
};
[[maybe_unused]] ::testing::Environment* const kPolicesPlayer = ::testing::AddGlobalTestEnvironment(new PolicesPlayer);

// An air long enough for several pages.
std::string AirLong() {
  std::string air;
  for (int m = 0; m < 200; ++m) {
    air += m % 2 == 0 ? "c d e f | " : "g a b c' | ";
    if (m % 4 == 3) air += "\n";
  }
  return "X:1\nT:Long Air\nC:Test\nM:4/4\nL:1/4\nK:C\n" + air + "\n";
}

class VuesPlayer : public playertest::PortJoueur {
 protected:
  void SetUp() override {
    Installe();
    InitFontNumberPreferences();
    InitFontTable();
    // The program's fonts and its music-symbol font, as the program loads them at start.
    ChargePolicesTrueType();
    InitPoliceMusicale();
    const std::string path = dir.File("air.abc");
    ASSERT_TRUE(testsupport::WriteFileText(path, AirLong()));
    Ouvre(kL, kH);
    ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
    p->showSize = 1;
    Dessine();
  }
  // As the preview draws its pane: the player, then the pane's frame.
  void Dessine() {
    EraseRect(&port->portRect);
    PlugInDoDraw();
    const Rect area{0, 0, kH, kL};
    ForeColor(kBlackColor);
    FrameRect(&area);
  }
  testsupport::Image Image() const { return testsupport::ImageOf32(port->drawBase, kL, kH, port->rowBytes); }
  testsupport::Image Bande(const Rect& r) const {
    return testsupport::Decoupe(Image(), r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
};

TEST_F(VuesPlayer, TheToolbarInEachStyleAndTheTitleBand) {
  ASSERT_GE(p->pageCount, 3);
  for (int32_t style : {0, 1, 2, 3}) {
    p->panelStyle = p->buttonStyle = style;
    Dessine();
    Rect barre{};
    ASSERT_TRUE(GetToolbarRect(p, &barre));
    EXPECT_TRUE(testsupport::MatchesGolden("player_toolbar_style" + std::to_string(style), Bande(barre), 2, 20));
  }
  p->buttonStyle = 3;
  Dessine();
  const Rect titre{1, 1, static_cast<int16_t>(1 + HauteurTitre(p)), kL - 1};
  EXPECT_TRUE(testsupport::MatchesGolden("player_title_band", Bande(titre), 2, 20));
}

TEST_F(VuesPlayer, OnePageTwoPagesAndATurnedPage) {
  EXPECT_TRUE(testsupport::MatchesGolden("player_one_page", Image(), 2, 40));
  SetTwoPages(true);
  Dessine();
  EXPECT_NE(p->rightPicture, nullptr);
  EXPECT_TRUE(testsupport::MatchesGolden("player_two_pages", Image(), 2, 40));
  SetTwoPages(false);
  SetRotation(1);
  Dessine();
  EXPECT_GT(p->screenPageRect.right - p->screenPageRect.left, p->screenPageRect.bottom - p->screenPageRect.top);
  EXPECT_TRUE(testsupport::MatchesGolden("player_turned_page", Image(), 2, 40));
}

TEST_F(VuesPlayer, APageTurnShowsTheNextPageAndMovesTheLabelsOn) {
  // On page 1: no previous page, the next one labelled 2.
  EXPECT_FALSE(p->buttons[15].enabled);
  EXPECT_EQ(p->buttons[15].label[0], 0);
  EXPECT_TRUE(p->buttons[16].enabled);
  EXPECT_STREQ(p->buttons[16].label, "2");
  const testsupport::Image avantTour = Image();
  const Rect suivante = RectBoutonBarre(p, p->buttons[16].slot);
  PlayerClick(Point{static_cast<int16_t>((suivante.top + suivante.bottom) / 2), static_cast<int16_t>((suivante.left + suivante.right) / 2)});
  EXPECT_EQ(p->page, 2);
  EXPECT_STREQ(p->buttons[15].label, "1");
  EXPECT_STREQ(p->buttons[16].label, "3");
  int differents = 0;
  const testsupport::Image apres = Image();
  for (size_t i = 0; i < apres.pixels.size(); ++i) differents += apres.pixels[i] != avantTour.pixels[i];
  EXPECT_GT(differents, 1000) << "the page did not change";
}

TEST_F(VuesPlayer, TheTimesOfTheFirstAndLastBarsAreOnTheFirstAndLastPages) {
  ASSERT_NE(p->document, nullptr);
  EXPECT_EQ(PageDuTemps(p->document, 0), 1);
  EXPECT_EQ(PageDuTemps(p->document, p->endTick - 1), p->pageCount);
  EXPECT_EQ(PageDuTemps(p->document, p->endTick + 100000), 0);
  EXPECT_EQ(PageDuTemps(nullptr, 0), 0);
  // The keyboard strip hidden: no strip, keys or grip; the page area to the bottom.
  const Rect cache = RectClavier(p);
  EXPECT_TRUE(EmptyRect(&cache));
  EXPECT_EQ(RectZonePage(p).bottom, kH);
  p->keyboardShown = 1;
  const Rect clavier = RectClavier(p), touches = RectTouches(p), poignee = RectPoigneeClavier(p);
  EXPECT_EQ(clavier.bottom - clavier.top, 128);
  EXPECT_EQ(touches.top, clavier.top + 32);
  EXPECT_EQ(poignee.right - poignee.left, 6);
  EXPECT_EQ(RectZonePage(p).bottom, kH - 128);
  p->keyboardShown = 0;
}

TEST_F(VuesPlayer, TheButtonsTellTheirHelpInThePlayersLanguage) {
  auto aide = [&](int16_t bouton) {
    const Rect r = RectBoutonBarre(p, p->buttons[bouton].slot);
    char texte[766] = "";
    const bool trouve = GetButtonHelpText(p, Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)},
                                          texte, sizeof texte);
    return trouve ? std::string(texte) : std::string("<none>");
  };
  p->language = 1;
  EXPECT_EQ(aide(1), "Play the score");
  EXPECT_EQ(aide(16), "Next page");
  SetTwoPages(true);
  Dessine();
  EXPECT_EQ(aide(8), "Show one page");
  p->language = 0;
  EXPECT_EQ(aide(1), "Jouer la partition");
  p->language = 5;  // a language without a list of its own: English
  EXPECT_EQ(aide(16), "Next page");
  char texte[766] = "";
  EXPECT_FALSE(GetButtonHelpText(p, Point{390, 470}, texte, sizeof texte)) << "a help text over the page";
  // Without toolbar: the play's help.
  p->toolbarShown = 0;
  EXPECT_TRUE(GetButtonHelpText(p, Point{390, 470}, texte, sizeof texte));
  EXPECT_STREQ(texte, "Play the score");
}

TEST_F(VuesPlayer, OnePageOfOneInTwoPageModeIsOnePage) {
  const std::string court = dir.File("court.vor");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(court));
  ASSERT_TRUE(PlayerLoadFile(court.c_str(), true));
  SetTwoPages(true);
  Dessine();
  EXPECT_EQ(p->pageCount, 1);
  EXPECT_NE(p->pagePicture, nullptr);
  EXPECT_EQ(p->rightPicture, nullptr);
}

// The keyboard strip under the page: C2 (its first key), the E and the F sharp above it lit,
// the C an octave up fading out; the channel box, the octave label and the arrows above.
TEST_F(VuesPlayer, TheKeyboardStripShowsItsOctaveLitKeysAndControls) {
  p->keyboardShown = 1;
  p->keyboardFirstOctave = 3;
  p->keyboardOctaves = 4;
  Dessine();
  for (int16_t pitch : {36, 40, 42, 48}) ASSERT_GE(NoteOnClavierPlayer(p, 0, pitch, 100, 0), 0);
  AnimeClavierPlayer(p);
  AnimeClavierPlayer(p);
  NoteOffClavierPlayer(p, 0, 48, true);
  // Each key at the end of its fade, whatever the clock.
  for (ToucheClavierPlayer& t : p->keyboardKeys) t.stamp -= 1000;
  DessineClavierPlayer(p);
  DessineCommandesClavier(p);
  EXPECT_TRUE(testsupport::MatchesGolden("player_keyboard_lit", Bande(RectClavier(p)), 2, 20));
  RazClavierPlayer(p);
  p->keyboardShown = 0;
}

}  // namespace

// The mixer panel over the page: three voices, the second soloed, the first at half volume and
// panned left; the title, the OK button, the reset icon (changed) and the resize corner.
TEST_F(VuesPlayer, TheMixerPanelShowsItsRowsAndTheirSettings) {
  const std::string trois = dir.File("trois.abc");
  ASSERT_TRUE(testsupport::WriteFileText(trois, "X:1\nT:Trio\nM:4/4\nL:1/4\nK:C\nV:1 name=\"Flute\"\ncdef|\n"
                                                "V:2 name=\"Oboe\"\nefga|\nV:3 name=\"Bassoon\"\nC,D,E,F,|\n"));
  ASSERT_TRUE(PlayerLoadFile(trois.c_str(), true));
  Dessine();
  // Names of their own, the rows built again from them.
  ASSERT_NE(p->document, nullptr);
  PartitionHandle score = p->document->currentScore;
  ASSERT_EQ((*score)->staffCount, 3);
  const char* noms[3] = {"Flute", "Oboe", "Bassoon"};
  for (int i = 0; i < 3; ++i) std::snprintf((*(*score)->staves[i])->name, 256, "%s", noms[i]);
  LibereMixeur(p);
  ASSERT_EQ(OuvreMixeur(p), 1);
  ASSERT_EQ(NbPlacesMixeur(), 3);
  EntreeMixeur* flute = EntreeMixeurAt(p, 0);
  ASSERT_NE(flute, nullptr);
  EXPECT_STREQ(flute->staffName, "Flute");
  flute->volume = 64;
  flute->pan = 16;
  EntreeMixeurAt(p, 2)->muted = 1;
  AppliqueMixeur(p);
  Dessine();
  Rect panneau{};
  RectMixeur(p, &panneau);
  panneau.right = static_cast<int16_t>(panneau.right + 6);
  panneau.bottom = static_cast<int16_t>(panneau.bottom + 6);
  EXPECT_TRUE(testsupport::MatchesGolden("player_mixer_panel", Bande(panneau), 2, 20));
  p->mixerShown = 0;
}

// The lyrics view: the sung staff's text on its page colour with the syllable being sung lit,
// the karaoke bar below with its balance slider in the middle.
TEST_F(VuesPlayer, TheLyricsViewShowsTheTextAndTheKaraokeBar) {
  const std::string chant = dir.File("chant.abc");
  ASSERT_TRUE(testsupport::WriteFileText(chant, "X:1\nT:Song\nM:4/4\nL:1/4\nK:C\ncdef|gabc'|\nw:la la la la lo lo lo lo\n"));
  ASSERT_TRUE(PlayerLoadFile(chant.c_str(), true));
  Dessine();
  ASSERT_TRUE(p->hasLyrics);
  ToggleLyricsMode(p);
  ASSERT_NE(p->lyricsText, nullptr);
  Dessine();
  // The first syllable lit whole once the highlight has grown to it.
  for (int k = 0; k < 30; ++k) EXPECT_TRUE(FollowLyrics(p, 10));
  // The follow repaints the text inside the pane's frame, which stays whole down its left edge.
  const Rect zone = RectZonePage(p);
  const testsupport::Image vue = Image();
  for (int y = zone.top; y < zone.bottom; ++y) ASSERT_EQ(vue.At(zone.left, y) & 0xFFFFFFu, 0u) << y;
  const Rect dedans{zone.top, static_cast<int16_t>(zone.left + 1), static_cast<int16_t>(zone.bottom - 1),
                    static_cast<int16_t>(zone.right - 1)};
  EXPECT_TRUE(testsupport::MatchesGolden("player_lyrics_view", Bande(dedans), 2, 40));
  // Back to the pages: the player repaints its background over the host's desktop, so the host
  // is told to draw its pane again.
  PlayerRedrewItself();
  ToggleLyricsMode(p);
  EXPECT_TRUE(PlayerRedrewItself());
}
