// The views dialog in the running program: in the page view, Views > Views..., One view per staff shows the new
// view in the list, OK makes it the document's view and it is saved with the score; Cancel
// after deleting every view keeps them.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <filesystem>
#include <string>

#include "engine/layout/Vues.h"
#include "engine/score/PorteeQueries.h"
#include "support/MenusProgramme.h"
#include "support/ProgrammeTessaro.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Clique;
using testsupport::Image;

constexpr int16_t kMenuPartition = 1004;
constexpr int16_t kItemModePage = 1;
constexpr int16_t kMenuVues = 1012;
constexpr int16_t kItemDialogueVues = 1;
constexpr int kLargeurDialogue = 592, kHauteurDialogue = 404;  // the dialog's content
const Point kVueParPortee{350, 106};                            // the middle of One view per staff
const Point kToutSupprimer{250, 354};                           // the middle of Delete all

// Each view of the file as "name:count of staves", "-" when the file holds none.
std::string VuesDuFichier(const std::string& path) {
  std::string out = "-";
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    for (int16_t i = 0; i < CountViews(d); ++i) {
      if (i == 0) out.clear();
      else out += ' ';
      out += GetViewRecord(d, i)->name;
      out += ':' + std::to_string(NbEntreesPorteesVueIndex(d, i));
    }
  });
  return out;
}

std::string NomPremierePortee(const std::string& path) {
  std::string nom;
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    char t[256];
    CopieNomPortee((*d->currentScore)->staves[0], t);
    nom = t[0] != 0 ? t : "Untitled";
  });
  return nom;
}

class VuesDisplay : public testsupport::ProgrammeSousX {};

}  // namespace

TEST_F(VuesDisplay, OneViewPerStaffIsShownConfirmedAndSaved) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  p.vueDefilee = true;
  const std::string chemin = p.home.path + "/Vues.vor";
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(chemin));
  ASSERT_EQ(VuesDuFichier(chemin), "-");
  const std::string nom = NomPremierePortee(chemin);
  ASSERT_TRUE(s.Lance({chemin})) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  Point titre{}, item{};
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  // Views work in the page view.
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), kMenuPartition, kItemModePage, &titre, &item));
  const Image defilee = ecran();
  ASSERT_TRUE(testsupport::ChoisitMenu(w, titre, item)) << "the Score menu did not open";
  ASSERT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), defilee) > 1000; }))
      << "no page view";
  testsupport::AttendStable(ecran, 300);
  const Image fond = ecran();
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), kMenuVues, kItemDialogueVues, &titre, &item));
  auto clic = [&](Point o, Point dans) {
    Clique(w, Point{static_cast<int16_t>(o.v + dans.v), static_cast<int16_t>(o.h + dans.h)});
  };
  auto ferme = [&](const char* key) {
    testsupport::Xdotool({"key", "--window", std::to_string(w), key});
    EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), fond) < a.width * a.height / 50; }))
        << key;
  };

  Point o = testsupport::OuvreDialogueMenu(w, titre, item, fond, kLargeurDialogue, kHauteurDialogue);
  ASSERT_GT(o.v, 0) << "no dialog";
  // The views list, empty until the button fills it with one row.
  auto liste = [&] { return testsupport::Capture(w, o.h + 218, o.v + 34, 160, 160); };
  const Image vide = liste();
  clic(o, kVueParPortee);
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(liste(), vide) > 40; }))
      << "the list shows no view";
  ferme("Return");

  // Cancel after Delete all keeps the view.
  o = testsupport::OuvreDialogueMenu(w, titre, item, fond, kLargeurDialogue, kHauteurDialogue);
  ASSERT_GT(o.v, 0) << "no dialog";
  const Image dialogue = ecran();
  clic(o, kToutSupprimer);
  // The question, accepted with Return, empties the list.
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), dialogue) > 400; }))
      << "no question";
  testsupport::AttendStable(ecran);
  testsupport::Xdotool({"key", "--window", std::to_string(w), "Return"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(liste(), vide) < 40; }))
      << "Delete all left the list";
  ferme("Escape");

  const auto ecrit = fs::last_write_time(chemin);
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+s"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "nothing saved";
  testsupport::QuitteProprement(p, w);
  EXPECT_EQ(VuesDuFichier(chemin), nom + ":1");
}
