/*
 * Checks the chord grid of a score: finding the last cell in use, transposing a range of bars and
 * rewriting root names for the current language. Cells are created by SetNbCasesGrille and reached
 * by bar through GetCaseGrille; in each, count tells how many chord slots are in use. User set to
 * 1 marks a slot as fixed. Each fixture frees the cells before the base class tears down the score
 * they hang from.
 */
#include "engine/chords/GrilleAccords.h"

#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/score/Armure.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"

namespace {

class DerniereCellule : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(12); }
  void TearDown() override {
    LibereCasesGrille(score);
    ScoreFixture::TearDown();
  }
};

TEST_F(DerniereCellule, TheLastCellHoldingAChordCounts) {
  EXPECT_EQ(DerniereCelluleGrille(score), 0);  // no grid
  SetNbCasesGrille(score, 10);
  EXPECT_EQ(DerniereCelluleGrille(score), 0);  // empty cells only
  std::strcpy(GetCaseGrille(score, 3)->chords[0].name, "Am");
  EXPECT_EQ(DerniereCelluleGrille(score), 3);
  // The count alone makes the cell matter: neither of its slots has a name.
  GetCaseGrille(score, 6)->count = 2;  // a second slot, even empty
  EXPECT_EQ(DerniereCelluleGrille(score), 6);
  GetCaseGrille(score, 8)->chords[0].Third = 1;  // a chord value changed
  EXPECT_EQ(DerniereCelluleGrille(score), 8);
  // This slot is written while count still covers one, so the answer must remain 8.
  GetCaseGrille(score, 9)->chords[4].RootNote = 7;  // past the cell's one slot: not read
  EXPECT_EQ(DerniereCelluleGrille(score), 8);
  GetCaseGrille(score, 9)->chords[0].Octave = 5;
  EXPECT_EQ(DerniereCelluleGrille(score), 9);
}

}  // namespace

namespace {

class TranspositionGrille : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(4); }
  void TearDown() override {
    LibereCasesGrille(score);
    ScoreFixture::TearDown();
  }
  // Parses the text into chord values, then stores the text itself as the name. The zeroed struct
  // and the size less one keep the name terminated.
  static PartieAccord Lu(const char* texte, bool fixe) {
    PartieAccord a{};
    EXPECT_EQ(ParseNomAccord(texte, nullptr, 0, &a), 1) << texte;
    std::strncpy(a.name, texte, sizeof a.name - 1);
    a.User = fixe ? 1 : 0;
    return a;
  }
};

TEST_F(TranspositionGrille, FixedSlotsMoveWithTheirBassAndTheOctaveCarries) {
  SetNbCasesGrille(score, 3);
  GetCaseGrille(score, 0)->chords[0] = Lu("C/E", true);
  GetCaseGrille(score, 1)->count = 2;
  GetCaseGrille(score, 1)->chords[0] = Lu("B", false);
  PartieAccord vide{};
  // An empty slot is what InitAccordGrille leaves, which the later comparison relies on, so
  // zeroing alone is not taken for it.
  InitAccordGrille(&vide);
  GetCaseGrille(score, 1)->chords[1] = vide;
  GetCaseGrille(score, 2)->chords[0] = Lu("Am7", true);
  ArmureRecord cle{};
  InitArmure(0, 1, &cle);
  // Bars 0 to 1, both included, go up 2 semitones; in the fixed slot C/E, root and bass both move.
  TransposeGrilleAccords(score, 0, 1, 2, &cle);
  EXPECT_STREQ(GetCaseGrille(score, 0)->chords[0].name, "D/F#");
  EXPECT_EQ(GetCaseGrille(score, 0)->chords[0].User, 1);
  // B up a whole tone is C sharp an octave higher; the empty slot stays empty.
  const PartieAccord b = GetCaseGrille(score, 1)->chords[0];
  // Roots count the steps from C = 0 to B = 6, so going up from B wraps to 0 and carries into the
  // octave.
  EXPECT_EQ(b.RootNote, 0);
  EXPECT_EQ(b.Accidental, 1);
  EXPECT_EQ(b.Octave, 5);
  const PartieAccord v = GetCaseGrille(score, 1)->chords[1];
  EXPECT_TRUE(MemeAccordGrille(&v, &vide));
  // Bar 2 is outside the range.
  EXPECT_STREQ(GetCaseGrille(score, 2)->chords[0].name, "Am7");
  // A semitone down from C: B an octave lower, its bass respelt.
  PartieAccord c = Lu("C/G", true);
  // Called directly, this moves the root in the values, 0 wrapping down to 6, but only the bass in
  // the text: the name still starts with C. An empty chord answers false.
  EXPECT_TRUE(TransposeDefAccord(&cle, &c, -1));
  EXPECT_EQ(c.RootNote, 6);
  EXPECT_EQ(c.Octave, 3);
  EXPECT_STREQ(c.name, "C/F#");
  EXPECT_FALSE(TransposeDefAccord(&cle, &vide, 3));
}

}  // namespace

