/*
 * Drives text-edit records through clipboard calls and single key events, then checks the text,
 * the selection and the scrap. Selection offsets count bytes of UTF-8 while the starts in a copied
 * style scrap count characters, so some texts hold a two-byte character to tell the two apart. The
 * insert mode and the Shift key state belong to no record, so a test that changes one puts it
 * back. The last test needs a window, because it looks at the update region.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextEditFixture.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelWindows.h"

using tefixture::Record;

namespace {

std::string ScrapOf(OSType type) {
  Handle h = IxelNewHandle(0, FourCC("test"));
  int32_t offset = 0;
  int32_t n = GetScrap(h, type, &offset);
  std::string out = n > 0 ? std::string(*h, static_cast<size_t>(n)) : std::string();
  IxelDisposeHandle(h);
  return n < 0 ? "<none>" : out;
}

// Sends one key per byte. The cast keeps bytes from 0x80 up from turning into negative key codes
// where char is signed.
void Type(TEHandle te, const std::string& keys) {
  for (char c : keys) TEDoKey(static_cast<uint8_t>(c), te);
}

// Scope guard: the key is released when the block ends, also when a failed ASSERT returns early,
// so later tests don't start with Shift down.
class ShiftHeld {
 public:
  ShiftHeld() { SetKeyCodeDown(kShiftKeyCode, true); }
  ~ShiftHeld() { SetKeyCodeDown(kShiftKeyCode, false); }
};

TEST(TextEditClipboard, CopyPutsBytesUnitsAndCharacterStarts) {
  Record te("a h\xC3\xA9llo b", 200, true);
  TESetSelectionQuiet(te.get(), 5, 7);  // "ll" in bold
  TextStyle bold{};
  bold.face = 1;
  TESetStyle(kTEStyleFace, &bold, false, te.get());
  TESetSelectionQuiet(te.get(), 2, 8);  // the word, 5 characters in 6 bytes
  TECopy(te.get());
  EXPECT_EQ(ScrapOf(FourCC("TEXT")), "h\xC3\xA9llo");
  // Five characters of two bytes each; the two-byte é is a single unit here.
  EXPECT_EQ(ScrapOf(FourCC("utxt")).size(), 10u);
  std::string styl = ScrapOf(FourCC("styl"));
  Handle h = IxelNewHandle(static_cast<int32_t>(styl.size()), FourCC("test"));
  memcpy(*h, styl.data(), styl.size());
  // The copied word has three runs: "hé" plain, "ll" bold, "o" plain.
  ASSERT_EQ(StyleScrapCount(h), 3);
  TEScrapEntry e{};
  GetStyleScrapEntry(h, 1, &e);
  EXPECT_EQ(e.start, 2);  // counted in characters: "h\xC3\xA9" is three bytes
  GetStyleScrapEntry(h, 2, &e);
  // The "o" is 5 bytes into the selection (7 - 2) but only 4 characters.
  EXPECT_EQ(e.start, 4);
  IxelDisposeHandle(h);

  // Pasting back converts the starts to bytes again.
  TESetSelectionQuiet(te.get(), 0, 0);
  TEStylePaste(te.get(), true);
  EXPECT_EQ(te.text().substr(0, 6), "h\xC3\xA9llo");
  TextStyle s;
  // In the pasted text "ll" fills bytes 3 and 4, so byte 3 must be bold, while 1 and 5 on either
  // side are plain.
  TEGetStyle(3, &s, nullptr, nullptr, te.get());
  EXPECT_EQ(s.face, 1);
  TEGetStyle(1, &s, nullptr, nullptr, te.get());
  EXPECT_EQ(s.face, 0);
  TEGetStyle(5, &s, nullptr, nullptr, te.get());
  EXPECT_EQ(s.face, 0);
}

TEST(TextEditClipboard, PasswordFieldsGiveNothingAway) {
  Record te("secret");
  TESetPasswordMode(te.get(), true);
  ZeroScrap();
  // A known text goes into the scrap first: finding it unchanged shows that copy and cut neither
  // replaced nor cleared it.
  PutScrap(4, FourCC("TEXT"), "keep");
  TESetSelectionQuiet(te.get(), 0, 6);
  TECopy(te.get());
  TECut(te.get());
  TECopyToScrap(te.get());
  EXPECT_EQ(ScrapOf(FourCC("TEXT")), "keep");
  EXPECT_EQ(te.text(), "secret");

  // Static, because the hook is a lambda without captures and could not reach a local string.
  static std::string drawn;
  drawn.clear();
  (*te.get())->hooks.drawText = [](TEHandle, int32_t, const char* text, int32_t length, float, float) {
    drawn.append(text, static_cast<size_t>(length));
  };
  Rect view = te->viewRect;
  TEUpdate(&view, te.get());
  // One three-byte bullet for each of the six characters.
  EXPECT_EQ(drawn, "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
  Point p;
  TEGetPoint(6, te.get(), &p);
  EXPECT_EQ(p.h, 60);
}

TEST(TextEditKeys, FilterBits) {
  struct Case {
    int32_t bits;
    const char* refused;
    const char* accepted;
  } cases[] = {
      {0x40, "#/", "1a+."},
      {0x80, "09", "a,"},
      {0x01, "\r", "a"},
  };
  for (const Case& c : cases) {
    Record te("");
    TESetInputFilter(te.get(), c.bits);
    // The refused keys go first, while the text is still empty, so the accepted ones that follow
    // must make up the whole text.
    Type(te.get(), c.refused);
    EXPECT_EQ(te.text(), "") << c.bits;
    Type(te.get(), c.accepted);
    EXPECT_EQ(te.text(), c.accepted) << c.bits;
  }
}

TEST(TextEditKeys, MaxLengthStopsTypingNotMoving) {
  Record te("abcde");
  TESetMaxLength(te.get(), 5);
  TESetSelectionQuiet(te.get(), 5, 5);
  // The text is at its limit of 5, so both a letter and a return are refused.
  Type(te.get(), "x\r");
  EXPECT_EQ(te.text(), "abcde");
  TEDoKey(28, te.get());
  EXPECT_EQ(te->selStart, 4);
  TEDoKey(1, te.get());
  EXPECT_EQ(te->selStart, 0);
  TEDoKey(8, te.get());  // backspace at 0
  EXPECT_EQ(te.text(), "abcde");
}

TEST(TextEditKeys, ArrowsAndDeletesStepOverWholeCharacters) {
  // The literal is split because a hex escape takes every hex digit that follows: joined, the b
  // would become part of \xA9.
  Record te("a\xC3\xA9" "b");
  TESetSelectionQuiet(te.get(), 1, 1);
  TEDoKey(29, te.get());
  // From 1 to 3: the step passes both bytes of é, and the backspace below removes both.
  EXPECT_EQ(te->selStart, 3);
  TEDoKey(8, te.get());
  EXPECT_EQ(te.text(), "ab");
  TESetSelectionQuiet(te.get(), 0, 2);
  TEDoKey(28, te.get());  // a selection collapses to its start
  EXPECT_EQ(te->selEnd, 0);
  TESetSelectionQuiet(te.get(), 2, 2);
  TEDoKey(127, te.get());  // forward delete at the end
  EXPECT_EQ(te.text(), "ab");
}

TEST(TextEditKeys, TabOverLinesAndShiftTabBack) {
  Record te("one\rtwo\rthree");
  // Bytes 1 to 10 touch all three lines. Each line gets a tab at its start and the selection grows
  // to whole lines: 13 bytes plus 3 tabs gives an end of 16.
  TESetSelectionQuiet(te.get(), 1, 10);
  TEDoKey(9, te.get());
  EXPECT_EQ(te.text(), "\tone\r\ttwo\r\tthree");
  EXPECT_EQ(te->selStart, 0);
  EXPECT_EQ(te->selEnd, 16);
  {
    ShiftHeld shift;
    TEDoKey(9, te.get());
  }
  EXPECT_EQ(te.text(), "one\rtwo\rthree");
  // Within one line a tab is typed.
  TESetSelectionQuiet(te.get(), 1, 2);
  TEDoKey(9, te.get());
  EXPECT_EQ(te.text(), "o\te\rtwo\rthree");
}

TEST(TextEditKeys, OverwriteKeepsReturns) {
  Record te("ab\rc");
  TESetInsertMode(false);
  TESetSelectionQuiet(te.get(), 1, 1);
  // The x replaces the b. The y then stands before the return and is inserted, since overwriting
  // would join the two lines.
  Type(te.get(), "xy");
  TESetInsertMode(true);
  EXPECT_EQ(te.text(), "axy\rc");
}

}  // namespace

TEST(TextEditUpdates, SelectingAWordRepaintsAWindowWaitingForAnUpdate) {
  IxelInitGraphics(nullptr, 0);
  const Rect bounds{40, 40, 140, 240};
  WindowPtr window = NewWindow(nullptr, &bounds, "t", true, 0, kInFront, false, nullptr);
  GrafPtr saved = GetPort(nullptr);
  // InvalRect has no window argument and works on the current port, so the window's port must be
  // set first.
  SetPort(&window->port);
  Rect view{0, 0, 100, 200};
  TEHandle te = TENew(&view, &view);
  TESetText("one two", 7, te);
  InvalRect(&view);
  ASSERT_FALSE(RgnIsEmpty(window->updateRegion));
  TESelectWordAt(PackPoint(Point{5, 45}), te);
  // The point falls into "two", which starts at byte 4.
  EXPECT_EQ((*te)->selStart, 4);
  EXPECT_TRUE(RgnIsEmpty(window->updateRegion)) << "the pending update was handled";
  TEDispose(te);
  // The old port comes back before the window goes, so the current port is not left pointing into
  // a disposed window.
  SetPort(saved);
  DisposeWindow(window);
}
