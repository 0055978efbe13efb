// Staff models: short names, staff and group naming, instrument names of a merged model.
#include "app/prefs/ModelesPortees.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/devices/CartesMidi.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/StylesTexte.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/PartitionFichier.h"
#include "engine/score/Armure.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/TableMesures.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/samples/BaseSons.h"
#include "support/ScoreHelpers.h"
#include "support/ScoreRecords.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// Follows staves from a model into a score and checks what they become: their short and numbered
// names, groups, instruments, keys, bar numbers and place among the existing staves. The first
// tests run single naming passes on a score made by the fixture; the later ones run whole merges,
// from scores in memory, files written on the spot and shipped models. A merge returns the index
// of the last staff added, or -1 when it fails. Files are written through one current file, so
// opening, writing and closing must follow each other. The scores and documents built here belong
// to the test, which frees them.
std::string Abrege(const char* name, int16_t letters) {
  char out[256];
  AbregeNomPortee(name, letters, out);
  return out;
}

std::string Nom(PorteeHandle staff) {
  char buffer[256];
  CopieNomPortee(staff, buffer);
  return buffer;
}

// Reads the field in the staff record directly and returns a copy, which stays valid when the
// staff changes.
std::string Court(PorteeHandle staff) { return std::string((*staff)->shortName); }

TEST(ModelesPortees, ShortNames) {
  RessourcesApplication res;
  struct Cas {
    const char* name;
    int16_t letters;
    const char* expected;
  } cas[] = {
      {"Clarinette Bb", 5, "Clar. Bb"},
      {"Flute alto", 5, "Flute "},       // a five-letter word stays whole, lower-case words go
      {"Violin", 5, "Viol."},
      {"Baritone", 5, "Bar."},            // a last kept vowel goes too
      {"Violoncello", 5, "Vc."},          // from the abbreviation list
      {"Violoncello 2", 5, "Vc. 2"},
      {"Oboe", 3, "Ob."},
      {"\xC3\x89" "tienne", 3, "\xC3\x89" "t."},  // characters, not bytes
      {"\xC3\xA9" "cho Cor", 5, "Cor"},
      {"Cor", 2, "C."},                   // with two letters no vowel is dropped
      {"  ", 5, ""},
  };
  // The limit counts the period: "Baritone" with 5 keeps four letters, "Bari", then loses the
  // final vowel and becomes "Bar.". "Clarinette" keeps "Clar", which ends in a consonant and
  // stays.
  for (const Cas& c : cas) EXPECT_EQ(Abrege(c.name, c.letters), c.expected) << c.name;
  char out[256];
  EXPECT_FALSE(ChercheAbreviation("Violoncellos", 0, 12, out));  // the word exactly, not a prefix
  // The range picks "Violoncello" out of the longer text, so the word looked up need not be
  // followed by a terminator.
  EXPECT_TRUE(ChercheAbreviation("Violoncellos", 0, 11, out));
  EXPECT_STREQ(out, "Vc.");
  // Sharing its first letters with a listed word is not enough for a match.
  EXPECT_FALSE(ChercheAbreviation("Viola", 0, 5, out));
}

class Naming : public ::testing::Test {
 protected:
  // A new score for every test, made after the resources member is built and freed before it is
  // destroyed.
  void SetUp() override { score = NouvellePartition(nullptr); }
  void TearDown() override { LiberePartition(score); }
  // The optional second name is stored as the Snam property, which the naming pass prefers to the
  // staff's own name. The staff belongs to the score.
  PorteeHandle Ajoute(const char* name, const char* snam = nullptr) {
    PorteeHandle staff = CreePortee(score, 0);
    SetNomPortee(staff, name);
    if (snam != nullptr) SetProprieteNomPortee(staff, FourCC("Snam"), snam);
    return staff;
  }
  RessourcesApplication res;
  PartitionHandle score = nullptr;
};

TEST_F(Naming, EqualNamesAreNumberedInStaffOrder) {
  PorteeHandle a = Ajoute("Violin");
  PorteeHandle b = Ajoute("Flute 2");
  PorteeHandle c = Ajoute("x", "Violin 2");  // from a model: reduced to Violin first
  PorteeHandle d = Ajoute("Violin");
  // The presence of this property exempts the staff, even with an empty value: it is neither
  // renamed nor counted among the violins.
  SetProprieteNomPortee(d, FourCC("Usnm"), "");
  PorteeHandle e = Ajoute("Piano");
  // Only a and c are left as violins and take 1 and 2. "Flute 2" loses its number because no other
  // flute is in the score.
  NommePorteesModele(score);
  EXPECT_EQ(Nom(a), "Violin 1");
  EXPECT_EQ(Nom(c), "Violin 2");
  EXPECT_EQ(Nom(b), "Flute");
  EXPECT_EQ(Nom(d), "Violin");  // named by the user
  EXPECT_EQ(Nom(e), "Piano");
  EXPECT_EQ(Court(a), "Viol. 1");
  EXPECT_EQ(Court(c), "Viol. 2");
  EXPECT_EQ(Court(e), "Pno.");
}

