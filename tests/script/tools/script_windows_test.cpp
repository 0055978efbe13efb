// The script windows' texts: the number reader, the trailer, referenced names, the settings
// file's bytes, the kinds' settings, undo, styled codes, colouring and error locations.
#include "script/tools/ScriptWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/KeywordDictionaryInternal.h"
#include "script/tools/ScriptSearch.h"
#include "script/tools/StyledText.h"
#include "script/tools/manual/Completion.h"
#include "support/CouchesHooks.h"
#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "engine/drawing/Ecrans.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// A window record with its text record and no window.
class ScriptText {
 public:
  // Text given here goes through the trailer loader, so a test can set breakpoints, colouring and
  // the window rectangle by adding trailer lines after the marker. An empty text skips the load
  // and leaves the record as attaching made it, with rect_ all zero.
  explicit ScriptText(int32_t kind, const std::string& text = "") {
    EXPECT_TRUE(AttachScriptTextRecord(&w_, kind));
    if (!text.empty()) LoadScriptTextWithTrailer(&w_, text.data(), text.size(), &rect_);
  }
  // The undo ring is emptied while the text record still exists, and te is tested because
  // attaching may have failed. The destructor body runs before port_ is destroyed.
  ~ScriptText() {
    ClearUndoRing(&w_);
    if (w_.te) TEDispose(w_.te);
  }
  // A copy would hold the same te handle, and both destructors would dispose of it.
  ScriptText(const ScriptText&) = delete;
  ScriptText& operator=(const ScriptText&) = delete;
  ScriptWindowRecord* operator->() { return &w_; }
  ScriptWindowRecord* get() { return &w_; }
  std::string text() const { return ScriptWindowText(&w_); }
  Rect rect() const { return rect_; }
  // Each byte takes the same path as a typed key, with its undo recording and completion. The cast
  // through unsigned char keeps bytes above 127 positive: 0xE9 arrives as 233, not as -23.
  void Type(const std::string& keys) {
    for (char c : keys) TypeInScriptWindow(&w_, static_cast<int16_t>(static_cast<unsigned char>(c)));
  }

 private:
  // Members are built in this order and destroyed in reverse, so the port exists before the record
  // is attached and outlives it.
  testsupport::CurrentDrawingPort port_;
  ScriptWindowRecord w_;
  Rect rect_{};
};

// These settings belong to the whole process and stay as set when a test ends, so a test that
// counts undo steps calls this first. They must be in place before the changes are recorded.
void SetUndoPrefs(bool multiple, int16_t levels, bool redo = true) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.AnnulationsMultiples = multiple ? 1 : 0;
  r.NbAnnulationsMultiples = levels;
  r.AutoriseRefaire = redo ? 1 : 0;
}

std::string UndoText(ScriptWindowRecord* w) {
  char text[256];
  UndoMenuText(w, text, sizeof text);
  return text;
}

// Passing null gives the wording for a window with nothing to redo. Tests compare with that result
// instead of spelling the wording out.
std::string RedoText(ScriptWindowRecord* w) {
  char text[256];
  RedoMenuText(w, text, sizeof text);
  return text;
}

}  // namespace

TEST(ScriptWindows, MyScanfReadsUnsignedDecimalAndHexadecimal) {
  int16_t a = -1, b = -1;
  MyScanf("12 34", "%hd %hd", &a, &b);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  // Both variables go back to -1 so that the values of the previous call cannot satisfy the next
  // check.
  a = b = -1;
  MyScanf("12,34", "%hd,%hd", &a, &b);
  EXPECT_EQ(b, 34);
  // Starting from 7 shows that the 0 below was really stored: a conversion without digits writes 0
  // and does not leave the variable alone.
  a = 7;
  MyScanf("-5", "%hd", &a);
  EXPECT_EQ(a, 0);  // no sign: the minus ends the number
  int32_t x = 0;
  MyScanf("1a", "%lx", &x);
  EXPECT_EQ(x, 26);
  MyScanf("  FF", "%lx", &x);
  EXPECT_EQ(x, 255);
  // Two different start values tell a conversion that ran from one that did not: a becomes 5,
  // while b keeps its 9.
  a = 3, b = 9;
  MyScanf("5", "%hd %hd", &a, &b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 9);  // the input ended before the second conversion
  a = 3;
  // The message on stderr is the only sign of an unsupported conversion, so it is captured around
  // this one call. The argument must stay untouched, which is why a still holds 3 afterwards.
  testing::internal::CaptureStderr();
  MyScanf("2.5", "%f", &a);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("MyScanf: type non supporte"), std::string::npos);
  EXPECT_EQ(a, 3);
}

TEST(ScriptWindows, TrailerKeysAndTheTextBeforeTheMarker) {
  // The marker follows "print(1) " on the same line, so the body is those 9 bytes, the blank
  // included. The breakpoints are deliberately out of order, since the parser keeps the order of
  // the file and does not sort.
  const std::string text = "print(1) --EXTRA_DATA\r--BRK 2\r--BRK 0\r--BRK 1\r--WRECT 10 20 70 80\r"
                           "--SYNTAX_COLOR_ON 0\r--FONT \"Courier\" 1 14\r";
  ScriptTrailer t;
  ParseScriptTrailer(text.data(), text.size(), &t);
  EXPECT_TRUE(t.present);
  EXPECT_EQ(t.bodyLength, 9u);  // the marker stands mid-line
  EXPECT_EQ(t.breakpoints, (std::vector<int16_t>{2, 0, 1}));
  EXPECT_TRUE(t.hasRect);
  // The four numbers of --WRECT are left, top, right, bottom, whereas a Rect initialiser in these
  // tests is top, left, bottom, right. Mixing up the two orders transposes the window.
  EXPECT_EQ(t.rect.left, 10);
  EXPECT_EQ(t.rect.top, 20);
  EXPECT_EQ(t.rect.right, 70);
  EXPECT_EQ(t.rect.bottom, 80);
  EXPECT_FALSE(t.syntaxColour);
  EXPECT_TRUE(t.hasFont);
  EXPECT_STREQ(t.fontName, "Courier");
  EXPECT_EQ(t.fontFace, 1);
  EXPECT_EQ(t.fontSize, 14);

  // The same trailer object is used again, so parsing has to reset what the last text left in it.
  // Without a marker the whole text is the body, here 6 bytes.
  ParseScriptTrailer("a = 1\r", 6, &t);
  EXPECT_FALSE(t.present);
  EXPECT_EQ(t.bodyLength, 6u);
  // Breakpoint lines are found with no marker before them and also in the middle of a line. The
  // length is passed explicitly: 17 bytes reach just to the 9.
  EXPECT_EQ(ExtractBreakpointLines("x --BRK 4\r--BRK 9", 17), (std::vector<int16_t>{4, 9}));
  EXPECT_TRUE(ExtractBreakpointLines("nothing", 7).empty());
}

TEST(ScriptWindows, LoadingShowsTheBodyAndAppliesTheTrailer) {
  ScriptText s(kScriptWindowEditor, "a = 1\rb = 2\rc = 3\r--EXTRA_DATA\r--BRK 0\r--BRK 1\r--BRK 2\r--SYNTAX_COLOR_ON 0\r"
                                    "--WRECT 100 100 160 160\r");
  EXPECT_EQ(s.text(), "a = 1\rb = 2\rc = 3\r");
  EXPECT_EQ(s->breakpoints.size(), 3u);
  EXPECT_FALSE(s->syntaxColouring);
  EXPECT_EQ(s.rect().right - s.rect().left, 60);  // read, left for the window to refuse

  // With no trailer the defaults of the kind stand: colouring on and no breakpoints.
  ScriptText whole(kScriptWindowEditor, "x = 1\r");
  EXPECT_EQ(whole.text(), "x = 1\r");
  EXPECT_TRUE(whole->syntaxColouring);
  EXPECT_TRUE(whole->breakpoints.empty());
}

