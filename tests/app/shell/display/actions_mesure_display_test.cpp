// The bar actions dialog in the running program: Score > Bar actions..., Add, OK, and the new
// action saved with the score; Cancel after an Add leaves the score's actions as they were.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/MenusProgramme.h"
#include "support/ProgrammeTessaro.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Clique;
using testsupport::Image;

constexpr int16_t kMenuPartition = 1004;
constexpr int16_t kItemActionsMesure = 11;
constexpr int kLargeurDialogue = 700, kHauteurDialogue = 532;  // the dialog's content
// Point takes v before h, so this is 350 down and 73 across from the content's top left; with an
// origin of v 100, h 200 the click lands at v 450, h 273.
const Point kBoutonAjoute{350, 73};                             // the middle of Add

int NombreActions(const std::string& path) {
  // Stays -1 if the callback is not run, which the test's ASSERT_GE tells apart from a score with
  // no actions.
  int n = -1;
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) { n = (*d->currentScore)->barActionCount; });
  return n;
}

class ActionsMesureDisplay : public testsupport::ProgrammeSousX {};

}  // namespace

TEST_F(ActionsMesureDisplay, AnActionAddedInTheDialogIsSavedAndCancelKeepsTheList) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  const std::string chemin = p.home.path + "/Actions.vor";
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(chemin));
  const int avant = NombreActions(chemin);
  ASSERT_GE(avant, 0);
  ASSERT_TRUE(s.Lance({chemin})) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  Point titre{}, item{};
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), kMenuPartition, kItemActionsMesure, &titre, &item));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  // Must be captured before any dialog opens: ouvre compares against it to find the dialog, and
  // ferme to see it gone.
  const Image fond = ecran();
  const int total = a.width * a.height;

  auto ouvre = [&] {
    const Point origine = testsupport::OuvreDialogueMenu(w, titre, item, fond, kLargeurDialogue, kHauteurDialogue);
    EXPECT_GT(origine.v, 0) << "no dialog";
    return origine;
  };
  auto ajoute = [&](Point origine) {
    // Taken before the click, so a quick redraw still counts as a change.
    const Image avant = ecran();
    Clique(w, Point{static_cast<int16_t>(origine.v + kBoutonAjoute.v), static_cast<int16_t>(origine.h + kBoutonAjoute.h)});
    EXPECT_TRUE(testsupport::AttendChangement(ecran, avant)) << "Add showed nothing";
    testsupport::AttendStable(ecran);
  };
  auto ferme = [&](const char* key) {
    testsupport::Xdotool({"key", "--window", std::to_string(w), key});
    // Up to 2% of the pixels may differ: in a 1000 x 800 window, under 16000, far below the
    // dialog's 372400.
    EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), fond) < total / 50; })) << key;
  };

  // Add then Cancel: nothing changes; Add then OK: one more action.
  Point origine = ouvre();
  // ASSERT needs a function returning void, so ouvre can only EXPECT and the test stops here
  // before clicking at a bad origin.
  ASSERT_GT(origine.h, 0);
  ASSERT_GT(origine.v, 0);
  ajoute(origine);
  ferme("Escape");
  origine = ouvre();
  ajoute(origine);
  ferme("Return");

  // Read before Ctrl+S, since the save is detected by this time changing.
  const auto ecrit = fs::last_write_time(chemin);
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+s"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "nothing saved";
  testsupport::QuitteProprement(p, w);
  // Two Adds but one more action: a total of avant + 2 would mean Escape had kept the first.
  EXPECT_EQ(NombreActions(chemin), avant + 1);
}
