// The composer's methods pane: skeletons, the edited object, the removal of empty methods and
// the report.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "script/JournalScript.h"
#include "script/tools/Composer.h"
#include "script/tools/manual/ManualGenerator.h"
#include "script/tools/manual/ManualWriter.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// The skeletons end their lines with a lone \r, which SplitMethodLines accepts. Each method in
// them has one comment line above its header and a body of comments, at most with a literal
// return, so RemoveEmptyMethodsText can take an untouched skeleton method out whole. A skeleton
// with a real statement in its body would survive that removal.
constexpr const char kDialogSkeleton[] =
    "-- Init : called just before the dialog is displayed for the first time\r"
    "function Init(dialog)\r-- Write your function here\rend\r\r"
    "-- KeyDown : called each time a key is pressed\r"
    "function KeyDown(dialog,dummy,key)\r-- Write your function here\r"
    "-- Return true if the key will be processed normaly\rreturn(true)\rend\r\r"
    "-- Idle : called when nothing happens to the dialog box\r"
    "function Idle(dialog)\r-- Write your function here\rend\r\r"
    "-- Draw : called each time the dialog need to be redrawn\r"
    "function Draw(dialog)\r-- Write your function here\rend\r\r"
    "-- Exit : called just before the dialog is closed\r"
    "function Exit(dialog)\r-- Write your function here\rend\r";

// Push ends in "return false -- return true ...": LineCode cuts the trailing comment, so the line
// counts as a trivial return and an untouched Push is still found empty.
constexpr const char kInitPushRelease[] =
    "-- Init : called just after the dialog has been displayed for the first time\r"
    "function Init(dialog,item)\r-- Write your function here\rend\r\r"
    "-- Push : called when item is clicked\r"
    "function Push(dialog,item)\r-- Write your function here\r"
    "return false -- return true if you do not want the standard processing to be performed\rend\r\r"
    "-- Release : called when mouse button is released\r"
    "function Release(dialog,item)\r-- Write your function here\rend\r\r";
constexpr const char kDrawSkeleton[] =
    "-- Draw : called each time the user item need to be redrawn\r"
    "function Draw(dialog,item)\r-- Write your function here\rend\r\r";
constexpr const char kIdleSkeleton[] =
    "-- Idle : called when nothing happens to the dialog box\r"
    "function Idle(dialog,item)\r-- Write your function here\rend\r\r";
constexpr const char kKeyDownSkeleton[] =
    "-- KeyDown : called each time a key is pressed\r"
    "function KeyDown(dialog,item,key)\r-- Write your function here\r"
    "-- Return true if the key will be processed normaly\rreturn(true)\rend\r\r";
constexpr const char kTrackSkeleton[] =
    "-- Track : called while control tracking\r"
    "function Track(dialog,item)\r-- Write your function here\rend\r\r";
constexpr const char kExitSkeleton[] =
    "-- Exit : called just before the dialog is closed\r"
    "function Exit(dialog,item)\r-- Write your function here\rend\r\r";

// ---- Lines of a methods text ----

struct MethodLine {
  // Offsets into the split text. start <= first <= textEnd <= end holds, and each line starts
  // where the one before ends, so appending whole lines gives back the text byte for byte.
  size_t start;  // first byte
  size_t end;    // past the line's terminator
  size_t first;  // first byte above 32 (end of the line's text when none)
  size_t textEnd;
};

