// The graphic setup dialog in the running program: Score > Graphic setup... opens it, the slurs
// tab shows its knobs, "Make default..." confirmed writes GraphicSetup.cfg, Cancel closes it.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/MenusProgramme.h"
#include "support/ProgrammeTessaro.h"

namespace reglages_graphiques {

namespace fs = std::filesystem;
using testsupport::Clique;
using testsupport::Image;
using testsupport::Pause;

constexpr int16_t kMenuPartition = 1004;
constexpr int16_t kItemGraphicSetup = 5;
constexpr int kLargeurDialogue = 560, kHauteurDialogue = 416;  // the dialog's content
const Point kBoutonDefaut{350, 465};                           // the middle of "Make default..."
const Point kBoutonAnnuler{394, 420};

class GraphicSetupDisplay : public testsupport::ProgrammeSousX {};

TEST_F(GraphicSetupDisplay, MakeDefaultWritesTheUsersFile) {
  testsupport::Programme p;
  p.Prepare();
  testsupport::TempFolder dossier;
  p.CopieDans(dossier.path);
  const std::string chemin = p.home.path + "/Graphique.vor";
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(chemin));
  const std::string cfg = p.DossierUtilisateur() + "/GraphicSetup.cfg";
  fs::remove(cfg);
  Window w = testsupport::LanceEtAttend(p, {chemin});
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  Pause(800);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  Point titre{}, item{};
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), kMenuPartition, kItemGraphicSetup, &titre, &item));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  const Image fond = ecran();
  const int total = a.width * a.height;

  Clique(w, titre);
  Pause(300);
  Clique(w, item);
  Image apres = fond;
  ASSERT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(apres = ecran(), fond) > total / 20; }, 5000))
      << "no dialog\n" << p.TexteErreurs();
  for (int essai = 0; essai < 30; ++essai) {
    Pause(300);
    Image encore = ecran();
    const bool stable = testsupport::NbPixelsDifferents(encore, apres) < 200;
    apres = encore;
    if (stable) break;
  }
  // Its frame: the last changed pixels of row 300, then of the column 100 pixels left of them.
  auto px = [](const Image& i, int x, int y) { return i.pixels[static_cast<size_t>(y) * i.width + x]; };
  int droite = apres.width - 40, bas = apres.height - 1;
  while (droite > 0 && px(fond, droite, 300) == px(apres, droite, 300)) --droite;
  const int colonne = std::max(droite - 100, 0);
  while (bas > 300 && px(fond, colonne, bas) == px(apres, colonne, bas)) --bas;
  const Point origine{static_cast<int16_t>(bas + 1 - kHauteurDialogue), static_cast<int16_t>(droite + 1 - kLargeurDialogue)};
  ASSERT_GT(origine.h, 0);
  ASSERT_GT(origine.v, 0);

  // The slurs tab (row 9 of the list) shows its knobs in place of the general tab's boxes.
  const Image general = ecran();
  Clique(w, Point{static_cast<int16_t>(origine.v + 10 + 9 * 16 + 8), static_cast<int16_t>(origine.h + 80)});
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), general) > 3000; }, 5000))
      << "the tab did not change";
  Pause(300);

  // "Make default...", then Return answers the confirmation.
  ASSERT_FALSE(fs::exists(cfg));
  const Image dialogue = ecran();
  Clique(w, Point{static_cast<int16_t>(origine.v + kBoutonDefaut.v), static_cast<int16_t>(origine.h + kBoutonDefaut.h)});
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), dialogue) > 500; }, 5000))
      << "no confirmation";
  Pause(300);
  testsupport::Xdotool({"key", "--window", std::to_string(w), "Return"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::exists(cfg); }, 5000)) << "GraphicSetup.cfg not written\n"
                                                                            << p.TexteErreurs();
  Pause(300);
  Clique(w, Point{static_cast<int16_t>(origine.v + kBoutonAnnuler.v), static_cast<int16_t>(origine.h + kBoutonAnnuler.h)});
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), fond) < total / 50; }, 5000))
      << "the dialog stays";
  testsupport::QuitteProprement(p, w);
  EXPECT_GT(fs::file_size(cfg), 200u);
}

}  // namespace reglages_graphiques
