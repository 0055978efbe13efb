// The preferences dialog in the real program: the page keys reach the undo page, a typed
// number of undo levels beyond the limit is saved as 64 when OK closes the dialog; the themes
// page lists the installed themes and names the interface fonts.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <string>

#include "support/MenusProgramme.h"
#include "support/ProgrammeTessaro.h"
#include "support/ScorePixels.h"

namespace {

namespace fs = std::filesystem;

// The program started from a copy of its installation, and the place of the menu item that opens
// the preferences.
class PagesPreferencesDisplay : public testsupport::ProgrammeSousX {
 protected:
  void Lance() {
    p.Prepare();
    p.CopieDans(dossier.path);
    w = testsupport::LanceEtAttend(p, {});
    ASSERT_NE(w, 0u) << p.TexteErreurs();
    ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
    ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), 1009, 1, &titre, &item));
  }
  testsupport::Programme p;
  testsupport::TempFolder dossier;
  Window w = 0;
  XWindowAttributes a{};
  Point titre{}, item{};
};

TEST_F(PagesPreferencesDisplay, TooManyUndoLevelsAreSavedAsSixtyFour) {
  ASSERT_NO_FATAL_FAILURE(Lance());
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };

  testsupport::Image avant = ecran();
  ASSERT_TRUE(testsupport::ChoisitMenu(w, titre, item)) << "the menu did not open";
  ASSERT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), avant) > 1000; }))
      << "no preferences dialog";
  testsupport::AttendStable(ecran);
  // Themes, then Interface, Icons Set, Startup, Edit and Undo: each key shows the next page.
  for (int i = 0; i < 5; ++i) {
    avant = ecran();
    testsupport::Xdotool({"key", "--window", std::to_string(w), "Down"});
    ASSERT_TRUE(testsupport::AttendQue([&] { return ecran().pixels != avant.pixels; })) << "page " << i + 1;
    testsupport::AttendStable(ecran);
  }
  // The undo levels field has the keys: "70" typed into "8" is beyond 64 either way.
  avant = ecran();
  testsupport::Xdotool({"type", "--delay", "80", "70"});
  ASSERT_TRUE(testsupport::AttendQue([&] { return ecran().pixels != avant.pixels; })) << "nothing typed";
  // OK, at its place in the dialog as the first opening puts it.
  testsupport::Clique(w, Point{531, 648});
  const std::string general = p.DossierUtilisateur() + "/GENERAL.CFG";
  EXPECT_TRUE(testsupport::AttendQue(
      [&] { return testsupport::ReadFileText(general).find("NbAnnulationsMultiples 64") != std::string::npos; }))
      << testsupport::ReadFileText(general);
  testsupport::QuitteProprement(p, w);
}

// The rows of a rectangle of the capture that hold text: runs of rows with dark (or, with blue,
// blue) pixels, apart by rows without any.
int LignesDeTexte(const testsupport::Image& image, const Rect& r, bool bleu) {
  int lignes = 0;
  bool dedans = false;
  for (int y = r.top; y < r.bottom; ++y) {
    bool encre = false;
    for (int x = r.left; x < r.right && !encre; ++x) {
      const uint32_t p = image.At(x, y);
      const int rouge = (p >> 16) & 0xFF, vert = (p >> 8) & 0xFF, b = p & 0xFF;
      encre = bleu ? b > 150 && rouge < 110 && vert < 110 : testsupport::IsDarkPixel(p, 110);
    }
    if (encre && !dedans) ++lignes;
    dedans = encre;
  }
  return lignes;
}

// General settings opens on the themes page: its list shows the two installed themes, one row
// each, and each of the seven interface fonts its role, in blue while it is the theme's own.
TEST_F(PagesPreferencesDisplay, TheThemesPageListsTheThemesAndNamesTheInterfaceFonts) {
  ASSERT_NO_FATAL_FAILURE(Lance());
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  const testsupport::Image avant = ecran();
  ASSERT_TRUE(testsupport::ChoisitMenu(w, titre, item)) << "the menu did not open";
  ASSERT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), avant) > 1000; }))
      << "no preferences dialog";
  testsupport::AttendStable(ecran);
  const testsupport::Image page = ecran();
  // The dialog's items as the first opening places them: its OK button (470, 560, 490, 640)
  // is centred at (531, 648) in the window.
  auto place = [](int16_t top, int16_t left, int16_t bottom, int16_t right) {
    return Rect{static_cast<int16_t>(top + 51), static_cast<int16_t>(left + 48), static_cast<int16_t>(bottom + 51),
                static_cast<int16_t>(right + 48)};
  };
  // The list's rows, left of its scroll bar.
  EXPECT_EQ(LignesDeTexte(page, place(16, 172, 148, 352), false), 2) << "the installed themes";
  // The rows, 16 pixels high from the list's top, sorted by name: the theme in use (the
  // second) stands out in the selection colour, the other on the list's white.
  const Rect liste = place(16, 172, 148, 352);
  auto fond = [&](int ligne) {
    return page.pixels[static_cast<size_t>(liste.top + 1 + 16 * ligne + 2) * page.width + liste.left + 3] & 0xFFFFFF;
  };
  EXPECT_EQ(fond(0), 0xFFFFFFu) << "the row of the theme not in use";
  EXPECT_NE(fond(1), 0xFFFFFFu) << "the row of the theme in use is not highlighted";
  EXPECT_NE(fond(1), fond(2)) << "the row of the theme in use is not highlighted";
  const Rect polices[7] = {place(292, 170, 312, 400), place(292, 410, 312, 640), place(314, 170, 334, 400),
                           place(314, 410, 334, 640), place(336, 170, 356, 400), place(336, 410, 356, 640),
                           place(358, 170, 378, 400)};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(LignesDeTexte(page, polices[k], true), 1) << "interface font " << k;
  if (HasFailure()) testsupport::WritePng(testsupport::BinaryDir() + "/themes-page.png", page);
  testsupport::Xdotool({"key", "--window", std::to_string(w), "Escape"});
  testsupport::AttendStable(ecran);
  testsupport::QuitteProprement(p, w);
}

}  // namespace
