// The script text windows: creation, layout, drawing, events, files and the log.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/drawing/Ecrans.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/editing/Defilement.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/text/BalisesTexte.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "script/engine/ScriptServices.h"
#include "script/engine/ScriptEngine.h"
#include "script/tools/Composer.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/ScriptSearch.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/StyledText.h"
#include "script/tools/manual/Completion.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Builds the script windows and routes what the user does in them. A window is a record on a
// linked list, newest first, that ties a dialog to a text record; text hooks and drawing callbacks
// find the record again from either one. Creation sets the options of the kind, makes the text and
// its bars, loads the text with its trailer and then lays out the items, and DisposeScriptWindow
// takes it apart in a fixed order. Clicks and keys go to tools, panes or the composer and mostly
// end in a redraw. Rectangles of some kinds are kept in a small settings file.
constexpr uint64_t kMagicScriptWindow = 0x53637269;  // 'Scri'
constexpr const char kGuiFile[] = "VorScriptGUI.cfg";

// State shared by all script windows. The list starts at the newest window because Link adds at
// the front, and several searches rely on that order. The gui rectangles are indexed by the slots
// of GuiSlotOfKind.
struct ScriptWindowsState {
  ScriptWindowRecord* first = nullptr;
  int32_t nextId = 1;  // 0 stays the TextWindow singleton's, never a window's
  bool guiRead = false;
  Rect gui[5] = {};
};
ScriptWindowsState gScriptWindows;

void ResetScriptWindows() {
  // Closing comes before the state is replaced: it walks the list and still writes window bounds
  // into gui. Afterwards the ids start at 1 again and the settings will be read anew.
  CloseAllScriptWindows();
  gScriptWindows = ScriptWindowsState{};
}
const bool kScriptWindowsReset = RegisterStateReset(StateLayer::kUpper, ResetScriptWindows);

// Maps a window kind to its rectangle in the settings file. Kinds without a slot, such as the
// editor, give -1, so callers must test the result before they index with it.
int GuiSlotOfKind(int32_t kind) {
  switch (kind) {
    case kScriptWindowVariables: return kGuiSlotVariables;
    case kScriptWindowLog: return kGuiSlotLog;
    case kScriptWindowHelp: return kGuiSlotHelp;
    case kScriptWindowResults: return kGuiSlotResults;
    case kScriptWindowSelector: return kGuiSlotSelector;
    default: return -1;
  }
}

bool GuiFilePath(char* path, size_t size) {
  char folder[1024];
  // The preferences folder is found by changing the current folder, so the change is bracketed by
  // PushPath and PopPath. PopPath must run on failure too, which is why the result is held in ok
  // first.
  PushPath("ScriptGUI");
  const bool ok = VaDossierPreferences() == 0 && GetCurrentFolderPath(folder) != 0;
  PopPath("ScriptGUI");
  return ok && JoinPath(path, size, folder, kGuiFile);
}

// Takes left, top, right, bottom, while Rect is filled as top, left, bottom, right: MakeRect(16,
// 32, 316, 332) gives Rect{32, 16, 332, 316}. Sums are made in 32 bits by the callers and narrowed
// here.
Rect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

bool IsEmptyRect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Sets the options that differ by kind; fields a case does not mention keep the defaults of the
// record. It must run before MakeTextRecord, which reads the bars, colours and tab width, and
// before layout, which reads indexWidth.
void ApplyKindSettings(ScriptWindowRecord* w) {
  const ReglagesGenerauxRecord& prefs = ReglagesGeneraux();
  const RGBColor white{65535, 65535, 65535};
  switch (w->kind) {
    case kScriptWindowEditor:
    case kScriptWindowInterface:
      w->background = w->kind == kScriptWindowEditor ? prefs.ScriptcouleurFondDocumentScript : prefs.ScriptcouleurFondScriptIC;
      w->currentLine = prefs.ScriptcouleurFondCurLigneScrip;
      w->syntaxColouring = true;
      w->topBar = w->gutter = true;
      w->panes = true;
      w->editable = true;
      w->includedFilesButton = w->functionListButton = true;
      // An editor gets the button for dialog files, the interface window does not.
      w->dialogFilesButton = w->kind == kScriptWindowEditor;
      break;
    case kScriptWindowLog:
      w->background = w->currentLine = RGBColor{65535, 58000, 58000};
      w->panes = true;
      break;
    case kScriptWindowVariables:
      w->background = w->currentLine = RGBColor{60000, 65535, 65535};
      w->panes = true;
      w->editable = true;
      break;
    case kScriptWindowKeywords:
      w->background = w->currentLine = white;
      w->editable = true;
      break;
    case kScriptWindowText:
      w->background = w->currentLine = RGBColor{60000, 65535, 60000};
      break;
    case kScriptWindowHelp:
      w->background = w->currentLine = white;
      w->panes = true;
      w->historyButton = true;
      w->tabWidth = 16;
      w->indexWidth = 200;
      break;
    case kScriptWindowResults:
      w->background = w->currentLine = RGBColor{64000, 62720, 49152};
      w->panes = true;
      break;
    default:
      break;
  }
  // For the interface window indexWidth is the width of the design area, which PlaceComposerItems
  // later clamps to the window.
  if (w->kind == kScriptWindowInterface) w->indexWidth = 340;
}

void KindFont(int32_t kind, int16_t* font, int16_t* size) {
  const ReglagesGenerauxRecord& p = ReglagesGeneraux();
  switch (kind) {
    case kScriptWindowEditor: *font = p.ScriptfonteStdScript; *size = p.ScripttailleFontStdScript; break;
    case kScriptWindowInterface: *font = p.ScriptfonteStdScriptIC; *size = p.ScripttailleFontStdScriptIC; break;
    case kScriptWindowLog: *font = p.ScriptFonteVXLogWindow; *size = p.ScriptTailleFonteVXLogWindow; break;
    case kScriptWindowVariables: *font = p.ScriptFonteVariableWindow; *size = p.ScriptTailleFonteVariableWindow; break;
    // A font of -1 means that the kind has no font preference; MakeTextRecord then applies the
    // size alone.
    default: *font = -1; *size = 10; break;
  }
}

// Chooses between a text record with styles and a plain one in MakeTextRecord. The editor,
// interface and variables windows use plain records, where one style serves the whole text.
bool IsStyledKind(int32_t kind) {
  return kind == kScriptWindowLog || kind == kScriptWindowKeywords || kind == kScriptWindowText ||
         kind == kScriptWindowHelp || kind == kScriptWindowResults;
}

void LinesChangedHook(TEHandle te, int32_t line, int32_t count) {
  ScriptWindowRecord* w = static_cast<ScriptWindowRecord*>((*te)->hookData);
  // Only edits move breakpoints: a layout's recount of the lines does not.
  if (w == nullptr || count == 0 || w->linesHookSuspended || !w->editing) return;
  // Moves the breakpoints at or below the changed line. With breakpoints on 3 and 8, two lines
  // added at 5 move 8 to 10. With four lines removed at 5, 8 + (-4) would be 4, so the maximum
  // holds it at 5 and 3 stays put.
  for (int16_t& b : w->breakpoints)
    if (b >= line) b = static_cast<int16_t>(std::max<int32_t>(line, b + count));
}

}  // namespace

void DrawScriptGutter(ScriptWindowRecord* w) {
  if (!w->gutter || w->te == nullptr) return;
  Rect view = (*w->te)->viewRect;
  // The gutter sits outside the view, to the left of the text, and ends 2 pixels before it.
  // MakeTextRecord shifts the view right by the gutter width to make this room.
  Rect gutter{view.top, static_cast<int16_t>(view.left - kScriptGutterWidth), view.bottom, static_cast<int16_t>(view.left - 2)};
  const RGBColor grey{60000, 60000, 60000};
  EraseRectRGB(&gutter, &grey);
  TextFont(0);
  TextSize(9);
  ForeColor(33);
  TERec* r = *w->te;
  // Walks the lines from the top. Lines above the view are skipped, and the first one below it
  // ends the loop since those after it lie lower still.
  for (int32_t line = 0; line < r->nLines; ++line) {
    Point p{};
    TEGetPoint(TEGetLineStart(w->te, line), w->te, &p);
    // Only the lines whole in the view: a number never runs into the top bar or the strip.
    const int32_t height = static_cast<int32_t>(TEGetHeight(line, line, w->te));
    if (p.v - height < view.top - 1) continue;
    if (p.v > view.bottom + 1) break;
    char number[16];
    // Lines are stored from 0 and shown from 1, so a breakpoint held as 4 stands beside the number
    // 5.
    snprintf(number, sizeof number, "%d", line + 1);
    const bool breakpoint = std::find(w->breakpoints.begin(), w->breakpoints.end(), line) != w->breakpoints.end();
    if (breakpoint) {
      Rect dot{static_cast<int16_t>(p.v - 9), static_cast<int16_t>(gutter.left + 2), static_cast<int16_t>(p.v - 1),
               static_cast<int16_t>(gutter.left + 10)};
      const RGBColor red{0xDD00, 0x0800, 0x0600};
      EraseRectRGB(&dot, &red);
    }
    if (line == w->markedLine) {
      // Icon 842 at the gutter's right edge, its tip in the gap before the text; else a blue mark.
      Rect mark{static_cast<int16_t>(p.v - 10), static_cast<int16_t>(gutter.right - 8), p.v,
                static_cast<int16_t>(gutter.right + 8)};
      CIconHandle icon = GetCIcon(842);
      if (icon != nullptr) {
        PlotCIcon(&mark, icon);
        DisposeCIcon(icon);
      } else {
        const Rect box{static_cast<int16_t>(p.v - 9), static_cast<int16_t>(gutter.right - 8), static_cast<int16_t>(p.v - 1),
                       gutter.right};
        const RGBColor blue{0x0000, 0x0000, 0xD400};
        EraseRectRGB(&box, &blue);
      }
    }
    // Numbers are aligned to the right: the width of the text is taken off, so 9 and 10 end at the
    // same place, 10 pixels before the gutter's edge.
    MoveTo(static_cast<int16_t>(gutter.right - 10 - CStringWidth(number)), static_cast<int16_t>(p.v - 2));
    DrawCString(number);
  }
  // The text size goes back to 12 because the port is shared with the other drawing routines.
  TextSize(12);
}