// Takes \r, \n and \r\n as one terminator each. "a\r\n  b" gives {0,3,0,1} and {3,6,5,6}. A text
// without a final terminator still yields its last line, and an empty text yields no lines.
std::vector<MethodLine> SplitMethodLines(const std::string& t) {
  std::vector<MethodLine> lines;
  size_t i = 0;
  while (i < t.size()) {
    MethodLine line{i, i, i, i};
    size_t j = i;
    while (j < t.size() && t[j] != '\r' && t[j] != '\n') ++j;
    line.textEnd = j;
    // Both bytes of \r\n are taken together; otherwise the \n would come out as an extra blank
    // line and shift the line indices.
    if (j < t.size() && t[j] == '\r' && j + 1 < t.size() && t[j + 1] == '\n') j += 2;
    else if (j < t.size()) ++j;
    line.end = j;
    size_t f = i;
    while (f < line.textEnd && static_cast<uint8_t>(t[f]) <= 32) ++f;
    line.first = f;
    lines.push_back(line);
    i = j;
  }
  return lines;
}

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The line's text from its first byte, its trailing comment and blanks cut.
std::string LineCode(const std::string& t, const MethodLine& l) {
  // An empty result means a blank line or a line holding just a comment. RemoveEmptyMethodsText
  // tells the two apart by comparing first with textEnd.
  std::string code = t.substr(l.first, l.textEnd - l.first);
  const size_t comment = code.find("--");
  if (comment != std::string::npos) code.resize(comment);
  while (!code.empty() && static_cast<uint8_t>(code.back()) <= 32) code.pop_back();
  return code;
}

// The byte after the word must not continue an identifier: "return(true)" starts with the word
// return, "returned" does not.
bool StartsWithWord(const std::string& code, const char* word) {
  const size_t n = std::strlen(word);
  return code.compare(0, n, word) == 0 && (code.size() == n || !IsWordByte(code[n]));
}

// A body line that does nothing: a literal true or false returned.
bool IsTrivialReturn(const std::string& code) {
  if (!StartsWithWord(code, "return")) return false;
  // Blanks are dropped before comparing, so "return ( true )" becomes "(true)" and matches. A bare
  // "return" or "return nil" leaves something else and does not count as trivial.
  std::string rest;
  for (size_t i = 6; i < code.size(); ++i)
    if (static_cast<uint8_t>(code[i]) > 32) rest += code[i];
  return rest == "true" || rest == "false" || rest == "(true)" || rest == "(false)";
}

// "function Name(params)" with nothing after the parameters.
bool IsBareFunctionLine(const std::string& code) {
  // The first ')' has to be the last byte. "function Draw(dialog) end" fails the test, so a method
  // written on one line is never a candidate for removal.
  if (!StartsWithWord(code, "function")) return false;
  const size_t close = code.find(')');
  return close != std::string::npos && close + 1 == code.size();
}

// Keeps the leading word: "function Init(dialog)" gives "function Init", which is how the log line
// shows it.
std::string MethodName(const std::string& code) {
  const size_t paren = code.find('(');
  std::string name = code.substr(0, paren);
  while (!name.empty() && static_cast<uint8_t>(name.back()) <= 32) name.pop_back();
  return name;
}

// Adds the window state that is kept with the text, as lines beginning with "--" so that they are
// comments to the script language. Breakpoints 3 and 12 give "--EXTRA_DATA\r--BRK 3\r--BRK 12\r".
// SetEditedObject hands the stored text, these lines included, to LoadScriptTextWithTrailer.
void AppendStoredTrailer(const ScriptWindowRecord* w, std::string* text) {
  if (!w->breakpoints.empty()) {
    *text += "--EXTRA_DATA\r";
    char line[32];
    // Negative entries are passed over, so a list holding nothing else still writes the marker
    // line alone.
    for (int16_t b : w->breakpoints)
      if (b >= 0) {
        snprintf(line, sizeof line, "%s %d\r", "--BRK", b);
        *text += line;
      }
  }
  if (w->fontChosen && w->te != nullptr) {
    TextStyle style{};
    // The font, face and size are those at offset 0; one style stands for the whole text.
    TEGetStyle(0, &style, nullptr, nullptr, w->te);
    char fontName[256] = "";
    GetFontName(style.font, fontName);
    char line[400];
    snprintf(line, sizeof line, "--EXTRA_DATA\r--FONT \"%s\" %d %d\r", fontName, static_cast<int>(style.face),
             static_cast<int>(style.size));
    *text += line;
  }
}

