// The key and time signature changed from the Score menu at the measure where the caret stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/score/Armure.h"
#include "engine/score/TimeModel.h"

namespace acceptance {
namespace {

constexpr int16_t kItemArmure = 7;

// The tonic typed into the key tab's field (it has the focus when the dialog opens) and Tab,
// which takes the key from it.
void TapeTonique(Seance& s, const char* tonique) {
  s.Touche("ctrl+a");
  testsupport::Xdotool({"type", "--delay", "60", tonique});
  s.Touche("Tab");
  s.AttendStable(2000);
}

// Five quarters leave the caret at the start of the second measure; Score > Key signature...
// there with two sharps more and a numerator of 3 gives D major in 3/4 from that measure on,
// the first measure and the notes as they were.
TEST_F(Acceptance, TheScoreMenuSetsTheKeyAndTimeSignatureFromTheCaretsMeasureOn) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"c", "d", "e", "f", "g"});
  const Image notes = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuPartition, kItemArmure)) << "Score > Key signature... opened nothing";
  const Image dialogue = s.AttendStable();
  // The tonic typed into its field gives D major, two sharps; Ctrl+Tab goes on to the time tab,
  // whose numerator then has the focus.
  TapeTonique(s, "D");
  s.Touche("ctrl+Tab");
  const Image temps = s.AttendStable(2000);
  s.Touche("ctrl+a");
  testsupport::Xdotool({"type", "--delay", "60", "3"});
  const Image rempli = s.AttendStable();
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the dialog open";
  const Image apres = s.AttendStable();
  const std::string chemin = s.SauveSous("Armure");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();

  std::vector<int> dieses;
  std::vector<std::pair<int, int>> chiffrages;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    for (int16_t m = 0; m < 3; ++m) {
      SignatureMesure sig;
      GetSignatureMesure(score, m, &sig);
      chiffrages.push_back({sig.DisplayedTimeSignatureNumerator, sig.DisplayedTimeSignatureDenominator});
      for (int i = 0; i < 2; ++i) dieses.push_back(GetNumeroArmurePortee((*score)->staves[i], m));
    }
  }));
  // The key number of both staves in measures 1 to 3: none, then two sharps.
  EXPECT_EQ(dieses, (std::vector<int>{0, 0, 2, 2, 2, 2}));
  EXPECT_EQ(chiffrages, (std::vector<std::pair<int, int>>{{4, 4}, {3, 4}, {3, 4}}));
  std::vector<int> hauteurs;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0)) hauteurs.push_back(n.pitch);
  EXPECT_EQ(hauteurs, (std::vector<int>{72, 74, 76, 77, 79}));
  if (HasFailure()) {
    s.Garde(notes, "key-before");
    s.Garde(dialogue, "key-dialog");
    s.Garde(temps, "key-time-tab");
    s.Garde(rempli, "key-dialog-filled");
    s.Garde(apres, "key-after");
  }
}

// Four quarters fill the first measure and Ctrl+Right (Next measure) takes the caret to the
// start of the second: the key chosen there from the Score menu starts at the second measure,
// as the caret shows, not in the first.
TEST_F(Acceptance, TheKeyChosenAtTheCaretLeftByNextMeasureStartsInItsMeasure) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"c", "d", "e", "f"});
  s.AttendStable();
  s.Touches({"ctrl+Right"});
  s.AttendStable(1000);
  ASSERT_TRUE(s.Menu(kMenuPartition, kItemArmure)) << "Score > Key signature... opened nothing";
  const Image dialogue = s.AttendStable();
  TapeTonique(s, "D");
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the dialog open";
  const std::string chemin = s.SauveSous("ArmureMesure");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  std::vector<int> dieses;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    for (int16_t m = 0; m < 3; ++m) dieses.push_back(GetNumeroArmurePortee((*d->currentScore)->staves[0], m));
  }));
  EXPECT_EQ(dieses, (std::vector<int>{0, 2, 2}));
  if (HasFailure()) s.Garde(dialogue, "key-next-measure-dialog");
}

