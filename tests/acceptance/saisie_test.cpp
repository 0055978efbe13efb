// Notes as a musician enters them with the shipped shortcuts: a melody typed into the upper
// staff of the new piano score, a bass line clicked into the lower one, a selection deleted,
// undone and redone, and typing after the preferences were visited and closed with OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "support/PartitionPiano.h"

namespace acceptance {
namespace {

struct TeteAttendue {
  int pas, lignes;
};

// The new heads of one staff against the steps (and ledger lines) their pitches and clef give.
void VerifieTetes(const std::vector<PixelHead>& tetes, const std::vector<TeteAttendue>& attendues, const char* portee) {
  SCOPED_TRACE(portee);
  ASSERT_EQ(tetes.size(), attendues.size()) << "heads on the screen";
  for (size_t i = 0; i < tetes.size(); ++i) {
    EXPECT_EQ(tetes[i].step, attendues[i].pas) << "head " << i;
    EXPECT_EQ(tetes[i].ledgers, attendues[i].lignes) << "ledger lines of head " << i;
  }
}

std::vector<int> Hauteurs(const std::vector<NoteLue>& notes) {
  std::vector<int> h;
  for (const NoteLue& n : notes) h.push_back(n.pitch);
  return h;
}

// A melody of eight notes typed into the upper staff: quarters, eighths and a half chosen by
// their digits, a rest, a sharp and a dotted quarter; then four quarters clicked onto the lines
// of the lower staff. A typed letter names its step: F with the sharp chosen is F sharp, on F's
// step, and the sharp stays chosen until its key is pressed again, before the clicks.
// The saved file holds exactly those notes, and the screen shows each head on the step its
// spelling and clef give (the filled ones: the half's open head is left to the file), with the
// ledger line of middle C and stems of about three and a half spaces up beside the first
// quarters.
TEST_F(Acceptance, AMelodyTypedAndABassLineClickedAreSavedAndShownOnTheirSteps) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(vide);
  if (staves.size() != 2) s.Garde(vide, "melody-start");
  ASSERT_EQ(staves.size(), 2u) << "the piano score's staves are not both in view";

  s.Choisit("3");
  // The first C goes nearest the middle line (C5): the octave key takes it down to middle C.
  s.Choisit("shift+Down");
  s.Touches({"c", "d"});
  s.Choisit("4");
  s.Touches({"e"});
  s.Choisit("bracketright");
  s.Touches({"f"});
  s.Choisit("bracketright");
  s.Touches({"g", "r"});
  s.Choisit("2");
  s.Touches({"a"});
  s.Choisit("3");
  s.Choisit("period");
  s.Touches({"b"});
  // The dot back off (the dot key goes round none, one, two), for the clicked quarters.
  s.Choisit("period");
  s.Choisit("period");
  const Image melodie = s.AttendStable();

  // The bass: G2, B2, D3 and F3 on the lower staff's lines, left to right, each under a beat of
  // the melody (its C, D, E and G, the filled heads 0, 1, 2 and 4), where the bar's spacing
  // puts that beat.
  const PixelStaff& basse = staves[1];
  const std::vector<PixelHead> chant = TetesDe(NouvellesTetes(vide, melodie, Portees(melodie)), 0);
  if (chant.size() < 5) s.Garde(melodie, "melody-typed");
  ASSERT_GE(chant.size(), 5u) << "the melody's filled heads";
  const size_t temps[4] = {0, 1, 2, 4};
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(s.Clic(PointSurPas(basse, 2 * i, chant[temps[i]].left + 1))) << "click " << i;
  const Image ecran = s.AttendStable();

  const std::vector<PixelHead> tetes = NouvellesTetes(vide, ecran, Portees(ecran));
  const std::string chemin = s.SauveSous("Melodie");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();

  const std::vector<NoteLue> haut = testsupport::NotesPortee(chemin, 0);
  const std::vector<NoteLue> attendues = {
      {0, 60, kNoire},
      {kNoire, 62, kNoire},
      {2 * kNoire, 64, kCroche},
      {2 * kNoire + kCroche, 66, kCroche},
      {3 * kNoire, 67, kCroche},
      {3 * kNoire + kCroche, -1, kCroche},
      {4 * kNoire, 69, 2 * kNoire},
      {6 * kNoire, 71, kNoire * 3 / 2},
  };
  EXPECT_EQ(haut, attendues);
  const std::vector<NoteLue> bas = testsupport::NotesPortee(chemin, 1);
  EXPECT_EQ(Hauteurs(bas), (std::vector<int>{43, 47, 50, 53}));
  for (const NoteLue& n : bas) EXPECT_EQ(n.duration, kNoire) << "bass note " << n.pitch;

