// Script dialogs: the dialog record, its item records and the toolkit item list built from
// them, the window's building, the modal step and the disposal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "script/engine/ScriptEngine.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/text/IxelTextEdit.h"

struct NavigateurFichiers;

// Item kinds (the DialogItem member Type names them).
enum : int32_t {
  kScriptItemDialog = 0,
  kScriptItemButton = 1,
  kScriptItemCheckBox = 2,
  kScriptItemRadio = 3,
  kScriptItemStatText = 4,
  kScriptItemStatMediumText = 5,
  kScriptItemStatBigText = 6,
  kScriptItemEditText = 7,
  kScriptItemPopupMenu = 8,
  kScriptItemColor = 9,
  kScriptItemStyle = 10,
  kScriptItemScroll = 11,
  kScriptItemSlider = 12,
  kScriptItemKnob = 13,
  kScriptItemList = 14,
  kScriptItemText = 15,
  kScriptItemHeadShape = 16,
  kScriptItemDuration = 17,
  kScriptItemUser = 18,
  kScriptItemFrameRect = 19,
  kScriptItemTabView = 20,
};

// The marker of an empty entry among an item's extra values.
constexpr int32_t kScriptNoValue = -999999999;

struct ScriptItemStyle {
  int16_t font;
  uint8_t face;
  uint8_t filler;
  int16_t size;
  RGBColor colour;
  int16_t spacing;
};

struct ScriptDialogItem {
  int32_t serial;
  int32_t kind;
  char name[64];
  char source[1024];
  Handle methodText;  // null for none
  void* compiled;
  int16_t group;  // Radio: its FrameRect's index
  int32_t value;
  int16_t extraCount;
  Handle extraValues;  // int32_t array
  int16_t toolkitItem;
  int16_t secondItem;
  int16_t thirdItem;
  ControlHandle hScroll;
  ControlHandle control;
  TEHandle textEdit;  // Text items
  ControlHandle tabControl;
  MenuRef popupMenu;
  ListHandle list;  // List items, once the window is built
  NavigateurFichiers* browser;  // a List item after FillFromFolder, in place of its plain list
  ScriptItemStyle style;
  char caption[1024];
  Rect area;  // dialog coordinates
  char contextHelp[1500];
  uint8_t dontErase;
  uint8_t visible;
  // The interface composer's: the writer's sort key, the methods pane's place, the selection.
  int32_t orderKey;
  int32_t paneTopOffset;
  int32_t paneSelStart;
  int32_t paneSelEnd;
  uint8_t selected;
};

struct ScriptDialog {
  DialogPtr window;  // null until inited
  int16_t entryCount;
  int32_t itemCounter;
  char fileName[780];
  char folderPath[780];
  Handle items;  // ScriptDialogItem array; record 0 is the dialog's own
  int16_t defaultItem;
  int16_t cancelItem;
  int16_t focus;  // toolkit entry number
  Rect area;      // global coordinates
  char title[256];
  int16_t cursorShape;
  int16_t windowEffect;
  Handle ditl;  // big-endian item list
  uint8_t inited;
  int16_t editedItem;
  ScriptState* creatingState;
  ScriptDialog* previousCurrent;
  uint8_t closeRequest;
  uint8_t metal;
  uint8_t floating;
  uint8_t floatingAllowed;
  ScriptState* handlerState;
  char contextHelp[1500];
  uint8_t hasBackground;
  RGBColor background;
  Handle lexicon;
  uint8_t inHandler;
  uint8_t drawingEnabled;
  uint8_t eraseOnUpdate;
  uint8_t userItemInterface;  // composer: saved as "vof"
  uint8_t fastShowHide;       // shown and hidden without the window's transitions
  uint8_t idleMarker;         // floating windows: given Idle in this pass
  uint64_t floatingKind;      // floating windows: the window's reference value, its kind word first
  ScriptDialog* next;  // the live records' list
};

