/*
 * Turns a path and a request code into a queued high-level event, then either dispatches it to an
 * installed handler or gives its path to a caller that polls the queue. PostOpenDocumentEvent
 * builds a descriptor handle that owns a file handle; once posted, both wait until AEProcessEvent
 * or TakeOpenDocumentPath consumes the event and FreeEvent releases them. A handler copies the
 * file record with AEGetParamDesc, reads it through AEGetNthPtr and AEFileRecordPath, and ends
 * with AEDisposeDesc. The window drop calls bypass the queue.
 */
#include "toolkit/windows/IxelHighLevelEvents.h"

#include <cstring>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"
#include "toolkit/platform/IxelDisplayWindow.h"

namespace {

// Stays across resets: installed handlers.
AEEventHandlerUPP gHandlers[kAEHandlerSlots];  // main thread only

AEEventData* EventData(Handle descriptor) {
  return reinterpret_cast<AEEventData*>(*descriptor);
}

// The folder's id in the folder table; the current folder for a bare name.
int32_t FolderIdOf(const char* folder, bool bare) {
  if (bare) {
    int32_t id = 0;
    GetCurrentFolderIDAndPath(nullptr, &id);
    return id;
  }
  // The folder table is searched under the file mutex; an empty folder text stands for the root,
  // as in /x.
  LockFileMutex();
  int32_t id = GetFolderIDForPath(*folder ? folder : "/");
  UnlockFileMutex();
  return id;
}

void FreeEvent(Handle descriptor) {
  AEEventData* data = EventData(descriptor);
  if (data->files) IxelDisposeHandle(data->files);
  data->files = nullptr;
  IxelDisposeHandle(descriptor);
}

}  // namespace

AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerUPP handler) { return handler; }

// Class, refCon and system flag are ignored: the slot picks the handler, a later install replaces
// the earlier one, and dispatch uses slots 1 to 3.
OSErr AEInstallEventHandler(OSType, int32_t slot, AEEventHandlerUPP handler, long, Boolean) {
  if (slot < 0 || slot >= kAEHandlerSlots) return paramErr;
  gHandlers[slot] = handler;
  return noErr;
}

OSErr AERemoveEventHandler(OSType, int32_t slot, AEEventHandlerUPP, Boolean) {
  if (slot < 0 || slot >= kAEHandlerSlots) return paramErr;
  gHandlers[slot] = nullptr;
  return noErr;
}

bool PostOpenDocumentEvent(const char* path, int32_t code) {
  Handle descriptor = IxelNewHandleClear(sizeof(AEEventData), FourCC("Awe1"));
  if (!descriptor) return false;
  if (path && *path) {
    size_t length = strlen(path);
    // The search starts at the second character, so a lone leading slash is handled apart:
    // /a/b.txt splits into /a and b.txt, /x into an empty folder and x.
    const char* slash = strrchr(path + 1, '/');
    if (!slash && path[0] == '/') slash = path;
    const char* name = slash ? slash + 1 : path;
    size_t folderLength = slash ? static_cast<size_t>(slash - path) : 0;
    if (slash && slash > path && slash[-1] == ':') folderLength++;  // D:/x lives in D:/
    // Checked before the copies: the name needs its terminator, so 781 characters is the longest
    // that fits, and strcpy below relies on it.
    if (length - static_cast<size_t>(name - path) >= sizeof(AEFileRecord::name) ||
        folderLength >= kIxelPathBufferSize - 1) {
      IxelErreur("PostOpenDocumentEvent: chemin trop long");
      IxelDisposeHandle(descriptor);
      return false;
    }
    char folder[kIxelPathBufferSize];
    memcpy(folder, path, folderLength);
    folder[folderLength] = 0;
    Handle file = IxelNewHandleClear(sizeof(AEFileRecord), FourCC("Aev3"));
    if (!file) {
      IxelDisposeHandle(descriptor);
      return false;
    }
    AEFileRecord* record = reinterpret_cast<AEFileRecord*>(*file);
    int32_t id = FolderIdOf(folder, slash == nullptr);
    // The 16-bit field may cut the id; AEFileRecordPath looks the folder up by the 32-bit one.
    record->folder = static_cast<int16_t>(id);
    record->folderLong = id;
    strcpy(record->name, name);
    EventData(descriptor)->files = file;
  }
  EventData(descriptor)->code = code;
  // Posting hands the descriptor to the queue; on failure it is still owned here, and both handles
  // are freed.
  if (PostEvent(kHighLevelEvent, reinterpret_cast<uint64_t>(descriptor)) != noErr) {
    FreeEvent(descriptor);
    return false;
  }
  return true;
}

// Past the null test the descriptor is freed on every path, so the same event must not be
// processed twice. The handler's own result is dropped; noErr says that one was called.
OSErr AEProcessEvent(const EventRecord* event) {
  Handle descriptor = event ? reinterpret_cast<Handle>(event->message) : nullptr;
  if (!descriptor) return errAEBadDescriptor;
  HLock(descriptor);
  RaiseDisplayWindow();
  OSErr result = noErr;
  int32_t slot = -1;
  switch (EventData(descriptor)->code) {
    case kAEOpenDocumentsCode: slot = 1; break;
    case kAEPrintDocumentsCode: slot = 2; break;
    case kAEQuitCode: slot = 3; break;
    default: break;
  }
  if (slot < 0) {
    IxelErreur("AEProcessEvent: mauvais descripteur");
    result = errAEBadDescriptor;
  } else if (!gHandlers[slot]) {
    result = errAENoHandler;
  } else {
    AppleEvent message{FourCC("aevt"), descriptor};
    AppleEvent reply{0, nullptr};
    gHandlers[slot](&message, &reply, 0);
  }
  HUnlock(descriptor);
  FreeEvent(descriptor);
  return result;
}

