// A note drawn alone where the view shows it, as the selection drag and the played-note redraw
// draw it: in the page view on its system, in the scrolled view at its scrolled place. Its ink
// lies on the full drawing's ink, and the staff keeps the frame it had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/CablageMoteur.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/stafftypes/PagesPortee.h"
#include "engine/score/TimeModel.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"

namespace {

uint32_t Pixel(const drawingtest::WhitePort& p, int x, int y) {
  return reinterpret_cast<const uint32_t*>(p->drawBase + static_cast<int64_t>(y) * p->rowBytes)[x] & 0xFFFFFF;
}
int Canal(uint32_t c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); }
int Minimum(uint32_t c) { return std::min({Canal(c, 0), Canal(c, 1), Canal(c, 2)}); }
int Maximum(uint32_t c) { return std::max({Canal(c, 0), Canal(c, 1), Canal(c, 2)}); }

struct Encre {
  int32_t pixels = 0;    // strong ink of the lone drawing
  int32_t ailleurs = 0;  // of those, where the full drawing is white
  int32_t couleur = 0;   // coloured (not grey) ink
};

// The lone drawing's strong ink against the full drawing.
Encre Compare(const drawingtest::WhitePort& seul, const drawingtest::WhitePort& tout, int16_t w, int16_t h) {
  Encre e;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = Pixel(seul, x, y);
      if (Minimum(c) >= 128) continue;
      ++e.pixels;
      if (Minimum(Pixel(tout, x, y)) >= 240) ++e.ailleurs;
      if (Maximum(c) - Minimum(c) > 60) ++e.couleur;
    }
  return e;
}

class NotesEnPlace : public drawingtest::PagesPartitionGeneree {
 protected:
  void SetUp() override {
    PagesPartitionGeneree::SetUp();
    CableCurseurLecture();
    SetCouleurNotesJouees(35);
    SetMontrePositionLecture(true);
    for (int32_t i = 0; i < (*score)->staffCount; ++i) {
      (*(*score)->staves[i])->fichier.IsPlayed = 1;
      (*(*score)->staves[i])->evenementSurligne = -1;
    }
  }
  void TearDown() override {
    InstalleRappelsCurseurLecture(RappelsCurseurLecture{});
    ResetCurseurLecture();
    ResetMiroir();
    PagesPartitionGeneree::TearDown();
  }
  // The view drawn whole into the port (the first drawing at a scale settles its layout).
  void DessineVue(bool page, const drawingtest::WhitePort& tout) {
    const Rect ecran{0, 0, kHauteur, kLargeur};
    Vue(page);
    DrawScoreView(&doc, tout.get(), &ecran);
    DrawScoreView(&doc, tout.get(), &ecran);
  }
};

TEST_F(NotesEnPlace, ANoteDrawnAloneLiesOnTheFullDrawingInBothViews) {
  for (bool page : {true, false}) {
    SCOPED_TRACE(page ? "page view" : "scrolled view");
    drawingtest::WhitePort tout(kLargeur, kHauteur);
    DessineVue(page, tout);
    int32_t dessines = 0;
    for (int32_t s = 0; s < (*score)->staffCount; ++s) {
      PorteeHandle p = (*score)->staves[s];
      for (int32_t n = 0; n < (*p)->eventCount; ++n) {
        SCOPED_TRACE("staff " + std::to_string(s) + " event " + std::to_string(n));
        const Rect cadre = (*p)->frame;
        drawingtest::WhitePort seul(kLargeur, kHauteur);
        SetZoomFromView(score);
        const PlaceEvenement place = DessineEvenementEnPlace(&doc, p, n);
        EXPECT_EQ(std::memcmp(&(*p)->frame, &cadre, sizeof cadre), 0) << "the staff keeps its frame";
        EXPECT_FALSE(IsDessinMiroir());
        const Encre e = Compare(seul, tout, kLargeur, kHauteur);
        if (!place.dessine) {
          EXPECT_EQ(e.pixels, 0);
          continue;
        }
        EXPECT_EQ(e.ailleurs, 0) << "ink off the full drawing";
        // Wholly in the window, the head shows.
        if (place.cadre.top < 0 || place.cadre.bottom > kHauteur || place.x < 0 || place.x + 20 > kLargeur) continue;
        ++dessines;
        EXPECT_GT(e.pixels, 20) << "a head's ink";
      }
    }
    // Several systems of both staves in the page window; the first bars in the scrolled one.
    EXPECT_GE(dessines, page ? 8 : 6);
  }
}