namespace {

// Indexed by tool code, like kToolIcons below and the switch in RunToolCode. A label shows when
// the icon cannot be loaded. Changing the meaning of a code means changing all three places.
const char* const kToolLabels[16] = {"Run", "Dbg", "Go", "Stp", "Brk", "Fnd", "Nxt", "Rpl",
                                     "Bal", "Prt", "Sav", "Arc", "Exp", "Del", "IC", "Pwd"};
// In the order of the tool codes, not of the icon numbers: code 11 uses icon 813 and code 13 uses
// 811.
const int16_t kToolIcons[16] = {800, 801, 802, 803, 804, 805, 806, 807, 808, 809, 810, 813, 814, 811, 812, 815};

// Draws colour icon id centred in r; false when the icon is missing.
bool DrawCentredIcon(const Rect& r, int16_t id) {
  CIconHandle icon = GetCIcon(id);
  if (icon == nullptr) return false;
  const Rect b = (*icon)->bounds;
  const int16_t width = static_cast<int16_t>(b.right - b.left);
  const int16_t height = static_cast<int16_t>(b.bottom - b.top);
  // Centres by halving the sum of both edges minus the size: in a box from 0 to 24, an icon 16
  // wide starts at 4. An icon larger than the box sticks out equally on both sides.
  const int16_t left = static_cast<int16_t>((r.left + r.right - width) / 2);
  const int16_t top = static_cast<int16_t>((r.top + r.bottom - height) / 2);
  const Rect at{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
  PlotCIcon(&at, icon);
  DisposeCIcon(icon);
  return true;
}

int16_t ToolIcon(const ScriptWindowRecord* w, int32_t code) {
  // A protected script shows another icon for code 15. For other cases the mask keeps the index
  // within the 16 entries of the table.
  if (code == 15 && w->protectedScript) return 816;
  return kToolIcons[code & 15];
}

void DrawToolButtonItem(DialogPtr d, int16_t item) {
  ScriptWindowRecord* w = ScriptWindowOfDialog(d);
  if (w == nullptr || !w->topBar) return;
  // Dialog items 27 to 42 stand for the 16 entries of toolCodes, so item 27 is entry 0. An entry
  // of -1 is a place without a button.
  const int32_t code = w->toolCodes[item - 27];
  if (code < 0) return;
  Rect r{};
  GetItemRect(d, item, &r);
  const RGBColor face = code == w->pressedTool ? RGBColor{40000, 40000, 52000} : RGBColor{58000, 58000, 58000};
  EraseRectRGB(&r, &face);
  ForeColor(33);
  FrameRect(&r);
  if (!DrawCentredIcon(r, ToolIcon(w, code))) {
    TextFont(0);
    TextSize(8);
    const char* label = kToolLabels[code & 15];
    MoveTo(static_cast<int16_t>((r.left + r.right - CStringWidth(label)) / 2), static_cast<int16_t>(r.bottom - 8));
    DrawCString(label);
    TextSize(12);
  }
  // Dimming comes last, over the finished face and icon.
  if (!IsItemActif(d, item)) GriseItem(d, item);
}

void DrawButtonStrip(DialogPtr d, int16_t item) {
  ScriptWindowRecord* w = ScriptWindowOfDialog(d);
  if (w == nullptr) return;
  Rect r{};
  GetItemRect(d, item, &r);
  const RGBColor strip{56000, 56000, 56000};
  EraseRectRGB(&r, &strip);
  ForeColor(33);
  FrameRect(&r);
  // Order and width of these buttons must match ClickButtonStrip, which finds the clicked button
  // by the same walk, and ButtonStripWidth, which adds up the same flags.
  const bool buttons[5] = {w->dialogFilesButton, w->includedFilesButton, w->functionListButton, w->windowMenuButton,
                           w->historyButton};
  const char* const labels[5] = {"D", "I", "F", "W", "H"};
  int16_t x = r.left;
  for (int b = 0; b < 5; ++b) {
    // An absent button takes no space, so those after it move left. With just the second and third
    // present, they start at offsets 0 and 24.
    if (!buttons[b]) continue;
    Rect button{r.top, x, r.bottom, static_cast<int16_t>(x + 24)};
    FrameRect(&button);
    if (!DrawCentredIcon(button, static_cast<int16_t>(820 + b))) {
      TextFont(0);
      TextSize(9);
      MoveTo(static_cast<int16_t>(x + 9), static_cast<int16_t>(r.bottom - 4));
      DrawCString(labels[b]);
    }
    x = static_cast<int16_t>(x + 24);
  }
  char line[32];
  snprintf(line, sizeof line, "Line %d", w->te ? CurrentLine(w->te) + 1 : 1);
  TextSize(9);
  // The line number is centred in a zone 60 pixels wide that follows the last button.
  // ClickButtonStrip treats the same zone as a field to type in.
  MoveTo(static_cast<int16_t>(x + (60 - CStringWidth(line)) / 2), static_cast<int16_t>(r.bottom - 4));
  DrawCString(line);
  TextSize(12);
}

void SetupToolButtons(ScriptWindowRecord* w) {
  // All entries start at -1 so that places not filled below stay hidden by the layout and ignore
  // clicks.
  for (int32_t& c : w->toolCodes) c = -1;
  if (w->kind == kScriptWindowEditor) {
    for (int i = 0; i <= 13; ++i) w->toolCodes[i] = i;
    // The editor skips code 14, which opens the item selector, so entry 14 holds code 15. A
    // default script also loses entry 13.
    w->toolCodes[14] = 15;
    if (w->defaultScript) w->toolCodes[13] = -1;
  } else if (w->kind == kScriptWindowInterface) {
    for (int i = 0; i <= 10; ++i) w->toolCodes[i] = i;
    // The interface window leaves out codes 11 and 12, the two archive commands, and closes the
    // gap: entries 11, 12 and 13 hold codes 13, 14 and 15.
    w->toolCodes[11] = 13;
    w->toolCodes[12] = 14;
    w->toolCodes[13] = 15;
  }
}

void Link(ScriptWindowRecord* w) {
  // Adding at the front makes the newest window the first hit of the searches by kind and by file.
  w->next = gScriptWindows.first;
  gScriptWindows.first = w;
}

void Unlink(ScriptWindowRecord* w) {
  // Walks the links themselves rather than the records, so removing the first window needs no
  // special case. A record that is not on the list changes nothing.
  for (ScriptWindowRecord** p = &gScriptWindows.first; *p != nullptr; p = &(*p)->next)
    if (*p == w) {
      *p = w->next;
      return;
    }
}

void MakeTextRecord(ScriptWindowRecord* w) {
  // The rectangles here are only a large start; PlaceElementsEditeurScript lays the text out for
  // the real window later.
  Rect dest = MakeRect(0, w->topBar ? kScriptTopBarHeight : 0, 2500, 2000);
  Rect view = dest;
  InsetRect(&view, 4, 4);
  if (w->gutter) OffsetRect(&view, kScriptGutterWidth, 0);
  // The text begins at the corner of the view, so the margin and the gutter shift both rectangles
  // alike.
  dest.top = view.top;
  dest.left = view.left;
  w->te = IsStyledKind(w->kind) ? TEStyleNew(&dest, &view) : TENew(&dest, &view);
  if (w->te == nullptr) return;
  (*w->te)->hookData = w;
  TESetUTF8Mode(w->te, true);
  InstallStyledTextHooks(w->te, w->kind != kScriptWindowLog,
                         w->kind == kScriptWindowKeywords || w->kind == kScriptWindowHelp);
  // The notices that feed undo and move breakpoints are installed for the editor, keyword and
  // interface kinds. Text in other kinds changes without passing through BeforeChangeHook.
  if (w->kind == kScriptWindowEditor || w->kind == kScriptWindowKeywords || w->kind == kScriptWindowInterface) {
    (*w->te)->hooks.changeNotice = BeforeChangeHook;
    (*w->te)->hooks.lineCountNotice = LinesChangedHook;
  }
  TESetBackColor(w->te, &w->background);
  TESetLineHiliteColor(w->te, &w->currentLine);
  TESetTabWidth(w->te, w->tabWidth);
  int16_t font = -1, size = 10;
  KindFont(w->kind, &font, &size);
  TextStyle style{};
  // Font 0 is just a filler when there is no preference, since the mode below then leaves the font
  // flag out.
  style.font = font >= 0 ? font : 0;
  style.size = size;
  TESetStyle(font >= 0 ? (kTEStyleFont | kTEStyleSize) : kTEStyleSize, &style, false, w->te);
}

}  // namespace

// Makes the text side of a window without touching its dialog. A kind outside 0 to 8 gets no
// settings but still a text record, and the result tells whether that record could be made.
bool AttachScriptTextRecord(ScriptWindowRecord* w, int32_t kind) {
  w->kind = kind;
  if (kind >= 0 && kind <= 8) ApplyKindSettings(w);
  MakeTextRecord(w);
  return w->te != nullptr;
}

Rect* ScriptGUIRects() { return gScriptWindows.gui; }

bool IsSavedRectUsable(const Rect& r) {
  if (IsEmptyRect(r)) return false;
  // Tests the top left corner alone. The point is packed with left in the high half and top in the
  // low half, so left 100 and top 50 give 0x00640032. The cast to uint16_t stops a negative top
  // from filling the high half with ones.
  return PointSurEcran((static_cast<int32_t>(r.left) << 16) | static_cast<uint16_t>(r.top));
}

void LoadScriptGUISettings() {
  if (gScriptWindows.guiRead) return;
  // Set before the file is tried, so a missing or unreadable file is not looked for again with
  // each new window.
  gScriptWindows.guiRead = true;
  char path[1100];
  if (!GuiFilePath(path, sizeof path)) return;
  FILE* f = OpenFileExact(path, "rb");
  if (f == nullptr) return;
  // One byte more than the 40 of the format: a longer file then reads as 41 bytes and
  // DecodeScriptGUISettings refuses it, leaving the rectangles as they were.
  uint8_t bytes[41];
  const size_t n = fread(bytes, 1, sizeof bytes, f);
  fclose(f);
  DecodeScriptGUISettings(bytes, n, gScriptWindows.gui);
}

void SaveScriptGUISettings() {
  // If the settings were never read, writing now would replace the stored rectangles with empty
  // ones.
  if (!gScriptWindows.guiRead) return;
  // Open windows are asked for their present bounds; closed ones left theirs in gui when they were
  // disposed. If two windows share a slot, the older one is later in the list and its bounds are
  // kept.
  for (ScriptWindowRecord* w = gScriptWindows.first; w != nullptr; w = w->next) {
    const int slot = GuiSlotOfKind(w->kind);
    if (slot >= 0 && w->dialog != nullptr) GetWindowContentBounds(&w->dialog->window, &gScriptWindows.gui[slot]);
  }
  char path[1100];
  if (!GuiFilePath(path, sizeof path)) return;
  uint8_t bytes[40];
  EncodeScriptGUISettings(gScriptWindows.gui, bytes);
  SafeReplace replace{};
  if (!BeginSafeReplace(&replace, path)) return;
  // A short write is passed on to FinishSafeReplace as a failure.
  const bool ok = fwrite(bytes, 1, sizeof bytes, replace.file) == sizeof bytes;
  FinishSafeReplace(&replace, ok);
}

int16_t ButtonStripWidth(const ScriptWindowRecord* w) {
  // Starts from the 60 pixels of the line-number zone and adds 24 for each button present: three
  // buttons give 132.
  int16_t width = 60;
  for (bool b : {w->dialogFilesButton, w->includedFilesButton, w->functionListButton, w->windowMenuButton, w->historyButton})
    if (b) width = static_cast<int16_t>(width + 24);
  return width;
}

void InitialScriptWindowRect(int32_t kind, Rect* out) {
  Rect screen{};
  RectEcranPrincipalUtile(&screen);
  // A saved rectangle is preferred when the kind has a slot and its corner is on a screen. The
  // tests below run when it is empty or was left on a screen that is gone.
  const Rect* saved = GuiSlotOfKind(kind) >= 0 ? &gScriptWindows.gui[GuiSlotOfKind(kind)] : nullptr;
  if (saved != nullptr && IsSavedRectUsable(*saved) && kind != kScriptWindowEditor) {
    *out = *saved;
    return;
  }
  switch (kind) {
    case kScriptWindowHelp:
      *out = MakeRect(screen.left + 100, screen.top + 64, screen.right - 200, screen.bottom - 200);
      return;
    case kScriptWindowInterface:
      *out = MakeRect(screen.left + 100, screen.top + 100, screen.left + 800, screen.top + 500);
      return;
    case kScriptWindowResults:
      *out = MakeRect(screen.left, screen.bottom - 400, screen.left + 600, screen.bottom);
      return;
    case kScriptWindowSelector: {
      // Beside the first composer window, inside the screen.
      const int32_t left = std::min<int32_t>(screen.left + 808, screen.right - 290);
      *out = MakeRect(left, screen.top + 64, left + 280, std::min<int32_t>(screen.top + 664, screen.bottom));
      return;
    }
    default:
      break;
  }
  // The place of the newest editor is the reference for the kinds below; this fixed rectangle
  // serves when no editor is open.
  Rect start = MakeRect(16, 32, 316, 332);
  for (ScriptWindowRecord* w = gScriptWindows.first; w != nullptr; w = w->next)
    if (w->kind == kScriptWindowEditor && w->dialog != nullptr) {
      GetWindowContentBounds(&w->dialog->window, &start);
      break;
    }
  Rect onScreen{};
  EcranDuPoint(&start, &onScreen);
  switch (kind) {
    case kScriptWindowVariables:
      *out = MakeRect(start.right + 32, start.top, start.right + 332, start.top + 200);
      break;
    case kScriptWindowLog:
      *out = MakeRect(onScreen.right - 400, onScreen.bottom - 300, onScreen.right, onScreen.bottom);
      break;
    case kScriptWindowText: {
      const int32_t h = (onScreen.left + onScreen.right) / 2, v = (onScreen.top + onScreen.bottom) / 2;
      *out = MakeRect(h - 200, v - 150, h + 200, v + 150);
      break;
    }
    default:
      *out = start;
      // Steps down and right from the newest editor so that windows do not cover each other: an
      // editor at left 16, top 32 puts the next one at 48, 64.
      OffsetRect(out, 32, 32);
      break;
  }
}

ScriptWindowRecord* FirstScriptWindow() { return gScriptWindows.first; }

ScriptWindowRecord* ScriptWindowOfDialog(DialogPtr d) {
  // Drawing callbacks receive a dialog and come here for the record. A null dialog finds nothing,
  // even if a record had no dialog of its own.
  for (ScriptWindowRecord* w = gScriptWindows.first; w != nullptr; w = w->next)
    if (w->dialog == d && d != nullptr) return w;
  return nullptr;
}

bool IsScriptWindow(WindowPtr window) {
  return window != nullptr && ScriptWindowOfDialog(GetDialogFromWindow(window)) != nullptr;
}

// Looks among editor and interface windows, ignoring case. Logs and other kinds also carry a title
// in fileName, so they are left out. With two matches the newest wins.
ScriptWindowRecord* ScriptWindowOfFile(const char* fileName) {
  if (fileName == nullptr) return nullptr;
  for (ScriptWindowRecord* w = gScriptWindows.first; w != nullptr; w = w->next)
    if ((w->kind == kScriptWindowEditor || w->kind == kScriptWindowInterface) && strcasecmp(w->fileName, fileName) == 0)
      return w;
  return nullptr;
}

ScriptWindowRecord* FrontScriptWindow() {
  // Floating windows are passed over, so the front document window is still found while one of
  // them is above it.
  WindowPtr front = FrontNonFloatingWindow();
  return front ? ScriptWindowOfDialog(GetDialogFromWindow(front)) : nullptr;
}

namespace {

// The design area at the left, the divider, and the methods title above the text.
void PlaceComposerItems(ScriptWindowRecord* w, Rect* content) {
  DialogPtr d = w->dialog;
  const int16_t width = static_cast<int16_t>(content->right - content->left);
  // The inner maximum keeps the upper limit from falling below the lower one, which std::clamp
  // requires. A window 400 wide allows 100 to 384; one 90 wide gives exactly 100.
  w->indexWidth = static_cast<int16_t>(std::clamp<int32_t>(w->indexWidth, 100, std::max(100, width - 16)));
  const int16_t split = static_cast<int16_t>(content->left + w->indexWidth);
  const Rect area{content->top, content->left, content->bottom, split};
  const Rect divider{content->top, split, content->bottom, static_cast<int16_t>(split + 8)};
  const Rect title{content->top, static_cast<int16_t>(split + 8), static_cast<int16_t>(content->top + 20), content->right};
  MoveDialogItem(d, 23, &area);
  MoveDialogItem(d, 24, &divider);
  MoveDialogItem(d, 26, &title);
  for (int16_t item : {23, 24, 26}) ShowDialogItem(d, item);
  // Hands back what is left for the text: right of the divider, 8 pixels wide, and below the
  // title, 20 high. The caller uses content as the text frame.
  content->left = static_cast<int16_t>(split + 8);
  content->top = static_cast<int16_t>(content->top + 20);
}

}  // namespace

void DragComposerDivider(ScriptWindowRecord* w, Point start) {
  // The width is worked out from the value at the start of the drag, so rounding or clamping along
  // the way does not add up.
  const int16_t original = w->indexWidth;
  while (Button()) {
    Point p{};
    GetMouse(&p);
    const int16_t width = static_cast<int16_t>(original + p.h - start.h);
    if (width != w->indexWidth) {
      w->indexWidth = width;
      // The layout clamps the new width and moves the items, so it has to come before the drawing.
      PlaceElementsEditeurScript(w);
      DrawScriptWindow(w);
    }
    // A short rest in each pass keeps the loop from using the processor fully while the button is
    // held.
    MicroSleep(1);
  }
}

// Lays out the whole window from its present size, and is called after creation, growth and
// divider moves. The top bar and the composer first take their share of the content; what remains
// becomes textFrame before the section bar and panes are placed. Without a dialog or text it does
// nothing.
void PlaceElementsEditeurScript(ScriptWindowRecord* w) {
  DialogPtr d = w->dialog;
  if (d == nullptr || w->te == nullptr) return;
  Rect port{};
  GetWindowPortBounds(&d->window, &port);
  Rect sizeBox{static_cast<int16_t>(port.bottom - 16), static_cast<int16_t>(port.right - 16), port.bottom, port.right};
  MoveDialogItem(d, 22, &sizeBox);
  Rect content = port;
  if (w->topBar) content.top = static_cast<int16_t>(content.top + kScriptTopBarHeight);
  if (w->kind == kScriptWindowInterface) PlaceComposerItems(w, &content);
  w->textFrame = content;
  // Items 23, 24 and 26 belong to the composer and were just shown by PlaceComposerItems. Item 25
  // is hidden in every kind.
  for (int16_t item = 23; item <= 26; ++item)
    if (w->kind != kScriptWindowInterface || item == 25) HideDialogItem(d, item);
  if (w->kind == kScriptWindowSelector) {
    HideDialogItem(d, 1);
    HideDialogItem(d, 21);
  }
  for (int16_t item = 27; item <= 42; ++item)
    if (!w->topBar || w->toolCodes[item - 27] < 0) HideDialogItem(d, item);
  PlaceSectionScrollBar(w);
  // Stays set until the scroll bars are done, so a recount of lines during the layout cannot move
  // breakpoints.
  w->linesHookSuspended = true;
  PlaceScriptPanes(w);
  // Comes after PlaceScriptPanes so that pane items and scroll bars stay hidden in the selector,
  // which draws its own content.
  if (w->kind == kScriptWindowSelector) {
    for (int16_t item = 1; item <= 20; ++item) HideDialogItem(d, item);
    for (PaneState& p : w->pane)
      for (ControlHandle c : {p.hBar, p.vBar})
        if (c != nullptr) HideControl(c);
  }
  TERec* r = *w->te;
  const Rect view = r->viewRect;
  // These kinds get a text at least 640 wide, however narrow the view: a view 300 wide still has
  // lines laid out for 640.
  if (w->kind == kScriptWindowKeywords || w->kind == kScriptWindowHelp || w->kind == kScriptWindowLog ||
      w->kind == kScriptWindowResults || w->kind == kScriptWindowText)
    r->destRect.right = std::max<int32_t>(view.right, r->destRect.left + 640);
  // The line breaks depend on destRect, so they are computed after it is set and before the bars
  // take their range from them.
  TECalText(w->te);
  UpdateScriptScrollBars(w);
  w->linesHookSuspended = false;
  InvalWindowPortBounds(&d->window);
}
void LoadScriptTextWithTrailer(ScriptWindowRecord* w, const char* text, size_t length, Rect* outRect) {
  // Emptied first, so a caller sees an empty rectangle when the text has no trailer or the trailer
  // has no window line.
  if (outRect != nullptr) *outRect = Rect{};
  if (w == nullptr || w->te == nullptr || text == nullptr) return;
  ScriptTrailer trailer;
  ParseScriptTrailer(text, length, &trailer);
  const bool saved = w->undoSuspended;
  // Loading is not an edit: it must not create an undo step or shift breakpoints. The earlier
  // value of undoSuspended is put back, since a caller may have set it already.
  w->undoSuspended = w->linesHookSuspended = true;
  // Only the body goes into the window. The trailer is built afresh by SaveScriptWindow, so
  // showing it would put a second one in the file.
  TESetText(text, static_cast<int32_t>(trailer.bodyLength), w->te);
  w->undoSuspended = saved;
  w->linesHookSuspended = false;
  if (!trailer.present) return;
  const int32_t lines = (*w->te)->nLines;
  for (int16_t line : trailer.breakpoints)
    if (line >= 0 && line < std::max<int32_t>(lines, 1) &&
        std::find(w->breakpoints.begin(), w->breakpoints.end(), line) == w->breakpoints.end())
      w->breakpoints.push_back(line);
  if (trailer.hasSyntaxColour && (w->kind == kScriptWindowEditor || w->kind == kScriptWindowInterface))
    w->syntaxColouring = trailer.syntaxColour;
  if (trailer.hasRect && outRect != nullptr) *outRect = trailer.rect;
  if (trailer.hasFont) {
    int16_t font = 0;
    char substitute[256] = "";
    GetIDFontSelonNom(trailer.fontName, &font, substitute);
    // This also sets fontChosen, so a font read from the trailer is written back at the next save.
    SetScriptWindowFont(w, font, trailer.fontFace, trailer.fontSize);
  }
}

namespace {

// A modeless window of dialog 181: in front, or just behind the given window; the wheel goes to
// the dialog helpers' handler, which passes it to the script window.
DialogPtr OpenScriptDialog(WindowPtr behind, void** wheel) {
  DialogPtr d = GetNewDialog(kScriptWindowDialog, nullptr, behind != nullptr ? behind : kInFront);
  if (d == nullptr) return nullptr;
  EventTargetRef handler = nullptr;
  // The wheel pointer is written on success alone, so the caller must start it at null.
  if (InstalleMoletteListe(d, &handler) == noErr) *wheel = handler;
  return d;
}

}  // namespace

ScriptWindowRecord* NewScriptWindow(const char* text, size_t length, const char* title, int32_t kind, bool show) {
  return NewScriptWindowBehind(text, length, title, kind, show, nullptr);
}

// Order matters here: the settings are read before the start rectangle is chosen, the text record
// exists before the scroll bars and the loading, and the layout comes after all of them. The
// result is null when the dialog cannot be made, and the new record belongs to the window list.
ScriptWindowRecord* NewScriptWindowBehind(const char* text, size_t length, const char* title, int32_t kind, bool show,
                                          WindowPtr behind) {
  LoadScriptGUISettings();
  if (kind == kScriptWindowEditor || kind == kScriptWindowHelp || kind == kScriptWindowInterface) EnsureKeywordDictionary();
  void* wheel = nullptr;
  DialogPtr d = OpenScriptDialog(behind, &wheel);
  if (d == nullptr) return nullptr;
  // Made after the dialog, so a failed dialog leaves no record behind.
  ScriptWindowRecord* w = new ScriptWindowRecord();
  w->dialog = d;
  w->wheelHandler = wheel;
  w->kind = kind;
  w->windowId = gScriptWindows.nextId++;
  // An unknown kind is reported, yet creation goes on with the defaults of the record.
  if (kind < 0 || kind > 8) IxelCollapse("%s", "Window kind not defined");
  snprintf(w->fileName, sizeof w->fileName, "%s", title ? title : "");
  IxelSetWRefCon(&d->window, w);
  SetMagicWindow(&d->window, kMagicScriptWindow);
  Rect rect{};
  InitialScriptWindowRect(kind, &rect);
  Link(w);
  MoveWindow(&d->window, rect.left, rect.top, false);
  SizeWindow(&d->window, static_cast<int16_t>(rect.right - rect.left), static_cast<int16_t>(rect.bottom - rect.top), false);
  SetPort(&d->window.port);
  AttachScriptTextRecord(w, kind);
  CreateScriptScrollBars(w);
  // Each pane has a block of five items, and the first of them is its text: items 1, 6, 11 and so
  // on.
  for (int16_t p = 0; p < kScriptPaneSlots; ++p) DefAfficheItem(d, static_cast<int16_t>(5 * p + 1), DrawScriptTextItem);
  DefAfficheItem(d, 21, DrawButtonStrip);
  for (int16_t item = 27; item <= 42; ++item) DefAfficheItem(d, item, DrawToolButtonItem);
  SetupToolButtons(w);
  // Stop stepping is dimmed until a script steps.
  for (int16_t item = 27; item <= 42; ++item)
    if (w->toolCodes[item - 27] == 3) ActiveItem(d, item, 0);
  if (text != nullptr) {
    Rect saved{};
    LoadScriptTextWithTrailer(w, text, length, &saved);
    // The rectangle from the trailer overrides the start position if its corner is on a screen and
    // both sides exceed 64 pixels. A smaller one is ignored, as the window would be hard to use.
    if (!IsEmptyRect(saved) && IsSavedRectUsable(saved) && saved.right - saved.left > 64 && saved.bottom - saved.top > 64) {
      MoveWindow(&d->window, saved.left, saved.top, false);
      SizeWindow(&d->window, static_cast<int16_t>(saved.right - saved.left), static_cast<int16_t>(saved.bottom - saved.top), false);
    }
  }
  if (w->te != nullptr) {
    // The caret starts at the top rather than where loading left it. Automatic scrolling is
    // switched on last.
    TESetSelect(0, 0, w->te);
    TEActivate(w->te);
    TEAutoView(true, w->te);
  }
  SetWTitle(&d->window, w->fileName);
  PlaceElementsEditeurScript(w);
  if (show) {
    ShowWindow(&d->window);
    // A window opened behind another is shown but not selected, which leaves the user's window in
    // front.
    if (behind == nullptr) SelectWindow(&d->window);
  }
  return w;
}

std::string ReadScriptFileText(const char* path, bool* read) {
  std::string text;
  // The flag tells an empty file, which gives true, from one that could not be opened, which gives
  // false; the text is empty in both cases.
  if (read != nullptr) *read = false;
  FILE* f = path ? OpenFileExact(path, "rb") : nullptr;
  if (f == nullptr) return text;
  char buffer[8192];
  // Reads in pieces of 8192 bytes and stops growing at 32 << 20, that is 33554432 bytes. A longer
  // file is cut there and still counts as read.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (32u << 20);) text.append(buffer, n);
  fclose(f);
  if (read != nullptr) *read = true;
  return text;
}

ScriptWindowRecord* OpenScriptEditorWindow(const char* fileName, int32_t kind, bool show) {
  if (fileName == nullptr || fileName[0] == 0) return nullptr;
  // Interface files belong to the composer, which gets a full path: one starting with a slash is
  // used as it is, another is joined to the current folder.
  if (kind == kScriptWindowInterface) {
    char full[1100];
    char current[1024] = "";
    GetCurrentFolderPath(current);
    if (fileName[0] == '/') snprintf(full, sizeof full, "%s", fileName);
    else if (!JoinPath(full, sizeof full, current, fileName)) return nullptr;
    return OpenComposerFile(full, show);
  }
  // A file that is already open is brought forward instead of getting a second window with its own
  // copy of the text.
  if (ScriptWindowRecord* open = ScriptWindowOfFile(fileName)) {
    if (show) SelectWindow(&open->dialog->window);
    return open;
  }
  char folder[1024] = "";
  GetCurrentFolderPath(folder);
  char path[1100];
  if (fileName[0] == '/') snprintf(path, sizeof path, "%s", fileName);
  else if (!JoinPath(path, sizeof path, folder, fileName)) return nullptr;
  bool read = false;
  const std::string text = ReadScriptFileText(path, &read);
  if (!read) return nullptr;
  // A first byte of 27 marks a script without readable source, so the user gets the message and no
  // window is made.
  if (!text.empty() && text[0] == 27) {
    IxelCollapse("%s", "No source file available for this script.");
    return nullptr;
  }
  const char* slash = strrchr(path, '/');
  // Created hidden, so that folder, modified flag and undo are settled before the user sees it.
  // The title is the last part of the path: "/a/b/x.vos" gives the title "x.vos" and the folder
  // "/a/b".
  ScriptWindowRecord* w = NewScriptWindow(text.data(), text.size(), slash ? slash + 1 : path, kind, false);
  if (w == nullptr) return nullptr;
  snprintf(w->folderPath, sizeof w->folderPath, "%.*s", static_cast<int>(slash ? slash - path : 0), path);
  w->modified = false;
  ClearUndoRing(w);
  if (show) {
    ShowWindow(&w->dialog->window);
    SelectWindow(&w->dialog->window);
  }
  return w;
}

// Takes the window apart in order: bounds are read while the dialog lives, and the record leaves
// the list before its parts go, so no search can find it half gone. The pointer is invalid
// afterwards.
void DisposeScriptWindow(ScriptWindowRecord* w) {
  if (w == nullptr) return;
  const int slot = GuiSlotOfKind(w->kind);
  if (slot >= 0 && w->dialog != nullptr) GetWindowContentBounds(&w->dialog->window, &gScriptWindows.gui[slot]);
  Unlink(w);
  // Remembered here because the record is deleted before the selector is dealt with.
  const bool composer = w->kind == kScriptWindowInterface;
  DisposeDialogRecord(w);
  ForgetItemSelector(w);
  ClearUndoRing(w);
  DisposeSectionList(w);
  if (w->te != nullptr) TEDispose(w->te);
  w->te = nullptr;
  if (w->wheelHandler != nullptr) RetireMoletteListe(static_cast<EventTargetRef>(w->wheelHandler));
  if (w->dialog != nullptr) {
    // The link to the record is cut before the dialog is disposed, so the window no longer points
    // to a record about to be deleted.
    IxelSetWRefCon(&w->dialog->window, nullptr);
    DisposeDialog(w->dialog);
  }
  delete w;
  // Runs when this composer is off the list and cannot be counted as still in use.
  if (composer) HideItemSelectorIfUnused();
}

// The loop ends because DisposeScriptWindow unlinks the first window before anything else is
// freed.
void CloseAllScriptWindows() {
  while (gScriptWindows.first != nullptr) DisposeScriptWindow(gScriptWindows.first);
}

std::string ScriptWindowText(const ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr || (*w->te)->hText == nullptr) return "";
  // A copy by length, since the text handle need not end in a zero. The copy stays valid while the
  // window's text changes.
  return std::string(*(*w->te)->hText, static_cast<size_t>((*w->te)->length));
}