// The result owns a copy that outlives the event and must go to AEDisposeDesc. An event without a
// file gives noErr and a null data handle, which AECountItems reports as 0.
OSErr AEGetParamDesc(const AppleEvent* event, OSType, OSType, AEDesc* result) {
  if (!result) return paramErr;
  result->descriptorType = FourCC("list");
  result->dataHandle = nullptr;
  if (!event || !event->dataHandle) return noErr;
  Handle files = EventData(event->dataHandle)->files;
  if (!files) return noErr;
  Handle copy = IxelHandToHand(files, FourCC("Awe1"));
  if (!copy) return memFullErr;
  result->dataHandle = copy;
  return noErr;
}

OSErr AECountItems(const AEDescList* list, int32_t* count) {
  if (count) *count = list && list->dataHandle ? 1 : 0;
  return noErr;
}

// The index is ignored, as a list holds one record at most. The copy is cut to the smallest of
// record, handle and buffer: size 100 copies and reports 100 bytes.
OSErr AEGetNthPtr(const AEDescList* list, int32_t, OSType type, OSType* keyword, OSType* typeOut,
                  void* buffer, int32_t size, int32_t* actualSize) {
  if (type != FourCC("fss ") || !list || !list->dataHandle) return kFolderNotFoundErr;
  if (keyword) *keyword = FourCC("----");
  if (typeOut) *typeOut = type;
  int32_t n = static_cast<int32_t>(sizeof(AEFileRecord));
  if (IxelGetHandleSize(list->dataHandle) < n) n = IxelGetHandleSize(list->dataHandle);
  if (buffer && size < n) n = size;
  if (buffer && n > 0) memcpy(buffer, *list->dataHandle, static_cast<size_t>(n));
  if (actualSize) *actualSize = n;
  return noErr;
}

OSErr AEDisposeDesc(AEDesc* desc) {
  if (desc && desc->dataHandle) desc->dataHandle = IxelDisposeHandle(desc->dataHandle);
  return noErr;
}

// Folder text and name are joined with no separator added, so the folder text must bring its own
// final slash. A folder id of 0 yields the bare name.
bool AEFileRecordPath(const AEFileRecord* record, char* buffer, size_t size) {
  if (!record || !buffer || size == 0 || !record->name[0]) return false;
  char folder[kIxelPathBufferSize] = "";
  if (record->folderLong) LookupFolderPath(record->folderLong, folder);
  char name[sizeof record->name];
  memcpy(name, record->name, sizeof name);
  name[sizeof name - 1] = 0;
  size_t f = strlen(folder), n = strlen(name);
  // The terminator counts too: 10 and 5 characters need 16 bytes; a smaller buffer is left
  // untouched.
  if (f + n + 1 > size) return false;
  memcpy(buffer, folder, f);
  memcpy(buffer + f, name, n + 1);
  return true;
}

// Each round takes one high-level event; one with another code, no file or a path too long for
// buffer is freed too, and the search goes on.
bool TakeOpenDocumentPath(char* buffer, size_t size) {
  if (!buffer || size == 0) return false;
  EventQueueHeader* queue = GetEvQHdr();
  for (;;) {
    EventRecord event;
    bool found = false;
    for (EvQEl* e = queue->qHead; e; e = e->qLink)
      if (e->evt.what == kHighLevelEvent) found = true;
    if (!found || !GetNextEvent(EventKindMask(kHighLevelEvent), &event, 0)) return false;
    if (event.what != kHighLevelEvent) {  // another kind of the same mask goes back
      PostEventFull(event.what, event.message, event.modifiers, event.when, &event.where);
      return false;
    }
    Handle descriptor = reinterpret_cast<Handle>(event.message);
    if (!descriptor) continue;
    AEEventData* data = EventData(descriptor);
    bool got = data->code == kAEOpenDocumentsCode && data->files &&
               AEFileRecordPath(reinterpret_cast<const AEFileRecord*>(*data->files), buffer, size);
    FreeEvent(descriptor);
    if (got) return true;
  }
}

// Reads the descriptors in place; the queue still owns them, so nothing is freed here.
bool IsOpenDocumentPending() {
  for (EvQEl* e = GetEvQHdr()->qHead; e; e = e->qLink) {
    if (e->evt.what != kHighLevelEvent) continue;
    Handle descriptor = reinterpret_cast<Handle>(e->evt.message);
    if (!descriptor || !*descriptor) continue;
    const AEEventData* data = EventData(descriptor);
    if (data->code == kAEOpenDocumentsCode && data->files) return true;
  }
  return false;
}

// Least form: the platform window is not told whether it accepts drops (toolkit windows have no X
//   window of their own).
void SetWindowFileDropHandler(WindowPtr window, WindowDropHandler handler) {
  if (window) window->dropHandler = handler;
}

int16_t CallWindowDropHandlerAt(WindowPtr window, Point where, int32_t item, const char* path,
                                Boolean checkOnly) {
  if (!window || !window->dropHandler) return -1;
  GrafPtr saved = GetPort(nullptr);
  // GlobalToLocal works on the current port, so the window's port must be set first; the caller's
  // port returns after the handler.
  SetPort(&window->port);
  GlobalToLocal(&where);
  int16_t result = window->dropHandler(window, where, item, path, checkOnly);
  SetPort(saved);
  return result;
}

int16_t CallWindowDropHandler(WindowPtr window, int32_t item, const char* path) {
  Point mouse{0, 0};
  GetMousePosition(&mouse);
  return CallWindowDropHandlerAt(window, mouse, item, path, false);
}
