// The scripts' text windows (dialog 181): the source editor, the log, the variables window,
// text, help and search-results windows, with their trailer, settings file, button strip,
// undo ring and line helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/tools/SectionList.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTextEdit.h"

struct DialogRecord;
typedef DialogRecord* DialogPtr;

enum ScriptWindowKind : int32_t {
  kScriptWindowEditor = 0,
  kScriptWindowLog = 1,
  kScriptWindowVariables = 2,
  kScriptWindowKeywords = 3,
  kScriptWindowText = 4,
  kScriptWindowHelp = 5,
  kScriptWindowInterface = 6,
  kScriptWindowSelector = 7,
  kScriptWindowResults = 8,
};

constexpr int16_t kScriptWindowDialog = 181;
constexpr int16_t kScriptStringList = 1008;
constexpr int kScriptUndoLevels = 64;
constexpr int16_t kScriptTopBarHeight = 28;
constexpr int16_t kScriptGutterWidth = 44;

// One step of the undo ring: 0 empty, 1 undoable, 2 redoable.
struct UndoEntry {
  int32_t state = 0;
  bool modified = false;
  int32_t selStart = 0;
  int32_t selEnd = 0;
  std::string text;
  std::vector<int16_t> breakpoints;
  std::string design;  // interface windows: the design as its file holds it
  int16_t edited = -1;  // and the object the pane showed
};

// A visited place of a help window: its offset (-1 when free) and its title.
struct HistoryEntry {
  int32_t offset = -1;
  char title[64] = {};
};
constexpr int kScriptHistoryLength = 64;

// A picture a manual window shows: where its data length stands in the manual file (0 for a
// picture of the pictures folder) and its frame.
struct ManualPictureEntry {
  char name[64] = {};
  int32_t position = 0;
  Rect frame{};
};

// Where a pane was left: destination minus view (top, left), its selection, its height and
// its pane slot's bars.
struct PaneState {
  int32_t vOffset = 0;
  int32_t hOffset = 0;
  int32_t selStart = 0;
  int32_t selEnd = 0;
  int16_t height = 0;
  ControlHandle hBar = nullptr;
  ControlHandle vBar = nullptr;
};
constexpr int kScriptPaneSlots = 4;
constexpr int16_t kScriptPaneLeast = 48;  // a pane this high or less is not kept

struct ScriptWindowRecord {
  uint64_t magic = 0;  // the window kind's tag, read through the window's reference
  DialogPtr dialog = nullptr;
  int32_t kind = 0;
  int32_t windowId = 0;
  int32_t toolCodes[16];
  char fileName[780] = {};
  char folderPath[768] = {};
  bool protectedScript = false;
  uint32_t passwordHash = 0;
  bool dialogFilesButton = false;
  bool includedFilesButton = false;
  bool functionListButton = false;
  bool windowMenuButton = true;
  bool historyButton = false;
  bool defaultScript = false;
  int32_t pressedTool = -1;
  bool editable = false;
  bool topBar = false;
  bool gutter = false;
  bool syntaxColouring = false;
  bool fontChosen = false;
  bool modified = false;
  bool panes = false;  // the text may be split in up to four panes
  int16_t lastPane = 0;
  int16_t currentPane = 0;
  PaneState pane[kScriptPaneSlots];
  ControlHandle hBar = nullptr;  // the current pane's bars
  ControlHandle vBar = nullptr;
  RGBColor background{65535, 65535, 65535};
  RGBColor currentLine{65535, 65535, 65535};
  int32_t maxLines = 1000;
  int16_t tabWidth = 32;
  Rect textFrame{};
  TEHandle te = nullptr;
  int32_t undoMark = -1;
  int16_t undoPosition = 0;
  UndoEntry undo[kScriptUndoLevels];
  bool undoSuspended = false;
  bool linesHookSuspended = false;
  bool editing = false;  // a key, cut or paste is changing the text
  int32_t completionStart = -1;  // the inline completion selected, typed over within its step
  int32_t completionEnd = -1;
  std::vector<int16_t> breakpoints;
  int16_t pausedLine = -1;
  int16_t markedLine = -1;
  int16_t indexWidth = 0;
  int16_t sectionScroll = 0;  // the first row the section pane shows
  ControlHandle sectionBar = nullptr;  // the section pane's horizontal bar (item 25)
  std::vector<SectionEntry> sections;  // help windows
  int16_t currentSection = -1;
  HistoryEntry history[kScriptHistoryLength];  // help windows: newest first
  int16_t historyPosition = 0;
  bool printing = false;
  TextStyle writeStyle{13, 0, 14, {0, 0, 0}, 0};  // the manual writer's style
  std::vector<ManualPictureEntry> pictures;       // manual windows
  void* wheelHandler = nullptr;
  struct ScriptDialog* composer = nullptr;  // interface windows: the dialog designed
  bool textActive = false;  // the pane holds an object's methods
  ScriptWindowRecord* next = nullptr;
};

