// The program itself under the test X server: started with an argument vector in a home of
// its own, found by its window title, driven with xdotool and ended as a user ends it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <mqueue.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/FenetreDeTitre.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/MenusProgramme.h"
#include "support/PartitionGravee.h"
#include "support/PartitionPiano.h"
#include "support/ProgrammeTessaro.h"
#include "support/ScorePixels.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestFonts.h"
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "app/shell/Menus.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/PartitionFichier.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/Ligatures.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/events/IxelSingleInstance.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "app/shell/display/ProgrammeDisplayFixture.h"

namespace {

using namespace programmedisplay;

}  // namespace

TEST_F(ProgrammeDisplay, TypedNotesUndoRedoAndSaveComeBackFromTheFile) {
  Programme p;
  p.Prepare();
  p.Lance();
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  AttendCalme(w);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  PointMenu accroche{1005, 3};
  RectanglesTitres(static_cast<int16_t>(a.width), nullptr, nullptr, &accroche);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  ASSERT_TRUE(ChoisitMenu(w, accroche.titre, accroche.point)) << "the menu did not open";
  const std::string general = p.DossierUtilisateur() + "/GENERAL.CFG";
  EXPECT_TRUE(AttendQue([&] { return fs::exists(general); })) << "no GENERAL.CFG after a preference change";

  const testsupport::Image titre = CaptureTitre(w);
  ASSERT_TRUE(Touche(w, "ctrl+n"));
  AttendCalme(w);
  ASSERT_TRUE(Touche(w, "Return"));  // the first model of the chooser: the piano
  AttendCalme(w);
  // Each note and each undo shows before the next key (the caret's move shows nothing).
  ASSERT_TRUE(Touche(w, "Down"));
  for (const char* k : {"c", "d", "e", "r", "f", "g", "ctrl+z", "ctrl+z", "ctrl+y"}) {
    const testsupport::Image avant = CaptureDocument(w);
    ASSERT_TRUE(Touche(w, k));
    EXPECT_TRUE(testsupport::AttendChangement([&] { return CaptureDocument(w); }, avant)) << k << " showed nothing";
    AttendCalme(w);
  }
  {
    // Read from the screen, right of the clefs and time signatures: the stemmed heads of C, D,
    // E and F on the bass staff, in the octave of its middle line (steps from its bottom line
    // G), none on the treble staff.
    const testsupport::Image zone = Capture(w, 0, 44, 1000, 176);
    const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(zone, 400);
    ASSERT_EQ(portees.size(), 2u) << "both staves of the new score in view";
    const int notes = portees[1].left + static_cast<int>(6 * portees[1].space);
    std::vector<int> pas;
    for (const testsupport::PixelHead& h : testsupport::FindPixelHeads(zone, portees, notes)) {
      // The rest's strokes: no stem, or narrower than a head.
      if (h.stem == 0 || h.right - h.left + 1 < portees[1].space) continue;
      if (h.staff == 1) pas.push_back(h.step);
      else ADD_FAILURE() << "a head on the treble staff at x " << h.left;
    }
    EXPECT_EQ(pas, std::vector<int>({3, 4, 5, 6}));
  }
  const testsupport::Image sansDialogue = CaptureDocument(w);
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  const std::string chemin = p.DossierMusique() + "/Notes.vor";
  // The name is typed into the save dialog once it is up.
  EXPECT_TRUE(testsupport::AttendChangement([&] { return CaptureDocument(w); }, sansDialogue, 200)) << "no save dialog";
  AttendCalme(w);
  for (int essai = 0; essai < 3 && !fs::exists(chemin); ++essai) {
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
    testsupport::Xdotool({"type", "--delay", "80", "Notes"});
    testsupport::Xdotool({"key", "Return"});
    AttendQue([&] { return fs::exists(chemin); });
  }
  ASSERT_TRUE(fs::exists(chemin)) << "Ctrl+S wrote no Notes.vor";
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();

  const std::vector<NoteLue> attendues = {
      {0, 48, 40320}, {40320, 50, 40320}, {80640, 52, 40320}, {120960, -1, 40320}, {161280, 53, 40320}};
  EXPECT_EQ(NotesPortee(chemin, 1), attendues);
  EXPECT_TRUE(NotesPortee(chemin, 0).empty());
  const std::string texte = testsupport::ReadFileText(general);
  ASSERT_TRUE(LitTexteReglagesGeneraux(texte.data(), texte.size()));
  EXPECT_EQ(ReglagesGeneraux().AccrocheAuto, 0);

  Programme q;
  q.home.path.swap(p.home.path);
  q.Lance({chemin});
  w = q.Fenetre();
  ASSERT_NE(w, 0u) << q.TexteErreurs();
  q.AttendFinDemarrage();
  AttendCalme(w);
  for (const char* k : {"Down", "End", "g", "ctrl+s"}) ASSERT_TRUE(Touche(w, k));
  EXPECT_TRUE(AttendQue([&] { return NotesPortee(chemin, 1).size() == attendues.size() + 1; }));
  for (const char* k : {"ctrl+z", "ctrl+s"}) ASSERT_TRUE(Touche(w, k));
  EXPECT_TRUE(AttendQue([&] { return NotesPortee(chemin, 1) == attendues; }));
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(q.Attend(60000)) << "still running after Ctrl+Q\n" << q.TexteErreurs();
  EXPECT_EQ(q.status, 0) << q.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(q.TexteErreurs())) << q.TexteErreurs();
  q.home.path.swap(p.home.path);
}

