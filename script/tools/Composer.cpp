// The interface composer's documents, items, clipboard and geometry.
#include "script/tools/Composer.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "script/JournalScript.h"
#include "script/objects/ScriptFiles.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFileReply.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/scrap/IxelXClipboard.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Designs script dialogs inside interface windows: such a window record holds a ScriptDialog in
// its composer field, where item 0 stands for the dialog itself and the controls start at 1.
// Functions taking a window obtain that dialog through ComposerDialog, record undo, end the
// methods editing and mark the window modified, while those taking a dialog change the record
// alone. Undo and the end of editing come before items are removed or pasted, since removal
// renumbers the slots. Copied items travel as one big-endian stream through the scrap and the X
// clipboard, and a paste reads it fully before touching the design. Item rects are relative to the
// design, and ComposerFrame gives the offset into the window.
constexpr ComposerKindInfo kComposerKinds[21] = {
    {"???", "", 32, 32, 4, 4, false},
    {"Button", "Button", 90, 16, 48, 16, true},
    {"CheckBox", "Checkbox", 90, 16, 16, 16, true},
    {"Radio", "Radio", 90, 16, 16, 16, true},
    {"StatText", "StaticText", 90, 12, 14, 12, true},
    {"StatMediumText", "StaticText", 90, 14, 14, 14, true},
    {"StatBigText", "StaticText", 90, 16, 14, 16, true},
    {"EditText", "EditText", 90, 12, 20, 12, true},
    {"PopupMenu", "", 90, 16, 60, 16, false},
    {"Color", "", 90, 16, 48, 16, false},
    {"Style", "", 16, 16, 16, 16, false},
    {"Scroll", "", 64, 16, 18, 18, false},
    {"Slider", "", 64, 18, 18, 18, false},
    {"Knob", "Knob", 60, 60, 48, 48, true},
    {"List", "", 90, 86, 64, 74, false},
    {"Text", "", 90, 100, 24, 24, false},
    {"HeadShape", "", 64, 64, 64, 48, false},
    {"Duration", "", 64, 64, 64, 48, false},
    {"User", "", 90, 32, 16, 8, false},
    {"FrameRect", "Frame", 90, 32, 16, 16, true},
    {"TabView", "", 120, 20, 32, 20, false},
};

constexpr const char kItemClipTarget[] = "application/x-tessaro-itic";
// The largest stream taken from the clipboard.
constexpr size_t kItemClipMaxBytes = 16u << 20;

// One snap distance shared by all composer windows; 0 turns snapping off.
struct ComposerState {
  int16_t snap = 8;
};
ComposerState gComposer;
// The constant exists so that the registration runs during static initialisation; the reset puts
// the snap distance back to 8.
const bool kComposerReset = RegisterStateReset(StateLayer::kUpper, [] { gComposer = ComposerState{}; });

// Takes left before top, while Rect stores top first. Edges are computed in 32 bits by callers and
// narrowed to 16 here, so they must fit that range.
Rect CmpRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
              static_cast<int16_t>(right)};
}

// A null text gives an empty field, and a longer one is cut to size - 1 characters plus its zero.
void CmpCopy(char* out, size_t size, const char* text) { snprintf(out, size, "%s", text != nullptr ? text : ""); }

// ---- Stream writing and reading (big-endian) ----

void PutInt32(std::string* out, uint32_t v) {
  // The highest byte goes first, so kItemClipMagic is written as CA FE DE CA on any machine.
  for (int shift = 24; shift >= 0; shift -= 8) *out += static_cast<char>((v >> shift) & 0xFF);
}
void PutInt16(std::string* out, uint16_t v) {
  *out += static_cast<char>(v >> 8);
  *out += static_cast<char>(v & 0xFF);
}
// The stream order is left, top, right, bottom, not the order of Rect's fields; TakeClipRect must
// read the same order.
void PutClipRect(std::string* out, const Rect& r) {
  PutInt16(out, static_cast<uint16_t>(r.left));
  PutInt16(out, static_cast<uint16_t>(r.top));
  PutInt16(out, static_cast<uint16_t>(r.right));
  PutInt16(out, static_cast<uint16_t>(r.bottom));
}
void PutClipString(std::string* out, const char* text, size_t limit) {
  // Bounded by the field size, so a field filled to its last byte without a zero is not read past
  // its end.
  const size_t n = strnlen(text, limit);
  // A length below 255 takes one byte. From 255 up, the byte 255 is a marker followed by a 16-bit
  // length: 300 characters are written as 255, 1, 44 and then the text.
  if (n < 255) {
    *out += static_cast<char>(n);
  } else {
    *out += static_cast<char>(255);
    PutInt16(out, static_cast<uint16_t>(std::min<size_t>(n, 0xFFFF)));
  }
  // The same cap as the written length, so that the prefix and the bytes that follow agree.
  out->append(text, std::min<size_t>(n, 0xFFFF));
}

