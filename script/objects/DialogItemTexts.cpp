// Item kind names, unique item names, radio groups, method-text editing and item deletion.
#include <cstdio>
#include <initializer_list>
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/dialogs/common/NavigateurFichiers.h"
#include "script/objects/ScriptDialog.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

const char* const kDitxKindNames[] = {"???",       "Button",    "CheckBox",  "Radio",    "StatText",  "StatMediumText",
                                      "StatBigText", "EditText", "PopupMenu", "Color",    "Style",     "Scroll",
                                      "Slider",    "Knob",      "List",      "Text",     "HeadShape", "Duration",
                                      "User",      "FrameRect", "TabView"};
constexpr int32_t kDitxKinds = static_cast<int32_t>(sizeof kDitxKindNames / sizeof kDitxKindNames[0]);

bool DitxDelimiter(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == 0; }

// Removes bytes [from, to) of a handle.
void DitxCut(Handle h, int32_t from, int32_t to) {
  const int32_t size = IxelGetHandleSize(h);
  if (from < 0 || to > size || from >= to) return;
  std::memmove(*h + from, *h + to, static_cast<size_t>(size - to));
  IxelSetHandleSize(h, size - (to - from));
}

// Removes toolkit entry `entry` (from 1) from the item-list description.
void DitxRemoveDitlEntry(ScriptDialog* d, int16_t entry) {
  if (d->ditl == nullptr) return;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*d->ditl);
  const int32_t size = IxelGetHandleSize(d->ditl);
  int32_t offset = 2;
  for (int16_t k = 1; k <= d->entryCount && offset + 14 <= size; ++k) {
    int32_t block = 14 + p[offset + 13];
    if ((block & 1) != 0) ++block;
    if (k == entry) {
      DitxCut(d->ditl, offset, offset + block);
      uint8_t* base = reinterpret_cast<uint8_t*>(*d->ditl);
      const int16_t count = static_cast<int16_t>(d->entryCount - 2);
      base[0] = static_cast<uint8_t>(static_cast<uint16_t>(count) >> 8);
      base[1] = static_cast<uint8_t>(count);
      return;
    }
    offset += block;
  }
}

}  // namespace

const char* ItemKindName(int32_t kind) { return kind >= 0 && kind < kDitxKinds ? kDitxKindNames[kind] : "???"; }

int32_t ItemKindFromName(const char* name) {
  for (int32_t k = 1; k < kDitxKinds; ++k)
    if (std::strcmp(kDitxKindNames[k], name) == 0) return k;
  return 0;
}

void MakeUniqueItemName(ScriptDialog* d, int32_t kind, char* buffer, size_t size) {
  for (int n = 1;; ++n) {
    snprintf(buffer, size, "%s %d", ItemKindName(kind), n);
    if (d == nullptr || NbControlesScript(d) < 2 || FindItemByName(d, buffer) < 0) return;
  }
}

void GroupRadioButtonsInFrames(ScriptDialog* d) {
  const int32_t n = NbControlesScript(d);
  for (int32_t f = 1; f < n; ++f) {
    if (ScriptDialogItemAt(d, f)->kind != kScriptItemFrameRect) continue;
    const Rect frame = ScriptDialogItemAt(d, f)->area;
    for (int32_t i = 1; i < n; ++i) {
      ScriptDialogItem* r = ScriptDialogItemAt(d, i);
      Rect common{};
      if (r->kind == kScriptItemRadio && r->group == 0 && SectRect(&r->area, &frame, &common))
        r->group = static_cast<int16_t>(f);
    }
  }
}

void RemoveItemMethodText(ScriptDialog* d, int32_t index, const char* name) {
  Handle text = ScriptDialogItemAt(d, index)->methodText;
  if (text == nullptr) return;
  static const char kExtra[] = "--EXTRA_DATA";
  const int32_t size = IxelGetHandleSize(text);
  for (int32_t i = 0; i + static_cast<int32_t>(sizeof kExtra) - 1 <= size; ++i)
    if (std::memcmp(*text + i, kExtra, sizeof kExtra - 1) == 0) {
      IxelSetHandleSize(text, i);
      break;
    }
  const int32_t length = IxelGetHandleSize(text);
  const char* t = *text;
  int32_t previousEnd = 0, lastEnd = 0, start = -1;
  bool afterFunction = false;
  for (int32_t i = 0; i < length;) {
    if (DitxDelimiter(t[i])) {
      ++i;
      continue;
    }
    const int32_t wordStart = i;
    while (i < length && !DitxDelimiter(t[i])) ++i;
    const int32_t wordLength = i - wordStart;
    const bool isFunction = wordLength == 8 && std::memcmp(t + wordStart, "function", 8) == 0;
    if (start >= 0 && isFunction) {
      DitxCut(text, start, lastEnd);
      return;
    }
    if (start < 0 && afterFunction && static_cast<size_t>(wordLength) == std::strlen(name) &&
        std::memcmp(t + wordStart, name, static_cast<size_t>(wordLength)) == 0)
      start = previousEnd;
    afterFunction = isFunction;
    if (!isFunction) previousEnd = i;
    lastEnd = i;
  }
  if (start >= 0) DitxCut(text, start, lastEnd);
}