bool SaveScriptWindow(ScriptWindowRecord* w) {
  // A window with a composer has its own document format and takes another path from here.
  if (w != nullptr && w->composer != nullptr) return SaveComposerDocument(w);
  // A window without a folder did not come from a file, so there is nowhere to save it.
  if (w == nullptr || w->te == nullptr || w->folderPath[0] == 0) return false;
  char path[1600];
  if (!JoinPath(path, sizeof path, w->folderPath, w->fileName)) return false;
  std::string text = ScriptWindowText(w);
  // Puts the trailer on a line of its own. The newline stays in the body at the next load, so
  // saving again adds no further one.
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += '\n';
  Rect rect{};
  if (w->dialog != nullptr) GetWindowContentBounds(&w->dialog->window, &rect);
  char fontName[256] = "";
  TextStyle style{};
  // The font is taken from the first character and stands for the whole text.
  TEGetStyle(0, &style, nullptr, nullptr, w->te);
  GetFontName(style.font, fontName);
  text += ScriptTrailerText(w, &rect, fontName, style.face, style.size);
  SafeReplace replace{};
  if (!BeginSafeReplace(&replace, path)) return false;
  const bool ok = fwrite(text.data(), 1, text.size(), replace.file) == text.size();
  if (!FinishSafeReplace(&replace, ok)) return false;
  // Cleared only after the file is in place, so a failed save leaves the window marked as changed.
  w->modified = false;
  return true;
}

