// The DialogItem script type (element objects: the dialog and the item's index, -1 for the
// collection of all items).
#include "engine/dialoghelpers/ListesDialogue.h"
#include "script/objects/ScriptTypes.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "script/objects/DialogInternal.h"
#include "script/objects/ScriptDialog.h"
#include "engine/score/TextStyleRecord.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/TextStyles.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Both tags stay 0 until RegisterTypeDialogItem fills them, and ResetDialogItemType puts them back
// to 0.
struct DialogItemTypeState {
  int32_t tag = 0;
  int32_t handlerTag = 0;
};
DialogItemTypeState gDialogItemType;
}  // namespace

// The item of a method value: its dialog (null when gone or none) and index.
ScriptDialog* DialogItemOfMethod(ScriptState* L, int32_t* index) {
  // Slot 0 of the script value holds the dialog pointer and slot 1 the item index. The index is
  // written out even when null is returned, so callers must test the dialog first.
  ScriptDialog* d = static_cast<ScriptDialog*>(GetSelfObject(L, 0));
  *index = static_cast<int32_t>(GetSelfSlot(L, 1));
  if (d == nullptr) return nullptr;
  // A script value can outlive its dialog, so the pointer is checked for liveness before anything
  // reads through it.
  if (!IsLiveScriptDialog(d)) {
    ScriptError("Deprecated 'DialogItem' object");
    return nullptr;
  }
  // Entry 0 is the dialog itself and counts in NbControlesScript, so with a count of 4 the valid
  // items are 1 to 3. The collection's -1 fails here too, which keeps item methods from running on
  // it.
  return *index >= 1 && *index < NbControlesScript(d) ? d : nullptr;
}

