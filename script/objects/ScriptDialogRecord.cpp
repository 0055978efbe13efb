// Script dialog records: items, the item-list description, the window, the step, disposal.
#include "script/objects/ScriptDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/score/TextStyleRecord.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/TextStyles.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "engine/layout/Zoom.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Used for windows opened through OuvreDialog; a floating window is made by NewDialog and takes
// neither template.
constexpr int16_t kShownTemplate = 180;
constexpr int16_t kHiddenTemplate = 186;

// 21 durations in ticks: for each value from whole to 64th, dotted, plain, triplet.
constexpr int32_t kSdrDurations[] = {241920, 161280, 107520, 120960, 80640, 53760, 60480, 40320, 26880, 30240, 20160,
                                     13440,  15120,  10080,  6720,   7560,  5040,  3360,  3780,  2520,  1680};

// Head of the singly linked list threaded through ScriptDialog::next. The window look-up and the
// liveness tests walk it, so a record has to be in it from creation until its disposal.
struct SdrState {
  ScriptDialog* first = nullptr;  // the live records
};
SdrState gSdr;

// Records are freed by their owners; a reset forgets the list only.
void ResetSdrState() { gSdr = SdrState{}; }
[[maybe_unused]] const bool kSdrStateReset = RegisterStateReset(StateLayer::kUpper, ResetSdrState);

// The references of the TextStyle objects on Style items, freed with their dialog.
struct SdrItemStyleRef {
  const ScriptDialog* dialog;
  int32_t serial;
};
struct SdrStyleRefState {
  // Pointers rather than values: growing the vector moves the pointers, not the structs, so an
  // address already handed to a script object keeps designating the same reference.
  std::vector<SdrItemStyleRef*> refs;
};
SdrStyleRefState gSdrStyleRefs;

