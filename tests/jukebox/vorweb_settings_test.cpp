// The VorWeb export settings: the defaults of a fresh record and of an export without
// settings, flags as the settings file spells them, the text written and read back, and the
// file kinds by extension.
#include "jukebox/VorWebSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "jukebox/VorWebExport.h"
#include "support/FilesAndPrograms.h"
#include "support/TestEnvironment.h"

namespace {

// Checks settings records by filling them in three ways, from InitReglagesVorWeb, from
// ReglagesVorWebSansFichier and from text, and comparing fields or whole records. The text tests
// go through LitTexteReglagesVorWeb, which starts from the defaults and then applies the keys it
// finds between Debut and Fin. The remaining tests cover the date and command texts and the file
// kind found from a name. No state passes from one test to another.
TEST(VorWebSettings, FreshAndNoSettingsDefaultsDiffer) {
  ReglagesVorWeb r;
  InitReglagesVorWeb(&r);
  EXPECT_EQ(r.exportMp3, 1);
  EXPECT_EQ(r.embedVOR, 1);
  EXPECT_EQ(r.exportQuality, 2);
  EXPECT_EQ(r.autoGroups, 0);
  EXPECT_EQ(r.exportOgg, 0);
  EXPECT_TRUE(WantsAudioVorWeb(r));
  EXPECT_TRUE(WantsEmbeddingVorWeb(r));
  const ReglagesVorWeb s = ReglagesVorWebSansFichier();
  EXPECT_EQ(s.embedVOR, 0);
  EXPECT_EQ(s.exportQuality, 1);
  EXPECT_EQ(s.autoGroups, 2);
  EXPECT_EQ(s.embedOriginal, 1);
  EXPECT_FALSE(CompareReglagesVorWeb(r, s));
}

TEST(VorWebSettings, FlagsReadAsTheFileSpellsThem) {
  struct Cas {
    const char* token;
    // A flag is set by 1, TRUE or true; other words and numbers, even yes and 2, read as 0 rather
    // than as an error.
    uint8_t set;
  } cas[] = {{"1", 1}, {"TRUE", 1}, {"true", 1}, {"0", 0}, {"yes", 0}, {"false", 0}, {"2", 0}};
  for (const Cas& c : cas) {
    ReglagesVorWeb r;
    ASSERT_TRUE(LitTexteReglagesVorWeb(std::string("Debut\n\texportOgg ") + c.token + "\n\tmetronome " + c.token +
                                           "\nFin\n",
                                       &r));
    EXPECT_EQ(r.exportOgg, c.set) << c.token;
    EXPECT_EQ(r.metronome, c.set) << c.token;
    EXPECT_EQ(r.exportMp3, 1) << "an absent key keeps its default";
  }
}

TEST(VorWebSettings, TheWrittenTextReadsBackTheSameRecord) {
  ReglagesVorWeb r;
  InitReglagesVorWeb(&r);
  // The values differ from what a plain default record would give, so a key lost in writing or
  // reading shows up. They include a negative number and a second picture slot with the first left
  // alone.
  r.exportMp3 = 0;
  r.exportWav = 1;
  r.embedPDF = 1;
  r.unmerge = 1;
  r.exportQuality = 3;
  r.autoGroups = -1;
  r.pictures[1].flag = 1;
  // The blank in the path checks that a file name is read to its end and not cut at the first
  // space.
  std::snprintf(r.pictures[1].fileName, sizeof r.pictures[1].fileName, "/home/me/paper one.png");
  std::snprintf(r.commands, sizeof r.commands, "speed=120;loop=yes;");
  const std::string texte = TexteReglagesVorWeb(r);
  ReglagesVorWeb lu;
  ASSERT_TRUE(LitTexteReglagesVorWeb(texte, &lu));
  EXPECT_TRUE(CompareReglagesVorWeb(r, lu)) << texte;
  EXPECT_STREQ(lu.pictures[1].fileName, "/home/me/paper one.png");
  EXPECT_STREQ(lu.commands, "speed=120;loop=yes;");

  // Every section is read into the same record; keys of other names are skipped.
  ASSERT_TRUE(LitTexteReglagesVorWeb("Debut\n\tunknownKey 7\n\texportWav 1\nFin\nDebut\n\tembedMID 1\nFin\n", &lu));
  // Set in the first section and still set after the second, so a new Debut does not reset the
  // record.
  EXPECT_EQ(lu.exportWav, 1);
  EXPECT_EQ(lu.embedMID, 1);
  // Without a Debut the text is refused, but the record has still been reset: exportWav, 1 a
  // moment ago, is back to 0.
  EXPECT_FALSE(LitTexteReglagesVorWeb("exportWav 1\n", &lu));
  EXPECT_EQ(lu.exportWav, 0);
}

// The installed settings files are the defaults of a fresh record.
TEST(VorWebSettings, TheInstalledSetupFilesHoldTheDefaults) {
  ReglagesVorWeb defauts;
  InitReglagesVorWeb(&defauts);
  // A default changed in InitReglagesVorWeb has to change in these four files too, or the
  // comparison fails.
  for (const char* n : {"VorWebTessaro.setup", "VorWebJukebox.setup", "VorWebDrel.setup", "VorWebVorScript.setup"}) {
    const std::string texte = testsupport::ReadFileText(testsupport::SourceDir() + "/resources/Data/" + n);
    ReglagesVorWeb r;
    ASSERT_TRUE(LitTexteReglagesVorWeb(texte, &r)) << n;
    EXPECT_TRUE(CompareReglagesVorWeb(r, defauts)) << n;
  }
}

TEST(VorWebSettings, HeaderTextsOfTheDateAndThePlayerCommands) {
  std::tm tm{};
  tm.tm_mday = 5;
  // tm counts months from 0 and years from 1900, so 2 and 124 give 3 and 2024. Day and month are
  // not padded, while the time has two digits throughout.
  tm.tm_mon = 2;
  tm.tm_year = 124;
  tm.tm_hour = 9;
  tm.tm_min = 7;
  tm.tm_sec = 3;
  EXPECT_EQ(DateVorWeb(tm), "5/3/2024 09:07:03");
  ReglagesVorWeb r;
  InitReglagesVorWeb(&r);
  // The keyboard command comes from seeKeyboard, which is on in a fresh record. With it off, the
  // record's own commands come out unchanged.
  EXPECT_EQ(CommandesVorWeb(r), "keyboard=yes;");
  std::snprintf(r.commands, sizeof r.commands, "speed=80;");
  r.seeKeyboard = 0;
  EXPECT_EQ(CommandesVorWeb(r), "speed=80;");
}

TEST(VorWebSettings, FileKindsByExtension) {
  struct Cas {
    const char* name;
    OSType kind;
    // Letter case is ignored and bak counts as vor. A dot in a folder name is no extension, so
    // /dir.vor/song is unknown, and the text is set in that case too.
    const char* text;
  } cas[] = {{"song.MU3", FourCC("Fvor"), "vor"}, {"song.bak", FourCC("Fvor"), "vor"},
             {"/a.b/song.mid", FourCC("Fmid"), "mid"}, {"song.abc", FourCC("Unkn"), "???"},
             {"song", FourCC("Unkn"), "???"},        {"/dir.vor/song", FourCC("Unkn"), "???"}};
  for (const Cas& c : cas) {
    const char* t = nullptr;
    EXPECT_EQ(FileKindVorWeb(c.name, &t), c.kind) << c.name;
    EXPECT_STREQ(t, c.text) << c.name;
  }
}

}  // namespace
