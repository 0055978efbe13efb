// Carbon-style events: handlers installed on the event target of a window or a menu (a
// collection), parameters read by name and type, and events posted by the platform layer
// queued until the next GetNextEvent.
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"

struct IxelWindowRecord;
struct MenuRecord;

typedef Collection EventTargetRef;

// What the sender says about an event.
struct EventDescriptor {
  void* object;           // the window or menu the event concerns
  EventTargetRef target;
  OSType eventClass;
  uint32_t eventKind;
};

// handler(descriptor, parameters, user data); the result is ignored.
typedef OSStatus (*EventHandlerProc)(const EventDescriptor* event, Collection parameters, void* user);

struct EventTypeSpec {
  OSType eventClass;
  uint32_t eventKind;
};

enum : OSStatus { eventNotHandledErr = -9874 };

// Event classes and parameters the platform layer uses.
constexpr OSType kEventClassMouse = 0x6D6F7573;  // 'mous'
constexpr OSType kEventClassMenu = 0x6D656E75;   // 'menu'
constexpr uint32_t kEventMouseWheelMoved = 10;
constexpr uint32_t kEventMenuTracked = 6;

// Empties the collection like EmptyCollection; 0.
OSStatus EmptyEventCollection(Collection collection);

// Null for a null window or menu. A menu's target is made on first use and lives until
// DisposeMenuEventTarget.
EventTargetRef GetWindowEventTarget(IxelWindowRecord* window);
EventTargetRef GetMenuEventTarget(MenuRecord* menu);
// The menu's target when one was made, else null.
EventTargetRef FindMenuEventTarget(MenuRecord* menu);
void DisposeMenuEventTarget(MenuRecord* menu);

// One handler per (class, kind) per target: installing again replaces it. -50 for a null
// target (reference then null); reference receives the target.
OSStatus InstallEventHandler(EventTargetRef target, EventHandlerProc handler, uint32_t count,
                             const EventTypeSpec* types, void* user, EventTargetRef* reference);
OSStatus RemoveEventTypesFromHandler(EventTargetRef target, uint32_t count, const EventTypeSpec* types);

// Reads at most size bytes of the parameter (name, type); the Collection Manager's result.
OSStatus GetEventParameter(Collection parameters, OSType name, OSType type, OSType* actualType,
                           uint32_t size, uint32_t* actualSize, void* data);

// Queues the event with its handler and a copy of the parameters; -9874 when the
// descriptor is null or its target has no handler for the event.
OSStatus PostDeferredEvent(const EventDescriptor* event, Collection parameters);
// Delivers every queued event (also those queued by a handler meanwhile); 0.
OSStatus RunDeferredEventCallbacks();
// Drops the queued events of a window or menu that goes away.
void RemoveDeferredEvents(void* object);
int32_t CountDeferredEvents();

// Entry points of the interface with nothing to do here.
OSStatus CarbonEventNoOp();
OSStatus CarbonEventNoOpToo();
OSStatus CarbonEventUnsupported();