// Played, each staff's note at the time is drawn in the played colour over its own place (on
// the second system in the page view).
TEST_F(NotesEnPlace, PlayedNotesAreColouredWhereTheyStandInBothViews) {
  for (bool page : {true, false}) {
    SCOPED_TRACE(page ? "page view" : "scrolled view");
    drawingtest::WhitePort tout(kLargeur, kHauteur);
    DessineVue(page, tout);
    // A bar of the second system in the page view; the second bar in the scrolled one.
    int32_t m = 1;
    if (page) {
      PorteeHandle p0 = (*score)->staves[0];
      const Rect parque = (*p0)->frame;
      ASSERT_TRUE(PreparePorteePourMesure(p0, 0, 0, nullptr));
      const int16_t premier = (*p0)->frame.top;
      while (m < 23 && PreparePorteePourMesure(p0, m, 0, nullptr) && (*p0)->frame.top <= premier + 40) ++m;
      ASSERT_GT((*p0)->frame.top, premier + 40) << "no second system";
      (*p0)->frame = parque;
      ResetMiroir();
    }
    OublieNotesJouees(&doc);
    drawingtest::WhitePort seul(kLargeur, kHauteur);
    MajNotesJouees(&doc, seul.get(), GetTempsDebutMesure(score, m) + 10, 1);
    const Encre e = Compare(seul, tout, kLargeur, kHauteur);
    EXPECT_GT(e.pixels, 40) << "the notes of both staves";
    EXPECT_GT(e.couleur, e.pixels / 2) << "in the played colour";
    EXPECT_EQ(e.ailleurs, 0) << "ink off the full drawing";
  }
}

// Once the play has passed them, the played notes are back as the view draws them: over the
// first two bars and then with nothing playing, every pixel of the view is as before.
TEST_F(NotesEnPlace, PlayedNotesGoBackAsTheViewDrawsThem) {
  for (bool page : {true, false}) {
    SCOPED_TRACE(page ? "page view" : "scrolled view");
    drawingtest::WhitePort tout(kLargeur, kHauteur);
    DessineVue(page, tout);
    drawingtest::WhitePort joue(kLargeur, kHauteur);
    DessineVue(page, joue);
    OublieNotesJouees(&doc);
    int32_t colores = 0;
    for (int32_t t = 10; t < 2 * 161280; t += 10080) {
      MajNotesJouees(&doc, joue.get(), t, 1);
      colores = std::max(colores, Compare(joue, tout, kLargeur, kHauteur).couleur);
    }
    EXPECT_GT(colores, 20) << "notes in the played colour meanwhile";
    MajNotesJouees(&doc, joue.get(), -1, 1);
    int32_t differents = 0;
    for (int y = 0; y < kHauteur; ++y)
      for (int x = 0; x < kLargeur; ++x) differents += Pixel(joue, x, y) != Pixel(tout, x, y);
    EXPECT_EQ(differents, 0);
  }
}

// A measure whose page is not placed in the page view leaves the staff as it was.
TEST_F(NotesEnPlace, AMeasureOnNoShownPagePlacesNothing) {
  drawingtest::WhitePort tout(kLargeur, kHauteur);
  DessineVue(true, tout);
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) GetEntreeMiseEnPage(score, p)->shown = 0;
  const Rect cadre = (*staff)->frame;
  int32_t offset = 7;
  EXPECT_FALSE(PreparePorteePourMesure(staff, 0, 0, &offset));
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(std::memcmp(&(*staff)->frame, &cadre, sizeof cadre), 0);
}

}  // namespace