bool TakeBytes(ItemClipReader* r, size_t n, const uint8_t** at) {
  // Compares with what remains instead of adding n to pos, so a huge n cannot wrap around. This
  // relies on pos never passing size, which holds because pos only grows after this test.
  if (r->size - r->pos < n) return false;
  *at = r->data + r->pos;
  r->pos += n;
  return true;
}
// On a short stream the reader stays where it was and *v is left alone.
bool TakeInt32(ItemClipReader* r, uint32_t* v) {
  const uint8_t* p = nullptr;
  if (!TakeBytes(r, 4, &p)) return false;
  *v = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) | p[3];
  return true;
}
// The two bytes are taken as signed, so negative coordinates survive the trip: -1 is written as FF
// FF and read back as -1.
bool TakeInt16(ItemClipReader* r, int16_t* v) {
  const uint8_t* p = nullptr;
  if (!TakeBytes(r, 2, &p)) return false;
  *v = static_cast<int16_t>((p[0] << 8) | p[1]);
  return true;
}
bool TakeClipRect(ItemClipReader* r, Rect* out) {
  // The && chain fixes the reading order and stops at the first short read, which can leave out
  // partly filled.
  return TakeInt16(r, &out->left) && TakeInt16(r, &out->top) && TakeInt16(r, &out->right) && TakeInt16(r, &out->bottom);
}
// A length-prefixed string cut to the field (size bytes with its zero).
bool TakeClipString(ItemClipReader* r, char* out, size_t size) {
  const uint8_t* p = nullptr;
  if (!TakeBytes(r, 1, &p)) return false;
  size_t n = p[0];
  // 255 is never a length in itself here: it announces the 16-bit length written by PutClipString.
  if (n == 255) {
    int16_t wide = 0;
    if (!TakeInt16(r, &wide)) return false;
    // Back to unsigned, otherwise a length of 40000 would be negative and turn into a huge size.
    n = static_cast<uint16_t>(wide);
  }
  // The whole text is consumed even when the field is too small for it, so that the next field is
  // read from the right place.
  if (!TakeBytes(r, n, &p)) return false;
  // One byte is kept for the closing zero, so size must be at least 1.
  const size_t kept = std::min(n, size - 1);
  std::memcpy(out, p, kept);
  out[kept] = 0;
  // A zero inside the text ends it.
  out[strnlen(out, kept)] = 0;
  return true;
}

// An empty name is never taken, so several items may go unnamed. Slot 0, the dialog itself, does
// not count as a holder of the name.
bool NameTaken(ScriptDialog* d, const char* name) { return name[0] != 0 && FindItemByName(d, name) > 0; }

// The X clipboard is tried first, and what it gives under the item target is returned even when
// empty. The scrap serves when there is no such data or it exceeds kItemClipMaxBytes. An empty
// string means nothing was found.
std::string ClipboardItemBytes() {
  int32_t length = 0;
  char* data = GetXClipboardData(kItemClipTarget, &length);
  if (data != nullptr) {
    // Copied before the clipboard's buffer is freed; a negative length counts as 0.
    std::string bytes(data, static_cast<size_t>(std::max<int32_t>(length, 0)));
    FreeXClipboardText(data);
    if (bytes.size() <= kItemClipMaxBytes) return bytes;
  }
  int32_t offset = 0;
  Handle h = IxelNewHandle(0, FourCC("itic"));
  if (h == nullptr) return "";
  std::string bytes;
  const int32_t n = GetScrap(h, FourCC("ITIC"), &offset);
  // The reported length is used only when the handle really holds that many bytes.
  if (n > 0 && IxelGetHandleSize(h) >= n) bytes.assign(*h, static_cast<size_t>(n));
  IxelDisposeHandle(h);
  return bytes;
}

}  // namespace

const ComposerKindInfo& ComposerKind(int32_t kind) {
  // The kind is the index into the table, so the order of the entries must follow the kind
  // numbers.
  return kind >= 1 && kind <= 20 ? kComposerKinds[kind] : kComposerKinds[0];
}

ScriptDialog* ComposerDialog(const ScriptWindowRecord* w) {
  return w != nullptr && w->kind == kScriptWindowInterface ? w->composer : nullptr;
}

bool IsComposerWindow(const ScriptWindowRecord* w) { return ComposerDialog(w) != nullptr; }

// A window that already has a dialog is left as it is and counts as a success. On failure the
// window still has none.
bool AttachDialogRecord(ScriptWindowRecord* w) {
  if (w == nullptr) return false;
  if (w->composer != nullptr) return true;
  ScriptDialog* d = NewScriptDialog(nullptr);
  if (d == nullptr) return false;
  // -1 means that nothing is edited; 0 would mean the dialog's own methods.
  d->editedItem = -1;
  d->area = CmpRect(0, 0, 300, 220);
  // Takes slot 0 for the dialog itself. The loops over controls start at 1 and depend on this
  // entry being there.
  if (AddScriptDialogItem(d, false, kScriptItemDialog, "", "", Rect{}, nullptr) < 0) {
    DisposeScriptDialog(nullptr, d);
    return false;
  }
  w->composer = d;
  return true;
}

