// DialogItem members of an item's enabling, its list's look, its scroll bars, the mouse
// hovering, its Text and Graph objects and its method text.
#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "script/objects/DialogInternal.h"
#include "script/objects/ScriptColours.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelThemeControls.h"

namespace {

// Gives Lua scripts the look and state of a dialog item, one property per call. The caller passes
// a selector k; ReadDialogItemAppearance pushes the matching value and returns the count of Lua
// results, where 0 means the property has no value here, while WriteDialogItemAppearance takes the
// new value from stack position 3. Both find the item by index, fetch its list record if it has
// one, then branch on k. As k arrives as a plain int, the position of an enumerator is part of the
// contract with the caller, so inserting or reordering entries changes what a script reads or
// writes.
enum DiaRead {
  kReadActive,
  kReadBackEven,
  kReadBackOdd,
  kReadHorizontalShown,
  kReadListTextSize,
  kReadListTextFace,
  kReadListCellSize,
  kReadListBarValue,
  kReadListBarMax,
  kReadListThumb,
  kReadListFuture,
  kReadTextBarValue,
  kReadTextBarMax,
  kReadVerticalShown,
  kReadHoverManaged,
  kReadUnderMouse,
  kReadRelatedText,
  kReadGraph,
};

// The four colour selectors, kWriteBackOdd to kWriteBackEven, must stay adjacent:
// WriteDialogItemAppearance recognises a colour by that range (1 to 4) before it branches.
enum DiaWrite {
  kWriteActive,
  kWriteBackOdd,
  kWriteFore,
  kWriteSelect,
  kWriteBackEven,
  kWriteListTextSize,
  kWriteListTextFace,
  kWriteListCellSize,
  kWriteVerticalShown,
  kWriteHorizontalShown,
  kWriteHoverManaged,
  kWriteMethods,
};

// Four state bits (0x40, 0x100, 0x200 and 0x400); kReadUnderMouse answers 1 as soon as one of them
// is set.
constexpr uint16_t kHoverStates = 0x740;

// The list's look record; null without list.
CouleursListe* DiaListLook(const ScriptDialogItem* it) {
  ListHandle list = ScriptItemList(it);
  Handle h = list != nullptr ? GetListUserHandle(list) : nullptr;
  // A block shorter than the record counts as no look, so callers can use the fields after a null
  // test alone. The result points into the handle's block and should not be kept once the list may
  // be changed or disposed.
  if (h == nullptr || IxelGetHandleSize(h) < static_cast<int32_t>(sizeof(CouleursListe))) return nullptr;
  return reinterpret_cast<CouleursListe*>(*h);
}

// Returns 1, the number of Lua results, so that a reader can return the call directly;
// DiaPushNumber follows the same convention.
int DiaPushColour(ScriptState* L, const RGBColor& c) {
  char text[16];
  ColorToHexString(&c, text);
  lua_pushstring(L, text);
  return 1;
}

int DiaPushNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

// The control IsVerticalScrollDisplayed reads and writes.
ControlHandle DiaVerticalBar(const ScriptDialogItem* it) {
  // For a kind outside this group the null result makes the reader answer 0 and DiaShowBar do
  // nothing.
  switch (it->kind) {
    case kScriptItemText:
    case kScriptItemHeadShape:
    case kScriptItemDuration:
    case kScriptItemScroll:
    case kScriptItemSlider:
    case kScriptItemKnob:
    case kScriptItemFrameRect: return it->control;
    default: return nullptr;
  }
}

// Asks the dialog window for the control by toolkit item number instead of using the item's own
// control field. Null before the window exists, for an item number of 0 or less, or when the
// lookup fails.
ControlHandle DiaMainControl(ScriptDialog* d, const ScriptDialogItem* it) {
  ControlHandle c = nullptr;
  if (d->window == nullptr || it->toolkitItem <= 0) return nullptr;
  if (GetDialogItemAsControl(d->window, it->toolkitItem, &c) != noErr) return nullptr;
  return c;
}

// Takes the height of the box around the thumb's region: bounds from 40 to 72 give 32. The region
// belongs to this function and is disposed once its bounds are copied; if it can't be created the
// height is 0.
int16_t DiaThumbHeight(ControlHandle bar) {
  ThemeTrackDrawInfo info{};
  FillTrackInfo(&info, bar);
  RgnHandle region = NewRgn();
  if (region == nullptr) return 0;
  IxelGetThemeTrackThumbRgn(&info, region);
  Rect box{};
  GetRegionBounds(region, &box);
  DisposeRgn(region);
  return static_cast<int16_t>(box.bottom - box.top);
}

// The 1-based row under the mouse, -1 over no row of the data.
int32_t DiaRowUnderMouse(ScriptDialog* d, ListHandle list) {
  // GetMouse answers in the coordinates of the current port, and the list's view rectangle is in
  // those of the window. The window's port is therefore made current for the reading, and the
  // former one is put back before the first return.
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window->window.port);
  Point mouse{};
  GetMouse(&mouse);
  SetPort(saved);
  Cell cell{};
  if (!PtInRect(mouse, &(*list)->viewRect) || !LCellFromPoint(mouse, &cell, list)) return -1;
  // Cells count from 0 and scripts from 1, so cell 0 gives row 1. In a list of 5 lines, cell 5
  // lies below the data and gives -1.
  return cell.v >= 0 && cell.v < NbLignesListe(list) ? cell.v + 1 : -1;
}