// Drops the references of one dialog, or every reference when d is null, as the reset does.
void SdrForgetItemStyleRefs(const ScriptDialog* d) {
  auto& refs = gSdrStyleRefs.refs;
  for (size_t i = 0; i < refs.size();) {
    if (d != nullptr && refs[i]->dialog != d) {
      ++i;
      continue;
    }
    // The script side is told while the reference still exists; the delete follows. The index does
    // not advance after an erase, since the next reference has slid into this place.
    ForgetScriptHandle(refs[i]);
    delete refs[i];
    refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
void ResetSdrStyleRefs() {
  SdrForgetItemStyleRefs(nullptr);
  gSdrStyleRefs = SdrStyleRefState{};
}
[[maybe_unused]] const bool kSdrStyleRefsReset = RegisterStateReset(StateLayer::kUpper, ResetSdrStyleRefs);

// The one reference of (dialog, item serial), made on first use.
const SdrItemStyleRef* SdrStyleRefOf(const ScriptDialog* d, int32_t serial) {
  // Asking twice for the same item gives the same address, so the scripts' objects for one style
  // share one reference.
  for (const SdrItemStyleRef* r : gSdrStyleRefs.refs)
    if (r->dialog == d && r->serial == serial) return r;
  gSdrStyleRefs.refs.push_back(new SdrItemStyleRef{d, serial});
  return gSdrStyleRefs.refs.back();
}

// The live Style item a reference designates; null when it or its dialog is gone.
ScriptDialogItem* SdrItemOfStyleRef(const void* p, ScriptDialog** dialog) {
  const auto* ref = static_cast<const SdrItemStyleRef*>(p);
  // The order matters: membership is tested by address first, and only a known reference is
  // dereferenced to reach its dialog, which is itself tested by address before its items are read.
  if (!IsScriptItemStyleRef(p) || !IsLiveScriptDialog(ref->dialog)) return nullptr;
  auto* d = const_cast<ScriptDialog*>(ref->dialog);
  for (int32_t i = 1; i < NbControlesScript(d); ++i) {
    ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    // The kind is compared as well as the serial, so a reference yields a style only from a Style
    // item.
    if (it->serial == ref->serial && it->kind == kScriptItemStyle) {
      *dialog = d;
      return it;
    }
  }
  return nullptr;
}

// Bounded copy that always terminates; a null text gives an empty string. The size must be at
// least 1, and a 64-byte field keeps at most 63 bytes of text.
void SdrCopy(char* field, size_t size, const char* text) {
  const size_t n = text != nullptr ? strnlen(text, size - 1) : 0;
  if (n > 0) std::memcpy(field, text, n);
  field[n] = 0;
}

// Writes the high byte first whatever the machine's byte order, as the item list requires: 300
// (0x012C) becomes 01 2C, and -1 becomes FF FF.
void SdrPutBe16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// Appends an entry and returns its number.
int16_t SdrEntry(ScriptDialog* d, uint8_t type, const Rect& rect, const char* text) {
  AppendDitlEntry(d, type, rect, text);
  // AppendDitlEntry has already raised the count, so the number returned counts from 1: the first
  // entry of a dialog is 1.
  return d->entryCount;
}

// Walks the links themselves rather than the records, so removing the head needs no separate case.
// A record that is not in the list changes nothing.
void SdrUnlink(ScriptDialog* d) {
  for (ScriptDialog** p = &gSdr.first; *p != nullptr; p = &(*p)->next)
    if (*p == d) {
      *p = d->next;
      return;
    }
}

// The dialog must have its window: the pointer is followed without a test.
GrafPtr SdrWindowPort(ScriptDialog* d) { return &d->window->window.port; }

}  // namespace

// The dialog's address keeps two live dialogs apart and the serial keeps their items apart. With
// the serial in place of the index, an item keeps its table's name when an earlier item is
// removed.
void ItemUserTableName(ScriptDialog* dialog, int32_t index, char* buffer, size_t size) {
  snprintf(buffer, size, "IUD%p-%d", static_cast<const void*>(dialog), ScriptDialogItemAt(dialog, index)->serial);
}

// A User item drawn by its Draw method, at display resolution 72; nothing while the dialog's
// drawing is off or its window hidden.
void DrawUserItemByScript(DialogPtr window, int16_t entry) {
  ScriptDialog* d = window != nullptr ? GetWindowDialog(&window->window) : nullptr;
  if (d == nullptr || d->handlerState == nullptr || !d->drawingEnabled || !IsWindowVisible(&window->window)) return;
  const int32_t index = FindItemOfEntry(d, entry);
  // An item may own up to three entries; Draw runs for its main entry alone. FindItemOfEntry gives
  // -1 for an entry nobody owns, which the first test stops.
  if (index < 1 || ScriptDialogItemAt(d, index)->toolkitItem != entry) return;
  const int16_t resolution = SetZoomResolution(72);
  CallItemEvent(d->handlerState, d, index, "Draw", nullptr);
  // Nothing reads the dialog after Draw, which may have disposed it; the former resolution comes
  // back in either case.
  SetZoomResolution(resolution);
}

// Index 0 stands for the dialog itself and sets its two special buttons; any other index prepares
// that item: initial state, drawing procedure, tracked or text parts, then the script's drawing
// hook when the item has a Draw method.
void SetupItemControls(ScriptState* state, ScriptDialog* d, DialogPtr window, int32_t index) {
  const int32_t n = NbControlesScript(d);
  if (index == 0) {
    // defaultItem and cancelItem are record indices, while the toolkit wants entry numbers, hence
    // the detour through the record. Zero means none, and an index at or past the record count is
    // ignored.
    if (d->defaultItem > 0 && d->defaultItem < n)
      SetDialogDefaultItem(window, ScriptDialogItemAt(d, d->defaultItem)->toolkitItem);
    if (d->cancelItem > 0 && d->cancelItem < n)
      SetDialogCancelItem(window, ScriptDialogItemAt(d, d->cancelItem)->toolkitItem);
    return;
  }
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  if ((it->kind == kScriptItemCheckBox || it->kind == kScriptItemRadio) && it->value != 0)
    IxelSetValBouton(window, it->toolkitItem, static_cast<int16_t>(it->value));
  if (it->kind == kScriptItemUser) DefAfficheItem(window, it->toolkitItem, DrawUserItemByScript);
  SetupTrackedItemControl(d, window, index);
  SetupDrawnItem(d, window, index);
  if (it->kind == kScriptItemText) SetupTextItem(d, window, index);
  // Records live inside a resizable handle, so the pointer is fetched again after the set-up
  // calls, which were given the dialog and an index and not this pointer. They may also have
  // filled the record's control field, read below.
  it = ScriptDialogItemAt(d, index);
  ControlHandle main = nullptr;
  if (GetDialogItemAsControl(window, it->toolkitItem, &main) == noErr && main != nullptr)
    SetControlHoverHighlight(main, false);
  // Without a Draw method the item keeps the drawing set up above. FindItemMethod compiles the
  // record's method text at its first look-up, so this line may also be where that happens.
  if (FindItemMethod(state, d, index, "Draw") == nullptr) return;
  ControlHandle hooked = nullptr;
  // Button kinds have their control looked up from the toolkit entry, the tracked kinds and
  // FrameRect keep theirs in the record, and static texts get a drawing procedure instead of a
  // hook. The remaining kinds are left as they are.
  switch (it->kind) {
    case kScriptItemButton:
    case kScriptItemCheckBox:
    case kScriptItemRadio: GetDialogItemAsControl(window, it->toolkitItem, &hooked); break;
    case kScriptItemScroll:
    case kScriptItemSlider:
    case kScriptItemKnob:
    case kScriptItemFrameRect:
    case kScriptItemText: hooked = it->control; break;  // a Text's: its vertical bar
    case kScriptItemList: ScriptDialogItemAt(d, index)->dontErase = 1; break;  // DrawListItem runs the method
    case kScriptItemStatText:
    case kScriptItemStatMediumText:
    case kScriptItemStatBigText: DefAfficheItem(window, it->toolkitItem, DrawStaticTextByScript); break;
    default: break;
  }
  if (hooked != nullptr) HookItemControl(d, index, hooked);
}

namespace {

// A modeless window with a close box over the item list, which the toolkit takes over.
DialogPtr SdrNewFloatingWindow(ScriptDialog* d, const Rect& area) {
  Handle items = d->ditl;
  // A dialog without entries has no list yet, and NewDialog is given one all the same. The leading
  // word of an item list holds the count less one, so -1 stands for an empty list.
  if (items == nullptr) {
    items = IxelNewHandleClear(2, FourCC("ditl"));
    if (items == nullptr) return nullptr;
    SdrPutBe16(reinterpret_cast<uint8_t*>(*items), -1);
  }
  WindowPtr front = FrontWindow();
  // Created invisible and placed behind the present front window, or in front when there is none.
  DialogPtr w = NewDialog(nullptr, &area, d->title, false, 1057, front != nullptr ? front : kInFront, true, nullptr, items);
  if (w == nullptr) {
    // On failure the dialog keeps its own list; only the empty one made here is freed, as nothing
    // else refers to it.
    if (items != d->ditl) IxelDisposeHandle(items);
    return nullptr;
  }
  // The window now owns the list. Clearing the field keeps DisposeScriptDialog from freeing it a
  // second time.
  d->ditl = nullptr;
  d->window = w;
  MarkScriptFloatingWindow(d);
  return w;
}

}  // namespace

// Builds in a fixed order: the window, its entries, its title and bounds, then the items'
// controls, the tab views and finally the default and cancel buttons. The current port is put back
// on both ways out.
DialogPtr BuildScriptDialogWindow(ScriptState* state, ScriptDialog* d, const Rect& area, bool show) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // Opened through the application's dialog services, which give it its modal context.
  const bool floating = d->floating && d->floatingAllowed;
  // Both flags are needed for a floating window. An edit field clears floatingAllowed in
  // AppendDitlEntry, so such a dialog opens as a modal one even when it asked to float.
  DialogPtr w = floating ? SdrNewFloatingWindow(d, area) : OuvreDialog(show ? kShownTemplate : kHiddenTemplate);
  if (w == nullptr) {
    SetPort(saved);
    if (!floating) IxelCollapse("Dialog not found in rsrc");
    return nullptr;
  }
  // A floating window received its entries in NewDialog; a window made from a template gets them
  // added here, and the dialog keeps its handle.
  if (!floating && d->ditl != nullptr) AppendDialogItemList(w, d->ditl, 2);
  if (!floating) DefFiltreTouchesDialogue(w, ScriptDialogKeyFilter);
  SetWTitle(&w->window, d->title);
  SetWindowContentBounds(&w->window, &area);
  if (d->hasBackground) SetWindowBackgroundRGB(&w->window, &d->background);
  if (d->fastShowHide) SetWindowTransitionsEnabled(&w->window, false);
  if (!show) ShowHide(&w->window, false);
  // Must come before the port is set and the items are prepared: SdrWindowPort goes through
  // d->window.
  d->window = w;
  SetPort(SdrWindowPort(d));
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 1; i < n; ++i) SetupItemControls(state, d, w, i);
  SetupTabViewControls(d, w);
  // Index 0 comes last, once the entries it points at have been prepared.
  SetupItemControls(state, d, w, 0);
  SetPort(saved);
  return w;
}

