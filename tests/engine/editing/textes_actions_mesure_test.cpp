/*
 * Checks how the dollar codes in a measure action's text expand into drawable pieces, how an
 * ordinal suffix follows the program language, and how wide the drawn text is. The fixture builds
 * an action, expands it at size 72 and flattens the pieces into strings, so one comparison covers
 * their number, order, kind, text and size. The program language is a global that the tests
 * overwrite, so it is saved before each test and put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/ActionsMesure.h"
#include "engine/editing/TextesActionsMesure.h"
#include "engine/language/Messages.h"
#include "engine/layout/Zoom.h"

namespace {

class TextesActions : public ::testing::Test {
 protected:
  int16_t langue = 0;
  void SetUp() override {
    langue = LangueProgramme;
    SetZoomResolution(72);
  }
  void TearDown() override { LangueProgramme = langue; }

  // The record takes the default model first and the arguments second, so a test states just the
  // fields it cares about. A text longer than the field is cut by snprintf.
  static ActionMesure Action(const char* text, int32_t trigger = 0, int16_t parameter = 0,
                             std::vector<int> passes = {}) {
    ActionMesure a{};
    ModeleActionMesure(0, &a);
    std::snprintf(a.Text, sizeof a.Text, "%s", text);
    a.TriggerType = trigger;
    a.TriggerParameter = parameter;
    // Passes are numbered from 1 and the mask from 0: pass 3 sets TriggerMask[2]. A pass below 1
    // would write in front of the mask.
    for (int p : passes) a.TriggerMask[p - 1] = 1;
    return a;
  }
  // Each piece as "kind:text@size".
  static std::vector<std::string> Pieces(const ActionMesure& a, bool mirror = false) {
    std::vector<MorceauActionMesure> m;
    DevelopeTexteActionMesure(&a, 72, mirror, &m);
    std::vector<std::string> out;
    for (const MorceauActionMesure& p : m)
      out.push_back(std::to_string(p.genre) + ":" + p.texte + "@" + std::to_string(p.taille));
    return out;
  }
  static std::string Suffix(int32_t n) {
    char s[32];
    GetSuffixeOrdinal(n, s, sizeof s);
    return s;
  }
};

TEST_F(TextesActions, PassCountAndOrdinalSuffix) {
  // The parameter counts from 0, so 1 is shown as the second pass. The number and its suffix join
  // into a single text piece.
  const ActionMesure a = Action("$P$T", 1, 1);
  LangueProgramme = 1;
  EXPECT_EQ(Pieces(a), (std::vector<std::string>{"0:2nd time@72"}));
  LangueProgramme = 0;
  EXPECT_EQ(Pieces(a), (std::vector<std::string>{"0:2eme fois@72"}));
  // Trigger type 3 lists the passes and leaves no number for the suffix.
  EXPECT_EQ(Pieces(Action("$P$T", 3, 0, {1, 3})), (std::vector<std::string>{"0:1, 3@72"}));
  // Other trigger types show nothing.
  EXPECT_TRUE(Pieces(Action("$p$t", 4, 5)).empty());
}

TEST_F(TextesActions, SuffixesByLanguage) {
  struct Cas {
    int16_t langue;
    int32_t n;
    const char* suffix;
  };
  // English takes the suffix from the last digit except for 11 to 13, and the exception holds
  // above a hundred: 112 gives "th" although 2 and 22 give "nd". Zero has no suffix, and language
  // 8 follows the English rule for 23.
  const Cas cas[] = {
      {1, 1, "st time"},  {1, 2, "nd time"},  {1, 3, "rd time"},   {1, 4, "th time"},  {1, 11, "th time"},
      {1, 12, "th time"}, {1, 13, "th time"}, {1, 21, "st time"},  {1, 22, "nd time"}, {1, 112, "th time"},
      {1, 0, ""},         {0, 1, "ere fois"}, {0, 3, "eme fois"},  {3, 2, ".te"},      {5, 2, ""},
      {8, 23, "rd time"}, {7, 2, "e keer"},   {2, 2, "\xC2\xB0 volte"},
  };
  for (const Cas& c : cas) {
    LangueProgramme = c.langue;
    EXPECT_EQ(Suffix(c.n), c.suffix) << c.langue << " " << c.n;
  }
}

TEST_F(TextesActions, SignsCornersAndScales) {
  // A corner is a piece of its own with an empty text. The pass signs put a dot after each number,
  // and with no pass at all a lone dot remains.
  EXPECT_EQ(Pieces(Action("$[$#", 3, 0, {1, 2})), (std::vector<std::string>{"3:@72", "2:1.2.@72"}));
  EXPECT_EQ(Pieces(Action("$#", 3)), (std::vector<std::string>{"2:.@72"}));
  // A sign cuts the text around it into separate pieces, and the spaces next to it stay with the
  // text. The letter of a code may be upper or lower case.
  EXPECT_EQ(Pieces(Action("Dal Segno $S Al Coda $c")),
            (std::vector<std::string>{"0:Dal Segno @72", "1:%@72", "0: Al Coda @72", "1:\xDE@72"}));
  // A scale, a dollar, an unknown code and a closing brace for a bracket.
  EXPECT_EQ(Pieces(Action("$1.5$S$$ $q$}")), (std::vector<std::string>{"1:%@108", "0:$ @108", "4:@108"}));
  ActionMesure n = Action("No $N");
  // The action's parameter also counts from 0: 2 is printed as 3.
  n.ActionParameter = 2;
  EXPECT_EQ(Pieces(n), (std::vector<std::string>{"0:No 3@72"}));
  // Mirrored drawing reads the passes from the highest down.
  EXPECT_EQ(Pieces(Action("$P$#", 3, 0, {1, 3}), true), (std::vector<std::string>{"0:3, 1@72", "2:3.1.@72"}));
}

TEST_F(TextesActions, ExpansionStaysInItsBufferAndKeepsWholeCharacters) {
  // Nine full pass lists (53 bytes each), a letter, then two-byte characters: the run stops
  // before a character that no longer fits whole.
  std::string text;
  for (int i = 0; i < 9; ++i) text += "$P";
  text += "x";
  std::string e;
  for (int i = 0; i < 20; ++i) text += "\xC3\xA9";
  for (int i = 0; i < 16; ++i) e += "\xC3\xA9";
  std::vector<int> toutes;
  for (int p = 1; p <= 16; ++p) toutes.push_back(p);
  std::vector<MorceauActionMesure> m;
  ActionMesure a = Action(text.c_str(), 3, 0, toutes);
  DevelopeTexteActionMesure(&a, 72, false, &m);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(std::string(m[0].texte).substr(0, 53), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16");
  // The nine lists and the letter take 478 bytes and sixteen two-byte characters bring this to
  // 510. Four of the twenty are dropped whole, never half of one.
  EXPECT_EQ(std::strlen(m[0].texte), 9 * 53 + 1 + 32u);
  EXPECT_EQ(std::string(m[0].texte).substr(9 * 53 + 1), e);
  // A text of nothing but pass lists fills the buffer and no more.
  std::memset(a.Text, 0, sizeof a.Text);
  // Sixty-four lists would need 64 * 53 = 3392 bytes, so the expansion has to stop inside a list
  // and still leave room for the terminator.
  for (int i = 0; i < 64; ++i) std::memcpy(a.Text + 2 * i, "$P", 2);
  DevelopeTexteActionMesure(&a, 72, false, &m);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(std::strlen(m[0].texte), kTailleTexteActionDeveloppe - 1u);
}

TEST_F(TextesActions, CornersMeasureTheirAdvance) {
  const ActionMesure a = Action("$[$]");
  // The returned advance is checked with null for both leading arguments. The opening corner
  // counts 7 and the closing one 12; the next case confirms the 7, since a scale of 2 doubles it
  // to 14.
  EXPECT_EQ(DessineTexteActionMesure(nullptr, nullptr, &a, 72, false, false), 7 + 12);
  const ActionMesure b = Action("$2$[");
  EXPECT_EQ(DessineTexteActionMesure(nullptr, nullptr, &b, 72, false, false), 14);
  const ActionMesure vide = Action("");
  EXPECT_EQ(DessineTexteActionMesure(nullptr, nullptr, &vide, 72, false, false), 0);
}

}  // namespace