// A new record with the creation defaults for the state (null when out of memory).
ScriptDialog* NewScriptDialog(ScriptState* state);
// The item record at index (no check; re-read after any item is added).
// The TextStyle object on the item's style (a Style item's Value) goes stale.
void ForgetScriptItemStyleRef(const ScriptDialog* dialog, int32_t serial);
// A List item's list: its plain list, else its file browser's; null when it has neither.
ListHandle ScriptItemList(const ScriptDialogItem* item);

inline ScriptDialogItem* ScriptDialogItemAt(ScriptDialog* dialog, int32_t index) {
  return reinterpret_cast<ScriptDialogItem*>(*dialog->items) + index;
}
// Appends an item record (kind 0 overwrites record 0) and, with makeEntries, its toolkit
// entries; the record's index, or -1 when out of memory. The record takes methodText over.
int32_t AddScriptDialogItem(ScriptDialog* dialog, bool makeEntries, int32_t kind, const char* name,
                            const char* caption, const Rect& rect, Handle methodText);
// Appends one entry (type, rectangle, UTF-8 text) to the item-list description.
void AppendDitlEntry(ScriptDialog* dialog, uint8_t type, const Rect& rect, const char* text);
// The number of item records, record 0 included; 0 for null or no items.
int32_t NbControlesScript(const ScriptDialog* dialog);
// The first item from 1 named exactly name; -1 when none.
int32_t FindItemByName(ScriptDialog* dialog, const char* name);
// The item whose main, second or third entry is the toolkit entry; -1 when none.
int32_t FindItemOfEntry(ScriptDialog* dialog, int16_t entry);
// The record of a script dialog's window; null for any other window.
ScriptDialog* GetWindowDialog(WindowPtr window);
bool IsScriptDialogWindow(WindowPtr window);
// Whether the record is a live dialog.
bool IsLiveScriptDialog(const ScriptDialog* dialog);
// Whether the edit record is the text of a Text item of a live dialog.
bool IsScriptDialogTextRecord(const TERec* const* te);

