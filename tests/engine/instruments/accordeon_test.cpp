// The accordion part: its defaults, the left-hand buttons' note lists in either naming, their
// scores against sounding pitches and the choice of the best button; definition files.
#include "engine/instruments/Accordeon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"

namespace {

// Reduces the notes of a button text to pitch classes, so the tests do not depend on the octave
// the parser picks. The buffer holds seven values: up to six notes and the -1 that ends them.
std::vector<int> Classes(const char* text) {
  int16_t v[7];
  const int32_t n = ParseNotesBouton(text, v);
  std::vector<int> out;
  for (int32_t i = 0; i < n; ++i) out.push_back(v[i] % 12);
  // The end mark sits at index n. With the full six notes that is v[6], the last element, so a
  // seventh note would leave no room for it.
  EXPECT_EQ(v[n], -1);
  return out;
}

// Fills one direction of a left-hand button. snprintf cuts a text that is too long for its field
// and still ends it with a zero.
void Cote(CoteBoutonBasse* c, const char* nom, const char* notes) {
  std::snprintf(c->nom, sizeof c->nom, "%s", nom);
  std::snprintf(c->notes, sizeof c->notes, "%s", notes);
}

// Runs the tests in American naming. The naming is a global setting with a table of note names
// beside it, so SetUp saves the old value, and each change here is followed by RemplitNomsNotes to
// bring the table into step.
class Accordeon : public ScoreFixture {
 protected:
  RessourcesApplication res;
  uint8_t naming = 0;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    naming = ReglagesGeneraux().NoteAmericaine;
    ReglagesGeneraux().NoteAmericaine = 1;
    RemplitNomsNotes();
  }
  // Puts the saved naming back and refills the names. Without both steps the next test in the
  // program would start in the naming left by this one.
  void TearDown() override {
    ReglagesGeneraux().NoteAmericaine = naming;
    RemplitNomsNotes();
  }
};

TEST_F(Accordeon, ButtonNotesReadInTheNamingTheirTextUses) {
  // G, B and D as semitones above C: 7, 11 and 2.
  const std::vector<int> sol = {7, 11, 2};
  EXPECT_EQ(Classes("G B D"), sol);
  EXPECT_EQ(Classes("SOL SI RE"), sol);
  EXPECT_EQ(Classes("sol-si-r\x8e"), sol) << "lower case, accents and separators";
  EXPECT_EQ(ReglagesGeneraux().NoteAmericaine, 1) << "the naming setting is back";
  // The same text is read with the setting the other way round, to show that the answer follows
  // the spelling of the text and not the setting, and that the setting is again left as it was.
  ReglagesGeneraux().NoteAmericaine = 0;
  RemplitNomsNotes();
  EXPECT_EQ(Classes("G B D"), sol);
  EXPECT_EQ(ReglagesGeneraux().NoteAmericaine, 0);
  EXPECT_EQ(Classes("C D E F G A B C").size(), 6u) << "at most six notes";
  EXPECT_EQ(Classes("C ? X9 E"), (std::vector<int>{0, 4})) << "tokens that do not read are skipped";
  EXPECT_TRUE(Classes("").empty());
  // The buffer starts full of 5s, so the -1 found at v[0] must have been written by the call, even
  // though the text is null.
  int16_t v[7] = {5, 5, 5, 5, 5, 5, 5};
  EXPECT_EQ(ParseNotesBouton(nullptr, v), 0);
  EXPECT_EQ(v[0], -1);
}

