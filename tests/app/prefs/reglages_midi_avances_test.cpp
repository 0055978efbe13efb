// AdvanMidi.cfg: reading, the entry numbers out of range, writing back, the reset that keeps the
// maps, the rows of boxes, the names of duplicated maps, and the dialog's OK when the file
// cannot be written.
#include "app/prefs/ReglagesMidiAvances.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "app/prefs/FichiersPreferences.h"
#include "engine/paths/FolderFixture.h"
#include "support/DialogScript.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

namespace fs = std::filesystem;

// Runs on a made-up install folder. The table of outputs is shared by the tests, so SetUp brings
// it back to a known state.
class MidiAvance : public dialogtest::FakeInstall {
 protected:
  void SetUp() override {
    FakeInstall::SetUp();
    dir.MakeFolder("app/MidiMap");
    ASSERT_EQ(Start(), kDossiersOK);
    // An empty text leaves the entries at their defaults. The map names are then cleared by hand,
    // since resetting the settings is not meant to remove them.
    LitTexteReglagesMidiAvances(nullptr, 0);
    for (int16_t i = 0; i < kNbSortiesMidi; ++i) GetReglagesMidiAvances(i)->nomMap[0] = 0;
  }
  void TearDown() override {
    // The script, the answer to confirmations and the dialog services are global as well. They are
    // put back before the base takes the folder down.
    SetDialogScript(nullptr, nullptr);
    SetReponseConfirmeTexte(1);
    ResetServicesDialogues();
    FakeInstall::TearDown();
  }
  static std::string Fichier(const char* nom) {
    char chemin[1024];
    // An empty string stands for a path that could not be built.
    return CheminFichierPreferences(nom, chemin, sizeof chemin) ? std::string(chemin) : std::string();
  }
  static void Lit(const std::string& text) { LitTexteReglagesMidiAvances(text.data(), text.size()); }
};

TEST_F(MidiAvance, KeysGoToTheEntryNumberedBeforeThem) {
  // NumMidi chooses the entry that the following keys fill. The text puts sync_mtc before any
  // NumMidi, then after 3, 12 and -1, so only entry 3 may end with it set.
  Lit("DebutCfgAvanceeMidi\n sync_mtc 1\n NumMidi 3\n sync_mtc 1\n"
      " pitchBendChangeOk 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1\n midiMapFile 1 \"GM Standard\"\n"
      " NumMidi 12\n sync_mtc 1\n programChangeOk 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
      " NumMidi -1\n sync_mtc 1\nFinCfgAvanceeMidi\n");
  const ReglagesMidiAvances* trois = GetReglagesMidiAvances(3);
  EXPECT_EQ(trois->sync_mtc, 1);
  EXPECT_EQ(trois->pitchBendChangeOk[0], 0);
  EXPECT_EQ(trois->pitchBendChangeOk[1], 1);
  EXPECT_EQ(trois->dossierMap, 1);
  EXPECT_STREQ(trois->nomMap, "GM Standard");
  // Before any NumMidi, and after 12 or -1, the keys change no entry.
  for (int16_t i = 0; i < kNbSortiesMidi; ++i) {
    if (i == 3) continue;
    SCOPED_TRACE(i);
    const ReglagesMidiAvances* r = GetReglagesMidiAvances(i);
    EXPECT_EQ(r->sync_mtc, 0);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(r->programChangeOk[c], 1);
  }
  // Valid numbers run from 0 to 11. Outside them there is no entry and the caller gets null.
  EXPECT_EQ(GetReglagesMidiAvances(12), nullptr);
  EXPECT_EQ(GetReglagesMidiAvances(-1), nullptr);
}