TEST(ScriptWindows, SavedTrailerReadsBack) {
  ScriptText s(kScriptWindowEditor, "a = 1\r");
  s->breakpoints = {0, 4, 7};
  // In the order top, left, bottom, right: the trailer must give back left 30 and bottom 340.
  const Rect where{40, 30, 340, 530};
  const std::string trailer = ScriptTrailerText(s.get(), &where, "Courier", 0, 12);
  ScriptTrailer t;
  // The trailer text does not bring its own body, so the body goes in front. Its lines end in '\n'
  // here and in '\r' in the tests above; the parser takes both.
  const std::string saved = "a = 1\n" + trailer;
  ParseScriptTrailer(saved.data(), saved.size(), &t);
  EXPECT_EQ(t.bodyLength, 6u);
  EXPECT_EQ(t.breakpoints, (std::vector<int16_t>{0, 4, 7}));
  EXPECT_EQ(t.rect.left, 30);
  EXPECT_EQ(t.rect.bottom, 340);
  EXPECT_FALSE(t.hasFont);  // no font chosen
  // Every trailer line is a comment of the language.
  size_t start = 0;
  // Walks the trailer one '\n' at a time. The comment prefix matters because the trailer is stored
  // in the script file itself and must not run as code.
  for (size_t end; (end = trailer.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_EQ(trailer.compare(start, 2, "--"), 0) << trailer.substr(start, end - start);
}

TEST(ScriptWindows, ReferencedFileNames) {
  // Longer than the reader's limit: of the 150 letters, 100 are kept in the last check.
  const std::string longName(150, 'n');
  const std::string text = "d = CreateDialog(\"Main\")\rUse \"Tools\"\rUse(\"" + longName + "\")\rUse ";
  // The bar separates alternative prefixes, and one call collects the names after either. A quote
  // may belong to the prefix, as in CreateDialog(", or stand after it, as with "Use ", and is not
  // part of the name.
  const auto dialogs = ReferencedFileNames(text.data(), text.size(), "CreateDialog(\"|Use ");
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0], "Main");
  EXPECT_EQ(dialogs[1], "Tools");
  EXPECT_EQ(dialogs[2], "");  // the text ends before a name; "Use(" is no occurrence of "Use "
  const auto included = ReferencedFileNames(text.data(), text.size(), "Use(");
  ASSERT_EQ(included.size(), 1u);
  EXPECT_EQ(included[0].size(), 100u);
}

// Balance: the innermost block around the selection, brackets and block words alike, with
// comments and strings left out; a faulty closer or an unclosed opener is reported at its word.
TEST(ScriptWindows, BalanceFindsTheBlockAroundTheSelection) {
  const std::string text = "function f(a)\r  if a then\r    print(\"end)\")\r  end\rend\r-- if (\r";
  // Offsets are looked up in the text rather than written as numbers, so the sample can be edited
  // without counting bytes. The second argument starts the search later, to skip earlier matches.
  const auto at = [&](const char* s, size_t from = 0) { return static_cast<int32_t>(text.find(s, from)); };
  // Block ends are exclusive: adding 3 gives the offset just past "end". Including the '\r' in the
  // search passes over the "end)" within the string, and starting at "then" finds the closer of
  // the if.
  const int32_t ifAt = at("if"), innerEnd = at("end\r", at("then")) + 3, outerEnd = at("end\r-- ") + 3;
  // The start and end fields are compared only when a block is found, so the row without one just
  // holds zeros. Selecting a whole block and asking again must widen to the block around it, as
  // the third row does with the if and its function.
  struct Case {
    const char* what;
    int32_t selStart, selEnd;
    BalanceStatus status;
    int32_t start, end;
  } cases[] = {
      {"a caret in the if block", at("print"), at("print"), kBalanceFound, ifAt, innerEnd},
      {"inside the string, the call's brackets", at("end)") + 1, at("end)") + 1, kBalanceFound, at("(\""), at("\")") + 2},
      {"the if block selected: the function", ifAt, innerEnd, kBalanceFound, 0, outerEnd},
      {"after everything", static_cast<int32_t>(text.size()), static_cast<int32_t>(text.size()), kBalanceNone, 0, 0},
  };
  for (const Case& c : cases) {
    const BalanceResult r = FindBalancedBlock(text.data(), text.size(), c.selStart, c.selEnd);
    EXPECT_EQ(r.status, c.status) << c.what;
    if (c.status == kBalanceFound) {
      EXPECT_EQ(r.start, c.start) << c.what;
      EXPECT_EQ(r.end, c.end) << c.what;
    }
  }
  struct Fault {
    const char* text;
    BalanceStatus status;
    const char* word;
    int32_t line;
  } faults[] = {
      {"if x then\rend)\r", kBalanceUnmatched, ")", 2},
      {"repeat\r x = 1\rend", kBalanceUnmatched, "end", 3},
      {"while x do\r  f(\r", kBalanceUnclosed, "(", 2},
      {"x = [[ ( ]] --[==[ while ]==] y = '(' end", kBalanceUnmatched, "end", 1},
  };
  for (const Fault& f : faults) {
    // The caret at 0 lies in no block, yet the fault must still be reported: it depends on the
    // whole text, not on the selection.
    const BalanceResult r = FindBalancedBlock(f.text, std::strlen(f.text), 0, 0);
    EXPECT_EQ(r.status, f.status) << f.text;
    EXPECT_EQ(std::string(f.text + r.start, static_cast<size_t>(r.end - r.start)), f.word) << f.text;
    EXPECT_EQ(r.line, f.line) << f.text;
  }
  // A for loop's do belongs to it: one block.
  const char* loop = "for i = 1, 3 do print(i) end";
  // Offset 17 is inside "print". If do opened a block of its own, the result would start at 13
  // instead of 0, and the for would be left without its end.
  const BalanceResult r = FindBalancedBlock(loop, std::strlen(loop), 17, 17);
  EXPECT_EQ(r.status, kBalanceFound);
  EXPECT_EQ(r.start, 0);
  EXPECT_EQ(r.end, static_cast<int32_t>(std::strlen(loop)));
}

TEST(ScriptWindows, GuiSettingsAreFortyLittleEndianBytes) {
  // A Rect lists top first, so the second one has top -10 and left 20. The negative value checks
  // that the sign survives the trip through bytes.
  Rect in[5] = {{1, 2, 3, 4}, {-10, 20, 300, 400}, {0, 0, 0, 0}, {5, 6, 7, 8}, {100, 200, 300, 400}};
  // Five rectangles of four 16-bit numbers make 40 bytes. The extra byte lets the 41-byte length
  // be tried below without going past the array.
  uint8_t bytes[41] = {};
  EncodeScriptGUISettings(in, bytes);
  // Each rectangle takes 8 bytes, so the second begins at 8. Left is stored before top: 20 at byte
  // 8, then -10, which is 0xFFF6, as F6 and FF at bytes 10 and 11.
  EXPECT_EQ(bytes[8], 20);  // the log's left, low byte first
  EXPECT_EQ(bytes[10], 0xF6);
  EXPECT_EQ(bytes[11], 0xFF);
  Rect out[5] = {};
  ASSERT_TRUE(DecodeScriptGUISettings(bytes, 40, out));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(out[i].left, in[i].left);
    EXPECT_EQ(out[i].top, in[i].top);
    EXPECT_EQ(out[i].right, in[i].right);
    EXPECT_EQ(out[i].bottom, in[i].bottom);
  }
  // Only a length of exactly 40 is accepted, and a refused buffer must leave the caller's
  // rectangles as they were. Here left would become 20 if decoding wrote before checking.
  Rect untouched[5] = {};
  EXPECT_FALSE(DecodeScriptGUISettings(bytes, 39, untouched));
  EXPECT_FALSE(DecodeScriptGUISettings(bytes, 41, untouched));
  EXPECT_EQ(untouched[1].left, 0);
}