// A bar shown or hidden; a Text's view follows (16 pixels narrower or wider, or lower).
void DiaShowBar(ScriptDialogItem* it, ControlHandle bar, bool visible, bool vertical) {
  if (bar == nullptr) return;
  // The old state is read before the change so that the view is resized on a real change alone.
  // Showing a visible bar again would otherwise take another 16 pixels: a right edge of 200 goes
  // to 184 when the bar appears and back to 200 when it hides.
  const bool was = IxelIsControlVisible(bar) != 0;
  IxelSetControlVisibility(bar, true, visible);
  if (was == visible || it->textEdit == nullptr) return;
  Rect& view = (*it->textEdit)->viewRect;
  const int16_t delta = visible ? -16 : 16;
  if (vertical) view.right = static_cast<int16_t>(view.right + delta);
  else view.bottom = static_cast<int16_t>(view.bottom + delta);
}

// Replaces the item's method source by argument 3 followed by an end marker; an argument that is
// neither string nor number leaves the marker alone. The marker begins with a carriage return,
// which puts it on a line of its own, where Lua reads it as a comment. A text of 10 bytes makes a
// block of 17.
void DiaWriteMethods(ScriptState* L, ScriptDialogItem* it) {
  size_t length = 0;
  const char* text = lua_isstring(L, 3) ? lua_tolstring(L, 3, &length) : "";
  static const char kEnd[] = "\r--END";
  const size_t total = length + sizeof kEnd;  // the zero included
  Handle block = IxelNewHandle(static_cast<int32_t>(total), FourCC("IdSM"));
  // The new block is obtained and filled before the old methods and text are dropped, so a failed
  // allocation leaves the item unchanged. Afterwards the item owns the block, and the next write
  // disposes it.
  if (block == nullptr) return;
  std::memcpy(*block, text, length);
  std::memcpy(*block + length, kEnd, sizeof kEnd);
  DiscardItemMethods(it);
  if (it->methodText != nullptr) IxelDisposeHandle(it->methodText);
  it->methodText = block;
}

}  // namespace

int ReadDialogItemAppearance(ScriptState* L, ScriptDialog* d, int32_t index, int k) {
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  const CouleursListe* look = DiaListLook(it);
  ListHandle list = ScriptItemList(it);
  // The bar comes from the list itself, so the three list bar selectors return nothing for an item
  // without a list.
  ControlHandle listBar = list != nullptr ? (*list)->vScroll : nullptr;
  switch (k) {
    case kReadActive:
      // Enabling is a state of the toolkit's item, so there is nothing to report until the dialog
      // is inited and has its window.
      if (!d->inited || d->window == nullptr || it->toolkitItem <= 0) return 0;
      return DiaPushNumber(L, IsItemActif(d->window, it->toolkitItem) ? 1 : 0);
    case kReadBackEven: return look != nullptr ? DiaPushColour(L, look->pair) : 0;
    case kReadBackOdd: return look != nullptr ? DiaPushColour(L, look->impair) : 0;
    case kReadHorizontalShown:
      return DiaPushNumber(L, it->kind == kScriptItemText && it->hScroll != nullptr && IxelIsControlVisible(it->hScroll) ? 1 : 0);
    case kReadListTextSize: return DiaPushNumber(L, 10);
    case kReadListTextFace: return DiaPushNumber(L, 0);
    case kReadListCellSize: return DiaPushNumber(L, 16);
    case kReadListBarValue: return listBar != nullptr ? DiaPushNumber(L, GetControlValue(listBar)) : 0;
    case kReadListBarMax: return listBar != nullptr ? DiaPushNumber(L, GetControl32BitMaximum(listBar)) : 0;
    case kReadListThumb: return listBar != nullptr ? DiaPushNumber(L, DiaThumbHeight(listBar)) : 0;
    case kReadListFuture:
      if (list == nullptr || d->window == nullptr) return 0;
      return DiaPushNumber(L, DiaRowUnderMouse(d, list));
    case kReadTextBarValue:
    case kReadTextBarMax:
      // For a Text, the control field is its vertical bar; the horizontal one is kept apart in
      // hScroll.
      if (it->kind != kScriptItemText || it->control == nullptr) return 0;
      return DiaPushNumber(L, k == kReadTextBarValue ? GetControlValue(it->control)
                                                     : GetControl32BitMaximum(it->control));
    case kReadVerticalShown: {
      ControlHandle bar = DiaVerticalBar(it);
      return DiaPushNumber(L, bar != nullptr && IxelIsControlVisible(bar) ? 1 : 0);
    }
    case kReadHoverManaged: {
      ControlHandle c = DiaMainControl(d, it);
      return DiaPushNumber(L, c != nullptr && GetControlHoverHighlight(c) ? 1 : 0);
    }
    case kReadUnderMouse: {
      ControlHandle c = DiaMainControl(d, it);
      return DiaPushNumber(L, c != nullptr && ((*c)->stateFlags & kHoverStates) != 0 ? 1 : 0);
    }
    case kReadRelatedText:
      if (it->kind != kScriptItemText || it->textEdit == nullptr) return 0;
      PushScriptText(L, it->textEdit);
      return 1;
    case kReadGraph:
      if (d->window == nullptr) return 0;
      // The port is that of the window, so the items of one dialog all give the same one.
      PushTaggedObject(L, ScriptTagGraph(), &d->window->window.port);
      return 1;
    default: return 0;
  }
}