TEST_F(MidiAvance, WrittenSettingsReadBackEqualAndAResetKeepsTheMaps) {
  for (int16_t i = 0; i < kNbSortiesMidi; ++i) {
    ReglagesMidiAvances* r = GetReglagesMidiAvances(i);
    // The values depend on the entry and on the channel, so that a mixed-up index shows: the pitch
    // bend row of entry 5 is 1 for channel index 5 and 0 elsewhere.
    r->sync_mtc = static_cast<uint8_t>(i & 1);
    for (int c = 0; c < 16; ++c) {
      r->programChangeOk[c] = static_cast<uint8_t>((c + i) % 2);
      r->bankChangeOk[c] = static_cast<uint8_t>(c % 3 == 0);
      r->pitchBendChangeOk[c] = static_cast<uint8_t>(c == i);
      r->GMChangeOk[c] = static_cast<uint8_t>(c > 7);
    }
    r->dossierMap = static_cast<uint8_t>(i % 2);
    std::snprintf(r->nomMap, sizeof r->nomMap, "Map %d", i);
  }
  ReglagesMidiAvances avant[kNbSortiesMidi];
  for (int16_t i = 0; i < kNbSortiesMidi; ++i) avant[i] = *GetReglagesMidiAvances(i);
  ASSERT_TRUE(EcritReglagesMidiAvances());
  // The reset sets the boxes to 1 again (index 4 of entry 5 was 0) but keeps the map name. It also
  // makes sure that what is compared after the load came from the file.
  ResetReglagesMidiAvances();
  EXPECT_STREQ(GetReglagesMidiAvances(5)->nomMap, "Map 5");
  EXPECT_EQ(GetReglagesMidiAvances(5)->pitchBendChangeOk[5], 1);
  EXPECT_EQ(GetReglagesMidiAvances(5)->pitchBendChangeOk[4], 1);
  EXPECT_TRUE(ChargeReglagesMidiAvances());
  for (int16_t i = 0; i < kNbSortiesMidi; ++i) {
    SCOPED_TRACE(i);
    const ReglagesMidiAvances* r = GetReglagesMidiAvances(i);
    // Compares the whole entry, including the bytes of the name buffer after its terminator, so
    // the reader must not leave remains there.
    EXPECT_EQ(std::memcmp(r, &avant[i], sizeof(ReglagesMidiAvances)), 0);
  }
  const std::string texte = testsupport::ReadFileText(Fichier("AdvanMidi.cfg"));
  // The opening word must come within the first 4 bytes. A missing word fails too, because npos is
  // larger than any position.
  EXPECT_LT(texte.find("DebutCfgAvanceeMidi"), 4u) << texte.substr(0, 40);
  EXPECT_NE(texte.find("midiMapFile 1 \"Map 11\""), std::string::npos);
}

TEST_F(MidiAvance, CommandClickSetsTheWholeRow) {
  // Works on a copy, so the clicks do not reach the shared entry.
  ReglagesMidiAvances r = *GetReglagesMidiAvances(0);
  // Box items start at 8 and go by rows of 16 channels: 8 + 2 * 16 + 4 = 44 is the third row,
  // fifth channel. The last one is 8 + 3 * 16 + 15 = 71, and 7 is just before the first, hence the
  // null below.
  const int16_t basseCinq = 8 + 2 * 16 + 4;  // pitch bend, channel 5
  BasculeCaseMidiAvancee(&r, basseCinq, false);
  EXPECT_EQ(r.pitchBendChangeOk[4], 0);
  EXPECT_EQ(r.pitchBendChangeOk[5], 1);
  BasculeCaseMidiAvancee(&r, basseCinq, true);  // the box becomes 1: so does its row
  for (int c = 0; c < 16; ++c) EXPECT_EQ(r.pitchBendChangeOk[c], 1);
  BasculeCaseMidiAvancee(&r, basseCinq, true);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(r.pitchBendChangeOk[c], 0);
  // The other rows are not touched by a click on a whole row.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(r.bankChangeOk[c], 1);
  EXPECT_EQ(CaseMidiAvancee(&r, 7), nullptr);
  EXPECT_EQ(CaseMidiAvancee(&r, 71), &r.GMChangeOk[15]);
}

TEST_F(MidiAvance, DuplicatedMapNamesStayInTheFolderAndReplaceOnlyWhenConfirmed) {
  // A separator, two dots in a row, a control character or an empty name make a name invalid, even
  // where the dots stand inside a word.
  const struct {
    const char* name;
    bool valid;
  } noms[] = {{"Mine", true}, {"a/b", false}, {"..", false}, {"x..y", false}, {"", false}, {"tab\there", false}};
  for (const auto& n : noms) EXPECT_EQ(NomMidiMapValide(n.name), n.valid) << n.name;

  char dossier[1024];
  ASSERT_TRUE(CheminDossierMidiMap(true, dossier, sizeof dossier));
  testsupport::WriteFileText(std::string(dossier) + "Source.map", "source");
  // The name would lead out of the folder. The path ends with a separator, so the first
  // parent_path only drops that and the second goes up one folder, where Out.map must not appear.
  EXPECT_FALSE(DupliqueMidiMap(true, "Source", "../Out"));
  EXPECT_FALSE(fs::exists(fs::path(dossier).parent_path().parent_path() / "Out.map"));
  EXPECT_TRUE(DupliqueMidiMap(true, "Source", "Copie"));
  EXPECT_EQ(testsupport::ReadFileText(std::string(dossier) + "Copie.map"), "source");

  testsupport::WriteFileText(std::string(dossier) + "Source.map", "changed");
  // Answer 0 declines the replacement: the call returns false and the old copy keeps its content.
  // With answer 1 the same call replaces it.
  SetReponseConfirmeTexte(0);
  EXPECT_FALSE(DupliqueMidiMap(true, "Source", "Copie"));
  EXPECT_EQ(testsupport::ReadFileText(std::string(dossier) + "Copie.map"), "source");
  SetReponseConfirmeTexte(1);
  EXPECT_TRUE(DupliqueMidiMap(true, "Source", "Copie"));
  EXPECT_EQ(testsupport::ReadFileText(std::string(dossier) + "Copie.map"), "changed");

  char nom[64] = "";
  // Starts at 1 so that the 0 expected below is known to have been written by the filter.
  uint8_t entree = 1;
  EXPECT_TRUE(FiltreFichierMidiMap("/x/GM Standard.map", &entree, nom));
  EXPECT_STREQ(nom, "GM Standard");
  EXPECT_EQ(entree, 0);
  EXPECT_FALSE(FiltreFichierMidiMap("/x/notes.txt", &entree, nom));
}