// Applies a style to the whole text. A font of -1, a negative face or a size of 0 or less leaves
// that part as it is, so ChangeScriptTextSize can pass -1, -1 and a size.
void SetScriptWindowFont(ScriptWindowRecord* w, int16_t font, int16_t face, int16_t size) {
  if (w == nullptr || w->te == nullptr) return;
  TextStyle style{};
  style.font = font;
  style.face = static_cast<uint8_t>(std::max<int16_t>(face, 0));
  style.size = size;
  const int32_t s = (*w->te)->selStart, e = (*w->te)->selEnd;
  // The style call works on the selection, so all of the text is selected for a moment and the
  // user's selection is put back below. The quiet form is used for both moves.
  TESetSelectionQuiet(w->te, 0, (*w->te)->length);
  int16_t mode = 0;
  if (font != -1) mode |= kTEStyleFont;
  if (face >= 0) mode |= kTEStyleFace;
  if (size > 0) mode |= kTEStyleSize;
  TESetStyle(mode, &style, false, w->te);
  TESetSelectionQuiet(w->te, s, e);
  TECalText(w->te);
  // Tells ScriptTrailerText to write the font line.
  w->fontChosen = true;
  if (w->dialog) InvalWindowPortBounds(&w->dialog->window);
}

void SetScriptSelectionStyle(ScriptWindowRecord* w, int16_t font, int16_t face, int16_t size) {
  // A positive lineHeight means one fixed height for the whole text, where a style for part of it
  // does not apply.
  if (w == nullptr || w->te == nullptr || (*w->te)->lineHeight > 0) return;
  TextStyle style{};
  style.font = font;
  style.face = static_cast<uint8_t>(std::max<int16_t>(face, 0));
  style.size = size;
  TESetStyle(kTEStyleFont | kTEStyleFace | kTEStyleSize, &style, true, w->te);
  w->fontChosen = true;
}

