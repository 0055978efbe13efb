// Colouring a score in the running program: Select all, Score > Notes > Colour by kind..., a
// colour picked for every note from the swatch's grid, OK, and the colours saved with the
// score; then an unreadable rule keeps the dialog open under its alert.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/Menus.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "support/ProgrammeTessaro.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Clique;
using testsupport::Image;
using testsupport::Pause;

// The program's Score menu title, its Notes holder and Colour by kind... (submenu 130, item 1)
// as the Menu Manager lays them out from the program's own menus.
struct PointsCouleurs {
  Point titre{}, notes{}, couleurs{};
};
bool PointsMenuCouleurs(int16_t largeur, PointsCouleurs* out) {
  IxelInitGraphics(nullptr, 0);
  InitFontTable();
  InitMenus();
  InstallThemes();
  InitThemes();
  UpdateMenuBarHeight();
  const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/English.rsr").c_str());
  if (ref <= 0 || !InstalleMenus()) return false;
  PortRecord* port = NewOffscreenPort(largeur, GetMBarHeight(), 32, 1);
  DrawMenuBarTitlesInPort(port);
  MenuRef score = GetMenuHandle(1004), notes = GetMenuHandle(130);
  bool ok = score != nullptr && notes != nullptr;
  if (ok) {
    CalcMenuSize(score);
    CalcMenuSize(notes);
    const int16_t haut = GetMBarHeight(), gauche = score->titleRect.left;
    auto milieu = [](MenuRef m, int16_t item) {
      const Rect r = GetMenuItemRecord(m, item)->itemRect;
      return static_cast<int16_t>((r.top + r.bottom) / 2);
    };
    out->titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((gauche + score->titleRect.right) / 2)};
    out->notes = Point{static_cast<int16_t>(haut + milieu(score, 23)), static_cast<int16_t>(gauche + 24)};
    out->couleurs = Point{out->notes.v, static_cast<int16_t>(gauche + score->menuWidth + 40)};
  }
  DisposePort(port);
  CloseResFile(ref);
  return ok;
}

// One staff, four bars: C4, D4, a rest and D5 in the first.
void EcritPartitionCouleurs(const std::string& path) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(staff, nullptr);
  ASSERT_TRUE(testsupport::AjouteEvenementsPortee(staff, {60, 62, -1, 74}, 40320));
  EXPECT_TRUE(testsupport::EcritEtLibereDocument(path, d));
}

std::vector<int> CouleursDuFichier(const std::string& path) {
  std::vector<int> v;
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i)
      if (ev[i].pitch >= -1) v.push_back(GetCouleurEvenement(ev[i]));
  });
  return v;
}

void ToucheCouleurs(Window w, const char* key) {
  testsupport::Xdotool({"key", "--window", std::to_string(w), key});
  Pause(400);
}

class CouleursDisplay : public testsupport::ProgrammeSousX {};

}  // namespace

TEST_F(CouleursDisplay, NotesTakeTheColourPickedInTheDialogAndKeepItInTheFile) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  const std::string chemin = p.home.path + "/Couleurs.vor";
  EcritPartitionCouleurs(chemin);
  ASSERT_EQ(CouleursDuFichier(chemin), (std::vector<int>{0, 0, 0, 0}));
  ASSERT_TRUE(s.Lance({chemin})) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  PointsCouleurs menu;
  ASSERT_TRUE(PointsMenuCouleurs(static_cast<int16_t>(a.width), &menu));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  ToucheCouleurs(w, "ctrl+a");

  // The dialog: where the screen changed; its content is 510 x 452 in the box's bottom right.
  Image avant;
  auto ouvre = [&] {
    avant = ecran();
    Clique(w, menu.titre);
    testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(menu.notes.h),
                          std::to_string(menu.notes.v)});
    Pause(500);
    Clique(w, menu.couleurs);
    Image apres = avant;
    EXPECT_TRUE(testsupport::AttendQue([&] { return (apres = ecran()).pixels != avant.pixels; }, 5000));
    // Settled: two captures 300 ms apart differ by no more than a blinking caret.
    for (int essai = 0; essai < 30; ++essai) {
      Pause(300);
      Image encore = ecran();
      const bool stable = testsupport::NbPixelsDifferents(encore, apres) < 200;
      apres = encore;
      if (stable) break;
    }
    // The dialog's frame: the last pixels that changed on column 640 (it is centred on the
    // document window) and on row 300; the content is 510 x 452 inside it.
    auto px = [](const Image& i, int x, int y) { return i.pixels[static_cast<size_t>(y) * i.width + x]; };
    int droite = apres.width - 40, bas = apres.height - 1;  // clear of the window's right edge
    while (droite > 640 && px(avant, droite, 300) == px(apres, droite, 300)) --droite;
    while (bas > 300 && px(avant, 640, bas) == px(apres, 640, bas)) --bas;
    return Point{static_cast<int16_t>(bas - 452), static_cast<int16_t>(droite - 510)};
  };
  const Point origine = ouvre();
  ASSERT_GT(origine.h, 0);
  ASSERT_GT(origine.v, 0);

  // Swatch 19 (all notes): the grid opens with colour 0 under the mouse; the cell 4 to the
  // right is colour 4.
  const Point caseNotes{static_cast<int16_t>(origine.v + 181), static_cast<int16_t>(origine.h + 290)};
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(caseNotes.h),
                        std::to_string(caseNotes.v)});
  Pause(200);
  testsupport::Xdotool({"mousedown", "1"});
  Pause(400);
  testsupport::Xdotool({"mousemove_relative", "--", "45", "0"});
  Pause(400);
  testsupport::Xdotool({"mouseup", "1"});
  Pause(400);
  ToucheCouleurs(w, "Return");
  Pause(400);

  // Again with an unreadable rule: the alert, then the dialog stays until Escape.
  ouvre();
  testsupport::Xdotool({"type", "--delay", "80", "Q4"});
  Pause(300);
  const Image sansAlerte = ecran();
  ToucheCouleurs(w, "Return");
  // The alert covers far more than a blinking caret.
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), sansAlerte) > 3000; }, 3000)) << "no alert";
  ToucheCouleurs(w, "Return");
  Pause(400);
  const int total = a.width * a.height;
  EXPECT_GT(testsupport::NbPixelsDifferents(ecran(), avant), total / 50) << "the dialog did not stay";
  ToucheCouleurs(w, "Escape");
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), avant) < total / 200; }, 3000))
      << "Escape left the dialog";

  const auto ecrit = fs::last_write_time(chemin);
  ToucheCouleurs(w, "ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; }, 5000)) << "nothing saved";
  testsupport::QuitteProprement(p, w);
  const std::vector<int> couleurs = CouleursDuFichier(chemin);
  ASSERT_EQ(couleurs.size(), 4u);
  EXPECT_GT(couleurs[0], 0);
  EXPECT_EQ(couleurs[1], couleurs[0]);
  EXPECT_EQ(couleurs[2], 0);  // the rest: check box 4 on, colour 0
  EXPECT_EQ(couleurs[3], couleurs[0]);
}
