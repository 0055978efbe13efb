// The staff models dialog in the running program: Staves > the first item opens it, a double
// click on a model in the browser adds its staff to the list and the page preview, OK keeps
// it; the saved score holds the added staff and Staves.cfg is written in the user data folder.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <filesystem>
#include <string>

#include "engine/instruments/Instruments.h"
#include "support/MenusProgramme.h"
#include "support/ProgrammeTessaro.h"

namespace modeles_portees {

namespace fs = std::filesystem;
using testsupport::Clique;
using testsupport::Image;

constexpr int16_t kMenuPortees = 1003;
constexpr int kLargeurDialogue = 780, kHauteurDialogue = 516;  // the dialog's content
const Point kPremierModele{40, 76};                             // the browser's first row
const Point kListe{100, 352};                                   // the staff list: top-left, size
const Point kApercu{32, 468};                                   // the page preview's top-left
const Point kOK{490, 722};

class ModelesPorteesDisplay : public testsupport::ProgrammeSousX {};

TEST_F(ModelesPorteesDisplay, ADoubleClickedModelIsAddedAndKeptByOk) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  const std::string chemin = p.home.path + "/Modeles.vor";
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(chemin));
  ASSERT_TRUE(s.Lance({chemin})) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  Point titre{}, item{};
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), kMenuPortees, 1, &titre, &item));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  const Image fond = ecran();
  const Point o = testsupport::OuvreDialogueMenu(w, titre, item, fond, kLargeurDialogue, kHauteurDialogue);
  ASSERT_GT(o.h, 0);
  ASSERT_GT(o.v, 0);
  auto zone = [&](Point coin, int largeur, int hauteur) {
    return testsupport::Capture(w, o.h + coin.h, o.v + coin.v, largeur, hauteur);
  };
  const Image liste = zone(Point{32, 252}, 200, 368);
  const Image apercu = zone(kApercu, 296, 428);

  // A double click on the first model, both clicks from one xdotool run: its staff joins the
  // list and the page.
  const std::string x = std::to_string(o.h + kPremierModele.h), y = std::to_string(o.v + kPremierModele.v);
  auto listeChangee = [&] { return testsupport::NbPixelsDifferents(zone(Point{32, 252}, 200, 368), liste) > 20; };
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w), "mousemove", "--window", std::to_string(w), x, y,
                        "mousedown", "1", "sleep", "0.05", "mouseup", "1", "sleep", "0.08", "mousedown", "1", "sleep", "0.05", "mouseup", "1"});
  EXPECT_TRUE(testsupport::AttendQue(listeChangee)) << "the staff list did not change\n" << p.TexteErreurs();
  EXPECT_TRUE(testsupport::AttendQue(
      [&] { return testsupport::NbPixelsDifferents(zone(kApercu, 296, 428), apercu) > 100; }))
      << "the page preview did not change";
  testsupport::AttendStable(ecran);

  const Image dialogue = ecran();
  Clique(w, Point{static_cast<int16_t>(o.v + kOK.v), static_cast<int16_t>(o.h + kOK.h)});
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), dialogue) > 2000; }))
      << "the dialog stays";
  testsupport::AttendStable(ecran);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w), "key", "--window", std::to_string(w), "ctrl+s"});
  int16_t portees = 0;
  EXPECT_TRUE(testsupport::AttendQue(
      [&] {
        testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
          portees = (*d->currentScore)->staffCount;
          LibereInstrumentsSon(d->currentScore);  // this program has no observer that frees them
        });
        return portees == 2;
      }))
      << portees << " staves saved";
  bool index = false;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(p.home.path))
    if (e.path().filename() == "Staves.cfg") index = true;
  EXPECT_TRUE(index) << "Staves.cfg was not written";
  testsupport::QuitteProprement(p, w);
}

}  // namespace modeles_portees