// Plays one click per call and counts them through user, which must point to an int set to 0
// before each dialog. Once the table is used up it answers 2, so it never reads past its end.
int16_t ClicsDialogueMidi(DialogPtr, void* user) {
  auto* n = static_cast<int*>(user);
  static constexpr int16_t kClics[] = {3, 8, 1};  // time code, program change of channel 1, OK
  return *n < 3 ? kClics[(*n)++] : 2;
}

TEST_F(MidiAvance, OkKeepsTheValuesAndTellsWhenTheFileCannotBeWritten) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  // A folder in the file's place: it cannot be replaced.
  fs::create_directory(Fichier("AdvanMidi.cfg"));
  const int32_t avertissements = GetNbAvertissements();
  int n = 0;
  SetDialogScript(ClicsDialogueMidi, &n);
  // The dialog still returns true and keeps the new values in memory when the file cannot be
  // written; the failure is told by a single warning that names the file.
  EXPECT_TRUE(DialogueReglagesMidiAvances(2));
  EXPECT_EQ(GetReglagesMidiAvances(2)->sync_mtc, 1);
  EXPECT_EQ(GetReglagesMidiAvances(2)->programChangeOk[0], 0);
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("AdvanMidi.cfg"), std::string::npos);

  // Removes the empty folder that stood in the way, so the second save succeeds and the number of
  // warnings stays the same.
  fs::remove(Fichier("AdvanMidi.cfg"));
  n = 0;
  SetDialogScript(ClicsDialogueMidi, &n);
  EXPECT_TRUE(DialogueReglagesMidiAvances(4));
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_EQ(GetReglagesMidiAvances(4)->sync_mtc, 1);
  EXPECT_EQ(GetReglagesMidiAvances(2)->sync_mtc, 1);  // written with the rest, read back
  EXPECT_NE(testsupport::ReadFileText(Fichier("AdvanMidi.cfg")).find("NumMidi 4"), std::string::npos);
}