// Scores compare pitch classes: 67, 71 and 62 are 7, 11 and 2, the notes of "G B D". Hits earn
// about 100 for the pitch and about 1000 for the button's note, and a pitch without a match costs
// 1, so 67 with 64 gives 110 - 1 + 1005 = 1114.
TEST_F(Accordeon, AButtonScoresItsHitsOnlyOnTheBeatsItServes) {
  const int16_t gbd[3] = {67, 71, 62};
  struct Cas {
    std::vector<int16_t> sons;
    const char* bouton;
    bool basse;
    int32_t score;
  };
  const Cas cas[] = {
      {{67, 71, 62}, "G B D", false, 3315},  // 110 + 100 + 100 + 1005 + 1000 + 1000
      {{67, 71, 62}, "G B D", true, 0},      // a chord button is no bass note
      {{43}, "G", true, 110 + 1005},
      {{43}, "G", false, 0},
      {{67, 64}, "G B D", false, 110 - 1 + 1005},  // a pitch that matches nothing costs 1
      {{60, 64}, "G B D", false, -2},              // nothing hit
      {{}, "G B D", false, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.bouton);
    // For the row without pitches data() may be a null pointer, so the count of 0 alone has to be
    // enough for the score of 0.
    EXPECT_EQ(ScoreBoutonBasse(c.sons.data(), static_cast<int32_t>(c.sons.size()), c.bouton, c.basse), c.score);
  }
  // An empty button text scores a flat 0. The three unmatched pitches are not charged, where two
  // of them cost -2 against "G B D".
  EXPECT_EQ(ScoreBoutonBasse(gbd, 3, "", false), 0);
}

// The left hand is indexed by column, then row, and each button carries one name and note list for
// the push and another for the pull. The two flags before the output name allow the pull and the
// push, in that order.
TEST_F(Accordeon, TheBestButtonSideIsChosenAndNamesFindTheirNotes) {
  DefinitionAccordeon d{};
  d.NbRangeesMainGauche = 2;
  Cote(&d.mainGauche[0][0].pousse, "G", "G");
  Cote(&d.mainGauche[0][0].tire, "D", "D");
  Cote(&d.mainGauche[0][1].pousse, "Gmaj", "G B D");
  Cote(&d.mainGauche[0][1].tire, "Dmaj", "D F# A");
  Cote(&d.mainGauche[1][0].pousse, "C", "C");
  // This button matches the D major pitches exactly and lies on the push side. It would win the
  // push-only search below if the row limit were not applied, so the answer "Gmaj" also proves
  // that row 2 is skipped.
  Cote(&d.mainGauche[1][2].pousse, "Unused", "D F# A");  // past NbRangeesMainGauche
  const int16_t re[3] = {62, 66, 69};
  char nom[12];
  ChoisitBoutonBasseDefinition(&d, false, re, 3, true, true, nom);
  EXPECT_STREQ(nom, "Dmaj");
  ChoisitBoutonBasseDefinition(&d, false, re, 3, false, true, nom);
  EXPECT_STREQ(nom, "Gmaj") << "only the push side: the G chord shares its D";
  // With the bass flag set and a count of 1, only the 62 is looked at, and the three-note buttons
  // drop out. The single D on the pull side is what remains.
  ChoisitBoutonBasseDefinition(&d, true, re, 1, true, true, nom);
  EXPECT_STREQ(nom, "D");
  const int16_t fa[1] = {65};
  ChoisitBoutonBasseDefinition(&d, true, fa, 1, true, true, nom);
  EXPECT_STREQ(nom, "") << "no button scores above 0";

  int16_t v[7];
  EXPECT_EQ(NotesBoutonBasseDefinition(&d, "Dmaj", v), 3) << "a name only the pull side carries";
  EXPECT_EQ(v[0] % 12, 2);
  EXPECT_EQ(v[1] % 12, 6);
  // The cleared record is full of buttons whose name is empty, yet an empty name must find none of
  // them.
  EXPECT_EQ(NotesBoutonBasseDefinition(&d, "", v), 0);
  EXPECT_EQ(v[0], -1);
  // "Dma" is only the beginning of "Dmaj"; a name has to match as a whole.
  EXPECT_EQ(NotesBoutonBasseDefinition(&d, "Dma", v), 0);
  EXPECT_EQ(NotesBoutonBasseDefinition(nullptr, "D", v), 0);
}

TEST_F(Accordeon, InFourFourTheFirstAndThirdBeatsAreBassBeats) {
  MakeScore(2);
  // The length of a quarter note in the score's time units. The 100 added in the loop puts each
  // time a little inside its beat, and eight quarters cover two bars of four.
  const int32_t noire = 40320;
  const bool attendus[8] = {true, false, true, false, true, false, true, false};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(EstTempsBasse(score, i * noire + 100), attendus[i]) << i;
  EXPECT_FALSE(EstTempsBasse(nullptr, 0));
}