void DisposeDialogRecord(ScriptWindowRecord* w) {
  if (w == nullptr || w->composer == nullptr) return;
  ScriptDialog* d = w->composer;
  // The window lets go of the dialog before it is disposed, so the record never points at a
  // disposed one.
  w->composer = nullptr;
  // A dialog that is no longer live must not be disposed a second time.
  if (IsLiveScriptDialog(d)) DisposeScriptDialog(nullptr, d);
}

const char* ComposerExtension(const ScriptWindowRecord* w) {
  const ScriptDialog* d = ComposerDialog(w);
  return d != nullptr && d->userItemInterface ? "vof" : "voc";
}

int32_t ScriptWindowKindOfFile(const char* name) {
  const char* dot = name != nullptr ? std::strrchr(name, '.') : nullptr;
  const char* slash = name != nullptr ? std::strrchr(name, '/') : nullptr;
  // A dot before the last slash belongs to a folder: "/set.voc/main" has no extension and opens in
  // the editor.
  if (dot == nullptr || (slash != nullptr && dot < slash)) return kScriptWindowEditor;
  if (strcasecmp(dot + 1, "voc") == 0 || strcasecmp(dot + 1, "vof") == 0) return kScriptWindowInterface;
  if (strcasecmp(dot + 1, "txt") == 0) return kScriptWindowKeywords;
  return kScriptWindowEditor;
}

int32_t AddComposerItem(ScriptDialog* d, int32_t kind, const char* name, const char* caption, const Rect& rect,
                        Handle methods) {
  if (d == nullptr) return -1;
  return AddScriptDialogItem(d, false, kind, name, caption, rect, methods);
}

namespace {

// Makes the window without showing it, so that the templates can add their items first. If no
// dialog can be attached, the window is disposed and null returned.
ScriptWindowRecord* NewComposerWindow(bool userItem) {
  ScriptWindowRecord* w = NewScriptWindow(nullptr, 0, "", kScriptWindowInterface, false);
  if (w == nullptr) return nullptr;
  if (!AttachDialogRecord(w)) {
    DisposeScriptWindow(w);
    return nullptr;
  }
  w->composer->userItemInterface = userItem ? 1 : 0;
  // Cleared after the setup, so that an untouched new design does not count as changed.
  w->modified = false;
  // Named when first saved; until then the title says what it will be.
  SetWTitle(&w->dialog->window, userItem ? "Untitled.vof" : "Untitled.voc");
  PlaceElementsEditeurScript(w);
  return w;
}

// The selector first, so that the composer is the front window that takes the keys.
void ShowComposer(ScriptWindowRecord* w) {
  ShowItemSelector();
  ShowWindow(&w->dialog->window);
  SelectWindow(&w->dialog->window);
  InvalComposer(w);
}

}  // namespace

ScriptWindowRecord* NewComposerDocument() {
  ScriptWindowRecord* w = NewComposerWindow(false);
  if (w != nullptr) ShowComposer(w);
  return w;
}

ScriptWindowRecord* NewComposerDocumentOkCancel() {
  ScriptWindowRecord* w = NewComposerWindow(false);
  if (w == nullptr) return nullptr;
  ScriptDialog* d = w->composer;
  CmpCopy(d->title, sizeof d->title, "<No Title>");
  d->area = CmpRect(0, 0, 300, 220);
  // Both buttons are 90 x 20. In the 300 x 220 area Cancel starts 40 from the left edge, Ok ends
  // 40 from the right one (300 - 260), and both end 20 above the bottom.
  const Rect cancel = CmpRect(40, 180, 130, 200);
  AddComposerItem(d, kScriptItemButton, "Cancel", "Cancel", cancel, nullptr);
  AddComposerItem(d, kScriptItemButton, "Ok", "Ok", CmpRect(170, 180, 260, 200), nullptr);
  ShowComposer(w);
  return w;
}

ScriptWindowRecord* NewComposerUserItemDocument() {
  ScriptWindowRecord* w = NewComposerWindow(true);
  if (w == nullptr) return nullptr;
  ScriptDialog* d = w->composer;
  CmpCopy(d->title, sizeof d->title, "<No Title>");
  d->area = CmpRect(0, 0, 300, 220);
  AddComposerItem(d, kScriptItemUser, "User", "", CmpRect(8, 8, 64, 64), nullptr);
  ShowComposer(w);
  return w;
}