TEST(ScriptWindows, KindsSettings) {
  // The values that attaching a text record gives each kind, before any text or trailer is loaded.
  // A new kind needs its own row here.
  struct Row {
    int32_t kind;
    int16_t strip;
    bool editable, colouring, gutter;
    int16_t tab;
  };
  const Row rows[] = {{kScriptWindowEditor, 156, true, true, true, 32},  {kScriptWindowLog, 84, false, false, false, 32},
                      {kScriptWindowVariables, 84, true, false, false, 32}, {kScriptWindowHelp, 108, false, false, false, 16},
                      {kScriptWindowResults, 84, false, false, false, 32}};
  for (const Row& row : rows) {
    ScriptText s(row.kind);
    EXPECT_EQ(ButtonStripWidth(s.get()), row.strip) << row.kind;
    EXPECT_EQ(s->editable, row.editable) << row.kind;
    EXPECT_EQ(s->syntaxColouring, row.colouring) << row.kind;
    EXPECT_EQ(s->gutter, row.gutter) << row.kind;
    EXPECT_EQ(s->tabWidth, row.tab) << row.kind;
  }
}

TEST(ScriptWindows, WindowMenuChoicesMarkAnEditableScriptModified) {
  ScriptText s(kScriptWindowEditor, "a = 1\r");
  EXPECT_FALSE(s->modified);
  ChooseScriptWindowMenuItem(s.get(), 11);  // Print
  EXPECT_TRUE(s->modified);
  // This item has to clear the flag after the general marking of menu choices, or it would mark
  // the script again and leave it modified.
  ChooseScriptWindowMenuItem(s.get(), 17);  // Untouch
  EXPECT_FALSE(s->modified);
  // The choice flips colouring, which starts on for the editor, so one call turns it off.
  ChooseScriptWindowMenuItem(s.get(), 2);
  EXPECT_FALSE(s->syntaxColouring);
  // A log is not editable, so the same Print choice leaves it unmodified.
  ScriptText log(kScriptWindowLog);
  ChooseScriptWindowMenuItem(log.get(), 11);
  EXPECT_FALSE(log->modified);
}

TEST(ScriptWindows, UndoRingLevelsAndRedo) {
  SetUndoPrefs(true, 3);
  ScriptText s(kScriptWindowEditor, "0");
  // RecordUndo stores the state before a change, so it must come first; TESetText goes straight to
  // the text record and records nothing. The four rounds store "0", "1", "2" and "3", and with
  // three levels "0" falls out.
  for (const char* t : {"1", "2", "3", "4"}) {
    RecordUndo(s.get());
    TESetText(t, 1, s->te);
  }
  UndoTextChange(s.get());
  UndoTextChange(s.get());
  UndoTextChange(s.get());
  EXPECT_EQ(s.text(), "1");  // the step before "1" was dropped
  // The ring is now empty, so a further undo must do nothing, neither wrapping round to a newer
  // state nor losing the redo steps.
  UndoTextChange(s.get());
  EXPECT_EQ(s.text(), "1");
  EXPECT_EQ(RedoText(s.get()), "Redo change text");
  RedoTextChange(s.get());
  EXPECT_EQ(s.text(), "2");
  // The stored state is "2", the text the redo brought back. The steps that led on to "3" and "4"
  // are given up, since they no longer follow from the new text.
  RecordUndo(s.get());  // a change after an undo ends redo
  TESetText("x", 1, s->te);
  EXPECT_EQ(RedoText(s.get()), std::string(RedoText(nullptr)));
  UndoTextChange(s.get());
  EXPECT_EQ(s.text(), "2");
  EXPECT_EQ(UndoText(s.get()), "Undo text change");
}

TEST(ScriptWindows, TypingStepsAndSingleUndoTexts) {
  SetUndoPrefs(true, 8);
  ScriptText s(kScriptWindowEditor, "say old word");
  // Selects "old", so the first key both deletes three letters and inserts one. The next two
  // letters join that same step.
  TESetSelect(4, 7, s->te);
  s.Type("new");
  EXPECT_EQ(s.text(), "say new word");
  UndoTextChange(s.get());
  EXPECT_EQ(s.text(), "say old word");  // the deletion and the typing are one step
  // Nothing is left to undo: loading the text did not count as a step.
  UndoTextChange(s.get());
  EXPECT_EQ(s.text(), "say old word");

  ScriptText b(kScriptWindowEditor, "abcdef");
  TESetSelect(6, 6, b->te);
  // Unlike typed letters, these backspaces are one step each, so three undos lead through "abcd"
  // and "abcde" back to "abcdef".
  b.Type("\b\b\b");
  EXPECT_EQ(b.text(), "abc");
  UndoTextChange(b.get());
  EXPECT_EQ(b.text(), "abcd");
  UndoTextChange(b.get());
  UndoTextChange(b.get());
  EXPECT_EQ(b.text(), "abcdef");

  // With multiple undo off there is a single step, and undoing swaps it: the first undo gives "x",
  // the second brings "xy" back. The menu wording alternates with it.
  SetUndoPrefs(false, 8);
  ScriptText one(kScriptWindowEditor, "x");
  TESetSelect(1, 1, one->te);
  one.Type("y");
  EXPECT_EQ(UndoText(one.get()), "Undo text change");
  UndoTextChange(one.get());
  EXPECT_EQ(one.text(), "x");
  EXPECT_EQ(UndoText(one.get()), "Undo redo text change ");
  EXPECT_EQ(RedoText(one.get()), std::string(RedoText(nullptr)));  // redo only with multiple undo
  UndoTextChange(one.get());
  EXPECT_EQ(one.text(), "xy");
  EXPECT_EQ(UndoText(one.get()), "Undo text change");
}

TEST(ScriptWindows, UndoLevelsFromSettingsStayInTheRing) {
  // Values at or below zero and values that may exceed the ring, as a settings file could hold
  // them. The level count used must stay from 1 to kScriptUndoLevels, because it bounds the
  // positions in the ring.
  for (int16_t levels : {0, -3, 65, 1000}) {
    SetUndoPrefs(true, levels);
    EXPECT_GE(ScriptUndoLevels(), 1) << levels;
    EXPECT_LE(ScriptUndoLevels(), kScriptUndoLevels) << levels;
    ScriptText s(kScriptWindowEditor, "a");
    // Every recorded state is the same "a", so an undo that read a wrong or empty slot would show
    // up as another text.
    for (int i = 0; i < 70; ++i) RecordUndo(s.get());
    UndoTextChange(s.get());
    EXPECT_EQ(s.text(), "a");
  }
}