  const int c4 = PasSolUt('c', 4, false);
  const std::vector<PixelHead> dessus = TetesDe(tetes, 0);
  // The filled heads: the half's open head is not among them.
  VerifieTetes(dessus, {{c4, 1}, {c4 + 1, 0}, {c4 + 2, 0}, {c4 + 3, 0}, {c4 + 4, 0}, {c4 + 6, 0}}, "upper staff");
  for (size_t i : {size_t{0}, size_t{1}}) {
    if (i >= dessus.size()) break;
    EXPECT_EQ(dessus[i].stem, 1) << "stem of quarter " << i;
    EXPECT_NEAR(dessus[i].stemSpaces, 3.5, 0.75) << "stem of quarter " << i;
  }
  const int g2 = PasSolUt('g', 2, true);
  VerifieTetes(TetesDe(tetes, 1), {{g2, 0}, {g2 + 2, 0}, {g2 + 4, 0}, {g2 + 6, 0}}, "lower staff");
  for (const PixelHead& h : TetesDe(tetes, 1)) EXPECT_EQ(h.stem, h.step < 4 ? 1 : -1) << "bass head on step " << h.step;
  if (HasFailure()) {
    s.Garde(melodie, "melody-typed");
    s.Garde(ecran, "melody-and-bass");
  }
}

// Four quarters typed, the last two selected with Shift+Left and deleted: two heads stay;
// undo brings the four back and redo takes the two away again, and the file keeps C and D.
TEST_F(Acceptance, ASelectionIsDeletedUndoneAndRedone) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  s.Noires({"c", "d", "e", "f"});
  Image ecran;
  auto tetes = [&] {
    ecran = s.AttendStable();
    return TetesDe(NouvellesTetes(vide, ecran, Portees(ecran)), 0).size();
  };
  if (tetes() != 4u) s.Garde(ecran, "four-quarters");
  ASSERT_EQ(tetes(), 4u) << "the four typed notes on the upper staff";
  s.Touches({"shift+Left", "shift+Left"});
  s.Touches({"Delete"});
  EXPECT_EQ(tetes(), 2u) << "after Delete";
  s.Touches({"ctrl+z"});
  EXPECT_EQ(tetes(), 4u) << "after the undo";
  s.Touches({"ctrl+y"});
  EXPECT_EQ(tetes(), 2u) << "after the redo";
  if (HasFailure()) s.Garde(s.Ecran(), "selection-deleted");
  const std::string chemin = s.SauveSous("Selection");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  std::vector<int> notes;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0))
    if (n.pitch >= 0) notes.push_back(n.pitch);
  EXPECT_EQ(notes, (std::vector<int>{72, 74}));
}

// The selection tool, held with Alt: a click on a typed note adds no note; with Shift too the
// click selects the note, and Delete takes that one note away and leaves the others.
TEST_F(Acceptance, AClickOnANoteWithTheSelectionToolSelectsItInsteadOfAddingOne) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  s.Noires({"c", "d", "e", "f"});
  Image ecran = s.AttendStable();
  auto tetes = [&] {
    ecran = s.AttendStable();
    return TetesDe(NouvellesTetes(vide, ecran, Portees(ecran)), 0);
  };
  const std::vector<PixelHead> quatre = tetes();
  if (quatre.size() != 4u) s.Garde(ecran, "four-quarters");
  ASSERT_EQ(quatre.size(), 4u) << "the four typed notes on the upper staff";
  const Point e{static_cast<int16_t>(quatre[2].cy), static_cast<int16_t>(quatre[2].cx)};
  auto clicAvec = [&](const char* touches) {
    testsupport::Xdotool({"keydown", touches});
    testsupport::Clique(s.w, e);
    testsupport::Xdotool({"keyup", touches});
    s.AttendStable();
  };
  clicAvec("alt");
  EXPECT_EQ(tetes().size(), 4u) << "an Alt click on E changed the heads";
  clicAvec("alt+shift");
  s.Touches({"Delete"});
  EXPECT_EQ(tetes().size(), 3u) << "after Delete";
  if (HasFailure()) s.Garde(ecran, "note-selected-and-deleted");
  const std::string chemin = s.SauveSous("Choix");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  std::vector<int> notes;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0))
    if (n.pitch >= 0) notes.push_back(n.pitch);
  EXPECT_EQ(notes, (std::vector<int>{72, 74, 77}));
}