// Whether no window carries the record any more (disposed, or never built).
bool IsScriptDialogClosed(const ScriptDialog* dialog);
// Builds the window on the area (shown from template 180, else hidden from 186) and sets its
// controls from the records; null, with "Dialog not found in rsrc", when the build fails.
DialogPtr BuildScriptDialogWindow(ScriptState* state, ScriptDialog* dialog, const Rect& area, bool show);
// Makes the items' user tables and sends Init, then the dialog's InitComplete.
void StartScriptDialog(ScriptState* state, ScriptDialog* dialog, bool show, bool* error);
// Builds and starts the window once; the dialog stays inited without a window when the build
// fails.
void OpenScriptDialogWindow(ScriptState* state, ScriptDialog* dialog, bool show, bool* error);
// Sets an item's toolkit control from its record (index 0: the default and cancel items).
void SetupItemControls(ScriptState* state, ScriptDialog* dialog, DialogPtr window, int32_t index);
// A hit toolkit entry: its item's Push, the check box or radio followed, its Release; the
// item's index, or -1 when no item owns the entry or its Push kept the click.
int32_t HandleDialogItemClick(ScriptState* state, ScriptDialog* dialog, int16_t entry, bool* error);
// Tracking of Scroll, Slider and Knob controls: the action procedures, the live value while
// an item's control is dragged, and the end of a drag once the toolkit reports the hit.
void ScrollTrackAction(ControlHandle control, int16_t part);
void KnobTrackAction(ControlHandle control);
int32_t GetTrackedControlValue(const ScriptDialogItem* item);
void EndItemControlTracking(ScriptDialog* dialog, int32_t index);
// A knob's title from an item caption (UTF-8).
void SetKnobItemTitle(ControlHandle control, const char* caption);
// Makes the control of a Scroll, Slider or Knob item.
void SetupTrackedItemControl(ScriptDialog* dialog, DialogPtr window, int32_t index);
// The drawing hook: the control's definition procedure replaced by ItemControlDrawHook, which
// lets the item's Draw method draw first (an answer of 1 draws the control after it).
void HookItemControl(ScriptDialog* dialog, int32_t index, ControlHandle control);
int32_t ItemControlDrawHook(int16_t variant, ControlHandle control, int16_t message, intptr_t parameter);
// The drawing procedures of the kinds the program draws itself, their set-up (HeadShape and
// Duration also get the scroll bar of their strip), and a click on a popup, colour, head-shape
// or duration item (false for other kinds).
void DrawStaticTextItem(DialogPtr window, int16_t entry);
void DrawMediumStaticTextItem(DialogPtr window, int16_t entry);
void DrawBigStaticTextItem(DialogPtr window, int16_t entry);
void DrawColorItem(DialogPtr window, int16_t entry);
void DrawPopupMenuItem(DialogPtr window, int16_t entry);
void DrawStyleItem(DialogPtr window, int16_t entry);
void DrawHeadShapeItem(DialogPtr window, int16_t entry);
void DrawDurationItem(DialogPtr window, int16_t entry);
void DrawFrameRectItem(ControlHandle control, int16_t part);
// A static text whose Draw method draws it; an answer of 1 draws the caption after it.
void DrawStaticTextByScript(DialogPtr window, int16_t entry);
void DrawListItem(DialogPtr window, int16_t entry);
void SetupDrawnItem(ScriptDialog* dialog, DialogPtr window, int32_t index);
// The music-font glyphs of a duration (note, then its dots; the character 0 for a value
// without a glyph, nothing for 0) into glyphs (4 bytes, terminated), their count; *triplet for
// the mark drawn left of the note.
int DurationItemGlyphs(int32_t ticks, char* glyphs, bool* triplet);
bool ClickDrawnItem(ScriptDialog* dialog, int32_t index, int16_t entry);
// TabView items: their tab controls, made once every item has its controls; tab n's title
// (the control's maximum raised to n when below).
void SetupTabViewControls(ScriptDialog* dialog, DialogPtr window);
void SetTabTitle(ControlHandle control, int32_t n, const char* text);
// The tab view's whole rectangle to be drawn again, the items inside it with it.
void InvalidateTabView(ControlHandle control);
// Text items: the set-up of the text record and its bars, its drawing procedure, the bars
// brought in line with the text, a click on any of its entries, a key when it has the focus
// (true: kept from the toolkit), and its text.
void SetupTextItem(ScriptDialog* dialog, DialogPtr window, int32_t index);
void DrawTextItem(DialogPtr window, int16_t entry);
void UpdateTextItemScrollBars(ScriptDialog* dialog, int32_t index);
void ClickTextItem(ScriptDialog* dialog, int32_t index, int16_t entry);
bool TextItemKey(ScriptDialog* dialog, int32_t index, const EventRecord* event);
void GetTextItemText(const ScriptDialogItem* item, char* buffer, size_t size);
void SetTextItemText(ScriptDialog* dialog, int32_t index, const char* text);
// The update drawing of a script dialog's window: erased when asked, the dialog's Draw, then
// its items.
void DrawScriptDialogWindow(WindowPtr window);
// One modal step: the hit item's index (-1 none), its name copied into name (may be null); a
// pending close request gives the cancel item (0 when none, with *closed set).
int32_t RunScriptDialogStep(ScriptState* state, ScriptDialog* dialog, int16_t wait, char* name, size_t nameSize,
                            bool* closed);
// Sends Exit (with a state), frees everything and forgets the record.
void DisposeScriptDialog(ScriptState* state, ScriptDialog* dialog);
// Disposes, without Exit, every dialog the state created.
void DisposeDialogsOfState(ScriptState* state);

// The item's value as the member Value reads it: pushed, 1; or 0 with nothing pushed.
int GetDialogItemValue(ScriptState* state, ScriptDialog* dialog, int32_t index);
// The text of an item's edit field (the caption before the window exists).
void GetScriptItemText(ScriptDialog* dialog, int32_t index, char* buffer, size_t size);
// The window's content rectangle in global coordinates (the area before it exists).
void GetScriptDialogArea(ScriptDialog* dialog, Rect* out);
// The window's port rectangle in global coordinates (the current port kept).
void GetWindowGlobalBounds(WindowPtr window, Rect* out);
// Brings an inited dialog's toolkit entries of the item in line with its area.
void MoveItemControls(ScriptDialog* dialog, const ScriptDialogItem* item);
// Pushes the DialogItem object of an item.
void PushScriptDialogItem(ScriptState* state, ScriptDialog* dialog, int32_t index);