void StartScriptDialog(ScriptState* state, ScriptDialog* d, bool show, bool* error) {
  (void)show;
  if (state == nullptr) return;
  const int32_t n = NbControlesScript(d);
  char name[64];
  // Each record, the dialog's own included, gets an empty global table before any handler runs, so
  // Init already finds it. A table left under the same name is replaced.
  for (int32_t i = 0; i < n; ++i) {
    ItemUserTableName(d, i, name, sizeof name);
    lua_newtable(state);
    lua_setglobal(state, name);
  }
  BroadcastItemEvent(state, d, "Init", false, error);
  // An Init handler may have disposed the dialog; the address is looked up in the live list before
  // InitComplete is sent to record 0.
  if (!IsLiveScriptDialog(d)) return;
  int32_t result = 0;
  bool has = false;
  CallItemMethod(state, d, 0, "InitComplete", nullptr, 0, &result, &has, error);
}

namespace {

// Setting the globals to nil lets Lua collect the tables. The names are built from the items'
// serials, so this has to run while the item array still exists.
void SdrClearUserTables(ScriptState* state, ScriptDialog* d) {
  const int32_t n = NbControlesScript(d);
  char name[64];
  for (int32_t i = 0; i < n; ++i) {
    ItemUserTableName(d, i, name, sizeof name);
    lua_pushnil(state);
    lua_setglobal(state, name);
  }
}

}  // namespace

// The reference itself stays in the list, so the item's next Value is built on the same address.
void ForgetScriptItemStyleRef(const ScriptDialog* d, int32_t serial) {
  for (const SdrItemStyleRef* r : gSdrStyleRefs.refs)
    if (r->dialog == d && r->serial == serial) ForgetScriptHandle(r);
}

// Compares addresses without following p, so it can be asked about a pointer of another kind or
// one whose reference was already deleted.
bool IsScriptItemStyleRef(const void* p) {
  const auto& refs = gSdrStyleRefs.refs;
  return std::find(refs.begin(), refs.end(), p) != refs.end();
}

// False when the item or its dialog is gone, with out left untouched.
bool ReadScriptItemStyle(const void* ref, TextStyleRecord* out) {
  ScriptDialog* d = nullptr;
  const ScriptDialogItem* it = SdrItemOfStyleRef(ref, &d);
  if (it == nullptr) return false;
  const ScriptItemStyle& s = it->style;
  *out = TextStyleRecord{s.font, s.face, s.size, s.colour.red, s.colour.green, s.colour.blue, s.spacing};
  return true;
}

bool WriteScriptItemStyle(const void* ref, const TextStyleRecord& style) {
  ScriptDialog* d = nullptr;
  ScriptDialogItem* it = SdrItemOfStyleRef(ref, &d);
  if (it == nullptr) return false;
  it->style.font = style.font;
  it->style.face = style.face;
  it->style.size = style.size;
  it->style.colour = RGBColor{style.red, style.green, style.blue};
  it->style.spacing = style.spacing;
  // The record alone is enough before the window exists; afterwards the entry is marked for
  // redrawing so the new style shows.
  if (d->window != nullptr && it->toolkitItem > 0) InvalItem(d->window, it->toolkitItem);
  return true;
}

