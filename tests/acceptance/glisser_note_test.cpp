// Notes dragged with the mouse: alone, up or down within its column, a note takes the pitch of
// the step under the mouse, and out of it, it shows at its place and at the mouse; selected and
// dropped over a rest, it takes the rest's place. In the scrolled view and in the page view,
// where the staves are scaled and offset on their system. A rest dragged up is drawn higher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

// The program started with the edit tools palette off the staves, in the page view at 200 %
// when asked; the empty score's screen and its staves.
void DemarreAvecOutils(Seance& s, bool vuePage, Image* vide, std::vector<PixelStaff>* staves) {
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(MontreOutilsEdition(s)) << "Windows > Edit tools";
  if (vuePage) {
    ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+g"); })) << "Ctrl+G did not show the page view";
    ASSERT_TRUE(s.SousMenu(kMenuPartition, 10, 134, 4)) << "200 % changed nothing";
  }
  *vide = s.Ecarte();
  *staves = vuePage ? Portees(*vide, 150) : Portees(*vide);
  if (staves->size() < 2) s.Garde(*vide, "drag-empty");
  ASSERT_GE(staves->size(), 2u) << "the piano score's staves are not in view";
}

Point CentreDeTete(const PixelHead& h) {
  return Point{static_cast<int16_t>(std::lround(h.cy)), static_cast<int16_t>(std::lround(h.cx))};
}

// Presses at `de`, holds past the double-click time, moves to `a` in ten steps; the screen
// while the button is still down, then the one after the release.
void GlisseSouris(Seance& s, Point de, Point a, Image* tenu, Image* lache) {
  const std::string w = std::to_string(s.w);
  testsupport::Xdotool({"mousemove", "--window", w, std::to_string(de.h), std::to_string(de.v)});
  testsupport::Pause(100);
  testsupport::Xdotool({"mousedown", "1"});
  // A press that moves sooner is no drag.
  testsupport::Pause(1500);
  for (int i = 1; i <= 10; ++i) {
    testsupport::Pause(40);
    testsupport::Xdotool({"mousemove", "--window", w, std::to_string(de.h + (a.h - de.h) * i / 10),
                          std::to_string(de.v + (a.v - de.v) * i / 10)});
  }
  *tenu = s.AttendStable(3000);
  testsupport::Xdotool({"mouseup", "1"});
  s.AttendStable(2000);
  *lache = s.Ecarte();
}

// The heads nearest the column x, within a space of it.
std::vector<PixelHead> TetesAuX(const std::vector<PixelHead>& tetes, double x, double space) {
  std::vector<PixelHead> v;
  for (const PixelHead& t : tetes)
    if (std::abs(t.cx - x) < space) v.push_back(t);
  return v;
}

// Quarters typed by their keys from middle C's octave, then the lasso chosen (typing takes the
// pen back): the screen and staff 0's heads the typing drew.
std::vector<PixelHead> TapeNoires(Seance& s, std::initializer_list<const char*> touches, const Image& vide,
                                  const std::vector<PixelStaff>& staves, Image* tapees) {
  s.Choisit("3");
  s.Choisit("shift+Down");
  s.Touches(touches);
  EXPECT_TRUE(s.Clic(Decale(kLassoOutils, kOutilsDeplaces))) << "the lasso did not show as chosen";
  *tapees = s.Ecarte();
  return TetesDe(NouvellesTetes(vide, *tapees, staves), 0);
}

// The program started as DemarreAvecOutils starts it, then C4 to C5 typed as quarters over two
// bars: the screens, the staves and staff 0's eight heads; the typed screen kept as
// "<nom>-typed" when the heads are not eight.
struct Gamme {
  Image vide, tapees;
  std::vector<PixelStaff> staves;
  std::vector<PixelHead> tetes;
};
void TapeGamme(Seance& s, bool vuePage, const std::string& nom, Gamme* g) {
  DemarreAvecOutils(s, vuePage, &g->vide, &g->staves);
  if (::testing::Test::HasFatalFailure()) return;
  g->tetes = TapeNoires(s, {"c", "d", "e", "f", "g", "a", "b", "c"}, g->vide, g->staves, &g->tapees);
  if (g->tetes.size() != 8) s.Garde(g->tapees, nom + "-typed");
  ASSERT_EQ(g->tetes.size(), 8u) << "the typed heads";
}

// The program started as DemarreAvecOutils starts it, then C4, D4, a quarter rest and F4 typed
// in bar 1, G4 to C5 in bar 2: staff 0's seven heads; the typed screen kept as "<nom>-typed"
// when they are not seven.
void TapeAvecSilence(Seance& s, bool vuePage, const std::string& nom, Gamme* g) {
  DemarreAvecOutils(s, vuePage, &g->vide, &g->staves);
  if (::testing::Test::HasFatalFailure()) return;
  g->tetes = TapeNoires(s, {"c", "d", "r", "f", "g", "a", "b", "c"}, g->vide, g->staves, &g->tapees);
  if (g->tetes.size() != 7) s.Garde(g->tapees, nom + "-typed");
  ASSERT_EQ(g->tetes.size(), 7u) << "the typed heads";
}

