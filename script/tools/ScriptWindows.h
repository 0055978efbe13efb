// The scripts' text windows (dialog 181): the source editor, the log, the variables window,
// text, help and search-results windows, with their trailer, settings file, button strip,
// undo ring and line helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/tools/SectionList.h"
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
  bool panes = false;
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

// Width of the bottom button strip: 60 plus 24 per button.
int16_t ButtonStripWidth(const ScriptWindowRecord* w);
// The initial content rectangle of a new window of that kind.
void InitialScriptWindowRect(int32_t kind, Rect* out);

void SetScriptWindowFont(ScriptWindowRecord* w, int16_t font, int16_t face, int16_t size);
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
void ClickButtonStrip(ScriptWindowRecord* w, Point local);

// Window menu (popup) choices, numbered as the menu's items from 1.
void ChooseScriptWindowMenuItem(ScriptWindowRecord* w, int16_t item);

// Runs the editor's text in a state of its own, named by its file; the run's code.
int RunScriptWindow(ScriptWindowRecord* w);
// A tool button's action (run, delete breakpoints, search, search next, save).
void RunToolCode(ScriptWindowRecord* w, int32_t code);

// ---- Events (the shell passes them on) ----

bool IsScriptWindow(WindowPtr window);
// The furthest the text scrolls down: its height beyond the view, 0 when it fits.
int32_t ScriptScrollMaximum(const ScriptWindowRecord* w);
// The vertical scroll bar right of the text (local) and its thumb (false when the text fits).
bool ScriptScrollBarRect(const ScriptWindowRecord* w, Rect* out);
bool ScriptScrollThumb(const ScriptWindowRecord* w, Rect* thumb);
// A click in the scroll bar: the arrows move 16 pixels, the track a view less 16, the thumb
// is dragged; false when the point is outside the bar.
bool ClickScriptScrollBar(ScriptWindowRecord* w, Point local);
// A wheel turn of delta notches: 16 pixels a notch, the text size with Control.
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
};
bool ParseErrorLocation(const char* line, ErrorLocation* out);
// The place in a text record: the line index (clamped to the last line) and the offset;
// wholeLine when the line is selected whole (no column or match offset).
int32_t ErrorLocationOffset(TEHandle te, const ErrorLocation& where, int32_t* lineIndex, bool* wholeLine);
// Opens the script named on the line holding the caret and selects the place.
void GoToErrorLocation(ScriptWindowRecord* w, bool bringToFront);