// The plain list wins; the browser is asked when that field is null.
ListHandle ScriptItemList(const ScriptDialogItem* it) {
  if (it->list != nullptr) return it->list;
  return it->browser != nullptr ? it->browser->liste : nullptr;
}

void DisposeItemResources(ScriptDialog* dialog, int32_t index) {
  DisposeScriptItemResources(ScriptDialogItemAt(dialog, index));
}

// Frees what the record owns and nulls each pointer, so a second call on the same record does
// nothing more. The record itself stays in the array, and its control fields are not touched here.
void DisposeScriptItemResources(ScriptDialogItem* it) {
  if (it->popupMenu != nullptr) DisposeMenu(it->popupMenu);
  if (it->extraValues != nullptr) IxelDisposeHandle(it->extraValues);
  if (it->methodText != nullptr) IxelDisposeHandle(it->methodText);
  if (it->textEdit != nullptr) TEDispose(it->textEdit);
  if (it->list != nullptr) DisposeListe(&it->list);
  if (it->browser != nullptr) {
    // Two steps: LibereNavigateur for the browser's contents, then std::free for the structure
    // itself, which therefore has to come from the C allocator.
    LibereNavigateur(it->browser);
    std::free(it->browser);
  }
  it->textEdit = nullptr;
  it->list = nullptr;
  it->browser = nullptr;
  // Compiled methods go with the text they were made from; leaving them would keep entries for a
  // method text that no longer exists.
  DiscardItemMethods(it);
  it->popupMenu = nullptr;
  it->extraValues = nullptr;
  it->methodText = nullptr;
}

namespace {

// A click on a check box toggles it; on a radio, it turns on and the others of its group off.
void SdrToggleClicked(ScriptDialog* d, int32_t index) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  if (it->kind == kScriptItemCheckBox) {
    // The present state is read from the control, not from the record, and the new one is written
    // to both so that they agree afterwards.
    const int32_t on = IxelGetValBouton(d->window, it->toolkitItem) != 0 ? 0 : 1;
    IxelSetValBouton(d->window, it->toolkitItem, static_cast<int16_t>(on));
    it->value = on;
  } else if (it->kind == kScriptItemRadio) {
    const int16_t group = it->group;
    const int32_t n = NbControlesScript(d);
    for (int32_t i = 1; i < n; ++i) {
      ScriptDialogItem* r = ScriptDialogItemAt(d, i);
      // The clicked radio gets through whatever its group. With radios 3, 4 and 5 in group 2, a
      // click on 4 stores 0, 1, 0. Radios without a group share the value 0 and so act as one
      // group.
      if (r->kind != kScriptItemRadio || (i != index && r->group != group)) continue;
      r->value = i == index ? 1 : 0;
      IxelSetValBouton(d->window, r->toolkitItem, static_cast<int16_t>(r->value));
    }
  }
}

}  // namespace

ScriptDialog* NewScriptDialog(ScriptState* state) {
  // The block is zeroed, so fields not set below start as null, 0 or false: no window, no items,
  // not inited. Only defaults that differ from zero are written.
  ScriptDialog* d = reinterpret_cast<ScriptDialog*>(IxelNewPtrClear(sizeof(ScriptDialog), FourCC("scdi")));
  if (d == nullptr) return nullptr;
  d->editedItem = -1;
  d->creatingState = state;
  d->handlerState = state;
  d->drawingEnabled = 1;
  d->eraseOnUpdate = 1;
  d->windowEffect = -1;
  // New records go to the head, so walks of the list meet the newest dialog first.
  d->next = gSdr.first;
  gSdr.first = d;
  return d;
}

// Compares handles without following te. Record 0 is skipped, being the dialog's own and not a
// Text item.
bool IsScriptDialogTextRecord(const TERec* const* te) {
  if (te == nullptr) return false;
  for (ScriptDialog* d = gSdr.first; d != nullptr; d = d->next) {
    const int32_t n = NbControlesScript(d);
    for (int32_t i = 1; i < n; ++i)
      if (ScriptDialogItemAt(d, i)->textEdit == te) return true;
  }
  return false;
}

// Looks the address up without reading through it, which is why it may be asked about a dialog
// that was just freed. Callers rely on this after running a handler, since any handler can dispose
// its dialog.
bool IsLiveScriptDialog(const ScriptDialog* dialog) {
  for (const ScriptDialog* d = gSdr.first; d != nullptr; d = d->next)
    if (d == dialog) return true;
  return false;
}

int32_t NbControlesScript(const ScriptDialog* dialog) {
  if (dialog == nullptr || dialog->items == nullptr) return 0;
  // The handle's size is the one record of the count; there is no counter to keep in step.
  // Appending an item means growing the handle by exactly one record.
  return IxelGetHandleSize(dialog->items) / static_cast<int32_t>(sizeof(ScriptDialogItem));
}

