// The key and time signature changed from the Score menu at the measure where the caret stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/score/Score.h"

namespace acceptance {
namespace {

constexpr int16_t kItemArmure = 7;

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
  // The tonic typed into its field (it has the focus at opening) gives D major, two sharps;
  // Ctrl+Tab goes on to the time tab, whose numerator then has the focus.
  s.Touche("ctrl+a");
  testsupport::Xdotool({"type", "--delay", "60", "D"});
  s.Touche("Tab");
  s.AttendStable(2000);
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
  EXPECT_EQ(hauteurs, (std::vector<int>{60, 62, 64, 65, 67}));
  if (HasFailure()) {
    s.Garde(notes, "key-before");
    s.Garde(dialogue, "key-dialog");
    s.Garde(temps, "key-time-tab");
    s.Garde(rempli, "key-dialog-filled");
    s.Garde(apres, "key-after");
  }
}

}  // namespace
}  // namespace acceptance
