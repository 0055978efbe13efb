// The object list in the running program: Staves > Staff overview... shows the score's
// dynamics with the useless hairpin's row in red; Delete all then Cancel keeps them, Repair all
// then OK deletes the hairpin alone and the list shows no red row any more.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <filesystem>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "support/MenusProgramme.h"
#include "support/ProgrammeTessaro.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Clique;
using testsupport::Image;
using testsupport::Pause;

constexpr int16_t kMenuPorteesObjets = 1003;
constexpr int16_t kItemListeObjets = 8;
constexpr int kLargeurListeObjets = 640, kHauteurListeObjets = 420;  // the dialog's content
const Point kSupprimerTout{394, 212}, kCorrigerTout{394, 382};  // the middles of the buttons
const Rect kRectListeObjets{58, 10, 340, 630};

// One staff with a fixed level and a hairpin whose two values are equal.
bool EcritPartitionNuances(const std::string& path) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  if (d == nullptr || staff == nullptr || !testsupport::AjouteEvenementsPortee(staff, {60, 62, 64, 65}, 40320)) return false;
  for (int32_t kind : {10, 1}) {
    const int16_t n = AjouteNuance(staff);
    if (n < 0) return false;
    NuanceRecord* o = reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics) + n;
    InitNuance(o, kind);
    o->AreaLeft = kind == 10 ? 0 : 80640;
    o->AreaRight = o->AreaLeft + 40320;
    o->AreaTop = 10;
    o->AreaBottom = 30;
    if (kind == 1) o->StartValue = o->EndValue = 70;
  }
  return testsupport::EcritEtLibereDocument(path, d);
}

int NombreNuances(const std::string& path) {
  int n = -1;
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) { n = (*(*d->currentScore)->staves[0])->dynamicsCount; });
  return n;
}

// The red pixels of the list: the rows with a problem.
int PixelsRouges(const Image& i, Point origine) {
  int n = 0;
  for (int y = origine.v + kRectListeObjets.top; y < origine.v + kRectListeObjets.bottom && y < i.height; ++y)
    for (int x = origine.h + kRectListeObjets.left; x < origine.h + kRectListeObjets.right && x < i.width; ++x) {
      const uint32_t p = i.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      n += r > 150 && g < 80 && b < 80;
    }
  return n;
}

class ListeObjetsDisplay : public testsupport::ProgrammeSousX {};

}  // namespace

TEST_F(ListeObjetsDisplay, RepairAllDeletesTheUselessHairpinAndCancelKeepsEverything) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  p.vueDefilee = true;
  const std::string chemin = p.home.path + "/Objets.vor";
  ASSERT_TRUE(EcritPartitionNuances(chemin));
  ASSERT_EQ(NombreNuances(chemin), 2);
  ASSERT_TRUE(s.Lance({chemin})) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  Point titre{}, item{};
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), kMenuPorteesObjets, kItemListeObjets, &titre, &item));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  const Image fond = ecran();
  const int total = a.width * a.height;

  // Opens the dialog; the top-left of its content, found as the bottom-right of what changed.
  Image ouvert;
  auto ouvre = [&] {
    EXPECT_TRUE(testsupport::ChoisitMenu(w, titre, item)) << "the menu did not open";
    Image apres = fond;
    EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(apres = ecran(), fond) > total / 20; }))
        << "no dialog";
    auto px = [](const Image& i, int x, int y) { return i.pixels[static_cast<size_t>(y) * i.width + x]; };
    auto coin = [&](const Image& image) {
      const int milieu = image.width / 2;
      int droite = image.width - 40, bas = image.height - 1;
      while (droite > milieu && px(fond, droite, 300) == px(image, droite, 300)) --droite;
      while (bas > 300 && px(fond, milieu, bas) == px(image, milieu, bas)) --bas;
      return Point{static_cast<int16_t>(bas + 1 - kHauteurListeObjets), static_cast<int16_t>(droite + 1 - kLargeurListeObjets)};
    };
    // Drawn whole: the picture stopped changing and gives the same corner, inside the screen,
    // twice running (under load a dialog can pause between its frame and its items).
    Point dernier{-1, -1};
    for (int essai = 0; essai < 120; ++essai) {
      Pause(250);
      Image encore = ecran();
      const bool stable = testsupport::NbPixelsDifferents(encore, apres) < 200;
      apres = encore;
      if (!stable) continue;
      const Point c = coin(apres);
      if (c.v > 0 && c.h > 0 && c.v == dernier.v && c.h == dernier.h) break;
      dernier = c;
    }
    ouvert = apres;
    return coin(apres);
  };
  auto bouton = [&](Point origine, Point b) {
    const Image avant = ecran();
    Clique(w, Point{static_cast<int16_t>(origine.v + b.v), static_cast<int16_t>(origine.h + b.h)});
    EXPECT_TRUE(testsupport::AttendChangement(ecran, avant)) << "the button changed nothing";
    testsupport::AttendStable(ecran);
  };
  auto ferme = [&](const char* key) {
    testsupport::Xdotool({"key", "--window", std::to_string(w), key});
    EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), fond) < total / 50; })) << key;
  };

  // The list's rows can come after the dialog's frame and buttons: waits for the red row drawn.
  auto rangeeRouge = [&](Point origine) {
    return testsupport::AttendQue([&] { return PixelsRouges(ouvert = ecran(), origine) > 20; });
  };
  Point origine = ouvre();
  ASSERT_GT(origine.h, 0);
  ASSERT_GT(origine.v, 0);
  EXPECT_TRUE(rangeeRouge(origine)) << "no red row";
  bouton(origine, kSupprimerTout);
  ferme("Escape");

  origine = ouvre();
  EXPECT_TRUE(rangeeRouge(origine)) << "Cancel lost the hairpin";
  bouton(origine, kCorrigerTout);
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsRouges(ecran(), origine) == 0; })) << "a red row is left";
  ferme("Return");

  const auto ecrit = fs::last_write_time(chemin);
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+s"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "nothing saved";
  testsupport::QuitteProprement(p, w);
  EXPECT_EQ(NombreNuances(chemin), 1);
}
