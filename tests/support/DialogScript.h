// Dialogs in tests: a script that drives modal dialogs through the event queue (before each
// wait it names the item to click next; an answer of 0 or less presses Escape), and small
// dialogs of user items.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformInput.h"

typedef int16_t (*DialogScript)(DialogPtr dialog, void* user);

namespace testsupport::dialogscript {
inline DialogScript gScript = nullptr;
inline void* gUser = nullptr;
inline void Source(DialogPtr dialog, void*) {
  if (gScript == nullptr) return;
  const int16_t item = gScript(dialog, gUser);
  if (item > 0) PostDialogItemClick(dialog, item);
  else PostEventFull(keyDown, 0x351B, activeFlag, TickCount(), nullptr);
}
}  // namespace testsupport::dialogscript

// Null stops driving the dialogs.
inline void SetDialogScript(DialogScript script, void* user) {
  testsupport::dialogscript::gScript = script;
  testsupport::dialogscript::gUser = user;
  SetModalEventSource(script != nullptr ? testsupport::dialogscript::Source : nullptr, nullptr);
}

namespace testsupport {

// Steps of a scripted dialog: an action on the open dialog, then the item to click; past the
// last step the script clicks item 2 (Cancel).
struct PasDialogue {
  int16_t item;
  std::function<void(DialogPtr)> avant;
};
struct ScriptDialogue {
  std::vector<PasDialogue> pas;
  size_t pos = 0;
};
inline int16_t JoueScriptDialogue(DialogPtr d, void* user) {
  ScriptDialogue* s = static_cast<ScriptDialogue*>(user);
  if (s->pos >= s->pas.size()) return 2;
  PasDialogue& p = s->pas[s->pos++];
  if (p.avant) p.avant(d);
  return p.item;
}

// Every dialog answered with one fixed item while it lives (count: the dialogs answered); the
// user's events again after.
struct FixedDialogAnswer {
  int16_t item;
  int count = 0;
  explicit FixedDialogAnswer(int16_t answer) : item(answer) { SetDialogScript(Answer, this); }
  ~FixedDialogAnswer() { SetDialogScript(nullptr, nullptr); }
  FixedDialogAnswer(const FixedDialogAnswer&) = delete;
  FixedDialogAnswer& operator=(const FixedDialogAnswer&) = delete;
  static int16_t Answer(DialogPtr, void* user) {
    auto* self = static_cast<FixedDialogAnswer*>(user);
    ++self->count;
    return self->item;
  }
};

// Keys typed into the next edit field typed in place: the text's characters, then the ending
// character (13 Return, 9 Tab, 27 Escape).
inline void PostFieldKeys(const char* text, uint8_t end = 13) {
  for (const char* c = text; c != nullptr && *c != 0; ++c)
    PostEventFull(keyDown, static_cast<uint8_t>(*c), 0, TickCount(), nullptr);
  PostEventFull(keyDown, end == 27 ? 0x351Bu : end, 0, TickCount(), nullptr);
}

// A shown dialog of `count` user items with empty rectangles.
inline DialogPtr DialogOfUserItems(int16_t count) {
  std::vector<uint8_t> ditl = {static_cast<uint8_t>((count - 1) >> 8), static_cast<uint8_t>(count - 1)};
  for (int16_t i = 0; i < count; i++) ditl.insert(ditl.end(), 14, 0);
  Handle items = IxelNewHandle(static_cast<int32_t>(ditl.size()), FourCC("test"));
  std::memcpy(*items, ditl.data(), ditl.size());
  const Rect bounds{40, 40, 340, 540};
  DialogPtr d = NewDialog(nullptr, &bounds, "", true, 5, kInFront, false, nullptr, items);
  IxelSelectWindow(&d->window);
  return d;
}

// The UTF-8 text of an item, empty when it has no handle.
inline std::string DialogItemText(DialogPtr d, int16_t item) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect r;
  GetDialogItem(d, item, &kind, &handle, &r);
  char text[4096] = "";
  if (handle) GetDialogItemTextUTF8(handle, text);
  return text;
}

// A point from its horizontal and vertical coordinates.
inline Point PointHV(int32_t h, int32_t v) { return Point{static_cast<int16_t>(v), static_cast<int16_t>(h)}; }

// A local point of the dialog in global coordinates.
inline Point PointGlobalDialogue(DialogPtr d, Point local) {
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&d->window.port);
  LocalToGlobal(&local);
  SetPort(avant);
  return local;
}

// The mouse over a local point of the dialog with the modifiers, the button up.
inline void SourisSurDialogue(DialogPtr d, Point local, uint16_t modifiers = 0) {
  UpdatePlatformInputState(modifiers, PointGlobalDialogue(d, local), 0);
}

// The mouse over the item's centre, where a posted click lands for code that reads the mouse.
inline void SourisSurItem(DialogPtr d, int16_t item) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect r{};
  GetDialogItem(d, item, &kind, &handle, &r);
  SourisSurDialogue(d, Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)});
}

// Moves an item (and its control) to a rectangle.
inline void SetItemRect(DialogPtr d, int16_t item, Rect rect) {
  int16_t kind = 0;
  Handle handle = nullptr;
  GetDialogItem(d, item, &kind, &handle, nullptr);
  SetDialogItem(d, item, kind, handle, &rect);
}

}  // namespace testsupport
