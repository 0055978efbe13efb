// Necks of fretted instruments: .nck files read and written, the table's order and lookups,
// tuning matching, the neck popup, the neck reference of score files with its embedded user
// necks, and the file names made from neck names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/language/Messages.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "support/DossierUtilisateur.h"
#include "support/FluxBytes.h"
#include "support/PartitionGravee.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Builds a neck in memory from a zeroed record, so fields not set here stay 0 or empty. Each
// string gets the given pitch, Nb 24 and Fst 0. NameFR is the name followed by " FR", which lets a
// test tell which of the two names was used. The pitch list has to fit the record's array of
// strings.
NeckRecord Neck(int32_t id, const char* name, std::vector<int16_t> pitches, bool user = false) {
  NeckRecord n{};
  n.ID = id;
  n.userNeck = user ? 1 : 0;
  std::snprintf(n.Name, sizeof n.Name, "%s", name);
  std::snprintf(n.NameFR, sizeof n.NameFR, "%s FR", name);
  n.stringCount = static_cast<int16_t>(pitches.size());
  for (size_t i = 0; i < pitches.size(); ++i) n.strings[i] = CordeNeck{pitches[i], 24, 0};
  return n;
}

// Reads a whole file into a string, zero bytes included, so it serves for the binary score as well
// as for .nck text. A file that cannot be opened gives an empty string.
std::string Texte(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the next line reads it. Earlier content is replaced.
void Ecrit(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The neck table is global and outlives a test, so it is emptied before and after each one;
// otherwise counts and indexes would depend on which tests ran earlier. Files go to a temporary
// folder owned by the fixture.
class Manches : public ::testing::Test {
 protected:
  testsupport::TempFolder dossier;
  void SetUp() override { LibereNecks(); }
  void TearDown() override { LibereNecks(); }
  std::string Chemin(const char* nom) { return dossier.path + "/" + nom; }
};

// What a .nck file gives, file by file: a string section per string, 16 at most, missing
// names from the file name, two outer sections as one neck, no outer section as ID 0.
TEST_F(Manches, NeckFilesReadAsTheirSectionsSay) {
  // Seventeen string sections with pitches 50 to 66, one more than a neck keeps.
  std::string dixSept = "\n\t{ \n\t ID 7 \n\t Name \"Cittern\" ";
  for (int i = 0; i < 17; ++i) dixSept += "\n\t { \n\t  Pch " + std::to_string(50 + i) + " \n\t  Nb 12 \n\t } ";
  dixSept += "\n\t} \n";
  // Expected results for each text. In Twice.nck the second section completes the first: ID 12 and
  // Transpose -12 stay, Name and Mode are added. In Loose.nck the ID and Name outside braces count
  // for nothing, so the ID is 0 and the name comes from the file. In Nameless.nck the missing Name
  // also comes from the file name, not from NameFR. An unknown key, as in Odd.nck, does not stop
  // the values after it from being read.
  struct Cas {
    const char* file;
    std::string text;
    int32_t id;
    const char* name;
    const char* nameFR;
    int16_t strings;
    int8_t transpose, mode;
  } cas[] = {
      {"Cittern.nck", dixSept, 7, "Cittern", "Cittern", 16, 0, 0},
      {"Nameless.nck", "{ ID 9 NameFR \"Sans\" { Pch 40 Nb 20 } }", 9, "Nameless", "Sans", 1, 0, 0},
      {"Twice.nck", "{ ID 12 Transpose -12 } { Name \"Both\" Mode 1 { Pch 45 } }", 12, "Both", "Both", 1, -12, 1},
      {"Loose.nck", "ID 44 Name \"Nothing\"", 0, "Loose", "Loose", 0, 0, 0},
      {"Odd.nck", "{ Unknown 5 ID 3 { Pch 300 Nb -2 Fst 9 } }", 3, "Odd", "Odd", 1, 0, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.file);
    Ecrit(Chemin(c.file), c.text);
    // A fresh zeroed record for each case, so no value can be left over from the previous file.
    NeckRecord n{};
    ASSERT_TRUE(LitFichierNeck(Chemin(c.file).c_str(), c.file, &n));
    EXPECT_EQ(n.ID, c.id);
    EXPECT_STREQ(n.Name, c.name);
    EXPECT_STREQ(n.NameFR, c.nameFR);
    EXPECT_EQ(n.stringCount, c.strings);
    EXPECT_EQ(n.Transpose, c.transpose);
    EXPECT_EQ(n.Mode, c.mode);
  }
  NeckRecord n{};
  ASSERT_TRUE(LitFichierNeck(Chemin("Cittern.nck").c_str(), "Cittern.nck", &n));
  // The sixteenth string has pitch 50 + 15 = 65; the seventeenth, 66, was dropped.
  EXPECT_EQ(n.strings[15].Pch, 65);
  // Out-of-range values are held to their fields.
  ASSERT_TRUE(LitFichierNeck(Chemin("Odd.nck").c_str(), "Odd.nck", &n));
  // Pch 300 is held to 127 and Nb -2 to 0; Fst 9 comes back as 0 on this string whose Nb is 0.
  EXPECT_EQ(n.strings[0].Pch, 127);
  EXPECT_EQ(n.strings[0].Nb, 0);
  EXPECT_EQ(n.strings[0].Fst, 0);
  // A missing file is a failure, not an empty neck named after the file.
  EXPECT_FALSE(LitFichierNeck(Chemin("Missing.nck").c_str(), "Missing.nck", &n));
}

TEST_F(Manches, ANeckFileRoundTripsAndLeavesZerosOut) {
  NeckRecord n = Neck(1003, "Ukulele", {69, 64, 60, 67});
  std::snprintf(n.Comment, sizeof n.Comment, "Re-entrant");
  n.Transpose = -12;
  n.strings[3].Fst = 5;
  ASSERT_TRUE(EcritFichierNeck(Chemin("u.nck").c_str(), &n));
  const std::string texte = Texte(Chemin("u.nck"));
  // Only values that differ from zero or empty are written: Transpose -12 has its key, while Mode
  // 0 and the empty CommentFR leave none. Reading the file back must then give 0 for the absent
  // Mode.
  EXPECT_NE(texte.find("Transpose -12"), std::string::npos);
  EXPECT_EQ(texte.find("Mode"), std::string::npos);
  EXPECT_EQ(texte.find("CommentFR"), std::string::npos);
  NeckRecord lu{};
  ASSERT_TRUE(LitFichierNeck(Chemin("u.nck").c_str(), "u.nck", &lu));
  EXPECT_EQ(lu.ID, 1003);
  EXPECT_EQ(lu.Transpose, -12);
  EXPECT_EQ(lu.Mode, 0);
  EXPECT_STREQ(lu.Comment, "Re-entrant");
  ASSERT_EQ(lu.stringCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lu.strings[i].Pch, n.strings[i].Pch);
    EXPECT_EQ(lu.strings[i].Nb, 24);
    EXPECT_EQ(lu.strings[i].Fst, i == 3 ? 5 : 0);
  }
  // Writing does not create a missing folder; it returns false.
  EXPECT_FALSE(EcritFichierNeck((dossier.path + "/none/u.nck").c_str(), &n));
}

// Built-in and user folders: user necks come first and win a lookup by a shared ID.
TEST_F(Manches, AUserNeckWithABuiltInIDWinsEveryLookup) {
  const std::string interne = dossier.MakeFolder("Necks");
  const std::string perso = dossier.MakeFolder("User");
  // Takes the record by const reference so that a temporary neck can be passed, since the address
  // of a temporary cannot be taken directly.
  auto ecrit = [](const std::string& path, const NeckRecord& n) { return EcritFichierNeck(path.c_str(), &n); };
  ASSERT_TRUE(ecrit(interne + "/Guitar.nck", Neck(1001, "Guitar", {64, 59, 55, 50, 45, 40})));
  ASSERT_TRUE(ecrit(interne + "/Bass.nck", Neck(1002, "Bass", {43, 38, 33, 28})));
  ASSERT_TRUE(ecrit(perso + "/Mine.nck", Neck(1001, "Mine", {64, 59, 55, 50, 45, 40})));
  // Holds text that would read as a neck, but without the .nck extension; the count of 3 below
  // shows that it is skipped.
  Ecrit(interne + "/notes.txt", "{ ID 5 }");
  // ChargeNecksDossier reads the current folder and is told only whether its necks are user necks,
  // so the folder is changed before each call. PushPath and PopPath bracket the changes to bring
  // back the earlier folder.
  PushPath("test");
  ASSERT_TRUE(ChangeToFolderPath(interne.c_str()));
  ChargeNecksDossier(false);
  ASSERT_TRUE(ChangeToFolderPath(perso.c_str()));
  ChargeNecksDossier(true);
  PopPath("test");
  ASSERT_EQ(GetNbNecks(), 3);
  // ChargeNecksDossier appends; the table is sorted when a neck is added.
  NeckRecord rien = Neck(2, "", {});
  // Adding even a nameless neck without strings sorts the table. The user neck 1001 goes to index
  // 0, ahead of the built-in neck 2 despite its lower ID, so a lookup of 1001 meets the user neck
  // before the built-in Guitar.
  ASSERT_TRUE(AjouteNeck(&rien));
  EXPECT_EQ(GetNeck(0)->ID, 1001);
  EXPECT_EQ(GetNeck(0)->userNeck, 1);
  EXPECT_EQ(GetNeck(1)->ID, 2);
  EXPECT_EQ(GetIndexNeck(1001), 0);
  char nom[80];
  // The language is a global setting, saved here and put back below. With 1 GetNomNeck gives Name,
  // with 0 NameFR, and a user neck's name is preceded by "* ".
  const int16_t langue = LangueProgramme;
  LangueProgramme = 1;
  GetNomNeck(0, nom, sizeof nom);
  EXPECT_STREQ(nom, "* Mine");
  GetNomNeck(GetIndexNeck(1002), nom, sizeof nom);
  EXPECT_STREQ(nom, "Bass");
  LangueProgramme = 0;
  GetNomNeck(GetIndexNeck(1002), nom, sizeof nom);
  EXPECT_STREQ(nom, "Bass FR");
  LangueProgramme = langue;
  EXPECT_EQ(GetNbCordesNeck(1002), 4);
  // An ID absent from the table gives -1 for both the string count and the index, and false for
  // the loaded diagrams.
  EXPECT_EQ(GetNbCordesNeck(77), -1);
  EXPECT_EQ(GetIndexNeck(77), -1);
  SetNeckDiagrammesCharges(1002, true);
  EXPECT_TRUE(NeckDiagrammesCharges(1002));
  EXPECT_FALSE(NeckDiagrammesCharges(1001));
  EXPECT_FALSE(NeckDiagrammesCharges(77));
}

// A tuning matches when its strings agree with a neck's, also when all are shifted by an octave:
// 52 47 43 38 33 28 is the guitar 12 semitones down. A single string off (70 for 69) or another
// string count matches nothing and gives 1001.
TEST_F(Manches, ATuningFindsItsNeck) {
  const int16_t guitare[6] = {64, 59, 55, 50, 45, 40};
  const int16_t octave[6] = {52, 47, 43, 38, 33, 28};
  const int16_t uke[4] = {69, 64, 60, 67};
  const int16_t autre[4] = {70, 64, 60, 67};
  for (const NeckRecord& n : {Neck(1001, "Guitar", {64, 59, 55, 50, 45, 40}), Neck(1003, "Uke", {69, 64, 60, 67})})
    ASSERT_TRUE(AjouteNeck(&n));
  EXPECT_EQ(TrouveNeckAccordage(6, guitare), 1001);
  EXPECT_EQ(TrouveNeckAccordage(6, octave), 1001);
  EXPECT_EQ(TrouveNeckAccordage(4, uke), 1003);
  EXPECT_EQ(TrouveNeckAccordage(4, autre), 1001);
  EXPECT_EQ(TrouveNeckAccordage(5, guitare), 1001);
  NeckRecord mienne = Neck(1798675200, "Baritone", {76, 71, 67, 62, 57, 52}, true);
  ASSERT_TRUE(AjouteNeck(&mienne));
  // The baritone is the guitar 12 semitones up, so it matches through the octave rule. The
  // built-in match is 1001, which is also the default, and the user neck is therefore preferred.
  EXPECT_EQ(TrouveNeckAccordage(6, guitare), 1798675200);
  // A built-in match other than the default neck is not passed over for a user neck.
  NeckRecord uke2 = Neck(1798675201, "My uke", {69, 64, 60, 67}, true);
  ASSERT_TRUE(AjouteNeck(&uke2));
  EXPECT_EQ(TrouveNeckAccordage(4, uke), 1003);
}

// What the scripted popup saw at its last opening, and the text of the item it must pick; an empty
// choix closes the menu without a choice.
struct ScriptMenu {
  std::vector<std::string> items;
  std::vector<bool> checked, bold;
  int16_t initial = 0;
  std::string choix;
};

// Replaces the user at the popup: it records the items, then answers with the first one whose text
// equals choix. The records are cleared at each call, so they describe the last menu only.
int32_t RepondMenu(MenuRef menu, int16_t, int16_t, int16_t item, void* user) {
  auto* s = static_cast<ScriptMenu*>(user);
  s->initial = item;
  s->items.clear();
  s->checked.clear();
  s->bold.clear();
  int16_t answer = 0;
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    char t[256];
    GetMenuItemTextUTF8(menu, i, t, sizeof t);
    s->items.push_back(t);
    s->checked.push_back(IsItemChecked(menu, i));
    // Bit 0 of the item style is bold.
    s->bold.push_back((GetItemStyle(menu, i) & 1) != 0);
    if (answer == 0 && !s->choix.empty() && s->choix == t) answer = i;
  }
  // A choice packs the menu ID in the high 16 bits and the item number, counted from 1, in the low
  // 16: menu 5, item 3 gives 327683. Zero means nothing was chosen.
  return answer == 0 ? 0 : (static_cast<int32_t>(GetMenuID(menu)) << 16) | answer;
}