TEST(ScriptWindows, TableRows) {
  // The widths are what 400 pixels give. Weights 50, 100 and 50 sum to 200, so the middle column
  // gets 100/200 of 400, that is 200, and the others 100 each. A missing weight list gives NC1 the
  // full width.
  struct Row {
    const char* params;
    int16_t columns;
    std::vector<int32_t> widths;
  };
  const Row rows[] = {
      {"NC3|50|100|50]", 3, {100, 200, 100}},
      {"NC2|0|0]", 2, {200, 200}},  // weights summing to 0 share the width
      {"NC1]", 1, {400}},
  };
  for (const Row& row : rows) {
    TableGrid table;
    InitTableSpec(&table);
    const std::string p = row.params;
    // The returned pointer is just past the ']', where the row's text begins.
    const char* end = ParseTableGrid(p.data(), p.data() + p.size(), &table);
    EXPECT_EQ(end, p.data() + p.size()) << row.params;
    EXPECT_EQ(table.columns, row.columns) << row.params;
    int32_t widths[kTableMaxColumns];
    TableColumnWidths(table, 400, widths);
    for (size_t c = 0; c < row.widths.size(); ++c) EXPECT_EQ(widths[c], row.widths[c]) << row.params << " " << c;
  }
  TableGrid table;
  InitTableSpec(&table);
  // Frame and justification are each written once but must reach both columns. The -1 is
  // TextEdit's value for flush right.
  const std::string p = "NC2,F0|JR|]";
  ParseTableGrid(p.data(), p.data() + p.size(), &table);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(table.column[c].framed, 0) << c;
    EXPECT_EQ(table.column[c].justification, -1) << c;
  }
  // Asks for 20 columns and gives 30 weights. The count is held to kTableMaxColumns, which is also
  // the size of the widths array above, so the surplus weights have no column to go to.
  std::string many = "NC20";
  for (int i = 0; i < 30; ++i) many += "|10";
  many += "]";
  InitTableSpec(&table);
  ParseTableGrid(many.data(), many.data() + many.size(), &table);
  EXPECT_EQ(table.columns, kTableMaxColumns);
}

TEST(ScriptWindows, TableRowsDrawTheirCellsAndHitTheirLinks) {
  const std::string text = "[$ANC3|50|100|50]aa|[$JSee_also]|c\rnext line\r[$TSee_also]\r";
  ScriptText s(kScriptWindowHelp, text);
  TERec* r = *s->te;
  // The column widths follow the width of the text area, so both rectangles are set to 400 pixels
  // and the lines are laid out again before drawing.
  r->viewRect = Rect{0, 0, 200, 400};
  r->destRect.left = 0;
  r->destRect.right = 400;
  TECalText(s->te);
  // Cleared after the layout so that the log holds only what this one update draws.
  IxelDrawLogClear();
  TEUpdate(&r->viewRect, s->te);
  const std::string drawn = IxelDrawLogText();
  // A quarter, a half and a quarter of the 400 pixels, each frame one pixel wider.
  for (const char* frame : {"FrameRect 0 4 101 17", "FrameRect 100 4 301 17", "FrameRect 300 4 401 17"})
    EXPECT_NE(drawn.find(frame), std::string::npos) << frame;
  for (const char* cell : {"DrawText \"aa\" at 4 ", "DrawText \"See also\" at 104 ", "DrawText \"c\" at 304 "})
    EXPECT_NE(drawn.find(cell), std::string::npos) << cell;
  // The bars separate cells and must never reach the screen.
  EXPECT_EQ(drawn.find("|"), std::string::npos);
  EXPECT_NE(drawn.find("DrawText \"next line\""), std::string::npos);

  // The link of the middle cell is hit where it is drawn, and jumps.
  char code[256];
  // A Point is vertical first: 10 down and 120 across lies in the middle cell, from 100 to 300, on
  // the link's text that starts at 104. The result is the offset of the code in the text, and the
  // code comes back without its brackets.
  EXPECT_EQ(FindCodeAtPoint(s->te, Point{10, 120}, code, sizeof code), static_cast<int32_t>(text.find("[$JSee")));
  EXPECT_STREQ(code, "JSee_also");
  EXPECT_LT(FindCodeAtPoint(s->te, Point{10, 280}, code, sizeof code), 0);  // the cell's blank right part
  EXPECT_TRUE(ClickStyledCode(s->te, Point{10, 120}));
  // The jump selects the title code with the same name as the link, which stands two lines further
  // down.
  EXPECT_EQ((*s->te)->selStart, static_cast<int32_t>(text.find("[$TSee_also]")));
}

TEST(ScriptWindows, MeasuredCodesAndTabs) {
  ScriptText s(kScriptWindowHelp);
  SetScriptTabWidth(s.get(), 32);
  const std::string indent = "[$*C]";
  EXPECT_FLOAT_EQ(MeasureStyledRun(s->te, indent.data(), 0, static_cast<int32_t>(indent.size())), 64.0f);
  // A tab goes on to the next multiple of the tab width and does not add the full width: from 12
  // it reaches 32, not 44.
  const std::string tab = "[$.M]\t";  // 12 pixels, then the tab
  EXPECT_FLOAT_EQ(MeasureStyledRun(s->te, tab.data(), 0, static_cast<int32_t>(tab.size())), 32.0f);
  // Titles, offset codes and this control byte take no room. Any width here would shift what
  // follows them on the line.
  const std::string hidden = "[$TTitle][$F12]\x01";
  EXPECT_FLOAT_EQ(MeasureStyledRun(s->te, hidden.data(), 0, static_cast<int32_t>(hidden.size())), 0.0f);
  const std::string link = "[$JSee_also]";
  const std::string shown = "See also";
  // A link is as wide as the words it shows, with blanks for underscores. Measuring the raw code
  // would put clicks and line breaks in the wrong place.
  EXPECT_FLOAT_EQ(MeasureStyledRun(s->te, link.data(), 0, static_cast<int32_t>(link.size())),
                  MeasureStyledRun(s->te, shown.data(), 0, static_cast<int32_t>(shown.size())));
  const std::string row = "x[$ANC2|50|50]a|b";
  TESetText(row.data(), static_cast<int32_t>(row.size()), s->te);
  // Wrapping must not split the run that holds a table row, since its cells are laid out side by
  // side from one code.
  EXPECT_FALSE(BreakAllowedHook(s->te, 0, static_cast<int32_t>(row.size())));
  EXPECT_TRUE(BreakAllowedHook(s->te, 5, 4));
}

TEST(ScriptWindows, LinkCodes) {
  // The leading J marks a link within the text. Underscores are shown as blanks but kept in the
  // title code that is searched for.
  EXPECT_EQ(LinkCodeShownText("JSee_also"), "See also");
  EXPECT_EQ(LinkCodeTitle("JSee_also"), "[$TSee_also]");
  // A '$' divides the code: the part before it is shown, the part after it names the title to jump
  // to.
  EXPECT_EQ(LinkCodeShownText("Jhere$Tables"), "here");
  EXPECT_EQ(LinkCodeTitle("Jhere$Tables"), "[$TTables]");
  EXPECT_EQ(LinkCodeAddress("https://example.org/a"), "https://example.org/a");
  EXPECT_EQ(LinkCodeAddress("http://example.org"), "http://example.org");
  for (const char* refused : {"hfile:///etc/passwd", "hjavascript:x", "h; rm -rf /"}) EXPECT_EQ(LinkCodeAddress(refused), "") << refused;
  const std::string text = "ab [$Jx] cd";
  // The code runs from 3 to 7 in this text. An offset within it gives the start, 3; one before it,
  // or past the end of the text, gives -1.
  EXPECT_EQ(CodeAround(text.data(), static_cast<int32_t>(text.size()), 5), 3);
  EXPECT_EQ(CodeAround(text.data(), static_cast<int32_t>(text.size()), 1), -1);
  EXPECT_EQ(CodeAround(text.data(), static_cast<int32_t>(text.size()), 99), -1);
}