void ChangeScriptTextSize(ScriptWindowRecord* w, int16_t delta) {
  if (w == nullptr || w->te == nullptr) return;
  TextStyle style{};
  TEGetStyle(0, &style, nullptr, nullptr, w->te);
  // Kept from 6 to 72: one step up from 72 stays at 72.
  const int16_t size = static_cast<int16_t>(std::clamp<int32_t>(style.size + delta, 6, 72));
  SetScriptWindowFont(w, -1, -1, size);
}

// Returns the old width so a caller can put it back. The field is kept even when there is no text
// record yet.
int16_t SetScriptTabWidth(ScriptWindowRecord* w, int16_t width) {
  const int16_t previous = w->tabWidth;
  w->tabWidth = width;
  if (w->te) TESetTabWidth(w->te, width);
  return previous;
}

int32_t CurrentLine(TEHandle te) { return te ? TEOffsetToLine(te, (*te)->selStart) : 0; }

namespace {

// Gives the offsets of a line, counted from 0, without its line ending: "abc" and a return
// starting at offset 10 give 10 and 13. A line outside the text gives false and leaves start and
// end alone.
bool LineRange(ScriptWindowRecord* w, int32_t line, int32_t* start, int32_t* end) {
  if (w == nullptr || w->te == nullptr || line < 0 || line >= (*w->te)->nLines) return false;
  const char* text = *(*w->te)->hText;
  *start = TEGetLineStart(w->te, line);
  *end = line + 1 < (*w->te)->nLines ? TEGetLineStart(w->te, line + 1) : (*w->te)->length;
  while (*end > *start && (text[*end - 1] == '\r' || text[*end - 1] == '\n')) --*end;
  return true;
}

}  // namespace

bool SelectLine(ScriptWindowRecord* w, int32_t line) {
  int32_t s = 0, e = 0;
  if (!LineRange(w, line, &s, &e)) return false;
  TESetSelect(s, e, w->te);
  TESelView(w->te);
  // Item 21 shows the line number, so it must be redrawn when the selection moves.
  if (w->dialog) InvalItem(w->dialog, 21);
  return true;
}

bool GoToLine(ScriptWindowRecord* w, int32_t line) {
  int32_t s = 0, e = 0;
  if (!LineRange(w, line, &s, &e)) return false;
  // Places a caret at the start of the line, where SelectLine selects all of it.
  TESetSelect(s, s, w->te);
  TESelView(w->te);
  if (w->dialog) InvalItem(w->dialog, 21);
  return true;
}

void GetLineText(ScriptWindowRecord* w, int32_t line, char* buffer, size_t size) {
  if (size == 0) return;
  // The buffer is emptied first, so it holds a valid string even when the line does not exist.
  // Longer lines are cut to size - 1 bytes.
  buffer[0] = 0;
  int32_t s = 0, e = 0;
  if (!LineRange(w, line, &s, &e)) return;
  const size_t n = std::min(static_cast<size_t>(e - s), size - 1);
  memcpy(buffer, *(*w->te)->hText + s, n);
  buffer[n] = 0;
}

ScriptWindowRecord* ScriptLogWindow(bool make) {
  for (ScriptWindowRecord* w = gScriptWindows.first; w != nullptr; w = w->next)
    if (w->kind == kScriptWindowLog) return w;
  if (!make) return nullptr;
  // The log shows without taking the focus: the window the user works in stays in front.
  return NewScriptWindowBehind(nullptr, 0, "VorScript Log", kScriptWindowLog, true, FrontNonFloatingWindow());
}

void ClearScriptLog() {
  // Asks without making one: clearing a log that is not open should not open it.
  ScriptWindowRecord* log = ScriptLogWindow(false);
  if (log == nullptr || log->te == nullptr) return;
  TESetSelectionQuiet(log->te, 0, (*log->te)->length);
  TEDelete(log->te);
  const ReglagesGenerauxRecord& p = ReglagesGeneraux();
  // The preferred font is set again for the emptied text, so new lines do not take the style of
  // what was deleted.
  SetScriptWindowFont(log, p.ScriptFonteVXLogWindow, 0, p.ScriptTailleFonteVXLogWindow);
  if (log->dialog != nullptr) InvalWindowPortBounds(&log->dialog->window);
}

