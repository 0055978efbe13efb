// The clipboard as a musician uses it on typed notes: what is pasted at the caret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/score/TimeModel.h"

namespace acceptance {
namespace {

constexpr int32_t kRonde = 4 * kNoire;

std::vector<NoteLue> Notes(const std::string& chemin, int index) {
  std::vector<NoteLue> notes;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, index))
    if (n.pitch >= 0) notes.push_back(n);
  return notes;
}

// C D E F typed, C D E selected with Shift+Right from the start, copied, the caret three bars
// on (Ctrl+Right): Ctrl+V puts C D E there and nothing else, the typed bar as it was.
TEST_F(Acceptance, NotesCopiedArePastedAtTheCaret) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"c", "d", "e", "f"});
  s.Touches({"Home"});
  for (int i = 0; i < 3; ++i) s.Touche("shift+Right");
  const Image choisi = s.AttendStable();
  s.Touche("ctrl+c");
  s.AttendStable(1000);
  for (int i = 0; i < 3; ++i) s.Touche("ctrl+Right");
  s.AttendStable(1000);
  s.Touches({"ctrl+v"});
  const Image colle = s.AttendStable();
  const std::string chemin = s.SauveSous("Colle");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  const std::vector<NoteLue> attendues = {{0, 72, kNoire},
                                          {kNoire, 74, kNoire},
                                          {2 * kNoire, 76, kNoire},
                                          {3 * kNoire, 77, kNoire},
                                          {3 * kRonde, 72, kNoire},
                                          {3 * kRonde + kNoire, 74, kNoire},
                                          {3 * kRonde + 2 * kNoire, 76, kNoire}};
  EXPECT_EQ(Notes(chemin, 0), attendues);
  // Nothing else: no bar made for the paste, no scraps of rests before it, no clef or time
  // signature brought along.
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0))
    EXPECT_TRUE(n.pitch >= 0 || n.duration >= kNoire) << "a rest of " << n.duration << " at " << n.start;
  EXPECT_TRUE(Notes(chemin, 1).empty());
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    for (int16_t m = 1; m < 5; ++m) {
      SignatureMesure sig;
      GetSignatureMesure(score, m, &sig);
      EXPECT_EQ(GetTempsDebutMesure(score, m), m * kRonde) << "bar " << m + 1;
      EXPECT_EQ(sig.DisplayedTimeSignatureNumerator * 100 + sig.DisplayedTimeSignatureDenominator, 404) << "bar " << m + 1;
    }
  }));
  if (HasFailure()) {
    s.Garde(choisi, "paste-selected");
    s.Garde(colle, "paste-pasted");
  }
}

}  // namespace
}  // namespace acceptance