// ---- Texts and trailers ----

// Numbers read under a format of blanks and conversions ("%hd" 16-bit, "%ld" 32-bit, "x"
// hexadecimal); no sign. "c", "f" and "s" report "MyScanf: type non supporte" and stop.
// Outputs that get no number keep their values.
void MyScanf(const char* input, const char* format, ...);

// What the trailer of a script text (from the first "--EXTRA_DATA") holds.
struct ScriptTrailer {
  size_t bodyLength = 0;  // the text shown: what precedes the marker
  bool present = false;
  std::vector<int16_t> breakpoints;  // every "--BRK", in text order
  bool hasRect = false;
  Rect rect{};  // "--WRECT" left, top, right, bottom
  bool hasSyntaxColour = false;
  bool syntaxColour = true;
  bool hasFont = false;
  char fontName[251] = {};
  int16_t fontFace = 0;
  int16_t fontSize = 0;
};
void ParseScriptTrailer(const char* text, size_t length, ScriptTrailer* out);
// The line numbers after every "--BRK" (empty when none).
std::vector<int16_t> ExtractBreakpointLines(const char* text, size_t length);
// The trailer a save appends after the text: breakpoints, the window rectangle, the
// colouring flag and, when a font was chosen, the font.
std::string ScriptTrailerText(const ScriptWindowRecord* w, const Rect* windowRect, const char* fontName,
                              int16_t face, int16_t size);

// The names after every keyword of the list (keywords separated by '|'): bytes below 'A'
// other than a carriage return skipped, then up to the next double quote, 100 bytes at most.
std::vector<std::string> ReferencedFileNames(const char* text, size_t length, const char* keywords);

// ---- VorScriptGUI.cfg ----

// Slots of the saved rectangles.
enum : int { kGuiSlotVariables = 0, kGuiSlotLog = 1, kGuiSlotHelp = 2, kGuiSlotResults = 3, kGuiSlotSelector = 4 };
// The five rectangles from the file's bytes; false (nothing changed) unless exactly 40 bytes.
bool DecodeScriptGUISettings(const uint8_t* bytes, size_t size, Rect out[5]);
void EncodeScriptGUISettings(const Rect rects[5], uint8_t out[40]);
// Reads the file once (first window); writes it at exit when a window was made.
void LoadScriptGUISettings();
void SaveScriptGUISettings();
// The table as it stands.
Rect* ScriptGUIRects();
// True when the rectangle is not empty and its top-left point lies on a screen.
bool IsSavedRectUsable(const Rect& r);

// Prints the window's text through the program's print path; true when printed.
bool PrintScriptWindow(ScriptWindowRecord* w);

// ---- Places and history ----

// Scrolls the offset's line to the top of the view (as far as the text allows); with
// placeCaret and an empty selection the caret goes to the offset.
void ScrollToOffset(ScriptWindowRecord* w, int32_t offset, bool placeCaret);
// The first offset of the text (case ignored; not a match ending at the text's end); -1 when none.
int32_t FindTextOffset(const ScriptWindowRecord* w, const char* text);
// Inserts at the history position the place shown at the view's top-left corner with its name;
// the oldest of 64 is lost.
void PushHistory(ScriptWindowRecord* w);
// Jumps to the text's first occurrence, the place left kept in the history; false when absent.
bool GoToTopic(ScriptWindowRecord* w, const char* text);
// Back to the newest history entry, which is removed; false when the history is empty.
bool GoBack(ScriptWindowRecord* w);
// The titles of the used entries, and the choice of one (from 0): scrolled to, made the position.
std::vector<std::string> HistoryTitles(const ScriptWindowRecord* w);
void ChooseHistoryEntry(ScriptWindowRecord* w, int16_t index);

