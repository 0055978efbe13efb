// The DialogItem methods GetExtraValue, SetExtraValue and DeleteExtraValues: the entries of a
// popup menu, the rows of a list, the tabs of a tab view, the range of a scroll bar, slider or
// knob, the text of a Text item and the durations of a Duration item.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "script/objects/DialogInternal.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kDevCheckMark = 18;

// Without a handle the count is 0 whatever extraCount holds, so a caller that checks n against it
// may dereference extraValues.
int32_t DevCount(const ScriptDialogItem* it) { return it->extraValues != nullptr ? it->extraCount : 0; }

int DevGetPopupEntry(ScriptState* L, MenuRef menu, int16_t n) {
  if (menu == nullptr || n < 1 || n > CountMenuItems(menu)) return 0;
  char text[512];
  text[0] = 0;
  GetMenuItemTextUTF8(menu, n, text, sizeof text);
  // Returning no results gives the script nil. The empty entries that DevSetPopupEntry adds as
  // filling therefore read as nil too.
  if (text[0] == 0) return 0;
  int16_t mark = 0;
  GetItemMark(menu, n, &mark);
  char out[520];
  // Rebuilds the notation that DevSetPopupEntry takes apart: a disabled and checked Print comes
  // back as "(*Print", so a value read can be written back unchanged.
  snprintf(out, sizeof out, "%s%s%s", IsMenuItemEnabled(menu, n) ? "" : "(", mark == kDevCheckMark ? "*" : "", text);
  lua_pushstring(L, out);
  return 1;
}

void DevSetPopupEntry(MenuRef menu, int32_t n, const char* value) {
  if (menu == nullptr || n < 1 || n > 32767) return;
  const int16_t count = CountMenuItems(menu);
  if (value[0] == 0) {
    // An empty value deletes the entry and later ones move up by one. A number past the end is
    // ignored.
    if (n <= count) DeleteMenuItem(menu, static_cast<int16_t>(n));
    return;
  }
  bool disabled = false, checked = false;
  // The bracket is looked for before the star, so "(*Print" is disabled and checked, while
  // "*(Print" is checked and keeps the bracket in its text.
  if (*value == '(') {
    disabled = true;
    ++value;
  }
  if (*value == '*') {
    checked = true;
    ++value;
  }
  const bool appended = n > count;
  // Fills the menu up to entry n. With 2 entries and n at 5, entries 3 and 4 stay empty and 5
  // receives the text below.
  for (int32_t k = count + 1; k <= n; ++k) {
    AppendMenuItemTextUTF8(menu, " ");
    SetMenuItemTextUTF8(menu, static_cast<int16_t>(k), "");
  }
  const int16_t item = static_cast<int16_t>(n);
  SetMenuItemTextUTF8(menu, item, value);
  if (disabled) DisableMenuItem(menu, item);
  else EnableMenuItem(menu, item);
  // An entry that was already there keeps its mark when the value has no star; a new one has its
  // mark set either way.
  if (checked || appended) CheckItem(menu, item, checked);
}

}  // namespace

void SetItemExtraValue(ScriptDialog* d, int32_t index, int32_t n, int32_t v) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  const int32_t count = DevCount(it);
  // Numbers stop at 32767 because extraCount is stored in 16 bits.
  if (n < 1 || n > 32767) return;
  if (v == kScriptNoValue) {
    if (n > count) return;
    int32_t* values = reinterpret_cast<int32_t*>(*it->extraValues);
    // Closes the gap before the block shrinks. With 4 values and n at 2, the 8 bytes of values 3
    // and 4 move down one place.
    std::memmove(values + n - 1, values + n, static_cast<size_t>(count - n) * 4);
    // Removing the last value disposes the handle and clears the pointer, the state DevCount reads
    // as no values.
    if (count - 1 == 0) {
      IxelDisposeHandle(it->extraValues);
      it->extraValues = nullptr;
    } else {
      IxelSetHandleSize(it->extraValues, (count - 1) * 4);
    }
    it->extraCount = static_cast<int16_t>(count - 1);
    return;
  }
  if (n > count) {
    if (it->extraValues == nullptr) it->extraValues = IxelNewHandle(0, FourCC("tvsc"));
    if (it->extraValues == nullptr) return;
    IxelSetHandleSize(it->extraValues, n * 4);
    // The size is read back to learn whether the block grew. If it did not, the old size is
    // restored and extraCount stays as it was, so the earlier values remain usable.
    if (IxelGetHandleSize(it->extraValues) != n * 4) {
      IxelSetHandleSize(it->extraValues, count * 4);
      return;
    }
    // The handle is dereferenced after the resize, since growing may have moved the block.
    int32_t* values = reinterpret_cast<int32_t*>(*it->extraValues);
    // Skipped places are marked as having no value, and VSGetExtraValue answers nil for them.
    // Going from 1 value to n at 4 marks indices 1 and 2, and index 3 receives v.
    for (int32_t k = count; k < n - 1; ++k) values[k] = kScriptNoValue;
    it->extraCount = static_cast<int16_t>(n);
  }
  reinterpret_cast<int32_t*>(*it->extraValues)[n - 1] = v;
}