TEST_F(Manches, ThePopupOffersThePianoAndNecksOfSixStringsAtMost) {
  const int16_t langue = LangueProgramme;
  LangueProgramme = 1;
  for (const NeckRecord& n : {Neck(1001, "Guitar", {64, 59, 55, 50, 45, 40}), Neck(1005, "Seven", {64, 59, 55, 50, 45, 40, 35}),
                              Neck(1002, "Bass", {43, 38, 33, 28})})
    ASSERT_TRUE(AjouteNeck(&n));
  SetNeckDiagrammesCharges(1002, true);
  ScriptMenu s;
  // The script keeps a pointer to the local s, so it has to be removed before the test returns.
  SetPopupScript(RepondMenu, &s);
  s.choix = "Bass";
  // 4000 is the ID that stands for the piano, offered only when the last argument is true. The
  // current neck is checked, and a neck whose diagrams are loaded is bold; the seven-string neck
  // is left out.
  EXPECT_EQ(ChoisitNeckMenu(nullptr, 0, 4000, true), 1002);
  EXPECT_EQ(s.items, (std::vector<std::string>{"Piano", "Guitar", "Bass"}));
  EXPECT_EQ(s.checked, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(s.bold, (std::vector<bool>{false, false, true}));
  s.choix = "Piano";
  EXPECT_EQ(ChoisitNeckMenu(nullptr, 0, 1002, true), 4000);
  // Bass is item 3 with the piano listed first. Without the piano, below, Guitar becomes item 1,
  // and closing the menu returns -1.
  EXPECT_EQ(s.initial, 3);
  s.choix = "";
  EXPECT_EQ(ChoisitNeckMenu(nullptr, 0, 1001, false), -1);
  EXPECT_EQ(s.items, (std::vector<std::string>{"Guitar", "Bass"}));
  EXPECT_EQ(s.initial, 1);
  SetPopupScript(nullptr, nullptr);
  LangueProgramme = langue;
}

// The reference block: a user neck's definition the first time only, a built-in neck never;
// a definition read for an unknown ID adds a user neck, full 32-bit IDs kept apart.
TEST_F(Manches, AUserNeckIsEmbeddedOnceAndAddedWhenRead) {
  NeckRecord interne = Neck(1001, "Guitar", {64, 59, 55, 50, 45, 40});
  NeckRecord mienne = Neck(1798675200, "Lute", {67, 62, 57, 53, 48, 43}, true);
  mienne.Transpose = -12;
  mienne.strings[5].Fst = 2;
  ASSERT_TRUE(AjouteNeck(&interne));
  ASSERT_TRUE(AjouteNeck(&mienne));
  RazNecksEcrits();
  const std::vector<unsigned char> octets = testsupport::BytesEcrits([] {
    EcritNeck(1798675200);
    EcritNeck(1798675200);
    EcritNeck(1001);
  });
  // Checked first because the comparisons below step 5 bytes from the start and 10 back from the
  // end.
  ASSERT_GT(octets.size(), 20u);
  // A reference is the ID in four big-endian bytes, then 1 if a definition follows or 0 if not:
  // 1798675200 is 6B 35 9B 00. The last ten bytes are therefore two bare references, the repeated
  // user neck and the built-in 1001 (03 E9).
  EXPECT_EQ(std::vector<unsigned char>(octets.begin(), octets.begin() + 5),
            (std::vector<unsigned char>{0x6B, 0x35, 0x9B, 0x00, 1}));
  EXPECT_EQ(std::vector<unsigned char>(octets.end() - 10, octets.end()),
            (std::vector<unsigned char>{0x6B, 0x35, 0x9B, 0x00, 0, 0, 0, 0x03, 0xE9, 0}));
  // Nothing more once written, until the flags are cleared.
  EXPECT_EQ(testsupport::BytesEcrits([] { EcritNeck(1798675200); }).size(), 5u);
  RazNecksEcrits();
  EXPECT_GT(testsupport::BytesEcrits([] { EcritNeck(1798675200); }).size(), 5u);

  // Read where the neck is unknown (another neck shares its low 16 bits).
  LibereNecks();
  // This ID also ends in 9B00. A lookup that compared only 16 bits would take Other for the Lute
  // and lose the embedded definition.
  NeckRecord voisine = Neck(0x12340000 | (1798675200 & 0xFFFF), "Other", {60}, true);
  ASSERT_TRUE(AjouteNeck(&voisine));
  std::vector<int32_t> ids;
  testsupport::LitOctets(octets, [&] {
    // Three reads use up the three references in the order written. The second has no definition
    // and relies on the neck added by the first. The third returns 1001 although the table lacks
    // it, and adds nothing.
    for (int i = 0; i < 3; ++i) ids.push_back(LitNeck());
  });
  EXPECT_EQ(ids, (std::vector<int32_t>{1798675200, 1798675200, 1001}));
  ASSERT_EQ(GetNbNecks(), 2);
  const NeckRecord* n = GetNeck(GetIndexNeck(1798675200));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->userNeck, 1);
  EXPECT_STREQ(n->Name, "Lute");
  EXPECT_EQ(n->Transpose, -12);
  ASSERT_EQ(n->stringCount, 6);
  EXPECT_EQ(n->strings[5].Pch, 43);
  EXPECT_EQ(n->strings[5].Fst, 2);
  EXPECT_EQ(GetIndexNeck(1001), -1);
}