bool AddItemMethodText(ScriptDialog* d, int32_t index, const char* name, const char* arguments, const char* body) {
  RemoveItemMethodText(d, index, name);
  if (body == nullptr || body[0] == 0) return false;
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  if (it->methodText == nullptr) {
    it->methodText = IxelNewHandle(0, FourCC("data"));
    if (it->methodText == nullptr) return false;
  }
  const size_t added = std::strlen(name) + std::strlen(arguments) + std::strlen(body) + 20;
  char* block = IxelNewPtr(static_cast<int32_t>(added), FourCC("meth"));
  if (block == nullptr) return false;
  const int written = snprintf(block, added, "\rfunction %s(%s)\r%s\rend\r", name, arguments, body);
  const int32_t old = IxelGetHandleSize(it->methodText);
  IxelSetHandleSize(it->methodText, old + written);
  const bool grown = IxelGetHandleSize(it->methodText) == old + written;
  if (grown) std::memcpy(*it->methodText + old, block, static_cast<size_t>(written));
  IxelDisposePtr(block);
  return grown;
}

void DeleteScriptDialogItem(ScriptState* state, ScriptDialog* d, int32_t index) {
  if (index < 1 || index >= NbControlesScript(d)) return;
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  // Each distinct toolkit entry once, the highest first, so that the lower numbers hold.
  int16_t entries[3] = {it->toolkitItem, it->secondItem, it->thirdItem};
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      if (entries[b] == entries[a]) entries[b] = 0;
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      if (entries[b] > entries[a]) {
        const int16_t t = entries[a];
        entries[a] = entries[b];
        entries[b] = t;
      }
  const int32_t n = NbControlesScript(d);
  int16_t focus = d->focus;
  for (int16_t entry : entries) {
    if (entry <= 0) continue;
    if (d->window != nullptr) RemoveDialogItems(d->window, entry, 1);
    else DitxRemoveDitlEntry(d, entry);
    for (int32_t i = 0; i < n; ++i) {
      ScriptDialogItem* r = ScriptDialogItemAt(d, i);
      for (int16_t* number : {&r->toolkitItem, &r->secondItem, &r->thirdItem})
        if (*number > entry) --*number;
      if (r->browser != nullptr && r->browser->item > entry) --r->browser->item;
    }
    if (focus == entry) focus = 0;
    else if (focus > entry) --focus;
    --d->entryCount;
  }
  d->focus = focus;
  if (state != nullptr) {
    char name[64];
    snprintf(name, sizeof name, "IUD%p-%d", static_cast<void*>(d), ScriptDialogItemAt(d, index)->serial);
    lua_pushnil(state);
    lua_setglobal(state, name);
  }
  ForgetScriptItemStyleRef(d, ScriptDialogItemAt(d, index)->serial);
  DisposeScriptItemResources(ScriptDialogItemAt(d, index));
  ScriptDialogItem* records = ScriptDialogItemAt(d, 0);
  std::memmove(records + index, records + index + 1, static_cast<size_t>(n - index - 1) * sizeof(ScriptDialogItem));
  IxelSetHandleSize(d->items, (n - 1) * static_cast<int32_t>(sizeof(ScriptDialogItem)));
  for (int16_t* item : {&d->defaultItem, &d->cancelItem}) {
    if (*item == index) *item = 0;
    else if (*item > index) --*item;
  }
  // Radio groups name their frame by index.
  for (int32_t i = 1; i < n - 1; ++i) {
    ScriptDialogItem* r = ScriptDialogItemAt(d, i);
    if (r->group == index) r->group = 0;
    else if (r->group > index) --r->group;
  }
}