TEST(ScriptWindows, SyntaxColouringRoles) {
  // The roles below depend on the words collected here: Title as a member, Play as a method, Alert
  // and Application as global names. They are looked up only after the collection has ended.
  BeginKeywordCollection();
  SetKeywordContext(7, kKeywordAccessRead);
  MemberNameIs("????", "Title");
  MethodNameIs("????", "Play");
  SetKeywordContext(7, kKeywordAccessRead);
  AddKeyword("Alert", kKeywordKindFunction);
  AddKeyword("Application", kKeywordKindName);
  EndKeywordCollection();
  // Numbers count as words, so "s.Title = 1" has three roles. The same word changes role with its
  // surroundings: Play is a method after a dot and illegal without one.
  struct Row {
    const char* run;
    std::vector<int> roles;  // of the words, in order
  };
  const Row rows[] = {
      {"s.Title = 1", {kColourDefault, kColourMember, kColourDefault}},
      {"s.Title()", {kColourDefault, kColourIllegal}},  // a called name after a dot that is no method
      {"s.Play()", {kColourDefault, kColourMethod}},
      {"Play()", {kColourIllegal}},
      {"Alert(1)", {kColourGlobal, kColourDefault}},
      {"Application.x", {kColourGlobal, kColourDefault}},
      {"local t", {kColourLua, kColourDefault}},
      {"s..Title", {kColourDefault, kColourIllegal}},  // two dots: no member access
  };
  for (const Row& row : rows) {
    bool comment = false;
    std::vector<ColouredPiece> pieces;
    ColourScriptRun(row.run, static_cast<int32_t>(strlen(row.run)), &comment, &pieces);
    std::vector<int> words;
    // Pieces that begin with a blank, dot, bracket or operator are skipped, so the rows list only
    // words and numbers.
    for (const ColouredPiece& p : pieces)
      if (IsScriptWordByte(static_cast<unsigned char>(row.run[p.start]))) words.push_back(p.role);
    EXPECT_EQ(words, row.roles) << row.run;
  }
  bool comment = false;
  std::vector<ColouredPiece> pieces;
  const char* run = "x = \"a -- b\" -- local";
  ColourScriptRun(run, static_cast<int32_t>(strlen(run)), &comment, &pieces);
  // The flag goes in and comes out: true on return means the run ended inside a comment, and the
  // caller passes it on to the next run of the same line.
  EXPECT_TRUE(comment);
  EXPECT_EQ(pieces.back().role, kColourComment);
  EXPECT_EQ(pieces[5].role, kColourString);  // "--" inside a string
  // With the flag already set, even a word of the language such as "local" is coloured as comment.
  bool carried = true;
  ColourScriptRun("local", 5, &carried, &pieces);
  EXPECT_EQ(pieces[0].role, kColourComment);
}

TEST(ScriptWindows, ErrorLocations) {
  // One location is filled again and again, so each parse must clear the fields its message lacks.
  // The checks for object -1 and objectLine 0 would catch values kept from an earlier message.
  ErrorLocation where;
  ASSERT_TRUE(ParseErrorLocation("File \"x.vos\" Line 40", &where));
  EXPECT_EQ(where.fileName, "x.vos");
  EXPECT_EQ(where.line, 40);
  // The form the Lua interpreter gives its messages: path, line, text. Only the last part of the
  // path is kept, and blanks in the name are allowed.
  ASSERT_TRUE(ParseErrorLocation("/home/u/Scripts/My tune.vos:3: attempt to call a nil value", &where));
  EXPECT_EQ(where.fileName, "My tune.vos");
  EXPECT_EQ(where.line, 3);
  ASSERT_TRUE(ParseErrorLocation("File \"Plain\" Line 2 Col 5", &where));
  EXPECT_EQ(where.fileName, "Plain");
  EXPECT_EQ(where.column, 5);
  // The [$F...] code holds an offset in the file, which is more exact than the line number beside
  // it.
  ASSERT_TRUE(ParseErrorLocation("File \"a.vos\" Line 1: found [$F17]", &where));
  EXPECT_EQ(where.offset, 17);
  EXPECT_EQ(where.object, -1);
  EXPECT_FALSE(ParseErrorLocation("Script stopped.", &where));
  EXPECT_FALSE(ParseErrorLocation("", &where));
  // An interface file's lines name an object: after "Object ", or in the fields after two bars.
  ASSERT_TRUE(ParseErrorLocation("File \"Panel.voc\" Object 2 (Ok) Line 8: -- Write [$F120]", &where));
  EXPECT_EQ(where.fileName, "Panel.voc");
  EXPECT_EQ(where.object, 2);
  EXPECT_EQ(where.objectLine, 0);
  EXPECT_EQ(where.offset, 120);
  ASSERT_TRUE(ParseErrorLocation("ui.vof|3|7| line 1: attempt to call a nil value", &where));
  EXPECT_EQ(where.object, 3);
  EXPECT_EQ(where.objectLine, 7);

  std::string text;
  for (int i = 0; i < 12; ++i) text += "line\r";
  // Without the last '\r' there are exactly 12 lines, the last starting at 55; with it there would
  // be an empty thirteenth.
  text.pop_back();
  ScriptText s(kScriptWindowEditor, text);
  ParseErrorLocation("File \"x.vos\" Line 40", &where);
  int32_t line = -1;
  bool whole = false;
  EXPECT_EQ(ErrorLocationOffset(s->te, where, &line, &whole), 55);
  EXPECT_EQ(line, 11);
  EXPECT_TRUE(whole);
  ParseErrorLocation("File \"x.vos\" Line 2 Col 3", &where);
  EXPECT_EQ(ErrorLocationOffset(s->te, where, &line, &whole), 7);
  EXPECT_FALSE(whole);
}

TEST(ScriptWindows, BreakpointsFollowTheirLines) {
  // Breakpoint lines count from 0, so 1 and 3 stand on "b = 2" and "d = 4".
  ScriptText s(kScriptWindowEditor, "a = 1\nb = 2\nc = 3\nd = 4\n--EXTRA_DATA\n--BRK 1\n--BRK 3\n--BRK 30\n");
  EXPECT_EQ(s->breakpoints, (std::vector<int16_t>{1, 3}));  // a line past the text is dropped
  // Laying the lines out again changes no text and must not move a breakpoint.
  TECalText(s->te);
  EXPECT_EQ(s->breakpoints, (std::vector<int16_t>{1, 3}));
  TESetSelect(0, 0, s->te);
  // A return at the very start pushes every line down by one, and both breakpoints go with their
  // text. Undo has to restore the breakpoints along with the text.
  s.Type("\r");
  EXPECT_EQ(s->breakpoints, (std::vector<int16_t>{2, 4}));
  UndoTextChange(s.get());
  EXPECT_EQ(s->breakpoints, (std::vector<int16_t>{1, 3}));
}

TEST(ScriptSearch, WholeWordsCaseAndWrapAround) {
  struct Row {
    const char* text;
    const char* what;
    bool whole, exact;
    std::vector<int32_t> found;
  };
  // The offsets are the starts of the matches. "note notes Note" has the letters at 0, 5 and 11;
  // whole words drop the 5, and exact case drops the 11. An empty text gives no match.
  const Row rows[] = {
      {"note notes Note", "note", true, false, {0, 11}},  // not inside the longer word
      {"note notes Note", "note", true, true, {0}},
      {"note notes Note", "note", false, false, {0, 5, 11}},
      {"a:note note", "note", true, false, {7}},  // ':' joins "a" and "note" into one word
      {"a:note", "a:note", true, false, {0}},
      {"", "x", false, false, {}},
  };
  for (const Row& row : rows) {
    SearchSettings settings;
    snprintf(settings.text, sizeof settings.text, "%s", row.what);
    settings.wholeWord = row.whole;
    settings.caseSensitive = row.exact;
    const int32_t n = static_cast<int32_t>(strlen(row.text));
    EXPECT_EQ(FindSearchMatches(row.text, n, 0, n, settings), row.found) << row.text << " / " << row.what;
  }
  ScriptText s(kScriptWindowEditor, "one two one two");
  // The search settings are shared by all windows and keep their values between tests, so a test
  // fills in the text it needs.
  snprintf(ScriptSearchSettings().text, sizeof ScriptSearchSettings().text, "%s", "two");
  TESetSelect(12, 15, s->te);  // the last match
  // The search starts after the selection, finds nothing up to the end and goes on from the top,
  // at 4. The next call finds 12 again, so every match is visited in turn.
  ASSERT_TRUE(SearchNextInWindow(s.get()));
  EXPECT_EQ((*s->te)->selStart, 4);
  ASSERT_TRUE(SearchNextInWindow(s.get()));
  EXPECT_EQ((*s->te)->selStart, 12);
}

