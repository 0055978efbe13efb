// Character sets: loading, the user's sets over the installed ones, writing, sorting
// and the fonts a score lacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/paths/Dossiers.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The ASSERT leaves only this helper when the file cannot be opened; the calling test is marked
// failed but carries on.
void Write(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// A missing file reads as an empty string, so a search in the result simply finds nothing. The
// character is kept as an int so that EOF stays distinct from the byte 0xFF.
std::string Read(const std::string& path) {
  std::string s;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::getc(f)) != EOF;) s += static_cast<char>(c);
    std::fclose(f);
  }
  return s;
}

// Callers join a file name straight onto the result, so they count on the path ending with a
// slash.
std::string CurrentFolder() {
  char path[kIxelPathBufferSize];
  return GetCurrentDirPath(path, sizeof path) ? std::string(path) : std::string();
}

// The memory is cleared first, then JeuFrais fills in the defaults. The caller owns the set and
// releases it with IxelDisposePtr.
JeuCaracteres* Fresh() {
  auto* set = reinterpret_cast<JeuCaracteres*>(IxelNewPtrClear(sizeof(JeuCaracteres), FourCC("test")));
  JeuFrais(set);
  return set;
}

// A Deb block is kept only if it gives an idx within range. The unknown word Surprise is passed
// over without disturbing what follows. The second section is read into the same set: it changes
// the weight from 4 to 6 but leaves Native as the first one set it.
TEST(JeuxCaracteres, EntriesReadFromText) {
  JeuCaracteres* set = Fresh();
  std::string text =
      "DebutJeu\n\tNative\n\tPoids 4\n\tSurprise 12\n"
      "\tDeb\n\t\tidx 35\n\t\tfnt \"DejaVu Sans\"\n\t\tidxf 65\n\t\tdX -20\n\t\tdY 8\n\t\tEc 150\n\tFin\n"
      "\tDeb\n\t\tfnt \"DejaVu Sans\"\n\t\tidxf 70\n\tFin\n"           // no idx: dropped
      "\tDeb\n\t\tidx 400\n\t\tfnt \"DejaVu Sans\"\n\tFin\n"           // out of range: dropped
      "\tDeb\n\t\tidx 98\n\t\tfnt \"Missing Font Name\"\n\tFin\n"     // missing font: scale 100
      "\tDeb\n\t\tidx 46\n\t\tfnt \"DejaVu Sans\"\n\tFin\n"           // no Ec: the default scale
      "FinJeu\nDebutJeu\n\tPoids 6\nFinJeu\n";
  LitJeuOctets(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), set);
  EXPECT_TRUE(set->native);
  EXPECT_EQ(set->poids, 6);  // a second section overrides the first
  const CaractereJeu& sharp = set->entrees[35];
  EXPECT_STREQ(sharp.fnt, "DejaVu Sans");
  EXPECT_EQ(sharp.glyph, 65);
  EXPECT_EQ(sharp.dX, -20);
  EXPECT_EQ(sharp.dY, 8);
  EXPECT_EQ(sharp.scale, 150);
  // The block without idx had only idxf 70; its glyph number must not serve as the entry's code.
  EXPECT_EQ(set->entrees[70].fnt[0], 0);
  // 400 - 256 is 144, the entry an index cut to one byte would have reached.
  EXPECT_EQ(set->entrees[144].fnt[0], 0);  // 400 did not wrap onto another code
  EXPECT_EQ(set->entrees[98].scale, 100);
  // Works on a copy, because CalculeEchelleCaractere takes a pointer it may write through and the
  // set's own entry is what is being compared.
  CaractereJeu dot = set->entrees[46];
  EXPECT_EQ(set->entrees[46].scale, CalculeEchelleCaractere(&dot, false));
  EXPECT_NE(set->entrees[46].scale, 0);
  // One missing font is enough for false. Its name goes into policesManquantes, and its entry has
  // font number -1 while the others have a real one.
  EXPECT_FALSE(VerifiePolicesJeu(set));
  EXPECT_STREQ(set->policesManquantes, "Missing Font Name");
  EXPECT_EQ(set->entrees[98].fontNumber, -1);
  EXPECT_NE(set->entrees[35].fontNumber, -1);
  IxelDisposePtr(reinterpret_cast<Ptr>(set));
}