// A List's row n (from 1): its text (nil when empty) and whether it is selected; n below 1 with
// the key "SelectionMode" the list's selection flags.
int DevGetListRow(ScriptState* L, ListHandle list, int16_t n) {
  if (list == nullptr) return 0;
  if (n < 1) {
    // The stack height is tested first, so the type and string checks are made on an argument that
    // is there.
    if (lua_gettop(L) < 3 || lua_type(L, 3) != LUA_TSTRING || strcasecmp(lua_tostring(L, 3), "SelectionMode") != 0)
      return 0;
    lua_pushnumber(L, (*list)->selectionFlags);
    return 1;
  }
  if (n > NbLignesListe(list)) return 0;
  char text[256] = "";
  // Scripts count rows from 1 and cells count from 0, so n at 1 reads row 0.
  GetListeCelluleTexte(list, PackCell(Cell{static_cast<int16_t>(n - 1), 0}), text);
  if (text[0] == 0) return 0;
  Cell cell{static_cast<int16_t>(n - 1), 0};
  lua_pushstring(L, text);
  lua_pushnumber(L, LGetSelect(false, &cell, list) ? 1 : 0);
  return 2;
}

// GetExtraValue(n) on a file browser: the shown name of entry n - 1 and the selected entry's
// index (-1 for none); nil for an entry out of range or without a name.
int DevGetBrowserEntry(ScriptState* L, const NavigateurFichiers* browser, int16_t n) {
  EntreeNavigateur entry{};
  if (n < 1 || !GetEntreeNavigateur(browser, static_cast<int16_t>(n - 1), &entry) || entry.nom[0] == 0) return 0;
  lua_pushstring(L, entry.nom);
  lua_pushnumber(L, GetSelectionNavigateur(browser));
  return 2;
}

// SetExtraValue(n, text [, selected]) on a List: nil deletes row n, a text inserts a row there;
// n below 1 with "SelectionMode" sets the selection flags.
void DevSetListRow(ScriptState* L, ListHandle list, int32_t n) {
  if (list == nullptr) return;
  if (n < 1) {
    if (lua_gettop(L) >= 4 && lua_type(L, 3) == LUA_TSTRING && strcasecmp(lua_tostring(L, 3), "SelectionMode") == 0)
      (*list)->selectionFlags = static_cast<uint8_t>(GetIntArg(L, 4));
    return;
  }
  // A number past the end is pulled back to the row count: with 3 rows, n at 10 gives row 3, so a
  // text is added at the end and nil deletes nothing.
  const int16_t row = static_cast<int16_t>(std::min<int32_t>(n - 1, NbLignesListe(list)));
  if (lua_isnil(L, 3)) {
    if (row < NbLignesListe(list)) LDelRow(1, row, list);
    return;
  }
  char text[256];
  snprintf(text, sizeof text, "%s", GetStringArg(L, 3));
  // The row is inserted, not overwritten, so rows from this place on move down by one. Its text
  // and selection can be set only once it exists.
  LAddRow(1, row, list);
  SetListeLigneTexte(list, row, text);
  if (lua_gettop(L) >= 4) LSetSelect(GetIntArg(L, 4) != 0, PackCell(Cell{row, 0}), list);
  LDraw(PackCell(Cell{row, 0}), list);
}