// A score whose staves name a user neck embeds it once; opened where the neck is unknown,
// it brings the neck along.
TEST_F(Manches, AScoreCarriesItsUserNeck) {
  NeckRecord mienne = Neck(1798675200, "Lute", {67, 62, 57, 53, 48, 43}, true);
  ASSERT_TRUE(AjouteNeck(&mienne));
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(1, &score);
  ASSERT_NE(doc, nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_NE(CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false), nullptr);
  // Every staff names the same neck, so a definition written per staff would show up several times
  // in the count below.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) (*(*score)->staves[i])->fichier.ChordDiagramNeck = 1798675200;
  ASSERT_GE((*score)->staffCount, 3);
  // Flags left from an earlier write do not keep the definition out of this file.
  testsupport::BytesEcrits([] { EcritNeck(1798675200); });
  const std::string chemin = Chemin("lute.vor");
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  // Compact saving is off for this write because the count below looks for the name as plain
  // bytes; the previous setting is put back afterwards.
  const bool compacte = IsCompacteSave();
  SetCompacteSave(false);
  ASSERT_TRUE(WriteNativeScore(doc, false, 0, 0, false, false));
  SetCompacteSave(compacte);
  CloseFile();
  testsupport::LiberePartitionGravee(doc);
  const std::string octets = Texte(chemin);
  size_t nb = 0;
  // Searches for NameFR, which occurs once per definition; "Lute" alone would be found twice, in
  // Name and in NameFR.
  for (size_t p = octets.find("Lute FR"); p != std::string::npos; p = octets.find("Lute FR", p + 1)) ++nb;
  EXPECT_EQ(nb, 1u);

  // With the table emptied, the neck found after reading can only have come from the score file.
  LibereNecks();
  DocumentPartition* lu = NouvelEnregistrementDocument();
  NouvellePartition(lu);
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  // The result is kept and tested after CloseFile, so a failed read does not leave the file open.
  const bool ok = LitFichierPartition(lu, true, false, false);
  CloseFile();
  EXPECT_TRUE(ok);
  ASSERT_GE(GetIndexNeck(1798675200), 0);
  EXPECT_EQ(GetNeck(GetIndexNeck(1798675200))->userNeck, 1);
  EXPECT_EQ(GetNbCordesNeck(1798675200), 6);
  PartitionHandle relue = lu->currentScore;
  ASSERT_NE(relue, nullptr);
  for (int16_t i = 0; i < (*relue)->staffCount; ++i) EXPECT_EQ((*(*relue)->staves[i])->fichier.ChordDiagramNeck, 1798675200);
  testsupport::LiberePartitionGravee(lu);
}

