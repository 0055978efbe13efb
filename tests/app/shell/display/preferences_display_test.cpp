// The preferences dialog in the running program: Settings > General settings... opens it, the
// next-page button shows the interface page, a file-selector box switched on and OK write
// GENERAL.CFG with it.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/MenusProgramme.h"
#include "support/ProgrammeTessaro.h"

namespace preferences_programme {

namespace fs = std::filesystem;
using testsupport::Clique;
using testsupport::Image;
using testsupport::Pause;

// Drives the running program with X clicks and judges it by screen captures and by the settings
// file it writes. The test keeps one capture from before the dialog opens: the dialog's position
// is found by comparing against it, and the dialog is taken as closed once the screen nearly
// matches it again. Clicks use points relative to the dialog's content, so that position must be
// known first. The text helpers then read the saved value back.
constexpr int16_t kMenuReglages = 1009;
constexpr int16_t kItemPreferences = 1;
constexpr int kLargeurDialogue = 650, kHauteurDialogue = 500;  // the dialog's content
// Points are given as {v, h}, so this is 480 down and 65 across from the content's top left
// corner.
const Point kPageSuivante{480, 65};
const Point kSelecteursSysteme{269, 200};  // item 13 of the interface page
const Point kOK{480, 600};

// A file that can't be opened gives an empty string, so callers may poll before it exists.
std::string Texte(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The value written after the key in GENERAL.CFG ("" when the key is missing).
std::string Valeur(const std::string& texte, const std::string& cle) {
  std::istringstream lignes(texte);
  for (std::string ligne; std::getline(lignes, ligne);) {
    // The key must be followed by white space, so a longer key with the same beginning doesn't
    // match.
    if (ligne.rfind(cle, 0) != 0 || ligne.size() <= cle.size() || !std::isspace(static_cast<unsigned char>(ligne[cle.size()])))
      continue;
    const size_t debut = ligne.find_first_not_of(" \t", cle.size());
    const size_t fin = ligne.find_last_not_of(" \t\r");
    // For "UseSystemFileSelectors 1" the value starts and ends at index 23, giving "1"; only
    // blanks after the key give "".
    return debut == std::string::npos ? "" : ligne.substr(debut, fin + 1 - debut);
  }
  return "";
}

class PreferencesDisplay : public testsupport::ProgrammeSousX {};

TEST_F(PreferencesDisplay, ASwitchOfTheInterfacePageIsSavedOnOk) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  const std::string cfg = p.DossierUtilisateur() + "/GENERAL.CFG";
  ASSERT_TRUE(s.Lance({})) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  Point titre{}, item{};
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(a.width), kMenuReglages, kItemPreferences, &titre, &item));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  const Image fond = ecran();
  const int total = a.width * a.height;

  ASSERT_TRUE(testsupport::ChoisitMenu(w, titre, item)) << "the menu did not open";
  Image apres = fond;
  ASSERT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(apres = ecran(), fond) > total / 20; }))
      << "no dialog\n" << p.TexteErreurs();
  // The edge search needs a finished drawing: two captures 300 ms apart must differ by fewer than
  // 200 pixels.
  for (int essai = 0; essai < 100; ++essai) {
    Pause(300);
    Image encore = ecran();
    const bool stable = testsupport::NbPixelsDifferents(encore, apres) < 200;
    apres = encore;
    if (stable) break;
  }
  // Its frame: the last changed pixels of row 300, then of the column 100 pixels left of them.
  auto px = [](const Image& i, int x, int y) { return i.pixels[static_cast<size_t>(y) * i.width + x]; };
  int droite = apres.width - 1, bas = apres.height - 1;
  while (droite > 0 && px(fond, droite, 300) == px(apres, droite, 300)) --droite;
  const int colonne = std::max(droite - 100, 0);
  while (bas > 300 && px(fond, colonne, bas) == px(apres, colonne, bas)) --bas;
  // With the last changed pixels at droite 836 and bas 620, the origin is v = 121, h = 187.
  const Point origine{static_cast<int16_t>(bas + 1 - kHauteurDialogue), static_cast<int16_t>(droite + 1 - kLargeurDialogue)};
  ASSERT_GT(origine.h, 0);
  ASSERT_GT(origine.v, 0);
  auto dans = [&](Point q) {
    return Point{static_cast<int16_t>(origine.v + q.v), static_cast<int16_t>(origine.h + q.h)};
  };

  const Image themes = ecran();
  Clique(w, dans(kPageSuivante));
  ASSERT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), themes) > 3000; }))
      << "the page did not change";
  testsupport::AttendStable(ecran);
  const Image interface = ecran();
  Clique(w, dans(kSelecteursSysteme));
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), interface) > 20; }))
      << "the box did not change";
  testsupport::AttendStable(ecran);
  // Removed just before OK, so a file found afterwards was written since.
  fs::remove(cfg);
  Clique(w, dans(kOK));
  // Waits for the key too, as the file can exist before its text is complete.
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::exists(cfg) && Valeur(Texte(cfg), "UseSystemFileSelectors") != ""; }))
      << "GENERAL.CFG not written\n" << p.TexteErreurs();
  EXPECT_EQ(Valeur(Texte(cfg), "UseSystemFileSelectors"), "1");
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(ecran(), fond) < total / 50; }))
      << "the dialog stays";
  testsupport::QuitteProprement(p, w);
}

}  // namespace preferences_programme