// ---- Windows ----

ScriptWindowRecord* NewScriptWindow(const char* text, size_t length, const char* title, int32_t kind, bool show);
// The same placed just behind a window (null: in front, and brought forward when shown).
ScriptWindowRecord* NewScriptWindowBehind(const char* text, size_t length, const char* title, int32_t kind, bool show,
                                          WindowPtr behind);
// Opens a script (kind 0) from the current folder; null with "No source file available for
// this script." when only a compiled chunk is there.
ScriptWindowRecord* OpenScriptEditorWindow(const char* fileName, int32_t kind, bool show);
void DisposeScriptWindow(ScriptWindowRecord* w);
// A script file's bytes (32 MB at most); read false when it cannot be opened.
std::string ReadScriptFileText(const char* path, bool* read);
void CloseAllScriptWindows();
// The kind's settings and its text record, without a window (NewScriptWindow's step).
bool AttachScriptTextRecord(ScriptWindowRecord* w, int32_t kind);
// Puts the text before the trailer into the text record and applies the trailer's keys.
void LoadScriptTextWithTrailer(ScriptWindowRecord* w, const char* text, size_t length, Rect* outRect);
// Writes the text and its trailer to the window's file; false when it cannot be written.
bool SaveScriptWindow(ScriptWindowRecord* w);
// Lays the window's items out on its size.
void PlaceElementsEditeurScript(ScriptWindowRecord* w);

ScriptWindowRecord* FirstScriptWindow();
ScriptWindowRecord* ScriptWindowOfDialog(DialogPtr d);
ScriptWindowRecord* ScriptWindowOfFile(const char* fileName);
ScriptWindowRecord* FrontScriptWindow();
// The log window (kind 1), made on first use when make is set.
ScriptWindowRecord* ScriptLogWindow(bool make);
// Appends a line (a carriage return added) to the log window, the oldest lines dropped
// beyond its maximum.
void AppendScriptLogLine(const char* line);
// The log's text deleted and its style reset to the log's font (nothing without a log).
void ClearScriptLog();

// Width of the bottom button strip: 60 plus 24 per button.
int16_t ButtonStripWidth(const ScriptWindowRecord* w);
// The initial content rectangle of a new window of that kind.
void InitialScriptWindowRect(int32_t kind, Rect* out);

void SetScriptWindowFont(ScriptWindowRecord* w, int16_t font, int16_t face, int16_t size);
// The font, face and size given to the selection of a styled record (nothing in plain ones).
void SetScriptSelectionStyle(ScriptWindowRecord* w, int16_t font, int16_t face, int16_t size);
void ChangeScriptTextSize(ScriptWindowRecord* w, int16_t delta);
int16_t SetScriptTabWidth(ScriptWindowRecord* w, int16_t width);

// Lines count from 0.
int32_t CurrentLine(TEHandle te);
bool SelectLine(ScriptWindowRecord* w, int32_t line);
bool GoToLine(ScriptWindowRecord* w, int32_t line);
void GetLineText(ScriptWindowRecord* w, int32_t line, char* buffer, size_t size);
std::string ScriptWindowText(const ScriptWindowRecord* w);