namespace {

int VSDeleteItem(ScriptState* L) {
  int32_t index = 0;
  ScriptDialog* d = DialogItemOfMethod(L, &index);
  if (d != nullptr) DeleteScriptDialogItem(L, d, index);
  return 0;
}

// Takes the method's name, its arguments and its text as arguments 2 to 4 and pushes 1 when the
// text was added, 0 otherwise. A call with fewer arguments, or on no item, answers 0 without an
// error.
int VSAddMethod(ScriptState* L) {
  int32_t index = 0;
  ScriptDialog* d = DialogItemOfMethod(L, &index);
  if (d == nullptr || lua_gettop(L) < 4) {
    lua_pushnumber(L, 0);
    return 1;
  }
  // The name and arguments are copied into local buffers, cut to 255 and 1023 bytes, so they no
  // longer depend on the pointers GetStringArg gave. The text itself is passed on without a cut
  // here.
  char name[256], arguments[1024];
  const char* n = GetStringArg(L, 2);
  const size_t nl = strnlen(n, sizeof name - 1);
  std::memcpy(name, n, nl);
  name[nl] = 0;
  const char* a = GetStringArg(L, 3);
  const size_t al = strnlen(a, sizeof arguments - 1);
  std::memcpy(arguments, a, al);
  arguments[al] = 0;
  lua_pushnumber(L, AddItemMethodText(d, index, name, arguments, GetStringArg(L, 4)) ? 1 : 0);
  return 1;
}

// The entry with the empty name ends the table. The array is not const because registration and
// ResetScriptMethodTags work on it in place.
ScriptMethodRecord gDialogItemMethods[] = {
    {"Duplicate", VSDuplicateItem, 0}, {"Delete", VSDeleteItem, 0},
    {"GetExtraValue", VSGetExtraValue, 0}, {"SetExtraValue", VSSetExtraValue, 0},
    {"DeleteExtraValues", VSDeleteExtraValues, 0}, {"Update", VSUpdateItem, 0},
    {"Scroll", VSScrollItem, 0}, {"DrawRawTable", VSDrawRawTable, 0},
    {"FillFromFolder", VSFillFromFolder, 0}, {"AddMethod", VSAddMethod, 0},
    {"", nullptr, 0}};

// A name's position here is the member number that ReadDialogItemMember switches on, so the order
// must match the enum below entry for entry. A name added to one needs its constant at the same
// place in the other.
const char* const kDitReadable[] = {"Next",     "Previous", "Index",     "Type",       "Source",  "AreaLeft",
                                    "AreaTop",  "AreaRight", "AreaBottom", "AreaWidth", "AreaHeight", "Name",
                                    "Caption",  "Value",    "IsDefault", "IsCancel",   "UserTable", "ContextHelp",
                                    "Methods",  "IsVisible", "IsFocus", "NumberOfExtraValues", "FirstInGroup",
                                    "LastInGroup", "NextInGroup", "PreviousInGroup", "DontEraseBackground", "Group",
                                    "IndexInGroup", "IsActive", "ListBackColorEven", "ListBackColorOdd",
                                    "IsHorizontalScrollDisplayed", "ListTextSize", "ListTextFace", "ListCellSize",
                                    "ListVerticalControlValue", "ListVerticalControlMax", "ListVerticalThumbSize",
                                    "ListFutureValue", "TextVerticalControlValue", "TextVerticalControlMax",
                                    "IsVerticalScrollDisplayed", "UnderMouseManagement", "UnderMouse", "RelatedText",
                                    "GraphContext", nullptr};
// Numbered from 0 in the order of kDitReadable. The constants stop at kDitFirstAppearance (29),
// the position of "IsActive"; later names are passed on relative to it, so "ListTextSize" at 33
// becomes member 4 of ReadDialogItemAppearance.
enum {
  kDitNext,
  kDitPrevious,
  kDitIndex,
  kDitType,
  kDitSource,
  kDitLeft,
  kDitTop,
  kDitRight,
  kDitBottom,
  kDitWidth,
  kDitHeight,
  kDitName,
  kDitCaption,
  kDitValue,
  kDitDefault,
  kDitCancel,
  kDitUserTable,
  kDitHelp,
  kDitMethods,
  kDitVisible,
  kDitFocus,
  kDitExtraCount,
  kDitFirstInGroup,
  kDitLastInGroup,
  kDitNextInGroup,
  kDitPreviousInGroup,
  kDitDontErase,
  kDitGroup,
  kDitIndexInGroup,
  kDitFirstAppearance,  // the members of DialogItemAppearance.cpp, in their order
};
// The order differs from kDitReadable, and WriteDialogItemMember uses the bare positions as case
// numbers: "AreaLeft" is 0, "Value" 10, "Group" 16. Inserting a name shifts the cases after it and
// kDitFirstAppearanceWrite.
const char* const kDitWritable[] = {"AreaLeft", "AreaTop",     "AreaRight", "AreaBottom", "AreaWidth", "AreaHeight",
                                    "Source",   "Name",        "ContextHelp", "Caption",  "Value",     "IsDefault",
                                    "IsCancel", "IsVisible",   "IsFocus",   "DontEraseBackground", "Group",
                                    "IsActive", "ListBackColorOdd", "ListForeColor", "ListSelectColor",
                                    "ListBackColorEven", "ListTextSize", "ListTextFace", "ListCellSize",
                                    "IsVerticalScrollDisplayed", "IsHorizontalScrollDisplayed", "ManageUnderMouse",
                                    "Methods", nullptr};
// Position of "IsActive" in kDitWritable. Names from there on go to WriteDialogItemAppearance
// counted from 0, so "Methods" at 28 becomes 11.
constexpr int kDitFirstAppearanceWrite = 17;

// Neither this nor DitIndex checks anything; ResolveDialogItem is what establishes that the dialog
// is live and the index in range.
ScriptDialog* DitDialog(ScriptState* L) { return static_cast<ScriptDialog*>(GetSelfObject(L, 0)); }
int32_t DitIndex(ScriptState* L) { return static_cast<int32_t>(GetSelfSlot(L, 1)); }

// Accepts the collection (-1) as well as real items, unlike DialogItemOfMethod, and reports a gone
// dialog or item through its result instead of raising the message itself.
ScriptResolve ResolveDialogItem(ScriptState* L) {
  ScriptDialog* d = DitDialog(L);
  if (d == nullptr || !IsLiveScriptDialog(d)) return ScriptResolve::kStale;
  const int32_t index = DitIndex(L);
  if (index == -1) return ScriptResolve::kOk;
  return index >= 1 && index < NbControlesScript(d) ? ScriptResolve::kOk : ScriptResolve::kStale;
}

// The limits must themselves fit 16 bits, since the result is narrowed to the width of a Rect's
// fields.
int16_t DitClamp(int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v); }

// Cuts the text to size - 1 bytes and ends it with a zero, so size must be at least 1.
void DitCopy(char* field, size_t size, const char* text) {
  const size_t n = strnlen(text, size - 1);
  std::memcpy(field, text, n);
  field[n] = 0;
}

// The radio group an item's group members walk: a Radio's group, any other item as a frame.
int32_t DitGroupOf(const ScriptDialogItem* it, int32_t index) { return it->kind == kScriptItemRadio ? it->group : index; }

