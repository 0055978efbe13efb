// High-level events: open-documents, print-documents and quit requests, each carrying
// at most one file, posted as kind-23 events and dispatched to the application's handlers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/windows/IxelWindows.h"

struct EventRecord;

enum : int32_t {
  kAEOpenDocumentsCode = 0x15620001,
  kAEPrintDocumentsCode = 0x15620002,
  kAEQuitCode = 0x15620004,
};
enum : int16_t { kAEHandlerSlots = 4 };
enum : OSErr { errAEBadDescriptor = -1707, errAENoHandler = -1708 };

// A descriptor: the event's 12-byte record (code, file list) or a copied file list.
struct AEDesc {
  OSType descriptorType;
  Handle dataHandle;
};
using AppleEvent = AEDesc;
using AEDescList = AEDesc;
using AEEventHandlerUPP = OSErr (*)(const AppleEvent* event, AppleEvent* reply, long refCon);

// The event record held in dataHandle of an event descriptor.
#pragma pack(push, 1)
struct AEEventData {
  int32_t code;
  Handle files;  // the file record, or null
};
// The file record: the folder's id (16 and 32 bits) and the name.
struct AEFileRecord {
  int16_t folder;
  int32_t folderLong;
  char name[782];
};
#pragma pack(pop)
static_assert(sizeof(AEEventData) == 12);
static_assert(sizeof(AEFileRecord) == 788);

AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerUPP handler);
OSErr AEInstallEventHandler(OSType eventClass, int32_t slot, AEEventHandlerUPP handler,
                            long refCon, Boolean system);
OSErr AERemoveEventHandler(OSType eventClass, int32_t slot, AEEventHandlerUPP handler,
                           Boolean system);

// Posts one high-level event carrying the path (or none); true when posted.
bool PostOpenDocumentEvent(const char* path, int32_t code = kAEOpenDocumentsCode);
// Dispatches the event whose message is a descriptor to its handler and frees it.
OSErr AEProcessEvent(const EventRecord* event);

OSErr AEGetParamDesc(const AppleEvent* event, OSType keyword, OSType type, AEDesc* result);
OSErr AECountItems(const AEDescList* list, int32_t* count);
OSErr AEGetNthPtr(const AEDescList* list, int32_t index, OSType type, OSType* keyword,
                  OSType* typeOut, void* buffer, int32_t size, int32_t* actualSize);
OSErr AEDisposeDesc(AEDesc* desc);

// The file record's full path (folder + name) into buffer; false when it has none.
bool AEFileRecordPath(const AEFileRecord* record, char* buffer, size_t size);
// Takes the oldest queued open-documents event off the event queue, copies its path
// into buffer and frees the event; false when none waits.
bool TakeOpenDocumentPath(char* buffer, size_t size);
// An open-documents event with a file waits in the event queue (it stays there).
bool IsOpenDocumentPending();

// The window's file-drop handler (null: none).
void SetWindowFileDropHandler(WindowPtr window, WindowDropHandler handler);
// Calls the handler, when the window has one, with the window as the current port and the
// mouse in its coordinates; the handler's answer, or -1 without one.
int16_t CallWindowDropHandler(WindowPtr window, int32_t item, const char* path);
// The same for a drop at a global point, asking only whether it would be taken when checkOnly.
int16_t CallWindowDropHandlerAt(WindowPtr window, Point where, int32_t item, const char* path,
                                Boolean checkOnly);
