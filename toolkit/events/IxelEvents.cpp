#include "toolkit/events/IxelEvents.h"

#include <cstdlib>
#include <cstring>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/platform/IxelPlatformMemory.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

constexpr int16_t kElementInUse = 4;
constexpr int16_t kElementFree = 0;

struct ClickState {
  int16_t runningCount = 0;
  int16_t reportedCount = 0;
  int16_t state = 0;
  uint32_t lastDownTime = 0;
  Point lastDownWhere{0, 0};
  uint32_t previousClickTime = 0;
  uint32_t lastClickTime = 0;
  bool counting = false;
};

// Stays across resets: the queue's storage.
EvQEl gPool[kEventQueueSize];
EventQueueHeader gQueue{0, nullptr, nullptr};
uint16_t gSystemEventMask = 0xFFFF;
uint16_t gKeyExtra = 0;
ClickState gClicks;
WindowPtr gPendingDeactivate = nullptr;
WindowPtr gPendingActivate = nullptr;
std::atomic<bool> gLockCreated{false};

void DestroyLock0() {
  if (gLockCreated) {
    // The timer thread's tick takes lock 0 too: it must be gone first.
    StopTimerThread();
    DestroyLock(0);
    gLockCreated = false;
  }
}

void TakeLock0() { AcquireLockForUser(gLockCreated, kLockEvents, DestroyLock0); }

void ReleaseLock0() { ReleaseLock(0); }

void CountClicks(EventRecord* event) {
  ClickState& c = gClicks;
  int16_t count = 0;
  if (c.lastDownTime + GetDblTime() < event->when) {
    c.runningCount = 0;
    c.lastDownTime = 0;
    if (c.state == -1) c.state = 1;
  } else {
    int dv = abs(event->where.v - c.lastDownWhere.v);
    int dh = abs(event->where.h - c.lastDownWhere.h);
    if ((dv > dh ? dv : dh) < 5) {
      count = c.runningCount;
    } else {
      c.runningCount = 0;
      c.lastDownTime = 0;
    }
  }
  if (event->what == mouseDown) {
    c.runningCount = c.reportedCount = event->clickCount = static_cast<int16_t>(count + 1);
    event->clickState = -1;
    c.lastDownTime = event->when;
    c.lastDownWhere = event->where;
    c.state = -1;
  } else {
    event->clickCount = count;
    event->clickState = c.state;
    if (event->what == mouseUp) c.state = 0;
  }
}

void CountClicksOnce(EventRecord* event) {
  if (gClicks.counting) return;
  gClicks.counting = true;
  CountClicks(event);
  gClicks.counting = false;
}

uint16_t GeneratedModifiers() {
  uint16_t modifiers = GetCurrentKeyModifiers();
  int16_t buttons = QueryMouseButtons();
  if (buttons != 0)
    modifiers |= btnState;
  else
    modifiers &= static_cast<uint16_t>(~btnState);
  if (buttons == 2) modifiers |= optionKey;
  return modifiers | activeFlag;
}

void FillGenerated(uint16_t kind, uint64_t message, EventRecord* event) {
  event->what = kind;
  event->message = message;
  event->when = GetEventTime();
  GetMousePosition(&event->where);
  event->modifiers = GeneratedModifiers();
  event->clickCount = 0;
  event->clickState = 0;
}

// Takes a free element (or the oldest queued one) and appends it; lock 0 held.
EvQEl* TakeElement() {
  EvQEl* element = nullptr;
  for (EvQEl& e : gPool) {
    if (e.qType != kElementInUse) {
      element = &e;
      break;
    }
  }
  if (element == nullptr) {
    element = gQueue.qHead;
    gQueue.qHead = element->qLink;
    if (gQueue.qHead == nullptr) gQueue.qTail = nullptr;
  }
  element->qType = kElementInUse;
  element->qLink = nullptr;
  if (gQueue.qTail != nullptr)
    gQueue.qTail->qLink = element;
  else
    gQueue.qHead = element;
  gQueue.qTail = element;
  return element;
}

// Moves the element just appended to the head of the queue; lock 0 held.
void MoveTailToHead(EvQEl* element) {
  if (gQueue.qHead == element) return;
  EvQEl* prev = gQueue.qHead;
  while (prev != nullptr && prev->qLink != element) prev = prev->qLink;
  if (prev == nullptr) return;
  prev->qLink = element->qLink;
  if (gQueue.qTail == element) gQueue.qTail = prev;
  element->qLink = gQueue.qHead;
  gQueue.qHead = element;
}