// Slashes, backslashes, colons and control characters are removed, then dots at the start and dots
// or spaces at the end: "../../etc/passwd" gives "etcpasswd". If nothing remains, the name is
// "neck" and the ID. The cut counts the name without its extension: the first 27 characters of the
// long name end in a space, which is trimmed, leaving 26.
TEST_F(Manches, FileNamesFromNeckNamesStayInTheirFolder) {
  struct Cas {
    const char* name;
    int32_t cut;
    const char* file;
  } cas[] = {
      {"Guitar", 27, "Guitar.nck"},
      {"../../etc/passwd", 27, "etcpasswd.nck"},
      {".hidden", 27, "hidden.nck"},
      {"a\x01\tb/c\\d:e", 27, "abcde.nck"},
      {"..", 27, "neck42.nck"},
      {"B{-njo./..", 27, "B{-njo.nck"},
      {"Lute . .", 27, "Lute.nck"},
      {"", 27, "neck42.nck"},
      {"A very long name of a neck that goes on", 27, "A very long name of a neck.nck"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.name);
    NeckRecord n = Neck(42, c.name, {});
    char out[128];
    NomFichierNeck(&n, c.cut, "nck", out, sizeof out);
    EXPECT_STREQ(out, c.file);
  }
}

// One 'Neck' resource's bytes: four zero-terminated MacRoman texts, transpose, mode, the
// big-endian string count and three big-endian shorts per string.
std::string RessourceNeck(const char* nameFR, const char* name, std::vector<int16_t> pitches, int8_t transpose = 0) {
  std::string o = std::string(nameFR) + '\0' + "comment" + '\0' + name + '\0' + "" + '\0';
  o += static_cast<char>(transpose);
  o += static_cast<char>(1);
  // Appends a short with its high byte first, whatever the machine's byte order.
  auto court = [&](int16_t v) {
    o += static_cast<char>(v >> 8);
    o += static_cast<char>(v & 0xFF);
  };
  court(static_cast<int16_t>(pitches.size()));
  for (int16_t p : pitches) {
    court(p);
    court(24);
    court(0);
  }
  return o;
}

