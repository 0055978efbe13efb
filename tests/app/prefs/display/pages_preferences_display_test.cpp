// The preferences dialog in the real program: the page keys reach the undo page, a typed
// number of undo levels beyond the limit is saved as 64 when OK closes the dialog.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <string>

#include "support/MenusProgramme.h"
#include "support/ProgrammeTessaro.h"

namespace {

namespace fs = std::filesystem;

class PagesPreferencesDisplay : public testsupport::ProgrammeSousX {};

TEST_F(PagesPreferencesDisplay, TooManyUndoLevelsAreSavedAsSixtyFour) {
  testsupport::Programme p;
  p.Prepare();
  testsupport::TempFolder dossier;
  p.CopieDans(dossier.path);
  Window w = testsupport::LanceEtAttend(p, {});
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  Point titre{}, item{};
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), 1009, 1, &titre, &item));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };

  testsupport::Image avant = ecran();
  testsupport::Clique(w, titre);
  testsupport::Clique(w, item);
  ASSERT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), avant) > 1000; }, 5000))
      << "no preferences dialog";
  testsupport::AttendStable(ecran);
  // Themes, then Interface, Icons Set, Startup, Edit and Undo: each key shows the next page.
  for (int i = 0; i < 5; ++i) {
    avant = ecran();
    testsupport::Xdotool({"key", "--window", std::to_string(w), "Down"});
    ASSERT_TRUE(testsupport::AttendQue([&] { return ecran().pixels != avant.pixels; }, 5000)) << "page " << i + 1;
    testsupport::AttendStable(ecran);
  }
  // The undo levels field has the keys: "70" typed into "8" is beyond 64 either way.
  avant = ecran();
  testsupport::Xdotool({"type", "--delay", "80", "70"});
  ASSERT_TRUE(testsupport::AttendQue([&] { return ecran().pixels != avant.pixels; }, 5000)) << "nothing typed";
  // OK, at its place in the dialog as the first opening puts it.
  testsupport::Clique(w, Point{531, 648});
  const std::string general = p.DossierUtilisateur() + "/GENERAL.CFG";
  EXPECT_TRUE(testsupport::AttendQue(
      [&] { return testsupport::ReadFileText(general).find("NbAnnulationsMultiples 64") != std::string::npos; }, 10000))
      << testsupport::ReadFileText(general);
  testsupport::QuitteProprement(p, w);
}

}  // namespace
