// The score as pages and as files: the page view and the print preview show both piano staves
// on every system; a saved score closed and opened again from File > Open and File > Recent
// files comes back as it was left; File > Open previews the chosen score as its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

// In the open dialog, which starts in the documents folder: "Music" typed and Return go into
// the music folder, where a new score is saved.
void EntreDansMusique(Seance& s) {
  testsupport::Xdotool({"type", "--delay", "60", "Music"});
  s.AttendStable();
  s.Change([&] { testsupport::Xdotool({"key", "Return"}); });
  s.AttendStable();
}

// Piano systems: the staves go in pairs, the two of a pair no farther from each other than
// from the next pair (a new document puts no distance between systems, so the gaps may be
// equal, within the pixel the measure can miss), their lines starting at the same x.
void VerifieSystemesDePiano(const std::vector<PixelStaff>& staves, const char* vue) {
  SCOPED_TRACE(vue);
  ASSERT_GE(staves.size(), 2u);
  ASSERT_EQ(staves.size() % 2, 0u) << "a staff without its partner";
  for (size_t i = 0; i + 1 < staves.size(); i += 2) {
    const double dedans = staves[i + 1].Top() - staves[i].Bottom();
    EXPECT_NEAR(staves[i].left, staves[i + 1].left, 2) << "system " << i / 2;
    EXPECT_NEAR(staves[i].space, staves[i + 1].space, 0.6) << "system " << i / 2;
    if (i + 2 < staves.size()) {
      EXPECT_LE(dedans, staves[i + 2].Top() - staves[i + 1].Bottom() + 1) << "system " << i / 2;  // a pixel of measure
    }
  }
}

// The new piano score in Score > Page view: every system shows both staves of the grand staff.
TEST_F(Acceptance, ThePageViewShowsBothStavesOnEverySystem) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  Image page;
  ASSERT_TRUE(s.Menu(kMenuPartition, kItemModePage)) << "Score > Page view changed nothing";
  page = s.AttendStable();
  // On pages the lines are as long as the systems, a page's width at most.
  VerifieSystemesDePiano(Portees(page, page.width / 10), "page view");
  if (HasFailure()) s.Garde(page, "page-view");
  s.QuitteSansSauver();
}

// Imported files opened in the page view beside the factory palettes (a quintet whose page
// setup sets its lone system in the middle of page 1, a one-staff ABC tune): Score > Zoom > 200 %
// shows the staves, their start in view, not the empty paper the view was centred on.
TEST_F(Acceptance, AnImportedFileZoomedKeepsItsSystemInView) {
  for (const char* fichier : {"musicxml/part_groups.musicxml", "abc_file/tune.abc"}) {
    SCOPED_TRACE(fichier);
    Seance s;
    s.p.palettesUsine = true;  // the factory palettes leave the score window narrower
    ASSERT_TRUE(s.Demarre(true, {testsupport::SourceDir() + "/tests/corpus/" + fichier})) << s.p.TexteErreurs();
    const Image ouvert = s.AttendStable();
    ASSERT_TRUE(s.SousMenu(kMenuPartition, 10, 134, 4)) << "200 % changed nothing";
    const Image zoome = s.AttendStable();
    const std::vector<PixelStaff> apres = Portees(zoome, 150);
    EXPECT_GE(apres.size(), 1u) << "only paper in view at 200 %";
    for (const PixelStaff& p : apres) {
      EXPECT_GE(p.space, 6.0);
      EXPECT_LT(p.left, zoome.width / 2) << "the system's start out of view";
    }
    if (HasFailure()) s.Garde(ouvert, "import-ouvert"), s.Garde(zoome, "import-200");
    s.QuitteSansSauver();
  }
}

// True when the staff's clef rises above its top line (a treble clef; a bass clef stays inside).
bool ClefSortDuHaut(const Image& image, const PixelStaff& staff) {
  int sombres = 0;
  for (int y = static_cast<int>(staff.Top() - 1.3 * staff.space); y < staff.Top() - 0.6 * staff.space; ++y)
    for (int x = staff.left + static_cast<int>(staff.space / 2); x < staff.left + 4 * staff.space; ++x)
      sombres += testsupport::IsDarkPixel(image.At(x, y)) ? 1 : 0;
  return sombres > 0;
}