// The Radio of the group after (step 1) or before (step -1) index, from start; -1 when none.
int32_t DitRadioInGroup(ScriptDialog* d, int32_t group, int32_t start, int32_t step) {
  const int32_t n = NbControlesScript(d);
  // The bounds are tested before the first access, so a caller may start one past either end, as
  // NextInGroup does on the last item, and simply get -1. Entry 0, the dialog, is not visited.
  for (int32_t i = start; i >= 1 && i < n; i += step) {
    const ScriptDialogItem* r = ScriptDialogItemAt(d, i);
    // A group of 0 or less means no group; without the last test, ungrouped radios would be found
    // as members of one common group.
    if (r->kind == kScriptItemRadio && r->group == group && group > 0) return i;
  }
  return -1;
}

// Returning 0 pushed values makes the member read as nil, which is how "none" (-1) from
// DitRadioInGroup reaches the script.
int DitPushItemOrNil(ScriptState* L, ScriptDialog* d, int32_t index) {
  if (index < 1) return 0;
  PushScriptDialogItem(L, d, index);
  return 1;
}

int ReadDialogItemGroupMember(ScriptState* L, ScriptDialog* d, int32_t index, int member) {
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  const int32_t group = DitGroupOf(it, index);
  const int32_t n = NbControlesScript(d);
  const bool radio = it->kind == kScriptItemRadio;
  // The stored group is an item index that may be 0 or negative, so it is checked for range before
  // the lookup, and the entry found must really be a frame.
  const bool inRange = it->group > 0 && it->group < n && ScriptDialogItemAt(d, it->group)->kind == kScriptItemFrameRect;
  switch (member) {
    // First and last also work on a frame, whose own index serves as the group: for a frame at 3,
    // they give the lowest and highest radio whose group is 3. Next and previous need a radio to
    // start from.
    case kDitFirstInGroup: return DitPushItemOrNil(L, d, DitRadioInGroup(d, group, 1, 1));
    case kDitLastInGroup: return DitPushItemOrNil(L, d, DitRadioInGroup(d, group, n - 1, -1));
    case kDitNextInGroup: return radio ? DitPushItemOrNil(L, d, DitRadioInGroup(d, group, index + 1, 1)) : 0;
    case kDitPreviousInGroup: return radio ? DitPushItemOrNil(L, d, DitRadioInGroup(d, group, index - 1, -1)) : 0;
    case kDitGroup: return radio && inRange ? DitPushItemOrNil(L, d, it->group) : 0;
    case kDitIndexInGroup: {
      if (!radio) return 0;
      // One plus the radios of the same group that come earlier. With group 2 holding the radios
      // 3, 5 and 6, item 6 answers 3. A radio whose group names no frame answers 1.
      int32_t k = 1;
      if (inRange)
        for (int32_t i = 1; i < index; ++i)
          if (ScriptDialogItemAt(d, i)->kind == kScriptItemRadio && ScriptDialogItemAt(d, i)->group == it->group) ++k;
      lua_pushnumber(L, k);
      return 1;
    }
    default: return 0;
  }
}

// What counts as an extra value depends on the kind: menu entries, list rows, tabs, or the stored
// values. A List without a list handle is counted through its browser, and the scroll, slider and
// knob kinds answer 2 whatever they store.
int DitExtraCount(const ScriptDialogItem* it) {
  switch (it->kind) {
    case kScriptItemPopupMenu: return it->popupMenu != nullptr ? CountMenuItems(it->popupMenu) : 0;
    case kScriptItemList:
      return it->list != nullptr ? NbLignesListe(it->list) : NombreEntreesNavigateur(it->browser);
    case kScriptItemScroll:
    case kScriptItemSlider:
    case kScriptItemKnob: return 2;
    case kScriptItemTabView: return it->tabControl != nullptr ? GetControl32BitMaximum(it->tabControl) : 0;
    default: return it->extraValues != nullptr ? it->extraCount : 0;
  }
}