void AppendScriptLogLine(const char* line) {
  ScriptWindowRecord* w = ScriptLogWindow(true);
  if (w == nullptr || w->te == nullptr || line == nullptr) return;
  std::string text(line);
  // The return ends the entry, so the next one starts on a new line.
  text += '\r';
  TEAppendText(text.data(), static_cast<int32_t>(text.size()), w->te);
  TECalText(w->te);
  // Old lines are cut from the top, one at a time, until nLines is at most maxLines + 1: with
  // maxLines at 100, the text is trimmed down to 101 lines.
  while ((*w->te)->nLines > w->maxLines + 1) {
    const int32_t cut = TEGetLineStart(w->te, 1);
    TESetSelectionQuiet(w->te, 0, cut);
    TEDelete(w->te);
  }
  // The caret goes to the end so that the view follows the newest line.
  TESetSelect((*w->te)->length, (*w->te)->length, w->te);
  TESelView(w->te);
  if (w->dialog) InvalWindowPortBounds(&w->dialog->window);
}

void ChooseScriptWindowMenuItem(ScriptWindowRecord* w, int16_t item) {
  if (w == nullptr) return;
  // Marks the window before the command runs, so item 17 can still clear the flag. The other
  // items, even a search, leave an editable window marked as changed.
  if (w->editable && !w->modified) w->modified = true;
  // Item numbers count from 1 in the order of the list in PopupWindowMenu; 5, 10, 12 and 16 are
  // separators there. A row added to the list shifts the cases below it.
  switch (item) {
    case 1:
      ExpandToReadingPosition(w, true);
      break;
    case 2:
      w->syntaxColouring = !w->syntaxColouring;
      break;
    case 3:
      BalanceCommand(w);
      break;
    case 4:
      w->breakpoints.clear();
      break;
    case 6:
      ChangeScriptTextSize(w, 1);
      break;
    case 7:
      ChangeScriptTextSize(w, -1);
      break;
    case 8: {
      TextStyle now{};
      if (w->te != nullptr) TEGetStyle(0, &now, nullptr, nullptr, w->te);
      TextStyleRecord chosen{now.font, now.face, now.size, 0xFFFF, 0xFFFF, 0xFFFF, 0};
      // The dialog starts from the style of the first character, and the font changes only when it
      // answers 1.
      if (DialogueStyleTexteExemple("", &chosen, nullptr) == 1) SetScriptWindowFont(w, chosen.font, chosen.face, chosen.size);
      break;
    }
    case 9: {
      int16_t font = -1, size = 12;
      KindFont(w->kind == kScriptWindowInterface ? kScriptWindowInterface : kScriptWindowEditor, &font, &size);
      SetScriptWindowFont(w, font, -1, size);
      // SetScriptWindowFont has just set this flag. Clearing it afterwards keeps the font out of
      // the trailer, so the window follows the preferences again.
      w->fontChosen = false;
      break;
    }
    case 11:
      PrintScriptWindow(w);
      break;
    case 13:
      SearchReplace(w, true, kSearchAgain, nullptr);
      break;
    case 14:
      SearchReplace(w, false, kSearchAgain, nullptr);
      break;
    case 15:
      ReplaceNext(w);
      break;
    case 17:
      w->modified = false;
      break;
    default:
      break;
  }
  if (w->dialog) InvalWindowPortBounds(&w->dialog->window);
}

std::vector<FunctionListItem> FunctionsAndMarks(const char* text, size_t length) {
  std::vector<FunctionListItem> items;
  if (text == nullptr) return items;
  const std::string_view all(text, length);
  for (size_t at = 0; at < length;) {
    const size_t f = all.find("function ", at);
    const size_t m = all.find("--MARK", at);
    if (f == std::string_view::npos && m == std::string_view::npos) break;
    // Takes whichever comes first in the text, so functions and marks are listed in text order.
    if (f != std::string_view::npos && (m == std::string_view::npos || f < m)) {
      size_t p = f + 9;
      while (p < length && static_cast<unsigned char>(text[p]) < '!') ++p;
      const size_t start = p;
      while (p < length && static_cast<unsigned char>(text[p]) >= '0' && p - start < 100) ++p;
      // The name must be followed directly by a parenthesis. "function Foo(" lists Foo, while
      // "function (" has no name and "function Foo (" stops at the space, so neither is listed.
      if (p > start && p < length && text[p] == '(') items.push_back({std::string(text + start, p - start), static_cast<int32_t>(start), false});
      at = f + 9;
    } else {
      size_t p = m + 6;
      while (p < length && static_cast<unsigned char>(text[p]) < '!') ++p;
      const size_t start = p;
      while (p < length && static_cast<unsigned char>(text[p]) > 31 && p - start < 98) ++p;
      // Marks are set between double underscores to stand out, and PopupFunctionsAndMarks shows
      // them dimmed as headings.
      items.push_back({"__" + std::string(text + start, p - start) + "__", static_cast<int32_t>(start), true});
      at = m + 6;
    }
  }
  return items;
}

namespace {

// A popup of the texts at the point (local to the window); the chosen item from 1, or 0.
int16_t PopupTexts(ScriptWindowRecord* w, Point local, const std::vector<std::string>& texts,
                   const std::vector<bool>& disabled, int16_t current, int16_t checked = 0) {
  if (texts.empty()) return 0;
  MenuRef menu = NewMenu(31990, "");
  if (menu == nullptr) return 0;
  // At most 500 entries go into the menu; item i + 1 belongs to text i.
  for (size_t i = 0; i < texts.size() && i < 500; ++i) {
    std::string item = texts[i].empty() ? std::string(" ") : texts[i];
    // Characters with a special meaning to the menu calls, and control characters, become spaces
    // so that a name from a script appears as plain text.
    for (char& c : item)
      if (strchr("!(;<>^", c) != nullptr || static_cast<unsigned char>(c) < 32) c = ' ';
    if (item == "-") item = "-";
    AppendMenuItemTextUTF8(menu, item.c_str());
    if (i < disabled.size() && disabled[i]) DisableMenuItem(menu, static_cast<int16_t>(i + 1));
  }
  if (checked > 0) CheckItem(menu, checked, true);
  Point global = local;
  // The popup wants screen coordinates, while clicks arrive in those of the window.
  LocalToGlobal(&global);
  InsertMenu(menu, -1);
  const int32_t choice = PopUpMenuSelect(menu, global.v, global.h, current > 0 ? current : 1);
  DeleteMenu(31990);
  DisposeMenu(menu);
  (void)w;
  // The low half of the answer is the item number, 0 when nothing was chosen.
  return static_cast<int16_t>(choice & 0xFFFF);
}

void PopupFunctionsAndMarks(ScriptWindowRecord* w, Point local) {
  const std::string text = ScriptWindowText(w);
  const std::vector<FunctionListItem> items = FunctionsAndMarks(text.data(), text.size());
  std::vector<std::string> texts;
  std::vector<bool> disabled;
  int16_t current = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    texts.push_back(items[i].text);
    disabled.push_back(items[i].mark);
    // Finds the first function whose name ends at or after the caret, to open the menu near the
    // place of work.
    if (current == 0 && !items[i].mark && items[i].offset + static_cast<int32_t>(items[i].text.size()) >= (*w->te)->selStart)
      current = static_cast<int16_t>(i + 1);
  }
  if (current <= 1) current = static_cast<int16_t>(texts.size());
  const int16_t chosen = PopupTexts(w, local, texts, disabled, current);
  if (chosen < 1 || static_cast<size_t>(chosen) > items.size() || items[static_cast<size_t>(chosen - 1)].mark) return;
  const FunctionListItem& f = items[static_cast<size_t>(chosen - 1)];
  // Selects the name itself. The offsets are those of the copy taken above, whose bytes match the
  // window's text.
  TESetSelect(f.offset, f.offset + static_cast<int32_t>(f.text.size()), w->te);
  TESelView(w->te);
}

void PopupReferencedFiles(ScriptWindowRecord* w, Point local, const char* keywords) {
  const std::string text = ScriptWindowText(w);
  const std::vector<std::string> names = ReferencedFileNames(text.data(), text.size(), keywords);
  const int16_t chosen = PopupTexts(w, local, names, {}, 1);
  if (chosen < 1 || static_cast<size_t>(chosen) > names.size()) return;
  std::string name = names[static_cast<size_t>(chosen - 1)];
  // Empty names, names with ".." and absolute paths open nothing; others are looked up relative to
  // a folder.
  if (name.find("..") != std::string::npos || name.empty() || name[0] == '/') return;
  const size_t dot = name.rfind('.');
  // The extension is replaced or added: "Tools.txt" and "Tools" both become "Tools.vos".
  name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".vos";
  char path[1600];
  // The folder of the script itself is tried before the search for include files.
  if (w->folderPath[0] != 0 && JoinPath(path, sizeof path, w->folderPath, name.c_str()) && IsRegularFile(path)) {
    OpenScriptEditorWindow(path, kScriptWindowEditor, true);
    return;
  }
  PushPath("ReferencedFiles");
  // After a successful search the file's folder is read as the current one, so the whole search
  // stands between PushPath and PopPath.
  if (FindIncludeFile(name.c_str())) {
    char folder[1100] = "";
    GetCurrentFolderPath(folder);
    if (JoinPath(path, sizeof path, folder, name.c_str())) OpenScriptEditorWindow(path, kScriptWindowEditor, true);
  } else {
    IxelCollapse("File '%s' not found.", name.c_str());
  }
  PopPath("ReferencedFiles");
}