// The caller owns the handle, and null means the allocation failed. An empty text asks for a
// handle of zero bytes, which is not the same as no handle: SetEditedObject shows a skeleton only
// where methodText is null.
Handle TextHandle(const std::string& text) {
  Handle h = IxelNewHandle(static_cast<int32_t>(text.size()), FourCC("scri"));
  if (h != nullptr && !text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

int32_t TopLineOffset(ScriptWindowRecord* w) {
  const Rect view = (*w->te)->viewRect;
  // The point sits one pixel inside the view, packed with the vertical part in the high 16 bits
  // and the horizontal in the low 16: top 0 and left 4 give 0x00010005. The cast to uint16_t keeps
  // a negative left from spreading its sign over the vertical half.
  return TEGetOffset((static_cast<int32_t>(view.top + 1) << 16) | static_cast<uint16_t>(view.left + 1), w->te);
}

// Copies the pane's text, scroll position and selection into the edited object. It needs
// w->composer to be set, which the callers check through ComposerDialog. With no object edited
// (-1) or an index past the list it does nothing. A skeleton that was merely displayed is stored
// too and becomes the object's own text.
void StoreEditedObject(ScriptWindowRecord* w) {
  ScriptDialog* d = w->composer;
  const int32_t e = d->editedItem;
  if (e < 0 || e >= NbControlesScript(d) || w->te == nullptr) return;
  ScriptDialogItem* it = ScriptDialogItemAt(d, e);
  std::string text = ScriptWindowText(w);
  AppendStoredTrailer(w, &text);
  // The new handle is made before the old one is disposed, so a failed allocation leaves the
  // object with its former text and positions.
  Handle h = TextHandle(text);
  if (h == nullptr) return;
  if (it->methodText != nullptr) IxelDisposeHandle(it->methodText);
  it->methodText = h;
  it->paneTopOffset = TopLineOffset(w);
  it->paneSelStart = (*w->te)->selStart;
  it->paneSelEnd = (*w->te)->selEnd;
}

}  // namespace

// Slot 0 is the dialog itself, whose functions take no item; other slots get methods chosen by the
// item's kind. A slider, for example, gets Init, Push, Release, Idle, Track and Exit, in that
// order.
std::string SkeletonMethods(ScriptDialog* d, int32_t slot) {
  if (slot == 0) {
    std::string text = kDialogSkeleton;
    if (NbControlesScript(d) > 0 && ScriptDialogItemAt(d, 0)->kind == kScriptItemUser) text += kDrawSkeleton;
    return text;
  }
  // A slot past the end of the list is treated as kind 0 instead of being looked up.
  const int32_t kind = slot < NbControlesScript(d) ? ScriptDialogItemAt(d, slot)->kind : 0;
  std::string text = kInitPushRelease;
  if (kind == kScriptItemUser) text += kDrawSkeleton;
  text += kIdleSkeleton;
  if (kind == kScriptItemEditText || kind == kScriptItemText) text += kKeyDownSkeleton;
  if (kind == kScriptItemScroll || kind == kScriptItemSlider || kind == kScriptItemKnob) text += kTrackSkeleton;
  text += kExitSkeleton;
  return text;
}

// Saves the pane into its object while leaving it open, so editing goes on where it was.
void StoreComposerPane(ScriptWindowRecord* w) {
  if (ComposerDialog(w) != nullptr) StoreEditedObject(w);
}

// Replaces the whole design with one read from text. The reading goes into a separate dialog
// first, so a text that cannot be read returns false with the current design untouched.
bool RestoreComposerDesign(ScriptWindowRecord* w, const std::string& design, int16_t edited) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return false;
  ScriptDialog* read = NewScriptDialog(nullptr);
  if (read == nullptr) return false;
  if (!ReadInterfaceText(read, design.data(), design.size())) {
    DisposeScriptDialog(nullptr, read);
    return false;
  }
  // Slot 0 must exist, since it stands for the dialog in the rest of the code; a design without
  // entries gets one here.
  if (NbControlesScript(read) == 0) AddScriptDialogItem(read, false, kScriptItemDialog, "", "", Rect{}, nullptr);
  // The pane's text is in the design: it is dropped, not stored.
  d->editedItem = -1;
  // Swapping hands the former items, ditl and count to read, and disposing read then releases
  // them. A plain copy would leave both dialogs owning the same data.
  std::swap(d->items, read->items);
  std::swap(d->ditl, read->ditl);
  std::swap(d->entryCount, read->entryCount);
  d->area = read->area;
  std::memcpy(d->title, read->title, sizeof d->title);
  DisposeScriptDialog(nullptr, read);
  const int32_t count = NbControlesScript(d);
  // The default and cancel indices stay those of d. One that points past the new list falls back
  // to 0, which the report treats as no such item.
  for (int16_t* slot : {&d->defaultItem, &d->cancelItem})
    if (*slot >= count) *slot = 0;
  const bool saved = w->undoSuspended;
  w->undoSuspended = true;
  // The pane is emptied and deactivated here because SetEditedObject returns at once when asked
  // for -1 while editedItem is already -1.
  TESetText("", 0, w->te);
  w->undoSuspended = saved;
  TEDeactivate(w->te);
  w->textActive = false;
  SetEditedObject(w, edited >= 0 && edited < count ? edited : static_cast<int16_t>(-1));
  InvalComposer(w);
  return true;
}