// The accordion data can be reached only once the part has the accordion kind: with kind 1001 the
// accessor answers null, and InitPartieAccordeon sets kind 3000 before filling the defaults.
TEST_F(Accordeon, ANewPartTakesTheAccordionDefaults) {
  TablatureRecord part{};
  part.partKind = 1001;
  EXPECT_EQ(DonneesAccordeonPartie(&part), nullptr);
  InitPartieAccordeon(&part);
  EXPECT_EQ(part.partKind, 3000);
  const DonneesAccordeon* a = DonneesAccordeonPartie(&part);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->IsDisplayModePushPull, 0);
  EXPECT_EQ(a->IsDisplayLines, 1);
  EXPECT_EQ(a->PushPullChange, 1);
  EXPECT_EQ(a->StackChords, 1);
  EXPECT_EQ(a->ComputeRightHandAlongLeftHand, 1);
  EXPECT_EQ(a->LeftHandChordDuration, -1);
}

// A definition of two rows starting at button 1: (column, row, push, pull) entries.
DefinitionAccordeon MainDroite(std::initializer_list<std::array<int, 4>> boutons) {
  // Cells are addressed by column, row and direction, 0 for the push and 1 for the pull. The
  // record starts cleared because a 0 in a cell means that the button has no note there.
  DefinitionAccordeon d{};
  d.BaseNum = 1;
  d.NbRangeesMainDroite = 2;
  for (const auto& b : boutons) {
    d.mainDroite[b[0]][b[1]][0] = static_cast<uint8_t>(b[2]);
    d.mainDroite[b[0]][b[1]][1] = static_cast<uint8_t>(b[3]);
  }
  return d;
}

// For the allowed and the preferred direction, 0 means either, 1 the push and 2 the pull; an
// allowed value of 3 finds nothing. The direction handed back uses the same 1 and 2, with 0 when
// no button is found.
TEST_F(Accordeon, TheBestButtonPrefersTheDirectionThenTheLowerRowThenTheLowerColumn) {
  const DefinitionAccordeon d = MainDroite({{2, 0, 60, 0}, {1, 1, 0, 60}, {4, 0, 62, 0}, {5, 0, 62, 0}});
  struct Cas {
    int16_t pitch;
    int32_t allowed, preferred;
    bool trouve;
    int16_t colonne, rangee, sens;
  };
  const Cas cas[] = {
      {60, 0, 2, true, 1, 1, 2},    // pull preferred: 1109 against 1100
      {60, 0, 0, true, 2, 0, 1},    // no preference: the lower row
      {60, 1, 2, true, 2, 0, 1},    // push only
      {62, 2, 0, false, -1, -1, 0},  // pull only, the pitch only on the push
      {60, 3, 0, false, -1, -1, 0},
      {62, 0, 1, true, 4, 0, 1},    // a tie: the lower column
      {61, 0, 0, false, -1, -1, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.pitch << " " << c.allowed << " " << c.preferred);
    // The outputs start at 9, a value no case expects, so the -1, -1 and 0 of a failed search are
    // seen to be written and not left over.
    int16_t col = 9, row = 9, sens = 9;
    EXPECT_EQ(ChercheBouton(&d, c.pitch, c.allowed, c.preferred, &col, &row, &sens), c.trouve);
    EXPECT_EQ(col, c.colonne);
    EXPECT_EQ(row, c.rangee);
    EXPECT_EQ(sens, c.sens);
  }
  // A third row past the count holds nothing the search can take.
  DefinitionAccordeon e = MainDroite({{0, 2, 70, 0}});
  int16_t col = 0, row = 0, sens = 0;
  EXPECT_FALSE(ChercheBouton(&e, 70, 0, 0, &col, &row, &sens));
}

