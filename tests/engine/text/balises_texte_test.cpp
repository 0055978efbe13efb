/*
 * Checks the path between bracket-tagged text and a styled edit record in both directions. Reading
 * a tagged string fills the record with plain text and styles and hands the alignment back
 * separately; writing walks the record and produces tags again. The last test runs the whole loop
 * through the markup editor, with a dialog hook in place of the user. The fixture's font table
 * must be filled first, since font tags go by name while styles hold numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/DialogHooks.h"
#include "engine/layout/PageLayout.h"
#include "engine/text/BalisesTexte.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/TextEditFixture.h"

namespace {

struct Balises : testing::Test {
  void SetUp() override {
    FontEntry serif{14, "Serif", 0}, sans{5, "Sans", 0};
    AddFontEntry(&serif);
    AddFontEntry(&sans);
    SetZoomResolution(72);
  }
  void TearDown() override { DisposeFontTable(); }

  static TextStyle At(TEHandle te, int32_t offset) {
    TextStyle s{};
    TEGetStyle(offset, &s, nullptr, nullptr, te);
    return s;
  }
};

TEST_F(Balises, ReadingSetsFacesSizesColoursAndAlignment) {
  struct Case {
    const char* tagged;
    const char* text;
    int32_t probe;  // offset whose style is checked
    uint8_t face;
    int16_t size;
    uint16_t red;
    int16_t alignment;
  };
  // Faces add up as bits: italic 2 and underline 4 give the 6 expected after [i][u]. Tag names are
  // case-sensitive, so [B] is dropped without making the text bold. Unknown tags, a negative size
  // and an unclosed tag vanish from the text and leave the style alone, and an unknown align value
  // keeps the earlier one.
  const Case cases[] = {
      {"[b]Hi[/b] there", "Hi there", 1, 1, 16, 0, 0},
      {"[b]Hi[/b] there", "Hi there", 3, 0, 16, 0, 0},
      {"[[b]", "[b]", 1, 0, 16, 0, 0},
      {"[size 24][color FF0000]x", "x", 0, 0, 24, 0xFF00, 0},
      {"a[align justify]b", "ab", 0, 0, 16, 0, 2},
      {"[align right][align middle]x", "x", 0, 0, 16, 0, -1},
      {"[shadow]x[i][u]y", "xy", 1, 6, 16, 0, 0},
      {"[B]x[size -3][size 9", "x", 0, 0, 16, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tagged);
    tefixture::Record record("", 200, true);
    // 99 is no alignment in the table, so a call that failed to write the result would show up
    // even where 0 is expected.
    int16_t alignment = 99;
    AppliqueBalisesTexte(record.get(), c.tagged, &alignment);
    EXPECT_EQ(record.text(), c.text);
    TextStyle s = At(record.get(), c.probe);
    EXPECT_EQ(s.face, c.face);
    EXPECT_EQ(s.size, c.size);
    EXPECT_EQ(s.color.red, c.red);
    EXPECT_EQ(s.font, 14);
    EXPECT_EQ(alignment, c.alignment);
  }
}

TEST_F(Balises, AFontTagPicksTheNamedFontAndAnEmptyTextClearsTheRecord) {
  tefixture::Record record("old", 200, true);
  int16_t alignment = 5;
  AppliqueBalisesTexte(record.get(), "", &alignment);
  EXPECT_EQ(record.text(), "");
  EXPECT_EQ(alignment, 0);
  AppliqueBalisesTexte(record.get(), "a[font Sans]b[font Nothing]c", &alignment);
  EXPECT_EQ(At(record.get(), 0).font, 14);
  EXPECT_EQ(At(record.get(), 1).font, 5);
  // An unknown font name keeps the font in force, here Sans from the tag before, and does not fall
  // back to Serif.
  EXPECT_EQ(At(record.get(), 2).font, 5);
}

TEST_F(Balises, WritingGivesTheFullStateFirstThenOnlyChanges) {
  tefixture::Record record("", 200, true);
  AppliqueBalisesTexte(record.get(), "[font Sans][size 12][color 000000]x", nullptr);
  char out[256];
  // Alignment 7 has no tag, so none is written. The result counts bytes without the final zero: 12
  // for the three face tags, 11 for the font, 9 for the size, 14 for the colour and 1 for x make
  // 47.
  EXPECT_EQ(ConvertitTexteEnBalises(out, record.get(), 7, sizeof out), 47);
  EXPECT_STREQ(out, "[/b][/i][/u][font Sans][size 12][color 000000]x");
  ConvertitTexteEnBalises(out, record.get(), 1, sizeof out);
  EXPECT_STREQ(out, "[align center][/b][/i][/u][font Sans][size 12][color 000000]x");

  tefixture::Record mixed("", 200, true);
  const char* tagged = "[align right][b][i][u][font Sans][size 12][color 102030]a[/b][[b[/i][/u][size 9]c";
  int16_t alignment = 0;
  AppliqueBalisesTexte(mixed.get(), tagged, &alignment);
  EXPECT_EQ(alignment, -1);
  ConvertitTexteEnBalises(out, mixed.get(), alignment, sizeof out);
  EXPECT_STREQ(out, "[align right][b][i][u][font Sans][size 12][color 102030]a[/b][[b[/i][/u][size 9]c");

  // A piece that does not fit is left out whole.
  EXPECT_EQ(ConvertitTexteEnBalises(out, mixed.get(), alignment, 70), 64);
  // The text up to here takes 64 bytes. [/i] alone would end at 68, yet nothing of the run
  // [/i][/u][size 9] is written, so the output never stops between changes that belong to one
  // place.
  EXPECT_STREQ(out, "[align right][b][i][u][font Sans][size 12][color 102030]a[/b][[b");

  tefixture::Record empty("", 200, true);
  EXPECT_EQ(ConvertitTexteEnBalises(out, empty.get(), 1, sizeof out), 0);
  EXPECT_STREQ(out, "");
}

// The opening bracket counts towards the 256 bytes: it and 255 z's are dropped, which leaves 45 of
// the 300. The size includes the final zero, so size 4 keeps three characters.
TEST_F(Balises, RetireCrochetsDropsBracketedParts) {
  const struct {
    std::string in, out;
    int32_t size;
  } cases[] = {
      {"a[x]b[[c", "ab[c", 64},
      {"end[", "end", 64},
      {"a[" + std::string(300, 'z'), "a" + std::string(45, 'z'), 64},  // a part ends after 256 bytes
      {"abcdef", "abc", 4},
  };
  for (const auto& c : cases) {
    char out[64];
    RetireCrochets(c.in.c_str(), out, c.size);
    EXPECT_EQ(std::string(out), c.out) << c.in;
  }
}

TEST_F(Balises, TheMarkupEditorWritesTheEditedRecordBack) {
  InstallDialogHooks(DialogHooks{.editionTexte = [](const DialogueTexteStyle* params, TEHandle te, int16_t* alignment) -> int16_t {
    EXPECT_EQ(params->longueurMax, 8192);
    EXPECT_TRUE(params->controle(te, 0, 100));
    // Eight bare characters and a zero would fit in 10, so the refusal shows that more than the
    // plain text is counted.
    EXPECT_FALSE(params->controle(te, 0, 10));
    TESetSelect(0, 2, te);
    TextStyle bold{14, 1, 16, {}, 0};
    TESetStyle(kTEStyleAll, &bold, false, te);
    *alignment = 2;
    return 1;
  }});
  char buffer[128] = "Hi there";
  EXPECT_EQ(EditeTexteBalise("t", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "[align justify][b][/i][/u][font Serif][size 16][color 000000]Hi[/b] there");
  // Without a hook the editor returns 2 and must leave the buffer exactly as the first call wrote
  // it.
  InstallDialogHooks(DialogHooks{});
  EXPECT_EQ(EditeTexteBalise("t", buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, "[align justify][b][/i][/u][font Serif][size 16][color 000000]Hi[/b] there");
}

}  // namespace
