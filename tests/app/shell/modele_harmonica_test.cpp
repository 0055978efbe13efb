// The harmonica model: its files (the older four-column version, later versions and cut
// files refused), and its dialog: value 9's bounds, the options, the used holes and bad
// note names, which block OK and a save.
#include "app/shell/ModeleHarmonica.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/stream/ChampsFlux.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/DialogScript.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace modele_harmonica_test {

// Item 1 is the OK button, so this script accepts whatever dialog opens instead of waiting for a
// user.
int16_t Accepte(DialogPtr, void*) { return 1; }

std::string gDossierChoisi;
std::string gNomChoisi;
std::string gNomPropose;
int16_t EnregistreSous(const char*, char* name, size_t size, const char*, StandardFileReply* reply, IxelPreviewProc,
                       uint64_t) {
  // The proposed name is noted first, because the same buffer receives the chosen name below.
  gNomPropose = name ? name : "";
  std::memset(reply, 0, sizeof *reply);
  reply->good = 1;
  std::snprintf(reply->name, sizeof reply->name, "%s", gNomChoisi.c_str());
  std::snprintf(name, size, "%s", gNomChoisi.c_str());
  // The reply carries a name without a folder, so the chosen folder is passed on by making it the
  // current one.
  ChangeToFolderPath(gDossierChoisi.c_str());
  return 1;
}
int16_t Ouvre(Point, const char*, StandardFileReply* reply, FileFilterProc, void*, IxelPreviewProc, uint64_t) {
  std::memset(reply, 0, sizeof *reply);
  reply->good = 1;
  std::snprintf(reply->name, sizeof reply->name, "%s", gNomChoisi.c_str());
  ChangeToFolderPath(gDossierChoisi.c_str());
  return 1;
}

// Holes 0 to 9 get notes in columns 1 and 2, 60 to 69 and 62 to 71; everything else is zero.
// identifier and nameFR have marked values because a model file does not contain them, which shows
// whether a load leaves them alone.
ModeleHarmonica Modele() {
  ModeleHarmonica m;
  // Clearing the whole structure also clears any padding, which matters since the tests compare
  // models with memcmp.
  std::memset(&m, 0, sizeof m);
  m.identifier = -1;
  std::snprintf(m.nameFR, sizeof m.nameFR, "custom");
  std::snprintf(m.nameEN, sizeof m.nameEN, "Blues C");
  for (int16_t k = 0; k < 10; k++) {
    NoteHarmonica(m, 1, k) = static_cast<uint8_t>(60 + k);
    NoteHarmonica(m, 2, k) = static_cast<uint8_t>(62 + k);
  }
  m.primeCount = 5;
  return m;
}

// The bytes of a model file of a version, with `colonnes` notes a hole.
std::string Fichier(int16_t version, bool optionA, int colonnes, int8_t note, const std::string& nom = "Lee4") {
  // The layout is the version with its high byte first, four zero bytes, the name after its
  // length, the options, two counts, then the notes hole by hole. Version 257 is thus the bytes 1
  // and 1.
  std::string b;
  b += static_cast<char>(version >> 8);
  b += static_cast<char>(version & 0xFF);
  b += std::string(4, '\0');
  b += static_cast<char>(nom.size());
  b += nom;
  b += static_cast<char>(optionA);
  // From version 258 the second option has a byte of its own. An older file has none, so the
  // model's value has to survive the load.
  if (version >= 258) b += '\0';
  // This 20 is read back as holeCount and the 7 after it as primeCount.
  b += static_cast<char>(20);
  b += static_cast<char>(7);
  for (int k = 0; k < 20; k++)
    for (int c = 0; c < colonnes; c++) b += static_cast<char>(note + c);
  return b;
}

class ModeleHarmonicaTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  ServicesDialogues services{};
  testsupport::TempFolder dir;
  IxelAppHooks hooks{};
  void SetUp() override {
    // The table is copied by value before it is replaced, so TearDown can put the same services
    // back.
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
    hooks = IxelHooks();
    // Only the two file dialogs are replaced; the other hooks stay as they were.
    IxelAppHooks h = hooks;
    h.saveFileTyped = EnregistreSous;
    h.openFileTyped = Ouvre;
    InstallIxelHooks(h);
    gDossierChoisi = dir.path;
    gNomChoisi = "model.tes";
    SetDialogScript(Accepte, nullptr);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallIxelHooks(hooks);
    InstalleServicesDialogues(services);
    // The file dialogs may have made the temporary folder the current one. It is left here, before
    // dir is destroyed and the folder removed.
    ChangeToFolderPath("/tmp");
  }
  // Plays one script through the dialog and returns whether it was closed with OK. The accepting
  // script is put back afterwards, as s belongs to the caller and may not outlive the test.
  bool Lance(ModeleHarmonica* m, testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    const bool ok = EditeModeleHarmonica(m);
    SetDialogScript(Accepte, nullptr);
    return ok;
  }
};

