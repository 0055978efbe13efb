// Printing of script windows: pages cut at page breaks and before chapters, the headers and
// footers, and the page references of links on paper.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "script/tools/ScriptPrint.h"
#include "script/tools/ScriptWindows.h"
#include "support/CouchesHooks.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// Lines of one size in a record 400 wide; the height of n lines.
class LaidText {
 public:
  // Every string becomes one line closed by a carriage return, the last one too, so a string's
  // index in the vector is its line number as long as it doesn't wrap at width 400.
  explicit LaidText(const std::vector<std::string>& lines) {
    Rect r{0, 0, 2000, 400};
    te_ = TEStyleNew(&r, &r);
    TextStyle s{0, 0, 12, {0, 0, 0}, 0};
    TESetStyle(kTEStyleAll, &s, false, te_);
    std::string text;
    for (const std::string& l : lines) text += l + "\r";
    TEInsert(text.data(), static_cast<int32_t>(text.size()), te_);
    TECalText(te_);
  }
  ~LaidText() { TEDispose(te_); }
  LaidText(const LaidText&) = delete;
  LaidText& operator=(const LaidText&) = delete;
  TEHandle get() const { return te_; }
  float Lines(int n) const { return TEGetHeight(0, n - 1, te_); }

 private:
  // Declared before te_, so the port exists before the record is created and outlives its disposal
  // in the destructor.
  testsupport::CurrentDrawingPort port_;
  TEHandle te_;
};

std::vector<std::pair<int, int>> Ranges(const std::vector<PrintedScriptPage>& pages) {
  std::vector<std::pair<int, int>> out;
  for (const PrintedScriptPage& p : pages) out.emplace_back(p.firstLine, p.endLine);
  return out;
}

TEST(ScriptPrint, PageBreaksAndChapterCuts) {
  // A page holds the first line and then lines while they stay below the height less one line.
  struct Row {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> pages;
  } rows[] = {
      {"a break code starts a page", {"a", "b", "[$E]", "c"}, {{0, 2}, {2, 4}}},
      {"a chapter on the third line moves", {"a", "b", "[$T1.]x", "c", "d", "e", "f", "g"}, {{0, 2}, {2, 8}}},
      {"a chapter on the second line stays", {"a", "[$T1.]x", "c", "d", "e", "f", "g", "h"}, {{0, 6}, {6, 8}}},
      {"no cut at the text's end", {"a", "b", "[$T1.]x"}, {{0, 3}}},
  };
  for (const Row& r : rows) {
    LaidText t(r.lines);
    // Seven lines and a half point, less one line, leaves a limit of six lines and a half point.
    // The half point keeps the sixth line strictly below the limit, so eight lines without an
    // early cut split as {0, 6} and {6, 8}.
    const float height = t.Lines(7) + 0.5f;  // six lines fit
    // Recorded chapters outlast a pagination, and three rows use chapter 1., so each row starts
    // from an empty table.
    ClearChapterPages();
    EXPECT_EQ(Ranges(PaginateScriptText(t.get(), height, true)), r.pages) << r.what;
  }
}

TEST(ScriptPrint, ChaptersAreRecordedWithTheirPages) {
  LaidText t({"[$T-2.]Contents", "[$J1. Intro$1.]", "", "[$E]", "[$T1.]1. Intro", "text", "[$E]", "[$T2.]2. Next"});
  ClearChapterPages();
  const std::vector<PrintedScriptPage> pages = PaginateScriptText(t.get(), t.Lines(20), true);
  ASSERT_EQ(pages.size(), 3u);
  int16_t page = 0, line = 0;
  ASSERT_TRUE(FindChapterPage("1.", &page, &line));
  EXPECT_EQ(page, 2);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(ScriptPageHeader(pages[0]), "Table of contents");
  // The break line opens page 2, so the chapter after it starts on the page's second line.
  EXPECT_EQ(ScriptPageHeader(pages[1]), "Chapter up to 1.");
  // The last two arguments are the page and line of the link itself. A target on another page is
  // named by its number, and an unknown one adds nothing.
  EXPECT_EQ(LinkPageReference("1.", 1, 1), " (page 2)");
  EXPECT_EQ(LinkPageReference("missing", 1, 1), "");
  RecordChapterPage("Score", 5, 10);
  RecordChapterPage("score", 7, 99);  // met again: its page only
  EXPECT_TRUE(FindChapterPage("SCORE", &page, &line));
  EXPECT_EQ(page, 7);
  EXPECT_EQ(line, 10);
  EXPECT_EQ(LinkPageReference("Score", 7, 3), " (below)");
  EXPECT_EQ(LinkPageReference("Score", 7, 30), " (above)");
  ClearChapterPages();
}

