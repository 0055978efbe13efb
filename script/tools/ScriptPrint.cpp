/*
 * Prints a script window by laying its text out in a separate text record, cutting that into
 * ranges of lines and drawing one range per call. PrintScriptWindow drives a job: it widens the
 * window's own text with room for link references, hands PrintPageOfJob to the print hook, then
 * puts text and styles back. PrintScriptPage answers that procedure's calls with the page count or
 * a drawn page. gScriptPrint carries the window, the laid-out record and the chapter table between
 * calls. The table must be filled by a counting pass before a page is drawn, because a link may
 * name a chapter on a later page.
 */
#include "script/tools/ScriptPrint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "engine/hooks/DialogHooks.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/ReglagesPage.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/StyledText.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

// Characters reserved after a link. " (page 9999)" fills the 12 exactly; a longer reference is cut
// to fit.
constexpr int kReferenceRoom = 12;

struct ChapterPageEntry {
  char title[128];
  int16_t page;
  int16_t line;
  // Index of the next entry whose title shares the first letter, -1 at the end of the chain.
  int16_t next;
};

struct ScriptPrintState {
  // Heads of the chains, indexed by the folded first byte of a title; -1 means no entry. They
  // index entries, so the two must be cleared together.
  int16_t letters[256];
  std::vector<ChapterPageEntry> entries;
  ScriptWindowRecord* window = nullptr;
  TEHandle laid = nullptr;  // the text laid out for the job's area
  Rect area{};
  int32_t resolution = 0;
  int32_t length = 0;
  // Set once the pages of the current layout have been gone through and their chapters recorded.
  bool counted = false;
  ScriptPrintState() { std::fill(std::begin(letters), std::end(letters), int16_t{-1}); }
};
ScriptPrintState gScriptPrint;

// Nulling the handle makes the next PrintScriptPage lay the text out again.
void DisposeLaidText() {
  if (gScriptPrint.laid != nullptr) TEDispose(gScriptPrint.laid);
  gScriptPrint.laid = nullptr;
}

void ResetScriptPrintState() {
  // Must come before the assignment, which would overwrite the handle and lose the record.
  DisposeLaidText();
  gScriptPrint = ScriptPrintState{};
}
const bool kScriptPrintReset = RegisterStateReset(StateLayer::kUpper, ResetScriptPrintState);

// Folds a to z into capitals so that titles equal under strncasecmp land in the same chain. An
// empty title yields 0, its terminator.
unsigned char LetterOf(const char* title) {
  unsigned char c = static_cast<unsigned char>(title[0]);
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  return c;
}

// An empty title counts as numbered, so callers that need a real number also test for emptiness.
bool Numbered(const std::string& title) {
  return title.empty() || title[0] == '-' || (title[0] >= '0' && title[0] <= '9');
}

// The title of the first "[$T" code of a line, false when it holds none.
bool TitleOfLine(const std::string& line, std::string* title) {
  const size_t at = line.find("[$T");
  if (at == std::string::npos) return false;
  // With "ab[$T3.2]", at is 2 and close is 8, so 8 - 2 - 3 = 3 characters are taken: "3.2".
  // Without a closing bracket the rest of the line is the title; either way it stops at 255
  // characters.
  const size_t close = line.find(']', at + 3);
  *title = line.substr(at + 3, std::min<size_t>(close == std::string::npos ? line.size() - at - 3 : close - at - 3, 255));
  return true;
}

// Gives at most 511 characters, so a code further along the line is not seen. The clamps keep the
// range inside the text and its end at or after its start.
std::string LineText(TEHandle te, int32_t line) {
  const int32_t* starts = TELineStarts(*te);
  const int32_t a = std::clamp(starts[line], 0, (*te)->length);
  const int32_t b = line + 1 < (*te)->nLines ? std::clamp(starts[line + 1], a, (*te)->length) : (*te)->length;
  return std::string(*(*te)->hText + a, static_cast<size_t>(std::min(b - a, 511)));
}

}  // namespace

