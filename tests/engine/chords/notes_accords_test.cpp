/*
 * Checks chord values in both directions: from stored fields to pitches and names, and from
 * symbols, note names or sounding pitches back to fields. Accord() and Symbole() build the values,
 * Nom() and Liste() turn results into comparable ones, and the cases run from tables. Note names
 * depend on a global table filled by RemplitNomsNotes from ReglagesGeneraux().NoteAmericaine. A
 * test that changes this setting therefore saves it, refills the table after each change and
 * restores both at its end, since later tests share them.
 */
#include "engine/chords/NotesAccords.h"
#include "engine/chords/NomsAccords.h"
#include "engine/marks/Marks.h"
#include "engine/score/Armure.h"
#include "support/ScoreHelpers.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/score/ValeursAccords.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/diagrams/DoigtesDiagrammes.h"

namespace {

// A chord value: root letter 0-6 (255 none), accidental, third, fifth, seventh, ninth
// (2 absent), octave and inversion.
PartieAccord Accord(int racine, int alteration, int tierce, int quinte, int septieme, int neuvieme,
                    int octave, int renversement) {
  // Value initialisation leaves neck, User and name at zero, so a test sets them only when they
  // matter, as the piano diagram and the User chord do.
  PartieAccord c{};
  c.RootNote = static_cast<uint8_t>(racine);
  c.Accidental = static_cast<uint8_t>(alteration);
  c.Third = static_cast<int16_t>(tierce);
  c.Fifth = static_cast<int16_t>(quinte);
  c.Seventh = static_cast<int16_t>(septieme);
  c.Ninth = static_cast<int16_t>(neuvieme);
  c.Octave = static_cast<int16_t>(octave);
  c.Inversion = static_cast<int16_t>(renversement);
  return c;
}

// Reads up to the first negative pitch, so the array has to be closed by one; a chord without
// notes gives an empty vector.
std::vector<int> Liste(const int16_t* hauteurs) {
  std::vector<int> v;
  for (int i = 0; hauteurs[i] >= 0; ++i) v.push_back(hauteurs[i]);
  return v;
}

// Each tone is stored as a shift from its major form: 4 semitones above the root for the third, 7
// for the fifth, 11 for the seventh and 14 for the ninth, with 2 meaning absent. The root is 12
// times the octave plus its pitch class. F# in octave 4 is 48 + 6 = 54; third 1 gives 54 + 5 = 59,
// fifth -1 gives 60, seventh -2 gives 54 + 9 = 63 and ninth -1 gives 54 + 13 = 67. A tone above
// 127 is dropped: 120 + 14 = 134 leaves -1.
TEST(NotesAccords, PitchesOfAChordValue) {
  struct Cas {
    const char* what;
    PartieAccord chord;
    std::vector<int> ordre;   // root, third, fifth, seventh, ninth, inversion applied
    std::vector<int> notes;   // CalcNotesAccord
  } cas[] = {
      {"C", Accord(0, 2, 0, 0, 2, 2, 4, 0), {48, 52, 55, -1, -1}, {48, 52, 55}},
      {"C, root raised", Accord(0, 2, 0, 0, 2, 2, 4, 1), {60, 52, 55, -1, -1}, {52, 55, 60}},
      {"C7, seventh in the bass", Accord(0, 2, 0, 0, -1, 2, 4, 7), {48, 52, 55, 46, -1}, {46, 48, 52, 55}},
      {"C, third in the bass", Accord(0, 2, 0, 0, 2, 2, 4, 5), {48, 40, 43, -1, -1}, {40, 43, 48}},
      {"Abm", Accord(5, 3, -1, 0, 2, 2, 3, 0), {44, 47, 51, -1, -1}, {44, 47, 51}},
      {"F#sus4 dim7 b9", Accord(3, 1, 1, -1, -2, -1, 4, 0), {54, 59, 60, 63, 67}, {54, 59, 60, 63, 67}},
      {"a ninth above 127", Accord(0, 2, 0, 0, 2, 0, 10, 0), {120, 124, 127, -1, -1}, {120, 124, 127}},
      {"no chord", Accord(255, 2, 0, 0, 0, 0, 4, 0), {-1, -1, -1, -1, -1}, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    // The five slots keep the order of the tones, whatever their height, and hold -1 for an absent
    // one. Inversion 1 raises the root by an octave, 48 to 60; inversion 5 lowers third and fifth
    // instead, 52 to 40 and 55 to 43; inversion 7 lowers the seventh alone, 58 to 46.
    int16_t cinq[5];
    CalcNotesDefAccord(&c.chord, cinq, true);
    EXPECT_EQ(std::vector<int>(cinq, cinq + 5), c.ordre);
    // Room for five tones and the closing -1. Here the pitches come sorted from the lowest up,
    // without gaps for absent tones: 60, 52, 55 becomes 52, 55, 60.
    int16_t notes[6];
    CalcNotesAccord(&c.chord, notes);
    EXPECT_EQ(Liste(notes), c.notes);
  }
  // Without the inversion asked for, the tones stay where the root puts them.
  const PartieAccord c = Accord(0, 2, 0, 0, 2, 2, 4, 1);
  int16_t cinq[5];
  CalcNotesDefAccord(&c, cinq, false);
  // The value still holds inversion 1, which would give 60 as in the second case of the table; the
  // false argument keeps the root at 12 * 4 = 48.
  EXPECT_EQ(cinq[0], 48);
}

// With the keyboard neck the pitches come from the chord value, the same 48, 52, 55 as
// CalcNotesAccord gives. With necks 0 and 1 the same chord sounds nothing, because the rest of the
// diagram is zero and the chord value does not stand in for it.
TEST(NotesAccords, APianoDiagramSoundsItsChord) {
  AccordRecord d{};
  d.chord = Accord(0, 2, 0, 0, 2, 2, 4, 0);
  d.chord.neck = kMancheClavier;
  int16_t notes[17];
  CalcNotesDiagramme(&d, 0, nullptr, notes);
  EXPECT_EQ(Liste(notes), (std::vector<int>{48, 52, 55}));
  for (int32_t manche : {0, 1}) {
    d.chord.neck = manche;
    CalcNotesDiagramme(&d, 0, nullptr, notes);
    EXPECT_EQ(Liste(notes), std::vector<int>{}) << manche;
  }
}

}  // namespace

namespace {

TEST(NomsNotes, NamesOfPitchesBySpelling) {
  struct Cas {
    int16_t pitch, kind, omit;
    const char* nom;
  };
  // The kind asks for a spelling: 1 sharp, 3 flat, 4 double sharp, 5 double flat. It is followed
  // only if a natural note lies at the right distance: 62 as a double sharp is C##, two above C,
  // but 62 as a sharp would need a natural at 61 and stays D. An omit value of 4 hides the octave
  // number only when it is 4, so 60 gives C and 72 gives C5. Pitch 5 is written as a number and
  // 127 as Max.
  const Cas cas[] = {
      {127, 2, -1, "Max"}, {5, 2, -1, "5"},    {-1, 2, -1, "-1"},  {61, 2, -1, "C#4"}, {61, 3, -1, "Db4"},
      {62, 4, -1, "C##4"}, {62, 1, -1, "D4"},  {60, 4, -1, "C4"},  {60, 1, -1, "B#3"}, {59, 3, -1, "Cb4"},
      {60, 2, 4, "C"},     {72, 2, 4, "C5"},   {70, 2, -3, "Bb"},  {66, 10, -1, "F#4"}, {63, 5, -1, "Fbb4"},
  };
  for (const Cas& c : cas) {
    char nom[9];
    NomDeNote(c.pitch, c.kind, c.omit, nom);
    EXPECT_STREQ(nom, c.nom) << c.pitch << " kind " << c.kind;
  }
  uint8_t alteration = 0;
  int16_t octave = 0;
  // The octave belongs to the letter and not to the pitch: 60 spelled as B sharp is letter 6 in
  // octave 3, one semitone above B3.
  EXPECT_EQ(EpelleNote(60, 1, &alteration, &octave), 6);
  EXPECT_EQ(alteration, 1);
  EXPECT_EQ(octave, 3);
  char lettre[4];
  // Letters run from 0 to 6, so 7 has no name. The buffer is not initialised, which means the call
  // itself has to write the empty string.
  GetNomNoteDiatonique(lettre, 7);
  EXPECT_STREQ(lettre, "");
}

TEST(NomsNotes, ReadingNoteNamesInBothSystems) {
  struct Cas {
    const char* texte;
    int16_t pitch;
    uint8_t alteration;
    int16_t lu;
  };
  // A name without an octave is read in octave 4, so Fa is 65. The longest Latin name is not taken
  // blindly: Fadd9 stops after F, one character, which leaves add9 for the chord grammar. A space
  // before the octave is counted, hence 5 characters for "Sol 5". Results above 127 give -1: C10
  // would be 132, while G9 is exactly 127.
  const Cas cas[] = {
      {"C", 60, 2, 1},    {"c4", 60, 2, 2},   {"Do#", 61, 1, 3},  {"sib3", 58, 3, 4},  {"Fa", 65, 2, 2},
      {"R\x8E", 62, 2, 2}, {"G9", 127, 2, 2}, {"C10", -1, 2, 3},  {"60", 60, 2, 2},    {"130", -1, 2, 3},
      {"", -1, 2, 0},     {"max", 127, 2, 3}, {"Fadd9", 65, 2, 1}, {"Ebb4", 62, 5, 4}, {"C##", 62, 4, 3},
      {"-1", -1, 2, 2},   {"x", -1, 2, 0},    {"Sol 5", 79, 2, 5},
  };
  for (const Cas& c : cas) {
    uint8_t alteration = 0;
    int16_t lu = -9;
    EXPECT_EQ(ParseNomDeNote(c.texte, &alteration, &lu), c.pitch) << c.texte;
    EXPECT_EQ(alteration, c.alteration) << c.texte;
    // After a failed read the count is compared only where three characters are expected, as for
    // C10 and 130. For the empty text, x and -1 only the pitch and the accidental are checked.
    if (c.pitch >= 0 || c.lu == 3) {
      EXPECT_EQ(lu, c.lu) << c.texte;
    }
  }
  char nom[9];
  NomDeNoteAmericain(60, 2, nom);
  EXPECT_STREQ(nom, "C4");
  NomDeNoteAmericain(5, 2, nom);
  EXPECT_STREQ(nom, "5");
  // In note names C4 is 60, so Bb2 is 36 + 10 = 46. Chord values count differently: a C root with
  // Octave 4 is 48, an octave lower than the note name of the same number.
  EXPECT_EQ(ParseNomDeNoteAmericain("Bb2"), 46);
}

// The value starts zeroed, so the root 255 of an unreadable symbol and the octave 4 of a readable
// one are written by ParseNomAccord. A null result pointer means that the caller does not need the
// return code.
PartieAccord Symbole(const char* texte, const ArmureRecord* key = nullptr, int16_t* result = nullptr) {
  PartieAccord c{};
  const int16_t r = ParseNomAccord(texte, key, 0, &c);
  if (result != nullptr) *result = r;
  return c;
}

TEST(SymbolesAccords, TheGrammarOfChordSymbols) {
  // The seventh comes before the fifth in this table, the reverse of the argument order of
  // Accord().
  struct Cas {
    const char* texte;
    int racine, alteration, tierce, septieme, cinquieme, neuvieme, renversement, exotique;
  };
  // A slash bass that is a chord tone becomes an inversion: E is the third of C, so C/E gives 5. A
  // bass outside the chord leaves the inversion at 0 and sets User, as for C/F# and for Dm/C,
  // whose triad has no C. Added tones differ from stacked ones: C9 brings the seventh -1 with it,
  // whereas Cadd9 leaves it absent. C6 is stored as seventh -2, nine semitones above the root.
  const Cas cas[] = {
      {"Cm7", 0, 2, -1, -1, 0, 2, 0, 0},   {"Cmaj7", 0, 2, 0, 0, 0, 2, 0, 0},  {"Cma7", 0, 2, 0, 0, 0, 2, 0, 0},
      {"CM7", 0, 2, 0, 0, 0, 2, 0, 0},     {"CMAJ", 0, 2, 0, 0, 0, 2, 0, 0},   {"Cdim7", 0, 2, -1, -2, -1, 2, 0, 0},
      {"Csus4", 0, 2, 1, 2, 0, 2, 0, 0},   {"C5", 0, 2, 2, 2, 0, 2, 0, 0},     {"Cadd9", 0, 2, 0, 2, 0, 0, 0, 0},
      {"C9", 0, 2, 0, -1, 0, 0, 0, 0},     {"C2", 0, 2, 0, -1, 0, 0, 0, 0},    {"Caug", 0, 2, 0, 2, 1, 2, 0, 0},
      {"C+", 0, 2, 0, 2, 1, 2, 0, 0},      {"C7b9", 0, 2, 0, -1, 0, -1, 0, 0}, {"C/E", 0, 2, 0, 2, 0, 2, 5, 0},
      {"C/F#", 0, 2, 0, 2, 0, 2, 0, 1},    {"Fa7", 3, 2, 0, -1, 0, 2, 0, 0},   {"Fadd9", 3, 2, 0, 2, 0, 0, 0, 0},
      {"Comit5", 0, 2, 0, 2, 2, 2, 0, 0},  {"F#m7-5", 3, 1, -1, -1, -1, 2, 0, 0}, {"Bb", 6, 3, 0, 2, 0, 2, 0, 0},
      {"Dm/C", 1, 2, -1, 2, 0, 2, 0, 1},   {"Am7", 5, 2, -1, -1, 0, 2, 0, 0},  {"Gsus", 4, 2, 2, 2, 0, 2, 0, 0},
      {"Cdim", 0, 2, -1, 2, -1, 2, 0, 0},  {"C6", 0, 2, 0, -2, 0, 2, 0, 0},
  };
  for (const Cas& c : cas) {
    int16_t r = 0;
    const PartieAccord a = Symbole(c.texte, nullptr, &r);
    EXPECT_EQ(r, 1) << c.texte;
    EXPECT_EQ(a.RootNote, c.racine) << c.texte;
    EXPECT_EQ(a.Accidental, c.alteration) << c.texte;
    EXPECT_EQ(a.Third, c.tierce) << c.texte;
    EXPECT_EQ(a.Seventh, c.septieme) << c.texte;
    EXPECT_EQ(a.Fifth, c.cinquieme) << c.texte;
    EXPECT_EQ(a.Ninth, c.neuvieme) << c.texte;
    EXPECT_EQ(a.Inversion, c.renversement) << c.texte;
    EXPECT_EQ(a.User, c.exotique) << c.texte;
    EXPECT_EQ(a.Octave, 4) << c.texte;
  }
  // Starts at 1 so that the 0 checked below has to come from the failed parse.
  int16_t r = 1;
  EXPECT_EQ(Symbole("Hm", nullptr, &r).RootNote, 255);
  EXPECT_EQ(r, 0);
}

TEST(SymbolesAccords, RomanNumeralsInAKey) {
  // Signature 0 serves both keys and the mode picks the tonic: degree i in the minor one is A,
  // letter 5.
  ArmureRecord doMajeur{};
  InitArmure(0, ModeMajeur, &doMajeur);
  ArmureRecord laMineur{};
  InitArmure(0, ModeMineur, &laMineur);
  struct Cas {
    const char* texte;
    const ArmureRecord* key;
    int racine, alteration, tierce, septieme;
  };
  // The case of the numeral sets the third: ii is minor, V is major, and vim is minor by its
  // suffix as well. The flat of bVII lowers B to pitch class 10, returned here as letter 5 with a
  // sharp. Without a key, IV is F, as in C major.
  const Cas cas[] = {
      {"V7", &doMajeur, 4, 2, 0, -1}, {"ii", &doMajeur, 1, 2, -1, 2}, {"bVII", &doMajeur, 5, 1, 0, 2},
      {"i", &laMineur, 5, 2, -1, 2},  {"IVmaj7", nullptr, 3, 2, 0, -1}, {"vim", &doMajeur, 5, 2, -1, 2},
  };
  for (const Cas& c : cas) {
    const PartieAccord a = Symbole(c.texte, c.key);
    EXPECT_EQ(a.RootNote, c.racine) << c.texte;
    EXPECT_EQ(a.Accidental, c.alteration) << c.texte;
    EXPECT_EQ(a.Third, c.tierce) << c.texte;
    EXPECT_EQ(a.Seventh, c.septieme) << c.texte;
  }
}

}  // namespace

namespace {

// With the program's lists: Latin names when NoteAmericaine is off, letters for the calls that
// ask for them, and the Latin table back afterwards.
TEST(NomsNotes, LatinNamesFromTheListsAndLetterNamesOnRequest) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  // Read after the assertion on the resources, so an early exit leaves the global setting
  // untouched.
  const uint8_t avant = ReglagesGeneraux().NoteAmericaine;
  ReglagesGeneraux().NoteAmericaine = 0;
  RemplitNomsNotes();
  char nom[9];
  NomDeNote(62, 2, -1, nom);
  // The literal is split because a hexadecimal escape takes every hex digit that follows; unsplit,
  // the 4 would become part of the escape. The accented letter is one byte here and two in the
  // UTF-8 name below.
  EXPECT_STREQ(nom, "R\x8E" "4");
  NomDeNote(67, 2, 4, nom);
  EXPECT_STREQ(nom, "Sol");
  char utf8[17];
  NomDeNoteUTF8(62, 2, -1, utf8);
  EXPECT_STREQ(utf8, "R\xC3\xA9" "4");
  NomDeNoteAmericain(60, 2, nom);
  EXPECT_STREQ(nom, "C4");
  NomDeNote(60, 2, -1, nom);
  EXPECT_STREQ(nom, "Do4") << "the Latin table is back";
  EXPECT_EQ(ParseNomDeNote("Sol4"), 67);
  char origine[64];
  GetNomOrigineMarque(128, origine, sizeof origine);
  EXPECT_STRNE(origine, "");
  ReglagesGeneraux().NoteAmericaine = avant;
  RemplitNomsNotes();
  // Expects letter names again, which holds only if the setting was on when the test began.
  NomDeNote(62, 2, -1, nom);
  EXPECT_STREQ(nom, "D4");
}

}  // namespace