TEST_F(ModeleHarmonicaTest, AFourColumnFileKeepsOptionBAndColumnsFiveToNine) {
  ModeleHarmonica m = Modele();
  m.valved = 1;
  // Column 7 and valved get values that a four-column file cannot supply, so finding them again
  // proves they were not touched.
  for (int16_t k = 0; k < 20; k++) NoteHarmonica(m, 7, k) = 90;
  testsupport::WriteFileText(dir.File("old.tes"), Fichier(257, false, 4, 40));
  ASSERT_TRUE(LitFichierModeleHarmonica(dir.File("old.tes").c_str(), &m));
  EXPECT_STREQ(m.nameEN, "Lee4");
  EXPECT_EQ(m.valved, 1);
  EXPECT_EQ(m.holeCount, 20);
  EXPECT_EQ(m.primeCount, 7);
  for (int16_t k = 0; k < 20; k++) {
    // The file's notes are 40 to 43 in each hole: column 1 holds 40 and column 4 holds 43.
    for (int16_t c = 1; c <= 4; c++) EXPECT_EQ(NoteHarmonica(m, c, k), 40 + c - 1);
    EXPECT_EQ(NoteHarmonica(m, 7, k), 90);
    EXPECT_EQ(NoteHarmonica(m, 5, k), 0);
  }
  EXPECT_EQ(m.identifier, -1);
  EXPECT_STREQ(m.nameFR, "custom");
}

TEST_F(ModeleHarmonicaTest, ALaterVersionOrACutFileIsRefusedAndTheModelKept) {
  const std::string bon = Fichier(258, true, 9, 50);
  // The four cases are a version one too high, a file short by its last byte, one that ends inside
  // the version, and a 258 file with 4 columns instead of 9, which lacks 100 bytes.
  for (const std::string& octets : {Fichier(259, false, 9, 50), bon.substr(0, bon.size() - 1), bon.substr(0, 1),
                                    Fichier(258, false, 4, 50)}) {
    testsupport::WriteFileText(dir.File("bad.tes"), octets);
    ModeleHarmonica m = Modele();
    const ModeleHarmonica avant = m;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LitFichierModeleHarmonica(dir.File("bad.tes").c_str(), &m)) << octets.size();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Invalid file format."), std::string::npos);
    // The whole model is compared, so even a file that fails on its last note may not have changed
    // an earlier field.
    EXPECT_EQ(std::memcmp(&m, &avant, sizeof m), 0) << octets.size();
  }
  ModeleHarmonica m = Modele();
  EXPECT_FALSE(LitFichierModeleHarmonica(dir.File("missing.tes").c_str(), &m));
}

TEST_F(ModeleHarmonicaTest, AWrittenModelReadsBackTheSame) {
  ModeleHarmonica m = Modele();
  m.valved = 1;
  // k + c changes from each column to the next and from each hole to the next, so notes written or
  // read one place off would show.
  for (int16_t k = 0; k < 20; k++)
    for (int16_t c = 3; c <= 9; c++) NoteHarmonica(m, c, k) = static_cast<uint8_t>(k + c);
  m.holeCount = 10;
  ASSERT_TRUE(EcritFichierModeleHarmonica(dir.File("m.tes").c_str(), m));
  ModeleHarmonica relu;
  std::memset(&relu, 0, sizeof relu);
  // These fields are not in the file, so they are set by hand to let the full comparison succeed.
  relu.identifier = -1;
  std::snprintf(relu.nameFR, sizeof relu.nameFR, "custom");
  ASSERT_TRUE(LitFichierModeleHarmonica(dir.File("m.tes").c_str(), &relu));
  EXPECT_EQ(std::memcmp(&m, &relu, sizeof m), 0);
}