// Adds one entry in the toolkit's binary form: a 4-byte field left at zero, the rectangle, a type
// byte, a length byte and the MacRoman text, padded to an even size. When memory runs out the list
// and the count stay as they were.
void AppendDitlEntry(ScriptDialog* d, uint8_t type, const Rect& rect, const char* text) {
  if (d->ditl == nullptr) {
    d->ditl = IxelNewHandleClear(2, FourCC("ditl"));
    if (d->ditl == nullptr) return;
    d->entryCount = 0;
  }
  int32_t length = 0;
  char* roman = UTF8TextToMacRoman(text != nullptr ? text : "", 0, static_cast<int32_t>(text != nullptr ? std::strlen(text) : 0), &length);
  // The length is stored in one byte, so longer text is cut to 255. A failed conversion gives an
  // entry with empty text rather than no entry.
  if (length > 255) length = 255;
  if (roman == nullptr) length = 0;
  const int32_t old = IxelGetHandleSize(d->ditl);
  int32_t block = 14 + length;
  // Entries start at even offsets: a two-character text takes 16 bytes, a three-character one 17,
  // raised to 18.
  if ((block & 1) != 0) ++block;
  IxelSetHandleSize(d->ditl, old + block);
  // The resize reports nothing here, so success is judged by the size found afterwards.
  if (IxelGetHandleSize(d->ditl) != old + block) {
    ReleaseConvertedString(roman);
    return;
  }
  // Taken after the resize, which may have moved the block.
  uint8_t* base = reinterpret_cast<uint8_t*>(*d->ditl);
  // The list's first word is the count less one, so the count is written before it is raised: the
  // first entry writes 0 and leaves entryCount at 1.
  SdrPutBe16(base, d->entryCount);
  d->entryCount++;
  uint8_t* p = base + old;
  // Clears the leading field and the padding byte, which the writes below do not reach.
  std::memset(p, 0, static_cast<size_t>(block));
  SdrPutBe16(p + 4, rect.top);
  SdrPutBe16(p + 6, rect.left);
  SdrPutBe16(p + 8, rect.bottom);
  SdrPutBe16(p + 10, rect.right);
  p[12] = type;
  p[13] = static_cast<uint8_t>(length);
  if (length > 0) std::memcpy(p + 14, roman, static_cast<size_t>(length));
  ReleaseConvertedString(roman);
  // An edit field needs the modal window, so its presence rules out the floating one;
  // BuildScriptDialogWindow reads this flag.
  if (type == kEditTextDialogItem) d->floatingAllowed = 0;
}

// Takes methodText over at once: the failure paths dispose it, and on success the record owns it.
// Callers must not free it in either case.
int32_t AddScriptDialogItem(ScriptDialog* d, bool makeEntries, int32_t kind, const char* name, const char* caption,
                            const Rect& rect, Handle methodText) {
  // The first item of whatever kind also creates a zeroed record 0, the dialog's own, so an
  // ordinary item added to an empty dialog gets index 1.
  if (d->items == nullptr) {
    d->items = IxelNewHandleClear(sizeof(ScriptDialogItem), FourCC("scit"));
    if (d->items == nullptr) {
      if (methodText != nullptr) IxelDisposeHandle(methodText);
      return -1;
    }
  }
  int32_t index = 0;
  if (kind != kScriptItemDialog) {
    index = NbControlesScript(d);
    const int32_t bytes = (index + 1) * static_cast<int32_t>(sizeof(ScriptDialogItem));
    IxelSetHandleSize(d->items, bytes);
    // Checked by size, as for the item list; on failure the earlier records are still in place.
    if (IxelGetHandleSize(d->items) != bytes) {
      if (methodText != nullptr) IxelDisposeHandle(methodText);
      return -1;
    }
  }
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  // Record 0 may hold a former record's resources; appended bytes hold nothing yet.
  if (index == 0) DisposeScriptItemResources(it);
  std::memset(it, 0, sizeof *it);
  // The counter only goes up, so a serial is not given again within a dialog. Replacing record 0
  // gives it a new serial too, and with it a new user table name.
  it->serial = d->itemCounter++;
  it->kind = kind;
  SdrCopy(it->name, sizeof it->name, name);
  SdrCopy(it->source, sizeof it->source, "Program");
  SdrCopy(it->caption, sizeof it->caption, caption);
  it->methodText = methodText;
  it->area = rect;
  it->visible = 1;
  if (!makeEntries) return index;
  // Entries may move the item array: the record is read again after each.
  switch (kind) {
    case kScriptItemButton: it->toolkitItem = SdrEntry(d, kButtonDialogItem, rect, caption); break;
    case kScriptItemCheckBox: it->toolkitItem = SdrEntry(d, kCheckBoxDialogItem, rect, caption); break;
    case kScriptItemRadio: it->toolkitItem = SdrEntry(d, kRadioButtonDialogItem, rect, caption); break;
    case kScriptItemEditText: {
      const int16_t n = SdrEntry(d, kEditTextDialogItem, rect, caption);
      ScriptDialogItemAt(d, index)->toolkitItem = n;
      // Entry numbers start at 1, so 0 means no focus yet: the first edit field added takes it and
      // later ones leave it.
      if (d->focus == 0) d->focus = n;
      break;
    }
    case kScriptItemFrameRect: it->toolkitItem = SdrEntry(d, kDisabledDialogItem, rect, caption); break;
    case kScriptItemPopupMenu:
      it->toolkitItem = SdrEntry(d, kUserDialogItem, rect, caption);
      it->value = 0;
      it->popupMenu = NewMenu(1, "");
      break;
    case kScriptItemScroll:
    case kScriptItemSlider:
      it->toolkitItem = SdrEntry(d, kUserDialogItem, rect, caption);
      it->extraCount = 100;
      // Both fields name the same entry, so code that visits an item's entries has to allow for
      // repeats.
      it->secondItem = it->toolkitItem;
      break;
    case kScriptItemText: {
      // The two bars take 16 units off the right and bottom. For a rectangle of top 0, left 0,
      // bottom 100, right 200 the text ends at 84 and 184, the vertical bar spans 184 to 200
      // across, and the horizontal one spans 84 to 100 down.
      const Rect text{rect.top, rect.left, static_cast<int16_t>(rect.bottom - 16), static_cast<int16_t>(rect.right - 16)};
      const int16_t main = SdrEntry(d, kUserDialogItem, text, caption);
      const Rect vertical{text.top, text.right, text.bottom, static_cast<int16_t>(text.right + 16)};
      const int16_t second = SdrEntry(d, kButtonDialogItem, vertical, "");
      const Rect horizontal{text.bottom, text.left, static_cast<int16_t>(text.bottom + 16), text.right};
      const int16_t third = SdrEntry(d, kButtonDialogItem, horizontal, "");
      it->toolkitItem = main;
      it->secondItem = second;
      it->thirdItem = third;
      // The record's area becomes the text part alone, without the bars.
      it->area = text;
      break;
    }
    case kScriptItemHeadShape:
    case kScriptItemDuration: {
      // The right 16 units become the scroll strip: left 20 and right 100 give a main part from 20
      // to 84 and a strip from 84 to 100. The strip's entry is made first and so has the lower
      // number.
      const Rect strip{rect.top, static_cast<int16_t>(rect.right - 16), rect.bottom, rect.right};
      const Rect rest{rect.top, rect.left, rect.bottom, static_cast<int16_t>(rect.right - 16)};
      it->secondItem = SdrEntry(d, kButtonDialogItem, strip, "");
      it->toolkitItem = SdrEntry(d, kUserDialogItem, rest, caption);
      it->area = rest;
      it->value = 0;
      if (kind == kScriptItemHeadShape) {
        it->extraCount = 28;
      } else {
        Handle list = IxelNewHandle(sizeof kSdrDurations, FourCC("tvsr"));
        // Without memory the item is still added, but with no values, and GetDialogItemValue then
        // finds a count of 0 and pushes nothing.
        if (list != nullptr) {
          std::memcpy(*list, kSdrDurations, sizeof kSdrDurations);
          it->extraValues = list;
          // The array's bytes divided by the size of one value: 84 / 4 = 21.
          it->extraCount = static_cast<int16_t>(sizeof kSdrDurations / sizeof kSdrDurations[0]);
        }
      }
      break;
    }
    // The other kinds become user entries, which the program draws itself.
    default: it->toolkitItem = SdrEntry(d, kUserDialogItem, rect, caption); break;
  }
  return index;
}