// The function list: every "function " name directly followed by '(' and every "--MARK" text,
// in text order, with the offset of the name (marks are shown, not chosen).
struct FunctionListItem {
  std::string text;
  int32_t offset;
  bool mark;
};
std::vector<FunctionListItem> FunctionsAndMarks(const char* text, size_t length);
// A click in the bottom button strip (local point): the referenced files, the function list,
// the window menu.
// The balance command's block check: the innermost block (function, if, while, for, do,
// repeat ... until, or a bracket pair) around the selection start..end, outside comments and
// strings, from its first word to its last; the selection itself is not its own block. A closer
// that does not match, or an opener never closed, is reported at that word.
enum BalanceStatus : int8_t { kBalanceNone, kBalanceFound, kBalanceUnmatched, kBalanceUnclosed };
struct BalanceResult {
  BalanceStatus status = kBalanceNone;
  int32_t start = 0, end = 0;  // byte offsets, end excluded
  int32_t line = 0;            // from 1
};
BalanceResult FindBalancedBlock(const char* text, size_t length, int32_t selStart, int32_t selEnd);
// Selects the block around the editor's selection; on a fault selects the faulty word, beeps and
// logs its line; beeps when nothing encloses the selection. True when a block was selected.
bool BalanceCommand(ScriptWindowRecord* w);
// Project archives (".vxa"), zip archives of a script and the files its text names (after
// Use and CreateDialog with the extension "voc", after Include and Run with "vos"), each entry a
// plain base name. IsPlainArchiveName: a name with no folder part, not hidden, of 250 bytes at
// most. ProjectArchiveNames: the companions a text names, each once. BuildProjectArchive: the
// script first, then each companion found in its folder or through the include search (one not
// found is logged and left out); false (no archive left) when a file cannot be packed.
// SaveScriptArchive: the window's script (saved first when modified) into archiveName, a path or
// a name in the current folder. OpenProjectArchive: unpacked into a new folder beside the archive
// named after it, never over a file, then its first entry opened in its editor; a damaged or
// unsafe archive (a folder part, more than 256 entries or 16 MB an entry) is reported and null.
bool IsPlainArchiveName(const char* name);
std::vector<std::string> ProjectArchiveNames(const char* text, size_t length);
bool BuildProjectArchive(const char* scriptPath, const char* archivePath);
bool SaveScriptArchive(ScriptWindowRecord* w, const char* archiveName);
ScriptWindowRecord* OpenProjectArchive(const char* archivePath);
// The tool buttons' archive commands: beside the script under its name with the extension
// "vxa", or where the file selector says.
bool SaveArchiveBesideScript(ScriptWindowRecord* w);
bool ExportProjectArchive(ScriptWindowRecord* w);
void ClickButtonStrip(ScriptWindowRecord* w, Point local);

// Window menu (popup) choices, numbered as the menu's items from 1.
void ChooseScriptWindowMenuItem(ScriptWindowRecord* w, int16_t item);

// Runs the editor's text in a state of its own, named by its file; the run's code.
int RunScriptWindow(ScriptWindowRecord* w);
// A tool button's action (run, delete breakpoints, search, search next, save).
void RunToolCode(ScriptWindowRecord* w, int32_t code);

// ---- Panes and scroll bars ----

// The bars of every pane slot (items 5p+2, 5p+3), hidden until placed; without split panes the
// bars of items 2 and 3.
void CreateScriptScrollBars(ScriptWindowRecord* w);
// Lays the panes, their bars, split handles and splitter boxes out in the text frame, the
// button strip under the last pane; the text record fitted to the current pane.
void PlaceScriptPanes(ScriptWindowRecord* w);
// The current pane's offsets and selection into its state.
void SavePaneState(ScriptWindowRecord* w);
// The text record's view on pane p's text item, its destination at the pane's offsets.
void SetTextRectsForPane(ScriptWindowRecord* w, int16_t pane);
void SwitchPane(ScriptWindowRecord* w, int16_t pane);
// Switches to the pane whose text holds the local point (several panes only); true when it did.
bool FocusPaneAtPoint(ScriptWindowRecord* w, Point local);
// Pane p split at upperHeight from its top (its bar band included): the lower part is a copy
// made current; false (nothing done) for 48 pixels or less, no room, or four panes already.
bool SplitPaneAt(ScriptWindowRecord* w, int16_t pane, int16_t upperHeight);
// The splitter under pane p moved so that p is height high; a pane left 48 pixels or less closes.
void MovePaneSplitter(ScriptWindowRecord* w, int16_t pane, int16_t height);
// The mouse drags from pane p's split handle or from the splitter box under it.
void SplitPane(ScriptWindowRecord* w, Point local, int16_t pane);
void DragPaneSplitter(ScriptWindowRecord* w, Point local, int16_t pane);
// Vertical steps: 16 pixels in styled records, the line height in plain ones.
int32_t ScriptScrollUnit(const ScriptWindowRecord* w);
// A bar's size, maximum (not below 0) and value from the text record's view.
void UpdateScrollBarFromText(ScriptWindowRecord* w, bool vertical, ControlHandle bar, TEHandle te);
void UpdateScriptScrollBars(ScriptWindowRecord* w);
// The text scrolled to the current bars' values (12 pixels a horizontal step).
void ScrollTextToBars(ScriptWindowRecord* w);
void SetScrollMax(ControlHandle bar, int32_t maximum);
void HScrollAction(ControlHandle bar, int16_t part);
void VScrollAction(ControlHandle bar, int16_t part);
// The text item of a pane (item 5p+1): its text and gutter at the pane's place, its split
// handle and the splitter box under it.
void DrawScriptTextItem(DialogPtr d, int16_t item);
void DrawSplitHandle(ScriptWindowRecord* w, int16_t pane);
void DrawPaneSplitterBox(ScriptWindowRecord* w, int16_t pane);
// The line numbers, breakpoints and marked line left of the record's view.
void DrawScriptGutter(ScriptWindowRecord* w);
void InvalidatePanes(ScriptWindowRecord* w);