// Moves the pane from one object to another: store the old text, change the index, then load the
// new one. An index outside the list, normally -1, leaves the pane empty and inactive. Asking for
// the object already shown does nothing, so a reload has to pass through -1 first.
void SetEditedObject(ScriptWindowRecord* w, int16_t n) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr || w->te == nullptr || d->editedItem == n) return;
  StoreEditedObject(w);
  d->editedItem = n;
  // The flag stays set during the whole change of text and then gets its earlier value back, so a
  // caller that had already set it finds it still set.
  const bool savedUndo = w->undoSuspended;
  w->undoSuspended = true;
  TESetText("", 0, w->te);
  // Cleared only after StoreEditedObject has written the old object's breakpoints into its
  // trailer; otherwise they would be lost or carried over to the next object.
  w->breakpoints.clear();
  const int32_t count = NbControlesScript(d);
  if (n < 0 || n >= count) {
    TEDeactivate(w->te);
    w->textActive = false;
  } else {
    ScriptDialogItem* it = ScriptDialogItemAt(d, n);
    // A present handle is loaded even at zero bytes, so an object whose methods were all removed
    // does not get its skeleton back.
    if (it->methodText != nullptr) {
      LoadScriptTextWithTrailer(w, *it->methodText, static_cast<size_t>(IxelGetHandleSize(it->methodText)), nullptr);
    } else {
      const std::string skeleton = SkeletonMethods(d, n);
      TESetText(skeleton.data(), static_cast<int32_t>(skeleton.size()), w->te);
    }
    TEActivate(w->te);
    w->textActive = true;
    it = ScriptDialogItemAt(d, n);
    ScrollToOffset(w, it->paneTopOffset, false);
    const int32_t length = (*w->te)->length;
    // The stored selection may exceed the text now loaded, for instance after empty methods were
    // removed: 120 to 130 in a text of 100 bytes becomes 100 to 100.
    TESetSelect(std::clamp(it->paneSelStart, 0, length), std::clamp(it->paneSelEnd, 0, length), w->te);
  }
  w->undoSuspended = savedUndo;
  if (w->dialog != nullptr) InvalWindowPortBounds(&w->dialog->window);
}

