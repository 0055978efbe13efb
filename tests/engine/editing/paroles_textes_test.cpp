/*
 * Builds one lyrics text from the text blocks placed along a staff and checks it character by
 * character. The fixtures make scores of 2, 4 or 12000 bars; blocks are added at tick positions,
 * and Texte runs the builder and copies its result. Block starts and the score's play order decide
 * where syllables, hyphens, spaces and bar slashes fall, so both must be in place before the text
 * is built. The last test covers bracket codes, which are detected over a whole staff and then
 * stripped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/files/OrdreLecture.h"
#include "engine/text/OSTTEXT.h"
#include "engine/editing/ParolesTextes.h"
#include "engine/score/TimeModel.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

constexpr int32_t Q = 40320;  // a quarter note
constexpr int32_t L = 4 * Q;

class ParolesTextes : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(2);
    staff = AddStaff({{60, Q}, {62, Q}, {64, Q}, {65, Q}, {60, Q}, {62, Q}, {64, Q}, {65, Q}});
  }
  void TearDown() override {
    DisposeTextBlocks(staff);
    if (score) IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
  }
  // The block ends one tick before the next quarter, so blocks a beat apart do not overlap.
  void Bloc(int32_t debut, const char* texte, int32_t haut = 0, int32_t kind = BlocTexteLibre) {
    ASSERT_GE(AjouteBlocTexteDefaut(staff, kind, haut, debut, debut + Q - 1, texte), 0);
  }
  // The characters are taken by the record's length and copied before TEDispose frees them.
  // "(null)" keeps a missing result apart from an empty text.
  std::string Texte() {
    TEHandle te = ConstruitTexteParolesDepuisTextes(staff, nullptr);
    if (te == nullptr) return "(null)";
    std::string s(reinterpret_cast<const char*>(*(*te)->hText), static_cast<size_t>((*te)->length));
    TEDispose(te);
    return s;
  }
};

TEST_F(ParolesTextes, SyllablesWordsAndMeasures) {
  Bloc(0, "Hel");
  Bloc(Q, "lo ");
  Bloc(2 * Q, "big ");
  Bloc(L + Q, "world");  // on the second note of measure 2
  // A slash parts the bars, a hyphen joins the syllables of a word, and the space before "world"
  // passes over the first note of measure 2. The block "big " ends in a space, which closes the
  // word, so no hyphen follows it.
  EXPECT_EQ(Texte(), "Hel-lo big/ world");
  DeleteTextBlock(staff, 2);
  Bloc(2 * Q, "big");  // a word held over the bar line
  EXPECT_EQ(Texte(), "Hel-lo big/-world");
}

// The text is built without drawing into the caller's port (a file chooser's window, while it
// previews a MIDI file whose texts become lyrics).
TEST_F(ParolesTextes, TheCurrentPortIsLeftUntouched) {
  Bloc(0, "Hel");
  Bloc(Q, "lo ");
  Bloc(L + Q, "world");
  testsupport::CurrentDrawingPort port(400, 100);
  const RGBColor rouge{0xFFFF, 0, 0};
  RGBForeColor(&rouge);
  const Rect tout{0, 0, 100, 400};
  PaintRect(&tout);
  EXPECT_EQ(Texte(), "Hel-lo/ world");
  // Point holds v and then h, while GetCPixel takes h first. Colour channels have 16 bits, so the
  // upper byte is compared.
  for (const Point p : {Point{4, 4}, Point{8, 20}, Point{50, 200}}) {
    RGBColor px{};
    GetCPixel(p.h, p.v, &px);
    EXPECT_EQ(px.red >> 8, 0xFF) << p.h << "," << p.v;
    EXPECT_EQ(px.green >> 8, 0) << p.h << "," << p.v;
  }
}

TEST_F(ParolesTextes, RepeatedMeasureTakesTheSecondLine) {
  // The order plays measure 1 twice and leaves measure 2 out, so the text has two parts. Both
  // blocks start at 0, and the one with the larger haut, 40, serves the second pass.
  ASSERT_TRUE(SetOrdreJeuTexte(score, "1,1", 3, nullptr));
  Bloc(0, "first ", 0);
  Bloc(0, "second", 40);
  EXPECT_EQ(Texte(), "first /second");
}

// The syllables stand where their blocks start: on their notes, across bar lines, off the
// beat, two on one note, after an empty bar, and a bar played twice taking its second line.
class ParolesTextesQuatreMesures : public ParolesTextes {
 protected:
  // Replaces the two-bar setup without calling it; the inherited TearDown still frees the blocks
  // and the play order.
  void SetUp() override {
    MakeScore(4);
    staff = AddStaff({{60, Q}, {62, Q}, {64, Q}, {65, Q}, {60, Q}, {62, Q}, {64, Q}, {65, Q},
                      {60, Q}, {62, Q}, {64, Q}, {65, Q}, {60, Q}, {62, Q}, {64, Q}, {65, Q}});
  }
};

TEST_F(ParolesTextesQuatreMesures, SyllablesFollowTheirBlocksStarts) {
  struct BlocCas {
    int32_t debut, fin;
    const char* texte;
    int32_t haut = 0;
  };
  // The expected text counts beats as well as bars: in "lo---lu" three hyphens lead from the first
  // beat to the fourth, and three spaces before "long" pass over three beats. Four bars give three
  // slashes, and the order 1,1,2,3,4 plays five and gives four. A twelfth of a beat is 40320 / 12
  // = 3360 ticks, so "b" and "c", 2000 apart, run together on one note.
  struct Cas {
    const char* nom;
    const char* ordre;
    std::vector<BlocCas> blocs;
    const char* attendu;
  } cas[] = {
      {"one a note", nullptr, {{0, Q - 1, "la"}, {Q, 2 * Q - 1, "li "}, {L, L + Q - 1, "lo"}, {L + 3 * Q, L + 4 * Q - 1, "lu"}},
       "la-li /lo---lu//"},
      {"off the beat", nullptr, {{100, Q - 1, "la "}, {Q + 1000, 2 * Q - 1, "li "}, {2 * Q - 500, 3 * Q, "lo"}},
       "la li lo///"},
      {"two on one note", nullptr, {{0, Q - 1, "a"}, {Q, Q + 1999, "b"}, {Q + 2000, 2 * Q - 1, "c "}}, "a-bc ///"},
      {"held over bars", nullptr, {{3 * Q, 3 * L - 1, "long"}, {2 * L + Q, 2 * L + 2 * Q - 1, "end"}}, "   long//-end/"},
      {"empty bars", nullptr, {{0, Q - 1, "a"}, {3 * L + 2 * Q, 3 * L + 3 * Q - 1, "z"}}, "a///--z"},
      {"quicker than a twelfth of a beat", nullptr,
       {{Q, Q + 999, "x"}, {Q + 1000, Q + 1999, "y"}, {Q + 2000, 2 * Q - 1, "z "}, {L - 100, L + 99, "w"}}, " xyz  w///"},
      {"played twice", "1,1,2,3,4", {{0, Q - 1, "one ", 0}, {0, Q - 1, "two ", 40}, {L, L + Q - 1, "end", 0}},
       "one /two /end//"},
  };
  for (const Cas& c : cas) {
    DisposeTextBlocks(staff);
    // The cases share one score, so the former play order has to go; without one the bars are read
    // straight through.
    if (score) (*score)->playOrder = IxelDisposeHandle((*score)->playOrder);
    (*score)->playOrderCount = 0;
    if (c.ordre != nullptr) {
      ASSERT_TRUE(SetOrdreJeuTexte(score, c.ordre, static_cast<int32_t>(std::strlen(c.ordre)), nullptr)) << c.nom;
    }
    for (const BlocCas& b : c.blocs)
      ASSERT_GE(AjouteBlocTexteDefaut(staff, BlocTexteLibre, b.haut, b.debut, b.fin, b.texte), 0) << c.nom;
    EXPECT_EQ(Texte(), c.attendu) << c.nom;
  }
}

// One syllable at the start and one far out of a long score with a play order: the walk goes
// from block to block, its cost the syllables' and the bars', each syllable in its own bar.
class ParolesTextesLongues : public ParolesTextes {
 protected:
  // At 161280 ticks a bar this makes 1935360000 ticks, still below the int32_t limit of
  // 2147483647.
  static constexpr int kMesures = 12000;
  void SetUp() override {
    MakeScore(kMesures);
    staff = AddStaff();
  }
};

TEST_F(ParolesTextesLongues, AFarSyllableIsReachedWithoutWalkingTheScoresTicks) {
  std::string ordre;
  for (int m = 1; m <= kMesures; ++m) ordre += std::to_string(m) + (m < kMesures ? "," : "");
  ASSERT_TRUE(SetOrdreJeuTexte(score, ordre.c_str(), static_cast<int32_t>(ordre.size()), nullptr));
  // Bars count from 0 here, so this is the last but one: 11998 slashes come before its syllable
  // and one after.
  const int32_t loin = GetTempsDebutMesure(score, kMesures - 2);
  ASSERT_GE(AjouteBlocTexteDefaut(staff, BlocTexteLibre, 0, 0, Q - 1, "first"), 0);
  ASSERT_GE(AjouteBlocTexteDefaut(staff, BlocTexteLibre, 0, loin, loin + Q - 1, "last"), 0);
  timespec a{}, b{};
  // CPU time of this thread, so other work on the machine does not count against the two seconds.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
  TEHandle te = ConstruitTexteParolesDepuisTextes(staff, nullptr);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
  ASSERT_NE(te, nullptr);
  const std::string texte(reinterpret_cast<const char*>(*(*te)->hText), static_cast<size_t>((*te)->length));
  TEDispose(te);
  EXPECT_EQ(texte, "first" + std::string(kMesures - 2, '/') + "last/");
  EXPECT_LT(static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) * 1e-9, 2.0);
}

TEST_F(ParolesTextes, EmptyStaffMakesNothing) {
  // The staff has notes but no text blocks, and the result is an empty text, not a null handle.
  EXPECT_EQ(Texte(), "");
  EXPECT_EQ(ConvertitTextesEnParoles(staff, nullptr), 0);
}

TEST_F(ParolesTextes, BracketCodesOfOldEntries) {
  Bloc(0, "[b]la", 0, BlocTexteParoles);
  Bloc(Q, "[b]li", 0, BlocTexteParoles);
  Bloc(2 * Q, "[b]lo", 0, BlocTexteParoles);
  Bloc(3 * Q, "lu", 0, BlocTexteParoles);
  Bloc(L, "[x]", 0, BlocTexteParoles);  // nothing visible outside brackets: not counted
  // Four blocks count and three carry codes. The bound is 95 percent rounded up, 479 / 100 = 4, so
  // three are too few.
  EXPECT_FALSE(TextesPorteeOntCodesCrochets(staff));  // 3 < (4 * 95 + 99) / 100
  DeleteTextBlock(staff, 3);
  Bloc(3 * Q, "[i]l[!u]", 0, BlocTexteParoles);
  EXPECT_TRUE(TextesPorteeOntCodesCrochets(staff));
  EXPECT_TRUE(PartitionATextesCodesCrochets(score));
  // Takes out [b] and [i], but leaves [!u] and the block that holds just [x] as they are.
  RetireCodesCrochetsTextes(staff);
  std::string textes;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i)
    textes += std::string(reinterpret_cast<const char*>(*GetBlocTexte(staff, i)->texte)) + "|";
  EXPECT_NE(textes.find("la|li|lo|"), std::string::npos) << textes;
  EXPECT_NE(textes.find("l[!u]|"), std::string::npos) << textes;
  EXPECT_NE(textes.find("[x]|"), std::string::npos) << textes;
  EXPECT_FALSE(TextesPorteeOntCodesCrochets(staff));
}

}  // namespace