// Returns the number of values pushed, 0 giving nil. The item is fetched only after the index
// test, because the collection's -1 has no entry behind it.
int ReadDialogItemMember(ScriptState* L, int member) {
  ScriptDialog* d = DitDialog(L);
  const int32_t index = DitIndex(L);
  if (index < 1) return 0;
  const int32_t count = NbControlesScript(d);
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  const Rect& a = it->area;
  switch (member) {
    case kDitNext:
      // The last item is count - 1, so with a count of 4, item 3 has no next one.
      if (index + 1 >= count) return 0;
      PushScriptDialogItem(L, d, index + 1);
      return 1;
    case kDitPrevious:
      // Item 1 has no previous one, since entry 0 is the dialog and not an item.
      if (index <= 1) return 0;
      PushScriptDialogItem(L, d, index - 1);
      return 1;
    case kDitIndex: lua_pushnumber(L, index); return 1;
    case kDitType: lua_pushstring(L, ItemKindName(it->kind)); return 1;
    case kDitSource: lua_pushstring(L, it->source); return 1;
    case kDitLeft: lua_pushnumber(L, a.left); return 1;
    case kDitTop: lua_pushnumber(L, a.top); return 1;
    case kDitRight: lua_pushnumber(L, a.right); return 1;
    case kDitBottom: lua_pushnumber(L, a.bottom); return 1;
    case kDitWidth: lua_pushnumber(L, a.right - a.left); return 1;
    case kDitHeight: lua_pushnumber(L, a.bottom - a.top); return 1;
    case kDitName: lua_pushstring(L, it->name); return 1;
    case kDitCaption:
      switch (it->kind) {
        case kScriptItemStatText:
        case kScriptItemStatMediumText:
        case kScriptItemStatBigText:
        case kScriptItemKnob:
        case kScriptItemFrameRect: lua_pushstring(L, it->caption); return 1;
        case kScriptItemButton:
        case kScriptItemCheckBox:
        case kScriptItemRadio: {
          // The titles of these kinds are read from the window's own entry, not from the caption
          // field, so they are nil while there is no window. The kinds above answer from the field
          // at any time.
          if (d->window == nullptr) return 0;
          char text[1024];
          GetScriptItemText(d, index, text, sizeof text);
          lua_pushstring(L, text);
          return 1;
        }
        default: return 0;
      }
    case kDitValue: return GetDialogItemValue(L, d, index);
    case kDitDefault: lua_pushnumber(L, d->defaultItem == index ? 1 : 0); return 1;
    case kDitCancel: lua_pushnumber(L, d->cancelItem == index ? 1 : 0); return 1;
    case kDitUserTable: {
      char name[64];
      // The item's table is a Lua global named after the dialog's address and the item's serial,
      // not its index, which is only a position. Code that stores the table must build exactly the
      // same name; when there is none, the lookup pushes nil.
      snprintf(name, sizeof name, "IUD%p-%d", static_cast<void*>(d), it->serial);
      lua_getglobal(L, name);
      return 1;
    }
    case kDitHelp: lua_pushstring(L, it->contextHelp); return 1;
    case kDitVisible:
      if (!d->inited) return 0;
      lua_pushnumber(L, it->visible);
      return 1;
    // Focus is held as a toolkit entry number with 0 for none, so the first test keeps an item
    // without an entry from matching "no focus".
    case kDitFocus: lua_pushnumber(L, d->focus != 0 && d->focus == it->toolkitItem ? 1 : 0); return 1;
    case kDitExtraCount:
      if (!d->inited) return 0;
      lua_pushnumber(L, DitExtraCount(it));
      return 1;
    case kDitDontErase: lua_pushnumber(L, it->dontErase); return 1;
    case kDitFirstInGroup:
    case kDitLastInGroup:
    case kDitNextInGroup:
    case kDitPreviousInGroup:
    case kDitGroup:
    case kDitIndexInGroup: return ReadDialogItemGroupMember(L, d, index, member);
    case kDitMethods: {
      if (it->methodText == nullptr) {
        lua_pushstring(L, "");
        return 1;
      }
      // Method texts carry no final zero and are measured by the handle's size, so the scan is
      // bounded by that size and the text is pushed with an explicit length.
      const int32_t size = IxelGetHandleSize(it->methodText);
      lua_pushlstring(L, *it->methodText, strnlen(*it->methodText, static_cast<size_t>(size)));
      return 1;
    }
    default:
      return member >= kDitFirstAppearance ? ReadDialogItemAppearance(L, d, index, member - kDitFirstAppearance) : 0;
  }
}

}  // namespace

