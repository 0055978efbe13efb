#include "toolkit/events/IxelCarbonEvents.h"

#include <map>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The data of one handler item of a target.
struct HandlerItem {
  EventHandlerProc proc;
  void* user;
};

struct DeferredEvent {
  DeferredEvent* next;
  EventHandlerProc proc;
  void* user;
  EventDescriptor descriptor;
  Collection parameters;
};

// Stays across resets: events deferred by their senders.
DeferredEvent* gHead = nullptr;
DeferredEvent* gTail = nullptr;

// Menu records have no room for a target: the targets are kept here by menu.
std::map<MenuRecord*, Collection>& MenuTargets() {
  // Stays across resets: the menus' handlers, installed by the program.
  static auto* targets = new std::map<MenuRecord*, Collection>;
  return *targets;
}

void FreeEntry(DeferredEvent* e) {
  DisposeCollection(e->parameters);
  IxelDisposePtr(reinterpret_cast<Ptr>(e));
}

DeferredEvent* TakeFirst() {
  AcquireLock(kLockEvents);
  DeferredEvent* e = gHead;
  if (e) {
    gHead = e->next;
    if (!gHead) gTail = nullptr;
  }
  ReleaseLock(kLockEvents);
  return e;
}

}  // namespace

OSStatus EmptyEventCollection(Collection collection) {
  EmptyCollection(collection);
  return noErr;
}

EventTargetRef GetWindowEventTarget(IxelWindowRecord* window) {
  return window ? window->properties : nullptr;
}

EventTargetRef GetMenuEventTarget(MenuRecord* menu) {
  if (!menu) return nullptr;
  Collection& target = MenuTargets()[menu];
  if (!target) target = NewCollection();
  return target;
}

EventTargetRef FindMenuEventTarget(MenuRecord* menu) {
  auto it = MenuTargets().find(menu);
  return it == MenuTargets().end() ? nullptr : it->second;
}

void DisposeMenuEventTarget(MenuRecord* menu) {
  auto it = MenuTargets().find(menu);
  if (it == MenuTargets().end()) return;
  DisposeCollection(it->second);
  MenuTargets().erase(it);
}

OSStatus InstallEventHandler(EventTargetRef target, EventHandlerProc handler, uint32_t count,
                             const EventTypeSpec* types, void* user, EventTargetRef* reference) {
  if (reference) *reference = nullptr;
  if (!target) return paramErr;
  const HandlerItem item{handler, user};
  for (uint32_t i = 0; types && i < count; ++i)
    AddCollectionItem(target, types[i].eventClass, static_cast<int32_t>(types[i].eventKind), sizeof item, &item);
  if (reference) *reference = target;
  return noErr;
}

OSStatus RemoveEventTypesFromHandler(EventTargetRef target, uint32_t count, const EventTypeSpec* types) {
  for (uint32_t i = 0; target && types && i < count; ++i)
    RemoveCollectionItem(target, types[i].eventClass, static_cast<int32_t>(types[i].eventKind));
  return noErr;
}

OSStatus GetEventParameter(Collection parameters, OSType name, OSType type, OSType* actualType,
                           uint32_t size, uint32_t* actualSize, void* data) {
  // A zero size would read as "no limit" to the collection: nothing is copied then.
  int32_t limit = size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(size);
  int32_t found = limit;
  OSErr err = GetCollectionItem(parameters, name, static_cast<int32_t>(type), &found,
                                limit > 0 ? data : nullptr);
  if (err != noErr) {
    if (actualSize) *actualSize = 0;
    return err;
  }
  if (actualType) *actualType = type;
  if (actualSize) *actualSize = static_cast<uint32_t>(found);
  return noErr;
}

OSStatus PostDeferredEvent(const EventDescriptor* event, Collection parameters) {
  if (!event || !event->target) return eventNotHandledErr;
  HandlerItem item{};
  int32_t size = sizeof item;
  if (GetCollectionItem(event->target, event->eventClass, static_cast<int32_t>(event->eventKind), &size,
                        &item) != noErr ||
      size != static_cast<int32_t>(sizeof item) || !item.proc)
    return eventNotHandledErr;
  auto* e = reinterpret_cast<DeferredEvent*>(IxelNewPtrClear(sizeof(DeferredEvent), FourCC("acr2")));
  if (!e) return memFullErr;
  e->proc = item.proc;
  e->user = item.user;
  e->descriptor = *event;
  e->parameters = CopyCollection(parameters, nullptr);
  if (parameters && !e->parameters) {
    IxelDisposePtr(reinterpret_cast<Ptr>(e));
    return memFullErr;
  }
  AcquireLock(kLockEvents);
  if (gTail) gTail->next = e;
  else gHead = e;
  gTail = e;
  ReleaseLock(kLockEvents);
  return noErr;
}

OSStatus RunDeferredEventCallbacks() {
  while (DeferredEvent* e = TakeFirst()) {
    e->proc(&e->descriptor, e->parameters, e->user);
    FreeEntry(e);
  }
  return noErr;
}

void RemoveDeferredEvents(void* object) {
  AcquireLock(kLockEvents);
  DeferredEvent* kept = nullptr;
  DeferredEvent* keptTail = nullptr;
  DeferredEvent* e = gHead;
  while (e) {
    DeferredEvent* next = e->next;
    if (e->descriptor.object == object) {
      FreeEntry(e);
    } else {
      e->next = nullptr;
      if (keptTail) keptTail->next = e;
      else kept = e;
      keptTail = e;
    }
    e = next;
  }
  gHead = kept;
  gTail = keptTail;
  ReleaseLock(kLockEvents);
}

int32_t CountDeferredEvents() {
  AcquireLock(kLockEvents);
  int32_t n = 0;
  for (DeferredEvent* e = gHead; e; e = e->next) ++n;
  ReleaseLock(kLockEvents);
  return n;
}

OSStatus CarbonEventNoOp() { return noErr; }
OSStatus CarbonEventNoOpToo() { return noErr; }
OSStatus CarbonEventUnsupported() { return paramErr; }