namespace {

// Flags 0 and no key give plain note names; the degree tests pass both.
std::string Nom(const PartieAccord& c, int32_t flags = 0, const ArmureRecord* key = nullptr) {
  char t[kTailleNomAccord];
  NomAccord(&c, flags, key, t);
  return t;
}

// The kind texts, in both note namings, and the literal name of a User chord.
TEST(NomsAccords, KindTextsInBothNamings) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  const uint8_t avant = ReglagesGeneraux().NoteAmericaine;
  ReglagesGeneraux().NoteAmericaine = 1;
  RemplitNomsNotes();
  // The text after the root is chosen from the whole combination of third, fifth, seventh and
  // ninth. One that has no text, such as seventh 1 or ninth -2, gets a question mark after the
  // root. The Latin names use their own kind texts, with Sus4 and Dim capitalised, so each value
  // is named once under each table.
  struct Cas {
    PartieAccord c;
    const char* lettres;
    const char* latin;
  } cas[] = {
      {Accord(0, 2, -1, -1, -1, 2, 4, 0), "Cm7-5", "Dom7-5"},
      {Accord(0, 2, 1, 0, -1, 2, 4, 0), "C7sus4", "Do7Sus4"},
      {Accord(0, 2, 2, 0, 2, 0, 4, 0), "Csusadd9", "DoSusAdd9"},
      {Accord(0, 2, -1, -1, 2, 2, 4, 0), "Cdim", "DoDim"},
      {Accord(0, 2, -1, -1, -2, 2, 4, 0), "C7dim", "Do7Dim"},
      {Accord(0, 2, -1, -1, -2, -1, 4, 0), "C9dim", "Do9Dim"},
      {Accord(0, 2, 0, 0, 1, 2, 4, 0), "C?", "Do?"},
      {Accord(0, 2, 0, 0, 2, -2, 4, 0), "C?", "Do?"},
      {Accord(0, 2, 0, 0, 0, 2, 4, 0), "CM7", "DoM7"},
      {Accord(0, 2, 0, 1, -1, -1, 4, 0), "C7-9+5", "Do7-9+5"},
      {Accord(0, 2, 0, 2, 2, 2, 4, 0), "Comit5", "DoOmit5"},
      {Accord(0, 2, 0, 0, -2, 0, 4, 0), "C6/9", "Do6/9"},
      {Accord(3, 1, -1, 0, -1, 2, 4, 0), "F#m7", "Fa#m7"},
      {Accord(6, 3, 0, 0, 2, 2, 4, 0), "Bb", "Sib"},
      {Accord(0, 2, 0, 0, 2, 2, 4, 0), "C", "Do"},
  };
  for (const Cas& c : cas) EXPECT_EQ(Nom(c.c), c.lettres);
  ReglagesGeneraux().NoteAmericaine = 0;
  RemplitNomsNotes();
  for (const Cas& c : cas) EXPECT_EQ(Nom(c.c), c.latin);
  ReglagesGeneraux().NoteAmericaine = 1;
  RemplitNomsNotes();
  // The fields describe C minor on purpose: NomAccord returns the stored name of a User chord,
  // while NomAccordAffiche with false ignores it and builds Cm, leaving User set.
  PartieAccord exotique = Accord(0, 2, -1, 0, 2, 2, 4, 0);
  exotique.User = 1;
  std::strcpy(exotique.name, "Tristan");
  EXPECT_EQ(Nom(exotique), "Tristan") << "whatever its fields say";
  char t[kTailleNomAccord];
  NomAccordAffiche(&exotique, t, false, nullptr, 0);
  EXPECT_STREQ(t, "Cm") << "named from its fields";
  EXPECT_EQ(exotique.User, 1);
  PartieAccord sansRacine = Accord(255, 2, 0, 0, 2, 2, 4, 0);
  EXPECT_EQ(Nom(sansRacine), "");
  ReglagesGeneraux().NoteAmericaine = avant;
  RemplitNomsNotes();
}