int VSGetExtraValue(ScriptState* L) {
  int32_t index = 0;
  ScriptDialog* d = DialogItemOfMethod(L, &index);
  if (d == nullptr || !d->inited) return 0;
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  const int16_t n = static_cast<int16_t>(GetIntArg(L, 2));
  switch (it->kind) {
    case kScriptItemPopupMenu: return DevGetPopupEntry(L, it->popupMenu, n);
    case kScriptItemList:
      if (it->browser != nullptr) return DevGetBrowserEntry(L, it->browser, n);
      return DevGetListRow(L, it->list, n);
    case kScriptItemTabView: return GetTabViewExtraValue(L, it->tabControl, n);
    case kScriptItemScroll:
    case kScriptItemSlider:
    case kScriptItemKnob:
      // These three kinds have two extra values: 1 is the minimum and 2 the maximum.
      if (it->control == nullptr || (n != 1 && n != 2)) return 0;
      lua_pushnumber(L, n == 1 ? GetControl32BitMinimum(it->control) : GetControl32BitMaximum(it->control));
      return 1;
    case kScriptItemText:
      // Any n from 1 up returns the same whole text, since the item has just one.
      if (n < 1 || it->textEdit == nullptr) return 0;
      PushScriptText(L, it->textEdit);
      return 1;
    case kScriptItemDuration: {
      if (n < 1 || n > DevCount(it)) return 0;
      const int32_t v = reinterpret_cast<const int32_t*>(*it->extraValues)[n - 1];
      if (v == kScriptNoValue) return 0;
      lua_pushnumber(L, v);
      return 1;
    }
    default: return 0;
  }
}

int VSSetExtraValue(ScriptState* L) {
  int32_t index = 0;
  ScriptDialog* d = DialogItemOfMethod(L, &index);
  // An explicit nil counts as a third argument and deletes in some kinds, while a call that leaves
  // the argument out does nothing.
  if (d == nullptr || lua_gettop(L) < 3) return 0;
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  const int32_t n = GetIntArg(L, 2);
  switch (it->kind) {
    case kScriptItemPopupMenu: {
      char text[512];
      const char* value = lua_isnoneornil(L, 3) ? "" : GetStringArg(L, 3);
      // Texts longer than 511 bytes are cut here. The empty string made from nil is what
      // DevSetPopupEntry takes as a deletion.
      snprintf(text, sizeof text, "%s", value);
      DevSetPopupEntry(ScriptDialogItemAt(d, index)->popupMenu, n, text);
      return 0;
    }
    case kScriptItemDuration:
      // A nil becomes kScriptNoValue, which removes the value and moves later ones down.
      SetItemExtraValue(d, index, n, lua_isnil(L, 3) ? kScriptNoValue : GetIntArg(L, 3));
      return 0;
    case kScriptItemList:
      DevSetListRow(L, it->list, n);
      return 0;
    case kScriptItemTabView:
      if (n >= 1) SetTabTitle(it->tabControl, n, GetStringArg(L, 3));
      return 0;
    case kScriptItemScroll:
    case kScriptItemSlider:
    case kScriptItemKnob:
      if (it->control == nullptr) return 0;
      if (n == 1) SetControl32BitMinimum(it->control, GetIntArg(L, 3));
      else if (n == 2) SetControl32BitMaximum(it->control, GetIntArg(L, 3));
      return 0;
    default: return 0;
  }
}

int VSDeleteExtraValues(ScriptState* L) {
  int32_t index = 0;
  ScriptDialog* d = DialogItemOfMethod(L, &index);
  if (d == nullptr) return 0;
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  if (it->kind == kScriptItemPopupMenu && it->popupMenu != nullptr) {
    // Runs from the last entry to the first, because deleting an entry renumbers those after it.
    for (int16_t k = CountMenuItems(it->popupMenu); k >= 1; --k) DeleteMenuItem(it->popupMenu, k);
  } else if (it->kind == kScriptItemDuration) {
    // Going backwards means no values have to be moved, and the final call, with k at 1, disposes
    // the handle.
    for (int32_t k = DevCount(it); k >= 1; --k) SetItemExtraValue(d, index, k, kScriptNoValue);
  } else if (it->kind == kScriptItemList && it->list != nullptr) {
    LDelRow(9999, 0, it->list);
  } else if (it->kind == kScriptItemTabView && it->tabControl != nullptr) {
    SetControl32BitMaximum(it->tabControl, 0);
  }
  return 0;
}
