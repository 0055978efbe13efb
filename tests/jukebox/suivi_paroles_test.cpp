// The syllable sung at a play time and the ticks of a text offset, over the lyric map of a
// small three-bar staff.
#include "jukebox/SuiviParoles.h"
#include "jukebox/SuiviKaraoke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/TempsLecture.h"
#include "engine/editing/LignesParoles.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/text/OSTTEXT.h"
#include "player/EmbeddedPlayer.h"
#include "support/PartitionGravee.h"
#include "support/ScorePixels.h"
#include "engine/layout/MiseEnPage.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"
#include "support/TexteParoles.h"
#include "tests/engine/links/links_fixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kNoire = 40320, kRonde = 161280;

class SuiviParoles : public LinksFixture {
 protected:
  Handle map = nullptr;
  std::string texte;
  PorteeHandle chant = nullptr;
  // Bar 1: four quarters; bar 2: a whole rest; bar 3: a half rest then a half note.
  void Prepare(const std::string& lyrics) {
    MakeScore(3);
    chant = Staff({{60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire}, {-1, kRonde}, {-1, 2 * kNoire},
                   {67, 2 * kNoire}});
    (*chant)->lyricsFlag = 1;
    SetScoreTextElement(chant, 1, lyrics.data(), static_cast<int32_t>(lyrics.size()), nullptr, false);
    map = IxelNewHandle(0, FourCC("tkar"));
    texte = testsupport::TexteParoles(chant, 1, false, false, map);
  }
  void TearDown() override {
    if (map) IxelDisposeHandle(map);
    LinksFixture::TearDown();
  }
  std::string Syllabe(int32_t time, int32_t* endMs = nullptr, int32_t* waitMs = nullptr) {
    int16_t l = -1;
    const int32_t o = SyllabeAuTemps(chant, time, &l, map, endMs, waitMs);
    if (o < 0) return l == 0 ? "<none>" : "<bad length>";
    if (o + l > static_cast<int32_t>(texte.size())) return "<past the text>";
    return texte.substr(static_cast<size_t>(o), static_cast<size_t>(l));
  }
  int32_t Ms(int32_t ticks) { return TicksEnMillisecondes(score, ticks, 1); }
};

}  // namespace

TEST_F(SuiviParoles, TheSyllableAtEachTimeSkipsHyphensOptionsAndDirectives) {
  Prepare("Hel-lo [opt]my $(x)wo$rld//la/");
  ASSERT_EQ(texte, "Hello my wo$rldla");
  struct Cas {
    int32_t time;
    const char* want;
  } cas[] = {
      {0, "Hel"},  {kNoire - 1, "Hel"}, {kNoire, "lo "},       {2 * kNoire + 5, "my "},
      {3 * kNoire, "wo$rld"},                  // a lone "$" counts; the last note runs to the end
      {kRonde + 10, "<none>"},                 // a bar without lyrics
      {2 * kRonde, "<none>"},                  // before the bar's first note
      {2 * kRonde + 2 * kNoire, "la"},
      {3 * kRonde + 5, "<none>"},              // past the end
  };
  for (const Cas& c : cas) EXPECT_EQ(Syllabe(c.time), c.want) << c.time;
  int32_t fin = -1;
  EXPECT_EQ(Syllabe(kNoire + 3, &fin), "lo ");
  EXPECT_EQ(fin, Ms(2 * kNoire)) << "the next syllable's note";
  int16_t l = 0;
  EXPECT_EQ(SyllabeCouranteKaraoke(chant, 2 * kNoire, &l, map), 6);
  EXPECT_EQ(l, 3);
}

TEST_F(SuiviParoles, ABarWithoutLyricsGivesTheWaitForTheNextOne) {
  Prepare("a b c d//la/");
  int32_t attente = -1;
  EXPECT_EQ(Syllabe(kRonde + kNoire, nullptr, &attente), "<none>");
  EXPECT_EQ(attente, Ms(2 * kRonde) - Ms(kRonde + kNoire));
  EXPECT_EQ(Syllabe(kNoire, nullptr, &attente), "b ");
  EXPECT_EQ(attente, 0);
}