namespace {

// Fixed slots take the root names of the language in use; automatic slots, slots already in
// it and a grid naming degrees are left alone.
class NomsNotesGrille : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(4); }
  void TearDown() override {
    LibereCasesGrille(score);
    // The setting is global, so the value saved when the fixture was built is put back, and the
    // names are then refilled from it.
    ReglagesGeneraux().NoteAmericaine = avant_;
    RemplitNomsNotes();
    ScoreFixture::TearDown();
  }
  // The names must be refilled after the setting changes, or the previous language's would stay in
  // use.
  void Langue(bool lettres) {
    ReglagesGeneraux().NoteAmericaine = lettres ? 1 : 0;
    RemplitNomsNotes();
  }
  // Name and root are set separately, so a slot can hold a text in another language than the
  // current one.
  void Pose(int32_t bar, const char* name, uint8_t root, bool fixe) {
    PartieAccord a{};
    InitAccordGrille(&a);
    std::strncpy(a.name, name, sizeof a.name - 1);
    a.RootNote = root;
    a.User = fixe ? 1 : 0;
    GetCaseGrille(score, bar)->chords[0] = a;
  }
  const char* Nom(int32_t bar) { return GetCaseGrille(score, bar)->chords[0].name; }
  RessourcesApplication res_;
  uint8_t avant_ = ReglagesGeneraux().NoteAmericaine;
};

TEST_F(NomsNotesGrille, FixedSlotsTakeTheCurrentRootNames) {
  ASSERT_GT(res_.ref, 0);
  SetNbCasesGrille(score, 4);
  struct Cas {
    bool lettres;
    const char* avant;
    uint8_t racine;
    bool fixe;
    const char* apres;
  };
  // Only the root's part of the text is replaced: "Solm7/B" becomes "Gm7/B", suffix and bass kept.
  // A lower-case "dom" is not rewritten as "Dom".
  const Cas cas[] = {
      {true, "Dom", 0, true, "Cm"},       {true, "Solm7/B", 4, true, "Gm7/B"},
      {true, "Am", 5, true, "Am"},        {false, "Cm", 0, true, "Dom"},
      {false, "dom", 0, true, "dom"},     {true, "Lam", 5, false, "Lam"},
  };
  for (const Cas& c : cas) {
    Langue(c.lettres);
    Pose(0, c.avant, c.racine, c.fixe);
    ConvertitNomsNotesGrille(score);
    EXPECT_STREQ(Nom(0), c.apres) << c.avant;
  }
  Langue(true);
  // The same slot became "Cm" in the first case, so the degree style alone accounts for it staying
  // "Dom".
  Pose(1, "Dom", 0, true);
  (*score)->chordNaming.style = 1;  // degree names
  ConvertitNomsNotesGrille(score);
  EXPECT_STREQ(Nom(1), "Dom");
}

}  // namespace