void PopupWindowMenu(ScriptWindowRecord* w, Point local) {
  const std::vector<std::string> items = {"Synchronise Index /I", "Syntax Coloring", "Balance /B", "Delete all breakpoints",
                                          "-", "Text size +1 /+", "Text size -1 /-", "Change font...", "Standard font", "-",
                                          "Print /P", "-", "Search /F", "Search Next /G", "Replace Next /L", "-", "Untouch"};
  std::vector<bool> disabled(items.size(), false);
  disabled[0] = w->sections.empty();
  // Indexes count from 0, so these are the "-" rows, shown as items 5, 10, 12 and 16.
  for (size_t i : {4, 9, 11, 15}) disabled[i] = true;
  const int16_t chosen = PopupTexts(w, local, items, disabled, 1);
  if (chosen > 0) ChooseScriptWindowMenuItem(w, chosen);
}

// The visited places of a help window, the history position checked.
void PopupHistory(ScriptWindowRecord* w, Point local) {
  const std::vector<std::string> titles = HistoryTitles(w);
  // History positions count from 0 and menu items from 1, hence the + 1 here and the - 1 below.
  const int16_t at = static_cast<int16_t>(w->historyPosition + 1);
  const int16_t chosen = PopupTexts(w, local, titles, {}, at, at);
  if (chosen > 0) ChooseHistoryEntry(w, static_cast<int16_t>(chosen - 1));
}

}  // namespace

void ClickButtonStrip(ScriptWindowRecord* w, Point local) {
  if (w == nullptr || w->dialog == nullptr) return;
  Rect strip{};
  GetItemRect(w->dialog, 21, &strip);
  const bool present[5] = {w->dialogFilesButton, w->includedFilesButton, w->functionListButton, w->windowMenuButton,
                           w->historyButton};
  int16_t x = strip.left;
  for (int b = 0; b < 5; ++b) {
    if (!present[b]) continue;
    // Uses the walk of DrawButtonStrip, so a click hits the button that was drawn there.
    if (local.h >= x && local.h < x + 24) {
      // Dialog files and included files share one routine and differ in the keywords searched for.
      if (b == 0) PopupReferencedFiles(w, local, "CreateDialog(\"|Use ");
      else if (b == 1) PopupReferencedFiles(w, local, "Include |Use ");
      else if (b == 2) PopupFunctionsAndMarks(w, local);
      else if (b == 3) PopupWindowMenu(w, local);
      else PopupHistory(w, local);
      return;
    }
    x = static_cast<int16_t>(x + 24);
  }
  // The line-number zone: a number typed in place over it (6 digits at most, Escape keeps the
  // current line), the caret to the start of that line (from 1, kept to the text's lines).
  if (local.h < x || local.h >= x + 60 || w->te == nullptr) return;
  Rect zone{strip.top, x, strip.bottom, static_cast<int16_t>(x + 60)};
  InsetRect(&zone, 2, 2);
  char typed[12];
  // Capped at 999999 so the number fits the six digits of the field.
  snprintf(typed, sizeof typed, "%d", static_cast<int>(std::min<int32_t>(CurrentLine(w->te) + 1, 999999)));
  char initial[12];
  memcpy(initial, typed, sizeof typed);
  TextFont(GetInterfaceFontNum(0));
  TextFace(0);
  TextSize(9);
  if (RunEditFieldDialog(&zone, true, typed, nullptr, 7, true, kFiltreNaturels) == 27) memcpy(typed, initial, sizeof typed);
  const int32_t line = typed[0] != 0 ? static_cast<int32_t>(strtol(typed, nullptr, 10)) : CurrentLine(w->te) + 1;
  const int32_t last = std::max<int32_t>((*w->te)->nLines, 1);
  const int32_t start = TEGetLineStart(w->te, std::clamp<int32_t>(line, 1, last) - 1);
  TESetSelect(start, start, w->te);
  TESelView(w->te);
  UpdateScriptScrollBars(w);
  // The new scroll position is stored for the pane after the bars are up to date.
  SavePaneState(w);
  DrawButtonStrip(w->dialog, 21);
  DrawScriptGutter(w);
}

namespace {

// The grow box (item 22): a face with three diagonal grip lines.
void DrawSizeBox(ScriptWindowRecord* w) {
  Rect r{};
  GetItemRect(w->dialog, 22, &r);
  if (r.right - r.left < 8 || r.bottom - r.top < 8) return;
  const RGBColor face{60000, 60000, 60000};
  EraseRectRGB(&r, &face);
  ForeColor(33);
  FrameRect(&r);
  // Draws three diagonals, 4, 8 and 12 pixels from the corner. A box under 8 pixels is skipped
  // above.
  for (int16_t k = 4; k <= 12; k += 4) {
    MoveTo(static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.bottom - 2 - k));
    LineTo(static_cast<int16_t>(r.right - 2 - k), static_cast<int16_t>(r.bottom - 2));
  }
}

}  // namespace

void DrawScriptWindow(ScriptWindowRecord* w) {
  if (w == nullptr || w->dialog == nullptr) return;
  // The port in use is put back at each way out below, since callers may be drawing elsewhere.
  PortRecord* saved = CurrentPort();
  SetPort(&w->dialog->window.port);
  if (w->topBar) {
    Rect port{};
    GetWindowPortBounds(&w->dialog->window, &port);
    Rect bar{port.top, port.left, static_cast<int16_t>(port.top + kScriptTopBarHeight), port.right};
    const RGBColor face{60000, 60000, 60000};
    EraseRectRGB(&bar, &face);
    for (int16_t item = 27; item <= 42; ++item) DrawToolButtonItem(w->dialog, item);
  }
  if (w->kind == kScriptWindowSelector) {
    DrawItemSelector(w);
    SetPort(saved);
    return;
  }
  // The bars are brought up to date before text and controls are drawn, so both show the same
  // position.
  UpdateScriptScrollBars(w);
  for (int16_t p = 0; p <= w->lastPane; ++p) DrawScriptTextItem(w->dialog, static_cast<int16_t>(5 * p + 1));
  DrawSizeBox(w);
  // Controls are drawn after the text panes, and hidden ones are skipped.
  for (const PaneState& p : w->pane)
    for (ControlHandle c : {p.hBar, p.vBar})
      if (c != nullptr && IxelIsControlVisible(c)) Draw1Control(c);
  DrawSectionListInClip(w);
  if (w->sectionBar != nullptr && IxelIsControlVisible(w->sectionBar)) Draw1Control(w->sectionBar);
  DrawButtonStrip(w->dialog, 21);
  // The composer parts exist in interface windows and are drawn last.
  if (w->composer != nullptr) {
    DrawComposerToolbar(w);
    DrawMethodsTitle(w);
    DrawDividerButton(w);
  }
  SetPort(saved);
}

int RunScriptWindow(ScriptWindowRecord* w) {
  // Runs editor windows alone; -1 means that nothing was run, other values come from the script
  // engine.
  if (w == nullptr || w->te == nullptr || w->kind != kScriptWindowEditor) return -1;
  // A state is made for this run and closed after it, so one run leaves no variables in that state
  // for the next.
  ScriptState* state = NewScriptState(true, false);
  if (state == nullptr) return -1;
  char chunk[1700];
  snprintf(chunk, sizeof chunk, "@%s%s%s", w->folderPath, w->folderPath[0] != 0 ? "/" : "", w->fileName);
  // The text in the window is run, saved or not.
  const std::string text = ScriptWindowText(w);
  PushPath("RunScriptWindow");
  // The script runs with its own folder as the current one; PopPath restores the former folder
  // after it.
  if (w->folderPath[0] != 0) ChangeToFolderPath(w->folderPath);
  const int status = RunScriptText(state, text.data(), text.size(), chunk);
  PopPath("RunScriptWindow");
  CloseScriptState(state);
  return status;
}

// Least form: run, debug and step run the editor's text at once (no debugger); stop, delete
//   and password do nothing.
void RunToolCode(ScriptWindowRecord* w, int32_t code) {
  // Codes are those set by SetupToolButtons. Codes 3, 13 and 15 have no case and end in the
  // default.
  switch (code) {
    case 0:
    case 1:
    case 2:
      RunScriptWindow(w);
      break;
    case 4:
      w->breakpoints.clear();
      break;
    case 5:
      SearchReplace(w, true, kSearchAgain, nullptr);
      break;
    case 6:
      SearchReplace(w, false, kSearchAgain, nullptr);
      break;
    case 7:
      ReplaceNext(w);
      break;
    case 8:
      BalanceCommand(w);
      break;
    case 9:
      PrintScriptWindow(w);
      break;
    case 10:
      SaveScriptWindow(w);
      break;
    case 11:
      SaveArchiveBesideScript(w);
      break;
    case 12:
      ExportProjectArchive(w);
      break;
    case 14:
      // Shown just from a window that has a composer to receive the items.
      if (w->composer != nullptr) ShowItemSelector();
      break;
    default:
      break;
  }
}

namespace {

// A link to a title of the text is a jump kept in the history; other codes act as they are.
void ClickHelpCode(ScriptWindowRecord* w, Point local) {
  char code[256];
  // A code starting with J goes through GoToTopic, which keeps the jump in the history; others are
  // handled by ClickStyledCode.
  if (FindCodeAtPoint(w->te, local, code, sizeof code) >= 0 && code[0] == 'J') {
    GoToTopic(w, LinkCodeTitle(code).c_str());
    return;
  }
  ClickStyledCode(w->te, local);
}

}  // namespace