// A position is two bytes. The first has the row in its low half and 0x10 added for the pull; the
// second is BaseNum plus the column. With BaseNum 1, row byte 0x10 and button 4 mean row 0, column
// 3, pull, which holds 60.
TEST_F(Accordeon, PositionsGiveTheirNotesAndTheWalkCyclesThroughThem) {
  const DefinitionAccordeon d = MainDroite({{0, 0, 60, 0}, {3, 0, 0, 60}, {5, 1, 64, 0}});
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x00, 1), 60);
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x10, 4), 60);
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x10, 1), -1) << "no pull note";
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x02, 1), -1) << "a row past the count";
  EXPECT_EQ(NoteDePositionDefinition(&d, 255, 255), -1);
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x00, 0), -1) << "before the first column";
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x00, 17), -1) << "past the last column";

  uint8_t rangee = 0, bouton = 0;
  // The note 60 lies at column 0 on the push and at column 3 on the pull. The walk begins just
  // after column 0, row 0, push, so the pull position is met first.
  EXPECT_EQ(PremierePositionDefinition(&d, 60, &rangee, &bouton), 60);
  EXPECT_EQ(rangee, 0x10) << "column 0 row 0 push is tried last";
  EXPECT_EQ(bouton, 4);
  EXPECT_EQ(PremierePositionDefinition(&d, 61, &rangee, &bouton), -1);
  EXPECT_EQ(rangee, 255);
  EXPECT_EQ(bouton, 255);

  rangee = 0x00, bouton = 1;
  EXPECT_EQ(PositionSuivanteDefinition(&d, 60, &rangee, &bouton), 1);
  EXPECT_EQ(rangee, 0x10);
  EXPECT_EQ(bouton, 4);
  EXPECT_EQ(PositionSuivanteDefinition(&d, 60, &rangee, &bouton), 1);
  EXPECT_EQ(rangee, 0x00) << "after column 15 comes column 0";
  EXPECT_EQ(bouton, 1);
  // The direction argument here is 0 for the push and 1 for the pull, unlike the 1 and 2 of
  // ChercheBouton. When no other position exists in that direction the answer is 0 and both bytes
  // stay as they were.
  EXPECT_EQ(PositionSuivanteSensDefinition(&d, 60, 0, &rangee, &bouton), 0) << "no other push position";
  EXPECT_EQ(rangee, 0x00);
  EXPECT_EQ(bouton, 1);
  EXPECT_EQ(PositionSuivanteSensDefinition(&d, 60, 1, &rangee, &bouton), 1);
  EXPECT_EQ(bouton, 4);

  // Alone at row 1: the start is kept and answered 1; alone at row 0 on the push: 0.
  const DefinitionAccordeon seul = MainDroite({{5, 1, 64, 0}, {7, 0, 66, 0}});
  // A result of 1 does not prove that the position moved. The only 64 is the start itself, and it
  // is answered with 1 and unchanged bytes.
  rangee = 0x01, bouton = 6;
  EXPECT_EQ(PositionSuivanteDefinition(&seul, 64, &rangee, &bouton), 1);
  EXPECT_EQ(rangee, 0x01);
  EXPECT_EQ(bouton, 6);
  rangee = 0x00, bouton = 8;
  EXPECT_EQ(PositionSuivanteDefinition(&seul, 66, &rangee, &bouton), 0);
  EXPECT_EQ(bouton, 8);
  rangee = 255, bouton = 255;
  EXPECT_EQ(PositionSuivanteDefinition(&seul, 66, &rangee, &bouton), 1) << "no position: unchanged";
  EXPECT_EQ(rangee, 255);
}

}  // namespace

// ---- Definition files

namespace {

// Reads the file in binary, so line ends and accented bytes come back exactly as written. A file
// that does not open gives an empty string.
std::string LitTexte(const std::string& path) {
  std::string t;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) t.append(b, n);
    std::fclose(f);
  }
  return t;
}