// A window already showing the file is returned instead of a second one. Otherwise the file is
// read into a dialog that has no window yet, so an unreadable file leaves no empty window behind.
ScriptWindowRecord* OpenComposerFile(const char* path, bool show) {
  if (path == nullptr || path[0] == 0) return nullptr;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  for (ScriptWindowRecord* o = FirstScriptWindow(); o != nullptr; o = o->next)
    if (o->kind == kScriptWindowInterface && strcasecmp(o->fileName, name) == 0 &&
        std::strncmp(o->folderPath, path, static_cast<size_t>(name - path > 0 ? name - path - 1 : 0)) == 0) {
      if (show) SelectWindow(&o->dialog->window);
      return o;
    }
  ScriptDialog* d = NewScriptDialog(nullptr);
  if (d == nullptr) return nullptr;
  if (!ReadInterfaceFile(d, path)) {
    DisposeScriptDialog(nullptr, d);
    return nullptr;
  }
  // A file that gives no item still needs slot 0 for the dialog itself.
  if (NbControlesScript(d) == 0) AddScriptDialogItem(d, false, kScriptItemDialog, "", "", Rect{}, nullptr);
  // The design keeps the dialog's size with its top-left corner at 0, 0.
  OffsetRect(&d->area, static_cast<int16_t>(-d->area.left), static_cast<int16_t>(-d->area.top));
  d->editedItem = -1;
  // The extension alone decides this, whatever its case; ComposerExtension later gives the same
  // one back.
  d->userItemInterface = strcasecmp(std::strrchr(name, '.') != nullptr ? std::strrchr(name, '.') : "", ".vof") == 0;
  ScriptWindowRecord* w = NewScriptWindow(nullptr, 0, name, kScriptWindowInterface, false);
  if (w == nullptr) {
    DisposeScriptDialog(nullptr, d);
    return nullptr;
  }
  // From here the window holds the dialog; until now each failure had to dispose it here.
  w->composer = d;
  // The folder is kept without its final slash: "/home/designs/a.voc" gives "/home/designs" here
  // and "a.voc" as the window's file name.
  snprintf(w->folderPath, sizeof w->folderPath, "%.*s", static_cast<int>(slash != nullptr ? slash - path : 0), path);
  w->modified = false;
  PlaceElementsEditeurScript(w);
  if (show) ShowComposer(w);
  return w;
}

// A new design's file: its name asked (the kind's extension given), its folder the one chosen.
bool AskComposerFile(ScriptWindowRecord* w) {
  char prompt[300];
  snprintf(prompt, sizeof prompt, "Save the interface as:|Untitled.%s", ComposerExtension(w));
  StandardFileReply reply{};
  // The window's names are changed only once a full path is known, so a cancelled choice leaves
  // them as they were.
  if (!StandardPutFileDialog(Point{-1, -1}, prompt, &reply, false, nullptr, nullptr)) return false;
  char path[1100];
  if (!CheminReponse(reply, path, static_cast<int32_t>(sizeof path))) return false;
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr || slash[1] == 0) return false;
  snprintf(w->fileName, sizeof w->fileName, "%s", slash + 1);
  snprintf(w->folderPath, sizeof w->folderPath, "%.*s", static_cast<int>(slash - path), path);
  if (w->dialog != nullptr) SetWTitle(&w->dialog->window, w->fileName);
  return true;
}

bool SaveComposerDocument(ScriptWindowRecord* w) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return false;
  // An empty folder or file name marks a design without a file yet; giving up the choice of one
  // gives up the save.
  if ((w->folderPath[0] == 0 || w->fileName[0] == 0) && !AskComposerFile(w)) return false;
  const int16_t edited = d->editedItem;
  // Ending the editing stores the pane's text into its object, so the file gets the latest
  // methods. The number is noted above because this call replaces it.
  SetEditedObject(w, -1);
  char path[1600];
  bool ok = JoinPath(path, sizeof path, w->folderPath, w->fileName);
  if (ok) ok = WriteInterfaceFile(d, path);
  // The same object is shown again whether or not the file was written.
  SetEditedObject(w, edited);
  // Only a successful write clears the flag; after a failure the design still counts as changed.
  if (ok) w->modified = false;
  return ok;
}

void OpenScriptFileDialog() {
  StandardFileReply reply{};
  const char* prompt = "Open a script||Scripts|*.vos;*.bks;*.voc;*.bkc;*.vxa;*.vof;*.bkf;*.vop;*.lua;*.txt|";
  if (!StandardOpenFile(Point{-1, -1}, prompt, &reply, false, nullptr, nullptr, nullptr, 0)) return;
  char path[1100];
  if (!CheminReponse(reply, path, static_cast<int32_t>(sizeof path))) return;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  const size_t folder = static_cast<size_t>(slash != nullptr ? slash - path : 0);
  for (ScriptWindowRecord* o = FirstScriptWindow(); o != nullptr; o = o->next) {
    // The folder lengths are compared too, since a plain prefix test would take "/a/bc" for
    // "/a/b".
    if (o->dialog == nullptr || strcasecmp(o->fileName, name) != 0 || strlen(o->folderPath) != folder ||
        strncasecmp(o->folderPath, path, folder) != 0)
      continue;
    SelectWindow(&o->dialog->window);
    char question[1400];
    FillScriptQuestion(GetChaineMessage(92), name, question, sizeof question);
    // Only the low byte of the answer counts. A refusal leaves the open window in front and reads
    // nothing.
    if ((ConfirmeTexte(&o->dialog->window, 0, question) & 0xFF) == 0) return;
    DisposeScriptWindow(o);
    // The record has just been disposed, so the loop must not go on to o->next.
    break;
  }
  const char* dot = std::strrchr(name, '.');
  // A project archive has its own opener and no window kind.
  if (dot != nullptr && strcasecmp(dot, ".vxa") == 0) {
    OpenProjectArchive(path);
    return;
  }
  OpenScriptEditorWindow(path, ScriptWindowKindOfFile(name), true);
}