// Tests the areas in a fixed order: selector, divider, design area, tool bar, then panes, strip,
// bars, text and gutter. The first that fits takes the click, and the drawing port is restored on
// every way out after it is set.
void ClickScriptWindow(ScriptWindowRecord* w, Point local, int16_t modifiers) {
  if (w == nullptr || w->te == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(&w->dialog->window.port);
  if (w->kind == kScriptWindowSelector) {
    DragNewItem(w, local);
    SetPort(saved);
    return;
  }
  if (w->composer != nullptr) {
    Rect divider{};
    GetItemRect(w->dialog, 24, &divider);
    if (PtInRect(local, &divider)) {
      DragComposerDivider(w, local);
      SetPort(saved);
      return;
    }
    Rect area{};
    GetItemRect(w->dialog, 23, &area);
    if (PtInRect(local, &area)) {
      ComposerClick(w, local, modifiers);
      DrawScriptWindow(w);
      SetPort(saved);
      return;
    }
  }
  // The view starts 4 pixels below the bar because of the margin in MakeTextRecord. A click in the
  // bar ends here, even between buttons or on a dimmed one.
  if (w->topBar && local.v < (*w->te)->viewRect.top - 4) {
    for (int16_t item = 27; item <= 42; ++item) {
      Rect r{};
      GetItemRect(w->dialog, item, &r);
      if (w->toolCodes[item - 27] >= 0 && PtInRect(local, &r) && IsItemActif(w->dialog, item)) {
        // Drawn as pressed before the tool runs, and released after it returns.
        w->pressedTool = w->toolCodes[item - 27];
        DrawScriptWindow(w);
        RunToolCode(w, w->toolCodes[item - 27]);
        w->pressedTool = -1;
        break;
      }
    }
    DrawScriptWindow(w);
    SetPort(saved);
    return;
  }
  // Comes before viewRect is read, so the tests below use the pane that was clicked.
  FocusPaneAtPoint(w, local);
  Rect view = (*w->te)->viewRect;
  Rect strip{};
  GetItemRect(w->dialog, 21, &strip);
  if (PtInRect(local, &strip)) {
    ClickButtonStrip(w, local);
  } else if (ClickSectionScrollBar(w, local) || ClickSectionList(w, local) || ClickScriptScrollBar(w, local)) {
  } else if (PtInRect(local, &view)) {
    TEClick(PackPoint(local), (modifiers & shiftKey) != 0, w->te);
    // A click ends the typing step: no caret position equals -1, so the next change records a new
    // one.
    w->undoMark = -1;
    const bool twice = (*w->te)->clickCount >= 1;
    if (twice && (w->kind == kScriptWindowLog || w->kind == kScriptWindowResults)) GoToErrorLocation(w, true);
    else if (w->kind == kScriptWindowHelp && IsClickableCodeAtPoint(w, local)) ClickHelpCode(w, local);
  } else if (w->gutter && local.h < view.left && local.h >= view.left - kScriptGutterWidth && local.v >= view.top) {
    // The row is found from the height of the click at the left edge of the text. A second click
    // on the same line removes the breakpoint.
    const int32_t offset = TEGetOffset(PackPoint(Point{local.v, view.left}), w->te);
    const int16_t line = static_cast<int16_t>(TEOffsetToLine(w->te, offset));
    auto found = std::find(w->breakpoints.begin(), w->breakpoints.end(), line);
    if (found != w->breakpoints.end()) w->breakpoints.erase(found);
    else w->breakpoints.push_back(line);
  }
  DrawScriptWindow(w);
  SetPort(saved);
}

void TypeInScriptWindow(ScriptWindowRecord* w, int16_t key) {
  if (w == nullptr || w->te == nullptr) return;
  // While this is set, LinesChangedHook lets added and removed lines move the breakpoints. It
  // covers just the key itself.
  w->editing = true;
  TEKey(key, w->te, w->dialog ? &w->dialog->window : nullptr);
  w->editing = false;
  if (w->lastPane > 0) InvalidatePanes(w);
  UpdateScriptScrollBars(w);
  // The mark follows the caret, so the next key typed there joins the same undo step.
  if (w->editable) w->undoMark = (*w->te)->selStart;
  w->markedLine = -1;
  const char c = static_cast<char>(key & 0xFF);
  // Completion follows plain letters, so digits, deletions and arrows do not bring it up. It comes
  // last, when the caret and the undo mark are settled.
  if (w->editable && (w->kind == kScriptWindowEditor || w->kind == kScriptWindowInterface) &&
      ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && ReglagesGeneraux().AutoCompletion != 0)
    CompleteWord(w);
}

bool KeyScriptWindow(ScriptWindowRecord* w, int16_t key, int16_t modifiers) {
  // The item selector passes its keys to the newest composer.
  if (w != nullptr && w->kind == kScriptWindowSelector)
    for (ScriptWindowRecord* o = gScriptWindows.first; o != nullptr; o = o->next)
      if (IsComposerWindow(o)) {
        w = o;
        break;
      }
  if (w == nullptr || w->te == nullptr) return false;
  PortRecord* saved = CurrentPort();
  SetPort(&w->dialog->window.port);
  const char c = static_cast<char>(key & 0xFF);
  bool taken = true;
  if (modifiers & cmdKey) {
    // The bit 0x20 folds capitals, so S and s act alike; "-", "=" and "+" already have it and stay
    // unchanged.
    switch (c | 0x20) {
      case 'z': UndoTextChange(w); break;
      case 'y': RedoTextChange(w); break;
      case 's': SaveScriptWindow(w); break;
      case 'c':
        // The composer is asked first, so a copy can act on its items instead of the text.
        if (ComposerTakesEdit(w, 'c')) {
          DrawScriptWindow(w);
          break;
        }
        TECopy(w->te);
        break;
      case 'x':
      case 'v':
        if (ComposerTakesEdit(w, c | 0x20)) {
          DrawScriptWindow(w);
          break;
        }
        if (w->editable) {
          // Cut and paste change lines as typing does, so the flag is set for breakpoints to
          // follow.
          w->editing = true;
          if ((c | 0x20) == 'x') TECut(w->te);
          else TEPaste(w->te);
          w->editing = false;
        }
        break;
      case 'a': TESetSelect(0, (*w->te)->length, w->te); break;
      case 'o':
        // In an interface window the open command is the script tools'.
        if (w->kind != kScriptWindowInterface) taken = false;
        else OpenScriptFileDialog();
        break;
      case 'f': SearchReplace(w, true, kSearchAgain, nullptr); break;
      case 'g': SearchReplace(w, false, kSearchAgain, nullptr); break;
      case 'l': ReplaceNext(w); break;
      case 'p': PrintScriptWindow(w); break;
      case '=': case '+': ChangeScriptTextSize(w, 1); break;
      case '-': ChangeScriptTextSize(w, -1); break;
      // Unknown command keys give false, so the caller can treat them as its own.
      default: taken = false; break;
    }
  } else {
    // The codes for arrows, home, end and page keys. They work in windows that cannot be edited,
    // where other keys are dropped.
    const bool navigation = c == 28 || c == 29 || c == 30 || c == 31 || c == 1 || c == 4 || c == 11 || c == 12;
    // Shift with the right arrow opens the completion menu when some text is selected, and
    // otherwise moves on as usual.
    if (c == 29 && (modifiers & shiftKey) && w->editable && (*w->te)->selStart != (*w->te)->selEnd) ShowCompletionMenu(w);
    else if (w->editable || navigation) TypeInScriptWindow(w, key);
    if ((w->kind == kScriptWindowLog || w->kind == kScriptWindowResults) && (c == 13 || c == 3 || c == 30 || c == 31))
      GoToErrorLocation(w, c == 13 || c == 3);
  }
  if (taken) DrawScriptWindow(w);
  SetPort(saved);
  return taken;
}

void GrowScriptWindow(ScriptWindowRecord* w, Point where) {
  if (w == nullptr || w->dialog == nullptr) return;
  // For GrowWindow top and left are the least height and width, bottom and right the greatest: at
  // least 120 high and 200 wide.
  const Rect limits{120, 200, 4000, 4000};
  const int32_t size = GrowWindow(&w->dialog->window, where, &limits);
  if (size == 0) return;
  // The answer packs the width in the low half and the height in the high half; 0 means no change.
  SizeWindow(&w->dialog->window, static_cast<int16_t>(size & 0xFFFF), static_cast<int16_t>(size >> 16), true);
  PlaceElementsEditeurScript(w);
}

int32_t ScriptScrollMaximum(const ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return 0;
  TERec* r = *w->te;
  const int32_t height = r->nLines > 0 ? static_cast<int32_t>(TEGetHeight(0, r->nLines - 1, w->te)) : 0;
  // A text 900 high in a view of 400 can scroll by 500; one that fits gives 0.
  return std::max<int32_t>(0, height - (r->viewRect.bottom - r->viewRect.top));
}

void WheelScriptWindow(ScriptWindowRecord* w, int32_t delta, bool control) {
  if (w == nullptr || w->te == nullptr || delta == 0) return;
  PortRecord* saved = CurrentPort();
  if (w->dialog) SetPort(&w->dialog->window.port);
  if (control) {
    // One step in size for each call, whatever the delta.
    ChangeScriptTextSize(w, static_cast<int16_t>(delta > 0 ? 1 : -1));
  } else {
    Point mouse{};
    GetMouse(&mouse);
    Rect list{};
    if (SectionPaneRect(w, &list) && PtInRect(mouse, &list)) {
      // Over the section list the wheel moves the list alone, from 0 to its last entry; an empty
      // list stays at 0.
      w->sectionScroll = static_cast<int16_t>(std::clamp<int32_t>(w->sectionScroll - delta, 0, std::max<int>(0, static_cast<int>(FillSectionList(w).size()) - 1)));
    } else if (w->vBar != nullptr && ScrollControlBy(w->vBar, -delta) != 0) {
      ScrollTextToBars(w);
    }
  }
  DrawScriptWindow(w);
  SetPort(saved);
}

void IdleScriptWindows() {
  // Only the front window is served, which keeps a single caret blinking.
  ScriptWindowRecord* w = FrontScriptWindow();
  if (w == nullptr || w->te == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(&w->dialog->window.port);
  TEIdle(w->te);
  // With the button down a drag may be under way, so the item under the pointer is left alone.
  if (w->composer != nullptr && !Button()) {
    Point mouse{};
    GetMouse(&mouse);
    ShowItemUnderMouse(w, mouse);
  }
  SetPort(saved);
}

bool OpenScriptFile(const char* path) {
  // The window record stays with the list; the caller just learns whether a window is open for the
  // file.
  return OpenScriptEditorWindow(path, kScriptWindowEditor, true) != nullptr;
}