// The slash bass of an inverted chord, only with AfficheRenversements and a bass other than
// the root.
TEST(NomsAccords, TheSlashBassOfInvertedChords) {
  RessourcesApplication res;
  const uint8_t avant = ReglagesGeneraux().AfficheRenversements, noms = ReglagesGeneraux().NoteAmericaine;
  ReglagesGeneraux().NoteAmericaine = 1;
  RemplitNomsNotes();
  // Takes effect at the next call without a refill of the note table, unlike NoteAmericaine.
  ReglagesGeneraux().AfficheRenversements = 1;
  EXPECT_EQ(Nom(Accord(0, 2, 0, 0, 2, 2, 4, 5)), "C/E");
  // Inversions 1 and 5 differ in register, 52 55 60 against 40 43 48, but both put E lowest and so
  // share a name.
  EXPECT_EQ(Nom(Accord(0, 2, 0, 0, 2, 2, 4, 1)), "C/E");
  EXPECT_EQ(Nom(Accord(0, 2, 0, 0, 2, 2, 4, 2)), "C/G");
  EXPECT_EQ(Nom(Accord(0, 2, 0, 0, 2, 2, 4, 0)), "C");
  // With third, fifth, seventh and ninth absent, the bass stays the root whatever the inversion,
  // so no slash is written.
  EXPECT_EQ(Nom(Accord(0, 2, 2, 2, 2, 2, 4, 1)).find('/'), std::string::npos) << "the root alone";
  ReglagesGeneraux().AfficheRenversements = 0;
  EXPECT_EQ(Nom(Accord(0, 2, 0, 0, 2, 2, 4, 5)), "C");
  ReglagesGeneraux().AfficheRenversements = avant;
  ReglagesGeneraux().NoteAmericaine = noms;
  RemplitNomsNotes();
}