// A name is read the same from a file of either version, whatever score file was read
// before: control bytes kept, cut at 31 bytes before a character that would not fit whole,
// as the dialog cuts a typed one; the model saved and reopened is the same, a name beginning
// with the byte that marks a styled text too.
TEST_F(ModeleHarmonicaTest, ANameReadsTheSameWhicheverVersionWroteItAndReadsBack) {
  // "Lee", the control byte and 26 letters make 30 bytes; "é" would take bytes 31 and 32, so it is
  // dropped whole and 30 remain. The second name is split after "\x01" because the compiler would
  // take "ee4" as more hexadecimal digits.
  const std::pair<std::string, std::string> noms[] = {
      {std::string("Lee\x03") + std::string(26, 'o') + "\xC3\xA9x",  // é over bytes 31-32
       std::string("Lee\x03") + std::string(26, 'o')},
      {"\x01" "ee4", "\x01" "ee4"},
  };
  for (const auto& [nom, attendu] : noms)
  for (const int16_t version : {257, 258})
    for (const int32_t lecture : {0, 0x900}) {
      testsupport::WriteFileText(dir.File("name.tes"), Fichier(version, false, version >= 258 ? 9 : 4, 40, nom));
      // The read version is shared state, and setting it returns the previous one, kept here to be
      // put back at the end of the pass.
      const int32_t avant = SetReadVersion(lecture);
      ModeleHarmonica m = Modele();
      ASSERT_TRUE(LitFichierModeleHarmonica(dir.File("name.tes").c_str(), &m));
      EXPECT_EQ(std::string(m.nameEN), attendu) << version << " " << lecture;
      ASSERT_TRUE(EcritFichierModeleHarmonica(dir.File("again.tes").c_str(), m));
      ModeleHarmonica relu = Modele();
      ASSERT_TRUE(LitFichierModeleHarmonica(dir.File("again.tes").c_str(), &relu));
      EXPECT_EQ(std::memcmp(&m, &relu, sizeof m), 0) << version << " " << lecture;
      // Setting 0 selects kVersionCourante, so that is what comes back in the first case; 0x900
      // comes back unchanged. The call also restores the earlier version for the next pass.
      EXPECT_EQ(SetReadVersion(avant), lecture == 0 ? int32_t{kVersionCourante} : lecture) << "the caller's read version is given back";
    }
}

TEST_F(ModeleHarmonicaTest, ValueNineIsKeptBetweenZeroAndThirtyTwo) {
  struct Cas {
    const char* texte;
    // A value outside the range is moved to the nearest bound and OK still closes the dialog: 40
    // gives 32 and -3 gives 0.
    int16_t valeur;
  } cas[] = {{"40", 32}, {"-3", 0}, {"12", 12}, {"70000", 32}};
  for (const Cas& c : cas) {
    ModeleHarmonica m = Modele();
    testsupport::ScriptDialogue s;
    s.pas = {{1, [&](DialogPtr d) { SetTexteItem(d, 9, c.texte); }}};
    ASSERT_TRUE(Lance(&m, s)) << c.texte;
    EXPECT_EQ(m.primeCount, c.valeur) << c.texte;
  }
}

TEST_F(ModeleHarmonicaTest, OptionAClearsOptionBAndHidesItsCells) {
  ModeleHarmonica m = Modele();
  m.valved = 1;
  m.bends = m.overNotes = 1;
  // Each flag starts at the opposite of what is expected, so a script step that never ran would
  // fail the test.
  bool avantB = false, apresB = true, cellule17 = true, cellule22 = false;
  testsupport::ScriptDialogue s;
  // A step's function runs before its item is clicked: this one sees the dialog before option A is
  // chosen, and the next one sees the result.
  s.pas = {{7, [&](DialogPtr d) { avantB = IsItemVisible(d, 8) && IsItemVisible(d, 17); }},
           {1, [&](DialogPtr d) {
              apresB = IsItemVisible(d, 8) || GetValItem(d, 8) == 1;
              cellule17 = IsItemVisible(d, 17);
              cellule22 = IsItemVisible(d, 22);
            }}};
  ASSERT_TRUE(Lance(&m, s));
  EXPECT_TRUE(avantB);
  EXPECT_FALSE(apresB);
  EXPECT_FALSE(cellule17);
  EXPECT_TRUE(cellule22);
  EXPECT_EQ(m.chromatic, 1);
  EXPECT_EQ(m.valved, 0);
}

