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
#include "support/MenusProgramme.h"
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
  testsupport::BarreMenusHorsEcran barre(largeur);
  if (!barre.ok) return false;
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

void ToucheCouleurs(Window w, const char* key) { testsupport::Xdotool({"key", "--window", std::to_string(w), key}); }

class CouleursDisplay : public testsupport::ProgrammeSousX {};

}  // namespace

TEST_F(CouleursDisplay, NotesTakeTheColourPickedInTheDialogAndKeepItInTheFile) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  p.vueDefilee = true;
  const std::string chemin = p.home.path + "/Couleurs.vor";
  EcritPartitionCouleurs(chemin);
  ASSERT_EQ(CouleursDuFichier(chemin), (std::vector<int>{0, 0, 0, 0}));
  ASSERT_TRUE(s.Lance({chemin})) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  PointsCouleurs menu;
  ASSERT_TRUE(PointsMenuCouleurs(static_cast<int16_t>(a.width), &menu));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  const Image sansSelection = ecran();
  ToucheCouleurs(w, "ctrl+a");
  EXPECT_TRUE(testsupport::AttendChangement(ecran, sansSelection)) << "Select All showed nothing";
  testsupport::AttendStable(ecran);

  // The dialog: where the screen changed; its content is 510 x 452 in the box's bottom right.
  Image avant;
  auto ouvre = [&] {
    avant = ecran();
    const Image sansMenu = testsupport::Capture(w, menu.notes.h - 20, menu.notes.v - 4, 40, 8);
    Clique(w, menu.titre);
    EXPECT_TRUE(testsupport::AttendMenuSur(w, menu.notes, sansMenu)) << "the menu did not open";
    // The submenu opens a moment after the pointer rests on its item: it is up once the
    // point of its colours item is drawn over.
    auto sousMenu = [&] { return testsupport::Capture(w, menu.couleurs.h - 10, menu.couleurs.v - 3, 20, 6); };
    const Image sansSousMenu = sousMenu();
    testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(menu.notes.h),
                          std::to_string(menu.notes.v)});
    EXPECT_TRUE(testsupport::AttendChangement(sousMenu, sansSousMenu)) << "no submenu";
    Clique(w, menu.couleurs);
    Image apres = avant;
    EXPECT_TRUE(testsupport::AttendQue([&] { return (apres = ecran()).pixels != avant.pixels; }));
    // Settled: two captures 300 ms apart differ by no more than a blinking caret.
    for (int essai = 0; essai < 100; ++essai) {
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
  // Each step of the drag waits until the grid shows it: open, the cell under the mouse,
  // closed.
  auto grille = [&] { return testsupport::Capture(w, caseNotes.h - 20, caseNotes.v - 20, 120, 60); };
  Image vue = grille();
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(caseNotes.h),
                        std::to_string(caseNotes.v)});
  testsupport::Xdotool({"mousedown", "1"});
  EXPECT_TRUE(testsupport::AttendChangement(grille, vue)) << "no grid";
  testsupport::AttendStable(grille);
  vue = grille();
  testsupport::Xdotool({"mousemove_relative", "--", "45", "0"});
  EXPECT_TRUE(testsupport::AttendChangement(grille, vue)) << "the grid did not follow the mouse";
  testsupport::AttendStable(grille);
  vue = grille();
  testsupport::Xdotool({"mouseup", "1"});
  EXPECT_TRUE(testsupport::AttendChangement(grille, vue)) << "the grid stays";
  testsupport::AttendStable(ecran);
  const int total = a.width * a.height;
  ToucheCouleurs(w, "Return");
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), avant) < total / 50; }))
      << "Return left the dialog";
  testsupport::AttendStable(ecran);

  // Again with an unreadable rule: the alert, then the dialog stays until Escape.
  ouvre();
  const Image sansRegle = ecran();
  testsupport::Xdotool({"type", "--delay", "80", "Q4"});
  EXPECT_TRUE(testsupport::AttendChangement(ecran, sansRegle)) << "nothing typed";
  testsupport::AttendStable(ecran);
  const Image sansAlerte = ecran();
  ToucheCouleurs(w, "Return");
  // The alert covers far more than a blinking caret.
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), sansAlerte) > 3000; })) << "no alert";
  testsupport::AttendStable(ecran);
  const Image alerte = ecran();
  ToucheCouleurs(w, "Return");
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), alerte) > 3000; }))
      << "the alert stays";
  EXPECT_GT(testsupport::NbPixelsDifferents(ecran(), avant), total / 50) << "the dialog did not stay";
  ToucheCouleurs(w, "Escape");
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), avant) < total / 200; }))
      << "Escape left the dialog";

  const auto ecrit = fs::last_write_time(chemin);
  ToucheCouleurs(w, "ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "nothing saved";
  testsupport::QuitteProprement(p, w);
  const std::vector<int> couleurs = CouleursDuFichier(chemin);
  ASSERT_EQ(couleurs.size(), 4u);
  EXPECT_GT(couleurs[0], 0);
  EXPECT_EQ(couleurs[1], couleurs[0]);
  EXPECT_EQ(couleurs[2], 0);  // the rest: check box 4 on, colour 0
  EXPECT_EQ(couleurs[3], couleurs[0]);
}
