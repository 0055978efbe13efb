// The engraved test score drawn in the scrolled view into a 32-bit offscreen at 72 and 144
// dpi, against its golden images (scrolled_score_<dpi>.png); drawing it again gives the same
// pixels and leaves the score's events as they were. Read from the pixels: the lyrics stand
// between the voice staff and the piano, each word under a note, none above the voice staff;
// the stems are at least a pixel and about a ninth of a space wide; the brace spans the piano.
// The lyrics rows get grey guides and bar guides with the control handles or their own flag.
#include "engine/CablageMoteur.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScorePixels.h"
#include "support/PicturesInstallees.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

class PartitionDefilee : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
    doc = testsupport::GenerePartitionGravee();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->currentScore, nullptr);
    ASSERT_EQ((*doc->currentScore)->staffCount, 3);
  }
  void TearDown() override {
    testsupport::LiberePartitionGravee(doc);
    InstalleRappelsPorteeNotes(RappelsPorteeNotes{});
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsLigatures(RappelsLigatures{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
    SetZoomResolution(72);
  }
  testsupport::Image Dessine(int16_t dpi) {
    const int16_t w = static_cast<int16_t>(1440 * dpi / 72), h = static_cast<int16_t>(230 * dpi / 72);
    drawingtest::WhitePort port(w, h);
    testsupport::PrepareVueDefilee(doc, dpi, w, h);
    const Rect tout{0, 0, h, w};
    DrawScoreView(doc, port.get(), &tout);
    return testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
  }
  std::vector<uint8_t> Evenements() const {
    std::vector<uint8_t> octets;
    PartitionHandle score = doc->currentScore;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = (*score)->staves[i];
      const auto* p = reinterpret_cast<const uint8_t*>(*(*s)->events);
      octets.insert(octets.end(), p, p + (*s)->eventCount * sizeof(EvenementRecord));
    }
    return octets;
  }
};

TEST_F(PartitionDefilee, ScoreMatchesItsGoldensAndDrawsTheSameTwice) {
  // The header column's buttons and the band icons are drawn from the installed pictures.
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  for (int16_t dpi : {72, 144}) {
    SCOPED_TRACE(dpi);
    const int16_t w = static_cast<int16_t>(1440 * dpi / 72), h = static_cast<int16_t>(230 * dpi / 72);
    drawingtest::WhitePort port(w, h);
    testsupport::PrepareVueDefilee(doc, dpi, w, h);
    const Rect tout{0, 0, h, w};
    DrawScoreView(doc, port.get(), &tout);
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
    EXPECT_TRUE(testsupport::MatchesGolden("scrolled_score_" + std::to_string(dpi), image, 40, dpi / 4));
    const std::vector<uint8_t> avant = Evenements();
    port.Clear();
    DrawScoreView(doc, port.get(), &tout);
    const testsupport::Image encore = testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
    EXPECT_TRUE(encore.pixels == image.pixels);
    EXPECT_TRUE(Evenements() == avant);
  }
}