// Carries an already changed area over to the toolkit: first the main entry, then either the
// list's view and bar or a Text's scroll bars. Without a window there is nothing to move and the
// stored area is enough.
void MoveItemControls(ScriptDialog* d, const ScriptDialogItem* it) {
  if (d->window == nullptr) return;
  if (it->toolkitItem > 0) MoveDialogItem(d->window, it->toolkitItem, &it->area);
  ListHandle list = it->kind == kScriptItemList ? ScriptItemList(it) : nullptr;
  if (list != nullptr) {
    // The list's view inside the item's frame, its bar kept beside the view as it was made.
    const Rect& a = it->area;
    ListRecord* l = *list;
    // A copy, not a reference: the bar's offsets below are measured from the former view, which is
    // overwritten in a moment.
    const Rect old = l->viewRect;
    // One pixel in from the top, left and bottom and 17 from the right. An area from 0 to 100
    // across gives a view from 1 to 83, leaving room at its right for the bar.
    const Rect view{static_cast<int16_t>(a.top + 1), static_cast<int16_t>(a.left + 1),
                    static_cast<int16_t>(a.bottom - 1), static_cast<int16_t>(a.right - 17)};
    l->viewRect = view;
    if (l->vScroll != nullptr) {
      Rect bar{};
      IxelGetControlBounds(l->vScroll, &bar);
      // The bar keeps its former distance from the view's right and top edges. If the old view
      // ended at 183 with the bar starting there, a new view ending at 83 puts the bar at 83. Its
      // height below changes by as much as the view's height.
      MoveControl(l->vScroll, static_cast<int16_t>(view.right + bar.left - old.right),
                  static_cast<int16_t>(view.top + bar.top - old.top));
      SizeControl(l->vScroll, static_cast<int16_t>(bar.right - bar.left),
                  static_cast<int16_t>(view.bottom - view.top + (bar.bottom - bar.top) - (old.bottom - old.top)));
    }
    // The cell width follows the view so that a cell spans it again, while the cell height is left
    // alone.
    LCellSize(Point{l->cellSize.v, static_cast<int16_t>(view.right - view.left)}, list);
    InvalDialogItemRect(d->window, it->toolkitItem);
    return;
  }
  if (it->kind != kScriptItemText) return;
  // A Text's scroll bars sit on the strips right of and below its text area.
  const Rect& a = it->area;
  // Rect fields run top, left, bottom, right. For an area of 0, 0, 100, 200 the right strip is 0,
  // 200, 100, 216 and the one below is 100, 0, 116, 200.
  const Rect right{a.top, a.right, a.bottom, static_cast<int16_t>(a.right + 16)};
  const Rect below{a.bottom, a.left, static_cast<int16_t>(a.bottom + 16), a.right};
  if (it->secondItem > 0) MoveDialogItem(d->window, it->secondItem, &right);
  if (it->thirdItem > 0) MoveDialogItem(d->window, it->thirdItem, &below);
}

