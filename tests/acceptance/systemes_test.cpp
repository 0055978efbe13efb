// The grand staff of a new piano score: its bar lines run unbroken from the treble staff's top
// line to the bass staff's bottom line, as the brace's group joins them; the opening of its
// system shows each time signature clear of the clef, the two lined up, in both views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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

struct Ouverture {
  int clefGauche = -1, clefDroite = -1;  // ink columns of the clef (with its dots)
  int chiffrageGauche = -1, chiffrageDroite = -1;
  bool trouvee = false;
};

// Right of the staff's first vertical line (the system's line), the columns that hold ink inside the staff off its lines; the last run of them is the time
// signature, the runs before it the clef. A signature closer to the clef than half a space
// joins its run, and then no opening is found.
Ouverture LitOuverture(const Image& image, const PixelStaff& s, int threshold) {
  Ouverture o;
  const int y0 = static_cast<int>(std::lround(s.Top())), y1 = static_cast<int>(std::lround(s.Bottom()));
  auto surLigne = [&](int y) {
    for (double l : s.lines)
      if (std::abs(y - l) <= 1.0) return true;
    return false;
  };
  auto sombre = [&](int x, int y) {
    return x >= 0 && x < image.width && testsupport::IsDarkPixel(image.pixels[static_cast<size_t>(y) * image.width + x], threshold);
  };
  auto barre = [&](int x) {
    for (int y = y0; y <= y1; ++y)
      if (!sombre(x, y)) return false;
    return true;
  };
  auto encre = [&](int x) {
    for (int y = y0; y <= y1; ++y)
      if (!surLigne(y) && sombre(x, y)) return true;
    return false;
  };
  int x = s.left;
  while (x < s.right && barre(x)) ++x;
  struct Run { int l, r; };
  std::vector<Run> runs;
  // Gaps inside a sign (a digit's crossbar on a line, the dots of the F clef) are narrower
  // than half a space; a wider gap parts two signs.
  const int joint = std::max(1, static_cast<int>(s.space / 2));
  // The signs end at the first stretch of two empty spaces (the 4/4's stems together cross
  // the whole staff as a bar line would).
  const int vide = static_cast<int>(2 * s.space);
  for (; x < s.right && (runs.size() < 2 || x - runs.back().r < vide); ++x) {
    if (!encre(x)) continue;
    if (!runs.empty() && x - runs.back().r <= joint)
      runs.back().r = x;
    else
      runs.push_back({x, x});
  }
  if (runs.size() < 2) return o;
  o.chiffrageGauche = runs.back().l;
  o.chiffrageDroite = runs.back().r;
  o.clefGauche = runs.front().l;
  o.clefDroite = runs[runs.size() - 2].r;
  o.trouvee = true;
  return o;
}

void VerifieOuvertures(const Image& ecran, std::vector<PixelStaff> staves, const char* vue) {
  // The first system's two staves (the page view shows the later systems below, without time).
  std::sort(staves.begin(), staves.end(), [](const PixelStaff& a, const PixelStaff& b) { return a.Top() < b.Top(); });
  ASSERT_GE(staves.size(), 2u) << vue << ": the new score shows a treble and a bass staff";
  staves.resize(2);
  std::vector<Ouverture> ouvertures;
  for (const PixelStaff& s : staves) {
    const Ouverture o = LitOuverture(ecran, s, 150);
    ASSERT_TRUE(o.trouvee) << vue << ": no clef and time signature found on the staff at y " << s.Top();
    // Clear of the clef by most of a staff space, and not pushed into the measure either.
    const double ecart = (o.chiffrageGauche - o.clefDroite - 1) / s.space;
    EXPECT_GE(ecart, 0.75) << vue << ": the time signature starts " << ecart << " spaces right of the clef's ink";
    EXPECT_LE(ecart, 2.0) << vue << ": the time signature stands " << ecart << " spaces from the clef";
    // A time signature is about one and a half spaces wide (the digit 4).
    const double largeur = (o.chiffrageDroite - o.chiffrageGauche + 1) / s.space;
    EXPECT_GT(largeur, 1.0) << vue;
    EXPECT_LT(largeur, 2.2) << vue;
    ouvertures.push_back(o);
  }
  EXPECT_LE(std::abs(ouvertures[0].chiffrageGauche - ouvertures[1].chiffrageGauche), 1)
      << vue << ": the two staves' time signatures do not line up";
}

TEST_F(Acceptance, TheTimeSignatureStandsClearOfTheClefInBothViews) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image defilee = s.AttendStable();
  VerifieOuvertures(defilee, Portees(defilee), "score view");
  if (HasFailure()) s.Garde(defilee, "ouverture-defilee");
  ASSERT_TRUE(s.Menu(kMenuPartition, kItemModePage));
  const Image page = s.AttendStable();
  // The page's systems are short: their lines are shorter than half the window.
  VerifieOuvertures(page, Portees(page, 60), "page view");
  if (HasFailure()) s.Garde(page, "ouverture-page");
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