// Script floating windows: an interface file's dialog in a modeless window (kind 'Sflw') with
// an interpreter state of its own, in which its companion ".vos" script ran first. Opening a
// script whose window is open brings that window to the front and gives null; a file with an
// edit field builds a modal window, which runs until it closes (null too).
bool IsScriptFloatingWindow(WindowPtr window);
void MarkScriptFloatingWindow(ScriptDialog* dialog);
ScriptDialog* GetFloatingWindowDialog(WindowPtr window);
WindowPtr OpenScriptFloatingWindow(const char* path);
// Every window's Idle; a window asked to close, or whose Idle failed, closes.
void IdleScriptFloatingWindows();
// The dialog's cursor (when it set one) and the help of the item under the mouse, else its own.
void UpdateDialogCursorAndHelp(ScriptDialog* dialog);
void UpdateFloatingWindowCursorAndHelp(WindowPtr window);
// A key for the front window when it is a script floating window: true when its KeyDown kept it.
bool ScriptFloatingWindowKey(EventRecord* event);
// Closes them all, each after its Exit.
void CloseAllScriptFloatingWindows();

// Reads an interface file (Begin, Title, Rect, ItemBegin ... ItemEnd, End) into a dialog not
// yet inited: its title, area and items; false, with the dialog untouched, when the file cannot
// be read or holds a bad line. The companion ".vos" script's "--NoPalette" and
// "--TransluscentRatio" markers set the floating flags.
bool ReadInterfaceFile(ScriptDialog* dialog, const char* path);
// The same from the file's text, without the companion script's markers.
bool ReadInterfaceText(ScriptDialog* dialog, const char* text, size_t length);
// The interface file's text of a dialog (area, title, items 1 on with their methods, and the
// dialog's methods as a "Dialog" item); WriteInterfaceFile replaces the file with it.
std::string InterfaceFileText(ScriptDialog* dialog);
bool WriteInterfaceFile(ScriptDialog* dialog, const char* path);

// Lexicons: "key==translation" lines; null when the file cannot be read.
Handle ReadLexiconFile(const char* path);
const char* TranslateWithLexicon(Handle lexicon, const char* key);
bool LexiconHasKey(Handle lexicon, const char* key);
int32_t LexiconCount(Handle lexicon);
// The key of entry i (0 to LexiconCount - 1), in the file's order.
const char* LexiconKey(Handle lexicon, int32_t i);
void DisposeLexicon(Handle lexicon);

// The compiled methods of a record, made for the whole method text at the first look-up and
// made again when the text changed: the entry of the name (exact), null when none.
struct ItemMethodEntry {
  char name[64];
  int32_t line;    // of the definition, from 0
  int32_t offset;  // of the name in the text
  int32_t length;  // to the next definition, the end or a zero byte
};
const ItemMethodEntry* FindItemMethod(ScriptState* state, ScriptDialog* dialog, int32_t index, const char* name);
void DiscardItemMethods(ScriptDialogItem* item);
// Item methods. Runs the record's method `name` (with the Dialog object, the item's object
// for an item or when extra values follow, and the extra numbers) protected; true when it
// ran. Its last result, when it gave one, goes to result. A failure sets *error, or the
// dialog's close request when error is null.
bool CallItemMethod(ScriptState* state, ScriptDialog* dialog, int32_t index, const char* name, const int32_t* extra,
                    int extraCount, int32_t* result, bool* hasResult, bool* error);
// Runs the method with the Dialog object, the item's object (for an item) and the values at
// stack indices [first, first + count), its results left on the stack: their count; -1 when
// the record has no such method or, with *failed set, when it failed.
int CallItemMethodWithArgs(ScriptState* state, ScriptDialog* dialog, int32_t index, const char* name, int first,
                           int count, bool* failed);