TEST_F(Naming, GroupsTakeTheirFirstStaffsGroupName) {
  PorteeHandle a = Ajoute("A");
  Ajoute("B");
  PorteeHandle c = Ajoute("C");
  Ajoute("D");
  // Set on staves 0 and 2, the first staves of two of the groups below. The third group begins at
  // staff 1, which has no such property, and so keeps its title.
  SetProprieteNomPortee(a, FourCC("Sgrp"), "Strings");
  SetProprieteNomPortee(c, FourCC("Sgrp"), "Strings");
  ASSERT_GE(AjouteGroupePortees(score, SigneAccolade, 1, 0, 1, 0, "x", "x"), 0);
  ASSERT_GE(AjouteGroupePortees(score, SigneAccolade, 1, 2, 3, 0, "Keep", ""), 0);
  ASSERT_GE(AjouteGroupePortees(score, SigneAccolade, 1, 1, 2, 0, "Keep", ""), 0);
  // Two groups end up with the title "Strings", so they are numbered in order, and the short title
  // is made from the new one where there was one before.
  NommeGroupesModele(score);
  EXPECT_STREQ(GetGroupePortees(score, 0)->Title, "Strings 1");
  EXPECT_STREQ(GetGroupePortees(score, 0)->ShortTitle, "Str. 1");
  EXPECT_STREQ(GetGroupePortees(score, 1)->Title, "Strings 2");
  EXPECT_STREQ(GetGroupePortees(score, 1)->ShortTitle, "");  // had no short name
  EXPECT_STREQ(GetGroupePortees(score, 2)->Title, "Keep");
}

TEST_F(Naming, ModelInstrumentsTakeFreeNames) {
  PartitionHandle model = NouvellePartition(nullptr);
  // An ASSERT inside the lambda leaves only the lambda, not the test; the final comparison of
  // names would then show the failure.
  auto slot = [](PartitionHandle s, const char* name, bool used = true) {
    const int16_t n = CreeInstrumentNumero(s, 1, name, 0);
    ASSERT_GE(n, 0);
    (*s)->instruments[n].enService = used ? 1 : 0;
  };
  slot(score, "Piano");
  slot(score, "Piano-2");
  // An instrument not in service does not hold its name, so the model's own "Harp" can keep it.
  slot(score, "Harp", false);
  slot(model, "Piano");
  slot(model, "Harp");
  slot(model, "Oboe");
  slot(model, "Oboe");
  // "Piano" and "Piano-2" are taken in the score, which gives "Piano-3". The two oboes clash only
  // with each other: the first is renamed, the last keeps the plain name.
  RenommeInstrumentsModele(model, score);
  std::vector<std::string> names;
  // The four instruments added to the model sit at 1 to 4; index 0 is not one of them.
  for (int16_t i = 1; i <= 4; ++i) names.push_back((*model)->instruments[i].nom);
  EXPECT_EQ(names, (std::vector<std::string>{"Piano-3", "Harp", "Oboe-2", "Oboe"}));
  LiberePartition(model);
}

TEST_F(Naming, AStarNameBecomesTheFamilyOfTheStaffsInstrument) {
  const int16_t langue = OpenResFile((testsupport::BinaryDir() + "/resources/English.rsr").c_str());
  ASSERT_GT(langue, 0);
  // The family names are rebuilt once the language file is open, since the expected names are the
  // English ones.
  ReconstruitCategories();
  struct Cas {
    int32_t sound;
    const char* name;
  } const cas[] = {{0, "Piano"},
                   {4100, "Strings"},        // program 42: family 5
                   {12700, "Sound effects"},  // the last family
                   {20036, "Standard kit"},
                   {20000 + 125 * 40 + 38, "Brush kit"}};
  // For the melodic sounds the number is a hundred times the program counted from 0, and a family
  // has eight programs: 4100 gives 41, and 41 / 8 is family 5. The two sounds above 20000 are
  // expected to give the name of their drum kit instead.
  for (const Cas& c : cas) {
    const int16_t n = CreeInstrumentNumero(score, c.sound, "x", 0);
    ASSERT_GE(n, 0);
    PorteeHandle s = Ajoute("*");
    (*s)->instrument = &(*score)->instruments[n];
    NommePorteeModele(score, s);
    EXPECT_EQ(Nom(s), c.name) << c.sound;
  }
  // Without an instrument there is no family: the name stays.
  PorteeHandle seule = Ajoute("*");
  (*seule)->instrument = nullptr;
  NommePorteeModele(score, seule);
  EXPECT_EQ(Nom(seule), "*");
  CloseResFile(langue);
}