// The assertion leaves only this helper when the file cannot be created; the calling test goes on
// and meets the failure at its next read.
void EcritTexte(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Starts from a cleared record and adds entries both inside and outside the two rows in use, so
// the round trip can show what the writer drops. The name of row 2 is an exception: it is kept
// although that row is not in use.
DefinitionAccordeon DefinitionExemple() {
  DefinitionAccordeon d{};
  std::snprintf(d.NomFr, sizeof d.NomFr, "Sol/Do");
  std::snprintf(d.NomGb, sizeof d.NomGb, "G/C box");
  std::snprintf(d.LibPousse, sizeof d.LibPousse, "P");
  std::snprintf(d.LibTire, sizeof d.LibTire, "T");
  std::snprintf(d.LibMainGauche, sizeof d.LibMainGauche, "Basses");
  std::snprintf(d.NomRangee[0], 32, "G");
  std::snprintf(d.NomRangee[2], 32, "third");
  d.BaseNum = 1;
  d.NbRangeesMainDroite = 2;
  d.NbRangeesMainGauche = 2;
  d.mainDroite[0][0][0] = 55;
  d.mainDroite[0][0][1] = 57;
  d.mainDroite[3][1][1] = 62;
  d.mainDroite[5][2][0] = 70;  // row 2 lies past the rows in use
  Cote(&d.mainGauche[0][0].pousse, "G", "G");
  Cote(&d.mainGauche[0][1].tire, "D7", "D F# A C");
  Cote(&d.mainGauche[7][2].pousse, "X", "X");  // past the buttons in use
  return d;
}

}  // namespace

TEST_F(Accordeon, ADefinitionFileReadsBackWhatWasWritten) {
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.path + "/g.acc";
  DefinitionAccordeon d = DefinitionExemple();
  ASSERT_TRUE(EcritFichierAccordeon(chemin.c_str(), &d));
  const std::string texte = LitTexte(chemin);
  EXPECT_EQ(texte.find("Comment"), std::string::npos) << "an empty comment writes no line";
  EXPECT_EQ(texte.find("DebutLigneMainDroite 5"), std::string::npos) << "a line with notes only past the rows in use";
  EXPECT_NE(texte.find("\nDebutAccordeon "), std::string::npos);
  EXPECT_NE(texte.find("\n\t NomFr \"Sol/Do\" "), std::string::npos);
  EXPECT_EQ(texte.find("\"X\""), std::string::npos) << "a left-hand button past the ones in use";

  DefinitionAccordeon lu{};
  // Fills the target with a pattern first, so any byte the reader neither clears nor sets shows up
  // in the comparison at the end.
  std::memset(&lu, 0x55, sizeof lu);
  ASSERT_TRUE(LitFichierAccordeon(chemin.c_str(), &lu));
  // What should come back is the written record minus the two entries past the rows in use, which
  // never reach the file.
  DefinitionAccordeon attendu = d;
  attendu.mainDroite[5][2][0] = 0;
  std::memset(&attendu.mainGauche[7][2], 0, sizeof attendu.mainGauche[7][2]);
  EXPECT_STREQ(lu.NomFr, "Sol/Do");
  EXPECT_STREQ(lu.NomRangee[2], "third");
  EXPECT_STREQ(lu.mainGauche[0][1].tire.notes, "D F# A C");
  EXPECT_EQ(lu.mainDroite[3][1][1], 62);
  const auto* a = reinterpret_cast<const unsigned char*>(&lu);
  const auto* b = reinterpret_cast<const unsigned char*>(&attendu);
  // Walks to the first byte that differs, so a failure prints its offset in the record instead of
  // a bare mismatch.
  size_t premier = 0;
  while (premier < sizeof lu && a[premier] == b[premier]) ++premier;
  EXPECT_EQ(premier, sizeof lu) << "the whole record, every other byte cleared";
}