void ClearChapterPages() {
  gScriptPrint.entries.clear();
  std::fill(std::begin(gScriptPrint.letters), std::end(gScriptPrint.letters), int16_t{-1});
}

void RecordChapterPage(const char* title, int16_t page, int16_t line) {
  if (title == nullptr) return;
  const unsigned char letter = LetterOf(title);
  for (int16_t i = gScriptPrint.letters[letter]; i >= 0; i = gScriptPrint.entries[static_cast<size_t>(i)].next)
    if (strncasecmp(gScriptPrint.entries[static_cast<size_t>(i)].title, title, 127) == 0) {
      // A known title gets the new page and keeps its line. This is what happens when
      // PaginateScriptText moves a chapter to the next page: it is recorded a second time, at the
      // same line.
      gScriptPrint.entries[static_cast<size_t>(i)].page = page;
      return;
    }
  // Chain links are int16_t indexes, so the table stops well below 32767; further new titles are
  // dropped.
  if (gScriptPrint.entries.size() >= 32000) return;
  ChapterPageEntry e{};
  // Stores the 127 characters that the lookups compare, so longer titles that agree that far are
  // one entry.
  std::snprintf(e.title, sizeof e.title, "%.127s", title);
  e.page = page;
  e.line = line;
  // The new entry goes to the head of its chain. If "Alpha" is entry 0, "apple" becomes entry 1
  // with next 0, and the head for A becomes 1. The head is taken from the size before push_back,
  // which is the index the entry will get.
  e.next = gScriptPrint.letters[letter];
  gScriptPrint.letters[letter] = static_cast<int16_t>(gScriptPrint.entries.size());
  gScriptPrint.entries.push_back(e);
}

bool FindChapterPage(const char* title, int16_t* page, int16_t* line) {
  if (title == nullptr) return false;
  for (int16_t i = gScriptPrint.letters[LetterOf(title)]; i >= 0; i = gScriptPrint.entries[static_cast<size_t>(i)].next) {
    const ChapterPageEntry& e = gScriptPrint.entries[static_cast<size_t>(i)];
    if (strncasecmp(e.title, title, 127) == 0) {
      *page = e.page;
      *line = e.line;
      return true;
    }
  }
  return false;
}

// Walks the lines once, filling each page until the height runs out or a "[$E]" line is met.
// current carries the latest title from one page to the next, where it becomes the top.
std::vector<PrintedScriptPage> PaginateScriptText(TEHandle te, float height, bool record) {
  std::vector<PrintedScriptPage> pages;
  if (te == nullptr || (*te)->hText == nullptr) return pages;
  const int32_t n = (*te)->nLines;
  std::string current;
  int32_t line = 0;
  // The body runs before the test, so a text without lines still gives one page; the checks
  // against n guard the line reads.
  do {
    PrintedScriptPage page;
    const int16_t number = static_cast<int16_t>(std::min<size_t>(pages.size() + 1, 32000));
    page.firstLine = line;
    if (Numbered(current)) page.top = current;
    std::string title;
    if (line < n && TitleOfLine(LineText(te, line), &title)) {
      if (record) RecordChapterPage(title.c_str(), number, static_cast<int16_t>(line));
      if (Numbered(title)) page.top = title;
    }
    // Cleared once it has served as this page's top, so page.current holds only a title met below
    // the first line.
    current.clear();
    const float firstHeight = line < n ? TEGetHeight(line, line, te) : 0;
    float used = firstHeight;
    int32_t lastChapter = -1;
    std::string beforeChapter;
    bool atBreak = false;
    int32_t l = line + 1;
    for (; l < n; ++l) {
      const float h = TEGetHeight(l, l, te);
      // The height of the first line is held back at the bottom. With height 100 and lines of 10
      // the limit is 90: the eighth line brings used to 80, and the ninth would reach 90, so the
      // page takes 8 lines.
      if (used + h >= height - firstHeight) break;
      const std::string text = LineText(te, l);
      // The "[$E]" line itself opens the next page. A page's first line is not tested for the
      // code, so the same line cannot break twice.
      if (text.find("[$E]") != std::string::npos) {
        if (Numbered(current) && !current.empty()) page.previous = current;
        atBreak = true;
        break;
      }
      if (TitleOfLine(text, &title)) {
        if (Numbered(current) && !current.empty()) page.previous = current;
        // Kept so that the title in force before this chapter can be restored if the chapter is
        // moved to the next page.
        beforeChapter = current;
        current = title;
        if (record) RecordChapterPage(title.c_str(), number, static_cast<int16_t>(std::min(l, 32000)));
        lastChapter = l;
      }
      used += h;
    }
    if (!atBreak && l < n && lastChapter >= line + 2) {
      l = lastChapter;
      current = beforeChapter;
    }
    page.endLine = std::max(l, line + 1);
    page.current = current;
    page.more = page.endLine < n;
    line = page.endLine;
    pages.push_back(page);
  } while (line < n && pages.size() < 32000);
  return pages;
}