TEST(ScriptSearch, ResultLinesAndReplaceAll) {
  // "note" starts at 13 here: two blanks, five bytes of code, "local" and a blank. The result line
  // drops the leading blanks and the code, so bold gives the match's place in the new line, not in
  // the old one.
  const std::string line = "  [$B3]local note = 1";
  int32_t bold = -1;
  const std::string r = SearchResultLine("a.vos", 4, line.data(), static_cast<int32_t>(line.size()), 13, 4, 40, &bold);
  EXPECT_EQ(r, "File \"a.vos\" Line 4: local note = 1 [$F40]\r");
  EXPECT_EQ(r.substr(static_cast<size_t>(bold), 4), "note");
  ErrorLocation where;
  // A result line has the form of an error message, so the same reader can take a click on it back
  // to the match.
  ASSERT_TRUE(ParseErrorLocation(r.c_str(), &where));
  EXPECT_EQ(where.offset, 40);

  SetUndoPrefs(true, 8);
  ScriptText s(kScriptWindowEditor, "x = x + x");
  snprintf(ScriptSearchSettings().text, sizeof ScriptSearchSettings().text, "%s", "x");
  snprintf(ScriptSearchSettings().replacement, sizeof ScriptSearchSettings().replacement, "%s", "value");
  // The count returned is the number of replacements made.
  EXPECT_EQ(ReplaceAllInWindow(s.get()), 3);
  EXPECT_EQ(s.text(), "value = value + value");
  UndoTextChange(s.get());
  EXPECT_EQ(s.text(), "x = x + x");  // one step
}

TEST(ScriptSearch, IncludedFilesAreListedOnceAndStayInTheirFolders) {
  testsupport::TempFolder folder;
  const auto write = [&](const std::string& name, const std::string& text) {
    // Binary mode keeps the line ends as they are written. An assertion that fails in here leaves
    // only the lambda, not the test.
    FILE* f = fopen((folder.path + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  };
  write("a.vos", "Include \"b\"\nx = 1\n");
  // The two files include each other, so following includes without a check for known files would
  // never end. The climbing path and the absolute path must both be left out of the list.
  write("b.vos", "Include \"a\"\nInclude \"../../etc/passwd\"\nInclude \"/etc/passwd\"\n");
  ScriptText s(kScriptWindowEditor, "Include \"b\"\nx = 1\n");
  // Includes are looked up in the window's folder, and the window's own name lets the "a" in b.vos
  // be recognised as already listed. The names in the includes have no extension; it is added in
  // the search.
  snprintf(s->folderPath, sizeof s->folderPath, "%s", folder.path.c_str());
  snprintf(s->fileName, sizeof s->fileName, "%s", "a.vos");
  std::vector<std::string> files;
  AddFileToSearchList(s.get(), &files);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[0].find("a.vos"), std::string::npos);
  EXPECT_NE(files[1].find("b.vos"), std::string::npos);
}

TEST(ScriptWindows, FunctionListAndMarks) {
  // Five lines give three entries: "function name (x)" and the function without a name are left
  // out. A mark is shown between double underscores, which sets it apart from a function.
  const std::string text = "function Init(dialog)\nfunction  Two()\nfunction name (x)\n--MARK Tools\nlocal f = function(a) end\n";
  const std::vector<FunctionListItem> items = FunctionsAndMarks(text.data(), text.size());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, "Init");
  // The offset is that of the name, after the 9 bytes of "function ", not that of the line.
  EXPECT_EQ(items[0].offset, 9);
  EXPECT_EQ(items[1].text, "Two");  // two blanks after the keyword
  EXPECT_EQ(items[2].text, "__Tools__");
  EXPECT_TRUE(items[2].mark);
}

TEST(ScriptWindows, FirstRectanglesWithoutSettings) {
  // The usable part of the main screen is asked for here too, so the checks hold for any screen
  // size.
  Rect screen{};
  RectEcranPrincipalUtile(&screen);
  Rect log{};
  InitialScriptWindowRect(kScriptWindowLog, &log);
  EXPECT_EQ(log.right - log.left, 400);
  EXPECT_EQ(log.bottom - log.top, 300);
  EXPECT_EQ(log.right, screen.right);
  EXPECT_EQ(log.bottom, screen.bottom);
  Rect editor{};
  InitialScriptWindowRect(kScriptWindowEditor, &editor);  // no script window yet: 16, 32 moved by 32
  EXPECT_EQ(editor.left, 48);
  EXPECT_EQ(editor.top, 64);
  // A remembered rectangle that is on no screen would open a window out of reach, so the first
  // position in the corner is used again.
  ScriptGUIRects()[kGuiSlotLog] = Rect{-500, -500, -200, -100};  // off every screen
  InitialScriptWindowRect(kScriptWindowLog, &log);
  EXPECT_EQ(log.right, screen.right);
}

namespace {
// The handler is a plain function and cannot hold state, so the addresses go to this variable,
// which the test empties first.
std::vector<std::string> gOpened;
bool RecordOpened(const char* url) {
  gOpened.push_back(url);
  return true;
}
}  // namespace

TEST(ScriptWindows, ClickedLinksJumpOrOpenOnlyWebAddresses) {
  ScriptText s(kScriptWindowHelp);
  // Each click lands one byte into a code of the first line.
  const auto clickAt = [&](const std::string& text, size_t at) {
    TESetText(text.data(), static_cast<int32_t>(text.size()), s->te);
    TESetSelect(0, 0, s->te);
    Point p{};
    TEGetPoint(static_cast<int32_t>(at) + 1, s->te, &p);
    // TEGetPoint gives the lower left of a character; moving 3 up and 1 to the right puts the
    // click inside the line and the character.
    return ClickStyledCode(s->te, Point{static_cast<int16_t>(p.v - 3), static_cast<int16_t>(p.h + 1)});
  };
  const std::string link = "[$JSee_also] text\r[$TSee_also]\r";
  EXPECT_TRUE(clickAt(link, 0));
  EXPECT_EQ((*s->te)->selStart, static_cast<int32_t>(link.find("[$TSee_also]")));
  gOpened.clear();
  // Installed before the web link is clicked, so that the test records the address and opens no
  // browser. It is removed afterwards so that later tests do not call it.
  SetOpenURLHandler(RecordOpened);
  EXPECT_TRUE(clickAt("[$https://example.org/] x", 0));
  // The click is reported as not taken, and the list at the end confirms that this address never
  // reached the handler.
  EXPECT_FALSE(clickAt("[$hfile:///etc/passwd] x", 0));
  SetOpenURLHandler(nullptr);
  EXPECT_EQ(gOpened, (std::vector<std::string>{"https://example.org/"}));
}

