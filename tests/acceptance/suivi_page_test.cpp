// The score window's page view follows the music in the real program: the play cursor moves to
// the right along the system that sounds, and once the music passes page 1 the view shows page
// 2 with the cursor across its system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Seance.h"
#include "SuiviPages.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

// The columns from x0 on of a capture (staves side by side at one height read apart).
Image ADroiteDe(const Image& image, int x0) {
  Image r;
  r.width = std::max(0, image.width - x0);
  r.height = image.height;
  for (int y = 0; y < image.height; ++y)
    for (int x = x0; x < image.width; ++x) r.pixels.push_back(image.pixels[static_cast<size_t>(y) * image.width + x]);
  return r;
}

TEST_F(Acceptance, ThePageViewFollowsTheMusicOntoPage2) {
  Seance s;
  const std::string fichier = s.travail.path + "/LongDuo.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  // Ten bars a page at 480: page 2 comes about five seconds in.
  ASSERT_TRUE(EcritLongDuo(fichier, 48, 480.0f));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier})) << s.p.TexteErreurs();
  s.AttendStable();
  std::remove(capture.c_str());
  s.Touche("space");
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::exists(capture) && std::filesystem::file_size(capture) > 0; }))
      << "no play";
  // The cursor in the first system, a bar of 2 pixels, then further right in a later capture
  // (waited for: a capture taken before the cursor was drawn gives way to the next).
  Image a = s.Ecran(), b;
  std::vector<PixelStaff> portees;
  std::vector<int> ca, cb;
  const bool avance = testsupport::AttendQue(
      [&] {
        b = s.Ecran();
        portees = Portees(a, 200);
        if (portees.size() < 2) {
          a = b;
          return false;
        }
        const Zone z = ZonePortees(portees);
        ca = ColonnesCurseur(a, b, z, 30);
        cb = ColonnesCurseur(b, a, z, 30);
        if (ca.empty() && !cb.empty()) a = b;
        return !ca.empty() && !cb.empty() && cb.front() > ca.back();
      });
  if (!avance) {
    s.Garde(a, "suivi-a");
    s.Garde(b, "suivi-b");
  }
  ASSERT_GE(portees.size(), 2u) << "the page view shows no system";
  ASSERT_FALSE(ca.empty()) << "no cursor in the first capture";
  ASSERT_FALSE(cb.empty()) << "no cursor in the second capture";
  EXPECT_LE(ca.back() - ca.front(), 3);
  EXPECT_LE(cb.back() - cb.front(), 3);
  EXPECT_GT(cb.front(), ca.back()) << "the cursor did not move right";
  // Page 2 stands beside page 1 in the view: its systems start well right of page 1's.
  int gauche1 = 100000;
  for (const PixelStaff& p : portees) gauche1 = std::min(gauche1, p.left);
  // Well into page 2 (bar 13 of 48 heard): the cursor across one of page 2's systems.
  ASSERT_TRUE(testsupport::AttendQue([&] { return NotesJouees(capture) >= 12 * 8; }, 30000)) << "the play stopped";
  Image c = s.Ecran(), d;
  const int bord = gauche1 + 300;
  std::vector<PixelStaff> portees2;
  int gauche2 = 100000;
  std::vector<int> cc;
  // Page 2's systems in a capture, and the cursor across one of them once it moved (waited for).
  testsupport::AttendQue(
      [&] {
        d = s.Ecran();
        portees2 = Portees(ADroiteDe(c, bord), 200);
        gauche2 = 100000;
        for (PixelStaff& p : portees2) {
          p.left += bord;
          p.right += bord;
          gauche2 = std::min(gauche2, p.left);
        }
        cc.clear();
        if (!portees2.empty()) {
          cc = ColonnesCurseur(c, d, ZonePortees(portees2), 30);
          if (cc.empty()) cc = ColonnesCurseur(d, c, ZonePortees(portees2), 30);
        }
        if (cc.empty()) c = d;
        return !cc.empty() && gauche2 != 100000;
      });
  if (cc.empty() || gauche2 == 100000 || cc.front() < gauche2) s.Garde(c, "suivi-page2");
  ASSERT_NE(gauche2, 100000) << "page 2 is not in the view";
  ASSERT_FALSE(cc.empty()) << "no cursor on page 2";
  EXPECT_GT(cc.front(), gauche2) << "the cursor is not on page 2";
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