// With current set, top "3." and previous "5." give "Chapter 3. to 5." while lines remain, and
// "Chapter 3. to Last" on the last page. Titles from TitleOfLine are at most 255 characters, so
// two of them fit the buffer.
std::string ScriptPageHeader(const PrintedScriptPage& page) {
  char text[800];
  const std::string& t = page.top;
  const std::string& p = page.previous;
  if (!page.current.empty()) {
    if (page.current == "0") return "Index";
    if (!t.empty()) {
      std::snprintf(text, sizeof text, "Chapter %s %s %s", t.c_str(), p.empty() ? "" : "to",
                    page.more ? p.c_str() : "Last");
      return text;
    }
    if (!p.empty()) {
      std::snprintf(text, sizeof text, "Chapter up to %s", p.c_str());
      return text;
    }
    return "Table of contents";
  }
  if (t.empty()) return "";
  if (t == "-2.") return "Table of contents";
  if (t == "-1.") return "Examples";
  std::snprintf(text, sizeof text, "Chapter %s", t.c_str());
  return text;
}

std::string LinkPageReference(const char* target, int16_t page, int32_t line) {
  int16_t targetPage = 0, targetLine = 0;
  if (!FindChapterPage(target, &targetPage, &targetLine)) return "";
  char text[32];
  // On the same page the lines decide, so line must be counted in the same laid-out record as the
  // table's lines.
  if (targetPage != page) std::snprintf(text, sizeof text, " (page %d)", targetPage);
  else std::snprintf(text, sizeof text, "%s", targetLine > line ? " (below)" : " (above)");
  return text;
}

