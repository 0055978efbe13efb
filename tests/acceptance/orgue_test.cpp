// Print > Print an organ book... in the real program: the organ dialog opens over the score, a
// pipe note typed into it is confirmed with Return and written to "OrgStd.prf", the book's pages
// show in the print preview, and cancelling the preview brings the organ dialog back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Seance.h"
#include "formats/organ/FichiersOrgue.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

constexpr int16_t kItemImprimer = 22, kMenuImprimer = 135, kItemCartonOrgue = 8;

// File > Print > the item, by the mouse.
bool MenuImprimer(Seance& s, int16_t item) {
  testsupport::BarreMenusHorsEcran barre(static_cast<int16_t>(s.a.width));
  MenuRef menu = GetMenuHandle(kMenuFichier), sous = GetMenuHandle(kMenuImprimer);
  if (!barre.ok || menu == nullptr || sous == nullptr || CountMenuItems(sous) < item) return false;
  CalcMenuSize(menu);
  CalcMenuSize(sous);
  const int16_t haut = GetMBarHeight();
  const Rect r1 = GetMenuItemRecord(menu, kItemImprimer)->itemRect;
  const Rect r2 = GetMenuItemRecord(sous, item)->itemRect;
  const int bas = s.a.height;
  const int hauteurSous = GetMenuItemRecord(sous, CountMenuItems(sous))->itemRect.bottom;
  const int x1 = menu->titleRect.left, y1 = haut;
  const int x2 = x1 + r1.right, y2 = std::min(y1 + r1.top, bas - hauteurSous);
  const std::string fenetre = std::to_string(s.w);
  auto va = [&](int x, int y) {
    testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(x), std::to_string(y)});
    s.AttendStable(2000);
  };
  const Point titre{static_cast<int16_t>(haut / 2), static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)};
  if (!s.OuvreMenuBarre(titre)) return false;
  va(x1 + 24, y1 + (r1.top + r1.bottom) / 2);
  va(x2 + 24, y1 + (r1.top + r1.bottom) / 2);
  va(x2 + 24, y2 + (r2.top + r2.bottom) / 2);
  return s.Clic(Point{static_cast<int16_t>(y2 + (r2.top + r2.bottom) / 2), static_cast<int16_t>(x2 + 24)});
}

std::string TrouveStandard(const std::string& dossier) {
  std::error_code e;
  for (const auto& f : fs::recursive_directory_iterator(dossier, e))
    if (f.path().filename() == "OrgStd.prf") return f.path().string();
  return "";
}

TEST_F(Acceptance, TheOrganBookCommandOpensTheOrganDialogAndOkWritesOrgStd) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.NouvellePartition()) << "no new score";
  ASSERT_TRUE(MenuImprimer(s, kItemCartonOrgue)) << "Print an organ book... opened nothing";
  s.AttendStable();
  // The first pipe's note field has the focus: C3 becomes E3.
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "200", "E"});
  s.AttendStable(2000);
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the organ dialog open";
  s.AttendStable(2000);
  // The print preview of the book: Escape cancels it and the organ dialog opens again, Escape
  // there ends the command.
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape left the book's preview open";
  s.AttendStable(2000);
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape left the organ dialog open";
  s.AttendStable(2000);
  std::string chemin;
  testsupport::AttendQue([&] { return !(chemin = TrouveStandard(s.p.home.path)).empty(); });
  ASSERT_FALSE(chemin.empty()) << "OK wrote no OrgStd.prf";
  DefinitionOrgue d;
  InitDefinitionOrgue(&d, false);
  ASSERT_TRUE(LitFichierOrgueChemin(chemin.c_str(), &d));
  EXPECT_EQ(d.tuyaux[0].note, 52) << "E3 in the first track";
  EXPECT_EQ(d.tuyaux[1].note, 50);
  EXPECT_STREQ(d.nom, "Orgue 27 touches");
  EXPECT_FLOAT_EQ(d.vitesse, 60);
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