// A new piano score in the scroll view beside the factory palettes: Score > Zoom > 200 % keeps
// the upper staff in view under the window's top, not scrolled off above it.
TEST_F(Acceptance, TheScrollViewZoomedKeepsTheUpperStaffInView) {
  Seance s;
  s.p.palettesUsine = true;  // the window the factory palettes leave is less than two staves high at 200 %
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  // The pointer in the margin: no insertion preview over the staves.
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "5", "300"});
  // The score window only: the palettes' edges on the left would read as lines.
  auto fenetre = [](const Image& i) { return testsupport::Decoupe(i, 240, 0, i.width - 240, i.height); };
  const Image ouvert = fenetre(s.AttendStable());
  const std::vector<PixelStaff> avant = Portees(ouvert, 150);
  ASSERT_EQ(avant.size(), 2u);
  ASSERT_TRUE(ClefSortDuHaut(ouvert, avant[0]));
  ASSERT_FALSE(ClefSortDuHaut(ouvert, avant[1]));
  ASSERT_TRUE(s.SousMenu(kMenuPartition, 10, 134, 4)) << "200 % changed nothing";
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "5", "300"});
  // Under load the redrawing can pause between the erased view and its staves: the view is
  // read again until it shows a staff.
  Image zoome;
  std::vector<PixelStaff> apres;
  testsupport::AttendQue([&] {
    zoome = fenetre(s.AttendStable());
    apres = Portees(zoome, 150);
    return !apres.empty();
  });
  ASSERT_GE(apres.size(), 1u) << "no staff in view at 200 %";
  EXPECT_NEAR(apres[0].space, 2 * avant[0].space, 1.5);
  EXPECT_TRUE(ClefSortDuHaut(zoome, apres[0])) << "the upper staff went above the window's top";
  if (HasFailure()) s.Garde(ouvert, "defile-100"), s.Garde(zoome, "defile-200");
  s.QuitteSansSauver();
}

// The longest run of paper-light pixels on one row between the title bar and the window's
// bottom strip: the page's width in the view (the palettes are narrower), or as much of it as
// the view shows.
int LargeurPapier(const Image& image) {
  int plus = 0;
  for (int y = 60; y < image.height - 40; ++y) {
    int run = 0;
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      const bool clair = ((p >> 16) & 0xFF) > 225 && ((p >> 8) & 0xFF) > 225 && (p & 0xFF) > 225;
      run = clair ? run + 1 : 0;
      plus = std::max(plus, run);
    }
  }
  return plus;
}

// File > Page setup... on the new score in the page view: the dialog opens; Landscape then
// Escape leaves the page upright; Landscape then Return lays the page view out on a lying page.
TEST_F(Acceptance, PageSetupTurnsThePageOfThePageViewAndCancelKeepsIt) {
  constexpr int16_t kItemFormatImpression = 20;
  // The Landscape button from the centre of the dialog's OK button.
  constexpr Point kDecalagePaysage{-181, -91};
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.Menu(kMenuPartition, kItemModePage)) << "Score > Page view changed nothing";
  const Image debout = s.AttendStable();
  const int largeur = LargeurPapier(debout);
  ASSERT_GT(largeur, 300) << "no page in the page view";
  for (const char* touche : {"Escape", "Return"}) {
    SCOPED_TRACE(touche);
    Image dialogue;
    ASSERT_TRUE(s.Menu(kMenuFichier, kItemFormatImpression)) << "File > Page setup... opened nothing";
    dialogue = s.AttendStable();
    const Point ok = CentreBoutonParDefautBas(dialogue, 30);
    ASSERT_GE(ok.h, 0) << "the page setup shows no OK button";
    EXPECT_TRUE(s.Clic(Decale(ok, kDecalagePaysage))) << "a click on Landscape changed nothing";
    Image apres;
    ASSERT_TRUE(s.Change([&] { s.Touche(touche); }, &apres)) << "the key left the page setup open";
    if (std::string(touche) == "Escape") {
      EXPECT_NEAR(LargeurPapier(apres), largeur, 2) << "Cancel changed the page";
    } else {
      EXPECT_GT(LargeurPapier(apres), largeur + largeur / 10) << "the page view kept its upright page";
    }
    if (HasFailure()) {
      s.Garde(dialogue, "page-setup-dialog");
      s.Garde(apres, std::string("page-setup-") + touche);
    }
  }
  s.QuitteSansSauver();
}