void SelectItem(ScriptDialog* d, int32_t item) {
  // Slot 0, the dialog itself, cannot be selected; it and numbers out of range are ignored.
  if (d != nullptr && item >= 1 && item < NbControlesScript(d)) ScriptDialogItemAt(d, item)->selected = 1;
}

void DeselectAllItems(ScriptDialog* d) {
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 1; i < n; ++i) ScriptDialogItemAt(d, i)->selected = 0;
}

int32_t SelectedItemCount(ScriptDialog* d) {
  int32_t count = 0;
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 1; i < n; ++i) count += ScriptDialogItemAt(d, i)->selected ? 1 : 0;
  return count;
}

void RemoveSelectedDialogItems(ScriptDialog* d) {
  const int32_t size = static_cast<int32_t>(sizeof(ScriptDialogItem));
  // Goes from the last item down, so a removal only shifts items already visited. Slots above a
  // removed one change number, so the methods editing must have ended before, as
  // DeleteSelectedItems sees to.
  for (int32_t i = NbControlesScript(d) - 1; i >= 1; --i) {
    ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (!it->selected) continue;
    // Must come before the move, which overwrites the record holding these resources.
    DisposeScriptItemResources(it);
    const int32_t n = NbControlesScript(d);
    // Closes the gap: with 5 entries and slot 2 removed, n - 1 - i = 2 records, slots 3 and 4,
    // move down by one.
    std::memmove(it, it + 1, static_cast<size_t>(n - 1 - i) * sizeof(ScriptDialogItem));
    IxelSetHandleSize(d->items, (n - 1) * size);
    // The default and cancel items are kept as slot numbers and must follow the shift. With slot 2
    // removed, 4 becomes 3, 2 becomes 0 for none, and 1 stays.
    for (int16_t* slot : {&d->defaultItem, &d->cancelItem}) {
      if (*slot == i) *slot = 0;
      else if (*slot > i) --*slot;
    }
  }
}

void DeleteSelectedItems(ScriptWindowRecord* w) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return;
  // The undo step keeps the object edited before.
  RecordUndo(w);
  // Stores the pane while the edited object's slot number is still right; after the removal it
  // could point at another item.
  SetEditedObject(w, -1);
  RemoveSelectedDialogItems(d);
  w->modified = true;
  InvalComposer(w);
}

// ---- Clipboard ----

std::string EncodeSelectedItems(ScriptDialog* d) {
  // This count is written ahead of the items, so the loop below must pick them by the same test
  // and from the same slot 1.
  const int32_t count = SelectedItemCount(d);
  if (count == 0) return "";
  std::string out;
  PutInt32(&out, static_cast<uint32_t>(count));
  PutInt32(&out, kItemClipMagic);
  PutInt16(&out, kItemClipVersion);
  PutClipRect(&out, d->area);
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 1; i < n; ++i) {
    ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (!it->selected) continue;
    // The kind travels as its type name, not its number, and ReadPastedItem turns it back with
    // ItemKindFromName.
    PutClipString(&out, ComposerKind(it->kind).typeName, 64);
    PutClipString(&out, it->name, sizeof it->name);
    PutClipString(&out, it->caption, sizeof it->caption);
    PutClipRect(&out, it->area);
    // An item without methods still writes a length, 0, because the reader expects one for each
    // item.
    const int32_t length = it->methodText != nullptr ? IxelGetHandleSize(it->methodText) : 0;
    PutInt32(&out, static_cast<uint32_t>(length));
    if (length > 0) out.append(*it->methodText, static_cast<size_t>(length));
  }
  return out;
}

// Reads the header and leaves the reader on the first item. The smallest item is three empty
// strings of 1 byte, a rect of 8 and a length of 4, hence 15: with 40 bytes left, a count of 3 is
// refused. On failure r->left stays 0, so ReadPastedItem gives nothing.
int32_t BeginItemPaste(ItemClipReader* r, const uint8_t* data, size_t size, Rect* bounds) {
  *r = ItemClipReader{data, size, 0, 0};
  uint32_t count = 0, magic = 0;
  int16_t version = 0;
  Rect area{};
  if (data == nullptr || !TakeInt32(r, &count) || !TakeInt32(r, &magic) || magic != kItemClipMagic ||
      !TakeInt16(r, &version) || !TakeClipRect(r, &area))
    return 0;
  // Each item takes at least 15 bytes: a count beyond the data is a bad stream.
  if (count == 0 || count > (size - r->pos) / 15) return 0;
  r->left = static_cast<int32_t>(count);
  if (bounds != nullptr) *bounds = area;
  return r->left;
}