TEST(SectionList, TreeRowsTitlesAndNames) {
  ScriptText s(kScriptWindowHelp, "[$T1.]One\r[$T1.1.]One.one\r[$T1.1.1.]Deep\r[$T2.]Two\r");
  // The section number holds two decimal digits for each level: 1.1 is 101 and 1.1.1 is 10101. The
  // tree is built from these numbers, so they must agree with the headings.
  AddSectionEntry(s.get(), 1, "One");
  AddSectionEntry(s.get(), 101, "One.one");
  AddSectionEntry(s.get(), 10101, "Deep");
  AddSectionEntry(s.get(), 2, std::string(80, 't').c_str());
  // The 80-letter title is cut to 63 bytes, which leaves room for the closing zero in a 64-byte
  // field.
  EXPECT_EQ(strlen(s->sections[3].title), 63u);
  // The result lists the sections that have a row. All start collapsed, so only the two of the
  // first level appear, at indexes 0 and 3.
  EXPECT_EQ(FillSectionList(s.get()), (std::vector<int>{0, 3}));
  EXPECT_TRUE(s->sections[0].hasChildren);
  ToggleSectionEntry(s.get(), 0);
  EXPECT_EQ(FillSectionList(s.get()), (std::vector<int>{0, 1, 3}));
  // A row of -1 marks a section that is not shown. Expanding a section shows its direct children
  // only.
  EXPECT_EQ(s->sections[2].row, -1);  // 1.1.1 waits for 1.1
  ToggleSectionEntry(s.get(), 1);
  EXPECT_EQ(FillSectionList(s.get()), (std::vector<int>{0, 1, 2, 3}));
  char name[100];
  NameAtPosition(s.get(), 12, name, sizeof name);  // on the line of 1.1
  EXPECT_STREQ(name, "One.one");

  ScriptText script(kScriptWindowEditor, "x = 1\rfunction Init(dialog)\r  return 1\rend\r");
  // The position on the first line gives the function whose header comes next. At 30, inside the
  // body, there is no name to give, so the line number is used, counted from 1.
  NameAtPosition(script.get(), 0, name, sizeof name);
  EXPECT_STREQ(name, "Init(dialog)");
  NameAtPosition(script.get(), 30, name, sizeof name);
  EXPECT_STREQ(name, "Line 3");
  // Arguments are the old width, the movement and the room available. 200 - 150 would be 50 and is
  // raised to 100; 200 + 500 would be 700 and is held to 584, which is 600 less 16.
  EXPECT_EQ(DividerWidth(200, -150, 600), 100);
  EXPECT_EQ(DividerWidth(200, 500, 600), 584);
}