namespace {

// One field per role means that turning an item on replaces the former holder. Turning off clears
// the field only if this item holds it, so it cannot take the role from another item.
void DitSetDefaultOrCancel(ScriptDialog* d, int32_t index, bool on, bool cancel) {
  int16_t& field = cancel ? d->cancelItem : d->defaultItem;
  if (on) field = static_cast<int16_t>(index);
  else if (field == index) field = 0;
  if (d->window == nullptr) return;
  // The dialog's field is a script item index, while the toolkit wants its own entry number, with
  // 0 passed when no item has the role.
  const int16_t entry = field > 0 ? ScriptDialogItemAt(d, field)->toolkitItem : 0;
  if (cancel) SetDialogCancelItem(d->window, entry);
  else SetDialogDefaultItem(d->window, entry);
}

// The new value is argument 3, after the object and the key. Its meaning depends on the item's
// kind, and what is stored must stay in step with the toolkit control where one exists.
void WriteDialogItemValue(ScriptState* L, ScriptDialog* d, int32_t index) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  switch (it->kind) {
    case kScriptItemCheckBox:
    case kScriptItemRadio: {
      it->value = GetIntArg(L, 3) != 0 ? 1 : 0;
      if (d->window != nullptr) IxelSetValBouton(d->window, it->toolkitItem, static_cast<int16_t>(it->value));
      // Turning a radio off, or changing one that is in no group, leaves the other radios as they
      // are.
      if (it->kind != kScriptItemRadio || it->value == 0 || it->group == 0) return;
      // A radio turned on turns off the others of its group.
      const int32_t n = NbControlesScript(d);
      for (int32_t i = 1; i < n; ++i) {
        ScriptDialogItem* r = ScriptDialogItemAt(d, i);
        if (i == index || r->kind != kScriptItemRadio || r->group != it->group) continue;
        r->value = 0;
        if (d->window != nullptr) IxelSetValBouton(d->window, r->toolkitItem, 0);
      }
      return;
    }
    case kScriptItemEditText: {
      // In Lua, lua_isstring also accepts numbers, which are converted to text; any other value,
      // nil included, empties the item.
      const char* text = lua_isstring(L, 3) ? lua_tostring(L, 3) : "";
      // Until the window exists the text waits in the caption; afterwards it goes to the toolkit
      // entry.
      if (d->window == nullptr) {
        DitCopy(it->caption, sizeof it->caption, text);
        return;
      }
      SetTexteItemUTF(d->window, it->toolkitItem, text);
      return;
    }
    case kScriptItemText: {
      const char* text = lua_isstring(L, 3) ? lua_tostring(L, 3) : "";
      if (it->textEdit == nullptr) DitCopy(it->caption, sizeof it->caption, text);
      else SetTextItemText(d, index, text);
      return;
    }
    case kScriptItemScroll:
    case kScriptItemSlider:
    case kScriptItemKnob:
    case kScriptItemHeadShape:
    case kScriptItemDuration: {
      // With a list of values, the position of the entry nearest to the value (the first on ties).
      const int32_t v = GetIntArg(L, 3);
      // Without a list of values the number itself is stored. It is read back from the control so
      // that the field holds what the control actually took.
      if (it->extraValues == nullptr) {
        it->value = v;
        if (it->control != nullptr) {
          SetControlValue(it->control, v);
          it->value = GetControlValue(it->control);
        }
        return;
      }
      // The handle is a packed array of 32-bit integers, so its size over 4 is the number of
      // entries.
      const int32_t n = IxelGetHandleSize(it->extraValues) / 4;
      const int32_t* values = reinterpret_cast<const int32_t*>(*it->extraValues);
      int32_t best = 0;
      int64_t bestGap = -1;
      for (int32_t k = 0; k < n; ++k) {
        // Entries holding the no-value marker are passed over but still count as positions. If
        // nothing usable is found, the position stays 0.
        if (values[k] == kScriptNoValue) continue;
        // The difference is taken in 64 bits because two distant 32-bit values could overflow.
        const int64_t gap = values[k] > v ? int64_t{values[k]} - v : int64_t{v} - values[k];
        // The strict comparison keeps the first entry on a tie: for 100, 200, 400 and a value of
        // 300 the gaps are 200, 100, 100, so position 1 is stored, counted from 0, not the value
        // 200.
        if (bestGap < 0 || gap < bestGap) {
          best = k;
          bestGap = gap;
        }
      }
      it->value = best;
      return;
    }
    case kScriptItemFrameRect: {
      // The radio given is turned on, the others of this frame off.
      if (!IsScriptElementObject(L, 3) || VSTag(L, 3) != ScriptTagDialogItem()) return;
      if (GetObjectArg(L, 3, 0) != d) {
        ScriptError("Impossible to set a group of radio buttons from another dialog");
        return;
      }
      // The chosen index is only compared with radios already in this frame. Giving an item that
      // is not one of them, or the collection (-1), turns the whole group off.
      const intptr_t chosen = GetObjectSlot(L, 3, 1);
      const int32_t n = NbControlesScript(d);
      for (int32_t i = 1; i < n; ++i) {
        ScriptDialogItem* r = ScriptDialogItemAt(d, i);
        if (r->kind != kScriptItemRadio || r->group != index) continue;
        r->value = i == chosen ? 1 : 0;
        if (d->window != nullptr) IxelSetValBouton(d->window, r->toolkitItem, static_cast<int16_t>(r->value));
      }
      return;
    }
    case kScriptItemStyle: {
      TextStyleRecord record{};
      // The record is filled first and copied only on success, so a bad argument leaves the item's
      // style unchanged.
      if (!GetTextStyleArg(L, 3, &record)) return;
      it->style.font = record.font;
      it->style.face = record.face;
      it->style.size = record.size;
      it->style.colour = RGBColor{record.red, record.green, record.blue};
      it->style.spacing = record.spacing;
      if (d->window != nullptr) InvalItem(d->window, it->toolkitItem);
      return;
    }
    case kScriptItemList:
      // Scripts number rows from 1 and the list from 0, so row 1 becomes 0 and a script's 0
      // becomes -1.
      if (ListHandle list = ScriptItemList(it)) SetListeSelection(list, static_cast<int16_t>(GetIntArg(L, 3) - 1));
      return;
    case kScriptItemTabView:
      it->value = GetIntArg(L, 3);
      if (it->tabControl != nullptr) {
        SetControlValue(it->tabControl, it->value);
        it->value = GetControlValue(it->tabControl);
        InvalidateTabView(it->tabControl);
      }
      return;
    default: it->value = GetIntArg(L, 3); return;
  }
}

// Inited dialogs only: the flag stored, the main and second toolkit entries shown or hidden.
void DitWriteVisible(ScriptDialog* d, int32_t index, int32_t visible) {
  if (!d->inited) return;
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  it->visible = static_cast<uint8_t>(visible);
  if (d->window == nullptr) return;
  // When the second entry is the same as the main one it is replaced by 0, which the loop skips,
  // so no entry is handled twice.
  const int16_t entries[] = {it->toolkitItem, it->secondItem != it->toolkitItem ? it->secondItem : int16_t{0}};
  for (int16_t entry : entries) {
    if (entry <= 0) continue;
    if (visible != 0) ShowDialogItem(d->window, entry);
    else HideDialogItem(d->window, entry);
  }
}