// Degree names in a key, by the flags.
TEST(NomsAccords, DegreeNamesInAKey) {
  ArmureRecord doMajeur{};
  InitArmure(0, ModeMajeur, &doMajeur);
  ArmureRecord laMineur{};
  InitArmure(0, ModeMineur, &laMineur);
  struct Cas {
    PartieAccord c;
    int32_t flags;
    const ArmureRecord* key;
    const char* nom;
  } cas[] = {
      {Accord(4, 2, 0, 0, -1, 2, 4, 0), 0x035, &doMajeur, "V7"},
      {Accord(1, 2, -1, 0, 2, 2, 4, 0), 0x035, &doMajeur, "ii"},
      {Accord(6, 3, 0, 0, 2, 2, 4, 0), 0x035, &doMajeur, "bVII"},
      {Accord(0, 2, -1, 0, 2, 2, 4, 0), 0x005, &doMajeur, "i"},
      {Accord(0, 2, -1, 0, 2, 2, 4, 0), 0x031, &doMajeur, "Im"},
      {Accord(5, 2, -1, 0, 2, 2, 4, 0), 0x005, &laMineur, "i"},
      {Accord(4, 2, 0, 0, 2, 2, 3, 2), 0x681, &doMajeur, "V3/2"},
      {Accord(4, 2, 0, 0, -1, 2, 4, 0), 0x034, &doMajeur, "G7"},
      {Accord(4, 2, 0, 0, -1, 2, 4, 0), 0x035, nullptr, "G7"},
  };
  for (const Cas& c : cas) EXPECT_EQ(Nom(c.c, c.flags, c.key), c.nom) << c.nom;
}

