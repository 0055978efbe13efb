// Two selected notes dragged with the mouse: they drop where the pictures at the mouse showed
// them, side by side as before, and what was under them keeps its time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

constexpr int32_t kRondeGlisse = 4 * kNoire;

std::vector<NoteLue> NotesTriees(const std::string& chemin, int index) {
  std::vector<NoteLue> notes;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, index))
    if (n.pitch >= 0) notes.push_back(n);
  std::sort(notes.begin(), notes.end(),
            [](const NoteLue& a, const NoteLue& b) { return a.start != b.start ? a.start < b.start : a.pitch < b.pitch; });
  return notes;
}

Point CentreGlisse(const PixelHead& h) {
  return Point{static_cast<int16_t>(std::lround(h.cy)), static_cast<int16_t>(std::lround(h.cx))};
}

// C4 to C5 typed over two bars; G4 and A4 of bar 2 Shift+clicked with the lasso, then G
// dragged to two spaces above A. While the button is held the pictures show E5 at A's place
// and F5 at B's; the drop puts those heads there, and the file holds E5 alone where A stood
// (its note went along), F5 with B4, a rest where G stood and every other note at its time.
// The same in the scrolled view and in the page view (Ctrl+G), whose first system holds the
// notes.
void GlisseSelection(bool vuePage) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  // The edit tools palette, moved off the staves by its strip, and its lasso.
  ASSERT_TRUE(MontreOutilsEdition(s)) << "Windows > Edit tools";
  if (vuePage) {
    // At 200 % the page's staves are large enough to read.
    ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+g"); })) << "Ctrl+G did not show the page view";
    ASSERT_TRUE(s.SousMenu(kMenuPartition, 10, 134, 4)) << "200 % changed nothing";
  }
  const Image vide = s.Ecarte();
  const std::vector<PixelStaff> staves = vuePage ? Portees(vide, 150) : Portees(vide);
  if (vuePage) {
    if (staves.size() < 2) s.Garde(vide, "drag-page");
    ASSERT_GE(staves.size(), 2u) << "the page's first system is not in view";
  } else {
    ASSERT_EQ(staves.size(), 2u) << "the piano score's staves are not both in view";
  }
  s.Choisit("3");
  s.Choisit("shift+Down");
  s.Touches({"c", "d", "e", "f", "g", "a", "b", "c"});
  // Typing takes the pen back: the lasso after it.
  ASSERT_TRUE(s.Clic(Decale(kLassoOutils, kOutilsDeplaces))) << "the lasso did not show as chosen";
  const Image tapees = s.Ecarte();
  const std::vector<PixelHead> tetes = TetesDe(NouvellesTetes(vide, tapees, staves), 0);
  if (tetes.size() != 8) s.Garde(tapees, "drag-typed");
  ASSERT_EQ(tetes.size(), 8u) << "the typed heads";
  const std::string w = std::to_string(s.w);
  for (int i : {4, 5}) {
    const Point c = CentreGlisse(tetes[static_cast<size_t>(i)]);
    testsupport::Xdotool({"mousemove", "--window", w, std::to_string(c.h), std::to_string(c.v), "keydown", "shift",
                          "click", "1", "keyup", "shift"});
    s.AttendStable(2000);
  }
  const Image choisies = s.AttendStable();

  const PixelStaff& haut = staves[0];
  const Point de = CentreGlisse(tetes[4]);
  const Point a = Decale(Point{static_cast<int16_t>(std::lround(tetes[5].cy)), static_cast<int16_t>(std::lround(tetes[5].cx))},
                         Point{static_cast<int16_t>(-std::lround(2 * haut.space)), 0});
  testsupport::Xdotool({"mousemove", "--window", w, std::to_string(de.h), std::to_string(de.v)});
  testsupport::Pause(100);
  testsupport::Xdotool({"mousedown", "1"});
  // Held still past the double-click time: a press that moves sooner is no drag.
  testsupport::Pause(1500);
  for (int i = 1; i <= 10; ++i) {
    testsupport::Pause(40);
    testsupport::Xdotool({"mousemove", "--window", w, std::to_string(de.h + (a.h - de.h) * i / 10),
                          std::to_string(de.v + (a.v - de.v) * i / 10)});
  }
  const Image glisse = s.AttendStable(3000);
  testsupport::Xdotool({"mouseup", "1"});
  s.AttendStable(2000);
  const Image depose = s.Ecarte();

  // The pictures: the heads of the drag not on the typed screen, where the drop must put them.
  const std::vector<PixelHead> images = TetesDe(NouvellesTetes(tapees, glisse, staves), 0);
  const std::vector<PixelHead> posees = TetesDe(NouvellesTetes(tapees, depose, staves), 0);
  if (images.size() != 2 || posees.size() != 2) {
    s.Garde(choisies, "drag-selected");
    s.Garde(glisse, "drag-held");
    s.Garde(depose, "drag-dropped");
  }
  EXPECT_EQ(images.size(), 2u) << "heads in the pictures at the mouse";
  ASSERT_EQ(posees.size(), 2u) << "heads dropped";
  for (size_t i = 0; i < posees.size(); ++i) {
    const PixelHead& t = tetes[5 + i];
    EXPECT_NEAR(posees[i].cx, t.cx, haut.space) << "dropped head " << i << " beside the typed one";
    EXPECT_EQ(posees[i].step, t.step + 4) << "dropped head " << i;
    if (i < images.size()) {
      EXPECT_NEAR(posees[i].cx, images[i].cx, haut.space) << "dropped head " << i << " against its picture";
      EXPECT_EQ(posees[i].step, images[i].step) << "dropped head " << i << " against its picture";
    }
  }

  const std::string chemin = s.SauveSous("Glisse");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  const std::vector<NoteLue> attendues = {{0, 60, kNoire},
                                          {kNoire, 62, kNoire},
                                          {2 * kNoire, 64, kNoire},
                                          {3 * kNoire, 65, kNoire},
                                          {kRondeGlisse + kNoire, 76, kNoire},
                                          {kRondeGlisse + 2 * kNoire, 71, kNoire},
                                          {kRondeGlisse + 2 * kNoire, 77, kNoire},
                                          {kRondeGlisse + 3 * kNoire, 72, kNoire}};
  EXPECT_EQ(NotesTriees(chemin, 0), attendues);
  if (::testing::Test::HasFailure()) {
    s.Garde(choisies, "drag-selected");
    s.Garde(glisse, "drag-held");
    s.Garde(depose, "drag-dropped");
  }
}

TEST_F(Acceptance, DraggedSelectedNotesLandWhereTheirPicturesShowed) { GlisseSelection(false); }

TEST_F(Acceptance, InThePageViewDraggedSelectedNotesLandWhereTheirPicturesShowed) { GlisseSelection(true); }

}  // namespace
}  // namespace acceptance