// Drops each method whose body holds nothing but blanks, comments and a literal return, along with
// the comment line nearest above it. "-- Draw\rfunction Draw(dialog)\r-- x\rend\r\rfoo=1\r"
// becomes "\rfoo=1\r" with a count of 1. Text that is kept comes through unchanged, terminators
// included.
std::string RemoveEmptyMethodsText(const std::string& text, const char* objectName, int32_t* removed) {
  const std::vector<MethodLine> lines = SplitMethodLines(text);
  std::vector<bool> drop(lines.size(), false);
  int32_t count = 0;
  size_t i = 0;
  // Index of the latest comment line that may belong to the next method, or -1. Blank lines leave
  // it alone, a newer comment replaces it and any code line clears it. Of several comment lines
  // above a method, just the last one goes with it.
  int64_t pendingComment = -1;
  while (i < lines.size()) {
    const std::string code = LineCode(text, lines[i]);
    const bool blank = lines[i].first == lines[i].textEnd;
    const bool comment = !blank && code.empty();
    if (blank) {
      ++i;
      continue;
    }
    if (comment) {
      pendingComment = static_cast<int64_t>(i);
      ++i;
      continue;
    }
    if (!IsBareFunctionLine(code)) {
      pendingComment = -1;
      ++i;
      continue;
    }
    // A candidate: only blank lines, comments and a literal return up to its closing end.
    size_t j = i + 1;
    bool empty = false;
    // The first line that is neither empty nor a trivial return decides: exactly "end" makes the
    // method empty, anything else keeps it. Running out of lines leaves empty false, so an
    // unclosed function is kept.
    for (; j < lines.size(); ++j) {
      const std::string body = LineCode(text, lines[j]);
      if (body.empty() || IsTrivialReturn(body)) continue;
      empty = body == "end";
      break;
    }
    if (!empty) {
      pendingComment = -1;
      // The scan resumes on the line that stopped it, because that line may itself be the header
      // of another method.
      i = j > i + 1 ? j : i + 1;
      continue;
    }
    const size_t from = pendingComment >= 0 ? static_cast<size_t>(pendingComment) : i;
    // The range runs from the comment to the closing end, both included, so blank lines between
    // the comment and the header go as well.
    for (size_t k = from; k <= j; ++k) drop[k] = true;
    LogPrintf("Removing method '%s' from '%s'", MethodName(code).c_str(), objectName);
    ++count;
    pendingComment = -1;
    i = j + 1;
  }
  std::string out;
  for (size_t k = 0; k < lines.size(); ++k)
    if (!drop[k]) out.append(text, lines[k].start, lines[k].end - lines[k].start);
  if (removed != nullptr) *removed = count;
  return out;
}

// Cleans the stored text of every object, then shows again the one that was edited. Objects that
// were never given any text are skipped.
void RemoveEmptyMethods(ScriptWindowRecord* w) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return;
  const int16_t edited = d->editedItem;
  const int32_t selStart = w->te != nullptr ? (*w->te)->selStart : 0, selEnd = w->te != nullptr ? (*w->te)->selEnd : 0;
  // Closing the pane stores its latest edits, so the loop below sees them. It also means that the
  // later SetEditedObject call loads the cleaned text; with the pane left open, the old text would
  // be written back over it.
  SetEditedObject(w, -1);
  int32_t total = 0;
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 0; i < n; ++i) {
    ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (it->methodText == nullptr) continue;
    const std::string text(*it->methodText, static_cast<size_t>(IxelGetHandleSize(it->methodText)));
    int32_t removed = 0;
    const std::string kept = RemoveEmptyMethodsText(text, i == 0 ? "Dialog" : it->name, &removed);
    if (removed == 0) continue;
    Handle h = TextHandle(kept);
    // Without memory for the shorter text the object keeps its full one, and its methods are not
    // added to the total.
    if (h == nullptr) continue;
    IxelDisposeHandle(it->methodText);
    it->methodText = h;
    total += removed;
  }
  if (total > 0) {
    // Undo and the modified mark are touched only if some object's text was really replaced.
    RecordUndo(w);
    w->modified = true;
  } else {
    LogPrintf("%s", "No empty methods located.");
  }
  SetEditedObject(w, edited);
  if (w->te != nullptr && edited >= 0) {
    const int32_t length = (*w->te)->length;
    // Puts back the selection taken before the pane was closed, cut to the length of the text,
    // which may now be shorter.
    TESetSelect(std::min(selStart, length), std::min(selEnd, length), w->te);
  }
}