// Every page of the preferences shown with the page key and the dialog closed with OK:
// GENERAL.CFG keeps every setting the first OK wrote, and typed notes still follow each
// other instead of piling into one chord.
TEST_F(Acceptance, NotesFollowEachOtherAfterThePreferencesWereClosedWithOk) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const std::string general = s.p.DossierUtilisateur() + "/GENERAL.CFG";
  auto preferences = [&](int pages) {
    const Image avant = s.AttendStable();
    Point titre{}, item{};
    if (!testsupport::PointItemMenu(static_cast<int16_t>(s.a.width), 1009, 1, &titre, &item)) return false;
    // The dialog's content is 650 by 500; OK is centred 600 right and 480 down of its corner.
    const Point coin = testsupport::OuvreDialogueMenu(s.w, titre, item, avant, 650, 500);
    if (coin.h < 0) return false;
    // The page key, each press showing the next page (the last one is Figured Bass).
    const Image premiere = s.AttendStable();
    std::vector<std::string> touches = {"key", "--window", std::to_string(s.w), "--delay", "250"};
    for (int i = 0; i < pages; ++i) touches.push_back("Down");
    if (pages > 0) testsupport::Xdotool(touches);
    const Image dialogue = s.AttendStable();
    if (pages > 0 && testsupport::NbPixelsDifferents(dialogue, premiere) < 1000) return false;
    testsupport::Clique(s.w, Point{static_cast<int16_t>(coin.v + 480), static_cast<int16_t>(coin.h + 600)});
    const bool ferme =
        testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), avant) < avant.width * avant.height / 50; }, 30000);
    if (!ferme) {
      s.Garde(dialogue, "preferences-open");
      s.Garde(s.Ecran(), "preferences-after-return");
    }
    return ferme;
  };
  ASSERT_TRUE(preferences(0)) << "the preferences did not close on OK";
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::exists(general); }, 30000)) << "OK wrote no GENERAL.CFG";
  const std::string avant = testsupport::ReadFileText(general);
  ASSERT_TRUE(preferences(26)) << "the preferences did not close on OK";
  EXPECT_EQ(testsupport::ReadFileText(general), avant);

  const Image vide = s.AttendStable();
  s.Noires({"c", "e", "g"});
  const Image ecran = s.AttendStable();
  const std::vector<PixelHead> tetes = TetesDe(NouvellesTetes(vide, ecran, Portees(ecran)), 0);
  ASSERT_EQ(tetes.size(), 3u);
  for (size_t i = 1; i < tetes.size(); ++i) EXPECT_GT(tetes[i].left, tetes[i - 1].right) << "head " << i << " is in a chord";
  const std::string chemin = s.SauveSous("Apres");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  EXPECT_EQ(testsupport::NotesPortee(chemin, 0),
            (std::vector<NoteLue>{{0, 72, kNoire}, {kNoire, 76, kNoire}, {2 * kNoire, 79, kNoire}}));
}

// Options > Strict measures is on at a first start: its item turns it off and GENERAL.CFG keeps
// that; the next start reads it, so the item turns it on again.
TEST_F(Acceptance, StrictMeasuresStayAsTheOptionsMenuLeftThem) {
  constexpr int16_t kMenuOptions = 1005, kItemMesuresStrictes = 1;
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const std::string general = s.p.DossierUtilisateur() + "/GENERAL.CFG";
  auto valeur = [&] {
    const std::string texte = fs::exists(general) ? testsupport::ReadFileText(general) : std::string();
    const size_t at = texte.find("\nEditeMesureStrict ");
    return at == std::string::npos ? -1 : std::atoi(texte.c_str() + at + 19);
  };
  ASSERT_TRUE(s.Menu(kMenuOptions, kItemMesuresStrictes)) << "Options > Strict measures changed nothing";
  EXPECT_TRUE(testsupport::AttendQue([&] { return valeur() == 0; }, 30000)) << "turned off and saved: " << valeur();
  s.Quitte();
  EXPECT_EQ(valeur(), 0);

  Seance deux;
  deux.p.racine = s.p.Maison();
  ASSERT_TRUE(deux.Demarre()) << deux.p.TexteErreurs();
  ASSERT_TRUE(deux.Menu(kMenuOptions, kItemMesuresStrictes)) << "Options > Strict measures changed nothing";
  EXPECT_TRUE(testsupport::AttendQue([&] { return valeur() == 1; }, 30000)) << "read off at the start: " << valeur();
  deux.Quitte();
}

// An empty piano score of one measure as the user's last-defined model, which the program
// starts from (the shipped models have sixteen measures).
void EcritModeleUneMesure(const std::string& dossier) {
  fs::create_directories(dossier);
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(1, &score);
  ASSERT_NE(score, nullptr);
  InitReglagesPageDocument(doc);
  SetSignaturePartition(score, 4, 4);
  ASSERT_NE(CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false), nullptr);
  ASSERT_NE(CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false), nullptr);
  AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, 0, 1, 0);
  ReprendCalculs(score);
  ASSERT_TRUE(testsupport::EcritEtLibereDocument(dossier + "/LastDefinedModel9960.vor", doc));
}