TEST_F(Accordeon, ALaterSectionOverridesOnlyTheKeysItCarriesAndBadIndexesAreSkipped) {
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.path + "/two.acc";
  // Indexes just past each range are mixed with good ones: row name 7, right-hand column 16, row 3
  // and left-hand column 8. Only row 1 of column 2 may store its pair of notes, 60 and 62.
  EcritTexte(chemin,
             "\n\tDebutAccordeon \n\t NomFr \"Premier\" \n\t NomGb \"First\" \n\t BaseNum 3 "
             "\n\t NomRangee 7 \"lost\" \n\t DebutLigneMainDroite 16 \n\t  IdxRangee 0 60 62 \n\t FinLigneMainDroite "
             "\n\t DebutLigneMainDroite 2 \n\t  IdxRangee 3 60 62 \n\t  IdxRangee 1 60 62 \n\t FinLigneMainDroite "
             "\n\t DebutLigneMainGauche 8 \n\t  IdxRangee 0 \"a\" \"b\" \"c\" \"d\" \n\t FinLigneMainGauche "
             "\n\t Inconnu 12 \n\tFinAccordeon "
             "\n\tDebutAccordeon \n\t NomGb \"Second\" \n\t NbRangeesMainDroite 2 \n\tFinAccordeon \n");
  DefinitionAccordeon d{};
  ASSERT_TRUE(LitFichierAccordeon(chemin.c_str(), &d));
  EXPECT_STREQ(d.NomFr, "Premier") << "a key only the first section carries stays";
  EXPECT_STREQ(d.NomGb, "Second");
  EXPECT_EQ(d.BaseNum, 3);
  EXPECT_EQ(d.NbRangeesMainDroite, 2);
  EXPECT_EQ(d.mainDroite[2][1][0], 60);
  EXPECT_EQ(d.mainDroite[2][1][1], 62);
  for (const auto& nom : d.NomRangee) EXPECT_EQ(nom[0], 0);
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < 3; ++r)
      if (c != 2 || r != 1) {
        EXPECT_EQ(d.mainDroite[c][r][0], 0) << c << " " << r;
      }
  for (const auto& ligne : d.mainGauche)
    for (const auto& b : ligne) EXPECT_EQ(b.pousse.nom[0], 0);

  // A first column number that would carry the last buttons past 254 (255 is no button) is kept
  // at 239, so the sixteenth column's button still names its note.
  EcritTexte(chemin, "DebutAccordeon BaseNum 250 NbRangeesMainDroite 1 DebutLigneMainDroite 15 IdxRangee 0 70 71 "
                     "FinLigneMainDroite FinAccordeon");
  ASSERT_TRUE(LitFichierAccordeon(chemin.c_str(), &d));
  // 239 + 15 = 254, so the last of the sixteen columns still has a number below 255.
  EXPECT_EQ(d.BaseNum, 239);
  int16_t colonne = -1, rangee = -1, sens = 0;
  ASSERT_TRUE(ChercheBouton(&d, 71, 0, 2, &colonne, &rangee, &sens));
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x10, static_cast<uint8_t>(BaseAccordeon(&d) + colonne)), 71);
  d.BaseNum = -3;
  EXPECT_EQ(BaseAccordeon(&d), 0);

  // The record is filled and copied beforehand, so the comparison can tell an untouched record
  // from one the reader cleared before it failed.
  DefinitionAccordeon garde = DefinitionExemple();
  const DefinitionAccordeon avant = garde;
  EXPECT_FALSE(LitFichierAccordeon((dossier.path + "/none.acc").c_str(), &garde));
  EXPECT_EQ(std::memcmp(&garde, &avant, sizeof garde), 0) << "a file that does not open leaves the record";
}

TEST_F(Accordeon, TheInstalledDefaultModelIsATwoRowDiatonicAccordion) {
  // The installation folders are set up first, since LitAccordeonDef takes no path and has to find
  // the default model by itself.
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);
  DefinitionAccordeon d{};
  ASSERT_TRUE(LitAccordeonDef(&d));
  EXPECT_EQ(d.NbRangeesMainDroite, 2);
  EXPECT_EQ(d.BaseNum, 1);
  // The G row gives the G major scale: G B D on the push, the rest on the pull.
  std::vector<int> classes;
  for (int c = 0; c < 16; ++c)
    for (int k = 0; k < 2; ++k)
      if (d.mainDroite[c][0][k] != 0) classes.push_back(d.mainDroite[c][0][k] % 12);
  // The scale is built with an explicit length of 7, because its first pitch class is a zero byte
  // and would otherwise end the string at once.
  for (int pc : classes) EXPECT_NE(std::string("\x00\x02\x04\x06\x07\x09\x0b", 7).find(static_cast<char>(pc)), std::string::npos) << pc;
  EXPECT_EQ(d.mainDroite[1][0][0], 55) << "the second G-row button pushes G3";
  int16_t v[7];
  EXPECT_EQ(NotesBoutonBasseDefinition(&d, "D", v), 1);
  EXPECT_EQ(v[0] % 12, 2);
  EXPECT_EQ(NotesBoutonBasseDefinition(&d, "Am", v), 3);
}