// A Radio joins the FrameRect item given (a DialogItem of the same dialog); 0 or less, or
// anything that is no DialogItem, takes it out of every group.
void DitWriteGroup(ScriptState* L, ScriptDialog* d, int32_t index) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  if (it->kind != kScriptItemRadio) {
    ScriptError("Only radio buttons can be included in a group");
    return;
  }
  if (!IsScriptElementObject(L, 3) || VSTag(L, 3) != ScriptTagDialogItem()) {
    it->group = 0;
    return;
  }
  if (GetObjectArg(L, 3, 0) != d) {
    ScriptError("Impossible to include a radio button in a group from another dialog");
    return;
  }
  const intptr_t frame = GetObjectSlot(L, 3, 1);
  if (frame <= 0) {
    // Zero or a negative index is stored as it is, held at the 16-bit minimum so that narrowing
    // cannot turn it into a positive group. The collection's -1 takes this way.
    it->group = static_cast<int16_t>(frame < -32768 ? -32768 : frame);
    return;
  }
  // The range test must come first, because the kind is read from the entry at that index.
  if (frame >= NbControlesScript(d) || ScriptDialogItemAt(d, static_cast<int32_t>(frame))->kind != kScriptItemFrameRect) {
    ScriptError("Only 'frame' items can include radio buttons");
    return;
  }
  it->group = static_cast<int16_t>(frame);
}

// The member number is a position in kDitWritable. Cases 0 to 5 change the area and break, so that
// MoveItemControls runs at the end; the others return because they do their own updating.
void WriteDialogItemMember(ScriptState* L, int member) {
  ScriptDialog* d = DitDialog(L);
  const int32_t index = DitIndex(L);
  if (index < 1) return;
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  Rect& a = it->area;
  const int32_t v = GetIntArg(L, 3);
  switch (member) {
    // Left and top move the whole rectangle and keep its size: with left 20 and right 120, writing
    // 50 shifts by 30 to 50 and 150. Right, bottom, width and height change only the far edge.
    case 0: OffsetRect(&a, static_cast<int16_t>(DitClamp(v, -10000, 10000) - a.left), 0); break;
    case 1: OffsetRect(&a, 0, static_cast<int16_t>(DitClamp(v, -10000, 10000) - a.top)); break;
    case 2: a.right = DitClamp(v, -10000, 10000); break;
    case 3: a.bottom = DitClamp(v, -10000, 10000); break;
    case 4: a.right = static_cast<int16_t>(a.left + DitClamp(v, 0, 10000)); break;
    case 5: a.bottom = static_cast<int16_t>(a.top + DitClamp(v, 0, 10000)); break;
    case 6: CopyConvertedStringArg(L, it->source, sizeof it->source); return;
    case 7: CopyConvertedStringArg(L, it->name, sizeof it->name); return;
    case 8: CopyStringArg(L, it->contextHelp, sizeof it->contextHelp); return;
    // Captions go through the dialog's lexicon first. Button kinds keep the result in the toolkit
    // entry, the place ReadDialogItemMember reads it from, while static texts, knobs and frames
    // keep it in the field. Without a window the write has no effect.
    case 9: {
      if (d->window == nullptr) return;
      const char* text = TranslateWithLexicon(d->lexicon, lua_isstring(L, 3) ? lua_tostring(L, 3) : "");
      if (it->kind == kScriptItemButton || it->kind == kScriptItemCheckBox || it->kind == kScriptItemRadio) {
        SetTexteItemUTF(d->window, it->toolkitItem, text);
      } else if (it->kind >= kScriptItemStatText && it->kind <= kScriptItemStatBigText) {
        DitCopy(it->caption, sizeof it->caption, text);
      } else if (it->kind == kScriptItemKnob || it->kind == kScriptItemFrameRect) {
        DitCopy(it->caption, sizeof it->caption, text);
        // A knob's control has a title of its own, which must be set along with the field.
        if (it->kind == kScriptItemKnob && it->control != nullptr) SetKnobItemTitle(it->control, it->caption);
      }
      if (it->toolkitItem > 0) InvalDialogItemRect(d->window, it->toolkitItem);
      return;
    }
    case 10: {
      WriteDialogItemValue(L, d, index);
      // The item is looked up again after the write, so the redraw does not rest on a reference
      // taken before it.
      const ScriptDialogItem* written = ScriptDialogItemAt(d, index);
      if (d->window == nullptr) return;
      if (written->toolkitItem > 0) InvalItem(d->window, written->toolkitItem);
      if (written->secondItem > 0 && written->secondItem != written->toolkitItem) InvalItem(d->window, written->secondItem);
      return;
    }
    // Only exactly 1 gives the role; any other number takes it away if this item holds it.
    case 11: DitSetDefaultOrCancel(d, index, v == 1, false); return;
    case 12: DitSetDefaultOrCancel(d, index, v == 1, true); return;
    // The flag is stored in 8 bits. Masking first makes the stored flag and the show-or-hide
    // choice agree: 256 becomes 0 for both.
    case 13: DitWriteVisible(d, index, v & 0xFF); return;
    case 14:
      FocusDialogItem(d, it->toolkitItem);
      return;
    case 15: it->dontErase = static_cast<uint8_t>(GetBoolArg(L) != 0); return;
    case 16: DitWriteGroup(L, d, index); return;
    default:
      if (member >= kDitFirstAppearanceWrite) WriteDialogItemAppearance(L, d, index, member - kDitFirstAppearanceWrite);
      return;
  }
  MoveItemControls(d, ScriptDialogItemAt(d, index));
}