int32_t FindItemByName(ScriptDialog* d, const char* name) {
  const int32_t n = NbControlesScript(d);
  // With fewer than two records there is only the dialog's own, which is not searched. Names are
  // compared exactly, case included, and the lowest index wins among duplicates.
  if (n < 2 || name == nullptr) return -1;
  for (int32_t i = 1; i < n; ++i)
    if (std::strcmp(ScriptDialogItemAt(d, i)->name, name) == 0) return i;
  return -1;
}

int32_t FindItemOfEntry(ScriptDialog* d, int16_t entry) {
  const int32_t n = NbControlesScript(d);
  // Unused second and third entries are 0, so a search for 0 would match the first item that lacks
  // one.
  if (entry <= 0) return -1;
  for (int32_t i = 1; i < n; ++i) {
    const ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (it->toolkitItem == entry || it->secondItem == entry || it->thirdItem == entry) return i;
  }
  return -1;
}

ScriptDialog* GetWindowDialog(WindowPtr window) {
  if (window == nullptr) return nullptr;
  // Goes by the address of the window inside the dialog record, without reading the window given.
  // Dialogs not yet built are passed over.
  for (ScriptDialog* d = gSdr.first; d != nullptr; d = d->next)
    if (d->window != nullptr && &d->window->window == window) return d;
  return nullptr;
}

bool IsScriptDialogWindow(WindowPtr window) { return GetWindowDialog(window) != nullptr; }

void OpenScriptDialogWindow(ScriptState* state, ScriptDialog* d, bool show, bool* error) {
  if (d->inited) return;
  // Set before the build, so a handler that asks for the window again while Init runs does not
  // build a second one. It also means a failed build is not tried again.
  d->inited = 1;
  d->drawingEnabled = 1;
  d->eraseOnUpdate = 1;
  d->creatingState = state;
  d->handlerState = state;
  if (BuildScriptDialogWindow(state, d, d->area, show) != nullptr) StartScriptDialog(state, d, show, error);
}

bool IsScriptDialogClosed(const ScriptDialog* dialog) {
  // A dialog that is no longer in the list counts as closed, so the address may be that of a freed
  // record.
  for (const ScriptDialog* d = gSdr.first; d != nullptr; d = d->next)
    if (d == dialog && d->window != nullptr) return false;
  return true;
}

void GetWindowGlobalBounds(WindowPtr window, Rect* out) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // The conversion to global coordinates works from the current port, so the window's own has to
  // be current for it.
  SetPort(&window->port);
  *out = window->port.portRect;
  LocalToGlobalRect(out);
  SetPort(saved);
}