bool ReadPastedItem(ItemClipReader* r, ScriptDialogItem* item) {
  // Cleared before anything can fail, so methodText is null after each failed read and the caller
  // has nothing to dispose.
  std::memset(item, 0, sizeof *item);
  if (r->left <= 0) return false;
  char type[256];
  uint32_t length = 0;
  const uint8_t* text = nullptr;
  const bool ok = TakeClipString(r, type, sizeof type) && TakeClipString(r, item->name, sizeof item->name) &&
                  TakeClipString(r, item->caption, sizeof item->caption) && TakeClipRect(r, &item->area) &&
                  TakeInt32(r, &length) && TakeBytes(r, length, &text);
  if (!ok) {
    // The position may now be in the middle of an item, so no further item can be read.
    r->left = 0;
    return false;
  }
  --r->left;
  item->kind = ItemKindFromName(type);
  if (length > 0) {
    // The new handle belongs to the caller, who disposes it or passes it on with the item.
    item->methodText = IxelNewHandle(static_cast<int32_t>(length), FourCC("scri"));
    if (item->methodText == nullptr) {
      r->left = 0;
      return false;
    }
    std::memcpy(*item->methodText, text, length);
  }
  return true;
}

int32_t PasteItemBytes(ScriptDialog* d, const uint8_t* data, size_t size) {
  if (d == nullptr) return 0;
  ItemClipReader r;
  Rect bounds{};
  const int32_t count = BeginItemPaste(&r, data, size, &bounds);
  if (count == 0) return 0;
  // The whole stream is checked before the dialog changes.
  ItemClipReader check = r;
  ScriptDialogItem probe;
  // A dry run on a copy of the reader, with the handles it makes disposed at once. The reader r
  // stays on the first item for the real pass.
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadPastedItem(&check, &probe)) return 0;
    if (probe.methodText != nullptr) IxelDisposeHandle(probe.methodText);
  }
  // Done only once the stream has passed, so that a bad one also leaves the selection alone.
  DeselectAllItems(d);
  int32_t added = 0;
  ScriptDialogItem item;
  while (ReadPastedItem(&r, &item)) {
    // A type name that gives kind 0 is skipped with its methods disposed; the reader is already on
    // the next item.
    if (item.kind == 0) {
      if (item.methodText != nullptr) IxelDisposeHandle(item.methodText);
      continue;
    }
    // Items added earlier in this loop are found too, so two equal names within one stream also
    // end up different.
    if (NameTaken(d, item.name)) {
      LogPrintf("Paste warning : the item named '%s' already exist ...", item.name);
      // Overwrites item.name, which is why the old name is logged before this call and the new one
      // after it.
      MakeUniqueItemName(d, item.kind, item.name, sizeof item.name);
      LogPrintf("... and was renammed in %s", item.name);
    }
    const int32_t slot = AddComposerItem(d, item.kind, item.name, item.caption, item.area, item.methodText);
    if (slot < 0) break;
    ScriptDialogItemAt(d, slot)->selected = 1;
    ++added;
  }
  return added;
}

void CopySelectedItems(ScriptWindowRecord* w) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return;
  // The scrap is emptied even when nothing is selected, so callers that want to keep it must check
  // the selection first.
  ZeroScrap();
  const std::string bytes = EncodeSelectedItems(d);
  if (bytes.empty()) return;
  PutScrap(static_cast<int32_t>(bytes.size()), FourCC("ITIC"), bytes.data());
  SetXClipboardText("");
  // The same bytes as in the scrap, under the target that ClipboardItemBytes looks for first.
  SetXClipboardData(kItemClipTarget, bytes.data(), bytes.size());
}

// False leaves the command to the caller, for instance for the text of the methods pane.
bool ComposerTakesEdit(ScriptWindowRecord* w, int command) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return false;
  // With text selected in the pane, the edit is the text's.
  if (w->textActive && w->te != nullptr && (*w->te)->selStart != (*w->te)->selEnd) return false;
  if (command == 'v') {
    const std::string bytes = ClipboardItemBytes();
    ItemClipReader probe;
    // Only the header is tested here. A stream with a good header and a bad item still takes the
    // command, and PasteItems then adds nothing.
    if (BeginItemPaste(&probe, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr) == 0) return false;
    PasteItems(w);
    return true;
  }
  if (SelectedItemCount(d) == 0) return false;
  // Any command other than 'c', 'x' and 'v' deletes the selection.
  if (command == 'c') CopySelectedItems(w);
  else if (command == 'x') CutSelectedItems(w);
  else DeleteSelectedItems(w);
  return true;
}