// ---- Events (the shell passes them on) ----

bool IsScriptWindow(WindowPtr window);
// The furthest the text scrolls down: its height beyond the view, 0 when it fits.
int32_t ScriptScrollMaximum(const ScriptWindowRecord* w);
// A click on the current pane's bars, a split handle or a splitter box, tracked; false when the
// point is on none of them.
bool ClickScriptScrollBar(ScriptWindowRecord* w, Point local);
// A wheel turn of delta notches: the vertical bar moves by -delta, the section list scrolls
// under the mouse, the text size changes with Control.
void WheelScriptWindow(ScriptWindowRecord* w, int32_t delta, bool control);
// A click at a local point; a double click in the log or results jumps to the place named.
void ClickScriptWindow(ScriptWindowRecord* w, Point local, int16_t modifiers);
// The grow box dragged from a global point.
void GrowScriptWindow(ScriptWindowRecord* w, Point where);
// A key passed to the text record; the next insertion continues the step of this one.
void TypeInScriptWindow(ScriptWindowRecord* w, int16_t key);
// True when the key was taken.
bool KeyScriptWindow(ScriptWindowRecord* w, int16_t key, int16_t modifiers);
void DrawScriptWindow(ScriptWindowRecord* w);
void IdleScriptWindows();

// ---- Undo ----

bool RecordUndo(ScriptWindowRecord* w);
void BeforeChangeHook(TEHandle te, int16_t kind);
void UndoTextChange(ScriptWindowRecord* w);
void RedoTextChange(ScriptWindowRecord* w);
// The Edit menu's texts; false (the default text, disabled) when there is nothing to do.
bool UndoMenuText(const ScriptWindowRecord* w, char* out, size_t size);
bool RedoMenuText(const ScriptWindowRecord* w, char* out, size_t size);
void ClearUndoRing(ScriptWindowRecord* w);
// The number of levels of the preferences, kept to 1..64.
int ScriptUndoLevels();

// ---- Error jump ----

// Where a log or result line points: the file, and the line (from 1) and column or a match offset.
struct ErrorLocation {
  std::string fileName;
  int32_t line = -1;  // from 1, -1 none
  int32_t column = -1;
  int32_t offset = -1;  // "[$F" offset
  int32_t object = -1;  // an interface file's object, -1 none
  int32_t objectLine = 0;  // the line within that object's methods
};
bool ParseErrorLocation(const char* line, ErrorLocation* out);
// The place in a text record: the line index (clamped to the last line) and the offset;
// wholeLine when the line is selected whole (no column or match offset).
int32_t ErrorLocationOffset(TEHandle te, const ErrorLocation& where, int32_t* lineIndex, bool* wholeLine);
// Opens the script named on the line holding the caret and selects the place.
void GoToErrorLocation(ScriptWindowRecord* w, bool bringToFront);
