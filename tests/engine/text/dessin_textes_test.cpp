/*
 * Checks how a text block's dollar codes become text and how that text reaches the page. The first
 * tests expand codes straight into a buffer, with or without a document, staff and block to draw
 * on. The fixture tests go further: they record drawing into a picture, play it back through
 * callbacks and inspect the texts and shapes that come out. Others check block rectangles, hit
 * testing and the page count, which depend on the score and its layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/PageLayout.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/MarquesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/prefs/FormatDate.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "tests/engine/links/links_fixture.h"
#include "support/DrawingPort.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

// Every source of context may be null, so a test passes just what its code needs. The size
// includes the final zero, which the expansion must write because the result is read as a C
// string.
std::string Expand(const char* text, DocumentPartition* doc = nullptr, PorteeHandle staff = nullptr,
                   const BlocTexte* block = nullptr, CodesTexte* codes = nullptr, int32_t size = 512) {
  std::vector<char> out(static_cast<size_t>(size));
  DeveloppeCodesTexte(doc, staff, block, text, out.data(), size, codes);
  return out.data();
}

// Builds the expected date from the system clock, moved from the 1970 epoch to the 1904 one that
// the formatter takes. A null format selects the formatter's own default.
std::string Today(int16_t langue, const char* format = nullptr) {
  char t[256];
  FormateDatePourcent(static_cast<uint32_t>(std::time(nullptr) + kSecondsFrom1904To1970), format, langue, t, sizeof t);
  return t;
}

TEST(TextCodes, ExpandWhenDrawn) {
  uint16_t saved = IxelGetLanguage();
  IxelSetLanguage(0);
  // The language code works in either case and applies to the date after it: en gives language 1
  // and de gives 3, while a bare $D follows the language set above. A bracket after $D supplies
  // the format. A dollar that starts no known code disappears, but the byte after it stays, as the
  // \3 case shows.
  struct {
    const char* text;
    std::string expected;
  } cas[] = {
      {"$$", "$"},
      {"5 $$ each", "5 $ each"},
      {"see $Wexample.org", "see example.org"},
      {"end$", "end"},
      {"$!en$D", Today(1)},
      {"$!EN$D", Today(1)},
      {"$D", Today(0)},
      {"$!de$D[%B]", Today(3, "%B")},
      {"a\3$\3b\3", "a\3\3b\3"},
  };
  for (const auto& c : cas) EXPECT_EQ(Expand(c.text), c.expected) << c.text;
  // The English date names today's month in English.
  DateTimeRec d{};
  SecondsToDate(static_cast<uint32_t>(std::time(nullptr) + kSecondsFrom1904To1970), &d);
  static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
  // The table counts from 0 and the month from 1, hence the subtraction. This check does not go
  // through FormateDatePourcent directly, so it also catches a wrong language number shared by
  // both sides above.
  EXPECT_NE(Expand("$!en$D").find(months[d.month - 1]), std::string::npos);
  IxelSetLanguage(saved);

  CodesTexte codes{};
  EXPECT_EQ(Expand("$S~Hi", nullptr, nullptr, nullptr, &codes), "Hi");
  EXPECT_TRUE(codes.rectangle);
  EXPECT_TRUE(codes.plein);
  EXPECT_FALSE(codes.ovale);
  // The buffer bounds the expansion: a code that does not fit is left out.
  EXPECT_EQ(Expand("ab$!en$D", nullptr, nullptr, nullptr, nullptr, 5), "ab");
  // Plain text is cut where a code would be dropped whole: four characters and the zero fill the
  // five bytes.
  EXPECT_EQ(Expand("abcdefgh", nullptr, nullptr, nullptr, nullptr, 5), "abcd");
}

TEST(TextCodes, ViewNameOfTheCurrentView) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  ASSERT_NE(doc, nullptr);
  // Cleared memory gives view 0 an empty name, which the table below relies on for "[]".
  doc->views = IxelNewHandleClear(2 * sizeof(VueRecord), FourCC("vue "));
  std::strcpy(reinterpret_cast<VueRecord*>(*doc->views)[1].name, "Flute");
  std::strcpy(doc->generalView.name, "Tutti");
  struct {
    int16_t view;
    const char* expected;
  } cas[] = {{1, "[Flute]"}, {0, "[]"}, {-1, "[Tutti]"}, {5, "[Tutti]"}};
  // An index inside the two-entry table takes that view's name, even an empty one. Both -1 and 5
  // lie outside it and fall back to the general view's name.
  for (const auto& c : cas) {
    doc->currentView = c.view;
    EXPECT_EQ(Expand("[$V]", doc), c.expected) << c.view;
  }
  EXPECT_EQ(Expand("[$V]"), "[]");
  // The view table and the file fields hang off the document, so they go before the record that
  // points to them.
  IxelDisposeHandle(doc->views);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

// Gives the drawing tests a way to see output without pixels: Record captures what a function
// draws, and the two callbacks sort it into texts and shapes in drawing order.
class TextDrawing : public LinksFixture {
 protected:
  DocumentPartition doc{};
  struct Drawn {
    std::string text;
    float x, y;
    float color[3];
  };
  struct Recorded {
    std::vector<Drawn> texts;
    std::vector<std::pair<int32_t, int32_t>> shapes;  // kind, verb
  };
  static void OnText(void* ref, const char* utf8, int32_t count, int16_t, int16_t, int16_t, float x, float y,
                     float, float, float, float, const float*, const float* fore, uint8_t) {
    // The byte count sets the string's length, so no final zero is relied on.
    auto* r = static_cast<Recorded*>(ref);
    r->texts.push_back({std::string(utf8, static_cast<size_t>(count)), x, y, {fore[0], fore[1], fore[2]}});
  }
  static uint8_t OnShape(void* ref, int32_t kind, int32_t verb, const void*, const float*, const float*,
                         const uint8_t*, int16_t, float, float, const GradientSpec*) {
    static_cast<Recorded*>(ref)->shapes.emplace_back(kind, verb);
    return 1;
  }
  // Records what `draw` draws into a classic picture of the current port and plays it back.
  template <typename F>
  Recorded Record(F draw) {
    GrafPtr port = nullptr;
    GetPort(&port);
    // The flag belongs to the port, not to the recording, so it is saved here and put back once
    // playback is done.
    uint8_t classic = port->classicDrawing;
    port->classicDrawing = 1;
    Rect frame{0, 0, 300, 400};
    PicHandle pic = OpenPicture(&frame);
    draw();
    ClosePicture();
    Recorded r;
    PictCallbacks cb{};
    cb.text = OnText;
    cb.shape = OnShape;
    IxelBrowsePicture(reinterpret_cast<Handle>(pic), nullptr, &r, &cb);
    KillPicture(pic);
    port->classicDrawing = classic;
    return r;
  }
  // The block owns nothing by itself: the caller must dispose of the texte handle, after drawing
  // and not before. The handle has room for the final zero, which is copied with the text.
  BlocTexte Block(const char* text, uint8_t face = 0) {
    BlocTexte b{};
    b.style.size = 12;
    b.style.face = face;
    b.texte = IxelNewHandle(static_cast<int32_t>(std::strlen(text) + 1), FourCC("T253"));
    std::memcpy(*b.texte, text, std::strlen(text) + 1);
    return b;
  }
};

TEST_F(TextDrawing, BlocksDrawTheirExpandedText) {
  testsupport::CurrentDrawingPort port;
  SetZoomResolution(72);
  MakeScore(4);
  PorteeHandle s = Staff();
  Rect r{20, 20, 60, 200};
  struct {
    const char* text;
    const char* drawn;
  } cas[] = {{"$$", "$"}, {"  Hi", "Hi"}, {"a$Wb", "ab"}};
  for (const auto& c : cas) {
    BlocTexte b = Block(c.text);
    Recorded rec = Record([&] { DessineBlocTexte(s, &r, &b); });
    IxelDisposeHandle(b.texte);
    // Stops the test before texts[0] is read when nothing was drawn.
    ASSERT_EQ(rec.texts.size(), 1u) << c.text;
    EXPECT_EQ(rec.texts[0].text, c.drawn);
  }
  // "$S~": a painted rectangle behind white text.
  BlocTexte b = Block("$S~Go");
  Recorded rec = Record([&] { DessineBlocTexte(s, &r, &b); });
  IxelDisposeHandle(b.texte);
  ASSERT_EQ(rec.texts.size(), 1u);
  EXPECT_EQ(rec.texts[0].text, "Go");
  EXPECT_GT(rec.texts[0].color[0], 0.9f);
  ASSERT_FALSE(rec.shapes.empty());
  // The rectangle must come first among the shapes. The text's red part above 0.9 is what tells
  // white lettering from the usual black.
  EXPECT_EQ(rec.shapes.front().first, kPictRect);
}

TEST_F(TextDrawing, MarkCodesNameTheTargets) {
  MakeScore(6);
  InitReglagesMarques(score);
  PorteeHandle s = Staff();
  doc.currentScore = score;
  (*score)->document = &doc;
  CibleSaut c{};
  std::strcpy(c.nom, "Verse");
  c.mesure = 2;
  (*score)->jumpTargets = IxelNewHandle(sizeof c, FourCC("cibl"));
  std::memcpy(*(*score)->jumpTargets, &c, sizeof c);
  BlocTexte b{};
  // Mark codes find their target through the block's start time, so the block begins exactly where
  // measure 2, the target's measure, begins. The sole target then yields the letter A or the name
  // Verse.
  b.debut = GetTempsDebutMesure(score, 2);
  EXPECT_EQ(Expand("$S$!A", &doc, s, &b), "A");
  EXPECT_EQ(Expand("[$!N]", &doc, s, &b), "[Verse]");
  (*score)->jumpTargets = IxelDisposeHandle((*score)->jumpTargets);
}

// A carriage return separates the lines. Each line arrives as a text of its own, with the same x
// and a larger y.
TEST_F(TextDrawing, LinesOfARectangleTextGoDown) {
  testsupport::CurrentDrawingPort port;
  SetZoomResolution(72);
  TextStyleRecord st{};
  st.size = 12;
  Rect r{10, 10, 40, 300};
  const char* t = "one\rtwo";
  int16_t h = 0;
  Recorded rec = Record([&] { DrawTextInRect(&st, t, static_cast<int32_t>(std::strlen(t)), &r, &h, nullptr, 1.0f, nullptr); });
  ASSERT_EQ(rec.texts.size(), 2u);
  EXPECT_EQ(rec.texts[0].text, "one");
  EXPECT_EQ(rec.texts[1].text, "two");
  EXPECT_GT(rec.texts[1].y, rec.texts[0].y);
  EXPECT_EQ(rec.texts[1].x, rec.texts[0].x);
}

// In a page view a staff's lyric lines hang under its frame, wherever the frame stands.
TEST_F(TextDrawing, PageLyricLinesHangUnderTheStaffFrame) {
  SetZoomResolution(72);
  MakeScore(4);
  PorteeHandle s = Staff();
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  (*s)->lyricsFlag = 1;
  ASSERT_EQ(InsertTextBlock(s, 0, 0, BlocTexteParoles, "la", nullptr), 0);
  (*score)->viewKind = 1;
  // The frame is 100 high, so its bottom is top + 100 and the lyric must lie within the 40 units
  // below it. For 300 that means between 400 and 440. Three positions show that the offset follows
  // the frame and is not a fixed place on the page.
  for (int16_t top : {0, 300, 1200}) {
    (*s)->frame = Rect{top, 10, static_cast<int16_t>(top + 100), 600};
    LongRect lr{};
    ASSERT_TRUE(CalculeRectsBlocTexte(nullptr, s, 0, &lr));
    EXPECT_GT(lr.top, top + 100) << top;
    EXPECT_LT(lr.bottom, top + 140) << top;
  }
  (*score)->viewKind = 0;
}

TEST_F(TextDrawing, TurnedTextsAreHitInsideTheirTurnedFrame) {
  SetZoomResolution(72);
  MakeScore(4);
  PorteeHandle s = Staff();
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  BlocTexte b{};
  b.type = BlocTexteLibre;
  b.debut = 0;
  b.fin = 0;
  b.decalageGauche = 0;
  b.decalageDroit = 100;  // 100 wide, 20 high
  b.haut = 0;
  b.bas = 20;
  b.vue = 0;
  ASSERT_GE(SetTextBlock(s, -1, &b, "x"), 0);
  LongRect lr{};
  ASSERT_TRUE(CalculeRectsBlocTexte(nullptr, s, 0, &lr));
  // Around this centre the upright block reaches 50 sideways and 10 up or down. A quarter turn
  // swaps the two, so a point 40 to the right leaves the frame and one 40 above enters it. Point
  // takes the vertical coordinate first.
  int16_t cx = static_cast<int16_t>((lr.left + lr.right) / 2), cy = static_cast<int16_t>((lr.top + lr.bottom) / 2);
  Point nearEnd{cy, static_cast<int16_t>(cx + 40)};   // inside upright, outside turned
  Point above{static_cast<int16_t>(cy - 40), cx};     // outside upright, inside turned
  EXPECT_EQ(GetCadreBlocTexteAtPoint(nullptr, s, nearEnd, nullptr), 0);
  EXPECT_EQ(GetCadreBlocTexteAtPoint(nullptr, s, above, nullptr), -1);
  // Only the angle changes; the hit test must take it into account by itself. It returns the
  // block's index, or -1 when no block is hit.
  GetBlocTexte(s, 0)->angle = 90;
  EXPECT_EQ(GetCadreBlocTexteAtPoint(nullptr, s, nearEnd, nullptr), -1);
  EXPECT_EQ(GetCadreBlocTexteAtPoint(nullptr, s, above, nullptr), 0);
}

}  // namespace

namespace {

TEST_F(TextDrawing, PageCountCodeCountsTheLayout) {
  MakeScore(4);
  PorteeHandle s = Staff();
  // With no pages laid out the code still gives a number, 0, rather than an empty text. Either
  // case of the letter is accepted, as $n shows after three pages are added.
  EXPECT_EQ(Expand("[$N]", nullptr, s), "[0]");
  PageSetup setup{};
  Rect printable{0, 0, 800, 600};
  for (int i = 0; i < 3; ++i) ASSERT_GE(AjoutePageMiseEnPage(score, &setup, &printable), 0);
  EXPECT_EQ(Expand("[$n]", nullptr, s), "[3]");
  LibereMiseEnPage(score);
}

}  // namespace