TEST_F(ModeleHarmonicaTest, OnlyColumnsOneAndTwoCountAHoleAsUsed) {
  ModeleHarmonica m = Modele();
  m.chromatic = 1;
  testsupport::ScriptDialogue s;
  s.pas = {{5, nullptr},
           {1, [&](DialogPtr d) {
              // Items go up by 7 from hole to hole: 22 + 7k is column 3 of hole k, and 19 + 7k is
              // column 1.
              for (int16_t k = 0; k < 20; k++) SetTexteItem(d, static_cast<int16_t>(22 + 7 * k), "E4");
              SetTexteItem(d, 19 + 7 * 3, "C5");
            }}};
  ASSERT_TRUE(Lance(&m, s));
  // All twenty holes have a note in column 3, but only hole 3 has one in column 1. The result is
  // the number of used holes, 1, not the position of the last one.
  EXPECT_EQ(m.holeCount, 1);
  EXPECT_EQ(NoteHarmonica(m, 3, 0), 64);
  EXPECT_EQ(NoteHarmonica(m, 1, 3), 72);
  EXPECT_EQ(NoteHarmonica(m, 1, 0), 0);
  // The script keeps its position after a run, so it is rewound before new steps are played.
  s.pos = 0;
  s.pas = {{5, nullptr}, {1, [&](DialogPtr d) { SetTexteItem(d, 22, "E4"); }}};
  ASSERT_TRUE(Lance(&m, s));
  EXPECT_EQ(m.holeCount, 0);
}

TEST_F(ModeleHarmonicaTest, ABadNoteNameBlocksOkAndTheSave) {
  ModeleHarmonica m = Modele();
  const ModeleHarmonica avant = m;
  int16_t focus = 0;
  testsupport::ScriptDialogue s;
  // Item 34 is column 2 of hole 2. Item 4 then asks for a save, item 1 is OK and item 2 is Cancel.
  s.pas = {{4, [&](DialogPtr d) { SetTexteItem(d, 20 + 7 * 2, "H9"); }},
           {1, nullptr},
           {2, [&](DialogPtr d) { focus = d->focusItem; }}};
  const int32_t avertissements = GetNbAvertissements();
  EXPECT_FALSE(Lance(&m, s));
  // One warning comes from the save and one from OK; Cancel does not check the notes.
  EXPECT_EQ(GetNbAvertissements(), avertissements + 2);
  EXPECT_STREQ(GetDernierAvertissement(), "Bad input");
  EXPECT_EQ(focus, 20 + 7 * 2);
  // The file dialog was reached, with the English name and the extension proposed, yet no file was
  // written.
  EXPECT_EQ(gNomPropose, "Blues C.tes");
  EXPECT_FALSE(FileExists(dir.File("model.tes").c_str()));
  EXPECT_EQ(std::memcmp(&m, &avant, sizeof m), 0);

  // Mended, the save writes the file the load reads back.
  s.pos = 0;
  s.pas = {{4, [&](DialogPtr d) { SetTexteItem(d, 20 + 7 * 2, "Bb3"); }}, {2, nullptr}};
  // Cancel gives false and keeps m, but the file saved during the dialog remains.
  EXPECT_FALSE(Lance(&m, s));
  ModeleHarmonica relu = Modele();
  ASSERT_TRUE(LitFichierModeleHarmonica(dir.File("model.tes").c_str(), &relu));
  EXPECT_EQ(NoteHarmonica(relu, 2, 2), 58);
  s.pos = 0;
  // Item 3 loads the file into the dialog, and OK then stores it in m: the note goes from 64 to
  // 58, which is Bb3.
  s.pas = {{3, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(&m, s));
  EXPECT_EQ(NoteHarmonica(m, 2, 2), 58);
}

TEST(ParseNomDeNote, ReadsTheNamesNomDeNoteWrites) {
  // Every pitch from 0 to 127 must survive being written as a name and read back.
  for (int16_t pitch = 0; pitch <= 127; pitch++) {
    char nom[16];
    NomDeNote(pitch, 2, -1, nom);
    EXPECT_EQ(ParseNomDeNote(nom), pitch) << nom;
  }
  // Case does not matter, and a name without an octave takes octave 4, so "C" is 60. "G9" is the
  // top, 127; "G#9" would be 128 and gives -1, as do an unknown letter and an empty text.
  struct Cas {
    const char* texte;
    int16_t pitch;
  } cas[] = {{"db4", 61}, {"Bb3", 58}, {"max", 127}, {"H4", -1}, {"C", 60}, {"G9", 127}, {"G#9", -1}, {"", -1}};
  for (const Cas& c : cas) EXPECT_EQ(ParseNomDeNote(c.texte), c.pitch) << c.texte;
}

}  // namespace modele_harmonica_test
