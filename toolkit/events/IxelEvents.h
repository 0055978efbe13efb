// Event Manager: the queue of Toolbox-style event records, click counting and the
// events made up on request (activate, update, null).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/windows/IxelWindows.h"

enum : uint16_t {
  nullEvent = 0,
  mouseDown = 1,
  mouseUp = 2,
  keyDown = 3,
  keyUp = 4,
  autoKey = 5,
  updateEvt = 6,
  activateEvt = 8,
  osEvt = 15,
  kHighLevelEvent = 23,
};

enum : uint16_t {
  everyEvent = 0xFFFF,
  activeFlag = 0x01,
  btnState = 0x80,
  cmdKey = 0x100,
  shiftKey = 0x200,
  alphaLock = 0x400,
  optionKey = 0x800,
  rightShiftKey = 0x2000,
};

#pragma pack(push, 1)
struct EventRecord {
  uint16_t what;
  uint64_t message;
  uint32_t when;
  Point where;
  uint16_t modifiers;
  int16_t clickCount;
  int16_t clickState;  // -1 held within the double-click time, 1 held past it, 0 released
};
#pragma pack(pop)
static_assert(sizeof(EventRecord) == 24);

struct EvQEl {
  EvQEl* qLink;
  int16_t qType;  // 4 in use, 0 free
  EventRecord evt;
};

struct EventQueueHeader {
  int16_t qFlags;
  EvQEl* qHead;
  EvQEl* qTail;
};

// Room for every key typed while the main thread is busy for a while (a key gives a key-down
// and a key-up); only past that does a new event take the oldest one's place.
constexpr int kEventQueueSize = 1024;

// Mask bit of an event kind: 1 << k up to 15, 1 for 24 and 25, 0x400 for the others.
uint16_t EventKindMask(uint32_t kind);

OSErr PostEvent(uint16_t kind, uint64_t message);
OSErr PostEventFull(uint16_t kind, uint64_t message, uint16_t modifiers, uint32_t when,
                    const Point* where);
// Puts an event just taken from the queue back at its head, so that it is read next, before
// the events queued behind it; a key event gets back the key extra it was handed out with.
OSErr PostEventFront(const EventRecord* event, uint16_t keyExtra);
void FlushEvents(uint16_t removeMask, uint16_t stopMask);
// Takes the keys typed so far (the platform's pending events pumped first) out of the queue,
// oldest first, each with its key extra: at most max; the count taken.
int16_t SetAsideTypedKeys(EventRecord* keys, int16_t max);
// Puts keys set aside back at the head of the queue, in their order, before what came since.
void PutBackTypedKeys(const EventRecord* keys, int16_t count);
// An empty queue, every kind let through, no click counted, no activation pending.
void ResetEventState();
Boolean EventAvail(uint16_t mask, EventRecord* event);
Boolean GetNextEvent(uint16_t mask, EventRecord* event, uint32_t sleep);
void FillEventRecord(uint16_t kind, uint64_t message, EventRecord* event);
void SetEventMask(uint16_t mask);
int16_t GetClickCount();
void GetLastClickWhere(Point* where);
int16_t WaitMouseUpOrHold();
uint16_t GetEventKeyExtra();
void SetEventKeyExtra(uint16_t extra);
uint32_t GetEventTime();

// The windows the next activate events are made for (null for none).
void SetPendingDeactivateWindow(WindowPtr window);
void SetPendingActivateWindow(WindowPtr window);
WindowPtr GetPendingDeactivateWindow();
WindowPtr GetPendingActivateWindow();

// Rest of the set.
OSErr PPostEvent(uint16_t kind, uint64_t message, EvQEl** element);
EventQueueHeader* GetEvQHdr();
Boolean LastClicksWithinDblTime();
Boolean GetUpdateEvent(WindowPtr window, EventRecord* event);
int16_t TakeClickCount();