TEST_F(PartitionDefilee, LyricsStemsAndBraceReadFromThePixels) {
  for (int16_t dpi : {72, 144}) {
    SCOPED_TRACE(dpi);
    const testsupport::Image image = Dessine(dpi);
    const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image);
    ASSERT_EQ(staves.size(), 3u);
    const testsupport::PixelStaff& voix = staves[0];
    const double space = voix.space;
    EXPECT_NEAR(space, 6.0 * dpi / 72, 1.0);
    // Nothing written above the voice staff, where the lyrics once stood.
    EXPECT_TRUE(testsupport::FindPixelWords(image, 0, static_cast<int>(voix.Top() - 2 * space), voix.left, voix.right,
                                            space)
                    .empty());
    // Glo ri | a in ex cel | sis De o: each word starts at its note, its head's left edge lying
    // within a head's width of the note's stem (stems up stand at the head's right).
    const std::vector<testsupport::PixelWord> mots = testsupport::FindPixelWordsBetween(image, voix, staves[1]);
    EXPECT_GE(mots.size(), 8u);
    const std::vector<int> traits = testsupport::FindPixelStrokes(image, voix, 2.5);
    for (const testsupport::PixelWord& m : mots) {
      int proche = 1 << 20;
      for (int x : traits) proche = std::min(proche, std::abs(x - m.left));
      EXPECT_LE(proche, 1.6 * space) << "word at x " << m.left;
    }
    // The stems of the filled heads of every staff past the clef, key and time: as wide as the
    // stem thickness of three quarter points gives, mostly one pixel at 72 dpi and two at 144,
    // never thinner, never over a quarter space.
    const testsupport::DarkMask masque = testsupport::MakeDarkMask(image);
    const int apresEntete = voix.left + static_cast<int>(12 * space);
    std::vector<int> largeurs;
    for (const testsupport::PixelHead& t : testsupport::FindPixelHeads(image, staves, apresEntete)) {
      const int largeur = testsupport::PixelStemWidth(masque, space, t);
      if (largeur == 0) continue;
      largeurs.push_back(largeur);
      EXPECT_GE(largeur, dpi / 72) << "stem of the head at x " << t.left;
      EXPECT_LE(largeur, std::ceil(space / 4)) << "stem of the head at x " << t.left;
    }
    ASSERT_GE(largeurs.size(), 20u);
    std::nth_element(largeurs.begin(), largeurs.begin() + static_cast<long>(largeurs.size() / 2), largeurs.end());
    EXPECT_EQ(largeurs[largeurs.size() / 2], dpi / 72);
    // The brace: ink left of the piano's staves on every row from the upper staff's top line to
    // the lower staff's bottom line.
    const int haut = static_cast<int>(staves[1].Top()), bas = static_cast<int>(staves[2].Bottom());
    int rangees = 0;
    for (int y = haut; y <= bas; ++y) {
      bool encre = false;
      for (int x = staves[1].left - static_cast<int>(2.5 * space); x < staves[1].left - 1 && !encre; ++x)
        encre = masque.At(x, y);
      rangees += encre ? 1 : 0;
    }
    EXPECT_GE(rangees, (bas - haut + 1) * 95 / 100);
  }
}


// Scrolled into the middle of a measure, the header column holds the staves' reminders only:
// the syllables of the notes left of the view start stay out of it (the column is the same
// with the lyrics hidden), and those right of the start are drawn.
TEST_F(PartitionDefilee, TheHeaderColumnOfAScrolledViewHoldsNoLyricsOfTheMeasuresBefore) {
  const EngineHooks avant = *static_cast<const EngineHooks*>(TableEngineHooks().courante);
  PartitionHandle score = doc->currentScore;
  PorteeHandle voix = (*score)->staves[0];
  testsupport::PrepareVueDefilee(doc, 72, 1440, 230);
  // Halfway through the second measure, the one of "a in ex-cel-".
  static int32_t xDefilement = 0;
  xDefilement = (GetXOfTemps(score, GetTempsDebutMesure(score, 1)) + GetXOfTemps(score, GetTempsDebutMesure(score, 2))) / 2;
  EngineHooks hooks = avant;
  hooks.xDefilement = [](DocumentPartition*) { return xDefilement; };
  InstallEngineHooks(hooks);
  const testsupport::Image avecParoles = Dessine(72);
  (*voix)->fichier.IsHideLyric = 1;
  const testsupport::Image sansParoles = Dessine(72);
  (*voix)->fichier.IsHideLyric = 0;
  InstallEngineHooks(avant);
  const int entete = (*voix)->frame.left + (*score)->widestHeader;
  ASSERT_GT(entete, 0);
  ASSERT_LT(entete, avecParoles.width);
  int differents = 0, apres = 0;
  for (int y = 0; y < avecParoles.height; ++y)
    for (int x = 0; x < avecParoles.width; ++x) {
      const size_t i = static_cast<size_t>(y) * avecParoles.width + x;
      if (avecParoles.pixels[i] == sansParoles.pixels[i]) continue;
      (x < entete ? differents : apres) += 1;
    }
  EXPECT_EQ(differents, 0) << "lyrics ink in the header column, left of x " << entete;
  EXPECT_GT(apres, 0) << "no lyrics right of the header";
}