// C4 to C5 typed over two bars; the E pressed with the lasso and dragged two spaces straight up.
// While the button is held and after the release the E's column shows one head, on the step
// under the mouse (B4), and the file holds B4 at E's time with every other note unchanged.
void GlisseHauteur(bool vuePage) {
  Seance s;
  Gamme g;
  TapeGamme(s, vuePage, "pitch-drag", &g);
  if (::testing::Test::HasFatalFailure()) return;

  const PixelStaff& haut = g.staves[0];
  const Point de = CentreDeTete(g.tetes[2]);
  const Point a = Decale(de, Point{static_cast<int16_t>(-std::lround(2 * haut.space)), 0});
  Image tenu, lache;
  GlisseSouris(s, de, a, &tenu, &lache);
  for (const auto& [image, quand] : {std::pair{&tenu, "held"}, std::pair{&lache, "dropped"}}) {
    const std::vector<PixelHead> t =
        TetesAuX(TetesDe(NouvellesTetes(g.vide, *image, g.staves), 0), g.tetes[2].cx, haut.space);
    EXPECT_EQ(t.size(), 1u) << "heads in E's column, " << quand;
    if (t.size() == 1) {
      EXPECT_EQ(t[0].step, g.tetes[2].step + 4) << "the dragged head, " << quand;
    }
  }

  if (::testing::Test::HasFailure()) {
    s.Garde(g.tapees, "pitch-drag-typed");
    s.Garde(tenu, "pitch-drag-held");
    s.Garde(lache, "pitch-drag-dropped");
  }
  const std::string chemin = s.SauveSous("Hauteur");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  const std::vector<NoteLue> attendues = {{0, 60, kNoire},         {kNoire, 62, kNoire},
                                          {2 * kNoire, 71, kNoire}, {3 * kNoire, 65, kNoire},
                                          {4 * kNoire, 67, kNoire}, {5 * kNoire, 69, kNoire},
                                          {6 * kNoire, 71, kNoire}, {7 * kNoire, 72, kNoire}};
  std::vector<NoteLue> notes;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0))
    if (n.pitch >= 0) notes.push_back(n);
  EXPECT_EQ(notes, attendues);
}

TEST_F(Acceptance, ANoteDraggedUpTakesThePitchUnderTheMouse) { GlisseHauteur(false); }

TEST_F(Acceptance, InThePageViewANoteDraggedUpTakesThePitchUnderTheMouse) { GlisseHauteur(true); }

// C4, D4, a quarter rest and F4 typed in bar 1, G4 to C5 in bar 2; the D Shift+clicked with the
// lasso and dragged right past the rest's sign, four fifths of the way to the F (short of it).
// The file holds the D where the rest was (beat 3), the rest where the D was, and nothing in
// between.
void GlisseSurSilence(bool vuePage) {
  Seance s;
  Gamme g;
  TapeAvecSilence(s, vuePage, "rest-drop", &g);
  if (::testing::Test::HasFatalFailure()) return;
  const Image& tapees = g.tapees;
  const std::vector<PixelHead>& tetes = g.tetes;
  const Point de = CentreDeTete(tetes[1]);
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(de.h), std::to_string(de.v),
                        "keydown", "shift", "click", "1", "keyup", "shift"});
  s.AttendStable(2000);
  const Point a{de.v, static_cast<int16_t>(std::lround(tetes[1].cx + 0.8 * (tetes[2].cx - tetes[1].cx)))};
  Image tenu, lache;
  GlisseSouris(s, de, a, &tenu, &lache);
  const std::string chemin = s.SauveSous("SurSilence");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  std::vector<NoteLue> notes, silences;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0)) (n.pitch >= 0 ? notes : silences).push_back(n);
  const std::vector<NoteLue> attendues = {{0, 60, kNoire},         {2 * kNoire, 62, kNoire},
                                          {3 * kNoire, 65, kNoire}, {4 * kNoire, 67, kNoire},
                                          {5 * kNoire, 69, kNoire}, {6 * kNoire, 71, kNoire},
                                          {7 * kNoire, 72, kNoire}};
  EXPECT_EQ(notes, attendues);
  ASSERT_FALSE(silences.empty());
  EXPECT_EQ(silences[0].start, kNoire);
  EXPECT_EQ(silences[0].duration, kNoire);
  if (::testing::Test::HasFailure()) {
    s.Garde(tapees, "rest-drop-typed");
    s.Garde(tenu, "rest-drop-held");
    s.Garde(lache, "rest-drop-dropped");
  }
}