void CutSelectedItems(ScriptWindowRecord* w) {
  // Without this test an empty selection would still clear the scrap in CopySelectedItems.
  if (ComposerDialog(w) == nullptr || SelectedItemCount(w->composer) == 0) return;
  CopySelectedItems(w);
  DeleteSelectedItems(w);
}

void PasteItems(ScriptWindowRecord* w) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return;
  const std::string bytes = ClipboardItemBytes();
  ItemClipReader probe;
  // Tested before RecordUndo, so that pasting without items on the clipboard leaves no undo step.
  if (BeginItemPaste(&probe, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr) == 0) return;
  RecordUndo(w);
  SetEditedObject(w, -1);
  if (PasteItemBytes(d, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) > 0) w->modified = true;
  InvalComposer(w);
}

// ---- Geometry ----

Rect ComposerFrame(const ScriptWindowRecord* w) {
  Rect area{};
  if (w != nullptr && w->dialog != nullptr) GetItemRect(w->dialog, 23, &area);
  Rect frame = w != nullptr && w->composer != nullptr ? w->composer->area : Rect{};
  // Item 23 of the window is the design area. The frame starts 16 right and 36 below its corner,
  // leaving room for the title bar: with the area at left 0, top 40, a 300 x 220 design runs from
  // 16, 76 to 316, 296.
  OffsetRect(&frame, static_cast<int16_t>(area.left + 16), static_cast<int16_t>(area.top + 36));
  return frame;
}

// The window must hold a composer dialog and item must be an existing slot; neither is checked
// here.
Rect ItemWindowRect(const ScriptWindowRecord* w, int32_t item) {
  const Rect frame = ComposerFrame(w);
  Rect r = ScriptDialogItemAt(w->composer, item)->area;
  OffsetRect(&r, frame.left, frame.top);
  return r;
}

Rect HandleRect(const Rect& r, int n) {
  // Left and top of the handles centred on a side: from left 10 to right 50, h is (60 - 6) / 2 =
  // 27, so the handle covers 27 to 33 around the middle, 30.
  const int32_t h = (r.left + r.right - 6) / 2, v = (r.top + r.bottom - 6) / 2;
  // 0 to 3 are the middles of the left, right, top and bottom sides; 4 to 7 are the corners,
  // clockwise from the top left.
  switch (n) {
    case 0: return CmpRect(r.left, v, r.left + 6, v + 6);
    case 1: return CmpRect(r.right - 6, v, r.right, v + 6);
    case 2: return CmpRect(h, r.top, h + 6, r.top + 6);
    case 3: return CmpRect(h, r.bottom - 6, h + 6, r.bottom);
    case 4: return CmpRect(r.left, r.top, r.left + 6, r.top + 6);
    case 5: return CmpRect(r.right - 6, r.top, r.right, r.top + 6);
    case 6: return CmpRect(r.right - 6, r.bottom - 6, r.right, r.bottom);
    default: return CmpRect(r.left, r.bottom - 6, r.left + 6, r.bottom);
  }
}

int16_t HitTestItems(const ScriptWindowRecord* w, Point p, int32_t start) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return -1;
  const int32_t n = NbControlesScript(d);
  // A start out of range begins again at the first control. The search does not wrap, so a caller
  // starting past a hit to reach an item beneath may get none.
  if (start < 1 || start >= n) start = 1;
  for (int32_t i = start; i < n; ++i) {
    const Rect r = ItemWindowRect(w, i);
    if (PtInRect(p, &r)) return static_cast<int16_t>(i);
  }
  // The title bar is the strip of 20 just above the frame. It is tested last, so an item lying
  // over it wins.
  const Rect frame = ComposerFrame(w);
  const Rect title{static_cast<int16_t>(frame.top - 20), frame.left, frame.top, frame.right};
  return PtInRect(p, &title) ? 0 : -1;
}

int16_t ComposerSnapDistance() { return gComposer.snap; }
void SetComposerSnapDistance(int16_t d) { gComposer.snap = static_cast<int16_t>(std::clamp<int16_t>(d, 0, 16)); }