// A chord value from pitches, its root spelled as the key writes it; its name, and the name of
// a transposed chord.
TEST(NomsAccords, ChordsFromPitchesAreSpelledByTheKey) {
  ArmureRecord re{}, fa{};
  InitArmure(2, ModeMajeur, &re);  // two sharps
  InitArmure(8, ModeMajeur, &fa);  // one flat
  // The four tones start at 9 and the root at C so that values left unwritten would show, while
  // the name, octave 3 and inversion 1 must survive the call. From 62, 66, 69 the intervals 4 and
  // 7 give third 0 and fifth 0, and the two -1 slots become 2.
  PartieAccord c = Accord(0, 2, 9, 9, 9, 9, 3, 1);
  std::strcpy(c.name, "garde");
  const int16_t notesRe[5] = {62, 66, 69, -1, -1};
  DefAccordDepuisNotes(1001, &re, notesRe, &c);
  EXPECT_EQ(c.RootNote, 1);
  EXPECT_EQ(c.Accidental, 2);
  EXPECT_EQ(c.Third, 0);
  EXPECT_EQ(c.Fifth, 0);
  EXPECT_EQ(c.Seventh, 2);
  EXPECT_EQ(c.Ninth, 2);
  EXPECT_EQ(c.neck, 1001);
  EXPECT_STREQ(c.name, "garde");
  EXPECT_EQ(c.Octave, 3);
  EXPECT_EQ(c.Inversion, 1);
  struct Cas {
    int16_t notes[5];
    const ArmureRecord* key;
    int racine, alteration, tierce, quinte, septieme, neuvieme;
  } cas[] = {
      {{66, 70, 73, -1, -1}, &re, 3, 1, 0, 0, 2, 2},    // F sharp in D major
      {{70, 74, 77, -1, -1}, &fa, 6, 3, 0, 0, 2, 2},    // B flat in F major
      {{60, 63, 66, 69, -1}, nullptr, 0, 2, -1, -1, -2, 2},
      {{48, 52, 55, 58, 50}, nullptr, 0, 2, 0, 0, -1, 0},  // a ninth below the root is raised
      {{60, 65, 67, 58, -1}, nullptr, 0, 2, 1, 0, -1, 2},  // a seventh below the root is raised once
  };
  // The slots are root, third, fifth, seventh and ninth, not pitches in rising order. In the
  // fourth case 50 counts as 62, which is 14 above 48, hence ninth 0; in the last, 58 counts as
  // 70, 10 above 60, hence seventh -1.
  for (const Cas& k : cas) {
    PartieAccord a{};
    DefAccordDepuisNotes(0, k.key, k.notes, &a);
    EXPECT_EQ(a.RootNote, k.racine) << k.notes[0];
    EXPECT_EQ(a.Accidental, k.alteration) << k.notes[0];
    EXPECT_EQ(a.Third, k.tierce) << k.notes[0];
    EXPECT_EQ(a.Fifth, k.quinte) << k.notes[0];
    EXPECT_EQ(a.Seventh, k.septieme) << k.notes[0];
    EXPECT_EQ(a.Ninth, k.neuvieme) << k.notes[0];
  }
  RessourcesApplication res;
  const uint8_t noms = ReglagesGeneraux().NoteAmericaine;
  ReglagesGeneraux().NoteAmericaine = 1;
  RemplitNomsNotes();
  char t[kTailleNomAccord];
  const int16_t do7[5] = {60, 64, 67, 70, -1};
  EXPECT_STREQ(NomAccordNotes(do7, t, 0, nullptr), "C7");
  const PartieAccord c7 = Accord(0, 2, 0, 0, -1, 2, 4, 0);
  // The interval moves the root and the key only chooses its spelling: C up 10 semitones is pitch
  // class 10, written Bb in F major; up 6 it is F# in D major.
  EXPECT_STREQ(NomAccordTranspose(&c7, t, 0, &re, 2), "D7");
  EXPECT_STREQ(NomAccordTranspose(&c7, t, 0, &fa, 10), "Bb7");
  EXPECT_STREQ(NomAccordTranspose(&c7, t, 0, &re, 6), "F#7");
  ReglagesGeneraux().NoteAmericaine = noms;
  RemplitNomsNotes();
}

}  // namespace