namespace {

// The object's methods as the pane shows them (skeletons given to an object without any),
// inserted plain into the report.
void InsertObjectMethods(ManualContext* c, ScriptWindowRecord* w, int16_t slot) {
  SetIndexedStyle(c, false, kManualExampleFont, 12, 0);
  // The pane serves as the loader, so trailer and skeleton are handled just as on screen. The text
  // has to be read before the pane is closed again, as closing empties it.
  SetEditedObject(w, slot);
  const std::string text = ScriptWindowText(w);
  SetEditedObject(w, -1);
  InsertManualBytes(c->output, text.data(), text.size());
}

bool RectsMeet(const Rect& a, const Rect& b) {
  // The comparisons are strict, so rectangles that merely share an edge do not meet: one ending at
  // 50 and one starting at 50 give 50 < 50, which is false.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A paragraph of the report, its level marker first, tabs kept.
void ReportLine(ManualContext* c, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ReportLine(ManualContext* c, const char* format, ...) {
  // vsnprintf cuts a longer paragraph to 2399 bytes and still ends it with a zero byte.
  char line[2400];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The finished line goes on as an argument of "%s", so a percent sign in a title or caption is
  // not taken for a format a second time.
  WriteManualTextIndexed(c, true, false, false, "%s", line);
}

// First of the three report sections. It leaves its subsection open for WriteReportItems to close,
// and that one does the same for WriteReportErrors, so the three have to run in this order.
void WriteReportDialog(ManualContext* c, ScriptWindowRecord* w, ScriptDialog* d, int32_t n) {
  NextSection(c);
  WriteHeading(c, true, true, "%s", "The dialog");
  EnterSubsection(c);
  SetHtmlImportStyle(c, true);
  ReportLine(c, "The size of the dialog box is %d horizontally and %d vertically.\r", d->area.right, d->area.bottom);
  ReportLine(c, "The dialog title is '%s'.\r", d->title);
  // n counts slot 0, the dialog itself, hence the subtraction.
  ReportLine(c, "There is %d items objects in this dialog.\r", n - 1);
  // Index 0 means that no item was chosen; the upper bound keeps a stale index from being looked
  // up.
  if (d->defaultItem >= 1 && d->defaultItem < n)
    ReportLine(c, "The default Ok item is '%s'.\r", ScriptDialogItemAt(d, d->defaultItem)->name);
  if (d->cancelItem >= 1 && d->cancelItem < n)
    ReportLine(c, "The default Cancel item is '%s'.\r", ScriptDialogItemAt(d, d->cancelItem)->name);
  ReportLine(c, "%s", "Dialog Methods : \r");
  InsertObjectMethods(c, w, 0);
}

void WriteReportItems(ManualContext* c, ScriptWindowRecord* w, ScriptDialog* d, int32_t n) {
  LeaveSubsection(c);
  WriteHeading(c, true, true, "%s", "The Items");
  EnterSubsection(c);
  for (int32_t i = 1; i < n; ++i) {
    // A copy of the item as it stood before InsertObjectMethods, which may replace the real item's
    // methodText. The handle in the copy still belongs to the item and must not be disposed here.
    const ScriptDialogItem it = *ScriptDialogItemAt(d, i);
    WriteHeading(c, true, true, "Item '%s'", it.name);
    EnterSubsection(c);
    SetHtmlImportStyle(c, true);
    ReportLine(c, "The item type is '%s'.\r", ComposerKind(it.kind).typeName);
    ReportLine(c, "The item position is %d horizontally and %d vertically.\r", it.area.left, it.area.top);
    ReportLine(c, "The item size is %d horizontally and %d vertically.\r", it.area.right - it.area.left,
               it.area.bottom - it.area.top);
    if (it.caption[0] != 0) ReportLine(c, "The item caption is '%s'\r", it.caption);
    else ReportLine(c, "%s", "The item as no caption.\r");
    ReportLine(c, "%s", "Item Methods : \r");
    InsertObjectMethods(c, w, static_cast<int16_t>(i));
    LeaveSubsection(c);
  }
}

void WriteReportErrors(ManualContext* c, ScriptDialog* d, int32_t n) {
  LeaveSubsection(c);
  WriteHeading(c, true, true, "%s", "Possible errors");
  EnterSubsection(c);
  SetHtmlImportStyle(c, true);
  bool any = false;
  // Starting j after i takes each pair once and leaves the dialog out. Three items with the same
  // name therefore give three lines, for pairs 1-2, 1-3 and 2-3. The comparison is case-sensitive.
  for (int32_t i = 1; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      if (std::strcmp(ScriptDialogItemAt(d, i)->name, ScriptDialogItemAt(d, j)->name) == 0) {
        ReportLine(c, "At least two items have the same name :'%s'\r", ScriptDialogItemAt(d, i)->name);
        any = true;
      }
  for (int32_t i = 1; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j) {
      const ScriptDialogItem* a = ScriptDialogItemAt(d, i);
      const ScriptDialogItem* b = ScriptDialogItemAt(d, j);
      // Frame rectangles are left out on either side of the pair, so a frame drawn around other
      // items is not reported as an overlap.
      if (a->kind != kScriptItemFrameRect && b->kind != kScriptItemFrameRect && RectsMeet(a->area, b->area)) {
        ReportLine(c, "Items '%s' and '%s' overlaps.\r", a->name, b->name);
        any = true;
      }
    }
  if (!any) ReportLine(c, "%s", "No error detected.\r");
}

}  // namespace

// Writes the report at the end of whatever styles and sections ManualContext sets up, with w's
// pane used as a loader meanwhile. False means that nothing was written or changed.
bool WriteComposerReportInto(ScriptWindowRecord* w, ScriptWindowRecord* report) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr || report == nullptr || report->te == nullptr) return false;
  const int16_t edited = d->editedItem;
  // Stores the text being edited so that the report includes it, and starts the sections with no
  // object in the pane.
  SetEditedObject(w, -1);
  ManualContext c;
  c.output = report;
  c.levelOffset = 3;
  // Redrawing is held back until the matching TEAllowRedraw; a return added between the two would
  // leave the report's text without redraw.
  TEInhibitRedraw(report->te);
  const int32_t n = NbControlesScript(d);
  WriteReportDialog(&c, w, d, n);
  WriteReportItems(&c, w, d, n);
  WriteReportErrors(&c, d, n);
  WriteManualTextIndexed(&c, true, false, false, "%s", "\r[$.B]\r");
  TEAllowRedraw(report->te);
  // Reopens the object that was edited, reading its text, scroll position and selection back from
  // what was stored.
  SetEditedObject(w, edited);
  return true;
}

// Returns null if w has no composer or the window could not be made. A window that came without a
// text field is returned as it is, neither filled nor shown by this function.
ScriptWindowRecord* WriteComposerReport(ScriptWindowRecord* w) {
  if (ComposerDialog(w) == nullptr) return nullptr;
  char title[1000];
  snprintf(title, sizeof title, "Report about Interface Composer File '%s'", w->fileName);
  ScriptWindowRecord* report = NewScriptWindow("", 0, title, kScriptWindowHelp, false);
  if (report == nullptr || report->te == nullptr) return report;
  WriteComposerReportInto(w, report);
  PlaceElementsEditeurScript(report);
  // The selection goes back to the start before the scroll bars are updated, and the window is
  // shown only once its text is complete.
  TESetSelect(0, 0, report->te);
  UpdateScriptScrollBars(report);
  if (report->dialog != nullptr) ShowWindow(reinterpret_cast<WindowPtr>(report->dialog));
  RefreshSectionOffsets(report);
  return report;
}
