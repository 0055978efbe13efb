/*
 * Checks how font names and numbers resolve to installed families, and which characters those
 * families cover. The font table is built once by the environment in TextFixture.h, from the test
 * fonts and two generated symbol fonts. The table, the preferences and the substitution rows are
 * shared by the tests, and some tests add to them. Counts are therefore compared with a value
 * taken just before, not with fixed totals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TextFixture.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/platform/IxelFontBackend.h"

namespace {

// A null name becomes "(none)", since a std::string can't be built from a null pointer.
std::string NameOf(int16_t number) {
  const char* name = FontIDToName(number);
  return name ? name : "(none)";
}

TEST(FontTable, ClassicNumbersResolveToInstalledFamilies) {
  const struct {
    int16_t number;
    const char* family;
  } cases[] = {
      {0, "DejaVu Sans"},  // "Ubuntu" is not installed
      {1, "DejaVu Sans"},
      {3, "DejaVu Sans"},
      {13, "FreeSans"},
      {20, "FreeSerif"},
      {14, "FreeMono"},
      {static_cast<int16_t>(0xE200), "DejaVu Sans"},
      {static_cast<int16_t>(0xE100), "FreeSerif"},
      {static_cast<int16_t>(0xE281), "FreeSans"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameOf(c.number), c.family) << c.number;
  // An unknown number and an unknown name give the default entry (that of number 0).
  EXPECT_EQ(NameOf(12345), "DejaVu Sans");
  EXPECT_EQ(FontNameToID("No Such Family"), FontNameToID("DejaVu Sans"));
  // Family names are matched without regard to case.
  EXPECT_EQ(FontNameToID("freeserif"), FontNameToID("FreeSerif"));
}

TEST(FontTable, EachFamilyFilesEachStyleOnce) {
  const FontEntry* sans = FindFontEntryByName("DejaVu Sans");
  ASSERT_NE(sans, nullptr);
  ASSERT_NE(sans->variants, nullptr);
  const FontVariantList* list = *sans->variants;
  EXPECT_GE(list->count, 4);
  for (int32_t i = 0; i < list->count; ++i)
    for (int32_t j = i + 1; j < list->count; ++j)
      EXPECT_STRNE(list->variants[i].style, list->variants[j].style);
  // The metrics come from the files of the family's styles, read when first asked for.
  float m[4];
  // This call has to come before the checks on metricsPending and rangeFlags, because the font
  // files are read only on demand.
  GetFontMetrics(sans->number, m, 1000);
  EXPECT_GT(m[0], 700);
  EXPECT_GT(m[1], 150);
  EXPECT_GT(m[2], 500);
  EXPECT_EQ(sans->metricsPending, 0);
  EXPECT_TRUE(sans->rangeFlags & kRangeCyrillic);
  EXPECT_FALSE(sans->rangeFlags & kRangeHiragana);
  // A second run files nothing twice.
  int16_t count = CountFonts();
  // Saved before the second InitFontTable. Afterwards the family is looked up again instead of
  // going through the older sans and list pointers.
  int32_t variants = list->count;
  InitFontTable();
  EXPECT_EQ(CountFonts(), count);
  EXPECT_EQ((*FindFontEntryByName("DejaVu Sans")->variants)->count, variants);
  EXPECT_EQ(NameOf(0), "DejaVu Sans");
}

// The generated fonts, with 80 and 76 private-use characters, lie on either side of the limit.
TEST(FontTable, SymbolFontsNeedSeventySevenPrivateUseCharacters) {
  EXPECT_TRUE(IsSymbolFont(FontNameToID("Sym Eighty")));
  EXPECT_FALSE(IsSymbolFont(FontNameToID("Sym Seventy Six")));
  EXPECT_FALSE(IsSymbolFont(FontNameToID("DejaVu Sans")));
}

TEST(FontTable, NewFamiliesAreNumbered) {
  FontEntry plain{};
  // -1 asks for a number to be assigned. It is 1000 plus the count before the addition, so a table
  // of 40 families would give 1040.
  plain.number = -1;
  std::strcpy(plain.name, "Zz Plain");
  int16_t before = CountFonts();
  ASSERT_TRUE(AddFontEntry(&plain));
  EXPECT_EQ(FontNameToID("Zz Plain"), before + 1000);

  // "My " and two letters: a number of its own, whatever the preferences say.
  SetPrefString("Fontes", "My AB", "E123");
  FontEntry my{};
  my.number = -1;
  std::strcpy(my.name, "My AB");
  ASSERT_TRUE(AddFontEntry(&my));
  // The E123 preference is not used. The number is negative as an int16_t, hence the unsigned
  // comparison.
  EXPECT_EQ(static_cast<uint16_t>(FontNameToID("My AB")), 0xEA01);

  // A family that is there already is not added again.
  ASSERT_TRUE(AddFontEntry(&my));
  // Two more, for "Zz Plain" and "My AB": the repeated call also returns true but adds no entry.
  EXPECT_EQ(CountFonts(), before + 2);
}

TEST(FontPreferences, ShortValuesAreRewritten) {
  SetPrefString("Fontes", "Arial", "E2");
  SetPrefString("Fontes", "Symbol", "E1011");
  // The rewriting happens here, so both values have to be stored first. "E2" is padded to "E200",
  // while the longer "E1011" is kept as it is.
  InitFontNumberPreferences();
  char value[32];
  GetPrefString("Fontes", "Arial", "", value, sizeof value);
  EXPECT_STREQ(value, "E200");
  GetPrefString("Fontes", "Symbol", "", value, sizeof value);
  EXPECT_STREQ(value, "E1011");
  GetPrefString("Fontes", "SQuarvel", "", value, sizeof value);
  EXPECT_STREQ(value, "F5FE");
}

TEST(FontSubstitution, NamesFromDocumentsResolveThroughFontReplace) {
  LoadFontSubstitutions(
      "# comment line\n"
      "Old Serif, FreeSerif# a family and its stand-in\r\n"
      "Times New Roman,Missing Roman, DejaVu Serif\n"
      "Lost Face, Never There\n");
  int16_t number = -1;
  char substitute[256];
  EXPECT_EQ(GetIDFontSelonNom("FreeSans", &number, substitute), 0);
  EXPECT_EQ(number, FontNameToID("FreeSans"));
  EXPECT_EQ(GetIDFontSelonNom("Old Serif", &number, substitute), 1);
  EXPECT_EQ(number, FontNameToID("FreeSerif"));
  EXPECT_STREQ(substitute, "FreeSerif");
  EXPECT_EQ(FontSubstitutionKind("Old Serif"), 1);
  EXPECT_EQ(FontSubstitutionKind("FreeSerif"), 2);
  EXPECT_EQ(FontSubstitutionKind("Lost Face"), 0);
  EXPECT_EQ(FontSubstitutionKind("Unlisted"), -1);
  // Not in the file, and a row without an installed member: the stand-in of Times New Roman.
  for (const char* name : {"Unlisted", "Lost Face"}) {
    EXPECT_EQ(GetIDFontSelonNom(name, &number, substitute), 2) << name;
    EXPECT_EQ(number, FontNameToID("DejaVu Serif")) << name;
    EXPECT_STREQ(substitute, "DejaVu Serif") << name;
  }
  // Loading replaces the earlier rows. Without the Times New Roman row the fallback still returns
  // 2, but with font number 1.
  LoadFontSubstitutions("");
  EXPECT_EQ(GetIDFontSelonNom("Unlisted", &number, substitute), 2);
  EXPECT_EQ(number, 1);
}

TEST(FontCoverage, TheFirstFamilyMappingTheCharacterIsFound) {
  char name[256] = "";
  // U+F04F is the last of the 80 characters starting at U+F000. The 76-character font ends at
  // U+F04B, so it can't be the one found.
  EXPECT_EQ(FindFontWithChar(0xF04F, 0, name, sizeof name), 1);
  EXPECT_STREQ(name, "Sym Eighty");
  EXPECT_EQ(FindFontWithChar(0x306E, 0, name, sizeof name), 1);
  EXPECT_NE(std::string(name).find("IPA"), std::string::npos) << name;
  EXPECT_EQ(FindFontWithChar(0xFFFE, 0, nullptr, 0), 0);
}

TEST(FontCoverage, DataInMemoryIsReadThroughAPrivateFile) {
  char path[4096];
  ASSERT_TRUE(FindFaceFilePath(FontNameToID("Sym Eighty"), 0, path, sizeof path));
  std::string bytes = testsupport::ReadFileText(path);
  // One bit for each 16-bit character code: 65536 / 8 = 8192 bytes. 'A' is 65, so it is bit 1 of
  // byte 8.
  static uint8_t bits[8192];
  std::memset(bits, 0, sizeof bits);
  ASSERT_TRUE(ReadFontDataCoverage(bytes.data(), static_cast<int32_t>(bytes.size()), bits));
  EXPECT_TRUE(bits[0xF000 >> 3] & 1);
  EXPECT_TRUE(bits['A' >> 3] & (1 << ('A' & 7)));
  EXPECT_FALSE(bits['a' >> 3] & (1 << ('a' & 7)));
}

TEST(FontTable, JapaneseInterfaceFontCoversKana) {
  char name[256] = "";
  // Language 1 returns 0, while language 5 returns 1 and fills in a name. Only "IPA" is looked for
  // in it, so the exact family may vary.
  EXPECT_EQ(GetLanguageFontName(1, name), 0);
  EXPECT_EQ(GetLanguageFontName(5, name), 1);
  EXPECT_NE(std::string(name).find("IPA"), std::string::npos) << name;
}

}  // namespace
