// Dialogs built from item lists written in the test, in a resource file of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Bytes.h"
#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "support/ThemeHome.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace dialogtest {

struct Item {
  uint8_t kind;
  Rect rect;
  std::string data;
};

using testsupport::Put16;

// 'DITL' bytes; pad false leaves out the pad byte after odd data.
inline std::vector<uint8_t> Ditl(const std::vector<Item>& items, bool pad = true) {
  std::vector<uint8_t> b;
  Put16(b, static_cast<int32_t>(items.size()) - 1);
  for (const Item& it : items) {
    b.insert(b.end(), 4, 0);
    for (int16_t v : {it.rect.top, it.rect.left, it.rect.bottom, it.rect.right}) Put16(b, v);
    b.push_back(it.kind);
    b.push_back(static_cast<uint8_t>(it.data.size()));
    b.insert(b.end(), it.data.begin(), it.data.end());
    if (pad && (it.data.size() & 1)) b.push_back(0);
  }
  return b;
}

// 'DLOG' bytes: bounds (50, 60, 150, 260), procedure 5, the item list ditl and the title.
inline std::vector<uint8_t> Dlog(int16_t ditl, const std::string& title) {
  std::vector<uint8_t> b;
  for (int16_t v : {50, 60, 150, 260, 5}) Put16(b, v);
  b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, 0});
  Put16(b, ditl);
  b.push_back(static_cast<uint8_t>(title.size()));
  b.insert(b.end(), title.begin(), title.end());
  return b;
}

inline Handle HandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// A shown dialog at (100, 100) of 300 x 200 over the items; selected.
inline DialogPtr Open(const std::vector<Item>& items) {
  const Rect bounds{100, 100, 300, 400};
  DialogPtr d = NewDialog(nullptr, &bounds, "Test", true, 5, kInFront, false, nullptr, HandleOf(Ditl(items)));
  if (d != nullptr) IxelSelectWindow(&d->window);
  return d;
}

inline EventRecord Key(uint8_t character, uint8_t code = 0, uint16_t modifiers = 0) {
  EventRecord e{};
  e.what = keyDown;
  e.message = static_cast<uint64_t>(code) << 8 | character;
  e.modifiers = static_cast<uint16_t>(activeFlag | modifiers);
  e.when = TickCount();
  return e;
}

// A resource file of the test's own, current while the object lives.
struct ResourceFile {
  testsupport::TempFolder folder;
  int16_t ref = -1;
  ResourceFile() {
    const std::string path = folder.File("dialogs.rsr");
    if (CreateResFile(path.c_str()) == 0) ref = OpenResFile(path.c_str());
  }
  ~ResourceFile() {
    if (ref > 0) CloseResFile(ref);
  }
  void Add(const char (&type)[5], int16_t id, const std::vector<uint8_t>& bytes) {
    AddResource(HandleOf(bytes), FourCC(type), id, "");
  }
};

// Each modal turn with an empty queue posts the next of a list of events.
struct EventScript {
  std::vector<EventRecord> events;
  size_t next = 0;
  static void Source(DialogPtr, void* user) {
    auto* s = static_cast<EventScript*>(user);
    if (s->next >= s->events.size()) {
      // A script that ran out presses Escape, so that a failing test ends.
      if (s->next++ == s->events.size()) ADD_FAILURE() << "the modal loop asked for more events";
      PostEventFull(keyDown, 0x351B, activeFlag, TickCount(), nullptr);
      return;
    }
    const EventRecord& e = s->events[s->next++];
    PostEventFull(e.what, e.message, e.modifiers, TickCount(), &e.where);
  }
  EventScript(std::vector<EventRecord> list) : events(std::move(list)) { SetModalEventSource(Source, this); }
  ~EventScript() { SetModalEventSource(nullptr, nullptr); }
};

// A test with a current drawing port and one dialog, disposed at the end.
class DialogTest : public ::testing::Test {
 protected:
  testsupport::CurrentDrawingPort port;
  DialogPtr dialog = nullptr;
  void TearDown() override { DisposeDialog(dialog); }
};

// The theme fonts of testsupport::ThemeFontsHome and one dialog, disposed at the end.
class ThemeFontsTest : public testsupport::ThemeFontsHome {
 protected:
  void TearDown() override {
    DisposeDialog(dialog);
    ThemeFontsHome::TearDown();
  }
  DialogPtr dialog = nullptr;
};

}  // namespace dialogtest
