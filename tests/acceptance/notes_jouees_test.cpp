// While a score plays, each note takes the played colour as it sounds and is drawn back as it
// was once the play has passed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

// A pixel of some colour, neither black, white nor grey.
bool Colore(uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

bool TeteColoree(const Image& image, const PixelHead& h) {
  for (int y = h.top; y <= h.bottom; ++y)
    for (int x = h.left; x <= h.right; ++x)
      if (Colore(image.At(x, y))) return true;
  return false;
}

// C4 to C5 typed in eighths (two beamed groups) in the scrolled view, then Space. Once the last
// note sounds (its head in the played colour), the six notes before it are as they were
// before the play, pixel for pixel, stems and beams and all.
TEST_F(Acceptance, PlayedNotesAreDrawnBackAsTheyWereBeforeThePlay) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.Ecarte();
  const std::vector<PixelStaff> staves = Portees(vide);
  ASSERT_EQ(staves.size(), 2u) << "the piano score's staves are not both in view";
  s.Choisit("4");
  s.Choisit("shift+Down");
  s.Touches({"c", "d", "e", "f", "g", "a", "b", "c"});
  const Image avant = s.Ecarte();
  const std::vector<PixelHead> tetes = TetesDe(NouvellesTetes(vide, avant, staves), 0);
  if (tetes.size() != 8) s.Garde(avant, "played-typed");
  ASSERT_EQ(tetes.size(), 8u) << "the typed heads";

  s.Touche("space");
  Image pendant;
  const bool vu = testsupport::AttendQue(
      [&] {
        s.EcranDans(&pendant);
        return TeteColoree(pendant, tetes[7]);
      },
      30000);
  s.Touche("space");
  ASSERT_TRUE(vu) << "the last note never took the played colour";

  // From the first head to halfway between the sixth and the seventh, over both staves.
  const PixelStaff& haut = staves[0];
  const int x0 = tetes[0].left - static_cast<int>(haut.space);
  const int x1 = (tetes[5].right + tetes[6].left) / 2;
  const int y0 = static_cast<int>(haut.Top() - 4 * haut.space);
  const int y1 = static_cast<int>(staves[1].Bottom() + 2 * haut.space);
  int differents = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) differents += avant.At(x, y) != pendant.At(x, y);
  EXPECT_EQ(differents, 0) << "pixels of the played notes changed by the play";
  const std::vector<PixelHead> apres = TetesDe(NouvellesTetes(vide, pendant, staves), 0);
  for (size_t i = 0; i < 6 && i < apres.size(); ++i)
    EXPECT_NEAR(apres[i].stemSpaces, tetes[i].stemSpaces, 0.01) << "the stem of note " << i;
  if (HasFailure()) {
    s.Garde(avant, "played-before");
    s.Garde(pendant, "played-during");
  }
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