// Unlinks an element; lock 0 held.
void Unlink(EvQEl* element) {
  EvQEl* prev = nullptr;
  for (EvQEl* e = gQueue.qHead; e != nullptr; prev = e, e = e->qLink) {
    if (e != element) continue;
    if (prev != nullptr)
      prev->qLink = e->qLink;
    else
      gQueue.qHead = e->qLink;
    if (gQueue.qTail == e) gQueue.qTail = prev;
    break;
  }
  element->qLink = nullptr;
  element->qType = kElementFree;
}

// The time of a posted mouse-down becomes the last click time.
void NoteClickTime(uint16_t kind) {
  uint32_t now = TickCount();
  if (kind == mouseDown) {
    gClicks.previousClickTime = gClicks.lastClickTime;
    gClicks.lastClickTime = now;
  }
}

OSErr Post(uint16_t kind, uint64_t message, EvQEl** out) {
  kind %= 128;
  if ((EventKindMask(kind) & gSystemEventMask) == 0) return 1;
  NoteClickTime(kind);
  TakeLock0();
  EvQEl* element = TakeElement();
  FillGenerated(kind, message, &element->evt);
  CountClicksOnce(&element->evt);
  if (out != nullptr) *out = element;
  ReleaseLock0();
  return 0;
}

// Chooses the event for a mask; lock 0 held. Returns the queue element, or null with
// the record filled when the event was made up.
EvQEl* Select(uint16_t mask, EventRecord* event) {
  if (mask & EventKindMask(activateEvt)) {
    WindowPtr window = gPendingDeactivate != nullptr ? gPendingDeactivate : gPendingActivate;
    if (window != nullptr) {
      FillGenerated(activateEvt, reinterpret_cast<uintptr_t>(window), event);
      CountClicksOnce(event);
      if (window == gPendingDeactivate) event->modifiers &= static_cast<uint16_t>(~activeFlag);
      return nullptr;
    }
    EvQEl* firstActivate = nullptr;
    for (EvQEl* e = gQueue.qHead; e != nullptr; e = e->qLink) {
      if (e->evt.what != activateEvt) continue;
      if ((e->evt.modifiers & activeFlag) == 0) {
        *event = e->evt;
        return e;
      }
      if (firstActivate == nullptr) firstActivate = e;
    }
    if (firstActivate != nullptr) {
      *event = firstActivate->evt;
      return firstActivate;
    }
  }
  for (EvQEl* e = gQueue.qHead; e != nullptr; e = e->qLink) {
    if ((EventKindMask(e->evt.what) & mask) == 0) continue;
    *event = e->evt;
    if (event->what == keyDown || event->what == autoKey) {
      gKeyExtra = static_cast<uint16_t>(event->message >> 16);
      event->message &= 0xFFFF;
    }
    return e;
  }
  if (mask & EventKindMask(autoKey)) {
    int32_t key = GetAutoRepeatKey();
    if (key >= 0) {
      FillGenerated(autoKey, static_cast<uint64_t>(key), event);
      CountClicksOnce(event);
      return nullptr;
    }
  }
  if ((mask & EventKindMask(updateEvt)) && GetUpdateEvent(nullptr, event)) return nullptr;
  FillGenerated(nullEvent, 0, event);
  CountClicksOnce(event);
  return nullptr;
}

}  // namespace

uint16_t EventKindMask(uint32_t kind) {
  if (kind <= 15) return static_cast<uint16_t>(1u << kind);
  if (kind == 24 || kind == 25) return 1;
  return 0x400;
}

OSErr PostEvent(uint16_t kind, uint64_t message) { return Post(kind, message, nullptr); }

OSErr PPostEvent(uint16_t kind, uint64_t message, EvQEl** element) {
  return Post(kind, message, element);
}

OSErr PostEventFull(uint16_t kind, uint64_t message, uint16_t modifiers, uint32_t when,
                    const Point* where) {
  NoteClickTime(kind);
  TakeLock0();
  EvQEl* element = TakeElement();
  EventRecord& event = element->evt;
  FillGenerated(kind, message, &event);
  event.modifiers = modifiers;
  event.when = when;
  if (where != nullptr) event.where = *where;
  // Counted once, on the values as given.
  CountClicksOnce(&event);
  ReleaseLock0();
  return 0;
}

OSErr PostEventFront(const EventRecord* event, uint16_t keyExtra) {
  if (event == nullptr) return 1;
  TakeLock0();
  EvQEl* element = TakeElement();
  element->evt = *event;
  if (event->what == keyDown || event->what == autoKey)
    element->evt.message = (event->message & 0xFFFF) | (uint64_t{keyExtra} << 16);
  MoveTailToHead(element);
  ReleaseLock0();
  return 0;
}

void FlushEvents(uint16_t removeMask, uint16_t stopMask) {
  TakeLock0();
  EvQEl* e = gQueue.qHead;
  while (e != nullptr) {
    EvQEl* next = e->qLink;
    uint16_t kind = e->evt.what;
    if (kind <= 15) {
      uint16_t bit = EventKindMask(kind);
      if (bit & stopMask) break;
      if (bit & removeMask) Unlink(e);
    }
    e = next;
  }
  ReleaseLock0();
}