// Rows of the lyrics band between the voice staff and the piano that are one grey across most
// of the staff's width.
std::vector<int> RangeesGrises(const testsupport::Image& image, const testsupport::PixelStaff& voix,
                               const testsupport::PixelStaff& piano, uint32_t gris) {
  std::vector<int> rangees;
  for (int y = static_cast<int>(voix.Bottom()) + 2; y < static_cast<int>(piano.Top()) - 2; ++y) {
    int n = 0;
    for (int x = voix.left; x < voix.right; ++x) n += image.At(x, y) == gris ? 1 : 0;
    if (n * 10 >= (voix.right - voix.left) * 6) rangees.push_back(y);
  }
  return rangees;
}

// Columns of that grey running at least six pixels down from row y.
std::vector<int> ColonnesGrises(const testsupport::Image& image, const testsupport::PixelStaff& voix, int y,
                                uint32_t gris) {
  std::vector<int> colonnes;
  for (int x = voix.left; x < voix.right; ++x) {
    int n = 0;
    for (int k = y + 1; k < y + 40 && k < image.height; ++k) n += image.At(x, k) == gris ? 1 : 0;
    if (n >= 6) colonnes.push_back(x);
  }
  return colonnes;
}

TEST_F(PartitionDefilee, LyricsRowsShowGreyGuidesWithTheHandlesOrTheirOwnFlag) {
  CablePorteeNotes();
  PartitionHandle score = doc->currentScore;
  PorteeHandle voix = (*score)->staves[0];
  LigneTextePortee* paroles = GetSousRecordPortee(voix, BlocTexteParoles);
  ASSERT_NE(paroles, nullptr);
  struct Cas {
    uint8_t poignees, toujours;
    uint32_t gris, grisBarres;  // 0: none expected
  } cas[] = {{0, 0, 0, 0}, {1, 0, 0xFFE8E8E8, 0xFFE0E0E0}, {0, 1, 0xFFC0C0C0, 0xFFC0C0C0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "handles " << +c.poignees << " flag " << +c.toujours);
    // The scrolled view shows the handles whenever the switch is on.
    SetPoigneesAffichees(c.poignees);
    paroles->toujoursGuides = c.toujours;
    const testsupport::Image image = Dessine(72);
    const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image);
    ASSERT_EQ(staves.size(), 3u);
    const testsupport::PixelStaff &voix = staves[0], &piano = staves[1];
    const int bas = static_cast<int>(voix.Bottom());
    for (uint32_t gris : {0xFFE8E8E8u, 0xFFE0E0E0u, 0xFFC0C0C0u}) {
      if (gris != c.gris) {
        EXPECT_TRUE(RangeesGrises(image, voix, piano, gris).empty()) << std::hex << gris;
      }
      if (gris != c.grisBarres && gris != c.gris) {
        EXPECT_TRUE(ColonnesGrises(image, voix, bas, gris).empty()) << std::hex << gris;
      }
    }
    if (c.gris == 0) continue;
    // The top of the lyrics row, where the syllables hang.
    const std::vector<int> rangees = RangeesGrises(image, voix, piano, c.gris);
    ASSERT_FALSE(rangees.empty());
    const std::vector<testsupport::PixelWord> mots = testsupport::FindPixelWordsBetween(image, voix, piano);
    ASSERT_FALSE(mots.empty());
    EXPECT_LE(rangees.front(), mots.front().top);
    // The bar lines go on down the lyrics row: a guide under each bar line of the voice staff.
    const std::vector<int> barres = testsupport::FindPixelStrokes(image, voix, 4.0);
    const std::vector<int> guides = ColonnesGrises(image, voix, rangees.front() - 1, c.grisBarres);
    EXPECT_GE(guides.size(), 3u);
    for (int x : guides) {
      int proche = 1 << 20;
      for (int xb : barres) proche = std::min(proche, std::abs(xb - x));
      EXPECT_LE(proche, 1) << "bar guide at x " << x;
    }
  }
  paroles->toujoursGuides = 0;
  SetPoigneesAffichees(1);
}

}  // namespace
