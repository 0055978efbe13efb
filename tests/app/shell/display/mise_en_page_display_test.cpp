// The page setup dialog in the running program: File > Whole-score layout opens it over the
// score, a first bar typed and OK stores it in the score's page setup, which the saved file keeps.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <filesystem>
#include <string>

#include "engine/files/DocumentFichier.h"
#include "support/MenusProgramme.h"
#include "support/ProgrammeTessaro.h"

namespace {

namespace fs = std::filesystem;

void ToucheMiseEnPage(Window w, const char* key) {
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  testsupport::Xdotool({"key", "--window", std::to_string(w), key});
}

// The first bar and the scale of the file's print page setup; -1 when unreadable.
int PremiereMesureFichier(const std::string& path) {
  int premiere = -1;
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    PageSetup s{};
    if (GetPageSetupDocument(d, 0, &s)) premiere = s.FirstBar;
  });
  return premiere;
}

class MiseEnPageDisplay : public testsupport::ProgrammeSousX {};

}  // namespace

TEST_F(MiseEnPageDisplay, TheFileMenuOpensThePageSetupAndOkKeepsTheTypedFirstBar) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  const std::string chemin = p.home.path + "/MiseEnPage.vor";
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(chemin));
  ASSERT_EQ(PremiereMesureFichier(chemin), 1);
  ASSERT_TRUE(s.Lance({chemin})) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  Point titre{}, item{};
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), 1001, 21, &titre, &item));

  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  const testsupport::Image avant = ecran();
  ASSERT_TRUE(testsupport::ChoisitMenu(w, titre, item)) << "the menu did not open";
  // The dialog shows over the score with the first bar's text selected.
  EXPECT_TRUE(testsupport::AttendQue([&] { return ecran().pixels != avant.pixels; })) << "no dialog";
  testsupport::AttendStable(ecran);
  const testsupport::Image dialogue = ecran();
  testsupport::Xdotool({"type", "--delay", "80", "3"});
  EXPECT_TRUE(testsupport::AttendChangement(ecran, dialogue)) << "nothing typed";
  testsupport::AttendStable(ecran);
  const testsupport::Image tape = ecran();
  ToucheMiseEnPage(w, "Return");
  EXPECT_TRUE(testsupport::AttendChangement(ecran, tape)) << "the dialog stays";
  const auto ecrit = fs::last_write_time(chemin);
  ToucheMiseEnPage(w, "ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "nothing saved";
  ToucheMiseEnPage(w, "ctrl+q");
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
  EXPECT_EQ(PremiereMesureFichier(chemin), 3);
}