// Writes a set, looks at the text, then reads it back into a fresh set. Entry 35 must survive the
// trip, while the change to entry 36 is lost and comes back as 0.
TEST(JeuxCaracteres, WriterKeepsOnlyChangedEditableEntries) {
  testsupport::TempFolder dir;
  JeuCaracteres* set = Fresh();
  set->systeme = 1;
  set->poids = 2;
  std::snprintf(set->entrees[35].fnt, 32, "DejaVu Sans");
  set->entrees[35].glyph = 66;
  set->entrees[35].dX = 5;
  set->entrees[36].dX = 9;   // not an editable code: not written
  set->entrees[207].scale = 0;  // fresh
  std::string path = dir.Sub("out.set");
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_TRUE(EcritJeu(set, f));
  // Closing flushes the buffered text, so it has to come before the file is read back.
  std::fclose(f);
  std::string text = Read(path);
  EXPECT_EQ(text.find("idx 36"), std::string::npos) << text;
  EXPECT_EQ(text.find("idx 207"), std::string::npos);
  EXPECT_NE(text.find("Systeme"), std::string::npos);
  EXPECT_EQ(text.find("Native"), std::string::npos);
  JeuCaracteres* back = Fresh();
  LitJeuOctets(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), back);
  EXPECT_EQ(back->poids, 2);
  EXPECT_STREQ(back->entrees[35].fnt, "DejaVu Sans");
  EXPECT_EQ(back->entrees[35].glyph, 66);
  EXPECT_EQ(back->entrees[35].dX, 5);
  EXPECT_EQ(back->entrees[36].dX, 0);
  IxelDisposePtr(reinterpret_cast<Ptr>(set));
  IxelDisposePtr(reinterpret_cast<Ptr>(back));
}

TEST(JeuxCaracteres, UserSetReplacesTheInstalledOneAndTheListSorts) {
  testsupport::TempFolder dir;
  std::string install = dir.MakeFolder("install"), user = dir.MakeFolder("user");
  Write(install + "/Jazz.set", "DebutJeu\n\tPoids 1\nFinJeu\n");
  Write(install + "/Heavy.set", "DebutJeu\n\tPoids 9\nFinJeu\n");
  Write(install + "/Broken.set", "DebutJeu\n\tPoids 9\n\tNative\n\tDeb\n\t\tidx 35\n\t\tfnt \"No Such Font\"\n\tFin\nFinJeu\n");
  Write(install + "/Native.set", "DebutJeu\n\tPoids 9\n\tNative\nFinJeu\n");
  Write(user + "/JAZZ.set", "DebutJeu\n\tPoids 1\n\tDeb\n\t\tidx 35\n\t\tdX 40\n\tFin\nFinJeu\n");
  Write(user + "/A set name that is far longer than thirty one characters.set", "DebutJeu\nFinJeu\n");
  // The list of sets is shared by the whole program and may already hold some, so the test counts
  // from here.
  int16_t before = NbJeux();
  // ChargeFichierJeu is given bare file names, so the current folder decides which file is read.
  ASSERT_TRUE(ChangeToFolderPath(install.c_str()));
  for (const char* n : {"Jazz.set", "Heavy.set", "Broken.set", "Native.set"}) ChargeFichierJeu(n);
  ASSERT_TRUE(ChangeToFolderPath(user.c_str()));
  ChargeFichierJeu("JAZZ.set");
  ChargeFichierJeu("A set name that is far longer than thirty one characters.set");
  // Six files give five new sets, because JAZZ.set takes the place of Jazz.set: names are compared
  // without regard to case.
  EXPECT_EQ(NbJeux(), before + 5);
  int16_t jazz = ChercheJeu("jazz");
  ASSERT_GE(jazz, 0);
  EXPECT_EQ(GetJeu(jazz)->entrees[35].dX, 40);  // the user's content
  EXPECT_GE(ChercheJeu("A set name that is far longer t"), 0);  // cut to 31 characters
  // Sorting moves the sets, so indexes found earlier, such as jazz, no longer hold and each set is
  // looked up again.
  TrieJeux();
  // Heavier first; at equal weight native first, then complete before missing fonts.
  int16_t native = ChercheJeu("Native"), broken = ChercheJeu("Broken"), heavy = ChercheJeu("Heavy");
  EXPECT_LT(native, broken);
  EXPECT_LT(broken, heavy) << "native before non-native";
  EXPECT_LT(heavy, ChercheJeu("Jazz"));
  EXPECT_STREQ(GetNomJeu(-1), "");
  EXPECT_STREQ(GetNomJeu(NbJeux()), "");
  // A new set is a fresh one, never the bytes of a slot.
  int16_t added = AjouteJeu("Brand new");
  ASSERT_GE(added, 0);
  EXPECT_EQ(GetJeu(added)->entrees[200].code, 200);
  EXPECT_EQ(GetJeu(added)->entrees[200].glyph, 200);
  EXPECT_EQ(GetJeu(added)->poids, 0);
  // Adding a name that exists in another letter case answers the existing index and makes no
  // second set.
  EXPECT_EQ(AjouteJeu("BRAND NEW"), added);
}