// A score saved from the score view opens again in the page view, the view the program gives
// every score it opens: its staves stand on a page, far narrower than the window they crossed.
TEST_F(Acceptance, AScoreSavedInTheScoreViewOpensInThePageView) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const std::vector<PixelStaff> defilees = Portees(s.AttendStable());
  ASSERT_EQ(defilees.size(), 2u) << "the new score in the score view";
  s.Noires({"c", "d", "e"});
  const std::string chemin = s.SauveSous("vues");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  Seance t;
  t.p.CopieDans(t.travail.path);
  ASSERT_TRUE(t.Demarre(true, {chemin})) << t.p.TexteErreurs();
  const Image page = t.AttendStable(15000);
  const std::vector<PixelStaff> staves = Portees(page, page.width / 10);
  ASSERT_GE(staves.size(), 2u) << "the opened score's staves";
  for (const PixelStaff& p : staves)
    EXPECT_LT(p.right - p.left, 0.75 * (defilees[0].right - defilees[0].left)) << "a staff across the window";
  if (HasFailure()) t.Garde(page, "opened-in-page-view");
  t.Quitte();
}

// The same score in the print preview, enlarged by its zoom key (each press adds 5 % of the
// page fitted into the preview) until its staff spaces can be read.
TEST_F(Acceptance, ThePrintPreviewShowsBothStavesOnEverySystem) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.Menu(kMenuPartition, kItemModePage)) << "Score > Page view changed nothing";
  s.AttendStable();
  Image apercu;
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+p"); }, &apercu)) << "Ctrl+P showed no preview";
  for (int i = 1; i <= 12; ++i)
    EXPECT_TRUE(s.Change([&] { s.Touche("ctrl+plus"); }, &apercu)) << "press " << i << " did not enlarge the page";
  // The page's picture drawn smaller than it was recorded gives lines thinner than a pixel,
  // grey where they fall between two rows.
  // The preview cuts the page at its bottom: a last system may show its upper staff alone.
  std::vector<PixelStaff> staves = Portees(apercu, apercu.width / 10, 200);
  if (staves.size() >= 3 && staves.size() % 2 == 1 && staves.back().Top() > apercu.height / 2) staves.pop_back();
  VerifieSystemesDePiano(staves, "print preview");
  if (HasFailure()) s.Garde(apercu, "print-preview");
  s.Touches({"Escape"});
  s.QuitteSansSauver();
}

// Hovers a menu item that holds a submenu and clicks the submenu's first item, found right of
// the item where the screen changed on its row.
bool ClicPremierSousMenu(Seance& s, int16_t menu, int16_t item) {
  Point titre{}, point{};
  if (!testsupport::PointItemMenu(static_cast<int16_t>(s.a.width), menu, item, &titre, &point)) return false;
  Image ouvert;
  if (!s.OuvreMenuBarre(titre, &ouvert)) return false;
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(point.h), std::to_string(point.v)});
  if (!testsupport::AttendQue([&] { return s.Ecran().pixels != ouvert.pixels; })) return false;
  const Image sous = s.AttendStable(2000);
  int droite = -1;
  for (int x = sous.width - 1; x > point.h && droite < 0; --x)
    if (sous.pixels[static_cast<size_t>(point.v) * sous.width + x] != ouvert.pixels[static_cast<size_t>(point.v) * ouvert.width + x])
      droite = x;
  if (droite < 0) return false;
  // Along the row to the submenu, then down onto its item.
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(droite - 30), std::to_string(point.v)});
  s.AttendStable(2000);
  return s.Clic(Point{point.v, static_cast<int16_t>(droite - 30)});
}