void DrawScriptDialogWindow(WindowPtr window) {
  ScriptDialog* d = GetWindowDialog(window);
  if (d == nullptr) return;
  const int16_t resolution = SetZoomResolution(72);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&window->port);
  RgnHandle visible = GetWindowVisibleRegion(window);
  ApplyWindowBackground(window);
  // Erasing comes before the script's Draw, and the items come after it, so the dialog's drawing
  // lies over the background and under its controls.
  if (d->eraseOnUpdate && visible != nullptr) EraseRgn(visible);
  if (d->handlerState != nullptr) CallItemEvent(d->handlerState, d, 0, "Draw", nullptr);
  // Draw may have disposed the dialog or its window; the items are drawn only when both remain.
  // The region and the saved port are dealt with in any case.
  if (IsLiveScriptDialog(d) && d->window != nullptr) UpdateDialog(d->window, visible);
  if (visible != nullptr) DisposeRgn(visible);
  SetPort(saved);
  SetZoomResolution(resolution);
}

// The order is Push, the item's own reaction, then Release. Each script call may dispose the
// dialog, so the live list is asked before the record is read again.
int32_t HandleDialogItemClick(ScriptState* state, ScriptDialog* d, int16_t entry, bool* error) {
  int32_t index = FindItemOfEntry(d, entry);
  if (index < 1) return -1;
  EndItemControlTracking(d, index);
  int32_t handled = 0;
  bool has = false;
  // Push ran at the mouse down unless the click came another way; a non-zero answer keeps the
  // click for itself.
  const bool pushed = IsPressedDialogItem(d, index);
  if (!pushed && CallItemMethod(state, d, index, "Push", nullptr, 0, &handled, &has, error) && has &&
      (handled & 0xFF) != 0)
    return -1;
  if (!IsLiveScriptDialog(d)) return -1;
  // Has an effect on check boxes and radios alone. Running before Release lets that handler read
  // the new value.
  SdrToggleClicked(d, index);
  ClickDrawnItem(d, index, entry);
  if (!IsLiveScriptDialog(d)) return -1;
  if (ScriptDialogItemAt(d, index)->kind == kScriptItemText) {
    FocusDialogItem(d, ScriptDialogItemAt(d, index)->toolkitItem);
    ClickTextItem(d, index, entry);
  }
  // A Push that ran at the mouse down is paired with the Release of the pressed item; otherwise
  // Release is called here directly.
  if (pushed) DialogItemRelease();
  else CallItemMethod(state, d, index, "Release", nullptr, 0, &handled, &has, error);
  return IsLiveScriptDialog(d) ? index : -1;
}

int32_t RunScriptDialogStep(ScriptState* state, ScriptDialog* d, int16_t wait, char* name, size_t nameSize,
                            bool* closed) {
  *closed = false;
  if (name != nullptr && nameSize > 0) name[0] = 0;
  // The first step builds and starts the window; later ones return at once because the dialog is
  // already inited.
  OpenScriptDialogWindow(state, d, true, nullptr);
  if (d->window == nullptr) {
    *closed = true;
    return d->cancelItem > 0 ? d->cancelItem : -1;
  }
  UpdateDialogCursorAndHelp(d);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(SdrWindowPort(d));
  // A wait of 0 or more holds for this step only.
  const int32_t previous = wait >= 0 ? SetAttenteEtapeDialogue(wait) : -1;
  // Handlers may run during this call, so a close request can already be set when it returns, and
  // it then takes precedence over the item hit.
  const int16_t hit = EtapeDialogue(d->window);
  if (wait >= 0) SetAttenteEtapeDialogue(previous);
  // A dialog that nothing can ever answer is closed like its close box.
  if (hit == 0) d->closeRequest = 1;
  int32_t index = -1;
  if (d->closeRequest) {
    *closed = true;
    index = d->cancelItem > 0 ? d->cancelItem : -1;
  } else if (hit > 0) {
    // No error pointer is passed, so a handler that fails sets the dialog's close request, which
    // is picked up after the liveness test below.
    index = HandleDialogItemClick(state, d, hit, nullptr);
  }
  // The record must not be read once a handler has disposed it. The caller gets -1, with the name
  // left empty.
  if (!IsLiveScriptDialog(d)) {
    SetPort(saved);
    return -1;
  }
  SetPort(saved);
  if (d->closeRequest && !*closed) {
    *closed = true;
    index = d->cancelItem > 0 ? d->cancelItem : -1;
  }
  // Idle goes out when no item was hit and the dialog stays open. It may dispose the dialog; the
  // next line is then harmless because index is below 1.
  if (index < 1 && !*closed) BroadcastItemEvent(state, d, "Idle", false, nullptr);
  if (index > 0 && IsLiveScriptDialog(d) && name != nullptr) SdrCopy(name, nameSize, ScriptDialogItemAt(d, index)->name);
  return index;
}

// Says goodbye to the scripts first, then withdraws every reference to the record, then frees what
// it owns, and the record last. A second call with the same address ends at the live-list test.
void DisposeScriptDialog(ScriptState* state, ScriptDialog* d) {
  if (d == nullptr || !IsLiveScriptDialog(d)) return;
  if (state != nullptr && d->items != nullptr) {
    // Exit from the last record down; a handler may not dispose this record again.
    d->inHandler = 1;
    bool failed = false;
    BroadcastItemEvent(state, d, "Exit", true, &failed);
    // An Exit handler may have led to the record being freed already; nothing more may be touched
    // then.
    if (!IsLiveScriptDialog(d)) return;
  }
  ForgetCurrentScriptDialog(d);
  ForgetPressedDialogItem(d);
  SdrForgetItemStyleRefs(d);
  // From here the look-ups no longer find the dialog, so none of the releases below can reach a
  // half-freed record through them.
  SdrUnlink(d);
  ForgetScriptHandle(d);
  // Has to precede the release of the items, whose serials make up the table names.
  if (state != nullptr && d->items != nullptr) SdrClearUserTables(state, d);
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 0; i < n; ++i) DisposeScriptItemResources(ScriptDialogItemAt(d, i));
  if (d->items != nullptr) IxelDisposeHandle(d->items);
  if (d->window != nullptr) {
    ForgetScriptHandle(SdrWindowPort(d));
    // Each window is closed by the counterpart of the call that made it: DisposeDialog for
    // NewDialog, FermeDialog for OuvreDialog.
    if (IsScriptFloatingWindow(&d->window->window)) DisposeDialog(d->window);
    else FermeDialog(d->window);
  }
  // Null after a floating window was built, as that window took the list over.
  if (d->ditl != nullptr) IxelDisposeHandle(d->ditl);
  DisposeLexicon(d->lexicon);
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
}

