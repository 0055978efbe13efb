// The interface composer: an interface window (kind 6) designs a script dialog with the mouse.
// Its data, templates, clipboard ('ITIC'), geometry, methods, report and drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "script/objects/ScriptDialog.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/core/IxelTypes.h"

// ---- Item kinds ----

struct ComposerKindInfo {
  const char* typeName;
  const char* label;  // the selector's caption, and a new item's ("" for none)
  int16_t width, height;
  int16_t minWidth, minHeight;
  bool captionEdit;  // a double click edits the caption in place
};
// Kinds 1 to 20; any other gives "???" with the least size 4 x 4.
const ComposerKindInfo& ComposerKind(int32_t kind);

// ---- Documents ----

// Null when the window is not an interface window or holds no dialog.
ScriptDialog* ComposerDialog(const ScriptWindowRecord* w);
bool IsComposerWindow(const ScriptWindowRecord* w);
// The empty design, the Ok/Cancel template and the user-item template (null when no window).
ScriptWindowRecord* NewComposerDocument();
ScriptWindowRecord* NewComposerDocumentOkCancel();
ScriptWindowRecord* NewComposerUserItemDocument();
// An empty dialog record (nothing edited) for the window; false when out of memory.
bool AttachDialogRecord(ScriptWindowRecord* w);
void DisposeDialogRecord(ScriptWindowRecord* w);
// "vof" for a user-item interface, else "voc".
const char* ComposerExtension(const ScriptWindowRecord* w);
// The window kind a script file opens in: 6 for "voc" and "vof", 3 for "txt", else 0.
int32_t ScriptWindowKindOfFile(const char* name);
// The script tools' open command: a script, interface or text file chosen in the file selector
// opens in the window of its kind; one already open is read again when the user agrees.
void OpenScriptFileDialog();
// Opens an interface file in a composer window (the one showing it when there is one).
ScriptWindowRecord* OpenComposerFile(const char* path, bool show);
// Stores the edited methods and writes the window's interface file; false when not written.
bool SaveComposerDocument(ScriptWindowRecord* w);

// Appends a design item (no run-time control); its slot, -1 when out of memory.
int32_t AddComposerItem(ScriptDialog* d, int32_t kind, const char* name, const char* caption, const Rect& rect,
                        Handle methods);
void SelectItem(ScriptDialog* d, int32_t item);
void DeselectAllItems(ScriptDialog* d);
int32_t SelectedItemCount(ScriptDialog* d);
// Removes the selected items (undo recorded, editing ended).
void DeleteSelectedItems(ScriptWindowRecord* w);
// Removes the selected items of the record alone, from the last down.
void RemoveSelectedDialogItems(ScriptDialog* d);

// ---- Clipboard ('ITIC') ----

constexpr uint32_t kItemClipMagic = 0xCAFEDECAu;
constexpr uint16_t kItemClipVersion = 0x9960;
// The selected items' stream; empty when none is selected.
std::string EncodeSelectedItems(ScriptDialog* d);

// Reading a stream: every count and length is checked against the bytes.
struct ItemClipReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  int32_t left = 0;  // items still to read
};
// The item count (bounds gets the copied dialog's rect); 0 for a stream that is not one.
int32_t BeginItemPaste(ItemClipReader* r, const uint8_t* data, size_t size, Rect* bounds);
// The next item into a zeroed record (its methods a new handle, or null); false at the end or
// on a bad item, which ends the reading.
bool ReadPastedItem(ItemClipReader* r, ScriptDialogItem* item);
// Appends the stream's items to the dialog, selected, renaming a name already borne; the
// number added, and 0 (nothing changed) when the stream is bad anywhere.
int32_t PasteItemBytes(ScriptDialog* d, const uint8_t* data, size_t size);

// An Edit command ('c', 'x', 'v', 'd' clear) on the items of an interface window: true when
// the items took it (items selected, or items on the clipboard, and no text selected).
bool ComposerTakesEdit(ScriptWindowRecord* w, int command);
void CopySelectedItems(ScriptWindowRecord* w);
void CutSelectedItems(ScriptWindowRecord* w);
void PasteItems(ScriptWindowRecord* w);

// ---- Geometry ----