namespace {

// The identification calls get a bare pointer without a length, so the list ends with a note of
// pitch -1. An empty list holds that note alone.
std::vector<NoteSonnante> Notes(std::initializer_list<int> pitches) {
  std::vector<NoteSonnante> v;
  for (int p : pitches) v.push_back(NoteSonnante{static_cast<int16_t>(p), {0, 0}});
  v.push_back(NoteSonnante{-1, {0, 0}});
  return v;
}

// The chords that notes form, by free search and in a key, and their tones in the notes'
// register.
TEST(IdentificationAccords, TheChordOfSoundingNotes) {
  RessourcesApplication res;
  const uint8_t noms = ReglagesGeneraux().NoteAmericaine;
  ReglagesGeneraux().NoteAmericaine = 1;
  RemplitNomsNotes();
  ArmureRecord doMajeur{};
  InitArmure(0, ModeMajeur, &doMajeur);
  struct Cas {
    std::vector<NoteSonnante> notes;
    int16_t size, mode;
    const char* nom;
  } cas[] = {
      {Notes({60, 64, 67, 70}), 3, 1, "C"},       // no seventh sought at size 3
      {Notes({60, 64, 67, 70}), 4, 1, "C7"},
      {Notes({64, 67, 71}), 3, 0, "Em"},          // degree III 1001 against 890 for I
      {Notes({62, 66, 69}), 3, 2, "D"},           // the raised-third variant of II
      {Notes({60, 65}), 3, 1, "F"},               // C counts as the fifth of F
      {Notes({57, 60, 64, 67, 71}), 5, 1, "Am9"},
      {Notes({}), 3, 1, "??"},
      {Notes({}), 3, 0, "??"},
  };
  for (const Cas& c : cas) {
    char nom[kTailleNomAccord] = "x";
    int16_t degre = -1;
    EXPECT_EQ(IdentifieAccord(&doMajeur, 0, c.size, false, c.notes.data(), &degre, nom, nullptr, c.mode, false), 0);
    EXPECT_STREQ(nom, c.nom) << c.nom;
  }
  // The scores the plain search compares for E, G, B.
  const std::vector<NoteSonnante> mi = Notes({64, 67, 71});
  const int16_t iii[5] = {4, 7, 11, -1, -1}, i[5] = {0, 4, 7, -1, -1};
  EXPECT_FLOAT_EQ(ScoreAccordNotes(2, mi.data(), 0, -1, iii), 1001.0f);
  EXPECT_FLOAT_EQ(ScoreAccordNotes(0, mi.data(), 0, -1, i), 890.0f);
  EXPECT_FLOAT_EQ(ScoreAccordNotes(0, mi.data(), 2, 4, i), 890.0f + 4 * 21) << "after V, I gets its bonus";
  // The degree chosen becomes the previous one.
  char nom[kTailleNomAccord];
  // Read as the previous degree and written with the one found: -1 means none before, and 2 is the
  // index of III.
  int16_t degre = -1;
  IdentifieAccord(&doMajeur, 0, 3, false, mi.data(), &degre, nom, nullptr, 0, false);
  EXPECT_EQ(degre, 2);
  // Size 6 is refused and writes nothing.
  std::strcpy(nom, "avant");
  // Five tones are the most a chord value holds. The marker in the name shows that a refused call
  // leaves the buffer alone.
  EXPECT_EQ(IdentifieAccord(&doMajeur, 0, 6, false, mi.data(), &degre, nom, nullptr, 1, false), -1);
  EXPECT_STREQ(nom, "avant");
  // The tones in the notes' register: the average 67 lies in the octave from 60.
  int16_t tons[5];
  const std::vector<NoteSonnante> do7 = Notes({60, 64, 67, 70});
  IdentifieAccord(&doMajeur, 0, 4, false, do7.data(), nullptr, nullptr, tons, 1, false);
  EXPECT_EQ((std::vector<int>{tons[0], tons[1], tons[2], tons[3], tons[4]}), (std::vector<int>{60, 64, 67, 70, -1}));
  // The average of 45, 52 and 60 is about 52, in the octave from 48. The root A is therefore
  // placed at 57 with C and E above it, although none of the notes given is 57 or 64.
  const std::vector<NoteSonnante> la = Notes({45, 52, 60});
  IdentifieAccord(&doMajeur, 0, 3, false, la.data(), nullptr, nullptr, tons, 0, false);
  EXPECT_EQ((std::vector<int>{tons[0], tons[1], tons[2]}), (std::vector<int>{57, 60, 64})) << "A minor from 48 up";
  const std::vector<NoteSonnante> aucune = Notes({});
  IdentifieAccord(&doMajeur, 0, 3, false, aucune.data(), nullptr, nullptr, tons, 1, false);
  EXPECT_EQ(tons[0], -1) << "nothing found";
  // A, C, E, G score alike as C and as A minor: the lower root wins, unless the bass bonus
  // favours the first note.
  const std::vector<NoteSonnante> ambigu = Notes({57, 60, 64, 67});
  // Each triad covers three of the four notes and leaves one over, A for C major and G for A
  // minor. Root pitch class 0 is below 9, so C wins; with the fourth argument true, the first
  // note, 57, tips the choice to A minor.
  IdentifieAccord(&doMajeur, 0, 3, false, ambigu.data(), nullptr, nom, nullptr, 1, false);
  EXPECT_STREQ(nom, "C");
  IdentifieAccord(&doMajeur, 0, 3, true, ambigu.data(), nullptr, nom, nullptr, 1, false);
  EXPECT_STREQ(nom, "Am");
  ReglagesGeneraux().NoteAmericaine = noms;
  RemplitNomsNotes();
}

}  // namespace
