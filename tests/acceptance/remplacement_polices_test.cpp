// The font replacement dialog in the real program: from the preferences' Fonts page, "Times" is
// added with a replacement typed over the row's right half; OK writes FontReplace.txt in the
// user data folder with its header lines and the pair, and the next start reads it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Seance.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {
namespace remplacement_polices {

// From the centre of the preferences' OK button: the "Fonts" row of the page list and the
// "Font replacement..." button of that page.
constexpr Point kDecalagePagePolices{-173, -572}, kDecalageBouton{-40, -210};
// Dialog 1194 from its list's first row (the list 36 below and 16 right of the content's
// corner, its rows one pixel further in): the OK button's centre.
constexpr Point kDecalageOKRemplacement{314 - 37, 462 - 17};

// The centre of the lowest orange-framed button whose frame runs at least 40 pixels wide
// (a knob's red mark is narrower); {-1, -1} when none.
Point CentreBoutonLarge(const Image& image) {
  auto orange = [&image](int x, int y) {
    const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
    return ((p >> 16) & 0xFF) >= 180 && ((p >> 8) & 0xFF) <= 130 && (p & 0xFF) <= 110;
  };
  int bas = -1, gauche = -1, droite = -1;
  for (int y = 46; y < image.height; ++y) {
    for (int x = 0, run = 0; x < image.width; ++x) {
      run = orange(x, y) ? run + 1 : 0;
      if (run >= 40) {
        bas = y;
        droite = x;
        gauche = x - run + 1;
      }
    }
  }
  if (bas < 0) return Point{-1, -1};
  // The frame's top edge: the highest long run within 40 rows above the bottom one.
  int haut = bas;
  const int milieu = (gauche + droite) / 2;
  for (int y = std::max(46, bas - 40); y < bas - 4 && haut == bas; ++y) {
    for (int x = gauche, r = 0; x <= droite; ++x) {
      r = orange(x, y) ? r + 1 : 0;
      if (r >= 40) haut = y;
    }
  }
  return Point{static_cast<int16_t>((haut + bas) / 2), static_cast<int16_t>(milieu)};
}

bool Verte(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return g > 200 && g - r > 60 && g - b > 60;
}

// The green band of the selected row: its top-left and right edge; h -1 when none.
struct Bande {
  int haut = -1, gauche = -1, droite = -1;
};
Bande BandeVerte(const Image& image) {
  Bande b;
  for (int y = 46; y < image.height && b.haut < 0; ++y)
    for (int x = 0; x < image.width; ++x)
      if (Verte(image.pixels[static_cast<size_t>(y) * image.width + x])) {
        int fin = x;
        while (fin + 1 < image.width && Verte(image.pixels[static_cast<size_t>(y) * image.width + fin + 1])) ++fin;
        if (fin - x < 200) continue;
        b = Bande{y, x, fin};
        break;
      }
  return b;
}

// Opens dialog 1194 through the preferences (Ctrl+Shift+G, the Fonts page, its button); the
// centre of the preferences' OK, {-1, -1} when a step failed.
Point OuvreDialogue(Seance& s) {
  Image prefs;
  if (!s.Change([&] { s.Touche("ctrl+shift+g"); }, &prefs)) {
    s.Garde(s.Ecran(), "font-replacement-no-preferences");
    return Point{-1, -1};
  }
  prefs = s.AttendStable();
  const Point ok = CentreBoutonLarge(prefs);
  if (ok.h < 0) {
    s.Garde(prefs, "font-replacement-no-ok");
    return ok;
  }
  testsupport::Clique(s.w, Decale(ok, kDecalagePagePolices));
  s.AttendStable(3000);
  if (!s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Decale(ok, kDecalageBouton)); })) {
    s.Garde(s.Ecran(), "font-replacement-no-dialog");
    return Point{-1, -1};
  }
  s.AttendStable(3000);
  return ok;
}