void WriteDialogItemAppearance(ScriptState* L, ScriptDialog* d, int32_t index, int k) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  CouleursListe* look = DiaListLook(it);
  RGBColor colour{};
  // Parsing is limited to the colour selectors; for the others the colour stays black and unused.
  if (k >= kWriteBackOdd && k <= kWriteBackEven) ParseHexColor(lua_isstring(L, 3) ? lua_tostring(L, 3) : "", &colour);
  const int32_t v = GetIntArg(L, 3);
  switch (k) {
    case kWriteActive:
      if (!d->inited || d->window == nullptr) return;
      // An item may be made of two toolkit entries, which have to be switched together; a number
      // of 0 or less means that entry is absent. The state keeps its low byte, so 256 arrives as
      // 0.
      for (int16_t entry : {it->toolkitItem, it->secondItem})
        if (entry > 0) ActiveItem(d->window, entry, static_cast<uint8_t>(v & 0xFF));
      return;
    case kWriteBackOdd:
    case kWriteFore:
    case kWriteSelect:
    case kWriteBackEven: {
      if (look == nullptr) return;
      RGBColor& field = k == kWriteBackOdd ? look->impair : k == kWriteFore ? look->texte
                        : k == kWriteSelect ? look->selection : look->pair;
      field = colour;
      // The record alone changes nothing on screen; invalidating the item has it redrawn with the
      // new colour. Before the window exists, the stored value is enough.
      if (d->window != nullptr) InvalItem(d->window, it->toolkitItem);
      return;
    }
    case kWriteListTextSize:
    case kWriteListTextFace:
      // Size and face are held within 0 to 127, so 300 is stored as 127 and -5 as 0.
      if (look == nullptr) return;
      (k == kWriteListTextSize ? look->taille : look->style) = std::clamp<int32_t>(v, 0, 127);
      if (d->window != nullptr) InvalItem(d->window, it->toolkitItem);
      return;
    case kWriteListCellSize:
      if (ScriptItemList(it) == nullptr) return;
      // A Point takes the vertical part first: the script sets the row height, while the column
      // width follows from the item's area less 16 pixels for the scroll bar, so an area 120 wide
      // gives cells of 104.
      LCellSize(Point{static_cast<int16_t>(std::clamp<int32_t>(v, 0, 127)),
                      static_cast<int16_t>(it->area.right - it->area.left - 16)},
                ScriptItemList(it));
      return;
    case kWriteVerticalShown: DiaShowBar(it, DiaVerticalBar(it), GetBoolArg(L) != 0, true); return;
    case kWriteHorizontalShown:
      if (it->kind == kScriptItemText) DiaShowBar(it, it->hScroll, GetBoolArg(L) != 0, false);
      return;
    case kWriteHoverManaged: {
      ControlHandle c = DiaMainControl(d, it);
      if (c != nullptr) SetControlHoverHighlight(c, GetBoolArg(L) != 0);
      return;
    }
    case kWriteMethods: DiaWriteMethods(L, it); return;
    default: return;
  }
}