// Nine quarters typed into a new score of one measure fill three measures: the navigation
// strip's measure field, left of the horizontal scroll bar below the staves, changes with them
// (its count of measures), not only once the score is scrolled.
TEST_F(Acceptance, TheNavigationStripCountsTheMeasuresAsTheyAreTyped) {
  Seance s;
  EcritModeleUneMesure(s.p.Maison() + "/Vorlane Documents/Settings/Models");
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(vide);
  ASSERT_EQ(staves.size(), 2u) << "the piano score's staves are not both in view";
  ASSERT_TRUE(s.Noires({"c", "d", "e", "f", "g", "a", "b", "c", "d"}));
  const Image apres = s.AttendStable();
  const int haut = static_cast<int>(staves[1].Bottom() + 4 * staves[1].space);
  int changes = 0;
  for (int y = haut; y < vide.height; ++y)
    for (int x = 0; x < vide.width * 9 / 40; ++x) {
      const size_t i = static_cast<size_t>(y) * vide.width + x;
      changes += vide.pixels[i] != apres.pixels[i];
    }
  EXPECT_GT(changes, 0) << "the strip below the staves did not change";
  if (HasFailure()) {
    s.Garde(vide, "strip-before");
    s.Garde(apres, "strip-after");
  }
  s.QuitteSansSauver();
}

// Up stems of heads low on the staff (C4 to F4 on the treble staff, G2 and A2 on the bass
// staff) stay beside their heads after the next note and after a full redraw (the page view
// and back): each head has one stem up of about three and a half spaces at its right edge, and
// no other stroke stands a stem's offset to its right.
TEST_F(Acceptance, UpStemsLowOnTheStaffStayBesideTheirHeadsAfterARedraw) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(vide);
  if (staves.size() != 2) s.Garde(vide, "low-stems-start");
  ASSERT_EQ(staves.size(), 2u) << "the piano score's staves are not both in view";
  // An octave down from C5, the first letter's octave: C4 to F4.
  s.Choisit("shift+Down");
  s.Noires({"c", "d", "e", "f"});
  const std::vector<PixelHead> chant = TetesDe(NouvellesTetes(vide, s.AttendStable(), staves), 0);
  ASSERT_EQ(chant.size(), 4u) << "the four typed quarters";
  // G2 clicked on the bass staff's bottom line under the C, then A typed after it.
  ASSERT_TRUE(s.Clic(PointSurPas(staves[1], 0, chant[0].left + 1)));
  s.Touches({"a"});

  const int c4 = PasSolUt('c', 4, false), g2 = PasSolUt('g', 2, true);
  auto verifie = [&](const Image& ecran, const char* quand) {
    SCOPED_TRACE(quand);
    const std::vector<PixelHead> tetes = NouvellesTetes(vide, ecran, staves);
    const struct {
      int portee;
      std::vector<int> pas;
    } cas[] = {{0, {c4, c4 + 1, c4 + 2, c4 + 3}}, {1, {g2, g2 + 1}}};
    for (const auto& c : cas) {
      const std::vector<PixelHead> ici = TetesDe(tetes, c.portee);
      ASSERT_EQ(ici.size(), c.pas.size()) << "heads of staff " << c.portee;
      const PixelStaff& portee = staves[static_cast<size_t>(c.portee)];
      const std::vector<int> traits = testsupport::FindPixelStrokes(ecran, portee, 2);
      // The bar lines run through both staves of the piano.
      const std::vector<int> barres = testsupport::FindPixelStrokes(ecran, portee, 6);
      for (size_t i = 0; i < ici.size(); ++i) {
        const PixelHead& h = ici[i];
        EXPECT_EQ(h.step, c.pas[i]) << "staff " << c.portee << " head " << i;
        EXPECT_EQ(h.stem, 1) << "staff " << c.portee << " head " << i;
        EXPECT_NEAR(h.stemSpaces, 3.5, 0.75) << "staff " << c.portee << " head " << i;
        // Strokes crossing the middle line right of the head's stem, other than the next
        // head's stem.
        for (int x : traits) {
          if (x <= h.right + 3 || x > h.right + 16) continue;
          const bool suivante = i + 1 < ici.size() && std::abs(x - ici[i + 1].right) <= 3;
          const bool barre = std::any_of(barres.begin(), barres.end(), [x](int b) { return std::abs(x - b) <= 1; });
          EXPECT_TRUE(suivante || barre) << "staff " << c.portee << " head " << i << ": a stroke " << x - h.right
                                << " px right of its stem";
        }
      }
    }
  };
  const Image tape = s.AttendStable();
  verifie(tape, "after the notes");
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+g"); })) << "Ctrl+G showed no page view";
  Image redessine;
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+g"); }, &redessine)) << "Ctrl+G did not leave the page view";
  verifie(redessine, "after the page view and back");
  if (HasFailure()) {
    s.Garde(tape, "low-stems-typed");
    s.Garde(redessine, "low-stems-redrawn");
  }
}

}  // namespace
}  // namespace acceptance