TEST_F(SuiviParoles, ATextOffsetGivesItsSyllablesTicks) {
  Prepare("do re mi fa//la/");
  ASSERT_EQ(texte, "do re mi fala");
  struct Cas {
    int32_t offset;
    bool found;
    int32_t first, last;
  } cas[] = {
      {0, true, 0, kNoire - 1},
      {3, true, kNoire, 2 * kNoire - 1},
      {9, true, 3 * kNoire, kRonde - 2},
      {11, true, 2 * kRonde + 2 * kNoire, 3 * kRonde - 2},
      {12, true, 2 * kRonde + 2 * kNoire, 3 * kRonde - 2},
      {200, false, 0, 0},
  };
  for (const Cas& c : cas) {
    int32_t a = -1, b = -1;
    EXPECT_EQ(PositionCaractereParoles(chant, map, c.offset, &a, &b), c.found) << c.offset;
    if (c.found) {
      EXPECT_EQ(std::make_pair(a, b), std::make_pair(c.first, c.last)) << c.offset;
    }
  }
}

TEST_F(SuiviParoles, MultibyteSyllablesAreNeverSplit) {
  Prepare("\xC3\xA9t\xC3\xA9 \xE2\x99\xAA//la/");
  EXPECT_EQ(Syllabe(0), "\xC3\xA9t\xC3\xA9 ");
  EXPECT_EQ(Syllabe(kNoire), "\xE2\x99\xAA");
}

TEST_F(SuiviParoles, TheFollowerStepsToThePlayTimeAndStartsAgainWhenItGoesBack) {
  Prepare("Hel-lo [opt]my $(x)wo$rld//la/");
  KaraokePortee k;
  k.staff = chant;
  k.syllables = map;
  k.lyrics = texte;
  k.inBox = true;
  SuitLectureKaraoke(nullptr, score, &k, kNoire + 3);
  EXPECT_EQ(k.current, 3);
  EXPECT_EQ(std::make_pair(k.selStart, k.selEnd), std::make_pair(3, 6));
  EXPECT_EQ(k.history, " olleH") << "most recent first";
  EXPECT_EQ(k.followTime, kNoire + 3);
  // Into the bar without lyrics: the syllable closes, the selection collapses after it.
  SuitLectureKaraoke(nullptr, score, &k, kRonde + 10);
  EXPECT_EQ(k.current, -1);
  EXPECT_EQ(std::make_pair(k.selStart, k.selEnd), std::make_pair(15, 15));
  // Back in time: line and history emptied, followed again from 0.
  SuitLectureKaraoke(nullptr, score, &k, 10);
  EXPECT_EQ(k.current, 0);
  EXPECT_EQ(k.history, "leH");
}

TEST(SuiviKaraoke, TheHistoryAndTheRestNeverSplitACharacter) {
  KaraokePortee k;
  k.history = std::string(510, 'a') + "\xA9\xC3";  // an old "\xC3\xA9", stored backwards
  DessineLigneDefilanteKaraoke(nullptr, &k, "b", "");
  EXPECT_EQ(k.history, "b" + std::string(510, 'a'));
  EXPECT_EQ(RestePhraseKaraoke("one two\r\rthree", 4), "two");
  EXPECT_EQ(RestePhraseKaraoke("x", 5), "");
  const std::string longue = std::string(254, 'a') + "\xC3\xA9" + "z";
  EXPECT_EQ(RestePhraseKaraoke(longue, 0), std::string(254, 'a')) << "255 bytes would cut the \xC3\xA9";
}

// The staff strip: while it starts with the score the marker stands at the play position; once
// the position passes half the strip's width the strip scrolls and the marker stays in the middle.
TEST(BandePortee, TheStaffStripScrollsWithThePlayPosition) {
  DocumentPartition* doc = testsupport::GenerePartitionGravee();
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = doc->currentScore;
  ASSERT_NE(score, nullptr);
  testsupport::PrepareVueDefilee(doc, 72, 800, 600);
  // The line as the staff drawing places it: right of the header column from the first bar line.
  const int32_t origine = (*score)->widestHeader - GetXOfTempsEx(score, 0);
  int32_t debut = -1, marque = -1;
  CadrageBandePortee(score, 800, 0, &debut, &marque);
  EXPECT_EQ(debut, 0);
  EXPECT_EQ(marque, origine + GetXOfTemps(score, 0));
  const int32_t t = GetTempsDebutMesure(score, 6);
  ASSERT_GT(origine + GetXOfTemps(score, t), 100);
  CadrageBandePortee(score, 200, t, &debut, &marque);
  EXPECT_EQ(marque, 100);
  EXPECT_EQ(debut, origine + GetXOfTemps(score, t) - 100);
  int32_t plusTard = 0;
  CadrageBandePortee(score, 200, GetTempsDebutMesure(score, 7), &plusTard, &marque);
  EXPECT_GT(plusTard, debut);
  testsupport::LiberePartitionGravee(doc);
}