// A score typed, its window moved, saved and closed comes back from File > Open (its name
// typed into the browser) and from File > Recent files in the window and view it was left in:
// the same staves at the same places with the same heads, and the same notes in the file.
TEST_F(Acceptance, ASavedScoreReopensFromOpenAndRecentAsItWasLeft) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  s.Noires({"e", "g", "c"});
  // The score's window dragged 30 pixels down by its title bar.
  const std::vector<PixelStaff> avantDeplacement = Portees(s.AttendStable());
  ASSERT_FALSE(avantDeplacement.empty());
  const Point barre{32, 400};
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "400", "32"});
  testsupport::Xdotool({"mousedown", "1"});
  for (int i = 1; i <= 10; ++i) {
    testsupport::Pause(30);
    testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(barre.h), std::to_string(barre.v + 3 * i)});
  }
  testsupport::Xdotool({"mouseup", "1"});
  const std::string chemin = s.SauveSous("Reouvert");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  const Image laisse = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(laisse);
  ASSERT_FALSE(staves.empty());
  EXPECT_NEAR(staves.back().Bottom() - avantDeplacement.back().Bottom(), 30, 1) << "the drag did not move the window";
  const std::vector<PixelHead> tetes = NouvellesTetes(vide, laisse, staves);
  if (TetesDe(tetes, 0).size() != 3u) s.Garde(laisse, "reopen-left");
  ASSERT_EQ(TetesDe(tetes, 0).size(), 3u);

  // The score opens in the page view; the score view shows it as it was left.
  auto compare = [&](const char* comment) {
    SCOPED_TRACE(comment);
    s.AttendStable();
    const Image ecran = s.VueDefilee();
    const bool avant = HasFailure();
    const std::vector<PixelStaff> revues = Portees(ecran);
    const std::vector<PixelHead> revuesTetes = NouvellesTetes(vide, ecran, revues);
    EXPECT_EQ(revues.size(), staves.size());
    for (size_t i = 0; i < staves.size() && i < revues.size(); ++i) {
      EXPECT_NEAR(revues[i].Top(), staves[i].Top(), 1) << "staff " << i;
      EXPECT_NEAR(revues[i].left, staves[i].left, 1) << "staff " << i;
    }
    EXPECT_EQ(revuesTetes.size(), tetes.size());
    for (size_t i = 0; i < tetes.size() && i < revuesTetes.size(); ++i) {
      EXPECT_NEAR(revuesTetes[i].cx, tetes[i].cx, 1) << "head " << i;
      EXPECT_EQ(revuesTetes[i].step, tetes[i].step) << "head " << i;
    }
    if (!avant && HasFailure()) {
      s.Garde(laisse, "left-before-closing");
      s.Garde(ecran, std::string("reopened-") + comment);
    }
  };
  // The view's toggle marks the score changed: Ctrl+W asks, answered by Don't Save (241 pixels
  // left of Save, the default button).
  auto ferme = [&] {
    Image question;
    ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+w"); }, &question)) << "Ctrl+W closed nothing";
    const Point save = CentreBoutonParDefaut(question);
    if (save.h > 241) s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Point{save.v, static_cast<int16_t>(save.h - 241)}); });
    EXPECT_TRUE(Portees(s.AttendStable()).empty()) << "a staff is left after closing";
  };

  ferme();
  ASSERT_TRUE(s.Menu(kMenuFichier, kItemOuvrir)) << "File > Open showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  const Image dialogue = s.AttendStable();
  // The browser opens on the documents folder: the music folder's name typed and Return go
  // into it, where the score was saved; its name typed selects it.
  EntreDansMusique(s);
  testsupport::Xdotool({"type", "--delay", "60", "Reouvert"});
  const Image tape = s.AttendStable();
  if (!s.Change([&] { testsupport::Xdotool({"key", "Return"}); })) {
    s.Garde(dialogue, "open-dialog");
    s.Garde(tape, "open-dialog-typed");
    FAIL() << "the typed name opened nothing";
  }
  compare("open");

  ferme();
  ASSERT_TRUE(ClicPremierSousMenu(s, kMenuFichier, kItemRecents)) << "File > Recent files opened nothing";
  compare("recent");
  s.QuitteSansSauver();
  // E5 nearest the middle line, G5 and the C nearest the G, C6.
  EXPECT_EQ(testsupport::NotesPortee(chemin, 0),
            (std::vector<NoteLue>{{0, 76, kNoire}, {kNoire, 79, kNoire}, {2 * kNoire, 84, kNoire}}));
}