TEST_F(Acceptance, ASelectedNoteDroppedOverARestTakesItsPlace) { GlisseSurSilence(false); }

TEST_F(Acceptance, InThePageViewASelectedNoteDroppedOverARestTakesItsPlace) { GlisseSurSilence(true); }

// The box of the pixels dark in image and not in vide over the columns a..b and the rows of
// the staff widened by four spaces each way; empty (left > right) when there are none.
struct Boite {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Boite Nouveaux(const Image& vide, const Image& image, const PixelStaff& staff, int a, int b) {
  Boite r;
  const int haut = static_cast<int>(staff.Top() - 4 * staff.space), bas = static_cast<int>(staff.Bottom() + 4 * staff.space);
  for (int y = haut; y <= bas; ++y)
    for (int x = a; x <= b; ++x)
      if (testsupport::IsDarkPixel(image.At(x, y)) && !testsupport::IsDarkPixel(vide.At(x, y))) {
        r.left = std::min(r.left, x);
        r.right = std::max(r.right, x);
        r.top = std::min(r.top, y);
        r.bottom = std::max(r.bottom, y);
      }
  return r;
}

// C4, D4, a quarter rest and F4 typed in bar 1, G4 to C5 in bar 2; the rest, not selected,
// pressed with the lasso and dragged two spaces straight up. Once released it is drawn two
// spaces higher in its own column (not pushed sideways), a press at its new place takes it
// again, and the file holds the rest at its time with every note unchanged.
void GlisseSilence(bool vuePage) {
  Seance s;
  Gamme g;
  TapeAvecSilence(s, vuePage, "rest-drag", &g);
  if (::testing::Test::HasFatalFailure()) return;
  const Image& vide = g.vide;
  const Image& tapees = g.tapees;
  const std::vector<PixelStaff>& staves = g.staves;
  const std::vector<PixelHead>& tetes = g.tetes;
  const PixelStaff& haut = staves[0];
  const int a = tetes[1].right + 3, b = tetes[2].left - 3;
  const Boite avant = Nouveaux(vide, tapees, haut, a, b);
  ASSERT_LE(avant.left, avant.right) << "no rest between the D and the F";
  const Point de{static_cast<int16_t>((avant.top + avant.bottom) / 2), static_cast<int16_t>((avant.left + avant.right) / 2)};
  const int16_t monte = static_cast<int16_t>(std::lround(2 * haut.space));
  Image tenu, lache;
  GlisseSouris(s, de, Decale(de, Point{static_cast<int16_t>(-monte), 0}), &tenu, &lache);
  const Boite apres = Nouveaux(vide, lache, haut, a, b);
  ASSERT_LE(apres.left, apres.right) << "the rest left its column";
  EXPECT_NEAR(avant.top - apres.top, monte, haut.space / 2) << "the rest's top, dropped";
  EXPECT_NEAR(avant.bottom - apres.bottom, monte, haut.space / 2) << "the rest's bottom, dropped";
  EXPECT_NEAR(apres.left, avant.left, 2) << "the rest moved sideways";
  EXPECT_NEAR(apres.right, avant.right, 2) << "the rest moved sideways";
  // Pressed where it now stands and dragged back down, it comes back to its place.
  Image tenu2, lache2;
  const Point la{static_cast<int16_t>((apres.top + apres.bottom) / 2), de.h};
  GlisseSouris(s, la, Decale(la, Point{monte, 0}), &tenu2, &lache2);
  const Boite retour = Nouveaux(vide, lache2, haut, a, b);
  EXPECT_NEAR(retour.top, avant.top, haut.space / 2) << "the rest pressed at its new place, back down";
  if (::testing::Test::HasFailure()) {
    s.Garde(tapees, "rest-drag-typed");
    s.Garde(lache, "rest-drag-dropped");
    s.Garde(lache2, "rest-drag-back");
  }
  const std::string chemin = s.SauveSous("Silence");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  std::vector<NoteLue> notes, silences;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0)) (n.pitch >= 0 ? notes : silences).push_back(n);
  const std::vector<NoteLue> attendues = {{0, 60, kNoire},         {kNoire, 62, kNoire},
                                          {3 * kNoire, 65, kNoire}, {4 * kNoire, 67, kNoire},
                                          {5 * kNoire, 69, kNoire}, {6 * kNoire, 71, kNoire},
                                          {7 * kNoire, 72, kNoire}};
  EXPECT_EQ(notes, attendues);
  ASSERT_FALSE(silences.empty());
  EXPECT_EQ(silences[0].start, 2 * kNoire);
}

