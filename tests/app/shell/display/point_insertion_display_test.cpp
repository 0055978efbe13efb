// The insertion point of the real program with its shipped defaults: notes typed into a new
// score leave a coloured caret after the last note, where the next one lands, and the view
// follows the caret when the entry runs past the window's right edge.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "support/ProgrammeTessaro.h"
#include "support/ScorePixels.h"

namespace {

using testsupport::Image;
using testsupport::PixelHead;
using testsupport::PixelStaff;

// The score is drawn in greys: a caret is a column whose pixels across the staff, off its
// lines, are coloured. The middle of the leftmost such run of columns, -1 when none.
int ColonneCurseur(const Image& image, const PixelStaff& s) {
  const int haut = static_cast<int>(s.Top()) + 1, bas = static_cast<int>(s.Bottom()) - 1;
  int debut = -1, fin = -1;
  for (int x = s.left; x <= s.right && x < image.width; ++x) {
    int colores = 0, lignes = 0;
    for (int y = haut; y <= bas; ++y) {
      bool ligne = false;
      for (double l : s.lines) ligne = ligne || std::abs(y - l) <= 1.0;
      if (ligne) continue;
      ++lignes;
      const uint32_t p = image.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (std::max({r, g, b}) - std::min({r, g, b}) > 40) ++colores;
    }
    const bool curseur = lignes > 0 && colores * 10 >= lignes * 8;
    if (curseur && debut < 0) debut = x;
    if (curseur) fin = x;
    if (!curseur && debut >= 0) break;
  }
  return debut < 0 ? -1 : (debut + fin) / 2;
}

// What the window shows of the upper staff: its heads and the caret.
struct VueCurseur {
  Image image;
  std::vector<PixelStaff> staves;
  std::vector<PixelHead> tetes;  // of the upper staff, left to right
  int curseur = -1;
};

VueCurseur LitCurseur(Window w, const XWindowAttributes& a) {
  VueCurseur v;
  v.image = testsupport::Capture(w, 0, 0, a.width, a.height);
  v.staves = testsupport::FindPixelStaves(v.image, a.width / 3);
  if (v.staves.empty()) return v;
  // Heads of the upper staff, right of its clef and time signature, at most five ledger lines
  // out (the desk's pattern below the window holds blobs too).
  const PixelStaff& s = v.staves[0];
  for (const PixelHead& h : testsupport::FindPixelHeads(v.image, v.staves))
    if (h.staff == 0 && h.cx > s.left + 6 * s.space && h.cx < s.right && h.step >= -10 && h.step <= 18)
      v.tetes.push_back(h);
  v.curseur = ColonneCurseur(v.image, v.staves[0]);
  return v;
}

// Types one note name and waits for the caret to have moved on past a new head (the entry
// advances once its chord delay is over; a loaded machine may show the caret before the
// head); the view as it then stands.
VueCurseur TapeNoteCurseur(Window w, const XWindowAttributes& a, const VueCurseur& avant, const char* nom) {
  testsupport::Xdotool({"key", "--window", std::to_string(w), nom});
  VueCurseur v;
  testsupport::AttendQue(
      [&] {
        v = LitCurseur(w, a);
        return v.curseur >= 0 && v.curseur != avant.curseur && v.tetes.size() > avant.tetes.size() &&
               v.curseur > v.tetes.back().right;
      });
  return v;
}

// The program started on a new piano score, its two staves read from the window.
class PointInsertionDisplay : public testsupport::ProgrammeSousX {
 protected:
  void SetUp() override {
    testsupport::ProgrammeSousX::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(seance.Demarre()) << seance.p.TexteErreurs();
    w = seance.w;
    a = seance.a;
    testsupport::AttendQue([&] { v = LitCurseur(w, a); return v.staves.size() == 2; });
    ASSERT_EQ(v.staves.size(), 2u);
  }
  acceptance::Seance seance;
  Window w = 0;
  XWindowAttributes a{};
  VueCurseur v;
};

}  // namespace

// After each typed note the caret stands right of that note, and the next note's head lands
// on it.
TEST_F(PointInsertionDisplay, TheCaretStandsAfterTheLastTypedNoteWhereTheNextOneLands) {
  const double space = v.staves[0].space;
  const char* noms[] = {"c", "d", "e", "f"};
  for (const char* nom : noms) {
    const int avant = v.curseur;
    const size_t tetes = v.tetes.size();
    v = TapeNoteCurseur(w, a, v, nom);
    ASSERT_EQ(v.tetes.size(), tetes + 1) << "note " << nom << " shows no new head";
    ASSERT_GE(v.curseur, 0) << "no caret after note " << nom;
    const PixelHead& h = v.tetes.back();
    EXPECT_GT(v.curseur, h.right) << "the caret is not after note " << nom;
    EXPECT_LT(v.curseur, h.right + 10 * space) << "the caret is far from note " << nom;
    // The caret seen before this note marked where it landed.
    if (avant >= 0 && tetes > 0) {
      EXPECT_LE(std::abs(h.cx - avant), 1.5 * space) << "note " << nom << " landed away from the caret";
    }
  }
  seance.QuitteSansSauver();
}

// Notes typed beyond the right edge of the window scroll the view: the caret and the last
// note stay in sight, and the first notes leave it.
TEST_F(PointInsertionDisplay, TheViewFollowsTheCaretPastTheRightEdge) {
  const int droite = v.staves[0].right;
  // Up and down within a fifth: each letter takes the octave nearest the note before, so a
  // scale would climb off the staff.
  const char* noms[] = {"c", "d", "e", "f", "g", "f", "e", "d"};
  int premiere = -1;  // x of the first note while it is in sight
  bool defile = false;
  for (int n = 0; n < 64 && !defile; ++n) {
    const VueCurseur apres = TapeNoteCurseur(w, a, v, noms[n % 8]);
    ASSERT_GE(apres.curseur, 0) << "the caret left the view after note " << n + 1;
    ASSERT_FALSE(apres.tetes.empty());
    EXPECT_GT(apres.curseur, apres.tetes.back().right) << "the last note is not left of the caret";
    if (premiere < 0) premiere = static_cast<int>(apres.tetes.front().cx);
    // A scroll moves the notes left under the staff's fixed headers.
    defile = apres.tetes.front().cx < premiere - v.staves[0].space;
    v = apres;
  }
  EXPECT_TRUE(defile) << "the view never scrolled while notes ran to the right edge at x " << droite;
  seance.QuitteSansSauver();
}