// The key tab lists the keys shipped in Modes/; a click on Maqam and OK give both staves that
// key (E and B a quarter tone flat) from the caret's measure on, kept in the saved file.
TEST_F(Acceptance, AStoredKeyChosenInTheKeyTabIsSavedWithItsQuarterTones) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.Menu(kMenuPartition, kItemArmure)) << "Score > Key signature... opened nothing";
  const Image dialogue = s.AttendStable();
  // OK ends 8 pixels above the window's bottom at (532, 637) of the key tab; the list's first
  // row, Maqam (the highest order of the shipped keys), at (44, 508).
  const Point ok = CentreBoutonParDefautBas(dialogue, 30);
  ASSERT_GE(ok.h, 0) << "no default button";
  ASSERT_TRUE(s.Clic(Point{static_cast<int16_t>(ok.v - 488), static_cast<int16_t>(ok.h - 129)}))
      << "a click on the list's first row changed nothing";
  const Image choisi = s.AttendStable();
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the dialog open";
  const Image apres = s.AttendStable();
  const std::string chemin = s.SauveSous("Maqam");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();

  std::vector<std::string> vus;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    EXPECT_EQ((*score)->staffCount, 2) << "the file holds the score's own staves only";
    for (int i = 0; i < 2; ++i) {
      ArmureRecord k{};
      GetArmurePortee((*score)->staves[i], 0, &k);
      std::string v = std::string(k.nom) + ":";
      for (int deg = 0; deg < 7; ++deg) {
        v += std::to_string(k.degres[deg]);
        if (k.degres[deg] == DegreExplicite)
          v += "(" + std::to_string(k.explicites[deg].symbole) + " " + std::to_string(k.explicites[deg].cents) + ")";
        v += deg < 6 ? "," : "";
      }
      vus.push_back(v);
    }
  }));
  const std::string maqam = "Maqam:0,0,6(52 -50),0,0,0,6(52 -50)";
  EXPECT_EQ(vus, (std::vector<std::string>{maqam, maqam}));
  if (HasFailure()) {
    s.Garde(dialogue, "stored-key-dialog");
    s.Garde(choisi, "stored-key-chosen");
    s.Garde(apres, "stored-key-after");
  }
}

// Score > Tempo... with 72 typed names the tempo Adagio; OK keeps it as the score's base tempo,
// which the saved file holds.
TEST_F(Acceptance, TheTempoDialogNamesTheTypedTempoAndTheSavedScoreKeepsIt) {
  constexpr int16_t kItemTempo = 9;
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image avant = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuPartition, kItemTempo)) << "Score > Tempo... opened nothing";
  s.AttendStable();
  // The tempo field has the focus, its number selected: 72 replaces it.
  ASSERT_TRUE(s.Change([&] { testsupport::Xdotool({"type", "--window", std::to_string(s.w), "--delay", "60", "72"}); }))
      << "typing the tempo changed nothing";
  const Image tape = s.AttendStable();
  int gauche = tape.width, droite = -1, dessus = tape.height, dessous = -1;
  for (int y = 0; y < tape.height; ++y)
    for (int x = 0; x < tape.width; ++x)
      if (tape.At(x, y) != avant.At(x, y)) {
        gauche = std::min(gauche, x), droite = std::max(droite, x);
        dessus = std::min(dessus, y), dessous = std::max(dessous, y);
      }
  ASSERT_GT(droite, gauche + 100) << "no dialog came";
  ASSERT_GT(dessous, dessus + 100);
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/tempo_dialog_72",
                                         testsupport::Decoupe(tape, gauche, dessus, droite - gauche + 1, dessous - dessus + 1),
                                         40, 60));
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the dialog open";
  const std::string chemin = s.SauveSous("Tempo");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  int16_t tempo = 0;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) { tempo = (*d->currentScore)->tempo; }));
  EXPECT_EQ(tempo, 72);
  if (HasFailure()) s.Garde(tape, "tempo-dialog");
}

}  // namespace
}  // namespace acceptance