TEST_F(Naming, TitleModesBecomeUniform) {
  struct Cas {
    std::vector<int16_t> modes;
    int16_t expected;
  } cas[] = {{{0, 0, 1, 2}, 0}, {{0, 1, 2}, 2}, {{1, 1, 2, 0}, 1}, {{2, 1}, 2}};
  // The most frequent mode wins: two 0s in {0, 0, 1, 2} give 0. On a tie, as in {0, 1, 2} or {2,
  // 1}, the highest of the tied modes is taken, here 2.
  for (const Cas& c : cas) {
    // The score is shared by the cases; staves left from the case before would change the count.
    SupprimeToutesPortees(score);
    for (int16_t m : c.modes) (*Ajoute("S"))->fichier.TitlePrintMode = m;
    UniformiseModesTitres(score);
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      EXPECT_EQ((*(*score)->staves[i])->fichier.TitlePrintMode, c.expected);
  }
}

}  // namespace

namespace {

// A score of `mesures` measures with staves of those names, each playing its own instrument.
PartitionHandle ScoreDePortees(int16_t mesures, std::initializer_list<const char*> noms,
                               std::initializer_list<const char*> instruments) {
  PartitionHandle s = testsupport::NewScoreOfMeasures(mesures);
  // The list must not be empty, as its size is the divisor below.
  std::vector<const char*> inst(instruments);
  int16_t k = 0;
  for (const char* nom : noms) {
    PorteeHandle staff = CreePortee(s, 0);
    SetNomPortee(staff, nom);
    // Instrument names are reused in turn when there are fewer of them than staves, but each staff
    // still gets its own record. The staff holds both the index and the pointer to that record,
    // and the two must agree.
    const int16_t n = CreeInstrumentNumero(s, 1, inst[static_cast<size_t>(k++) % inst.size()], 0);
    (*staff)->instrumentIndex = n;
    (*staff)->instrument = &(*s)->instruments[n];
  }
  return s;
}

// Names from the top staff down, which lets a test check order and numbering in one comparison.
std::vector<std::string> Noms(PartitionHandle s) {
  std::vector<std::string> noms;
  for (int16_t i = 0; i < (*s)->staffCount; ++i) noms.push_back(Nom((*s)->staves[i]));
  return noms;
}

TEST(AjoutModele, TheModelsStavesGoAfterTheGroupWithDistinctNames) {
  RessourcesApplication res;
  PartitionHandle cible = ScoreDePortees(12, {"Violin", "Cello"}, {"Piano", "Piano-2"});
  // The names collide with the target on purpose: "Violin 2" with its "Violin", and "Piano" with
  // both of its piano instruments.
  PartitionHandle modele = ScoreDePortees(4, {"Violin 2", "Flute", "Gen"}, {"Piano", "Flute"});
  (*(*modele)->staves[2])->origin = 3;  // generated: left out
  ASSERT_GE(AjouteGroupePortees(modele, SigneCrochet, 1, 0, 1, 0, "Band", ""), 0);
  // Added after staff 0, the two staves kept take places 1 and 2, so the answer is 2.
  const int16_t dernier = AjouteModelePortees(cible, modele, "Duo", 0, 1);
  EXPECT_EQ(dernier, 2);
  // The model is lengthened from 4 measures to the target's 12, and this is done on the model
  // itself.
  EXPECT_EQ((*modele)->measureCount, 12);
  EXPECT_EQ(Noms(cible), (std::vector<std::string>{"Violin 1", "Violin 2", "Flute", "Cello"}));
  char buffer[256];
  ASSERT_TRUE(GetProprieteNomPortee((*cible)->staves[2], FourCC("Name"), buffer));
  // The stored name is the model's title with a letter for the staff's rank: the second staff
  // added gets b.
  EXPECT_STREQ(buffer, "Duo (b)");
  ASSERT_TRUE(GetProprieteNomPortee((*cible)->staves[1], FourCC("Sgrp"), buffer));
  EXPECT_STREQ(buffer, "Band");
  const InstrumentRecord* violon = (*(*cible)->staves[1])->instrument;
  ASSERT_NE(violon, nullptr);
  // "Piano" and "Piano-2" were already in the target, so the next free number is 3.
  EXPECT_STREQ(violon->nom, "Piano-3");
  // The model's group is shifted to its staves.
  const GroupePortees* g = nullptr;
  // Walks to the last group, where the merged one is found.
  for (int16_t i = 0; GetGroupePortees(cible, i) != nullptr; ++i) g = GetGroupePortees(cible, i);
  ASSERT_NE(g, nullptr);
  // Staves 0 to 1 in the model become 1 to 2, as one staff of the target stands before them.
  EXPECT_EQ(g->StaffBegin, 1);
  EXPECT_EQ(g->StaffEnd, 2);
  // The merge does not take over the model: the caller still has to free it.
  LiberePartition(modele);
  LiberePartition(cible);
}

// Each pass removes the first score and relies on the count going down. The scores go first, then
// the fields read from files, and last the record that holds them.
void LibereDocument(DocumentPartition* d) {
  while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
  LibereChampsFichierDocument(&d->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
}

// Makes a document just complete enough to be written to a file: one score of 4 measures whose
// staves have a clef. The caller releases it with LibereDocument.
DocumentPartition* DocumentDePortees(std::initializer_list<const char*> noms) {
  DocumentPartition* d = NouvelEnregistrementDocument();
  PartitionHandle s = NouvellePartition(d);
  // The measures are added to the table first; the score's own count is a separate field and is
  // set to match.
  AjouteMesuresFin(s, 4);
  (*s)->measureCount = 4;
  for (const char* nom : noms) SetNomPortee(CreePorteeAvecClef(s, 0, 1, false), nom);
  return d;
}

TEST(AjoutModele, AModelFileIsReadAndMerged) {
  RessourcesApplication res;
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.path + "/Winds.mus";
  DocumentPartition* modele = DocumentDePortees({"Oboe", "Oboe"});
  // The writer takes no file argument: it writes to the file opened here, which must be closed
  // before the merge can read it.
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  ASSERT_TRUE(WriteNativeScore(modele, false, 0, 0, false, false));
  CloseFile();
  LibereDocument(modele);

  DocumentPartition* d = DocumentDePortees({"Piano"});
  // A file that cannot be opened gives -1 and leaves the score as it was, which the staff count
  // confirms.
  EXPECT_EQ(AjouteModelePorteesFichier(d, "/nonexistent/Model.mus", -1, 1), -1);
  EXPECT_EQ((*d->currentScore)->staffCount, 1);
  // With -1 as the staff, the model goes to the end: its two staves become 1 and 2.
  EXPECT_EQ(AjouteModelePorteesFichier(d, chemin.c_str(), -1, 1), 2);
  EXPECT_EQ(Noms(d->currentScore), (std::vector<std::string>{"Piano", "Oboe 1", "Oboe 2"}));
  char buffer[256];
  ASSERT_TRUE(GetProprieteNomPortee((*d->currentScore)->staves[2], FourCC("Name"), buffer));
  // The title comes from the file name without its extension, followed by the letter of the second
  // staff.
  EXPECT_STREQ(buffer, "Winds (b)");
  LibereDocument(d);
}

// Staves added after a staff of a braced grand staff go after the brace; a bracket takes them in.
TEST(AjoutModele, AGrandStaffUnderABraceStaysWhole) {
  RessourcesApplication res;
  PartitionHandle s = ScoreDePortees(4, {"Piano", "Piano", "Violin", "Viola", "Harp", "Harp"}, {"Piano"});
  ASSERT_GE(AjouteGroupePortees(s, SigneAccolade, 1, 0, 1, 0, "", ""), 0);
  ASSERT_GE(AjouteGroupePortees(s, SigneCrochet, 1, 2, 3, 0, "", ""), 0);
  // The harp's two staves joined into one multi-staff group.
  (*(*s)->staves[4])->joinToNext = 1;
  (*(*s)->staves[4])->groupRole = (*(*s)->staves[5])->groupRole = RoleGroupeActif;
  // Staves 0 and 1 are braced, 2 and 3 bracketed, 4 and 5 joined. After staff 0 the point moves to
  // 2, below the brace; after staff 2 it is 3, inside the bracket; after staff 4 it is 6, below
  // the joined pair. An index outside the score, -1 or 9, gives the end.
  struct Cas {
    int16_t apres, point;
  } const cas[] = {{0, 2}, {1, 2}, {2, 3}, {3, 4}, {4, 6}, {5, 6}, {-1, 6}, {9, 6}};
  for (const Cas& c : cas) EXPECT_EQ(PointInsertionModele(s, c.apres), c.point) << c.apres;
  // Braces around the whole: the point leaves the inner one, then the outer.
  ASSERT_GE(AjouteGroupePortees(s, SigneAccolade, 1, 0, 2, 0, "", ""), 0);
  EXPECT_EQ(PointInsertionModele(s, 0), 3);
  LiberePartition(s);
}

// The shipped piano score with the voice model added after its first staff, as the Staves dialog
// adds it with the first row chosen: the voice goes below the bass, the brace keeps its two staves.
TEST(AjoutModele, AModelAddedToTheShippedPianoGoesBelowTheGrandStaff) {
  RessourcesApplication res;
  const std::string dossier = testsupport::BinaryDir() + "/resources/";
  // A document obtained this way is given back with FermeModeleCache, not with the LibereDocument
  // helper used for documents built by hand.
  DocumentPartition* d = ChargeModeleCache((dossier + "Models/Piano.vor").c_str());
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  ASSERT_EQ((*s)->staffCount, 2);
  // The handles are kept to show later that the two original staves are still the same records in
  // the same places.
  PorteeHandle haut = (*s)->staves[0], bas = (*s)->staves[1];
  // Staff 0 is the chosen one, yet the answer is 2 and not 1, because the brace covers staves 0
  // and 1.
  EXPECT_EQ(AjouteModelePorteesFichier(d, (dossier + "Staves/Voice.mus").c_str(), 0, 1), 2);
  ASSERT_EQ((*s)->staffCount, 3);
  EXPECT_EQ((*s)->staves[0], haut);
  EXPECT_EQ((*s)->staves[1], bas);
  const GroupePortees* accolade = GetGroupePortees(s, 0);
  ASSERT_NE(accolade, nullptr);
  EXPECT_EQ(accolade->Symbol, SigneAccolade);
  EXPECT_EQ(accolade->StaffBegin, 0);
  EXPECT_EQ(accolade->StaffEnd, 1);
  FermeModeleCache(d);
}

// Each shipped staff model added to the shipped piano score, as the Staves dialog adds it, gives
// its new staff the sound of its instrument: the MIDI program (and plain bank) the devices and
// the MIDI export send, not the piano's.
TEST(AjoutModele, TheShippedStaffModelsPlayTheirOwnInstruments) {
  RessourcesApplication res;
  const std::string dossier = testsupport::BinaryDir() + "/resources/";
  struct Cas {
    const char* fichier;
    int16_t programme;
    int16_t derniere;  // the last staff added
  } const cas[] = {{"Strings/Violin.mus", 40, 2}, {"Strings/Viola.mus", 41, 2}, {"Strings/Cello.mus", 42, 2},
                   {"Voice.mus", 52, 2},          {"Keyboards/Piano.mus", 0, 3}};
  // The score models' own piano: the general bank's grand piano, bank 0 (not a variation bank).
  for (const char* modele : {"Models/Piano.vor", "Models/Empty.vor"}) {
    DocumentPartition* d = ChargeModeleCache((dossier + modele).c_str());
    ASSERT_NE(d, nullptr) << modele;
    PartitionHandle s = d->currentScore;
    // The index is checked against the instrument count before it is used on the array.
    const int16_t n = (*(*s)->staves[0])->instrumentIndex;
    ASSERT_TRUE(n >= 0 && n < (*s)->instrumentCount) << modele;
    // The computation writes its results into the record it is given, so it runs on a copy and the
    // score's instrument is left alone.
    InstrumentRecord ins = (*s)->instruments[n];
    CalculeProgrammeMidi(&ins);
    EXPECT_EQ(ins.programme, 0) << modele;
    EXPECT_EQ(ins.MidiBankChange, 0) << modele;
    FermeModeleCache(d);
  }
  for (const Cas& c : cas) {
    DocumentPartition* d = ChargeModeleCache((dossier + "Models/Piano.vor").c_str());
    ASSERT_NE(d, nullptr);
    PartitionHandle s = d->currentScore;
    // Added after staff 1, the model's first staff is always at index 2. The one-staff models end
    // there, while the two staves of the piano end at 3.
    ASSERT_EQ(AjouteModelePorteesFichier(d, (dossier + "Staves/" + c.fichier).c_str(), 1, 1), c.derniere) << c.fichier;
    const int16_t n = (*(*s)->staves[2])->instrumentIndex;
    ASSERT_TRUE(n >= 0 && n < (*s)->instrumentCount) << c.fichier;
    InstrumentRecord ins = (*s)->instruments[n];
    CalculeProgrammeMidi(&ins);
    // Programs are counted from 0, as MIDI sends them: 40 is the violin and 0 the grand piano.
    EXPECT_EQ(ins.programme, c.programme) << c.fichier;
    EXPECT_EQ(ins.MidiBankChange, 0) << c.fichier;
    FermeModeleCache(d);
  }
}

// Duplicate goes where a model would: the treble's copy below the brace, a plain staff's after itself.
TEST(AjoutModele, ADuplicateOfABracedStaffGoesBelowTheBrace) {
  RessourcesApplication res;
  PartitionHandle s = ScoreDePortees(4, {"Right", "Left", "Violin"}, {"Piano"});
  ASSERT_GE(AjouteGroupePortees(s, SigneAccolade, 1, 0, 1, 0, "", ""), 0);
  PorteeHandle haut = (*s)->staves[0], bas = (*s)->staves[1];
  // The answer is the copy's index. Staff 0 is under the brace over 0 and 1, so its copy lands at
  // 2.
  EXPECT_EQ(DupliqueGroupeModele(s, 0), 2);
  // The copy keeps the name as it is; duplicating does not number equal names as adding a model
  // does.
  EXPECT_EQ(Noms(s), (std::vector<std::string>{"Right", "Left", "Right", "Violin"}));
  EXPECT_EQ((*s)->staves[0], haut);
  EXPECT_EQ((*s)->staves[1], bas);
  EXPECT_NE((*s)->staves[2], haut);
  const GroupePortees* accolade = GetGroupePortees(s, 0);
  ASSERT_NE(accolade, nullptr);
  EXPECT_EQ(accolade->StaffBegin, 0);
  EXPECT_EQ(accolade->StaffEnd, 1);
  // "Violin" moved down to 3 with the first copy and is under no brace, so its own copy comes
  // directly after it.
  EXPECT_EQ(DupliqueGroupeModele(s, 3), 4);
  EXPECT_EQ(Noms(s), (std::vector<std::string>{"Right", "Left", "Right", "Violin", "Violin"}));
  // With five staves the last valid index is 4; 5 and -1 are refused and the score keeps its
  // staves.
  EXPECT_EQ(DupliqueGroupeModele(s, 5), -1);
  EXPECT_EQ(DupliqueGroupeModele(s, -1), -1);
  EXPECT_EQ((*s)->staffCount, 5);
  LiberePartition(s);
}

}  // namespace

namespace {

TEST(ListeModeles, RowsAndFileFilter) {
  RessourcesApplication res;
  PartitionHandle s = testsupport::NewScoreOfMeasures(2);
  // The tab comes out as a space in the list's row.
  SetNomPortee(CreePortee(s, 0), "Piano\tright");
  PorteeHandle gauche = CreePortee(s, 0);  // joined to the staff above: no row of its own
  (*(*s)->staves[0])->joinToNext = 1;
  (*(*s)->staves[0])->groupRole = RoleGroupeActif;
  (*gauche)->groupRole = RoleGroupeActif;
  PorteeHandle sansNom = CreePortee(s, 0);
  // With neither a name nor the stored Name property the row shows a placeholder; the next staff
  // shows that the property is used when the name is empty.
  SetNomPortee(sansNom, "");
  PorteeHandle propriete = CreePortee(s, 0);
  SetNomPortee(propriete, "");
  SetProprieteNomPortee(propriete, FourCC("Name"), "Tuba (a)");
  std::vector<int16_t> rows;
  EXPECT_EQ(LignesListePortees(s, &rows), (std::vector<std::string>{"Piano right", "<...>", "Tuba (a)"}));
  // Maps a row of the list to its staff: row 1 stands for staff 2, since staff 1 is joined to the
  // one above and has no row.
  EXPECT_EQ(rows, (std::vector<int16_t>{0, 2, 3}));
  LiberePartition(s);

  struct Cas {
    const char* path;
    bool accepted;
    const char* name;
  } cas[] = {{"/a/Staves/Strings.mus", true, "Strings"}, {"Brass.STA", true, "Brass"}, {"x/Choir.mu3", true, "Choir"},
             {"Band.vor", true, "Band"},   {"notes.txt", false, ""},       {".mus", false, ""},
             {"/a.b/Piano", false, ""}};
  // The extension is compared without case, as "Brass.STA" shows. A name that is only an extension
  // is refused, and in "/a.b/Piano" the dot belongs to the folder, so there is no extension. A
  // refused path leaves an empty name.
  for (const Cas& c : cas) {
    char name[256];
    EXPECT_EQ(FiltreFichierModele(c.path, nullptr, name), c.accepted) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

}  // namespace

namespace {

// Flag words at the measures of a staff, set as entries (measure, flags, parameter).
struct Reglage {
  int16_t mesure;
  int32_t flags;
  int32_t param;
};

// One staff for each inner list, in order. An empty outer list gives a score without staves.
PartitionHandle ScoreArmures(int16_t mesures, const std::vector<std::vector<Reglage>>& portees) {
  PartitionHandle s = testsupport::NewScoreOfMeasures(mesures);
  for (const std::vector<Reglage>& reglages : portees) {
    PorteeHandle staff = CreePortee(s, 0);
    const int16_t n = CreeInstrumentNumero(s, 1, "Piano", 0);
    (*staff)->instrumentIndex = n;
    (*staff)->instrument = &(*s)->instruments[n];
    // No key or measure record is passed, so the entry carries just the flags and their parameter.
    for (const Reglage& r : reglages) SetReglagePorteeMesure(staff, r.mesure, nullptr, nullptr, r.flags, r.param, -1);
  }
  return s;
}

TEST(TableArmures, FlagBitsThatHalfTheKeyStavesHave) {
  RessourcesApplication res;
  struct Cas {
    const char* what;
    std::vector<std::vector<Reglage>> portees;
    std::vector<bool> sansArmure;  // staves whose kind draws no key
    std::vector<std::pair<int32_t, int32_t>> mots;  // measure 0, 1, 2
  } cas[] = {
      {"no staff", {}, {}, {{7, 0}, {0, 0}, {0, 0}}},
      {"three staves: two of three",
       {{{0, 7, 0}, {1, 2, 2}}, {{0, 7, 0}, {1, 3, 0}}, {{0, 7, 0}, {1, 1, 2}, {2, 4, 0}}},
       {},
       {{7, 0}, {3, 2}, {0, 0}}},
      {"two staves: one of two", {{{0, 7, 0}, {2, 4, 2}}, {{0, 3, 0}}}, {}, {{7, 0}, {0, 0}, {4, 2}}},
      {"a staff without keys does not count", {{{0, 7, 0}, {1, 2, 0}}, {{0, 7, 0}}}, {false, true}, {{7, 0}, {2, 0}, {0, 0}}},
      {"no staff counts: as without staves", {{{0, 0, 0}, {1, 2, 2}}}, {true}, {{7, 0}, {0, 0}, {0, 0}}},
  };
  // A bit is kept when at least half of the staves that count have it. In the second case measure
  // 1 has flags 2, 3 and 1: bits 1 and 2 are each in two of three, which gives 3, while the 4 in
  // one staff of three at measure 2 is dropped. With two staves, one is enough. When no staff
  // counts, measure 0 gets 7 and the others 0.
  for (const Cas& c : cas) {
    PartitionHandle s = ScoreArmures(3, c.portees);
    // This list may be shorter than the staves; those beyond its end draw keys.
    for (size_t i = 0; i < c.sansArmure.size(); ++i)
      if (c.sansArmure[i]) (*(*s)->staves[i])->kind = 2;
    const std::vector<ArmureModele> table = TableArmuresModele(s);
    // Three measures and one closing record.
    ASSERT_EQ(table.size(), 4u) << c.what;
    for (int16_t m = 0; m < 3; ++m) {
      EXPECT_EQ(table[m].measure, m) << c.what;
      EXPECT_EQ(table[m].flags, c.mots[m].first) << c.what << " measure " << m;
      EXPECT_EQ(table[m].parameter, c.mots[m].second) << c.what << " measure " << m;
    }
    EXPECT_EQ(table[3].measure, 3) << c.what;  // the closing record
    LiberePartition(s);
  }
}

TEST(TableArmures, TheModelTakesTheTargetsKeysAndWords) {
  RessourcesApplication res;
  PartitionHandle cible = ScoreArmures(4, {{{0, 7, 0}}, {{0, 7, 0}}});
  ArmureRecord re{};
  InitArmure(2, ModeMajeur, &re);  // D major from measure 2
  // The change is put on both staves of the target, so they agree on the key.
  for (int16_t i = 0; i < 2; ++i)
    InsertToolAction(cible, (*cible)->staves[i], 2, &re, nullptr, TranspositionAucune, ReglageArmure, 0, -1);
  const std::vector<ArmureModele> table = TableArmuresModele(cible);
  ASSERT_EQ(table.size(), 5u);
  // A measure without a change carries the key before it: records 0 and 1 hold the starting key,
  // and 2 up to the closing record 4 hold D major.
  EXPECT_EQ(GetNumeroArmure(&table[1].key), GetNumeroArmure(&table[0].key));
  EXPECT_EQ(GetNumeroArmure(&table[2].key), GetNumeroArmure(&re));
  EXPECT_EQ(GetNumeroArmure(&table[4].key), GetNumeroArmure(&re));

  PartitionHandle modele = ScoreDePortees(4, {"Flute", "Drums"}, {"Flute"});
  (*(*modele)->staves[1])->kind = 2;
  // The table has a record for every measure of the model, as both scores have 4 measures.
  AppliqueArmuresModele(modele, table);
  PorteeHandle flute = (*modele)->staves[0];
  EXPECT_EQ(GetNumeroArmurePortee(flute, 1), GetNumeroArmure(&table[0].key));
  EXPECT_EQ(GetNumeroArmurePortee(flute, 2), GetNumeroArmure(&re));
  EXPECT_EQ(GetNumeroArmurePortee(flute, 3), GetNumeroArmure(&re));
  EXPECT_EQ(GetFlagsPortee(flute, 2) & ReglageArmure, ReglageArmure);
  EXPECT_EQ(GetIndexReglagePorteeMesure(flute, 1), -1);  // an entry that changes nothing goes
  // The second staff's kind draws no key, so the change at measure 2 does not reach it.
  EXPECT_EQ(GetNumeroArmurePortee((*modele)->staves[1], 2), GetNumeroArmure(&table[0].key));
  LiberePartition(modele);
  LiberePartition(cible);
}

TEST(AjoutModele, BarNumberingGoesToNewStavesWhenHalfTheTargetNumbers) {
  RessourcesApplication res;
  struct Cas {
    std::vector<int32_t> types;  // per target staff; -1: a several-voice staff with numbers
    bool copie;
  } cas[] = {{{0, 0, 1}, false}, {{0, 2, 1}, true}, {{0, 2}, true}, {{0, -1, -1, 1}, true}, {{-1}, false}, {{}, false}};
  // Only staves that are not of the several-voice kind count. {0, 0, 1} has numbers on one of
  // three, which is too few; {0, 2} on one of two, which is enough. In {0, -1, -1, 1} two staves
  // count and one has numbers, so they are copied; in {-1} none counts.
  for (const Cas& c : cas) {
    PartitionHandle cible = testsupport::NewScoreOfMeasures(2);
    // The places differ from staff to staff, 11 for the first, 12 for the second and so on, so a
    // copied value tells which staff it came from.
    for (int32_t t : c.types) {
      PorteeHandle s = CreePortee(cible, 0);
      (*s)->barNumbering.type = t < 0 ? 1 : t;
      (*s)->barNumbering.placeToPlace = static_cast<int16_t>(10 + (*cible)->staffCount);
      if (t < 0) (*s)->groupRole = 1;
    }
    PartitionHandle modele = ScoreDePortees(2, {"Oboe", "Horn"}, {"Oboe", "Horn"});
    (*(*modele)->staves[1])->groupRole = 1;  // keeps its own
    // With -1 the model goes after the target's staves, so the oboe is at index n and the horn at
    // n + 1.
    ASSERT_GE(AjouteModelePortees(cible, modele, "M", -1, 1), 0);
    const int16_t n = static_cast<int16_t>(c.types.size());
    PorteeHandle hautbois = (*cible)->staves[n];
    PorteeHandle cor = (*cible)->staves[n + 1];
    if (c.copie) {
      // Finds the first staff that counts and has numbers, the one expected to be copied. The loop
      // ends because the cases marked for copying contain such a staff.
      int16_t source = 0;
      while ((*(*cible)->staves[source])->barNumbering.type == 0 || (*(*cible)->staves[source])->groupRole == 1)
        ++source;
      EXPECT_EQ((*hautbois)->barNumbering.type, (*(*cible)->staves[source])->barNumbering.type);
      // For {0, 2, 1} the source is staff 1, whose place was set to 12.
      EXPECT_EQ((*hautbois)->barNumbering.placeToPlace, 10 + source + 1);
    } else {
      EXPECT_EQ((*hautbois)->barNumbering.placeToPlace, (*(*modele)->staves[0])->barNumbering.placeToPlace);
    }
    // The horn has a group role of its own and keeps the model's numbering whatever the target
    // does.
    EXPECT_EQ((*cor)->barNumbering.placeToPlace, (*(*modele)->staves[1])->barNumbering.placeToPlace);
    LiberePartition(modele);
    LiberePartition(cible);
  }
}

TEST(AjoutModele, TheShownNameIsTheStoredTitle) {
  RessourcesApplication res;
  testsupport::TempFolder dossier;
  struct Cas {
    const char* fichier;
    const char* titre;
    const char* nom;
  } cas[] = {{"Quartet.mus", "String quartet", "String quartet"},
             {"First.mus", "*", "Horn"},  // the first staff's model name
             {"Untitled.mus", "", "Untitled"}};
  // The stored title is returned unchanged, "*" and empty included; it is the file filter that
  // turns it into a name. For "*" it takes the first staff's name without its number, "Horn 2"
  // giving "Horn", and for an empty title the file's own name.
  for (const Cas& c : cas) {
    const std::string chemin = dossier.path + "/" + c.fichier;
    DocumentPartition* modele = DocumentDePortees({"Horn 2", "Oboe"});
    // The copy is bounded by the size of the title field in the record.
    StrCopyN(modele->fichier.titles[0].text, c.titre, sizeof modele->fichier.titles[0].text);
    ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
    ASSERT_TRUE(WriteNativeScore(modele, false, 0, 0, false, false));
    CloseFile();
    LibereDocument(modele);
    char titre[256];
    EXPECT_TRUE(LitTitreFichier(chemin.c_str(), titre, sizeof titre)) << c.fichier;
    EXPECT_STREQ(titre, c.titre);
    char nom[256];
    EXPECT_TRUE(FiltreFichierModele(chemin.c_str(), nullptr, nom));
    EXPECT_STREQ(nom, c.nom);
  }
  // A staff file keeps its title after the version and compression words.
  const std::string sta = dossier.path + "/Brass.sta";
  DocumentPartition* portees = DocumentDePortees({"Tuba"});
  StrCopyN(portees->fichier.titles[0].text, "Low brass", sizeof portees->fichier.titles[0].text);
  ASSERT_TRUE(OuvreFichier(sta.c_str(), "wb"));
  // Staff files have their own writer, so reading the title has to cope with a second layout.
  ASSERT_TRUE(EcritFichierPortees(portees));
  CloseFile();
  LibereDocument(portees);
  char titre[256];
  EXPECT_TRUE(LitTitreFichier(sta.c_str(), titre, sizeof titre));
  EXPECT_STREQ(titre, "Low brass");
  const std::string texte = dossier.path + "/notes.mus";
  ASSERT_TRUE(OuvreFichier(texte.c_str(), "wb"));
  // Four bytes of plain text under an accepted extension: the content decides, not the name.
  WriteBlock("text", 4);
  CloseFile();
  EXPECT_FALSE(LitTitreFichier(texte.c_str(), titre, sizeof titre));
  // The buffer still held "Low brass" from the read before, so this shows that a refused file
  // empties it.
  EXPECT_STREQ(titre, "");
}

}  // namespace