// The measure and zoom commands through the menus: Go to measure asks a number, 200 % zooms
// the score (golden images of the question and of the zoomed score), and Insert a measure of a
// length puts a measure before measure 2 with the length chosen in the dialog's pop-up (the
// fourth: a half note, so 2/4); Ctrl+S saves it and the engine's reader finds it there.
TEST_F(ProgrammeDisplay, TheMeasureAndZoomMenusInsertAMeasureOfAChosenLength) {
  Programme p;
  p.vueDefilee = true;
  p.Prepare();
  testsupport::TempFolder dossier, scores;
  p.CopieDans(dossier.path);
  const std::string chemin = scores.path + "/Mesures.vor";
  EcritPartitionNotes(chemin);
  int16_t largeur = 0;
  Window w = LanceSurFichier(p, chemin, &largeur);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  PointsPartition menu;
  ASSERT_EQ(RectanglesTitres(largeur, nullptr, &menu).size(), 13u);
  ASSERT_GT(menu.hauteurItem, 0);
  // The dialogs open centred over the score window.
  auto dialogue = [&] { return Capture(w, 456, 60, 368, 168); };
  const testsupport::Image sansDialogue = dialogue();

  ChoisitSousMenu(w, menu, menu.mesures, menu.allerMesure);
  ASSERT_TRUE(AttendQue([&] { return dialogue().pixels != sansDialogue.pixels; })) << "no Go to measure question";
  testsupport::AttendStable(dialogue);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_go_to_measure", Capture(w, 446, 62, 388, 146), 8, 200));
  const testsupport::Image question = dialogue();
  testsupport::Xdotool({"type", "--delay", "80", "3"});
  testsupport::Xdotool({"key", "Return"});
  // The view moves to measure 3: what lies under the question changes too.
  EXPECT_TRUE(AttendQue([&] { return dialogue().pixels != question.pixels; })) << "the question stayed";
  AttendCalme(w);

  // The zoom box (left of the close box) makes the window fill the desk: both staves fit at
  // 200 %; a second click gives the window its size back.
  const Point boiteZoom{32, static_cast<int16_t>(largeur - 33)};
  const testsupport::Image petite = CaptureDocument(w);
  Clique(w, boiteZoom);
  EXPECT_TRUE(AttendQue([&] { return CaptureDocument(w).pixels != petite.pixels; })) << "the zoom box did nothing";
  AttendCalme(w);
  const testsupport::Image avantZoom = CaptureDocument(w);
  ChoisitSousMenu(w, menu, menu.zoom, menu.zoom200);
  EXPECT_TRUE(AttendQue([&] { return CaptureDocument(w).pixels != avantZoom.pixels; })) << "200 % changed nothing";
  EcartePointeur(w);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_zoom_200", CaptureDocument(w), 8, 400));
  const testsupport::Image grande = CaptureDocument(w);
  Clique(w, boiteZoom);
  EXPECT_TRUE(AttendQue([&] { return CaptureDocument(w).pixels != grande.pixels; })) << "the window kept the desk";
  AttendCalme(w);

  const testsupport::Image avant = dialogue();
  ChoisitSousMenu(w, menu, menu.mesures, menu.insereMesure);
  ASSERT_TRUE(AttendQue([&] { return dialogue().pixels != avant.pixels; })) << "no measure dialog";
  testsupport::AttendStable(dialogue);
  testsupport::Xdotool({"type", "--delay", "80", "2"});
  // The pop-up opens with the current length (the measure's own) under the mouse; its item
  // is clicked once it is up, and the dialog taken once the pop-up is gone.
  const Point popup{135, 720};
  auto zoneMenu = [&] { return Capture(w, popup.h - 40, popup.v - 60, 200, 200); };
  const testsupport::Image sansMenu = zoneMenu();
  Clique(w, popup);
  EXPECT_TRUE(testsupport::AttendChangement(zoneMenu, sansMenu, 200)) << "no pop-up";
  testsupport::AttendStable(zoneMenu);
  const testsupport::Image menuOuvert = zoneMenu();
  Clique(w, Point{static_cast<int16_t>(popup.v + 3 * menu.hauteurItem), popup.h});
  EXPECT_TRUE(testsupport::AttendChangement(zoneMenu, menuOuvert, 200)) << "the pop-up stayed";
  testsupport::AttendStable(dialogue);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_measure_length", Capture(w, 476, 80, 328, 128), 8, 200));
  const testsupport::Image longueur = dialogue();
  testsupport::Xdotool({"key", "Return"});
  EXPECT_TRUE(testsupport::AttendChangement(dialogue, longueur, 200)) << "the measure dialog stayed";
  AttendCalme(w);
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  std::vector<std::pair<int, int>> signatures;
  auto lit = [&] {
    signatures.clear();
    testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
      PartitionHandle score = d->currentScore;
      for (int m = 0; m < (*score)->measureCount; ++m) {
        SignatureMesure s{};
        GetSignatureMesure(score, m, &s);
        signatures.emplace_back(s.ActualTimeSignatureNumerator, s.ActualTimeSignatureDenominator);
      }
    });
    return signatures.size() == 5;
  };
  EXPECT_TRUE(AttendQue(lit)) << signatures.size() << " measures";
  EXPECT_EQ(signatures, (std::vector<std::pair<int, int>>{{4, 4}, {2, 4}, {4, 4}, {4, 4}, {4, 4}}));
  EXPECT_EQ(NotesDuFichier(chemin), 32);

  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q";
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// A desktop opener first in the program's PATH that records its argument in trace; the
// program's temporary folder is the opener's own.
struct OuvreurTemoin {
  testsupport::TempFolder outils;
  std::string trace = outils.path + "/opened.txt";
  explicit OuvreurTemoin(Programme& p) {
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + trace + "'\n";
    EXPECT_TRUE(testsupport::WriteFileText(outils.path + "/xdg-open", script));
    fs::permissions(outils.path + "/xdg-open", fs::perms::owner_all);
    p.chemins = outils.path + ":/usr/bin:/bin";
    p.temporaire = outils.path;
  }
};

