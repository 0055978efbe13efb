/*
 * Checks how the toolkit picks its language and swaps the resource file that holds the texts. The
 * language and its open file are shared by the whole process, so tests that switch end in English,
 * and those that change LANG or WIXEL put the old value back. The last test reads texts from the
 * open language file to compare two translations.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

// Keeps LANG for the life of a test and puts it back on leaving the scope. had tells an unset
// variable from an empty one; the text is copied because a later setenv may invalidate getenv's
// pointer.
struct LangVariable {
  std::string saved;
  bool had;
  LangVariable() {
    const char* v = getenv("LANG");
    had = v != nullptr;
    if (v) saved = v;
  }
  ~LangVariable() {
    if (had) setenv("LANG", saved.c_str(), 1);
    else unsetenv("LANG");
  }
};

}  // namespace

TEST(ToolkitLanguage, SystemLanguageFromTheFirstTwoLettersOfLang) {
  LangVariable keep;
  const struct {
    const char* lang;  // null: unset
    uint16_t number;
  } cases[] = {{"fr_FR.UTF-8", 0}, {"FR_fr", 1}, {nullptr, 1}, {"f", 1},   {"de_DE", 3},
               {"dl", 3},          {"ja_JP", 5}, {"jp", 5},    {"ar", 8},  {"C", 1},
               {"nl_BE", 7},       {"pt", 6},    {"it", 2},    {"es", 4}};
  // Case counts: fr gives 0 but FR falls to 1, which is also the answer for an unset or too short
  // value.
  for (const auto& c : cases) {
    if (c.lang) setenv("LANG", c.lang, 1);
    else unsetenv("LANG");
    EXPECT_EQ(IxelGetSystemLanguage(), c.number) << (c.lang ? c.lang : "(unset)");
  }
}

TEST(ToolkitLanguage, SwitchingLanguageSwapsTheLanguageFile) {
  IxelSetLanguage(kLanguageFrench);
  EXPECT_EQ(IxelGetLanguage(), kLanguageFrench);
  int16_t french = IxelGetLanguageResFile();
  ASSERT_GT(french, 0);
  EXPECT_EQ(FindResFileByName("WLang.rsr"), french);
  IxelSetLanguage(kLanguageFrench);  // the same language opens nothing
  EXPECT_EQ(IxelGetLanguageResFile(), french);

  IxelSetLanguage(3);
  // -1: the switch has closed the French file.
  EXPECT_EQ(FindResFileByName("WLang.rsr"), -1);
  int16_t other = IxelGetLanguageResFile();
  ASSERT_GT(other, 0);
  EXPECT_EQ(FindResFileByName("WLangUS.rsr"), other);
  EXPECT_FALSE(IsLanguageJapanese());
  IxelSetLanguage(kLanguageJapanese);
  EXPECT_TRUE(IsLanguageJapanese());
  EXPECT_GT(IxelGetLanguageResFile(), 0);
  IxelSetLanguage(kLanguageEnglish);
}

TEST(ToolkitLanguageDeathTest, MissingSystemFileEndsTheStartWithAFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TempFolder empty;
  std::string saved = getenv("WIXEL") ? getenv("WIXEL") : "";
  setenv("WIXEL", (empty.path + "/").c_str(), 1);
  // EXPECT_EXIT runs the start in a child process, so its exit doesn't end the test run.
  EXPECT_EXIT(StartToolkitResources(), ::testing::ExitedWithCode(1), "");
  // Only the language files missing: the start fails too.
  std::filesystem::copy_file(saved + "/WInit.rsr", empty.Sub("WInit.rsr"));
  EXPECT_EXIT(StartToolkitResources(), ::testing::ExitedWithCode(1), "");
  setenv("WIXEL", saved.c_str(), 1);
}

#include "toolkit/strings/StringLists.h"

namespace {

// The printf conversions of a text, in order ("%s%hd" for "path '%s' error : %hd").
std::string Conversions(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    // Flags, width and precision are passed over up to the first letter but stay in the result, so
    // "%5.2lf" is kept whole. The cast matters for accented bytes, which can be negative as char
    // and aren't valid for isalpha.
    const char* end = p + 1;
    while (*end && !std::isalpha(static_cast<unsigned char>(*end))) ++end;
    while (*end == 'h' || *end == 'l') ++end;
    if (*end) ++end;
    out.append(p, end);
    // The loop's ++p then lands on end, also when the text stops after a lone %.
    p = end - 1;
  }
  return out;
}

// Text index of the selector's list -1000 in the language file open now ("" when missing).
std::string SelectorListText(int16_t index) {
  char text[256];
  return GetIndString(text, -1000, index) ? text : "";
}

TEST(ToolkitLanguage, SelectorTextsOfBothLanguagesHoldTheSameConversions) {
  IxelSetLanguage(kLanguageEnglish);
  EXPECT_EQ(SelectorListText(3), "OK");
  EXPECT_EQ(SelectorListText(124), "Can't select path '%s' error : %hd");
  std::vector<std::string> english;
  // The English texts are copied before the switch, which closes their file.
  for (int16_t i = 1; i <= 130; ++i) english.push_back(SelectorListText(i));
  IxelSetLanguage(kLanguageFrench);
  EXPECT_EQ(SelectorListText(2), "Annuler");
  for (int16_t i = 1; i <= 130; ++i) {
    std::string french = SelectorListText(i);
    EXPECT_EQ(french.empty(), english[i - 1].empty()) << i;
    EXPECT_EQ(Conversions(french.c_str()), Conversions(english[i - 1].c_str())) << i;
  }
  IxelSetLanguage(kLanguageEnglish);
}

}  // namespace