TEST_F(Acceptance, AFontReplacementAddedInItsDialogIsWrittenAndReadAtTheNextStart) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const std::string fichier = s.p.DossierUtilisateur() + "/FontReplace.txt";
  {
    const Point prefsOK = OuvreDialogue(s);
    ASSERT_GE(prefsOK.h, 0) << "the preferences or their Fonts page did not open";
    const Image vide = s.Ecran();
    // Add: a new row, its name typed in place.
    const Point ajoute = Decale(prefsOK, Point{-73, -471});
    Image ligne;
    ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, ajoute); }, &ligne)) << "Add did nothing";
    testsupport::Xdotool({"type", "--delay", "60", "Times"});
    s.Touche("Return");
    ligne = s.AttendStable(3000);
    const Bande b = BandeVerte(ligne);
    ASSERT_GE(b.haut, 0) << "no selected row after Add";
    // A double click on the row's right half: the font chooser, where "f" goes to the first
    // family of that letter (FreeMono of the installed free fonts) and Return chooses it.
    const Point droite{static_cast<int16_t>(b.haut + 8), static_cast<int16_t>(b.gauche + (b.droite - b.gauche) * 3 / 4)};
    testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(droite.h), std::to_string(droite.v),
                          "click", "--repeat", "2", "--delay", "80", "1"});
    s.AttendStable(3000);
    testsupport::Xdotool({"type", "--delay", "60", "f"});
    s.Touche("Return");
    const Image rempli = s.AttendStable(3000);
    const Point okRemplacement = Decale(Point{static_cast<int16_t>(b.haut), static_cast<int16_t>(b.gauche)}, kDecalageOKRemplacement);
    ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, okRemplacement); })) << "OK left dialog 1194 open";
    s.AttendStable(3000);
    ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, prefsOK); })) << "OK left the preferences open";
    s.Quitte();
    if (HasFailure() || testsupport::ReadFileText(fichier).empty()) {
      s.Garde(vide, "font-replacement-opened");
      s.Garde(rempli, "font-replacement-filled");
    }
  }
  const std::string texte = testsupport::ReadFileText(fichier);
  ASSERT_FALSE(texte.empty()) << "OK wrote no FontReplace.txt";
  std::vector<std::string> lignes;
  for (size_t debut = 0; debut < texte.size();) {
    size_t fin = texte.find('\n', debut);
    if (fin == std::string::npos) fin = texte.size();
    lignes.push_back(texte.substr(debut, fin - debut));
    debut = fin + 1;
  }
  ASSERT_EQ(lignes.size(), 4u) << texte;
  EXPECT_EQ(lignes[0], "#Fonts substution by names");
  EXPECT_EQ(lignes[1], "#Vers=1.0");
  EXPECT_EQ(lignes[2].substr(0, 1), "#");
  EXPECT_EQ(lignes[3], "Times,FreeMono");
  EXPECT_EQ(texte.back(), '\n');

  // The next start: the dialog lists the pair again (read from the user's file).
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Point prefsOK = OuvreDialogue(s);
  ASSERT_GE(prefsOK.h, 0);
  const Image liste = s.AttendStable(3000);
  // Dark text on the first row of the list, none on the second.
  auto sombres = [&](int haut) {
    int n = 0;
    const Point coin = Decale(prefsOK, Point{static_cast<int16_t>(-340 - 8 + haut), -471});
    for (int y = coin.v; y < coin.v + 14 && y < liste.height; ++y)
      for (int x = coin.h; x < coin.h + 400 && x < liste.width; ++x) {
        const uint32_t p = liste.pixels[static_cast<size_t>(y) * liste.width + x];
        if (((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90) ++n;
      }
    return n;
  };
  EXPECT_GT(sombres(0), 20) << "the pair is not listed at the next start";
  EXPECT_EQ(sombres(16), 0);
  // Cancel closes both dialogs.
  for (int i = 0; i < 2; ++i) {
    s.Touche("Escape");
    s.AttendStable(3000);
  }
  s.Quitte();
  if (HasFailure()) s.Garde(liste, "font-replacement-reopened");
}

}  // namespace remplacement_polices
}  // namespace
}  // namespace acceptance
