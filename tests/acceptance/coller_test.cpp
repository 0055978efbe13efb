// The clipboard as a musician uses it on typed notes: what is pasted at the caret.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OSTTEXT.h"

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

// C D E F typed, C D copied from the bar's start and pasted over E F: the bar holds C D C D
// and stays one bar, the shipped copy mode bringing no clef, key or time signature along to
// split it where the paste lands.
TEST_F(Acceptance, NotesPastedInsideABarLeaveTheBarWhole) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"c", "d", "e", "f"});
  s.Touches({"Home"});
  for (int i = 0; i < 2; ++i) s.Touche("shift+Right");
  s.AttendStable(1000);
  s.Touche("ctrl+c");
  s.AttendStable(1000);
  // The caret steps onto each note and between notes: four steps reach E.
  s.Touches({"Home", "Right", "Right", "Right", "Right", "shift+Right", "shift+Right"});
  const Image choisi = s.AttendStable();
  s.Touches({"ctrl+v"});
  const Image colle = s.AttendStable();
  const std::string chemin = s.SauveSous("Inside");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  EXPECT_EQ(Notes(chemin, 0), (std::vector<NoteLue>{{0, 72, kNoire}, {kNoire, 74, kNoire}, {2 * kNoire, 72, kNoire},
                                                    {3 * kNoire, 74, kNoire}}));
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    for (int16_t m = 1; m < 4; ++m) EXPECT_EQ(GetTempsDebutMesure(score, m), m * kRonde) << "bar " << m + 1;
    PorteeHandle staff = (*score)->staves[0];
    for (int i = 0; i < (*staff)->settingsCount; ++i)
      EXPECT_EQ(reinterpret_cast<PorteeDescription*>(*(*staff)->settings)[i].measure, 0) << "a settings entry past bar 1";
  }));
  if (HasFailure()) {
    s.Garde(choisi, "paste-inside-selected");
    s.Garde(colle, "paste-inside-pasted");
  }
}

// C D E F typed and sung "do re mi fa" (Staves > Lyrics...), the four selected from the start,
// copied and pasted two bars on: the pasted notes keep their syllables, and the typed bar its own.
TEST_F(Acceptance, NotesCopiedWithTheirLyricsArePastedWithThem) {
  constexpr int16_t kMenuStaves = 1003, kItemLyrics = 7;
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.Noires({"c", "d", "e", "f"}));
  s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuStaves, kItemLyrics)) << "Staves > Lyrics... opened nothing";
  testsupport::Xdotool({"type", "--delay", "40", "do re mi fa/"});
  s.AttendStable(2000);
  ASSERT_TRUE(s.Change([&] { s.Touche("KP_Enter"); })) << "Enter left the lyrics editor open";
  EXPECT_TRUE(s.CopieDebutEtColle(4, 2));
  const Image colle = s.AttendStable();
  const std::string chemin = s.SauveSous("Sung");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  EXPECT_EQ(Notes(chemin, 0).size(), 8u);
  // The lyric entries of the first staff: (bar start, text).
  std::vector<std::pair<int32_t, std::string>> paroles;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
      const BlocTexte* b = GetBlocTexte(staff, i);
      if (b != nullptr && b->type == BlocTexteParoles && b->texte != nullptr)
        paroles.push_back({GetTempsDebutMesure(d->currentScore, GetMesureAtTemps(d->currentScore, b->debut)), StyledTextPlainPart(*b->texte)});
    }
  }));
  std::sort(paroles.begin(), paroles.end());
  EXPECT_EQ(paroles, (std::vector<std::pair<int32_t, std::string>>{{0, "do re mi fa "}, {2 * kRonde, "do re mi fa "}}));
  if (HasFailure()) s.Garde(colle, "paste-lyrics");
}

}  // namespace
}  // namespace acceptance