TEST(JeuxCaracteres, StartUpLoadsTheFontsAndSetsOfBothFolders) {
  testsupport::TempFolder dir;
  std::string app = dir.MakeFolder("app");
  for (const char* f : {"Wixel", "Fonts", "Data", "Rsrc", "ZOVurev", "Models", "Staves"}) dir.MakeFolder("app/" + std::string(f));
  std::string script = testsupport::SourceDir() + "/tests/support/make_test_font.py";
  // The font is generated on the spot, so its name is known not to come from the system's own
  // fonts; this needs Python 3 at that path.
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", script, app + "/Fonts/Installed Box.ttf", "Installed Box", "41", "26"}), 0);
  Write(app + "/Fonts/Folk.set", "DebutJeu\n\tPoids 1\n\tDeb\n\t\tidx 35\n\t\tfnt \"Installed Box\"\n\tFin\nFinJeu\n");
  Write(app + "/Fonts/Plain.set", "DebutJeu\n\tPoids 1\nFinJeu\n");
  const char* wixel = std::getenv("WIXEL");
  std::string savedWixel = wixel ? wixel : "";
  unsetenv("WIXEL");
  setenv("XDG_CONFIG_HOME", dir.MakeFolder("config").c_str(), 1);
  std::string savedHome = std::getenv("HOME");
  setenv("HOME", dir.MakeFolder("home").c_str(), 1);
  // Nothing passed to InitDossiersInstallation names the app folder, so it has to be the current
  // folder by then.
  ASSERT_TRUE(ChangeToFolderPath(app.c_str()));
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  // The user's set of the same name, in another letter case, replaces the installed one.
  ASSERT_EQ(VaDossierFontsUtilisateur(), noErr);
  // The previous call moved into the user's Fonts folder, so CurrentFolder now gives that path.
  Write(CurrentFolder() + "FOLK.set", "DebutJeu\n\tPoids 1\n\tDeb\n\t\tidx 35\n\t\tdX 7\n\tFin\nFinJeu\n");
  ChargePolicesTrueType();
  int16_t number = 0;
  EXPECT_TRUE(GetFNumExact("Installed Box", &number));
  int16_t before = NbJeux();
  ChargeJeux();
  // Three set files make two sets, Folk and Plain, since FOLK.set replaces Folk.set.
  EXPECT_EQ(NbJeux(), before + 2);
  int16_t folk = ChercheJeu("folk");
  ASSERT_GE(folk, 0);
  EXPECT_EQ(GetJeu(folk)->entrees[35].dX, 7);
  // The user's file replaces the whole set and is not merged into it: it names no font, so the
  // installed file's "Installed Box" is gone.
  EXPECT_EQ(GetJeu(folk)->entrees[35].fnt[0], 0);
  // Storing a changed set writes it to the user's Fonts folder; a name with a folder
  // separator is refused.
  JeuCaracteres* travail = Fresh();
  std::snprintf(travail->nom, sizeof travail->nom, "Stored");
  travail->modifie = 1;
  travail->entrees[35].dX = 3;
  EXPECT_GE(EnregistreJeu(travail), 0);
  // A successful store clears the changed mark, which is why the test sets it again before the
  // second attempt.
  EXPECT_EQ(travail->modifie, 0);
  EXPECT_NE(Read(CurrentFolder() + "Stored.set").find("dX 3"), std::string::npos);
  std::snprintf(travail->nom, sizeof travail->nom, "../Escaped");
  travail->modifie = 1;
  EnregistreJeu(travail);
  // Looks one folder up, where the name "../Escaped" would have put the file.
  EXPECT_FALSE(FileExists((CurrentFolder() + "../Escaped.set").c_str()));
  IxelDisposePtr(reinterpret_cast<Ptr>(travail));
  if (!savedWixel.empty()) setenv("WIXEL", savedWixel.c_str(), 1);
  setenv("HOME", savedHome.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  OublieDossiersInstallation();
  // Leaves the temporary folder, so later tests do not start from a current folder inside it.
  ChangeToFolderPath("/tmp");
}

// The second argument of NotePoliceManquante picks the list: false for unknown fonts, true for
// substituted ones. Each list has its own setting, and a name noted while that setting is off is
// dropped, not kept for later.
TEST(JeuxCaracteres, TroubleListsOfAScoreRead) {
  // Nothing is noted while the general settings keep the warnings off (their default).
  ReglagesGeneraux().previentFonteInconnue = 0;
  ReglagesGeneraux().previentFonteSubstitues = 0;
  EffaceManquesPolices();
  NotePoliceManquante("Times", false);
  NotePoliceManquante("Arial", true);
  EXPECT_STREQ(GetPolicesInconnues(), "");
  EXPECT_STREQ(GetPolicesSubstituees(), "");
  ReglagesGeneraux().previentFonteInconnue = 1;
  ReglagesGeneraux().previentFonteSubstitues = 1;
  NotePoliceManquante("Times", false);
  NotePoliceManquante("times", false);  // any case: once
  NotePoliceManquante("Arial", true);
  EXPECT_STREQ(GetPolicesInconnues(), "Times");
  EXPECT_STREQ(GetPolicesSubstituees(), "Arial");
  // The forty names come to 550 characters even without separators (10 of 13 and 30 of 14), so the
  // list has to stop short to stay within 252.
  for (int i = 0; i < 40; ++i) AjoutePoliceManquante(("Font number " + std::to_string(i)).c_str(), false);
  EXPECT_LE(std::string(GetPolicesInconnues()).size(), 252u);
  // The first argument governs unknown fonts and the second substituted ones. The values go into
  // the general settings, so after this only Arial is noted.
  SetAvertissementsPolices(false, true);
  EXPECT_EQ(ReglagesGeneraux().previentFonteInconnue, 0);
  EffaceManquesPolices();
  NotePoliceManquante("Times", false);
  NotePoliceManquante("Arial", true);
  EXPECT_STREQ(GetPolicesInconnues(), "");
  EXPECT_STREQ(GetPolicesSubstituees(), "Arial");
  // Switches both warnings off again, their default, for the tests that follow.
  SetAvertissementsPolices(false, false);
}

}  // namespace