// Tries the other items in slot order and stops at the first with an edge near enough, even if a
// later one is nearer. That item can snap one horizontal and one vertical edge, left going before
// right and top before bottom.
void SnapItem(ScriptDialog* d, int32_t item, bool moveWhole, bool left, bool top, bool right, bool bottom) {
  const int32_t dist = gComposer.snap;
  const int32_t n = NbControlesScript(d);
  if (dist <= 0 || item < 1 || item >= n) return;
  for (int32_t i = 1; i < n; ++i) {
    if (i == item) continue;
    const Rect o = ScriptDialogItemAt(d, i)->area;
    Rect& r = ScriptDialogItemAt(d, item)->area;
    bool horizontal = false;
    int32_t dh = 0;
    // The test is strict: with a distance of 8, a gap of 7 snaps and 8 does not. For o.left 100
    // and a rect from 95 to 185, moveWhole gives 100 to 190; without it the right edge stays and
    // the width drops from 90 to 85.
    if (left && std::abs(o.left - r.left) < dist) {
      dh = o.left - r.left;
      horizontal = true;
      if (moveWhole) r.right = static_cast<int16_t>(r.right + dh);
      r.left = o.left;
    } else if (right && std::abs(o.right - r.right) < dist) {
      dh = o.right - r.right;
      horizontal = true;
      if (moveWhole) r.left = static_cast<int16_t>(r.left + dh);
      r.right = o.right;
    }
    if (top && std::abs(o.top - r.top) < dist) {
      // The opposite edge is worked out first, because it needs the old top, which the next line
      // overwrites.
      if (moveWhole) r.bottom = static_cast<int16_t>(r.bottom + o.top - r.top);
      r.top = o.top;
      return;
    }
    if (bottom && std::abs(o.bottom - r.bottom) < dist) {
      if (moveWhole) r.top = static_cast<int16_t>(r.top + o.bottom - r.bottom);
      r.bottom = o.bottom;
      return;
    }
    // Without this a later item could pull the rect away from the edge it has just met.
    if (horizontal) return;
  }
}

// Works in two passes: the first finds the line to align on, the second moves each selected item
// to it and keeps its size.
bool AlignSelectedItems(ScriptDialog* d, int button) {
  const int32_t n = NbControlesScript(d);
  const int32_t count = SelectedItemCount(d);
  if (count == 0 || button < 0 || button > 7) return false;
  int32_t target = 0;
  bool first = true;
  int64_t sum = 0;
  for (int32_t i = 1; i < n; ++i) {
    const ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (!it->selected) continue;
    const Rect& r = it->area;
    // Indexed by button: 0 and 2 look for the smallest left or top, 1 and 3 for the largest right
    // or bottom, 4 and 5 average the centres.
    const int32_t values[6] = {r.left, r.right, r.top, r.bottom, (r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (button >= 4) {
      if (button < 6) sum += values[button];
      continue;
    }
    const bool smaller = button == 0 || button == 2;
    if (first || (smaller ? values[button] < target : values[button] > target)) target = values[button];
    first = false;
  }
  // Centres at 40 and 81 give 121 / 2 = 60, and an item 90 wide then gets its left edge at 60 - 45
  // = 15.
  if (button == 4 || button == 5) target = static_cast<int32_t>(sum / count);
  // Buttons 6 and 7 use the middle of the dialog instead of the selection: 6 vertically, 7
  // horizontally.
  if (button == 6) target = (d->area.top + d->area.bottom) / 2;
  if (button == 7) target = (d->area.left + d->area.right) / 2;
  for (int32_t i = 1; i < n; ++i) {
    ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (!it->selected) continue;
    Rect& r = it->area;
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    int32_t left = r.left, top = r.top;
    switch (button) {
      case 0: left = target; break;
      case 1: left = target - width; break;
      case 2: top = target; break;
      case 3: top = target - height; break;
      case 4:
      case 7: left = target - width / 2; break;
      // Buttons 5 and 6 both move vertically and differ only in their target.
      default: top = target - height / 2; break;
    }
    r = CmpRect(left, top, left + width, top + height);
  }
  return true;
}

void ClampToMinimumSize(int32_t kind, Rect* r) {
  const ComposerKindInfo& k = ComposerKind(kind);
  // The left edge stays in place: a button 30 wide grows to the right until it is 48.
  if (r->right - r->left < k.minWidth) r->right = static_cast<int16_t>(r->left + k.minWidth);
  if (r->bottom - r->top < k.minHeight) r->bottom = static_cast<int16_t>(r->top + k.minHeight);
}

bool DropNewItem(ScriptWindowRecord* w, int32_t kind, Point topLeft, Point dropPoint, bool extend) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return false;
  const Rect frame = ComposerFrame(w);
  // The mouse point decides whether the drop counts, while topLeft places the item, so an accepted
  // item can stick out of the frame.
  if (!PtInRect(dropPoint, &frame)) return false;
  const ComposerKindInfo& k = ComposerKind(kind);
  // From window to design coordinates: with the frame at left 16, a sample at 116 lands at 100.
  const int32_t left = topLeft.h - frame.left, top = topLeft.v - frame.top;
  if (!extend) DeselectAllItems(d);
  // Taken before the item is added, so that undoing removes it.
  RecordUndo(w);
  w->modified = true;
  char name[64];
  MakeUniqueItemName(d, kind, name, sizeof name);
  const int32_t slot = AddComposerItem(d, kind, name, k.label, CmpRect(left, top, left + k.width, top + k.height), nullptr);
  if (slot < 0) return false;
  ScriptDialogItemAt(d, slot)->selected = 1;
  // Stores the pane into the object edited until now, then shows the new item's methods.
  SetEditedObject(w, static_cast<int16_t>(slot));
  InvalComposer(w);
  return true;
}