TEST(SectionList, PaneDrawsShownRowsTogglesAndJumps) {
  std::string text = "[$T1.]One\r[$T1.1.]One.one\r";
  // The filler puts the second heading far below the view, so that a jump to it has some way to
  // go.
  for (int i = 0; i < 40; ++i) text += "line\r";
  text += "[$T2.]Two\rend\r";
  ScriptText s(kScriptWindowHelp, text);
  AddSectionEntry(s.get(), 1, "One");
  AddSectionEntry(s.get(), 101, "One.one");
  AddSectionEntry(s.get(), 2, "Two");
  s->textFrame = Rect{0, 0, 300, 600};
  // Finds each section's offset in the text and its row. The frame is set first because the pane
  // takes its place within it.
  BuildSectionList(s.get());
  Rect pane{};
  ASSERT_TRUE(SectionPaneRect(s.get(), &pane));
  EXPECT_EQ(pane.right - pane.left, 200);
  EXPECT_EQ(s->sections[2].offset, static_cast<int32_t>(s.text().find("[$T2.]")));
  TERec* r = *s->te;
  // The text begins to the right of the 200-pixel pane.
  r->viewRect = Rect{4, 208, 100, 580};
  r->destRect.left = 208;
  TECalText(s->te);
  IxelDrawLogClear();
  DrawSectionListItem(s.get());
  const std::string drawn = IxelDrawLogText();
  EXPECT_NE(drawn.find("One"), std::string::npos);
  EXPECT_NE(drawn.find("Two"), std::string::npos);
  EXPECT_EQ(drawn.find("One.one"), std::string::npos);  // collapsed under One

  // On the second row's title: a jump kept in the history, the section made current.
  EXPECT_TRUE(ClickSectionList(s.get(), Point{20, 40}));
  EXPECT_EQ((*s->te)->selStart, s->sections[2].offset);
  EXPECT_EQ(s->currentSection, 2);
  EXPECT_EQ(HistoryTitles(s.get()).size(), 1u);
  // Left of the first row's title: expanded, no jump.
  EXPECT_TRUE(ClickSectionList(s.get(), Point{5, 4}));
  EXPECT_EQ(FillSectionList(s.get()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ((*s->te)->selStart, s->sections[2].offset);
  // Outside the pane, or a window without sections: not taken.
  EXPECT_FALSE(ClickSectionList(s.get(), Point{20, 300}));
  ScriptText plain(kScriptWindowHelp, "no headings\r");
  plain->textFrame = Rect{0, 0, 300, 600};
  EXPECT_FALSE(SectionPaneRect(plain.get(), &pane));
}

TEST(Completion, WordsOfTheTextAndOfTheDictionary) {
  BeginKeywordCollection();
  SetKeywordContext(7, kKeywordAccessRead);
  MethodNameIs("????", "Play");
  MemberNameIs("????", "Player");
  EndKeywordCollection();
  SetUndoPrefs(true, 8);
  // This makes typing offer completions by itself; the direct calls below do not wait for a key.
  ReglagesGeneraux().AutoCompletion = 1;

  ScriptText inside(kScriptWindowEditor, "counter = 1\rcoun");
  // A completion is offered only at the end of a word. Inside one, the added letters would land in
  // the middle.
  TESetSelect(3, 3, inside->te);  // inside "counter"
  EXPECT_FALSE(CompleteWord(inside.get()));
  TESetSelect((*inside->te)->length, (*inside->te)->length, inside->te);
  ASSERT_TRUE(CompleteWord(inside.get()));
  EXPECT_EQ(inside.text(), "counter = 1\rcounter");
  // The three added letters "ter" stay selected, so that the next key typed replaces them.
  EXPECT_EQ((*inside->te)->selEnd - (*inside->te)->selStart, 3);

  ScriptText method(kScriptWindowEditor, "s.Pl");
  TESetSelect(4, 4, method->te);
  ASSERT_TRUE(CompleteWord(method.get()));
  // Both Play and Player fit "Pl". The method is taken and gets its brackets.
  EXPECT_EQ(method.text(), "s.Play()");

  ScriptText alone(kScriptWindowEditor, "x = uniqueword");
  TESetSelect(14, 14, alone->te);
  EXPECT_FALSE(CompleteWord(alone.get()));  // the word being typed is not offered for itself

  // All 150 words fit the final "w", more than the menu holds, so the list must stop at
  // kCompletionMenuMost.
  std::string many;
  for (int i = 0; i < 150; ++i) many += "ww" + std::to_string(i) + " ";
  many += "w";
  ScriptText menu(kScriptWindowEditor, many);
  TESetSelect(static_cast<int32_t>(many.size()), static_cast<int32_t>(many.size()), menu->te);
  ASSERT_TRUE(CompleteWord(menu.get()));
  EXPECT_EQ(CompletionCandidates(menu.get()).size(), static_cast<size_t>(kCompletionMenuMost));

  // Letters typed over a completion are one undo step with the word.
  ScriptText typed(kScriptWindowEditor, "counter = 1\r");
  TESetSelect((*typed->te)->length, (*typed->te)->length, typed->te);
  typed.Type("cou");
  EXPECT_EQ(typed.text(), "counter = 1\rcounter");
  // The letters "nter" were added by the completion and are still selected, so x replaces them and
  // leaves "coux". One undo then takes back the whole word, completion included.
  typed.Type("x");
  EXPECT_EQ(typed.text(), "counter = 1\rcoux");
  UndoTextChange(typed.get());
  EXPECT_EQ(typed.text(), "counter = 1\r");
}

TEST(ScriptWindows, ControlWheelChangesTheTextSize) {
  std::string text;
  // A text much taller than the view, so that a wheel step which scrolled would really move it.
  for (int i = 0; i < 400; ++i) text += "line\r";
  ScriptText tall(kScriptWindowEditor, text);
  TextStyle before{};
  TEGetStyle(0, &before, nullptr, nullptr, tall->te);
  WheelScriptWindow(tall.get(), 1, true);
  TextStyle after{};
  TEGetStyle(0, &after, nullptr, nullptr, tall->te);
  EXPECT_EQ(after.size, before.size + 1);
  // This flag makes the saved trailer carry the font, so the new size is kept with the script.
  EXPECT_TRUE(tall->fontChosen);
  EXPECT_EQ((*tall->te)->viewRect.top, (*tall->te)->destRect.top);  // not scrolled
}

TEST(ScriptWindows, SettingsFileIsReadOnlyWhenWholeAndWrittenBack) {
  testsupport::TempFolder config;
  const char* before = getenv("XDG_CONFIG_HOME");
  // Copied because the pointer from getenv may no longer be valid once setenv has changed the
  // variable. Afterwards before is only tested for null.
  const std::string saved = before ? before : "";
  setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  char folder[1100] = "";
  // Going to the preferences changes the current folder, so the old one is pushed and popped
  // around it.
  PushPath("test");
  ASSERT_EQ(VaDossierPreferences(), 0);
  GetCurrentFolderPath(folder);
  PopPath("test");
  const std::string path = std::string(folder) + "VorScriptGUI.cfg";
  // A file of n zero bytes but for a log left of 10, which would show in the rectangles if the
  // file were taken.
  const auto write = [&](size_t n) {
    std::vector<uint8_t> bytes(n, 0);
    bytes[8] = 10;  // the log's left
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  };
  write(41);
  LoadScriptGUISettings();
  EXPECT_EQ(ScriptGUIRects()[kGuiSlotLog].left, 0);  // a longer file is ignored whole
  ScriptGUIRects()[kGuiSlotLog] = Rect{20, 10, 320, 410};
  SaveScriptGUISettings();
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Larger than the expected 40 bytes, so that a file written too long shows in n and is not cut
  // to fit.
  uint8_t back[64];
  const size_t n = fread(back, 1, sizeof back, f);
  fclose(f);
  ASSERT_EQ(n, 40u);
  Rect rects[5] = {};
  ASSERT_TRUE(DecodeScriptGUISettings(back, n, rects));
  EXPECT_EQ(rects[kGuiSlotLog].right, 410);
  remove(path.c_str());
  // A variable that was not set is removed again, since setting it to an empty string would not be
  // the same state.
  if (before) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

TEST(ScriptWindows, HelpHistoryReturnsToThePlaceBeforeTheLastJump) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += i == 10 ? "Alpha here\r" : i == 30 ? "Beta here\r" : "line\r";
  text += "zzz";
  ScriptText s(kScriptWindowHelp, text);
  TERec* r = *s->te;
  // With a view this low, both topics lie outside it at first, so reaching them requires a scroll.
  r->viewRect.bottom = static_cast<int16_t>(r->viewRect.top + 60);  // a few lines shown
  const std::string shown = s.text();
  const int32_t alpha = static_cast<int32_t>(shown.find("Alpha")), beta = static_cast<int32_t>(shown.find("Beta"));
  // The offset of the character one pixel inside the top left corner, which is the first one
  // visible. It shows that the topic was scrolled to the top, not merely selected.
  const auto topLeft = [&] {
    return TEGetOffset(PackPoint(Point{static_cast<int16_t>((*s->te)->viewRect.top + 1), static_cast<int16_t>((*s->te)->viewRect.left + 1)}), s->te);
  };
  ASSERT_TRUE(GoToTopic(s.get(), "alpha"));  // case ignored
  EXPECT_EQ((*s->te)->selStart, alpha);
  EXPECT_EQ(topLeft(), alpha);
  ASSERT_TRUE(GoToTopic(s.get(), "BETA"));
  EXPECT_EQ(topLeft(), beta);
  // Each jump keeps the place it left: the start of the text, then Alpha. Going back takes them in
  // reverse order, and each is used up.
  EXPECT_EQ(HistoryTitles(s.get()).size(), 2u);
  ASSERT_TRUE(GoBack(s.get()));
  EXPECT_EQ((*s->te)->selStart, alpha);
  EXPECT_EQ(topLeft(), alpha);
  ASSERT_TRUE(GoBack(s.get()));
  EXPECT_EQ((*s->te)->selStart, 0);
  EXPECT_FALSE(GoBack(s.get()));
  // Absent, or only at the very end of the text: no jump, nothing kept.
  EXPECT_FALSE(GoToTopic(s.get(), "absent"));
  EXPECT_FALSE(GoToTopic(s.get(), "zzz"));
  EXPECT_TRUE(HistoryTitles(s.get()).empty());
  // The history keeps the newest 64 places.
  for (int i = 0; i < 70; ++i) PushHistory(s.get());
  EXPECT_EQ(HistoryTitles(s.get()).size(), 64u);
  ChooseHistoryEntry(s.get(), 5);
  EXPECT_EQ(s->historyPosition, 5);
}

namespace {
std::string gPrintedText;
// The pages drawn into an offscreen; what they drew is kept.
bool StubPrintPages(int32_t (*page)(int16_t, const Rect*, int32_t), PageSetup* (*)()) {
  testsupport::CurrentDrawingPort port(600, 800);
  const Rect area{0, 0, 800, 600};
  const int32_t count = -page(9999, &area, 72);
  // Cleared after the counting call, so that only the pages themselves are in the kept text.
  IxelDrawLogClear();
  for (int16_t i = 1; i <= count; ++i) page(i, &area, 72);
  gPrintedText = IxelDrawLogText();
  return count > 0;
}
}  // namespace

TEST(ScriptWindows, PrintGivesTheTextToThePrintPathAndKeepsTheSelection) {
  testsupport::TablesHooksSauvees tables;
  // The present table is copied and one entry changed, so the other hooks keep working.
  DialogHooks h = GetDialogHooks();
  h.imprimePagesScript = StubPrintPages;
  InstallDialogHooks(h);
  SetUndoPrefs(true, 8);
  ScriptText s(kScriptWindowEditor, "x = 1\ny = 2\n--EXTRA_DATA\n--BRK 1\n");
  // A selection that is neither empty nor at the start, so that any reset during printing is
  // noticed.
  TESetSelect(2, 3, s->te);
  gPrintedText.clear();
  ChooseScriptWindowMenuItem(s.get(), 11);  // "Print /P"
  EXPECT_NE(gPrintedText.find("DrawText \"x\" at 18 "), std::string::npos);  // coloured piece by piece
  EXPECT_NE(gPrintedText.find("Page 1/1"), std::string::npos);
  EXPECT_EQ((*s->te)->selStart, 2);
  EXPECT_EQ((*s->te)->selEnd, 3);
  EXPECT_TRUE(s->modified);
  char undo[64] = "";
  // The script is marked modified by the menu choice, yet there is no undo step: the two are kept
  // separately.
  EXPECT_FALSE(UndoMenuText(s.get(), undo, sizeof undo));  // printing is no change
}