// The frame of the designed dialog in window coordinates (design area at areaTopLeft).
Rect ComposerFrame(const ScriptWindowRecord* w);
Rect ItemWindowRect(const ScriptWindowRecord* w, int32_t item);
// Handle n (0 to 7) of a rect.
Rect HandleRect(const Rect& r, int n);
// The first item from start whose window rect holds the point; 0 on the title bar, else -1.
int16_t HitTestItems(const ScriptWindowRecord* w, Point p, int32_t start);
// The snap distance (0 to 16; 0: no snapping).
int16_t ComposerSnapDistance();
void SetComposerSnapDistance(int16_t d);
// Snaps the asked edges (or moves the whole rect) to the other items' edges.
void SnapItem(ScriptDialog* d, int32_t item, bool moveWhole, bool left, bool top, bool right, bool bottom);
// Toolbar buttons 0 to 7 on the selected items; true when something moved.
bool AlignSelectedItems(ScriptDialog* d, int button);
// Keeps a rect at its kind's least size (moving right and bottom).
void ClampToMinimumSize(int32_t kind, Rect* r);

// ---- Methods ----

// The skeleton methods of an object (slot 0: the dialog's).
std::string SkeletonMethods(ScriptDialog* d, int32_t slot);
// Stores the pane's text into the edited object.
void StoreComposerPane(ScriptWindowRecord* w);
// The design replaced by one in the interface file's text, object `edited` shown; false (nothing
// changed) when the text cannot be read.
bool RestoreComposerDesign(ScriptWindowRecord* w, const std::string& design, int16_t edited);
// Stores the pane into the edited object and shows object n's methods (-1: none).
void SetEditedObject(ScriptWindowRecord* w, int16_t n);
// Removes methods whose body holds only comments, blank lines and "return true/false"; the
// names removed, in order, into removed (may be null). objectName names the object in the log.
std::string RemoveEmptyMethodsText(const std::string& text, const char* objectName, int32_t* removed);
void RemoveEmptyMethods(ScriptWindowRecord* w);
// The report about the design written into a help window's record (headings numbered, in the
// record's section list); false without a dialog or a record.
bool WriteComposerReportInto(ScriptWindowRecord* w, ScriptWindowRecord* report);
// The report in a new help window (kind 5), shown.
ScriptWindowRecord* WriteComposerReport(ScriptWindowRecord* w);

// ---- Drawing and mouse ----

void DrawComposer(ScriptWindowRecord* w);
// The design area and the toolbar below it.
void DrawComposerToolbar(ScriptWindowRecord* w);
// The title of the methods pane and the divider beside it.
void DrawMethodsTitle(ScriptWindowRecord* w);
void DrawDividerButton(ScriptWindowRecord* w);
// The status line above the toolbar (a text equal to the last one is not drawn again), and a
// dialog rect's geometry shown there.
void ShowComposerStatus(ScriptWindowRecord* w, const std::string& text);
void ShowGeometry(ScriptWindowRecord* w, const Rect& r);
void InvalComposer(ScriptWindowRecord* w);
// One item of a kind in a rect, with its name below.
void DrawItemSample(int32_t kind, const Rect& r, const char* caption, const char* name);
// The title of the methods pane.
std::string MethodsTitle(const ScriptWindowRecord* w);
// The status line text of a rect.
std::string GeometryText(const Rect& r);

// The item selector (kind 7).
ScriptWindowRecord* ShowItemSelector();
void HideItemSelectorIfUnused();
ScriptWindowRecord* ItemSelector();
void DrawItemSelector(ScriptWindowRecord* selector);
// Forgets the selector when it is the window being disposed.
void ForgetItemSelector(ScriptWindowRecord* w);
Rect SelectorSampleRect(const ScriptWindowRecord* selector, int n);
// Adds an item of the kind dropped at a window point of the composer (the sample's top-left
// there); false when the point is outside the frame. Without extend only the new item stays
// selected.
bool DropNewItem(ScriptWindowRecord* w, int32_t kind, Point topLeft, Point dropPoint, bool extend);

// The divider between the design area and the methods pane follows the mouse while it is down.
void DragComposerDivider(ScriptWindowRecord* w, Point start);
// The status line names the item under the mouse (empty outside the items).
std::string ItemUnderMouseText(const ScriptWindowRecord* w, Point p);
void ShowItemUnderMouse(ScriptWindowRecord* w, Point p);
// A click in the design area (window coordinates).
void ComposerClick(ScriptWindowRecord* w, Point p, int16_t modifiers);
// A click in the selector: drags a new item; false when no sample was hit.
bool DragNewItem(ScriptWindowRecord* selector, Point p);