void DisposeDialogsOfState(ScriptState* state) {
  ScriptDialog* d = gSdr.first;
  while (d != nullptr) {
    // Read before the disposal, which frees the record holding the link. With a null state no Exit
    // handler runs, so no script can change the list in between.
    ScriptDialog* next = d->next;
    if (d->creatingState == state) DisposeScriptDialog(nullptr, d);
    d = next;
  }
}

void GetScriptItemText(ScriptDialog* d, int32_t index, char* buffer, size_t size) {
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  // A Text item's text is in its own edit record, not in a toolkit entry, so it is asked first.
  if (it->textEdit != nullptr) {
    GetTextItemText(it, buffer, size);
    return;
  }
  // Before the build, or for an item without an entry, the caption is the text.
  if (d->window == nullptr || it->toolkitItem <= 0) {
    SdrCopy(buffer, size, it->caption);
    return;
  }
  char text[256] = "";
  GetTexteItemUTF8(d->window, it->toolkitItem, text);
  SdrCopy(buffer, size, text);
}

void GetScriptDialogArea(ScriptDialog* d, Rect* out) {
  if (d->window == nullptr) {
    *out = d->area;
    return;
  }
  GetWindowContentBounds(&d->window->window, out);
}

void PushScriptDialogItem(ScriptState* state, ScriptDialog* d, int32_t index) {
  PushObjectTable(state, ScriptTagDialogItem(), d, index);
}

int GetDialogItemValue(ScriptState* state, ScriptDialog* d, int32_t index) {
  // An item has no value to report until its dialog has been opened; the dialog may be inited
  // without a window, hence the tests of d->window below.
  if (!d->inited) return 0;
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  switch (it->kind) {
    case kScriptItemCheckBox:
    case kScriptItemRadio: {
      int32_t v = it->value;
      // Once the window exists the control holds the current state; the record's value serves
      // until then.
      if (d->window != nullptr) v = IxelGetValBouton(d->window, it->toolkitItem);
      lua_pushnumber(state, v);
      return 1;
    }
    case kScriptItemEditText:
    case kScriptItemText: {
      // The text is cut to 1023 bytes to fit the buffer.
      char text[1024];
      GetScriptItemText(d, index, text, sizeof text);
      lua_pushstring(state, text);
      return 1;
    }
    case kScriptItemDuration: {
      const int32_t count = it->extraValues != nullptr ? IxelGetHandleSize(it->extraValues) / 4 : 0;
      // The value is an index into the durations, not a duration: with the default list 0 gives
      // 241920 and 4 gives 80640. An index outside the list pushes nothing.
      if (it->value < 0 || it->value >= count) return 0;
      lua_pushnumber(state, reinterpret_cast<const int32_t*>(*it->extraValues)[it->value]);
      return 1;
    }
    case kScriptItemFrameRect: {
      const int32_t n = NbControlesScript(d);
      for (int32_t i = 1; i < n; ++i) {
        const ScriptDialogItem* r = ScriptDialogItemAt(d, i);
        // A radio's group holds the index of its frame. The frame's value is the DialogItem object
        // of the first radio that is on, and nothing when none is.
        if (r->kind != kScriptItemRadio || r->group != index) continue;
        const int32_t on = d->window != nullptr ? IxelGetValBouton(d->window, r->toolkitItem) : r->value;
        if (on > 0) {
          PushScriptDialogItem(state, d, i);
          return 1;
        }
      }
      return 0;
    }
    case kScriptItemScroll:
    case kScriptItemSlider:
    case kScriptItemKnob:
      lua_pushnumber(state, d->window != nullptr ? GetTrackedControlValue(it) : it->value);
      return 1;
    case kScriptItemList:
      // The toolkit's selection is raised by one, so its row 0 is 1 for the script. A plain record
      // value, used when there is no list, is given unchanged.
      if (it->browser != nullptr) lua_pushnumber(state, GetSelectionNavigateur(it->browser) + 1);
      else lua_pushnumber(state, it->list != nullptr ? GetListeSelection(it->list) + 1 : it->value);
      return 1;
    case kScriptItemPopupMenu:
    case kScriptItemColor:
    case kScriptItemHeadShape: lua_pushnumber(state, it->value); return 1;
    // Pushes an object on the item's shared reference, not a copy of the style, so a later write
    // through it reaches the item.
    case kScriptItemStyle: PushTaggedObject(state, ScriptTagTextStyle(), SdrStyleRefOf(d, it->serial)); return 1;
    case kScriptItemTabView:
      lua_pushnumber(state, it->tabControl != nullptr ? GetControlValue(it->tabControl) : it->value);
      return 1;
    default: return 0;
  }
}