TEST_F(Manches, TheOldResourceFileConvertsIntoNeckFilesByID) {
  const std::string rsr = dossier.Sub("TessNeck.rsr");
  ASSERT_EQ(CreateResFile(rsr.c_str()), noErr);
  const int16_t ref = OpenResFile(rsr.c_str());
  ASSERT_GT(ref, 0);
  const std::pair<int16_t, std::string> ressources[] = {
      {1003, RessourceNeck("Ukul\x8E" "l\x8E", "Ukulele", {69, 64, 60, 67})},  // MacRoman e acute
      {1001, RessourceNeck("Guitare", "Guitar", {64, 59, 55, 50, 45, 40}, -12)},
      {1002, RessourceNeck("Basse", "../Bass", {43, 38, 33, 28})},
  };
  for (const auto& [id, bytes] : ressources) {
    // AddResource hands the block over to the open resource file, so it is not disposed here. The
    // file is updated and closed before the conversion opens it by path.
    Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
    std::memcpy(*h, bytes.data(), bytes.size());
    AddResource(h, FourCC("Neck"), id, "");
  }
  UpdateResFile(ref);
  CloseResFile(ref);
  const std::string sortie = dossier.MakeFolder("out");
  PushPath("test");
  ASSERT_TRUE(ChangeToFolderPath(sortie.c_str()));
  // The neck files are written into the current folder, and the result is the number of necks
  // converted.
  EXPECT_EQ(ConvertitFichierNecks(rsr.c_str()), 3);
  PopPath("test");
  // Written by ascending ID: the table read back from the folder holds the three.
  PushPath("test");
  ASSERT_TRUE(ChangeToFolderPath(sortie.c_str()));
  ChargeNecksDossier(false);
  PopPath("test");
  ASSERT_EQ(GetNbNecks(), 3);
  // The MacRoman byte 8E has become the UTF-8 pair C3 A9.
  EXPECT_STREQ(GetNeck(GetIndexNeck(1003))->NameFR, "Ukul\xC3\xA9l\xC3\xA9");
  EXPECT_EQ(GetNeck(GetIndexNeck(1001))->Transpose, -12);
  EXPECT_EQ(GetNbCordesNeck(1001), 6);
  EXPECT_EQ(GetNeck(GetIndexNeck(1003))->strings[3].Pch, 67);
  // A name that climbs out of the folder keeps its text, its file stays in the folder.
  EXPECT_STREQ(GetNeck(GetIndexNeck(1002))->Name, "../Bass");
  // Files are named from Name, not NameFR, and cleaned: "../Bass" gives Bass.nck. The next check
  // looks in the parent folder, where the uncleaned name would have put it.
  for (const char* f : {"/Guitar.nck", "/Bass.nck", "/Ukulele.nck"}) EXPECT_TRUE(std::ifstream(sortie + f).good()) << f;
  EXPECT_FALSE(std::ifstream(dossier.path + "/Bass.nck").good());
  EXPECT_EQ(ConvertitFichierNecks((dossier.path + "/none.rsr").c_str()), -1);
  // The installation's Rsrc/ holds no TessNeck.rsr: the warning names it.
  testsupport::DossierUtilisateur utilisateur;
  // Sets up a user folder and collects the warnings, so that the message for the missing file can
  // be compared; Retire undoes this at the end.
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  EXPECT_EQ(ConvertitNecksRessources(), -1);
  EXPECT_EQ(utilisateur.avertissements, std::vector<std::string>{"Can't find 'TessNeck.rsr' (neck file)"});
  utilisateur.Retire();
}

TEST_F(Manches, AResourceNeckEndingEarlyIsRefusedAndCountsAreHeld) {
  NeckRecord n{};
  std::string bytes = RessourceNeck("G", "G", {64, 59});
  EXPECT_TRUE(LitRessourceNeck(7, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), &n));
  EXPECT_EQ(n.ID, 7);
  EXPECT_EQ(n.stringCount, 2);
  // One byte less cuts the last short of the second string, and 3 bytes end inside the second
  // text; both are refused rather than read as a partial neck.
  EXPECT_FALSE(LitRessourceNeck(7, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()) - 1, &n));
  EXPECT_FALSE(LitRessourceNeck(7, reinterpret_cast<const uint8_t*>(bytes.data()), 3, &n));
  // Seventeen strings keep sixteen; pitches and frets held to their fields.
  std::vector<int16_t> dix_sept(17, 300);
  bytes = RessourceNeck("L", "L", dix_sept);
  ASSERT_TRUE(LitRessourceNeck(8, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), &n));
  EXPECT_EQ(n.stringCount, 16);
  EXPECT_EQ(n.strings[15].Pch, 127);
}

}  // namespace