int16_t SetAsideTypedKeys(EventRecord* keys, int16_t max) {
  if (keys == nullptr || max <= 0) return 0;
  PlatformPumpEvents();
  int16_t n = 0;
  TakeLock0();
  EvQEl* e = gQueue.qHead;
  while (e != nullptr && n < max) {
    EvQEl* next = e->qLink;
    const uint16_t kind = e->evt.what;
    if (kind == keyDown || kind == keyUp || kind == autoKey) {
      keys[n++] = e->evt;
      Unlink(e);
    }
    e = next;
  }
  ReleaseLock0();
  return n;
}

void PutBackTypedKeys(const EventRecord* keys, int16_t count) {
  if (keys == nullptr) return;
  TakeLock0();
  for (int16_t i = count; i-- > 0;) {
    EvQEl* element = TakeElement();
    element->evt = keys[i];
    MoveTailToHead(element);
  }
  ReleaseLock0();
}

Boolean EventAvail(uint16_t mask, EventRecord* event) {
  PlatformPumpEvents();
  EventRecord local;
  if (event == nullptr) event = &local;
  TakeLock0();
  Select(mask, event);
  ReleaseLock0();
  return event->what != nullEvent;
}

Boolean GetNextEvent(uint16_t mask, EventRecord* event, uint32_t) {
  PlatformPumpEvents();
  EventRecord local;
  if (event == nullptr) event = &local;
  TakeLock0();
  RunDeferredEventCallbacks();
  EvQEl* element = Select(mask, event);
  if (element != nullptr) Unlink(element);
  if (event->what == activateEvt) {
    if (event->modifiers & activeFlag)
      gPendingActivate = nullptr;
    else
      gPendingDeactivate = nullptr;
  }
  ReleaseLock0();
  if (event->what == nullEvent) {
    IdleNullEvent(event);
    return false;
  }
  return true;
}

void FillEventRecord(uint16_t kind, uint64_t message, EventRecord* event) {
  if (event == nullptr) return;
  FillGenerated(kind, message, event);
  CountClicksOnce(event);
}

void SetEventMask(uint16_t mask) { gSystemEventMask = mask; }

void ResetEventState() {
  FlushEvents(everyEvent, 0);
  gSystemEventMask = 0xFFFF;
  gKeyExtra = 0;
  gClicks = ClickState{};
  gPendingDeactivate = gPendingActivate = nullptr;
}

int16_t GetClickCount() { return gClicks.reportedCount; }

int16_t TakeClickCount() {
  int16_t count = gClicks.reportedCount;
  gClicks.reportedCount = 0;
  return count;
}

void GetLastClickWhere(Point* where) {
  if (where != nullptr) *where = gClicks.lastDownWhere;
}

int16_t WaitMouseUpOrHold() {
  for (;;) {
    EventRecord event;
    FillGenerated(nullEvent, 0, &event);
    CountClicksOnce(&event);
    if (gClicks.state != -1) return gClicks.state == 1 ? 1 : 0;
    PlatformPumpEvents();
    QueryMouseButtons();
  }
}

uint16_t GetEventKeyExtra() { return gKeyExtra; }
void SetEventKeyExtra(uint16_t extra) { gKeyExtra = extra; }

uint32_t GetEventTime() {
  uint32_t ticks = GetPlatformEventTime();
  return ticks != 0 ? ticks : TickCount();
}

void SetPendingDeactivateWindow(WindowPtr window) { gPendingDeactivate = window; }
void SetPendingActivateWindow(WindowPtr window) { gPendingActivate = window; }
WindowPtr GetPendingDeactivateWindow() { return gPendingDeactivate; }
WindowPtr GetPendingActivateWindow() { return gPendingActivate; }

EventQueueHeader* GetEvQHdr() { return &gQueue; }

Boolean LastClicksWithinDblTime() {
  return gClicks.lastClickTime - gClicks.previousClickTime <= GetDblTime();
}

Boolean GetUpdateEvent(WindowPtr window, EventRecord* event) {
  WindowPtr found = nullptr;
  if (window != nullptr) {
    if (!RgnIsEmpty(window->updateRegion)) found = window;
  } else {
    for (WindowPtr w = FrontWindow(); w != nullptr; w = w->nextWindow) {
      if (w->visible && !RgnIsEmpty(w->updateRegion)) {
        found = w;
        break;
      }
    }
  }
  if (found == nullptr || event == nullptr) return found != nullptr;
  FillGenerated(updateEvt, reinterpret_cast<uintptr_t>(found), event);
  CountClicksOnce(event);
  return true;
}
