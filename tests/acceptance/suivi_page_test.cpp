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
#include "engine/score/InstrumentRecord.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

// Two staves of quarters over `mesures` 4/4 bars at the tempo, on the test sequencer's port.
bool EcritLongDuo(const std::string& path, int16_t mesures, float tempo) {
  PorteeHandle haut = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(mesures, &haut);
  if (d == nullptr || haut == nullptr) return false;
  PartitionHandle score = d->currentScore;
  PorteeHandle bas = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  PorteeHandle t = CreePorteeTempo(score);
  if (bas == nullptr || t == nullptr || !testsupport::AjouteEvenementsPortee(t, {60}, mesures * 161280)) return false;
  SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*t)->events), tempo);
  if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("inst")));
  if (ins == nullptr) return false;
  (*score)->instruments = ins;
  ins->enService = 1;
  ins->source = FourCC("midi");
  (*score)->instrumentCount = 1;
  (*haut)->instrumentIndex = 0;
  (*bas)->instrumentIndex = 0;
  bool ok = true;
  for (int m = 0; m < mesures && ok; ++m) {
    ok = testsupport::AjouteEvenementsPortee(haut, {72, 74, 76, 77}, 40320) &&
         testsupport::AjouteEvenementsPortee(bas, {48, 43, 48, 43}, 40320);
  }
  return ok && testsupport::EcritEtLibereDocument(path, d);
}

// The note-ons the "-sortiemidi" capture holds (lines "slot tick status data data", in hex).
int NotesJouees(const std::string& path) {
  std::ifstream f(path);
  int n = 0;
  for (std::string ligne; std::getline(f, ligne);) {
    std::istringstream l(ligne);
    std::string slot, temps, statut, note, velocite;
    l >> slot >> temps >> statut >> note >> velocite;
    if (!velocite.empty() && std::stoi(statut, nullptr, 16) == 0x90 && std::stoi(velocite, nullptr, 16) > 0) ++n;
  }
  return n;
}

// A box of the window's capture.
struct Zone {
  int x0, x1, y0, y1;
};

// The columns of the zone where `a` is darker than `b` on at least `rangs` rows: a's cursor
// where b has none (the cursor inverts the page under it).
std::vector<int> ColonnesCurseur(const Image& a, const Image& b, const Zone& z, int rangs) {
  auto lum = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
  std::vector<int> x;
  for (int c = z.x0; c < z.x1; ++c) {
    int n = 0;
    for (int y = z.y0; y < z.y1; ++y) {
      const size_t i = static_cast<size_t>(y) * a.width + c;
      if (lum(a.pixels[i]) + 150 < lum(b.pixels[i])) ++n;
    }
    if (n >= rangs) x.push_back(c);
  }
  return x;
}

// The columns from x0 on of a capture (staves side by side at one height read apart).
Image ADroiteDe(const Image& image, int x0) {
  Image r;
  r.width = std::max(0, image.width - x0);
  r.height = image.height;
  for (int y = 0; y < image.height; ++y)
    for (int x = x0; x < image.width; ++x) r.pixels.push_back(image.pixels[static_cast<size_t>(y) * image.width + x]);
  return r;
}

// The box of the staves found, with room above for the bar numbers and the cursor.
Zone ZonePortees(const std::vector<PixelStaff>& p) {
  Zone z{100000, 0, 100000, 0};
  for (const PixelStaff& s : p) {
    z.x0 = std::min(z.x0, s.left - 4);
    z.x1 = std::max(z.x1, s.right + 4);
    z.y0 = std::min(z.y0, static_cast<int>(s.Top()) - 30);
    z.y1 = std::max(z.y1, static_cast<int>(s.Bottom()) + 4);
  }
  z.x0 = std::max(z.x0, 0);
  z.y0 = std::max(z.y0, 0);
  return z;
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
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::exists(capture) && std::filesystem::file_size(capture) > 0; }, 10000))
      << "no play";
  // Two captures 400 ms apart in the first system: the cursor a bar of 2 pixels, further right.
  testsupport::Pause(100);
  const Image a = s.Ecran();
  testsupport::Pause(400);
  const Image b = s.Ecran();
  const std::vector<PixelStaff> portees = Portees(a, 200);
  if (portees.size() < 2) s.Garde(a, "suivi-a");
  ASSERT_GE(portees.size(), 2u) << "the page view shows no system";
  const Zone z = ZonePortees(portees);
  const std::vector<int> ca = ColonnesCurseur(a, b, z, 30), cb = ColonnesCurseur(b, a, z, 30);
  if (ca.empty() || cb.empty() || cb.front() <= ca.back()) {
    s.Garde(a, "suivi-a");
    s.Garde(b, "suivi-b");
  }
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
  const Image c = s.Ecran();
  testsupport::Pause(400);
  const Image d = s.Ecran();
  const int bord = gauche1 + 300;
  std::vector<PixelStaff> portees2 = Portees(ADroiteDe(c, bord), 200);
  int gauche2 = 100000;
  for (PixelStaff& p : portees2) {
    p.left += bord;
    p.right += bord;
    gauche2 = std::min(gauche2, p.left);
  }
  std::vector<int> cc;
  if (!portees2.empty()) {
    cc = ColonnesCurseur(c, d, ZonePortees(portees2), 30);
    if (cc.empty()) cc = ColonnesCurseur(d, c, ZonePortees(portees2), 30);
  }
  if (cc.empty() || gauche2 == 100000 || cc.front() < gauche2) s.Garde(c, "suivi-page2");
  ASSERT_NE(gauche2, 100000) << "page 2 is not in the view";
  ASSERT_FALSE(cc.empty()) << "no cursor on page 2";
  EXPECT_GT(cc.front(), gauche2) << "the cursor is not on page 2";
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