std::string ScriptPrintDate(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  localtime_r(&t, &local);
  char text[64];
  // tm_mon counts from 0 and tm_year from 1900, hence the additions.
  std::snprintf(text, sizeof text, "%d/%d/%d %02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                local.tm_hour, local.tm_min);
  return text;
}

// Changes the window's own text, and a second call would add another 12 blanks; PrintScriptWindow
// undoes it after the job.
void InsertLinkReferenceRoom(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return;
  const std::string blanks(kReferenceRoom, ' ');
  std::string text = ScriptWindowText(w);
  // Goes from the last link to the first, because the offsets come from a copy taken before the
  // inserts. With links closing at 10 and 40, inserting at 41 first leaves offset 11 valid.
  for (size_t at = text.rfind("[$J"); at != std::string::npos; at = at > 0 ? text.rfind("[$J", at - 1) : std::string::npos) {
    const size_t close = text.find(']', at);
    if (close == std::string::npos) {
      if (at == 0) break;
      continue;
    }
    const int32_t offset = static_cast<int32_t>(close + 1);
    // The style of the closing bracket is set at the insertion point first, so the blanks are
    // measured like the link they follow.
    TextStyle style{};
    TEGetStyle(std::max(offset - 1, 0), &style, nullptr, nullptr, w->te);
    TESetSelectionQuiet(w->te, offset, offset);
    TESetStyle(kTEStyleAll, &style, false, w->te);
    TEStyleInsertNoCaret(blanks.data(), kReferenceRoom, nullptr, w->te);
    if (at == 0) break;
  }
}

namespace {

// The window's text laid out across the area at the resolution, codes measured by the
// styled-text hooks.
TEHandle LayOutForPrint(ScriptWindowRecord* w, const Rect& area, int32_t resolution) {
  TEHandle te = TEStyleNew(&area, &area);
  if (te == nullptr) return nullptr;
  TEDeactivate(te);
  (*te)->noRedraw = 1;
  (*te)->hookData = w;
  InstallStyledTextHooks(te, true, true);
  // The style scrap is read from the selection, so the whole text is selected for a moment and the
  // user's selection put back.
  const int32_t start = (*w->te)->selStart, end = (*w->te)->selEnd;
  TESetSelectionQuiet(w->te, 0, (*w->te)->length);
  Handle styles = (*w->te)->hStyle != nullptr ? TEGetStyleScrap(w->te) : nullptr;
  TESetSelectionQuiet(w->te, start, end);
  const int8_t state = HGetState((*w->te)->hText);
  // Inserting can allocate and move memory, so the handle is locked while its raw pointer is in
  // use, then returned to its former state.
  HLock((*w->te)->hText);
  TEStyleInsertNoCaret(*(*w->te)->hText, (*w->te)->length, styles, te);
  HSetState((*w->te)->hText, state);
  if (styles != nullptr) IxelDisposeHandle(styles);
  if (resolution != 72) TEScaleStyles(te, static_cast<float>(resolution) / 72.0f);
  TESetTabWidth(te, static_cast<float>(w->tabWidth) * static_cast<float>(resolution) / 72.0f);
  // Comes after the scaling and the tab width, since both change where lines break. At resolution
  // 144 sizes and tabs are doubled.
  TECalText(te);
  return te;
}

// The page's text with each link's room holding its reference.
std::string PageTextWithReferences(TEHandle te, const PrintedScriptPage& page, int16_t number) {
  const int32_t* starts = TELineStarts(*te);
  const int32_t a = std::clamp(starts[page.firstLine], 0, (*te)->length);
  const int32_t b = page.endLine < (*te)->nLines ? std::clamp(starts[page.endLine], a, (*te)->length) : (*te)->length;
  std::string text(*(*te)->hText + a, static_cast<size_t>(b - a));
  for (size_t at = text.find("[$J"); at != std::string::npos; at = text.find("[$J", at + 3)) {
    const size_t close = text.find(']', at);
    // Stops at a link that is unclosed or whose room would run past the end of the page's text.
    if (close == std::string::npos || close + 1 + kReferenceRoom > text.size()) break;
    std::string code = text.substr(at + 3, close - at - 3);
    const size_t dollar = code.find('$');
    // The target follows the first dollar sign if there is one: both "[$Jsee$3.2]" and "[$J3.2]"
    // lead to "3.2".
    const std::string target = dollar != std::string::npos ? code.substr(dollar + 1) : code;
    // at is relative to the page, so a is added to get an offset in the laid-out record.
    const int32_t line = TEOffsetToLine(te, a + static_cast<int32_t>(at));
    const std::string reference = LinkPageReference(target.c_str(), number, line);
    // Bytes of value 1 replace the blanks, and the reference covers the front ones: " (below)" has
    // 8 characters, so 4 such bytes remain.
    std::memset(text.data() + close + 1, 1, kReferenceRoom);
    std::memcpy(text.data() + close + 1, reference.data(), std::min<size_t>(reference.size(), kReferenceRoom));
  }
  return text;
}

void DrawPageFurniture(ScriptWindowRecord* w, const Rect& area, int32_t resolution, const PrintedScriptPage& page,
                       int16_t number, int16_t count) {
  TextFont(0);
  TextFace(0);
  TextSize(10.0f * static_cast<float>(resolution) / 72.0f);
  FontInfo info{};
  GetFontInfo(&info);
  const auto width = [](const std::string& s) { return TextWidth(s.c_str(), 0, static_cast<int16_t>(std::min<size_t>(s.size(), 2000))); };
  // The footer's baseline lies inside the text area, while the header is drawn 12 points above it,
  // within the inset left by PrintScriptPage.
  const int16_t footer = static_cast<int16_t>(area.bottom - info.descent);
  char pageText[64];
  std::snprintf(pageText, sizeof pageText, "Page %d/%d", number, count);
  MoveToDrawCString(static_cast<int16_t>((area.left + area.right - width(pageText)) / 2), footer, pageText);
  const std::string date = ScriptPrintDate(static_cast<int64_t>(std::time(nullptr)));
  MoveToDrawCString(static_cast<int16_t>(area.right - width(date)), footer, date.c_str());
  MoveToDrawCString(area.left, footer, w->fileName);
  const std::string header = ScriptPageHeader(page);
  if (!header.empty())
    MoveToDrawCString(static_cast<int16_t>((area.left + area.right - width(header)) / 2),
                      static_cast<int16_t>(area.top - 12 * resolution / 72), header.c_str());
}

void DrawPrintedPage(ScriptWindowRecord* w, TEHandle laid, const Rect& area, int32_t resolution,
                     const PrintedScriptPage& page, int16_t number, int16_t count) {
  const std::string text = PageTextWithReferences(laid, page, number);
  const int32_t* starts = TELineStarts(*laid);
  const int32_t a = std::clamp(starts[page.firstLine], 0, (*laid)->length);
  // Selects in the laid-out record the range the page text came from, so that the scrap holds its
  // already scaled styles.
  TESetSelectionQuiet(laid, a, a + static_cast<int32_t>(text.size()));
  Handle styles = TEGetStyleScrap(laid);
  TEHandle te = TEStyleNew(&area, &area);
  if (te != nullptr) {
    TEDeactivate(te);
    (*te)->noRedraw = 1;
    (*te)->hookData = w;
    InstallStyledTextHooks(te, true, true);
    TEStyleInsertNoCaret(text.data(), static_cast<int32_t>(text.size()), styles, te);
    TESetTabWidth(te, (*laid)->tabWidth);
    TECalText(te);
    (*te)->noRedraw = 0;
    RGBColor white{65535, 65535, 65535};
    TESetBackColor(te, &white);
    RgnHandle clip = NewRgn();
    if (clip != nullptr) GetClip(clip);
    ClipRect(&area);
    TEUpdate(&area, te);
    // The old clip has to return before DrawPageFurniture, whose header lies above the clipped
    // area.
    if (clip != nullptr) {
      SetClip(clip);
      DisposeRgn(clip);
    }
    TEDispose(te);
  }
  if (styles != nullptr) IxelDisposeHandle(styles);
  DrawPageFurniture(w, area, resolution, page, number, count);
}

// The hook's procedure has no window parameter, so the window comes from gScriptPrint, where
// PrintScriptWindow puts it before the hook runs.
int32_t PrintPageOfJob(int16_t index, const Rect* area, int32_t resolution) {
  return PrintScriptPage(gScriptPrint.window, index, area, resolution);
}

}  // namespace

int32_t PrintScriptPage(ScriptWindowRecord* w, int16_t index, const Rect* area, int32_t resolution) {
  if (w == nullptr || w->te == nullptr || area == nullptr) return 0;
  // 18 points on each side; at resolution 300 that is 18 * 300 / 72 = 75 units.
  const int32_t inset = 18 * std::max(resolution, 1) / 72;
  const Rect textArea{static_cast<int16_t>(area->top + inset), static_cast<int16_t>(area->left + inset),
                      static_cast<int16_t>(area->bottom - inset), static_cast<int16_t>(area->right - inset)};
  if (textArea.bottom - textArea.top < 16 || textArea.right - textArea.left < 16) return 0;
  // Set after the early returns and before the layout, and cleared at the single exit below.
  w->printing = true;
  // The count that starts a job lays the text out again; the pages of the job reuse it.
  if (index > 9998 || gScriptPrint.laid == nullptr || gScriptPrint.window != w || gScriptPrint.resolution != resolution ||
      std::memcmp(&gScriptPrint.area, &textArea, sizeof textArea) != 0 || gScriptPrint.length != (*w->te)->length) {
    DisposeLaidText();
    gScriptPrint.window = w;
    gScriptPrint.area = textArea;
    gScriptPrint.resolution = resolution;
    gScriptPrint.counted = false;
    gScriptPrint.length = (*w->te)->length;
    gScriptPrint.laid = LayOutForPrint(w, textArea, resolution);
  }
  TEHandle laid = gScriptPrint.laid;
  int32_t answer = 0;
  if (laid != nullptr) {
    const float height = static_cast<float>(textArea.bottom - textArea.top);
    // Chapters are recorded once per layout, even if a page is asked for before any count. Later
    // calls paginate again without recording, as the same layout gives the same pages.
    const bool counting = index > 9998 || !gScriptPrint.counted;
    const std::vector<PrintedScriptPage> pages = PaginateScriptText(laid, height, counting);
    gScriptPrint.counted = true;
    const int16_t count = static_cast<int16_t>(pages.size());
    if (index > 9998) {
      answer = -count;
    } else if (index >= 1 && index <= count) {
      DrawPrintedPage(w, laid, textArea, resolution, pages[static_cast<size_t>(index - 1)], index, count);
      // With three pages, page 1 answers 2, page 2 answers 3 and page 3 answers -3. An index
      // outside the pages leaves 0.
      answer = index < count ? index + 1 : -index;
    }
  }
  w->printing = false;
  return answer;
}

PageSetup* PrintHeaderSettings() {
  // Stays across resets: the settings live for the process, as the print dialog left them.
  static PageSetup settings;
  static bool made = false;
  if (!made) {
    InitReglagesPage(&settings, 5);
    settings.Scale = 0.7f;
    made = true;
  }
  return &settings;
}

bool PrintScriptWindow(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return false;
  ClearChapterPages();
  // Undo stays suspended through both the inserts and the restore, and the earlier value returns
  // at the end.
  const bool suspended = w->undoSuspended;
  w->undoSuspended = true;
  // Selection, text and styles are all taken before the room is inserted, so they describe the
  // unwidened text and the offsets fit again after the restore.
  const int32_t start = (*w->te)->selStart, end = (*w->te)->selEnd;
  const std::string saved = ScriptWindowText(w);
  TESetSelectionQuiet(w->te, 0, (*w->te)->length);
  Handle styles = (*w->te)->hStyle != nullptr ? TEGetStyleScrap(w->te) : nullptr;
  TEInhibitRedraw(w->te);
  InsertLinkReferenceRoom(w);
  gScriptPrint.window = w;
  const auto print = GetDialogHooks().imprimePagesScript;
  // Without a hook the result is false, and the steps below still restore the window.
  const bool printed = print != nullptr && print(PrintPageOfJob, PrintHeaderSettings);
  DisposeLaidText();
  gScriptPrint.window = nullptr;
  ClearChapterPages();
  // The text and styles as they were.
  TESetSelectionQuiet(w->te, 0, (*w->te)->length);
  // The whole widened text is removed and the saved one inserted with its scrap, rather than the
  // blanks being picked out again.
  TEDelete(w->te);
  TEStyleInsertNoCaret(saved.data(), static_cast<int32_t>(saved.size()), styles, w->te);
  if (styles != nullptr) IxelDisposeHandle(styles);
  TEAllowRedraw(w->te);
  TESetSelect(start, end, w->te);
  PlaceElementsEditeurScript(w);
  w->undoSuspended = suspended;
  return printed;
}
