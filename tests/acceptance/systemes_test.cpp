// The grand staff of a new piano score: its bar lines run unbroken from the treble staff's top
// line to the bass staff's bottom line, as the brace's group joins them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

// Whether the column x is dark from y0 to y1 (both inclusive), one pixel either side allowed
// for a line that falls between two columns.
bool ColonneSombre(const Image& image, int x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y) {
    bool sombre = false;
    for (int dx = -1; dx <= 1 && !sombre; ++dx)
      sombre = testsupport::IsDarkPixel(image.pixels[static_cast<size_t>(y) * image.width + x + dx]);
    if (!sombre) return false;
  }
  return true;
}

TEST_F(Acceptance, GrandStaffBarLinesAreJoinedAcrossTheBrace) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image ecran = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(ecran);
  ASSERT_EQ(staves.size(), 2u) << "the new score shows a treble and a bass staff";
  const PixelStaff& haut = staves[0];
  const PixelStaff& bas = staves[1];
  const int y0 = static_cast<int>(std::lround(haut.Top())), y1 = static_cast<int>(std::lround(bas.Bottom()));
  // Bar lines: columns dark across the whole treble staff, right of its clef and time signature.
  std::vector<int> barres;
  const int debut = haut.left + static_cast<int>(8 * haut.space), fin = std::min(haut.right, bas.right) - 2;
  for (int x = debut; x < fin; ++x)
    if (ColonneSombre(ecran, x, y0, static_cast<int>(std::lround(haut.Bottom()))) &&
        (barres.empty() || x - barres.back() > 3))
      barres.push_back(x);
  ASSERT_GE(barres.size(), 2u) << "no bar lines found on the treble staff";
  for (int x : barres) EXPECT_TRUE(ColonneSombre(ecran, x, y0, y1)) << "the bar line at x " << x << " stops between the staves";
  if (HasFailure()) s.Garde(ecran, "grand-staff");
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