// The editor's columns, the value an edit stores, and where the ending key leads.
TEST(EditeurCarteMidi, ColumnsValuesAndTheFieldAfterAnEdit) {
  // The positions are taken on both sides of the limits: 183 is still the name and 184 already the
  // program, while 3 and 302 fall outside the columns.
  const struct {
    int16_t x;
    ChampCarte field;
  } colonnes[] = {{3, kChampAucun}, {4, kChampNom}, {183, kChampNom}, {184, kChampProgramme}, {222, kChampCase},
                  {238, kChampLsb}, {270, kChampMsb}, {301, kChampMsb}, {302, kChampAucun}};
  for (const auto& c : colonnes) EXPECT_EQ(ChampCarteSous(c.x), c.field) << c.x;

  Handle h = NouvelleCarteMidi(FourCC("mmap"));
  MidiMap* m = CarteDe(h);
  // The bank joins two 7-bit halves, high * 128 + low. Here 5 * 128 + 3 = 643; storing 200 in the
  // low half keeps 200 & 0x7F = 72 and gives 712, with the high half unchanged.
  m->elts[4].Bnk = 5 * 128 + 3;
  AppliqueChampCarte(m, 4, kChampLsb, 200);  // the low 7 bits only
  EXPECT_EQ(m->elts[4].Bnk, 5 * 128 + (200 & 0x7F));
  AppliqueChampCarte(m, 4, kChampMsb, 121);
  EXPECT_EQ(ValeurChampCarte(m, 4, kChampMsb), 121);
  EXPECT_EQ(ValeurChampCarte(m, 4, kChampLsb), 200 & 0x7F);
  // Rows from 255 on belong to the kits: row 255 is sets[0] and row 263 is sets[8]. Row 264 is
  // past the end and must be ignored.
  AppliqueChampCarte(m, 255 + 8, kChampProgramme, 25);  // the last kit's row
  EXPECT_EQ(m->sets[8].Prg, 25);
  // The box does not store the value it is given: 0 is passed, and the flag ends at 1.
  AppliqueChampCarte(m, 255, kChampCase, 0);
  EXPECT_EQ(m->sets[0].IsBnk, 1);
  AppliqueChampCarte(m, 264, kChampProgramme, 9);  // past the rows: nothing
  IxelDisposeHandle(h);

  // Keys 9, 13 and 3 go to the next column, and from the last column to the program of the next
  // row. Keys 125 and 126 go down and up in the same column. At row 0, 126 ends the edit in place,
  // as 27 does. After the last column of row 263 the edit also ends, but the row has moved on to
  // 264.
  const struct {
    int16_t key, row;
    ChampCarte field;
    bool goesOn;
    int16_t toRow;
    ChampCarte toField;
  } touches[] = {
      {9, 0, kChampProgramme, true, 0, kChampLsb},  {13, 0, kChampLsb, true, 0, kChampMsb},
      {3, 0, kChampMsb, true, 1, kChampProgramme},  {125, 7, kChampLsb, true, 8, kChampLsb},
      {126, 7, kChampMsb, true, 6, kChampMsb},      {126, 0, kChampProgramme, false, 0, kChampProgramme},
      {27, 3, kChampProgramme, false, 3, kChampProgramme}, {13, 263, kChampMsb, false, 264, kChampProgramme},
  };
  for (const auto& t : touches) {
    // The function changes the row and the field through its pointers, so it gets copies of the
    // table's values.
    int16_t row = t.row;
    ChampCarte field = t.field;
    EXPECT_EQ(ChampCarteSuivant(t.key, &row, &field), t.goesOn) << t.key << " " << t.row;
    EXPECT_EQ(row, t.toRow);
    EXPECT_EQ(field, t.toField);
  }
}

// Types the new text into item 4, then answers with the item that user points to. That must be an
// int16_t here, unlike the int of ClicsDialogueMidi.
int16_t TexteInitPuis(DialogPtr d, void* user) {
  SetTexteItem(d, 4, "F0 7E 7F 09 01 F7");
  return *static_cast<int16_t*>(user);
}

TEST_F(MidiAvance, TheMapEditorStoresItsTextOnOkAndPutsTheMapBackOnCancel) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  Handle h = NouvelleCarteMidi(FourCC("mmap"));
  std::snprintf(CarteDe(h)->StrInitMidi, 256, "%s", "F0 F7");
  // Without the General MIDI list the editor does not open.
  int16_t fin = 1;
  // The script keeps the address of fin, so changing fin later changes the answer without
  // installing it again.
  SetDialogScript(TexteInitPuis, &fin);
  EXPECT_FALSE(DialogueCarteMidi(h));
  EXPECT_STREQ(CarteDe(h)->StrInitMidi, "F0 F7");

  // Opening this file brings in the list that was lacking, so the same call can now open the
  // editor.
  const std::string langue = testsupport::BinaryDir() + "/resources/English.rsr";
  const int16_t ref = OpenResFile(langue.c_str());
  ASSERT_GT(ref, 0);
  // Item 2 cancels: the text has been typed, yet the map must hold its former string. Item 1 then
  // shows that the same text is stored on OK.
  fin = 2;
  EXPECT_FALSE(DialogueCarteMidi(h));
  EXPECT_STREQ(CarteDe(h)->StrInitMidi, "F0 F7");
  fin = 1;
  EXPECT_TRUE(DialogueCarteMidi(h));
  EXPECT_STREQ(CarteDe(h)->StrInitMidi, "F0 7E 7F 09 01 F7");
  CloseResFile(ref);
  IxelDisposeHandle(h);
}

TEST(OptionsMidi, TheWordKeepsBitsZeroTwoFourAndFiveOnly) {
  EXPECT_EQ(MotOptionsMidi(true, true, 32), 0x25);
  EXPECT_EQ(MotOptionsMidi(false, false, 16), 0x10);
  EXPECT_EQ(MotOptionsMidi(true, false, 0x7FFF), 0x31);
}

}  // namespace
