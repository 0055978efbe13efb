// Singing-language codes both ways, with the unsigned 16-bit formula and the table's codes,
// and the fragment list's text round trip.
#include <gtest/gtest.h>

#include <string>

#include "engine/score/ParamVoix.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

TEST(LanguageCodes, TableFormulaAndUnknownTexts) {
  struct Case {
    const char* code;
    uint16_t number;
  };
  // Codes outside the table follow ((c0 * 26 + c1) * 26 + c2) * 3 + digit, with letters counted
  // from a: aab-2 is 1 * 3 + 2 = 5, and zzz-2 is 17575 * 3 + 2 = 52727. Text of the wrong form
  // gives 0, the same number as aaa-0.
  const Case cases[] = {
      {"fre-0", 1}, {"eng-0", 3}, {"oci-0", 11}, {"aaa-0", 0}, {"aab-2", 5}, {"zzz-2", 52727},
      // Bytes below 'a' wrap in 16 bits.
      {"AAA-0", static_cast<uint16_t>((('A' - 'a') * 676 + ('A' - 'a') * 26 + ('A' - 'a')) * 3)},
      {"eng", 0}, {"", 0}, {"english", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageNumberFromCode(c.code), c.number) << c.code;
  EXPECT_EQ(LanguageNumberFromCode(nullptr), 0);
  char code[6];
  // Only the numbers are compared, since a number may come back as a different code than the one
  // it was first read from.
  for (const uint16_t n : {1, 3, 11, 0, 5, 52727}) {
    LanguageCodeFromNumber(n, code);
    EXPECT_EQ(LanguageNumberFromCode(code), n) << code;
  }
  LanguageCodeFromNumber(0, code);
  EXPECT_STREQ(code, "aaa-0");
  // A number can convert both ways and still be refused as a voice language, which turns it into
  // 0.
  EXPECT_EQ(ValidateVoiceLanguage(52727), 0);
  EXPECT_EQ(ValidateVoiceLanguage(3), 3);
}

TEST(FragmentLists, TextRoundTripAndEmptyList) {
  Handle list = IxelNewHandle(2 * static_cast<int32_t>(sizeof(FragmentVoix)), FourCC("test"));
  ASSERT_NE(list, nullptr);
  auto* f = reinterpret_cast<FragmentVoix*>(*list);
  f[0] = FragmentVoix{nullptr, 10, 200};
  f[1] = FragmentVoix{nullptr, 300, 40};
  Handle text = FragmentListToText(list, 2);
  ASSERT_NE(text, nullptr);
  // The length comes from the handle, so no terminating 0 is needed.
  const std::string s(*text, static_cast<size_t>(IxelGetHandleSize(text)));
  EXPECT_EQ(s, "FragmentListStart\nFragment 10 200\nFragment 300 40\nFragmentListEnd\n");
  int16_t count = 0;
  Handle back = FragmentListFromText(s.data(), static_cast<int32_t>(s.size()), &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(reinterpret_cast<FragmentVoix*>(*back)[1].debut, 300);
  IxelDisposeHandle(back);
  // Lines outside a section and malformed lines are passed over.
  const std::string junk = "Fragment 1 2\nFragmentListStart\nFragment x\nFragmentListEnd";
  // count still holds 2 from the previous call, so the 0 below shows that it is written even when
  // nothing is found.
  back = FragmentListFromText(junk.data(), static_cast<int32_t>(junk.size()), &count);
  EXPECT_EQ(count, 0);
  IxelDisposeHandle(back);
  IxelDisposeHandle(text);
  // No list gives an empty handle, not null and without the start and end lines.
  text = FragmentListToText(nullptr, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(IxelGetHandleSize(text), 0);
  IxelDisposeHandle(text);
  IxelDisposeHandle(list);
}

}  // namespace