// Starts the program, finds the points of the menu item and waits for the document window;
// the window, 0 when one of them failed.
Window DemarreAvecMenu(Programme& p, PointMenu* item) {
  const Window w = p.Demarre();
  XWindowAttributes a{};
  if (w == 0 || !XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a)) return 0;
  if (RectanglesTitres(static_cast<int16_t>(a.width), nullptr, nullptr, item).size() != 13u) return 0;
  return AttendDocument(w, true) ? w : 0;
}

namespace {

// The split box right of the navigation strip: a grey line 10 pixels high in its face, found
// in the document window; its centre in window coordinates.
bool TrouveBoiteSeparation(Window w, int largeur, Point* centre) {
  const testsupport::Image image = Capture(w, 0, 44, std::min(largeur, 800), 400);
  const auto gris = [&](int x, int y) { return (image.At(x, y) & 0xFFFFFF) == 0x606060; };
  for (int x = 0; x < image.width; ++x)
    for (int y = 1; y + 10 < image.height; ++y) {
      if (gris(x, y - 1) || !gris(x, y)) continue;
      int n = 0;
      while (y + n < image.height && gris(x, y + n)) ++n;
      if (n < 9 || n > 11) continue;
      *centre = Point{static_cast<int16_t>(44 + y + 4), static_cast<int16_t>(x + 1)};
      return true;
    }
  return false;
}

int Differences(const testsupport::Image& a, const testsupport::Image& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

}  // namespace

// The split box dragged to the middle makes two panes side by side; a note typed in the active
// pane shows in both (a golden image of the two); with the score playing, the right arrow of
// the right pane's bar held down scrolls it step after step, and the program goes on to save
// and quit as usual.
TEST_F(ProgrammeDisplay, SplitPanesShowTheSameEditAndTheArrowScrollsWhilePlaying) {
  Programme p;
  p.vueDefilee = true;
  p.Prepare();
  testsupport::TempFolder dossier, scores;
  p.CopieDans(dossier.path);
  const std::string chemin = scores.path + "/Volets.vor";
  EcritPartitionNotes(chemin, 12);
  int16_t largeur = 0;
  Window w = LanceSurFichier(p, chemin, &largeur);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  Point boite{};
  ASSERT_TRUE(TrouveBoiteSeparation(w, largeur, &boite)) << "no split box";
  const int moitie = largeur / 2;
  auto gauche = [&] { return Capture(w, 0, 44, moitie - 24, boite.v - 44 - 12); };
  auto droite = [&] { return Capture(w, moitie + 24, 44, largeur - moitie - 48, boite.v - 44 - 12); };

  const testsupport::Image avantDroite = droite();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  // The drag at a hand's pace, in one xdotool run: the server takes its steps in order.
  std::vector<std::string> glisse = {"mousemove", "--window", std::to_string(w), std::to_string(boite.h),
                                     std::to_string(boite.v), "mousedown", "1"};
  auto va = [&](int x) {
    glisse.insert(glisse.end(), {"sleep", "0.04", "mousemove", "--window", std::to_string(w), std::to_string(x),
                                 std::to_string(boite.v)});
  };
  for (int x = boite.h + 40; x < moitie; x += 40) va(x);
  va(moitie);
  glisse.insert(glisse.end(), {"sleep", "0.3", "mouseup", "1"});
  testsupport::Xdotool(glisse);
  // The right half now starts a pane of its own: its staves begin again with their clefs.
  EXPECT_TRUE(AttendQue([&] { return Differences(droite(), avantDroite) > 200; })) << "the window was not split";
  AttendCalme(w);

  // The notes cleared, then one typed at the start.
  for (const char* k : {"ctrl+a", "Delete", "Down"}) ASSERT_TRUE(Touche(w, k));
  const testsupport::Image g0 = gauche(), d0 = droite();
  ASSERT_TRUE(Touche(w, "g"));
  EXPECT_TRUE(AttendQue([&] { return Differences(gauche(), g0) > 20 && Differences(droite(), d0) > 20; }))
      << "the note shows in one pane only";
  AttendCalme(w);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_split_panes", CaptureDocument(w), 8, 400));

  // Score > Play or stop (Score > Play opens the solo staves dialog over the panes).
  PointMenu jouer{1004, 19};
  RectanglesTitres(largeur, nullptr, nullptr, &jouer);
  ASSERT_TRUE(ChoisitMenu(w, jouer.titre, jouer.point)) << "the menu did not open";
  AttendCalme(w);
  // The right arrow at the right end of the right pane's bar, held until three steps have
  // gone by (ten seconds at most).
  const Point fleche{boite.v, static_cast<int16_t>(largeur - 16 - 8)};
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(fleche.h), std::to_string(fleche.v)});
  testsupport::Image vue = droite();
  int pas = 0;
  testsupport::Xdotool({"mousedown", "1"});
  AttendQue([&] {
    const testsupport::Image maintenant = droite();
    if (Differences(maintenant, vue) > 0) ++pas;
    vue = maintenant;
    return pas >= 3;
  });
  testsupport::Xdotool({"mouseup", "1"});
  EXPECT_GE(pas, 3) << "the held arrow scrolled " << pas << " times";

  ASSERT_TRUE(ToucheAttendQuestion(w, "ctrl+q")) << "no save question";
  ASSERT_TRUE(Touche(w, "Return"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after the save question\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_EQ(NotesDuFichier(chemin), 1);
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// Help > Search the help... opens the search window over the document; the word typed finds
// its pages of the manual while typing (a golden image of the window), and Return shows the
// selected page through the desktop's opener, a stand-in here that records its argument.
TEST_F(ProgrammeDisplay, TheHelpSearchFindsTheWordTypedAndOpensItsPage) {
  Programme p;
  // The index lives in a temporary file as long as the window: a program started meanwhile
  // by another test clears the shared temporary folder's files at its start.
  OuvreurTemoin ouvreur(p);
  const std::string& trace = ouvreur.trace;
  PointMenu recherche{1011, 2};
  const Window w = DemarreAvecMenu(p, &recherche);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  AttendCalme(w);
  const testsupport::Image avant = Capture(w, 60, 60, 500, 460);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  ASSERT_TRUE(ChoisitMenu(w, recherche.titre, recherche.point)) << "the menu did not open";
  ASSERT_TRUE(AttendQue([&] { return Capture(w, 60, 60, 500, 460).pixels != avant.pixels; }))
      << p.TexteErreurs();
  AttendCalme(w);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  testsupport::Xdotool({"type", "--window", std::to_string(w), "--delay", "80", "tempo"});
  // The search starts half a second after the last key and takes a few idle turns: the
  // window is taken once it stays the same for a second. Only the search window itself is
  // taken, its text field blanked: the caret blinks there, and the document behind the
  // window's edges scrolls by itself.
  const auto captureRecherche = [&] {
    testsupport::Image image = Capture(w, 56, 40, 508, 484);
    for (int y = 26; y < 48 && image.width > 0; ++y)
      for (int x = 0; x < image.width; ++x) image.pixels[static_cast<size_t>(y * image.width + x)] = 0xFFFFFFFFu;
    return image;
  };
  testsupport::AttendStable(captureRecherche, 1000);
  testsupport::Image fenetre = captureRecherche();
  EXPECT_TRUE(testsupport::MatchesGolden("programme_help_search", fenetre, 8, 400));
  ASSERT_TRUE(Touche(w, "Return"));
  ASSERT_TRUE(AttendQue([&] { return fs::exists(trace); })) << p.TexteErreurs();
  // The page opens from the manual's copy in the user's preferences folder, which holds it.
  const std::string ouvert = testsupport::ReadFileText(trace);
  const std::string page = "/docs/English/menu_score.htm\n";
  ASSERT_GE(ouvert.size(), page.size());
  EXPECT_EQ(ouvert.substr(ouvert.size() - page.size()), page) << ouvert;
  EXPECT_NE(ouvert.rfind(testsupport::BinaryDir(), 0), 0u) << "a page of the install folder: " << ouvert;
  EXPECT_TRUE(fs::exists(ouvert.substr(0, ouvert.size() - 1))) << ouvert;
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// Help > Forum shows the maker's forum page through the desktop's opener, a stand-in here
// that records its argument.
TEST_F(ProgrammeDisplay, TheHelpMenuOpensTheForumPage) {
  Programme p;
  OuvreurTemoin ouvreur(p);
  const std::string& trace = ouvreur.trace;
  PointMenu forum{1011, 11};
  const Window w = DemarreAvecMenu(p, &forum);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  AttendCalme(w);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  ASSERT_TRUE(ChoisitMenu(w, forum.titre, forum.point)) << "the menu did not open";
  ASSERT_TRUE(AttendQue([&] { return fs::exists(trace); })) << p.TexteErreurs();
  EXPECT_EQ(testsupport::ReadFileText(trace), "https://www.tessaro.app/cgi-bin/bbs/YaBB.pl\n");
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

namespace {

// The points of the application menu's title and of its first item, About.
struct PointsAPropos {
  Point titre{}, item{};
};
PointsAPropos PointsMenuAPropos(int16_t largeur) {
  PointsAPropos p;
  const std::vector<Rect> rects = RectanglesTitres(largeur);
  MenuRef menu = GetMenuHandle(1000);
  if (rects.empty() || menu == nullptr) return p;
  CalcMenuSize(menu);
  const int16_t haut = GetMBarHeight();
  const Rect r = GetMenuItemRecord(menu, 1)->itemRect;
  p.titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((rects[0].left + rects[0].right) / 2)};
  p.item = Point{static_cast<int16_t>(haut + (r.top + r.bottom) / 2), static_cast<int16_t>(rects[0].left + 24)};
  return p;
}

// The rectangle where two captures of the same size differ (empty when they do not).
Rect Difference(const testsupport::Image& a, const testsupport::Image& b) {
  Rect r{32767, 32767, -1, -1};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.pixels[static_cast<size_t>(y * a.width + x)] != b.pixels[static_cast<size_t>(y * a.width + x)]) {
        r.top = std::min<int16_t>(r.top, static_cast<int16_t>(y));
        r.left = std::min<int16_t>(r.left, static_cast<int16_t>(x));
        r.bottom = std::max<int16_t>(r.bottom, static_cast<int16_t>(y + 1));
        r.right = std::max<int16_t>(r.right, static_cast<int16_t>(x + 1));
      }
  return r.bottom < 0 ? Rect{} : r;
}

// The rectangle of a box that came over the picture: the columns changed on at least 100 rows,
// and the rows changed over at least half of those columns (a strip of the window behind that
// changes as it loses the front is left out).
Rect BoiteApparue(const testsupport::Image& a, const testsupport::Image& b) {
  // A capture the server refused (empty) shows no box.
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return Rect{};
  auto change = [&](int x, int y) {
    return a.pixels[static_cast<size_t>(y * a.width + x)] != b.pixels[static_cast<size_t>(y * a.width + x)];
  };
  Rect r{32767, 32767, -1, -1};
  for (int x = 0; x < a.width; ++x) {
    int n = 0;
    for (int y = 0; y < a.height; ++y) n += change(x, y);
    if (n < 100) continue;
    r.left = std::min<int16_t>(r.left, static_cast<int16_t>(x));
    r.right = std::max<int16_t>(r.right, static_cast<int16_t>(x + 1));
  }
  if (r.right < 0) return Rect{};
  for (int y = 0; y < a.height; ++y) {
    int n = 0;
    for (int x = r.left; x < r.right; ++x) n += change(x, y);
    if (2 * n < r.right - r.left) continue;
    r.top = std::min<int16_t>(r.top, static_cast<int16_t>(y));
    r.bottom = std::max<int16_t>(r.bottom, static_cast<int16_t>(y + 1));
  }
  return r.bottom < 0 ? Rect{} : r;
}

// A folder holding a copy of the program and Data/Peltrane.txt that only its owner may write.
void InstalleModeUnique(Programme& p, const std::string& dossier, const std::string& reglages) {
  p.CopieDans(dossier);
  fs::create_directories(dossier + "/Data");
  fs::create_directories(dossier + "/Kiosk");
  const fs::perms prive = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  fs::permissions(dossier, prive);
  fs::permissions(dossier + "/Data", prive);
  testsupport::WriteFileText(dossier + "/Data/Peltrane.txt", reglages);
  fs::permissions(dossier + "/Data/Peltrane.txt", fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

// Tessaro > About Tessaro... shows the about box over the new document (a golden image of its
// fixed part: name, version, sound base and motto), and Escape takes it away.
TEST_F(ProgrammeDisplay, TheAboutBoxOpensFromItsMenuAndEscapeClosesIt) {
  Programme p;
  Window w = p.Demarre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  AttendCalme(w);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  const PointsAPropos menu = PointsMenuAPropos(static_cast<int16_t>(a.width));
  ASSERT_GT(menu.item.v, menu.titre.v);
  // The desk under the document window's title bar, where the box comes.
  constexpr int kHaut = 170;
  const int hauteur = std::min(a.height, 900) - kHaut;
  const testsupport::Image avant = Capture(w, 0, kHaut, a.width, hauteur);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  ChoisitMenu(w, menu.titre, menu.item);
  Rect boite{};
  ASSERT_TRUE(AttendQue([&] {
    boite = BoiteApparue(avant, Capture(w, 0, kHaut, a.width, hauteur));
    return boite.right - boite.left >= 400 && boite.bottom - boite.top >= 300;
  })) << "no about box\n" << p.TexteSortie() << p.TexteErreurs();
  // The title bar, the name, the version, the sound base and the motto: above the times. A
  // loaded machine may pause the box between its frame and its texts: the picture is read
  // again until it shows them (or the wait ends, and the comparison says what is missing).
  testsupport::Image attendu;
  ASSERT_TRUE(testsupport::ReadPng(testsupport::SourceDir() + "/tests/golden/programme_about_box.png", &attendu));
  auto haut = [&] {
    boite = BoiteApparue(avant, Capture(w, 0, kHaut, a.width, hauteur));
    return Capture(w, boite.left, kHaut + boite.top, boite.right - boite.left, 110);
  };
  AttendQue([&] {
    const testsupport::Image i = haut();
    if (i.width != attendu.width || i.height != attendu.height) return false;
    int differents = 0;
    for (size_t k = 0; k < i.pixels.size(); ++k) differents += testsupport::ChannelDifference(i.pixels[k], attendu.pixels[k]) > 8;
    return differents <= 60;
  }, 4 * testsupport::kAttenteMs);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_about_box", haut(), 8, 60));
  // The credits scroll once the box's own loop runs, the loop that takes the keys.
  auto toute = [&] {
    return Capture(w, boite.left, kHaut + boite.top, boite.right - boite.left, boite.bottom - boite.top);
  };
  const testsupport::Image dessinee = toute();
  EXPECT_TRUE(AttendQue([&] { return toute().pixels != dessinee.pixels; })) << "the credits did not scroll";
  ASSERT_TRUE(Touche(w, "Escape"));
  // A loaded machine draws the desk under the box again slowly.
  EXPECT_TRUE(AttendQue([&] { return Difference(avant, Capture(w, 0, kHaut, a.width, hauteur)).right == 0; },
                        4 * testsupport::kAttenteMs))
      << "the about box stayed";
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q";
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// Data/Peltrane.txt beside the program starts the single-document mode: an empty line ends it
// with its message before any window; good settings name the program, enter its folder and
// report that its script cannot run, with a failure status, the list of windows to reopen
// left as it was and the usage times under the mode's name.
TEST_F(ProgrammeDisplay, TheSingleDocumentModeStartsFromItsSettingsAndReportsItsScript) {
  {
    testsupport::TempFolder dossier;
    Programme p;
    InstalleModeUnique(p, dossier.path, "My_App\n\nmain.vos\n");
    p.Prepare();
    p.Lance();
    bool fenetre = false;
    for (auto t = Clock::now(); MsDepuis(t) < testsupport::kAttenteMs && p.pid > 0; Pause(5)) {
      fenetre = fenetre || testsupport::FenetreDeTitre(testsupport::OutsideDisplay(), kTitre) != 0 ||
                testsupport::FenetreDeTitre(testsupport::OutsideDisplay(), "My App") != 0;
      p.Attend(1);
    }
    ASSERT_EQ(p.pid, -1) << "still running";
    EXPECT_EQ(p.status, 8) << p.TexteSortie() << p.TexteErreurs();
    EXPECT_FALSE(fenetre);
    EXPECT_NE(p.TexteSortie().find("Can't read Peltrane settings [" + dossier.path + "/Data/Peltrane.txt]"),
              std::string::npos)
        << p.TexteSortie();
  }
  testsupport::TempFolder dossier;
  Programme p;
  InstalleModeUnique(p, dossier.path, "My_App\r\n*Kiosk\r\nmain.vos\r\n");
  p.Prepare();
  testsupport::WriteFileText(p.DossierUtilisateur() + "/AUTOLOAD.CFG", "as it was");
  p.Lance();
  ASSERT_TRUE(p.Attend(60000)) << "still running";
  EXPECT_EQ(p.status, 8) << p.TexteSortie() << p.TexteErreurs();
  const std::string out = p.TexteSortie();
  EXPECT_NE(out.find("**** Peltrane enabled ****\n"), std::string::npos) << out;
  EXPECT_NE(out.find("LaunchPeltrane:[main.vos in " + dossier.path + "/Kiosk/]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Can't launch peltrane  [main.vos]\n"), std::string::npos) << out;
  EXPECT_EQ(testsupport::ReadFileText(p.DossierUtilisateur() + "/AUTOLOAD.CFG"), "as it was");
  EXPECT_TRUE(fs::exists(p.DossierUtilisateur() + "/My App.stat"));
  EXPECT_FALSE(fs::exists(p.DossierUtilisateur() + "/Tessaro.stat"));
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// Ctrl+Alt+I over a score shows its information report in the text viewer, and Escape takes
// it away; Help > Contact support... shows the support mail, and its cancel writes the mail
// settings in the user's folder before the program ends as usual.
TEST_F(ProgrammeDisplay, TheInformationReportAndTheSupportMailOpenAndClose) {
  Programme p;
  p.Prepare();
  testsupport::TempFolder dossier, scores;
  p.CopieDans(dossier.path);
  const std::string chemin = scores.path + "/Infos.vor";
  EcritPartitionNotes(chemin);
  int16_t largeur = 0;
  Window w = LanceSurFichier(p, chemin, &largeur);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  const int hauteur = std::min(a.height, 900) - 40;
  auto ecran = [&] { return Capture(w, 0, 40, a.width, hauteur); };
  const testsupport::Image avant = ecran();
  auto boite = [&] { return Difference(avant, ecran()); };
  auto grande = [&](const Rect& r) { return r.right - r.left >= 300 && r.bottom - r.top >= 200; };

  ASSERT_TRUE(Touche(w, "ctrl+alt+i"));
  ASSERT_TRUE(AttendQue([&] { return grande(boite()); })) << "no report\n" << p.TexteSortie() << p.TexteErreurs();
  ASSERT_TRUE(Touche(w, "Escape"));
  EXPECT_TRUE(AttendQue([&] { return boite().right == 0; })) << "the report stayed";

  const std::string internet = p.DossierUtilisateur() + "/Internet.cfg";
  ASSERT_FALSE(fs::exists(internet));
  PointMenu support{1011, 12};
  ASSERT_EQ(RectanglesTitres(largeur, nullptr, nullptr, &support).size(), 13u);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  ChoisitMenu(w, support.titre, support.point);
  ASSERT_TRUE(AttendQue([&] { return grande(boite()); })) << "no support mail\n" << p.TexteSortie() << p.TexteErreurs();
  EXPECT_FALSE(fs::exists(internet));
  ASSERT_TRUE(Touche(w, "Escape"));
  EXPECT_TRUE(AttendQue([&] { return boite().right == 0; })) << "the support mail stayed";
  const std::string cfg = testsupport::ReadFileText(internet);
  EXPECT_NE(cfg.find("DebutInternet"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("FinInternet"), std::string::npos) << cfg;

  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

namespace {

// A one-staff score shown with its page handles, margins of 3 cm, on A4 paper at 72 dpi.
void EcritPartitionMarges(const std::string& path) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  ASSERT_NE(d, nullptr);
  d->fichier.IsDisplayControlHandles = 1;
  d->fichier.PaperMode = 1;
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 842, 595};
  ReglagesPageDocument* pages = GetReglagesPageDocument(d);
  ASSERT_NE(pages, nullptr);
  pages[0].RightMargin = pages[0].TopMargin = 300;
  ASSERT_TRUE(testsupport::EcritEtLibereDocument(path, d));
}

int16_t MargeDroiteDuFichier(const std::string& path) {
  int16_t marge = -1;
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) { marge = GetReglagesPageDocument(d)[0].RightMargin; });
  return marge;
}

bool Rouge(uint32_t p) { return ((p >> 16) & 0xFF) > 170 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90; }

// The page's red margin lines in the capture: the top margin's row, the right margin's column
// (red between the page's top and the top margin, where no frame covers it) and the page's
// top (where that line starts); false when they are not drawn.
struct LignesMarges {
  int x = -1, haut = -1, marge = -1;
};
bool TrouveLignesMarges(const testsupport::Image& image, LignesMarges* out) {
  auto rouge = [&](int x, int y) { return Rouge(image.pixels[static_cast<size_t>(y * image.width + x)]); };
  int meilleur = 0;
  for (int y = 0; y < image.height; ++y) {
    int n = 0;
    for (int x = 0; x < image.width; ++x) n += rouge(x, y);
    if (n > meilleur) meilleur = n, out->marge = y;
  }
  if (meilleur < 30) return false;
  meilleur = 0;
  for (int x = 0; x < image.width; ++x) {
    int n = 0;
    for (int y = 0; y < out->marge - 8; ++y) n += rouge(x, y);
    if (n >= meilleur) meilleur = n, out->x = x;
  }
  if (meilleur < 10) return false;
  for (int y = 0; y < out->marge && out->haut < 0; ++y)
    if (rouge(out->x, y) || rouge(out->x - 1, y)) out->haut = y;
  return out->haut >= 0;
}

// A press at one point of the window, moves of `pas` pixels to another and the release there.
void Glisse(Window w, Point de, Point vers, int pas) {
  // The press, the moves at a hand's pace and the release in one xdotool run: the server
  // takes them in order.
  std::vector<std::string> etapes = {"mousemove", "--window", std::to_string(w), std::to_string(de.h),
                                     std::to_string(de.v), "mousedown", "1"};
  const int n = std::max(std::abs(vers.h - de.h), std::abs(vers.v - de.v)) / std::max(1, pas);
  auto va = [&](int h, int v) {
    etapes.insert(etapes.end(), {"sleep", "0.04", "mousemove", "--window", std::to_string(w), std::to_string(h),
                                 std::to_string(v)});
  };
  for (int i = 1; i < n; ++i) va(de.h + (vers.h - de.h) * i / n, de.v + (vers.v - de.v) * i / n);
  va(vers.h, vers.v);
  // A hand stops before it lets go.
  etapes.insert(etapes.end(), {"sleep", "0.3", "mouseup", "1"});
  testsupport::Xdotool(etapes);
}

}  // namespace

// Ctrl+G (Score > Page view) shows the page with its handles; the right margin's handle dragged
// 1 cm to the left moves the red margin line by as much and, saved, the margin by 100 tenths
// of a millimetre; one undo puts the line and, saved again, the margin back.
TEST_F(ProgrammeDisplay, AMarginHandleDraggedOneCentimetreMovesTheMarginWithOneUndoStep) {
  Programme p;
  p.vueDefilee = true;
  p.Prepare();
  testsupport::TempFolder dossier, scores;
  p.CopieDans(dossier.path);
  const std::string chemin = scores.path + "/Marges.vor";
  EcritPartitionMarges(chemin);
  ASSERT_EQ(MargeDroiteDuFichier(chemin), 300);
  int16_t largeur = 0;
  Window w = LanceSurFichier(p, chemin, &largeur);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  // The document window's size box, at its bottom right, dragged to the screen's bottom.
  const int16_t coin = static_cast<int16_t>(largeur - 9);
  Glisse(w, Point{157, coin}, Point{static_cast<int16_t>(a.height - 8), coin}, 100);
  ASSERT_TRUE(Touche(w, "ctrl+g"));
  auto page = [&] { return Capture(w, 0, 44, largeur, a.height - 44 - 20); };
  LignesMarges avant;
  ASSERT_TRUE(AttendQue([&] { return TrouveLignesMarges(page(), &(avant = LignesMarges{})); }))
      << "no margin lines in the page view";
  // 3 cm of top margin give the pixels of a centimetre.
  const double cm = (avant.marge - avant.haut) / 3.0;
  ASSERT_GT(cm, 10.0);
  const int depart = avant.x, arrivee = avant.x - static_cast<int>(std::lround(cm));
  const int16_t v = static_cast<int16_t>(44 + avant.haut + 2);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  Glisse(w, Point{v, static_cast<int16_t>(depart)}, Point{v, static_cast<int16_t>(arrivee)}, 4);
  LignesMarges apres;
  EXPECT_TRUE(AttendQue([&] { return TrouveLignesMarges(page(), &(apres = LignesMarges{})) && std::abs(apres.x - arrivee) <= 1; }))
      << "the margin line stayed at " << apres.x << ", not at " << arrivee;

  const auto ecrit = fs::last_write_time(chemin);
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  ASSERT_TRUE(AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "Ctrl+S saved nothing";
  AttendQue([&] { return std::abs(MargeDroiteDuFichier(chemin) - 400) <= 4; });
  EXPECT_NEAR(MargeDroiteDuFichier(chemin), 400, 4);

  ASSERT_TRUE(Touche(w, "ctrl+z"));
  LignesMarges annule;
  EXPECT_TRUE(AttendQue([&] { return TrouveLignesMarges(page(), &(annule = LignesMarges{})) && std::abs(annule.x - depart) <= 1; }))
      << "undo left the margin line at " << annule.x;
  const auto ecrit2 = fs::last_write_time(chemin);
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  ASSERT_TRUE(AttendQue([&] { return fs::last_write_time(chemin) != ecrit2; })) << "Ctrl+S saved nothing";
  AttendQue([&] { return MargeDroiteDuFichier(chemin) == 300; });
  EXPECT_EQ(MargeDroiteDuFichier(chemin), 300);

  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}