TEST_F(Acceptance, ARestDraggedUpIsDrawnHigherInItsColumn) { GlisseSilence(false); }

TEST_F(Acceptance, InThePageViewARestDraggedUpIsDrawnHigherInItsColumn) { GlisseSilence(true); }

// Pixels within the head's box (widened by two) of the colour argb, alpha aside.
int PixelsDeCouleur(const Image& image, const PixelHead& h, uint32_t argb) {
  int n = 0;
  for (int y = h.top - 2; y <= h.bottom + 2; ++y)
    for (int x = h.left - 2; x <= h.right + 2; ++x)
      if (((image.At(x, y) ^ argb) & 0xFFFFFF) == 0) ++n;
  return n;
}

// C4 to C5 typed over two bars; the E, not selected, pressed with the lasso and dragged past
// its column to the G's and A's gap, two spaces up. While the button is held the E stays at its
// place in the moving colour and a black copy of it is at the mouse, two spaces up; once
// released nothing is left in that colour.
void GlisseSeule(bool vuePage) {
  Seance s;
  Gamme g;
  TapeGamme(s, vuePage, "lone-drag", &g);
  if (::testing::Test::HasFatalFailure()) return;
  const PixelStaff& haut = g.staves[0];
  const Point de = CentreDeTete(g.tetes[2]);
  const Point a{static_cast<int16_t>(std::lround(g.tetes[2].cy - 2 * haut.space)),
                static_cast<int16_t>(std::lround((g.tetes[4].cx + g.tetes[5].cx) / 2))};
  Image tenu, lache;
  GlisseSouris(s, de, a, &tenu, &lache);
  // The moving colour (palette 249).
  const uint32_t gris = 0x888888;
  EXPECT_GE(PixelsDeCouleur(tenu, g.tetes[2], gris), 20) << "the E at its place, held";
  std::vector<PixelHead> copies;
  for (const PixelHead& t : TetesAuX(TetesDe(NouvellesTetes(g.vide, tenu, g.staves), 0), a.h, haut.space))
    if (t.step == g.tetes[2].step + 4 && PixelsDeCouleur(tenu, t, gris) < 5) copies.push_back(t);
  EXPECT_EQ(copies.size(), 1u) << "a black E two spaces up at the mouse, held";
  int restes = 0;
  for (const PixelHead& t : TetesDe(NouvellesTetes(g.vide, lache, g.staves), 0))
    restes += PixelsDeCouleur(lache, t, gris);
  EXPECT_LT(restes, 5) << "heads left in the moving colour, dropped";
  if (::testing::Test::HasFailure()) {
    s.Garde(g.tapees, "lone-drag-typed");
    s.Garde(tenu, "lone-drag-held");
    s.Garde(lache, "lone-drag-dropped");
  }
}

TEST_F(Acceptance, ANoteDraggedAloneShowsAtItsPlaceAndAtTheMouse) { GlisseSeule(false); }

TEST_F(Acceptance, InThePageViewANoteDraggedAloneShowsAtItsPlaceAndAtTheMouse) { GlisseSeule(true); }

// C4 to C5 typed over two bars; the E, not selected, dragged straight down onto the bass
// staff's middle line. The file holds D3 on the bass staff, and the treble staff the other
// notes.
void GlisseVersAutrePortee(bool vuePage) {
  Seance s;
  Gamme g;
  TapeGamme(s, vuePage, "staff-drop", &g);
  if (::testing::Test::HasFatalFailure()) return;
  const Point de = CentreDeTete(g.tetes[2]);
  const Point a{static_cast<int16_t>(std::lround(g.staves[1].lines[2])), de.h};
  Image tenu, lache;
  GlisseSouris(s, de, a, &tenu, &lache);
  const std::string chemin = s.SauveSous("AutrePortee");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  std::vector<int> basses;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 1))
    if (n.pitch >= 0) basses.push_back(n.pitch);
  EXPECT_EQ(basses, (std::vector<int>{50}));
  std::vector<int> aigues;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0))
    if (n.pitch >= 0) aigues.push_back(n.pitch);
  EXPECT_EQ(aigues, (std::vector<int>{60, 62, 65, 67, 69, 71, 72}));
  if (::testing::Test::HasFailure()) {
    s.Garde(g.tapees, "staff-drop-typed");
    s.Garde(tenu, "staff-drop-held");
    s.Garde(lache, "staff-drop-dropped");
  }
}

TEST_F(Acceptance, ANoteDroppedOnTheOtherStaffTakesThePitchUnderTheMouse) { GlisseVersAutrePortee(false); }

TEST_F(Acceptance, InThePageViewANoteDroppedOnTheOtherStaffTakesThePitchUnderTheMouse) {
  GlisseVersAutrePortee(true);
}

}  // namespace
}  // namespace acceptance
