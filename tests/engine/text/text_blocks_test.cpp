/*
 * Checks the list of text blocks a staff owns: how blocks move or vanish when bars or time ranges
 * change, how they follow events and staff size, and how lyrics are stored by bar and pass. Most
 * tests build a small score, add blocks through Free, run one operation and compare the whole list
 * or a block's fields. Times are in ticks from the start of the score, bars count from zero, and
 * heights are relative to the staff. The last test edits a block through a replaced dialog.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/layout/Zoom.h"
#include "engine/text/DessinTextes.h"
#include "engine/score/TempsEvenements.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "tests/engine/links/links_fixture.h"
#include "toolkit/encodings/IxelEncodingCodes.h"

namespace {

constexpr int32_t kMesure = 161280;  // one 4/4 bar

class TextBlocks : public LinksFixture {
 protected:
  // Appends a block whose kind is plain text unless given, and returns its index in the list.
  int16_t Free(PorteeHandle s, int32_t start, int32_t end, const char* text, int32_t kind = 0,
               int32_t top = 10, int32_t bottom = 24) {
    BlocTexte b{};
    b.debut = start;
    b.fin = end;
    b.haut = top;
    b.bas = bottom;
    b.type = kind;
    b.vue = -2;
    return SetTextBlock(s, -1, &b, text);
  }
  struct Vu {
    std::string text;
    int32_t debut, fin;
    // Lets whole lists be compared with EXPECT_EQ, so one check covers order, text and both times.
    bool operator==(const Vu&) const = default;
  };
  // Copies the list in its stored order. The texts are copied as well, so a snapshot does not
  // depend on later changes to the blocks.
  static std::vector<Vu> Contents(PorteeHandle s) {
    std::vector<Vu> v;
    for (int16_t i = 0; i < (*s)->textBlockCount; ++i) {
      const BlocTexte* b = GetBlocTexte(s, i);
      v.push_back({*b->texte, b->debut, b->fin});
    }
    return v;
  }
};

TEST_F(TextBlocks, DeletingBarsThreeAndFour) {
  MakeScore(6);
  PorteeHandle s = Staff();
  Free(s, 0, 100, "first");
  Free(s, kMesure + 5, 4 * kMesure + 7, "spans 2-5");
  Free(s, 2 * kMesure, 2 * kMesure + 10, "in 3");
  Free(s, 3 * kMesure + 40, 3 * kMesure + 90, "in 4");
  Free(s, 5 * kMesure + 1, 5 * kMesure + 9, "in 6");
  // Starts at bar index 2 and takes two bars, the third and fourth. Blocks lying inside them go,
  // and the one in bar six moves up by two bars, from 5 to 3 times kMesure. The block that begins
  // before the cut keeps both its times.
  SupprimeTextesMesures(s, 2, 2);
  EXPECT_EQ(Contents(s), (std::vector<Vu>{{"first", 0, 100},
                                          {"spans 2-5", kMesure + 5, 4 * kMesure + 7},
                                          {"in 6", 3 * kMesure + 1, 3 * kMesure + 9}}));
}

TEST_F(TextBlocks, TimeRangesAndInsertedBars) {
  MakeScore(6);
  PorteeHandle s = Staff();
  Free(s, 100, 200, "before");
  Free(s, 1000, 1500, "inside");
  Free(s, 5000, 5100, "after");
  // The cut is 1500 ticks long. A block starting inside it is kept and moved to the cut's start
  // with its length of 500, giving 500 to 1000, and a later one moves back by 1500, from 5000 to
  // 3500.
  SupprimePlageTempsTextes(s, 500, 2000, true);
  EXPECT_EQ(Contents(s), (std::vector<Vu>{{"before", 100, 200}, {"inside", 500, 1000},
                                          {"after", 3500, 3600}}));
  DecaleTextesMesures(s, 0, 1, -1);  // one bar's length from the start of bar 1
  EXPECT_EQ(Contents(s), (std::vector<Vu>{{"before", 100 + kMesure, 200 + kMesure},
                                          {"inside", 500 + kMesure, 1000 + kMesure},
                                          {"after", 3500 + kMesure, 3600 + kMesure}}));
}

TEST_F(TextBlocks, FreeTextsFollowTheirEventAcrossABarChange) {
  MakeScore(4);
  PorteeHandle s = Staff({{60, kMesure}, {62, kMesure}});
  Free(s, kMesure + 100, kMesure + 300, "on the second note");
  Free(s, kMesure + 100, kMesure + 300, "la", BlocTexteParoles, 2, 16);
  // The ids tie an anchor to its event. They move with the records when these are swapped below,
  // while the indexes do not.
  for (int32_t i = 0; i < 2; ++i) Ev(s, i).eventId = i + 1;
  // Has to run before the events change, because it notes which event each text belongs to.
  PreserveAncragesTextes(score, 1);
  Append(s, {64, kMesure});  // a bar in front of the music
  std::swap(Ev(s, 0), Ev(s, 2));
  // The two swaps turn the order 60, 62, 64 into 64, 60, 62, so the second note now starts at two
  // bars.
  std::swap(Ev(s, 1), Ev(s, 2));
  // Start times depend on the order of the events, so they are dropped before the anchors are
  // restored from them.
  InvalideDebutsEvenements(s, 0);
  RestaureAncragesTextes(score, 1);
  // The free text keeps its distance of 100 ticks from its note and moves on by a bar; the lyric
  // stays in its bar.
  EXPECT_EQ(Contents(s), (std::vector<Vu>{{"on the second note", 2 * kMesure + 100, 2 * kMesure + 300},
                                          {"la", kMesure + 100, kMesure + 300}}));
}

TEST_F(TextBlocks, StaffSizeChangeScalesAllButLyrics) {
  MakeScore(2);
  PorteeHandle s = Staff();
  Free(s, 0, 10, "free", BlocTexteLibre, 10, 25);
  Free(s, 0, 10, "C7", BlocTexteAccords, 3, 17);
  Free(s, 0, 10, "la", BlocTexteParoles, 2, 16);
  // The factor is the new size over the old, here 2, and it applies to both top and bottom.
  EchelleBlocsTexte(s, 144.0f / 72.0f);
  struct Attendu {
    int32_t haut, bas;
  } attendu[] = {{20, 50}, {6, 34}, {2, 16}};
  for (int16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(+GetBlocTexte(s, i)->haut, attendu[i].haut) << i;
    EXPECT_EQ(+GetBlocTexte(s, i)->bas, attendu[i].bas) << i;
  }
}

// A chord name hangs from its staff's chord-name line, else from the staff's bottom: a staff
// drawn lower (a system further down a page, a scrolled view) moves it by as much.
TEST_F(TextBlocks, AChordNameMovesWithItsStaff) {
  MakeScore(2);
  PorteeHandle s = Staff();
  const int16_t n = Free(s, 0, 10, "C7", BlocTexteAccords, 3, 17);
  // With 0 there is no chord-name line and the name hangs from the frame's bottom, 150; with 40 it
  // hangs at 100 + 40 = 140.
  for (int16_t ligne : {int16_t{0}, int16_t{40}}) {
    SCOPED_TRACE(ligne);
    (*s)->formesBande.yAccordsEcran = ligne;
    LongRect avant{}, apres{};
    (*s)->frame = Rect{100, 0, 150, 500};
    GetRectTextBlock(nullptr, s, n, &avant);
    (*s)->frame = Rect{400, 0, 450, 500};
    GetRectTextBlock(nullptr, s, n, &apres);
    EXPECT_EQ(apres.top - avant.top, 300);
    EXPECT_EQ(apres.bottom - avant.bottom, 300);
    EXPECT_EQ(avant.top, (ligne > 0 ? 100 + ligne : 150) + DocToScreen(3));
  }
  // A page view draws at its view's zoom times its scale: the name keeps its place in the
  // drawing's units, as the line it hangs from (in view units it stood over the staff).
  const int16_t zoom = SetZoomResolution(36);
  (*s)->formesBande.yAccordsEcran = 20;
  (*s)->frame = Rect{100, 0, 150, 500};
  LongRect r{};
  GetRectTextBlock(nullptr, s, n, &r);
  EXPECT_EQ(r.top, 120 + DocToScreen(3));
  EXPECT_EQ(r.bottom, 120 + DocToScreen(17));
  // The block is 17 - 3 = 14 high, which half the resolution turns into 7.
  EXPECT_EQ(r.bottom - r.top, 7);
  SetZoomResolution(zoom);
}

TEST_F(TextBlocks, LyricEntriesByBarAndPass) {
  MakeScore(4);
  PorteeHandle s = Staff();
  TextStyleRecord style{};
  style.size = 12;
  EXPECT_EQ(InsertTextBlock(s, 1, 0, BlocTexteParoles, "la", &style), -1);  // no lyrics line
  (*s)->lyricsFlag = 1;
  ASSERT_EQ(InsertTextBlock(s, 1, 0, BlocTexteParoles, "la", &style), 0);
  ASSERT_EQ(InsertTextBlock(s, 1, 1, BlocTexteParoles, "lo", &style), 1);
  const BlocTexte* b = GetBlocTexte(s, 1);
  EXPECT_EQ(+b->debut, kMesure);
  // An entry ends on the last tick of its bar, so that it does not reach into the next one.
  EXPECT_EQ(+b->fin, 2 * kMesure - 1);
  EXPECT_EQ(+b->haut, 16);
  EXPECT_EQ(+b->bas, 30);
  EXPECT_EQ(+b->passage, 1);
  EXPECT_EQ(b->style.face & 0x80, 0x80);

  // Bar, pass and kind identify an entry, so a second insertion replaces the text and keeps index
  // 0.
  EXPECT_EQ(InsertTextBlock(s, 1, 0, BlocTexteParoles, "li", &style), 0);  // replaced
  char buffer[512];
  GetTextBlockPlain(s, BlocTexteParoles, 1, 0, buffer, nullptr);
  EXPECT_STREQ(buffer, "li");
  // A missing entry gives an empty string and not null.
  EXPECT_STREQ(GetTextBlockData(s, BlocTexteParoles, 2, 0, nullptr), "");
  InsertTextBlock(s, 2, 0, BlocTexteParoles, "do[re]mi", &style);
  GetTexteBrutEntreeTexteMesure(s, BlocTexteParoles, 2, 0, buffer, nullptr);
  // The part in square brackets is left out of the raw text.
  EXPECT_STREQ(buffer, "domi");

  EXPECT_EQ(InsertTextBlock(s, 1, 0, BlocTexteParoles, "", &style), 0);  // deleted, former index
  // There was nothing to delete in this bar, hence -1 and not an index.
  EXPECT_EQ(InsertTextBlock(s, 3, 0, BlocTexteParoles, "", &style), -1);
  // What remains is "lo" in the second pass and the entry of bar index 2.
  EXPECT_EQ(NbBlocsTexteDeType(s, BlocTexteParoles), 2);
  EXPECT_TRUE((*s)->modified);

  // Texts in another encoding are stored in UTF-8 and read back converted.
  InsertTextBlockEncoded(s, 3, 0, BlocTexteParoles, "caf\x8e", &style, kCharsetMacRoman);
  GetTextBlockPlain(s, BlocTexteParoles, 3, 0, buffer, nullptr);
  EXPECT_STREQ(buffer, "caf\xc3\xa9");
  GetTexteEntreeTexteMesure(s, BlocTexteParoles, 3, 0, buffer, sizeof buffer, kCharsetMacRoman);
  EXPECT_STREQ(buffer, "caf\x8e");

  // The style record of an entry: plain text and missing entries give none.
  EXPECT_EQ(GetStyleEntreeTexteMesure(s, BlocTexteParoles, 3, 0), nullptr);
  EXPECT_EQ(GetStyleEntreeTexteMesure(s, BlocTexteParoles, 6, 0), nullptr);
  // The literal is cut into pieces because a hex escape takes every hex digit that follows: "\x01"
  // and "A2" written together would be read as one escape.
  const std::string hi = std::string("\x01" "A2\x03" "2\x03" "\x85" "12.000\x03" "14.000\x03" "11.000\x03"
                                     "Sans\x03" "\x82" "1\x03" "0\x03" "0\x03" "1\x03" "1\x03" "3\x03" "-1\x03"
                                     "\x02" "Hi");
  InsertTextBlock(s, 4, 0, BlocTexteParoles, hi.c_str(), &style);
  TEStyleRecordHandle record = GetStyleEntreeTexteMesure(s, BlocTexteParoles, 4, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ((*record)->nStyles, 2);
  EXPECT_EQ((*record)->nRuns, 2);
  // The record was made for the caller, who has to dispose of it.
  TEDisposeStyle(record);
  // Reading the data gives the stored string back unchanged, styling included.
  EXPECT_STREQ(GetTextBlockData(s, BlocTexteParoles, 4, 0, nullptr), hi.c_str());
}

TEST_F(TextBlocks, ListUpkeep) {
  MakeScore(2);
  PorteeHandle s = Staff();
  EXPECT_FALSE(AUnBlocTexte(score));
  Free(s, 50, 60, "b", 0, 20, 30);
  Free(s, 50, 60, "a", 0, 10, 30);
  Free(s, 10, 60, "");
  Free(s, 50, 60, "c", 2, 20, 30);
  EXPECT_TRUE(AUnBlocTexte(score));
  TrieBlocsTexte(s);
  std::vector<std::string> ordre;
  for (int16_t i = 0; i < (*s)->textBlockCount; ++i) ordre.push_back(*GetBlocTexte(s, i)->texte);
  // An earlier start comes first, and at the same start the higher block does: "a" at 10 precedes
  // "b" at 20. The block with no text is sorted like the others.
  EXPECT_EQ(ordre, (std::vector<std::string>{"", "a", "b", "c"}));
  SupprimeTextesVides(s);
  DeleteTextBlockByKey(s, 2);
  EXPECT_EQ(+(*s)->textBlockCount, 2);

  testing::internal::CaptureStderr();
  // With two blocks left, index 2 is one past the end. The call reports an error on stderr and
  // leaves the list as it is.
  DeleteTextBlock(s, 2);
  SetEtatSelectTexte(s, 5, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "BigBadError: OSTTEXT, line 1\nSetEtatSelectTexte: hors borne\n");
  EXPECT_EQ(+(*s)->textBlockCount, 2);
  SetEtatSelectTexte(s, 1, 1);
  EXPECT_EQ(+GetBlocTexte(s, 1)->selectionne, 1);

  int16_t n = AjouteBlocTexteDefaut(s, BlocTexteLibre, 40, 0, 100, "x");
  // The bottom is 14 below the given 40.
  EXPECT_EQ(+GetBlocTexte(s, n)->bas, 54);
  EXPECT_EQ(+GetBlocTexte(s, n)->style.size, 10);
  EXPECT_EQ(+GetBlocTexte(s, n)->style.face, 0x80);
  EXPECT_EQ(+GetBlocTexte(s, n)->vue, -2);
}

// Stands in for the text dialog: it checks what it is handed, changes three options and returns a
// new buffer. The size of the array includes the terminator.
char* EditionTexte(const char*, const char* text, OptionsTexteDialogue* options) {
  EXPECT_STREQ(text, "old");
  EXPECT_EQ(options->transparent, 1);
  options->transparent = 0;
  options->angle = 90;
  options->style.size = 18;
  const char edited[] = "new";
  char* out = IxelNewPtr(sizeof edited, FourCC("test"));
  std::memcpy(out, edited, sizeof edited);
  return out;
}

TEST_F(TextBlocks, EditingABlockThroughTheTextDialog) {
  MakeScore(1);
  PorteeHandle s = Staff();
  int16_t n = AjouteBlocTexteDefaut(s, BlocTexteLibre, 0, 0, 10, "old");
  EXPECT_FALSE(EditeBlocTexte(score, s, n));  // cancelled
  InstallDialogHooks(DialogHooks{.editeTexte = EditionTexte});
  EXPECT_TRUE(EditeBlocTexte(score, s, n));
  // Removed at once, so that no later test meets this dialog.
  InstallDialogHooks(DialogHooks{});
  const BlocTexte* b = GetBlocTexte(s, n);
  EXPECT_STREQ(*b->texte, "new");
  EXPECT_EQ(+b->angle, 90);
  // Bit 0x80 of the face is the transparent option: the default block had it set, and the dialog's
  // 0 cleared it.
  EXPECT_EQ(b->style.face & 0x80, 0);
  // The staff remembers the style chosen in the dialog as well as the block.
  EXPECT_EQ(+(*s)->lastTextStyle.size, 18);
  // Index 9 has no block, so nothing is edited.
  EXPECT_FALSE(EditeBlocTexte(score, s, 9));
}

}  // namespace