// The player's lyrics header band gets the staff as a line of music from the jukebox.
class EnteteParolesPlayer : public drawingtest::PagesFixture {
 protected:
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = nullptr;
  void SetUp() override {
    InstallePages();
    PartitionHandle score = nullptr;
    doc = testsupport::NouveauDocumentMesures(8, &score);
    ASSERT_NE(score, nullptr);
    SetSignatureMesure(score, 0, 4, 4);
    staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ASSERT_NE(staff, nullptr);
    SetReglagePorteeMesure(staff, 0, nullptr, nullptr, ReglageClef | ReglageSignature, 0, -1);
    std::vector<testsupport::NoteGravee> notes;
    for (int i = 0; i < 32; i++) notes.push_back({67, testsupport::kNoire});
    testsupport::AjouteNotesGravees(staff, notes);
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  }
  void TearDown() override {
    InstalleRappelsParolesPlayer(RappelsParolesPlayer{});
    if (doc != nullptr) testsupport::LiberePartitionGravee(doc);
    RetirePages();
  }
};

TEST_F(EnteteParolesPlayer, TheBandShowsTheStaffAsALineOfMusic) {
  InstalleSuiviParolesPlayer();
  const auto dessine = GetRappelsParolesPlayer().dessineLigne;
  ASSERT_NE(dessine, nullptr);
  drawingtest::WhitePort port(400, 80);
  const Rect bande{0, 0, 80, 400};
  dessine(staff, 4 * testsupport::kNoire, &bande);
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 400, 80, port->rowBytes);
  const std::vector<testsupport::PixelStaff> lignes = testsupport::FindPixelStaves(image);
  ASSERT_EQ(lignes.size(), 1u) << "no staff drawn in the band";
  EXPECT_GT(lignes[0].Top(), 0);
  EXPECT_LT(lignes[0].Bottom(), 80);
  EXPECT_FALSE(testsupport::FindPixelHeads(image, lignes).empty()) << "no notes on the line";
}

// The strip at 200 % shows the staff twice as tall as at 100 %; at the start and scrolled, the
// note sung stands under the marker with notes on both sides of it.
TEST_F(EnteteParolesPlayer, TheStaffStripTakesItsScaleAndKeepsTheNoteSungUnderTheMarker) {
  PartitionHandle score = (*staff)->score;
  struct Bande {
    int hauteur = -1;
    int32_t marque = -1;
    int gauche = 0, droite = 0;
    double ecart = 1e9;  // from the marker to the nearest head's centre
  };
  auto dessine = [&](int16_t echelle, int32_t temps) {
    drawingtest::WhitePort port(400, 160);
    const Rect bande{0, 0, 160, 400};
    const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
    DessinePorteeDefilante(score, staff, echelle, bande, temps, blanc, 240);
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 400, 160, port->rowBytes);
    Bande b;
    // The marker: the first column painted over the strip's whole height.
    for (int32_t c = 0; c < 400 && b.marque < 0; ++c) {
      bool colonne = true;
      for (int32_t r = 0; r < 160 && colonne; r += 4) colonne = (image.At(c, r) & 0xFFFFFF) != 0xFFFFFF;
      if (colonne) b.marque = c;
    }
    const std::vector<testsupport::PixelStaff> lignes = testsupport::FindPixelStaves(image);
    if (lignes.size() != 1) return b;
    b.hauteur = static_cast<int>(lignes[0].Bottom() - lignes[0].Top());
    for (const testsupport::PixelHead& t : testsupport::FindPixelHeads(image, lignes)) {
      (t.cx < b.marque ? b.gauche : b.droite)++;
      b.ecart = std::min(b.ecart, std::abs(t.cx - (b.marque + 1)));
    }
    return b;
  };
  const int32_t debut = 2 * testsupport::kNoire, tard = 14 * testsupport::kNoire;
  const Bande cent = dessine(72, debut);
  ASSERT_GT(cent.hauteur, 0) << "no staff at 100 %";
  const Bande deuxCents = dessine(144, debut);
  EXPECT_NEAR(deuxCents.hauteur, 2 * cent.hauteur, 3);
  for (const int16_t echelle : {int16_t{72}, int16_t{144}})
    for (const int32_t temps : {debut, tard}) {
      const Bande b = dessine(echelle, temps);
      EXPECT_GE(b.marque, 0) << echelle << " " << temps;
      EXPECT_LE(b.ecart, 4.0 * echelle / 72) << "the note sung is off the marker at " << echelle << ", " << temps;
      EXPECT_GT(b.droite, 0) << echelle << " " << temps;
      if (temps == tard) {
        EXPECT_GT(b.gauche, 0) << echelle;
      }
    }
}