// The page the open dialog's preview shows: the rectangle framed in dark grey (0x404040) whose
// sides are as tall as each other and stand as an A4 page's do; empty when none shows.
Rect PageApercue(const Image& image) {
  auto cadre = [&](int x, int y) {
    const uint32_t p = image.At(x, y);
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return std::abs(r - 0x40) <= 8 && std::abs(g - 0x40) <= 8 && std::abs(b - 0x40) <= 8;
  };
  struct Cote {
    int x, haut, bas;
  };
  std::vector<Cote> cotes;
  for (int x = 0; x < image.width; ++x)
    for (int y = 0; y < image.height;) {
      int fin = y;
      while (fin < image.height && cadre(x, fin)) ++fin;
      if (fin - y >= 100) cotes.push_back({x, y, fin});
      y = fin + 1;
    }
  for (size_t i = 0; i < cotes.size(); ++i)
    for (size_t j = i + 1; j < cotes.size(); ++j) {
      const Cote& g = cotes[i];
      const Cote& d = cotes[j];
      const double rapport = static_cast<double>(g.bas - g.haut) / std::max(1, d.x - g.x);
      if (std::abs(g.haut - d.haut) <= 1 && std::abs(g.bas - d.bas) <= 1 && rapport > 1.35 && rapport < 1.48)
        return Rect{static_cast<int16_t>(g.haut), static_cast<int16_t>(g.x), static_cast<int16_t>(g.bas),
                    static_cast<int16_t>(d.x)};
    }
  return Rect{0, 0, 0, 0};
}

// The staves drawn small inside a page: bands of rows dark across a fifth of the page's width
// at least (a staff's lines, a pixel or two apart, drawn light grey at the preview's size: a
// line under a pixel thick leaves only its share of ink, about 12 % of a row here; a
// system of one measure spans about a quarter of the page at the page setup's scale, as in the
// page view), each band's rows and its left end.
struct BandeApercue {
  int haut, bas, lignes, gauche;
};
std::vector<BandeApercue> BandesApercues(const Image& image, const Rect& page) {
  std::vector<BandeApercue> bandes;
  const int largeur = page.right - page.left - 4;
  for (int y = page.top + 2; y < page.bottom - 2; ++y) {
    int sombres = 0, gauche = page.right;
    for (int x = page.left + 2; x < page.right - 2; ++x)
      if (testsupport::IsDarkPixel(image.At(x, y), 235)) {
        ++sombres;
        gauche = std::min(gauche, x);
      }
    if (sombres * 5 < largeur) continue;
    if (!bandes.empty() && y - bandes.back().bas <= 3) {
      bandes.back().bas = y;
      bandes.back().lignes++;
      bandes.back().gauche = std::min(bandes.back().gauche, gauche);
    } else {
      bandes.push_back({y, y, 1, gauche});
    }
  }
  return bandes;
}

// File > Open on the folder of a saved piano score: before an entry is chosen the preview is
// empty; the score's name typed chooses it and the preview shows its page with the system of
// both staves.
TEST_F(Acceptance, TheOpenDialogPreviewsTheChosenScoreAsItsPage) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"e", "g", "c"});
  ASSERT_FALSE(s.SauveSous("Apercu").empty()) << "Ctrl+S wrote no file";
  ASSERT_TRUE(s.Menu(kMenuFichier, kItemOuvrir)) << "File > Open showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  const Image dialogue = s.AttendStable();
  EXPECT_LE(PageApercue(dialogue).right, PageApercue(dialogue).left) << "a page is previewed before a score is chosen";
  EntreDansMusique(s);
  testsupport::Xdotool({"type", "--delay", "60", "Apercu"});
  // The typed name shows first; the preview follows once the selector has read the score.
  testsupport::AttendQue([&] {
    const Rect p = PageApercue(s.Ecran());
    return p.right > p.left;
  });
  const Image choisi = s.AttendStable();
  const Rect page = PageApercue(choisi);
  ASSERT_GT(page.right, page.left) << "no page in the preview";
  const std::vector<BandeApercue> bandes = BandesApercues(choisi, page);
  // The first system: both staves (the new score's sixteen measures make more systems below).
  ASSERT_GE(bandes.size(), 2u) << "the piano system's two staves";
  for (size_t i = 0; i < 2; ++i) EXPECT_GE(bandes[i].lignes, 2) << "a staff at row " << bandes[i].haut;
  EXPECT_NEAR(bandes[0].gauche, bandes[1].gauche, 1) << "the staves of the system start together";
  EXPECT_LT(bandes[1].haut - bandes[0].bas, (page.bottom - page.top) / 10) << "the staves of one system";
  if (HasFailure()) s.Garde(choisi, "open-preview");
  s.Touches({"Escape"});
  s.Quitte();
}

}  // namespace
}  // namespace acceptance