// Runs the method `name` of the first record that has one with the Dialog object and the values
// at [first, first + count) (no item's object), its results left on the stack: their count; -1
// when no record has it or, with *failed set, when it failed.
int CallDialogEventMethod(ScriptState* state, ScriptDialog* dialog, const char* name, int first, int count,
                          bool* failed);
// Sends the event to every record (backwards: from the last down to 0); ends early on an
// error (when error is given) or when a handler disposed a dialog.
void BroadcastItemEvent(ScriptState* state, ScriptDialog* dialog, const char* name, bool backwards, bool* error);
// Sends the key to the item's KeyDown: 1 when nothing ran, else its last result (the key when
// it returned nothing); non-zero lets the key go on to the item.
int32_t CallItemKeyDown(ScriptDialog* dialog, int32_t index, int32_t key);
// The key filter of a script dialog's window: the focused EditText's KeyDown, then the
// dialog's; true when the key was kept from the toolkit.
Boolean ScriptDialogKeyFilter(DialogPtr dialog, EventRecord* event, int16_t* item);
// A mouse down on a toolkit entry of a script dialog's window: the item owning it becomes the
// pressed item and its Push runs; the low 8 bits of Push's answer (0 when none ran), non-zero
// keeping the click from the item. The mouse up runs the pressed item's Release.
int32_t DialogItemPush(WindowPtr window, int16_t entry);
void DialogItemRelease();
bool IsPressedDialogItem(const ScriptDialog* dialog, int32_t index);
void ForgetPressedDialogItem(const ScriptDialog* dialog);
// Moves the focus to the item whose main entry is given (nothing for none or the focus).
void FocusDialogItem(ScriptDialog* dialog, int16_t entry);
// Ends the broadcast in progress.
void StopItemBroadcast();

// Item methods called by name. The current dialog is the one whose item method was last
// prepared; a disposed current dialog gives way to its previous one.
ScriptDialog* GetCurrentScriptDialog();
void SetCurrentScriptDialog(ScriptDialog* dialog);
void ForgetCurrentScriptDialog(ScriptDialog* dialog);
// Records the call of method `name` of the item and makes the dialog current.
void PrepareItemMethodCall(ScriptDialog* dialog, int32_t index, const char* name);
// The tag of the values that run the prepared call when called.
int32_t ItemMethodCallTag();
int CallPendingItemMethod(ScriptState* state);
void RegisterItemMethodCallTag(ScriptState* state);

// Frees what an item record owns (menu, extra values, method text).
void DisposeScriptItemResources(ScriptDialogItem* item);
void DisposeItemResources(ScriptDialog* dialog, int32_t index);
// The global name of an item's user table.
void ItemUserTableName(ScriptDialog* dialog, int32_t index, char* buffer, size_t size);
// Runs a method without arguments: its last result as an integer, 0 when none or nothing ran.
int32_t CallItemEvent(ScriptState* state, ScriptDialog* dialog, int32_t index, const char* name, bool* error);
// A new dialog record made as the script's NewDialog() makes it; null on failure.
ScriptDialog* NewScriptDialogRecord(ScriptState* state);

// Kind names and method texts.
const char* ItemKindName(int32_t kind);
int32_t ItemKindFromName(const char* name);
// "<kind name> n" with the first n that no item of the dialog is named.
void MakeUniqueItemName(ScriptDialog* dialog, int32_t kind, char* buffer, size_t size);
// Every Radio without a group joins the first FrameRect its area meets.
void GroupRadioButtonsInFrames(ScriptDialog* dialog);
// Removes the first definition of the name (and any "--EXTRA_DATA" and what follows).
void RemoveItemMethodText(ScriptDialog* dialog, int32_t index, const char* name);
// Replaces the definition with "\rfunction name(arguments)\rbody\rend\r"; false when the
// body is empty (the definition is only removed).
bool AddItemMethodText(ScriptDialog* dialog, int32_t index, const char* name, const char* arguments,
                       const char* body);
// Removes an item: each of its distinct toolkit entries once, the later items renumbered
// (their entries, the focus, the default and cancel items, the radio groups).
void DeleteScriptDialogItem(ScriptState* state, ScriptDialog* dialog, int32_t index);