TEST(ScriptPrint, Headers) {
  // With an earlier chapter in previous, the range ends there and current is not named, as in "1.
  // to 2." with current at 3. With previous empty, the other fields choose the header.
  struct Row {
    const char* top;
    const char* previous;
    const char* current;
    bool more;
    const char* header;
  } rows[] = {
      {"-2.", "", "", true, "Table of contents"}, {"-1.", "", "", true, "Examples"},
      {"1.2.", "", "", true, "Chapter 1.2."},      {"", "", "", true, ""},
      {"1.", "2.", "3.", true, "Chapter 1. to 2."}, {"1.", "", "3.", false, "Chapter 1.  Last"},
      {"", "2.", "3.", true, "Chapter up to 2."},   {"", "", "3.", true, "Table of contents"},
      {"1.", "", "0", true, "Index"},
  };
  for (const Row& r : rows) {
    PrintedScriptPage p;
    p.top = r.top;
    p.previous = r.previous;
    p.current = r.current;
    p.more = r.more;
    EXPECT_EQ(ScriptPageHeader(p), r.header) << r.top << "/" << r.previous << "/" << r.current;
  }
  // The expected hour holds only if local time is UTC; tzset makes the C library read the changed
  // variable.
  setenv("TZ", "UTC", 1);
  tzset();
  // 31 days after 1 January 1970 is 1 February, then 3 hours and 240 seconds give 03:04, with the
  // month written first.
  EXPECT_EQ(ScriptPrintDate(86400 * 31 + 3600 * 3 + 240), "2/1/1970 03:04");
}

// The print engine stood in for: every page drawn in turn into an offscreen, the draw log kept.
struct FakePrint {
  // Static, so a test can still read the results after the print hook has returned.
  static inline std::string log;
  static inline int32_t pages = 0;
  static bool Print(int32_t (*page)(int16_t, const Rect*, int32_t), PageSetup* (*)()) {
    testsupport::CurrentDrawingPort port(600, 800);
    const Rect area{0, 0, 800, 600};
    // Asked for a page past the end, the callback answers with the negated page count, so -6 means
    // six pages. This comes before the log is cleared, which keeps anything drawn while counting
    // out of the log.
    pages = -page(9999, &area, 72);
    IxelDrawLogClear();
    for (int16_t i = 1; i <= pages; ++i) page(i, &area, 72);
    log = IxelDrawLogText();
    return true;
  }
};

// A help window's text printed through the stand-in print engine.
class PrintedHelp {
 public:
  // The whole print run happens here, so a test only has to check printed and then read
  // FakePrint's log and page count.
  explicit PrintedHelp(const std::string& text) {
    DialogHooks hooks = GetDialogHooks();
    hooks.imprimePagesScript = FakePrint::Print;
    InstallDialogHooks(hooks);
    EXPECT_TRUE(AttachScriptTextRecord(&w, kScriptWindowHelp));
    std::snprintf(w.fileName, sizeof w.fileName, "%s", "guide.txt");
    // The text goes in after attaching, which supplies the record in w.te, and before printing.
    TEInsert(text.data(), static_cast<int32_t>(text.size()), w.te);
    printed = PrintScriptWindow(&w);
  }
  ~PrintedHelp() {
    if (w.te) TEDispose(w.te);
  }
  PrintedHelp(const PrintedHelp&) = delete;
  PrintedHelp& operator=(const PrintedHelp&) = delete;
  // As the first member, it is constructed before the constructor body replaces the print hook and
  // destroyed after the other members.
  testsupport::TablesHooksSauvees saved;
  testsupport::CurrentDrawingPort port;
  ScriptWindowRecord w;
  bool printed = false;
};

TEST(ScriptPrint, LinksReadTheirPageOnPaperAndTheTextStays) {
  std::string text = "[$T-2.]Contents\r[$JFifth$5.]\r[$E]\r";
  // A break follows each chapter but the last. The contents fill page 1, so chapter i lands on
  // page i + 1: six pages in all, with the link to chapter 5 reading page 6.
  for (int i = 1; i <= 5; ++i) text += "[$T" + std::to_string(i) + ".]Chapter " + std::to_string(i) + (i < 5 ? "\r[$E]\r" : "\r");
  PrintedHelp p(text);
  ASSERT_TRUE(p.printed);
  EXPECT_EQ(FakePrint::pages, 6);
  EXPECT_NE(FakePrint::log.find(" (page 6)"), std::string::npos);
  EXPECT_NE(FakePrint::log.find("Page 1/6"), std::string::npos);
  EXPECT_NE(FakePrint::log.find("Table of contents"), std::string::npos);
  EXPECT_NE(FakePrint::log.find("guide.txt"), std::string::npos);
  // The page reference found in the log must not remain in the window's own text after printing.
  EXPECT_EQ(ScriptWindowText(&p.w), text);
}

TEST(ScriptPrint, TableCellsPrintOnceInsideTheirFrames) {
  PrintedHelp p("[$T1.]1. Tables\r\t[$ANC2||]Name|Value|\rAfter\r");
  ASSERT_TRUE(p.printed);
  const std::string& log = FakePrint::log;
  const size_t name = log.find("DrawText \"Name\"");
  // This must stop the test on failure, because name + 1 would wrap to 0 if nothing was found.
  ASSERT_NE(name, std::string::npos) << log;
  // Searching from just past the first match proves that the cell is drawn a single time.
  EXPECT_EQ(log.find("DrawText \"Name\"", name + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("|"), std::string::npos) << "no cell separator on paper";
}

}  // namespace
