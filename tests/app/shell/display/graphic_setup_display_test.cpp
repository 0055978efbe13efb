// The graphic setup dialog in the running program: Score > Graphic setup... opens it, the slurs
// tab shows its knobs, the staff lines tab's preview follows its knob turned by the wheel,
// "Make default..." confirmed writes GraphicSetup.cfg, Cancel closes it.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <filesystem>
#include <string>

#include "support/MenusProgramme.h"
#include "support/ProgrammeTessaro.h"

namespace reglages_graphiques {

namespace fs = std::filesystem;
using testsupport::Clique;
using testsupport::Image;

constexpr int16_t kMenuPartition = 1004;
constexpr int16_t kItemGraphicSetup = 5;
constexpr int kLargeurDialogue = 560, kHauteurDialogue = 416;  // the dialog's content
const Point kBoutonDefaut{350, 465};                           // the middle of "Make default..."
const Point kBoutonAnnuler{394, 420};

class GraphicSetupDisplay : public testsupport::ProgrammeSousX {};

TEST_F(GraphicSetupDisplay, MakeDefaultWritesTheUsersFile) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  p.vueDefilee = true;
  const std::string chemin = p.home.path + "/Graphique.vor";
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(chemin));
  const std::string cfg = p.DossierUtilisateur() + "/GraphicSetup.cfg";
  fs::remove(cfg);
  ASSERT_TRUE(s.Lance({chemin})) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  Point titre{}, item{};
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), kMenuPartition, kItemGraphicSetup, &titre, &item));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  const Image fond = ecran();
  const int total = a.width * a.height;

  const Point origine = testsupport::OuvreDialogueMenu(w, titre, item, fond, kLargeurDialogue, kHauteurDialogue);
  ASSERT_GT(origine.h, 0);
  ASSERT_GT(origine.v, 0);

  // The slurs tab (row 9 of the list) shows its knobs in place of the general tab's boxes.
  const Image general = ecran();
  Clique(w, Point{static_cast<int16_t>(origine.v + 10 + 9 * 16 + 8), static_cast<int16_t>(origine.h + 80)});
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), general) > 3000; }))
      << "the tab did not change";
  testsupport::AttendStable(ecran);

  // The wheel over the minimal bend knob turns it; over the preview it changes nothing. The
  // pointer is there before the turns: the server takes xdotool's steps in order.
  auto roule = [&](Point p, const char* bouton) {
    testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(origine.h + p.h),
                          std::to_string(origine.v + p.v)});
    for (int i = 0; i < 5; ++i) testsupport::Xdotool({"click", bouton});
    testsupport::AttendStable(ecran, 600);
  };
  const Image avantMolette = ecran();
  roule(Point{60, 300}, "4");
  EXPECT_LT(testsupport::NbPixelsDifferents(ecran(), avantMolette), 50) << "the wheel over the preview changed it";
  roule(Point{158, 255}, "4");
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), avantMolette) > 30; }))
      << "the wheel did not turn the knob";

  // On the staff lines tab (row 1) the preview (user item 9: top 10, left 160, 390 x 120)
  // follows the staff line knob at once.
  const Image coules = ecran();
  Clique(w, Point{static_cast<int16_t>(origine.v + 10 + 1 * 16 + 8), static_cast<int16_t>(origine.h + 80)});
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), coules) > 3000; }))
      << "the tab did not change";
  testsupport::AttendStable(ecran);
  auto apercu = [&] { return testsupport::Capture(w, origine.h + 160, origine.v + 10, 390, 120); };
  const Image apercuAvant = apercu();
  roule(Point{158, 255}, "4");
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(apercu(), apercuAvant) > 100; }))
      << "the preview did not follow the knob";

  // "Make default...", then Return answers the confirmation.
  ASSERT_FALSE(fs::exists(cfg));
  const Image dialogue = ecran();
  Clique(w, Point{static_cast<int16_t>(origine.v + kBoutonDefaut.v), static_cast<int16_t>(origine.h + kBoutonDefaut.h)});
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), dialogue) > 500; }))
      << "no confirmation";
  testsupport::AttendStable(ecran);
  testsupport::Xdotool({"key", "--window", std::to_string(w), "Return"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::exists(cfg); })) << "GraphicSetup.cfg not written\n"
                                                                            << p.TexteErreurs();
  testsupport::AttendStable(ecran);
  Clique(w, Point{static_cast<int16_t>(origine.v + kBoutonAnnuler.v), static_cast<int16_t>(origine.h + kBoutonAnnuler.h)});
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), fond) < total / 50; }))
      << "the dialog stays";
  testsupport::QuitteProprement(p, w);
  EXPECT_GT(fs::file_size(cfg), 200u);
}

}  // namespace reglages_graphiques