// Clears the type's tags together with those of its methods, so that a later registration starts
// from nothing.
void ResetDialogItemType() {
  gDialogItemType = DialogItemTypeState{};
  ResetScriptMethodTags(gDialogItemMethods);
}
// The constant exists for its initializer, which registers the reset at program start.
[[maybe_unused]] const bool kDialogItemTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDialogItemType);
// The frame is a constant table while the tag is known only after registration, so the frame holds
// this function instead of the number.
int32_t DialogItemFrameTag() { return gDialogItemType.tag; }
const ScriptTypeFrame kDialogItemFrame = {
    "DialogItem", true,    kDitReadable,         kDitWritable,          gDialogItemMethods, DialogItemFrameTag,
    ResolveDialogItem, nullptr, 0, ReadDialogItemMember, WriteDialogItemMember, false, false};
}  // namespace

int VXGetValueDialogItem(ScriptState* state) {
  // The collection answers numeric keys 1 to count - 1; any other numeric key gives nil.
  if (lua_gettop(state) == 2 && lua_type(state, 2) == LUA_TNUMBER && IsScriptElementObject(state, 1) &&
      ResolveDialogItem(state) == ScriptResolve::kOk) {
    ScriptDialog* d = DitDialog(state);
    const int32_t k = GetIntArg(state, 2);
    // With a count of 5 the collection answers keys 1 to 4. A numeric key on a single item gives
    // nil here and does not go on to the named members.
    if (DitIndex(state) != -1 || k < 1 || k >= NbControlesScript(d)) return 0;
    PushScriptDialogItem(state, d, k);
    return 1;
  }
  // Keys that name a method of the item itself are tried next, and only on a value that resolves.
  // Anything else, stale values included, is left to the general frame lookup.
  if (lua_gettop(state) == 2 && IsScriptElementObject(state, 1) && ResolveDialogItem(state) == ScriptResolve::kOk &&
      PushPendingItemMethod(state, kDialogItemFrame, DitDialog(state), DitIndex(state)) == 1)
    return 1;
  return ScriptFrameGet(state, kDialogItemFrame);
}
int VXSetValueDialogItem(ScriptState* state) { return ScriptFrameSet(state, kDialogItemFrame); }

void RegisterTypeDialogItem(ScriptState* state) {
  gDialogItemType.tag = NewScriptType(state, VXGetValueDialogItem, VXSetValueDialogItem);
  // The one function tag of item handlers: calling its values runs the pending item method.
  RegisterItemMethodCallTag(state);
  // The handler tag can be read only after RegisterItemMethodCallTag has run, so these two steps
  // must keep their order.
  gDialogItemType.handlerTag = ItemMethodCallTag();
  RegisterMethodTable(state, gDialogItemMethods);
}

// Gives 0 before registration. Writing Value on a frame or Group on a radio compares an argument's
// tag with this to recognise a DialogItem.
int32_t ScriptTagDialogItem() { return gDialogItemType.tag; }
int32_t ScriptTagDialogItemHandler() { return gDialogItemType.handlerTag; }

void CollectKeywordsDialogItem(ScriptState*) {
  // Works from the static name tables and the registered tag, so RegisterTypeDialogItem has to run
  // first for the keywords to carry the right tag.
  CollectScriptTypeKeywords({gDialogItemType.tag, {kDitReadable}, {kDitWritable}, gDialogItemMethods, nullptr});
}
