/*
 * Builds dialogs from DLOG and DITL resources, keeps the numbered list of their items, and reads
 * and writes item texts, values and rectangles. GetNewDialog parses and places the template, then
 * MakeDialog opens the window and AppendDialogItemList turns DITL records into controls with one
 * DialogItemEntry apiece. Item numbers are 1-based positions in the itemList handle, so inserting
 * or removing entries must also shift focusItem, defaultItem and cancelItem. A dialog has a single
 * edit record that borrows the text handle of a field and must be detached before that text goes
 * away. Parameter texts, layout direction, outside-click procedure and pending placement are
 * shared by all dialogs. Dialogs with callbacks have a longer record, which is read only after a
 * registry lookup.
 */
#include "toolkit/dialogs/IxelDialogs.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/controls/ControlsInternal.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/dialogs/DialogsInternal.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/sound/IxelBeep.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// The cast back to 16 bits restores the sign: bytes FF FE read as -2. Callers that need the
// unsigned value cast the result again.
int16_t Be16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
// Each high byte is widened to uint32_t before its shift, because shifting a byte of 80 or more
// left by 24 would not fit a signed int.
int32_t Be32(const uint8_t* p) {
  return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                              (static_cast<uint32_t>(p[2]) << 8) | p[3]);
}
Rect BeRect(const uint8_t* p) { return Rect{Be16(p), Be16(p + 2), Be16(p + 4), Be16(p + 6)}; }

// The four texts are held as zero-ended UTF-8, whatever encoding ParamText was given, so one takes
// at most 254 bytes plus its zero.
char gParamTexts[4][255];
Boolean gRightToLeft = false;
DialogOutsideClickProc gOutsideClick = DefaultOutsideClickSound;
// A one-time request: PlaceDialogRect clears it on every call that has a rectangle, whether or not
// it could be used, and CloseDialog drops it when the window it names is closing.
WindowPtr gPlacementWindow = nullptr;
int16_t gPlacementH = 0;
int16_t gPlacementV = 0;

// One less than the 255 bytes that callers of GetDialogItemText must provide, which leaves room
// for the ending zero.
constexpr int32_t kMaxItemText = 254;

// The dialogs IxelOuvreDialogueAcc made: only their records are long enough to hold a marker.
// Stays across resets: the dialogs belong to whoever opened them.
std::vector<DialogPtr> gCallbackDialogs;

// Has no effect for a dialog that was never registered. CloseDialog calls it so that a later
// dialog at the same address is not taken for one with callbacks.
void ForgetCallbackDialog(DialogPtr d) {
  gCallbackDialogs.erase(std::remove(gCallbackDialogs.begin(), gCallbackDialogs.end(), d), gCallbackDialogs.end());
}

// The count is not stored anywhere: it follows from the size of the handle, so the list must
// always be resized by whole entries. A null dialog or list counts as empty, which lets
// GetDialogItemEntry accept a null dialog.
int32_t EntryCount(DialogPtr d) {
  if (d == nullptr || d->itemList == nullptr) return 0;
  return IxelGetHandleSize(d->itemList) / static_cast<int32_t>(sizeof(DialogItemEntry));
}

// A handle passes by its size alone: it must be exactly one ControlRecord long. The text routines
// use this to turn away handles of other lengths before they read any control field.
bool IsControlHandle(Handle h) {
  return h != nullptr && *h != nullptr && IxelGetHandleSize(h) == static_cast<int32_t>(sizeof(ControlRecord));
}

// Stores text as the control's 'cfst' and interface-encoded 'text' data.
void StoreControlText(ControlHandle c, const char* utf8) {
  CFStringRef s = CFStringCreateWithUTF8(utf8);
  SetControlData(c, 0, FourCC("cfst"), sizeof s, &s);
  if (s != nullptr) CFRelease(s);
  int32_t count = 0;
  void* native = ConvertFromUTF8(utf8, InterfaceEncoding(), &count);
  // When the text cannot be converted, the 'text' data is set to empty, so the former text does
  // not stay behind next to the new 'cfst'.
  if (native != nullptr) {
    SetControlData(c, 0, FourCC("text"), count, native);
    ReleaseConvertedString(native);
  } else {
    SetControlData(c, 0, FourCC("text"), 0, nullptr);
  }
}

// Bytes of a DITL text in UTF-8: UTF-8 after the mark EF BB BF, else the interface encoding.
std::string DitlTextUTF8(const uint8_t* data, int32_t length) {
  // The length is tested first, so a text of one or two bytes is not read past its end. The bytes
  // EF BB BF 41 with length 4 give "A".
  if (length >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
    return std::string(reinterpret_cast<const char*>(data + 3), static_cast<size_t>(length - 3));
  // The copy gives the text an ending zero, which DITL data lacks: the next item's bytes may
  // follow it directly.
  std::string raw(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  char* utf8 = ConvertToUTF8(raw.c_str(), InterfaceEncoding(), length);
  if (utf8 == nullptr) return std::string();
  std::string out(utf8);
  ReleaseConvertedString(utf8);
  return out;
}

// Cuts UTF-8 text to at most n bytes without splitting a character.
void CutUTF8(std::string* s, size_t n) {
  if (s->size() <= n) return;
  // Steps back while the first byte to be dropped is a continuation byte. For "abé" (61 62 C3 A9)
  // and n = 3, byte 3 is A9, so end goes to 2, where C3 starts a character, and "ab" is kept.
  size_t end = n;
  while (end > 0 && (static_cast<unsigned char>((*s)[end]) & 0xC0) == 0x80) end--;
  s->resize(end);
}

void SetHandleBytes(Handle h, const void* bytes, int32_t n) {
  // Success is judged by reading the size back. If the handle could not take the new length, no
  // bytes are copied, which avoids writing past the end of a block that stayed small.
  IxelSetHandleSize(h, n);
  if (IxelGetHandleSize(h) != n) return;
  if (n > 0) std::memcpy(*h, bytes, static_cast<size_t>(n));
}

// Frees the images that AppendDialogItemList detached from their resource file and gave to the
// control. The tag is removed along with the handle, so a second call finds nothing to free.
void DisposeItemImages(ControlHandle c) {
  for (OSType tag : {FourCC("icon"), FourCC("pict")}) {
    Handle h = nullptr;
    int32_t size = sizeof h;
    if (GetCollectionItem((*c)->properties, tag, 0, &size, &h) == noErr && size == sizeof h && h != nullptr) {
      IxelDisposeHandle(h);
      RemoveCollectionItem((*c)->properties, tag, 0);
    }
  }
}

// The item's control for a resource-control kind: from its 'CNTL', or a user item when missing.
ControlHandle NewResourceControlItem(DialogPtr d, const Rect& rect, int16_t cntlId) {
  // The rect argument serves only the fallback user item; a control built from a 'CNTL' is created
  // without it. The loaded control is hidden here, and AppendDialogItemList makes it visible once
  // it is marked as a dialog item.
  WindowPtr w = &d->window;
  if (Handle h = GetResource(FourCC("CNTL"), cntlId); h != nullptr && *h != nullptr) {
    ControlHandle c = NewControlFromCNTL(*h, IxelGetHandleSize(h), cntlId, w);
    if (c != nullptr) {
      (*c)->visible = 0;
      return c;
    }
  }
  // A missing or damaged 'CNTL' leaves a user item at the DITL rectangle.
  return NewControl(w, &rect, "", false, 0, 0, 0, kUserItemProc, 0);
}

// Position is the 0-based index of the new entry, while the fields hold 1-based item numbers, so
// "greater than" covers each item at or after the gap. After inserting at index 2, item 3 becomes
// 4 and item 2 stays.
void AdjustAfterInsert(DialogPtr d, int16_t position) {
  if (d->focusItem > position) d->focusItem++;
  if (d->defaultItem > position) d->defaultItem++;
  if (d->cancelItem > position) d->cancelItem++;
  if (!EditTextActive(d)) AdvanceToEditTextItem(d);
}

// Puts an entry at a 0-based index, which is clamped to the ends of the list. If memory runs out
// the function returns before any entry has moved. It does not renumber anything: callers follow
// it with AdjustAfterInsert.
OSErr InsertEntry(DialogPtr d, int16_t position, const DialogItemEntry& entry) {
  const int32_t n = EntryCount(d);
  if (position < 0) position = 0;
  if (position > n) position = static_cast<int16_t>(n);
  const int32_t bytes = (n + 1) * static_cast<int32_t>(sizeof(DialogItemEntry));
  if (d->itemList == nullptr) {
    d->itemList = IxelNewHandleClear(bytes, FourCC("Aca1"));
    if (d->itemList == nullptr) return memFullErr;
  } else {
    IxelSetHandleSize(d->itemList, bytes);
    if (IxelGetHandleSize(d->itemList) != bytes) return memFullErr;
  }
  // The entry pointer is taken only after the resize, since growing a handle may move its block.
  DialogItemEntry* e = DialogEntries(d);
  std::memmove(e + position + 1, e + position, static_cast<size_t>(n - position) * sizeof(DialogItemEntry));
  e[position] = entry;
  // Clears the numeric mark, so a new item accepts every character until SetDialogItemNumeric is
  // called for it.
  e[position].spare = 0;
  // Callers pass left-to-right coordinates; the stored rectangle is the mirrored one while the
  // layout runs right to left.
  if (gRightToLeft) MirrorRectRTL(&e[position].rect, &d->window);
  return noErr;
}

}  // namespace

// Resource readers.

bool ParseDlog(const uint8_t* p, int32_t size, DlogTemplate* out) {
  // The fixed part is 20 bytes and the title's length byte. A title of 5 characters needs 26 bytes
  // in all, and a position code is read at offset 26 only if the resource has 28 or more.
  if (p == nullptr || size < 21) return false;
  const int32_t n = p[20];
  if (21 + n > size) return false;
  *out = DlogTemplate{};
  out->bounds = BeRect(p);
  out->procID = Be16(p + 8);
  out->visible = p[10];
  out->goAway = p[12];
  out->refCon = Be32(p + 14);
  out->ditlId = Be16(p + 18);
  std::memcpy(out->title, p + 21, static_cast<size_t>(n));
  out->title[n] = 0;
  // The position code follows the title with no padding; a single stray byte is no code.
  out->hasPosition = size >= 21 + n + 2;
  if (out->hasPosition) out->position = Be16(p + 21 + n);
  return true;
}

bool ParseAlrt(const uint8_t* p, int32_t size, AlrtTemplate* out) {
  // Twelve bytes are required. The position code is an optional two-byte tail, so a resource of 12
  // or 13 bytes is accepted with hasPosition false.
  if (p == nullptr || size < 12) return false;
  *out = AlrtTemplate{};
  out->bounds = BeRect(p);
  out->ditlId = Be16(p + 8);
  out->stages = static_cast<uint16_t>(Be16(p + 10));
  out->hasPosition = size >= 14;
  if (out->hasPosition) out->position = Be16(p + 12);
  return true;
}

// Walks the whole item list without building anything and returns the number of items, or -1 if
// one of them runs past the end. ReadDitlItem makes no checks of its own and depends on this
// having passed.
int32_t CheckDitl(const uint8_t* p, int32_t size) {
  if (p == nullptr || size < 2) return -1;
  // The resource stores the count less one: a stored 4 means 5 items, and a stored -1 means an
  // empty list, which is valid and gives 0.
  const int32_t count = static_cast<int32_t>(Be16(p)) + 1;
  if (count <= 0) return 0;
  int64_t pos = 2;
  for (int32_t i = 0; i < count; i++) {
    if (pos + 14 > size) return -1;
    const int64_t length = p[pos + 13];
    // The mask drops the top bit, which has no say in the kind. The test below picks the same
    // kinds as DitlKindProc does for resource controls, icons and pictures, so the two-byte number
    // AppendDialogItemList reads from their data is known to be present.
    const uint8_t low = p[pos + 12] & 0x7F;
    // Resource controls, icons and pictures name a resource in their first two bytes.
    if ((low == kResourceControlDialogItem || ((low & 4) == 0 && (low & 0x18) == 0 && (low & 0x60) != 0)) &&
        length < 2)
      return -1;
    if (pos + 14 + length > size) return -1;
    // Data is padded to an even length: an item with 5 bytes takes 14 + 5 + 1 = 20. The padding
    // byte is not part of the size test above, so the last item may end without it.
    pos += 14 + length + (length & 1);
  }
  return count;
}

// The data pointer leads into the source bytes, which must outlive the item. The result is the
// offset of the next record: from offset 2 with 5 bytes of data it is 2 + 14 + 5 + 1 = 22.
int32_t ReadDitlItem(const uint8_t* p, int32_t offset, DitlItem* out) {
  out->rect = BeRect(p + offset + 4);
  out->kind = p[offset + 12];
  out->length = p[offset + 13];
  out->data = p + offset + 14;
  return offset + 14 + out->length + (out->length & 1);
}

// Bits are tested in order of precedence, so the first match decides when several are set: a kind
// of 24 has both 8 and 16 and becomes an edit text. A kind of 0x85 loses its top bit, has bit 4
// and low bits 1, and becomes a check box. The result -1 means that the procedure comes from a
// 'CNTL'.
int16_t DitlKindProc(uint8_t kind) {
  const uint8_t low = kind & 0x7F;
  if (low == kResourceControlDialogItem) return -1;
  if (low & 4) {
    switch (low & 3) {
      case 0: return kThemePushButtonProc;
      case 1: return kThemeCheckBoxProc;
      case 2: return kThemeRadioButtonProc;
      default: return kUserItemProc;  // no procedure is defined for low bits 3
    }
  }
  if (low & 16) return kEditTextProc;
  if (low & 8) return kStaticTextProc;
  if (low & 32) return kIconProc;
  if (low & 64) return kPictureProc;
  return kUserItemProc;
}

bool ReadDctbColour(const uint8_t* p, int32_t size, RGBColor* out) {
  if (p == nullptr || size < 16) return false;
  RGBColor c{static_cast<uint16_t>(Be16(p + 10)), static_cast<uint16_t>(Be16(p + 12)),
             static_cast<uint16_t>(Be16(p + 14))};
  // Near-white is replaced by a light grey, but only when all three parts are above 64999: FFFF
  // FFFF FFFF becomes C000 C000 C000, while FFFF FFFF 0000 is kept.
  if (c.red > 64999 && c.green > 64999 && c.blue > 64999) c = RGBColor{0xC000, 0xC000, 0xC000};
  *out = c;
  return true;
}

// Shared helpers.

DialogItemEntry* DialogEntries(DialogPtr d) {
  // The pointer leads straight into the handle's block and is good only until the list is resized
  // or replaced.
  return d != nullptr && d->itemList != nullptr ? reinterpret_cast<DialogItemEntry*>(*d->itemList) : nullptr;
}

bool IsPushButtonProc(int16_t procId) { return procId == kThemePushButtonProc || procId == kPushButtonProc; }
bool IsEditTextProc(int16_t procId) { return procId == kEditTextProc || procId == kEditTextPasswordProc; }

ControlHandle ItemControl(DialogPtr d, int16_t item) {
  DialogItemEntry* e = GetDialogItemEntry(d, item);
  return e != nullptr ? e->control : nullptr;
}

// The result -1 covers both an item that does not exist and an item without a control.
int16_t ItemProc(DialogPtr d, int16_t item) {
  ControlHandle c = ItemControl(d, item);
  return c != nullptr ? (*c)->procId : -1;
}

int16_t ItemOfControl(DialogPtr d, ControlHandle c) {
  // Null is refused before the search because entries whose control was disposed hold null, and
  // one of them would match.
  if (c == nullptr) return 0;
  const int32_t n = EntryCount(d);
  DialogItemEntry* e = DialogEntries(d);
  for (int32_t i = 0; i < n; i++)
    if (e[i].control == c) return static_cast<int16_t>(i + 1);
  return 0;
}

// The edit record exists for the dialog's whole life; it counts as active only while it has a text
// handle attached.
bool EditTextActive(DialogPtr d) {
  return d != nullptr && d->editRecord != nullptr && (*d->editRecord)->hText != nullptr;
}

void DetachEditText(DialogPtr d) {
  if (d == nullptr || d->editRecord == nullptr) return;
  TERec* te = *d->editRecord;
  // The handle is let go without being disposed, since it belongs to the edit field's control.
  // Lengths, lines and rectangles are zeroed with it, so the record does not describe a text it no
  // longer has.
  te->hText = nullptr;
  te->length = 0;
  te->selStart = te->selEnd = 0;
  te->nLines = 0;
  InitLongRect(&te->destRect, 0, 0, 0, 0);
  te->viewRect = Rect{0, 0, 0, 0};
}

int32_t InterfaceEncoding() { return IsLanguageJapanese() ? kCharsetShiftJIS : kCharsetMacRoman; }

// Makes the dialog's port current for the lifetime of the object; the destructor restores the
// earlier port on every way out of the block. With a null dialog the port stays as it was.
DialogPortScope::DialogPortScope(DialogPtr d) : saved(CurrentPort()) {
  if (d != nullptr) SetPort(&d->window.port);
}
DialogPortScope::~DialogPortScope() { SetPort(saved); }

void MakeDefaultItem(DialogPtr d, int16_t item) {
  ControlHandle c = ItemControl(d, item);
  // An item that is missing or is not a push button leaves the dialog without a default item. The
  // dialog itself must not be null, since its fields are written either way.
  if (c == nullptr || !IsPushButtonProc((*c)->procId)) {
    d->defaultItem = 0;
    UpdateDialogFocusAndDefault(d);
    return;
  }
  d->defaultItem = item;
  d->defaultStamp = static_cast<int32_t>(TickCount()) - 3;
  (*c)->stateFlags |= kControlStateDefault;
  UpdateDialogFocusAndDefault(d);
  if ((*c)->visible && d->window.visible) Draw1Control(c);
}

// Creation and disposal.

namespace {
// NewDialog, with the first drawing of a visible dialog's items left to the caller when
// drawItems is false (GetNewDialog draws them once its colours and theme are set).
DialogPtr MakeDialog(void* storage, const Rect* bounds, const char* title, Boolean visible, int16_t procID,
                     WindowPtr behind, Boolean goAwayFlag, void* refCon, Handle items, bool drawItems) {
  DialogPtr d = static_cast<DialogPtr>(storage);
  // Without storage from the caller the record is allocated here, and then a failure must free it.
  // The items handle is owned by this function from the start, so each failing return disposes it
  // as well.
  const bool owns = d == nullptr;
  if (owns) {
    d = reinterpret_cast<DialogPtr>(IxelNewPtrClear(sizeof(DialogRecord), FourCC("aas1")));
    if (d == nullptr) {
      IxelDisposeHandle(items);
      return nullptr;
    }
  } else {
    std::memset(d, 0, sizeof *d);
  }
  // The window is opened hidden, whatever visible says, so that nothing appears before the items
  // have been added.
  if (IxelNewWindow(d, bounds, title, false, procID, behind, goAwayFlag, refCon, kDialogKind) == nullptr) {
    IxelErreur("NEWDIALOG : fenetre non cree");
    IxelDisposeHandle(items);
    // Storage given by the caller is left alone here. IxelOuvreDialogueAcc counts on that: it
    // frees its own block when creation fails.
    if (owns) IxelDisposePtr(reinterpret_cast<Ptr>(d));
    return nullptr;
  }
  d->focusItem = 0;
  d->tabToButtons = 0;
  d->flagByte = 1;
  d->cancelItem = 2;
  {
    DialogPortScope port(d);
    int16_t font = 0, size = 12;
    uint8_t face = 0;
    if (!GetLoadedThemeFont(5, &font, &size, &face)) {
      // Without a theme: the theme font's number at size 12, or the window's own font.
      font = static_cast<int16_t>(IxelGetThemeFontNumber(5));
      if (font == 0) font = d->window.port.txFont;
    }
    TextFont(font);
    TextSize(size);
    TextFace(face);
    ForeColor(33);
    d->textFont = font;
    d->textSize = size;
    d->textFace = face;
    const Rect none{0, 0, 0, 0};
    d->editRecord = TENew(&none, &none);
    if (d->editRecord != nullptr) {
      TESetUTF8Mode(d->editRecord, true);
      // TENew comes with a text of its own, which is not wanted: the record is to show the live
      // text handle of whichever field is being edited. DetachEditText then clears the pointer to
      // the disposed handle.
      IxelDisposeHandle((*d->editRecord)->hText);
      DetachEditText(d);
    }
  }
  if (items != nullptr) {
    AppendDialogItemList(d, items, 2);
    IxelDisposeHandle(items);
  }
  if (visible) {
    if (drawItems) DrawControls(&d->window);
    IxelShowWindow(&d->window);
  }
  // This has to follow the item list, because item 1 becomes the default only if it exists and is
  // a push button.
  MakeDefaultItem(d, 1);
  // Set a second time because AdjustAfterInsert raised it with each item added: starting from 2,
  // three appended items leave it at 5.
  d->cancelItem = 2;
  d->savedMenuList = nullptr;
  d->savedMenuCount = 0;
  d->savedMenuFlags = nullptr;
  WindowSettingsDialogHook(&d->window);
  return d;
}
}  // namespace

DialogPtr NewDialog(void* storage, const Rect* bounds, const char* title, Boolean visible, int16_t procID,
                    WindowPtr behind, Boolean goAwayFlag, void* refCon, Handle items) {
  return MakeDialog(storage, bounds, title, visible, procID, behind, goAwayFlag, refCon, items, true);
}

DialogPtr NewColorDialog(void* storage, const Rect* bounds, const char* title, Boolean visible, int16_t procID,
                         WindowPtr behind, Boolean goAwayFlag, void* refCon, Handle items) {
  DialogPtr d = NewDialog(storage, bounds, title, visible, procID, behind, goAwayFlag, refCon, items);
  if (d != nullptr) d->window.port.pixelMapFlag = 1;
  return d;
}

DialogPtr GetNewDialog(int16_t dlogId, void* storage, WindowPtr behind) {
  Handle h = GetResource(FourCC("DLOG"), dlogId);
  // A missing DLOG returns null without a message, while a damaged one and a missing DITL are
  // reported.
  if (h == nullptr || *h == nullptr) return nullptr;
  DlogTemplate t;
  if (!ParseDlog(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), &t)) {
    IxelErreur("GetNewDialog : DLOG %d endommage", dlogId);
    return nullptr;
  }
  // A template without a position code keeps its bounds as they stand, and a request made through
  // SetNextDialogPlacement then stays pending.
  if (t.hasPosition) PlaceDialogRect(1, &t.bounds, t.position);
  Handle ditl = GetResource(FourCC("DITL"), t.ditlId);
  if (ditl == nullptr || *ditl == nullptr) {
    IxelErreur("ALRT: DITL inconnu");
    return nullptr;
  }
  // MakeDialog disposes the item list when it is done with it. Detaching first keeps the resource
  // file from holding a handle that has been freed.
  DetachResource(ditl);
  // Shown once its colours, theme and flags are set: its frame is drawn once, as they give it.
  DialogPtr d = MakeDialog(storage, &t.bounds, t.title, false, t.procID, behind, t.goAway != 0,
                           reinterpret_cast<void*>(static_cast<intptr_t>(t.refCon)), ditl, false);
  // Nothing is left to free here: MakeDialog has already disposed the item list when it returns
  // null.
  if (d == nullptr) return nullptr;
  if (Handle dctb = GetResource(FourCC("dctb"), t.ditlId); dctb != nullptr && *dctb != nullptr) {
    RGBColor colour;
    if (ReadDctbColour(reinterpret_cast<const uint8_t*>(*dctb), IxelGetHandleSize(dctb), &colour))
      SetWindowBackgroundRGB(&d->window, &colour);
    else
      IxelErreur("GetNewDialog : dctb %d endommage", t.ditlId);
  }
  LoadWindowThemeIds(&d->window, dlogId);
  LoadWindowFlags(&d->window, dlogId);
  if (t.visible != 0) {
    IxelShowWindow(&d->window);
    DrawControls(&d->window);
  }
  return d;
}

// Takes the dialog apart but does not free its record, so it suits records in the caller's own
// storage. References from outside (the callback registry, menu bar, pending placement and current
// port) are dropped before the window closes.
void CloseDialog(DialogPtr d) {
  if (d == nullptr) return;
  ForgetCallbackDialog(d);
  RestoreMenuBarAfterModal(d);
  if (gPlacementWindow == &d->window) gPlacementWindow = nullptr;
  if (CurrentPort() == &d->window.port) SetPort(nullptr);
  const bool owns = d->window.ownsStorage;
  // CloseWindow must not free the record, because the item list and edit record are still reached
  // through it below. The mark is cleared for the call and put back afterwards.
  d->window.ownsStorage = false;
  CloseWindow(&d->window);
  d->window.ownsStorage = owns;
  IxelDisposeHandle(d->itemList);
  d->itemList = nullptr;
  if (d->editRecord != nullptr) {
    // Detached before disposal, so that TEDispose is not handed a text that belongs to a field.
    DetachEditText(d);
    TEDispose(d->editRecord);
    d->editRecord = nullptr;
  }
}

// Frees the record too, so it is meant for records allocated as pointer blocks, whether by
// MakeDialog or by IxelOuvreDialogueAcc. The dialog pointer is dead afterwards.
void DisposeDialog(DialogPtr d) {
  if (d == nullptr) return;
  CloseDialog(d);
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
}

void DefaultOutsideClickSound() { SysBeep(10); }

// Resets less than ResetDialogState does: the layout direction and any pending placement are kept.
void InitDialogs() {
  for (auto& t : gParamTexts) t[0] = 0;
  gOutsideClick = DefaultOutsideClickSound;
}

void SetDialogOutsideClickProc(DialogOutsideClickProc proc) { gOutsideClick = proc; }
DialogOutsideClickProc GetDialogOutsideClickProc() { return gOutsideClick; }

void SetDialogFont(DialogPtr d, int16_t font, int16_t size, int16_t face) {
  if (d == nullptr) return;
  d->textFont = font;
  d->textSize = size;
  d->textFace = face;
  // The dialog's port has to be current before the font is set, because GetFontInfo below measures
  // the font of the current port.
  DialogPortScope port(d);
  TextFont(font);
  TextSize(size);
  TextFace(face);
  if (d->editRecord != nullptr) {
    TERec* te = *d->editRecord;
    te->textStyle.font = font;
    te->textStyle.size = size;
    te->textStyle.face = static_cast<uint8_t>(face);
    FontInfo info;
    GetFontInfo(&info);
    // Adding 0.5 before the cut to an integer rounds to the nearest whole line height: a sum of
    // 14.7 gives 15. The record is changed but nothing is redrawn here.
    te->lineHeight = static_cast<int32_t>(info.ascent + info.descent + info.leading + 0.5f);
    te->fontAscent = static_cast<float>(info.ascent);
  }
}

void SetDialogTabToButtons(DialogPtr d, int16_t flag) {
  if (d != nullptr) d->tabToButtons = flag;
}

Boolean IsMenuBarHeldByDialog() {
  // A dialog holds the menu bar for as long as its savedMenuFlags is set, and it need not be the
  // front window, so the walk goes on through the windows behind it.
  for (WindowPtr w = FrontWindow(); w != nullptr; w = w->nextWindow)
    if (DialogPtr d = GetDialogFromWindow(w); d != nullptr && d->savedMenuFlags != nullptr) return true;
  return false;
}

// The cast works because the window is the first part of a dialog record, so both have the same
// address. windowKind is what tells dialogs from other windows.
DialogPtr GetDialogFromWindow(WindowPtr w) {
  return w != nullptr && w->windowKind == kDialogKind ? reinterpret_cast<DialogPtr>(w) : nullptr;
}

// Item list.

int16_t CountDialogItems(DialogPtr d) { return static_cast<int16_t>(EntryCount(d)); }

void SetDialogItemNumeric(DialogPtr dialog, int16_t item, Boolean numeric) {
  DialogItemEntry* e = GetDialogItemEntry(dialog, item);
  if (e == nullptr) return;
  // Only bit 0 of spare carries the numeric mark; the other bits are left as they are.
  e->spare = static_cast<uint8_t>(numeric ? (e->spare | 1) : (e->spare & ~1));
}

Boolean IsDialogItemNumeric(DialogPtr dialog, int16_t item) {
  const DialogItemEntry* e = GetDialogItemEntry(dialog, item);
  return e != nullptr && (e->spare & 1) != 0;
}

Boolean NumericFieldTakes(uint8_t c) {
  // Control keys (erasing, arrows, tab, return) and delete pass; printable keys only when
  // they can be part of a number.
  if (c < 32 || c == 127) return true;
  // Characters are judged one at a time, without regard to what the field already holds, so "1-2"
  // can be typed. Bytes of 128 and above, and so every non-ASCII character in UTF-8, are refused.
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ',';
}

// Checks the 1-based item number and returns null outside the list. The pointer leads into the
// list's block, so callers fetch it again after a call that might change the list, as
// HideDialogItem and SetDialogItem do.
DialogItemEntry* GetDialogItemEntry(DialogPtr d, int16_t item) {
  if (item < 1 || item > EntryCount(d)) return nullptr;
  return DialogEntries(d) + (item - 1);
}

int16_t GetNbItemInDialog(int16_t dlogId) {
  Handle dlog = GetResource(FourCC("DLOG"), dlogId);
  DlogTemplate t;
  Handle ditl = nullptr;
  if (dlog != nullptr && *dlog != nullptr &&
      ParseDlog(reinterpret_cast<const uint8_t*>(*dlog), IxelGetHandleSize(dlog), &t))
    ditl = GetResource(FourCC("DITL"), t.ditlId);
  if (ditl == nullptr || *ditl == nullptr || IxelGetHandleSize(ditl) < 2) {
    IxelErreur("GetNbItemInDialog:Ressource non trouvee.");
    return -1;
  }
  // Counts the items in the resource without opening a dialog, reading just the leading count
  // word. A stored 4 gives 5 and a stored -1 gives 0, so -1 as a result stands only for missing or
  // unreadable resources.
  return static_cast<int16_t>(Be16(reinterpret_cast<const uint8_t*>(*ditl)) + 1);
}

OSErr AppendDialogItemList(DialogPtr d, Handle ditl, int16_t method) {
  if (method != 2) {
    IxelErreur("AppendDialogItemList : methode inconnue");
    return paramErr;
  }
  if (d == nullptr || ditl == nullptr || *ditl == nullptr) return paramErr;
  const int32_t size = IxelGetHandleSize(ditl);
  // The whole list is checked before the first control is made, so a damaged DITL adds no items at
  // all.
  const int32_t count = CheckDitl(reinterpret_cast<const uint8_t*>(*ditl), size);
  if (count < 0) {
    IxelErreur("AppendDialogItemList : DITL endommage (%d octets)", size);
    return paramErr;
  }
  // A private copy: loading resources below may move the DITL's block.
  std::string bytes(*ditl, static_cast<size_t>(size));
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  WindowPtr w = &d->window;
  DialogPortScope port(d);
  int32_t offset = 2;
  for (int32_t i = 0; i < count; i++) {
    DitlItem it;
    offset = ReadDitlItem(p, offset, &it);
    // Serves as the 0-based index of the new entry and, plus one, as its item number. It is read
    // afresh on each pass because the list grows.
    const int16_t existing = CountDialogItems(d);
    const int16_t procId = DitlKindProc(it.kind);
    const uint8_t low = it.kind & 0x7F;
    ControlHandle c = nullptr;
    if (procId < 0) {
      c = NewResourceControlItem(d, it.rect, Be16(it.data));
    } else if (procId == kThemePushButtonProc || procId == kThemeCheckBoxProc || procId == kThemeRadioButtonProc) {
      // Check boxes and radio buttons switch between 0 and 1, while a push button has no value to
      // hold.
      const int32_t maximum = procId == kThemePushButtonProc ? 0 : 1;
      // A title marked as UTF-8 is left out of NewControl and set afterwards through
      // SetControlTitleUTF8, without its three mark bytes. Other titles go to NewControl directly.
      const bool utf8 = it.length >= 3 && it.data[0] == 0xEF && it.data[1] == 0xBB && it.data[2] == 0xBF;
      const std::string title(reinterpret_cast<const char*>(it.data), it.length);
      c = NewControl(w, &it.rect, utf8 ? "" : title.c_str(), false, 0, 0, maximum, procId, 0);
      if (c != nullptr && utf8) SetControlTitleUTF8(c, title.c_str() + 3);
    } else if (procId == kIconProc) {
      const int16_t id = Be16(it.data);
      // A colour icon with the same number is preferred, and it also decides the control's
      // procedure. The black-and-white 'ICON' is looked up only when there is none.
      CIconHandle icon = GetCIcon(id);
      c = NewControl(w, &it.rect, "", false, 0, 0, 0, icon != nullptr ? kColorIconProc : kIconProc, 0);
      if (c != nullptr && icon != nullptr) {
        SetControlData(c, 0, FourCC("cicn"), sizeof icon, &icon);
      } else if (icon != nullptr) {
        // No control was made to take the icon, so it must be freed here.
        DisposeCIcon(icon);
      } else if (Handle bw = GetResource(FourCC("ICON"), id); c != nullptr && bw != nullptr) {
        // The control keeps this handle and DisposeItemImages frees it later, so it must no longer
        // belong to the resource file. The picture below is treated in the same way.
        DetachResource(bw);
        SetControlData(c, 0, FourCC("icon"), sizeof bw, &bw);
      }
    } else if (procId == kPictureProc) {
      c = NewControl(w, &it.rect, "", false, 0, 0, 0, procId, 0);
      if (Handle pict = GetResource(FourCC("PICT"), Be16(it.data)); c != nullptr && pict != nullptr) {
        DetachResource(pict);
        SetControlData(c, 0, FourCC("pict"), sizeof pict, &pict);
      }
    } else {
      c = NewControl(w, &it.rect, "", false, 0, 0, 0, procId, 0);
      if (c != nullptr && procId == kStaticTextProc) {
        StoreControlText(c, DitlTextUTF8(it.data, it.length).c_str());
      } else if (c != nullptr && procId == kEditTextProc) {
        // Edit texts hold UTF-8 from the start, the encoding every later read and write uses.
        std::string utf8 = DitlTextUTF8(it.data, it.length);
        SetControlData(c, 0, FourCC("text"), static_cast<int32_t>(utf8.size()), utf8.data());
      }
    }
    (void)low;
    // Running out of memory stops the loop, but the items appended so far stay in the dialog.
    if (c == nullptr) return memFullErr;
    (*c)->origin = FourCC("ditl");
    (*c)->originId = existing + 1;
    (*c)->visible = kControlVisible;
    // In a window already on screen the new control is drawn at once. GetNewDialog builds its
    // items in a hidden window, so nothing is drawn from here then.
    if (w->visible) (*c)->defProc(0, c, kDrawCntl, 0);
    FindEnclosingEmbedder(c, w);
    // A 'CNTL' edit field (plain or password) is an edit-text item for the rest of the dialog.
    const uint8_t kind = procId < 0 && IsEditTextProc((*c)->procId)
                             ? static_cast<uint8_t>(kEditTextDialogItem | (it.kind & kDisabledDialogItem))
                             : it.kind;
    if (InsertEntry(d, existing, DialogItemEntry{c, it.rect, kind, 0}) != noErr) {
      // Without an entry no item would refer to the control, so it is disposed rather than left in
      // the window.
      DisposeControl(c);
      return memFullErr;
    }
    AdjustAfterInsert(d, existing);
  }
  return noErr;
}

OSErr InsertDialogItem(DialogPtr d, int16_t afterItem, uint8_t kind, ControlHandle control, const Rect* rect) {
  if (d == nullptr) return paramErr;
  // The item number to insert after is also the 0-based index of the new entry: after item 2 means
  // index 2, which is item 3. Negative numbers insert at the front, and numbers past the end
  // append.
  const int16_t position = afterItem < 0 ? 0 : afterItem;
  const int16_t p = static_cast<int16_t>(position > EntryCount(d) ? EntryCount(d) : position);
  if (InsertEntry(d, p, DialogItemEntry{control, rect != nullptr ? *rect : Rect{}, kind, 0}) != noErr)
    return memFullErr;
  AdjustAfterInsert(d, p);
  return noErr;
}

OSErr RemoveDialogItems(DialogPtr d, int16_t first, int16_t count) {
  if (first < 1) return paramErr;
  // EntryCount accepts a null dialog, which is why the null test can follow it. A start past the
  // end or a count of zero or less is a harmless request and returns noErr; only a first item
  // below 1 is an error.
  const int32_t n = EntryCount(d);
  if (d == nullptr || first > n || count <= 0) return noErr;
  // The count is cut at the end of the list: with 5 items, first 4 and count 9 it becomes 2.
  if (count > n - first + 1) count = static_cast<int16_t>(n - first + 1);
  for (int16_t i = 0; i < count; i++) {
    // Each disposal may clear entries: read the control again every time.
    DialogItemEntry* e = DialogEntries(d) + (first - 1 + i);
    ControlHandle c = e->control;
    // The entry lets go of the control before disposal, so it never points to a control that has
    // been freed.
    e->control = nullptr;
    if (c != nullptr) DisposeControl(c);
  }
  if (EditTextActive(d)) {
    // The edit record's text may have gone with one of the removed controls. The handle is only
    // compared, not read, with the live texts of the remaining items; if none of them owns it, the
    // record is detached.
    Handle text = (*d->editRecord)->hText;
    bool kept = false;
    for (int32_t i = 0; i < n; i++) {
      if (i >= first - 1 && i < first - 1 + count) continue;
      ControlHandle c = DialogEntries(d)[i].control;
      Handle live = nullptr;
      int32_t size = sizeof live;
      if (c != nullptr && GetCollectionItem((*c)->properties, FourCC("than"), 0, &size, &live) == noErr &&
          live == text)
        kept = true;
    }
    if (!kept) DetachEditText(d);
  }
  // An empty list is stored as a null handle, not as a handle of size zero, and InsertEntry
  // allocates a new one when needed.
  if (first == 1 && count == n) {
    IxelDisposeHandle(d->itemList);
    d->itemList = nullptr;
  } else {
    DialogItemEntry* e = DialogEntries(d);
    // The entries after the gap move down over it. With 5 items, first 2 and count 2, indexes 3
    // and 4 move to 1 and 2, and the handle is then cut to 3 entries.
    std::memmove(e + first - 1, e + first - 1 + count,
                 static_cast<size_t>(n - (first - 1 + count)) * sizeof(DialogItemEntry));
    IxelSetHandleSize(d->itemList, (n - count) * static_cast<int32_t>(sizeof(DialogItemEntry)));
  }
  const int16_t last = static_cast<int16_t>(first + count - 1);
  auto inRange = [&](int16_t v) { return v >= first && v <= last; };
  // If the focused item was removed, the focus number steps back to just before the gap and
  // AdvanceToEditTextItem looks for another field. A focused item beyond the gap only changes
  // number: removing items 2 and 3 turns focus 5 into 3.
  if (d->focusItem >= first) {
    if (inRange(d->focusItem)) {
      d->focusItem = static_cast<int16_t>(first - 1);
      if (d->focusItem > CountDialogItems(d)) d->focusItem = 0;
      AdvanceToEditTextItem(d);
    } else {
      d->focusItem = static_cast<int16_t>(d->focusItem - count);
    }
  }
  // A removed default or cancel item leaves 0, meaning none, while one beyond the gap moves down
  // by count. Numbers before the gap are untouched.
  for (int16_t* v : {&d->defaultItem, &d->cancelItem}) {
    if (*v < first) continue;
    *v = inRange(*v) ? 0 : static_cast<int16_t>(*v - count);
  }
  return noErr;
}

OSErr ShortenDialogItemList(DialogPtr d, int16_t count) {
  const int16_t n = CountDialogItems(d);
  if (n == 0 || count <= 0) return noErr;
  if (count > n) count = n;
  // Removes from the end: with 6 items and a count of 2, removal starts at item 5.
  return RemoveDialogItems(d, static_cast<int16_t>(n - count + 1), count);
}

void ForgetDialogItemControl(WindowPtr w, ControlHandle c) {
  DialogPtr d = GetDialogFromWindow(w);
  // Acts only on controls marked 'ditl' in a dialog window; the mark is set by
  // AppendDialogItemList and SetDialogItem.
  if (d == nullptr || c == nullptr || (*c)->origin != FourCC("ditl")) return;
  DisposeItemImages(c);
  Handle live = nullptr;
  int32_t size = sizeof live;
  // The live text is looked up directly instead of through GetEditTextHandle, which would create
  // one for a control that has none. If the edit record shows it, the record lets go before the
  // text disappears.
  if (EditTextActive(d) && GetCollectionItem((*c)->properties, FourCC("than"), 0, &size, &live) == noErr &&
      live == (*d->editRecord)->hText)
    DetachEditText(d);
  const int32_t n = EntryCount(d);
  DialogItemEntry* e = DialogEntries(d);
  for (int32_t i = 0; i < n; i++)
    if (e[i].control == c) e[i].control = nullptr;
}

// Item access.

void GetDialogItem(DialogPtr d, int16_t item, int16_t* kind, Handle* handle, Rect* rect) {
  DialogItemEntry* e = GetDialogItemEntry(d, item);
  // An item that does not exist yields kind 0, an empty rectangle and a null handle. Each output
  // may be null if the caller does not want it.
  if (kind != nullptr) *kind = e != nullptr ? e->kind : 0;
  if (rect != nullptr) *rect = e != nullptr ? e->rect : Rect{0, 0, 0, 0};
  if (handle == nullptr) return;
  *handle = nullptr;
  if (e == nullptr || e->control == nullptr) return;
  ControlRecord* r = *e->control;
  // A user item with a procedure gives back that procedure in place of its control. SetDialogItem
  // accepts either of them for kind 0, so a caller can read an item, change its rectangle and
  // write it back.
  if ((e->kind & 0x7F) == 0 && r->isUserItem && r->userItemProc != nullptr)
    *handle = reinterpret_cast<Handle>(r->userItemProc);
  else
    *handle = reinterpret_cast<Handle>(e->control);
}

OSErr GetDialogItemAsControl(DialogPtr d, int16_t item, ControlHandle* control) {
  DialogItemEntry* e = GetDialogItemEntry(d, item);
  // An item that exists but has no control is no error: the result is noErr with a null control.
  // Only a bad item number gives paramErr.
  if (control != nullptr) *control = e != nullptr ? e->control : nullptr;
  return e != nullptr ? noErr : paramErr;
}

Boolean GetDialogItemRect(DialogPtr d, int16_t item, Rect* rect) {
  if (d == nullptr) return false;
  DialogItemEntry* e = GetDialogItemEntry(d, item);
  // A missing item still returns true, with an empty rectangle; false means that there was no
  // dialog.
  if (rect != nullptr) *rect = e != nullptr ? e->rect : Rect{0, 0, 0, 0};
  return true;
}

void SetDialogItem(DialogPtr d, int16_t item, int16_t kind, Handle handle, const Rect* rectIn) {
  DialogItemEntry* e = GetDialogItemEntry(d, item);
  if (e == nullptr) return;
  // The kind decides what handle means: a control for any kind other than 0, a user item's drawing
  // procedure for kind 0, in both cases ignoring the top bit.
  if (kind & 0x7F) {
    ControlHandle c = reinterpret_cast<ControlHandle>(handle);
    if (e->control != nullptr && e->control != c) {
      ControlHandle old = e->control;
      // The entry is cleared before the old control is disposed and fetched again after it,
      // because the disposal can run code that works on the item list.
      e->control = nullptr;
      DisposeControl(old);
      e = GetDialogItemEntry(d, item);
    }
    e->control = c;
    // An item's control is forgotten by the item when it is disposed.
    if (c != nullptr) {
      (*c)->origin = FourCC("ditl");
      (*c)->originId = item;
    }
  } else if (e->control != nullptr && handle != reinterpret_cast<Handle>(e->control)) {
    // The item's own control (as GetDialogItem gives it for a user item without a
    // procedure) is no procedure: only the kind and rectangle change then.
    (*e->control)->isUserItem = 1;
    (*e->control)->userItemProc = reinterpret_cast<ControlUserItemProc>(handle);
    // The procedure is called with the item's number.
    (*e->control)->origin = FourCC("ditl");
    (*e->control)->originId = item;
  }
  e->kind = static_cast<uint8_t>(kind);
  if (rectIn == nullptr) return;
  Rect rect = *rectIn;
  // The caller's rectangle is in left-to-right coordinates. A copy is mirrored, so the caller's
  // own rectangle stays unchanged.
  if (gRightToLeft) MirrorRectRTL(&rect, &d->window);
  e->rect = rect;
  ControlHandle c = e->control;
  if (c == nullptr || !IsControlHandle(reinterpret_cast<Handle>(c))) return;
  // A hidden item's rectangle carries a large horizontal offset that its control must not get: a
  // left edge of 16404 places the control at 20, while the entry keeps 16404.
  int16_t left = rect.left >= 16385 ? static_cast<int16_t>(rect.left % 16384) : rect.left;
  const Rect& b = (*c)->bounds;
  // The control is moved or resized only where the new rectangle really differs from its bounds.
  if (b.left != left || b.top != rect.top) MoveControl(c, left, rect.top);
  const int16_t width = static_cast<int16_t>(rect.right - rect.left);
  const int16_t height = static_cast<int16_t>(rect.bottom - rect.top);
  if ((*c)->bounds.right - (*c)->bounds.left != width || (*c)->bounds.bottom - (*c)->bounds.top != height)
    SizeControl(c, width, height);
}

void InvalDialogItemRect(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  Rect r{0, 0, 0, 0};
  GetDialogItemRect(d, item, &r);
  DialogPortScope port(d);
  InvalRect(&r);
}

void HideDialogItem(DialogPtr d, int16_t item) {
  DialogItemEntry* e = GetDialogItemEntry(d, item);
  // A left edge of 8192 or more shows that the item is already hidden. Without this test a second
  // call would add the offset twice, and one ShowDialogItem could not bring it back.
  if (e == nullptr || e->rect.left >= 8192) return;
  DialogPortScope port(d);
  if (e->control != nullptr) HideControl(e->control);
  // Fetched again, since hiding the control might have changed the list. Both edges are then
  // shifted alike, which keeps the width for ShowDialogItem to restore.
  e = GetDialogItemEntry(d, item);
  e->rect.left = static_cast<int16_t>(e->rect.left + kItemCache);
  e->rect.right = static_cast<int16_t>(e->rect.right + kItemCache);
  // The hidden field was being edited: it is deactivated while its text is still attached, then
  // detached, and only then does the focus move on.
  if (d->focusItem == item && EditTextActive(d)) {
    TEDeactivate(d->editRecord);
    DetachEditText(d);
    FocusNextDialogItem(d);
  }
}

void ShowDialogItem(DialogPtr d, int16_t item) {
  DialogItemEntry* e = GetDialogItemEntry(d, item);
  if (e == nullptr) return;
  DialogPortScope port(d);
  // The offset is taken off only if it is there, so showing an item that is already visible leaves
  // its rectangle alone.
  if (e->rect.left > 8192) {
    e->rect.left = static_cast<int16_t>(e->rect.left - kItemCache);
    e->rect.right = static_cast<int16_t>(e->rect.right - kItemCache);
  }
  if (e->control != nullptr) ShowControl(e->control);
  // If no field was being edited, the item just shown may be one that can take the focus.
  if (!EditTextActive(d)) AdvanceToEditTextItem(d);
}

void SetDialogItemHighlightTracking(DialogPtr d, int16_t item, Boolean on) {
  if (ControlHandle c = ItemControl(d, item)) SetControlHighlightTracking(c, on);
}

void DrawControls(WindowPtr w) {
  if (w == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(&w->port);
  DrawWindowControls(w);
  SetPort(saved);
}

void UpdateDialog(DialogPtr d, RgnHandle region) {
  if (d == nullptr) return;
  DialogPortScope port(d);
  UpdateControls(&d->window, region);
  // The edit text is drawn after the controls so that it lies on top of its field, and only in the
  // front window.
  if (FrontWindow() == &d->window && EditTextActive(d)) {
    SetDialogTextColors(nullptr);
    TEUpdate(&d->window.port.portRect, d->editRecord);
  }
}

// Returns the handle that holds a field's text, creating it on first use. The stored 'text' data
// is moved into a handle kept under 'than' and then removed, so the text has one home. Later calls
// return the same handle, which the edit record shares; callers must not dispose it.
Handle GetEditTextHandle(ControlHandle c) {
  if (c == nullptr) return nullptr;
  Collection props = (*c)->properties;
  Handle live = nullptr;
  int32_t size = sizeof live;
  if (GetCollectionItem(props, FourCC("than"), 0, &size, &live) == noErr && live != nullptr) return live;
  // The first call passes no buffer and only asks for the size. A field without text gets a handle
  // of length zero.
  int32_t textSize = 0;
  const bool hasText = GetCollectionItem(props, FourCC("text"), 0, &textSize, nullptr) == noErr;
  live = IxelNewHandle(hasText ? textSize : 0, FourCC("Adm1"));
  if (live == nullptr) return nullptr;
  if (hasText && textSize > 0) {
    int32_t got = textSize;
    GetCollectionItem(props, FourCC("text"), 0, &got, *live);
  }
  if (hasText) RemoveCollectionItem(props, FourCC("text"), 0);
  AddCollectionItem(props, FourCC("than"), 0, sizeof live, &live);
  return live;
}

// Item texts.

void GetDialogItemText(Handle itemHandle, char* buffer, int32_t encoding) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  if (!IsControlHandle(itemHandle)) return;
  ControlHandle c = reinterpret_cast<ControlHandle>(itemHandle);
  std::string raw;
  int32_t from = InterfaceEncoding();
  // Edit fields keep their text as UTF-8 in the live handle; other controls keep it as 'text' data
  // in the interface encoding, as StoreControlText wrote it. The variable from records which one
  // applies.
  if (IsEditTextProc((*c)->procId)) {
    Handle live = GetEditTextHandle(c);
    if (live != nullptr) raw.assign(*live, static_cast<size_t>(IxelGetHandleSize(live)));
    from = kCharsetUTF8;
  } else {
    int32_t size = 0;
    if (GetCollectionItem((*c)->properties, FourCC("text"), 0, &size, nullptr) == noErr && size > 0) {
      raw.resize(static_cast<size_t>(size));
      GetCollectionItem((*c)->properties, FourCC("text"), 0, &size, raw.data());
    }
  }
  if (raw.size() > kMaxItemText) raw.resize(kMaxItemText);
  // Cuts the text at its first zero byte, since callers receive it as a zero-ended string.
  raw.resize(std::strlen(raw.c_str()));
  if (from == encoding || raw.empty()) {
    std::memcpy(buffer, raw.c_str(), raw.size() + 1);
    return;
  }
  int32_t count = 0;
  void* out = ConvertTextEncoding(raw.data(), 0, static_cast<int32_t>(raw.size()), from, encoding, &count);
  if (out == nullptr) return;
  // Encodings with codes above kCharsetShiftJIS are handled as two-byte units, and count is then a
  // number of units. At most (254 - 2) / 2 = 126 units are copied: 252 bytes, plus two for the
  // zero unit.
  if (encoding > kCharsetShiftJIS) {
    // The units and a zero unit within the 255 bytes of the buffer.
    constexpr int32_t kMaxUnits = (kMaxItemText - 2) / 2;
    const int32_t units = count < kMaxUnits ? count : kMaxUnits;
    std::memcpy(buffer, out, static_cast<size_t>(units) * 2);
    buffer[units * 2] = buffer[units * 2 + 1] = 0;
  } else {
    // Conversion can make a text longer, so the limit is applied again here. UTF-8 is cut between
    // characters, other encodings at the byte.
    std::string s(static_cast<const char*>(out), static_cast<size_t>(count));
    if (encoding == kCharsetUTF8) CutUTF8(&s, kMaxItemText);
    else if (s.size() > kMaxItemText) s.resize(kMaxItemText);
    std::memcpy(buffer, s.c_str(), s.size() + 1);
  }
  ReleaseConvertedString(out);
}

void GetDialogItemTextNative(Handle itemHandle, char* buffer) {
  GetDialogItemText(itemHandle, buffer, InterfaceEncoding());
}

void GetDialogItemTextUTF8(Handle itemHandle, char* buffer) { GetDialogItemText(itemHandle, buffer, kCharsetUTF8); }

// Every text is brought to UTF-8 first and then stored in the form its control uses. A null text,
// or one that cannot be converted, empties the item.
void SetDialogItemTextEncoded(Handle itemHandle, const void* text, int32_t encoding) {
  if (!IsControlHandle(itemHandle)) return;
  ControlHandle c = reinterpret_cast<ControlHandle>(itemHandle);
  std::string utf8;
  if (text != nullptr) {
    if (encoding == kCharsetUTF8) {
      utf8 = static_cast<const char*>(text);
    } else {
      // The length is counted in two-byte units for encodings above kCharsetShiftJIS and in bytes
      // for the others, each up to its own ending zero.
      int32_t length = 0;
      if (encoding > kCharsetShiftJIS) {
        while (static_cast<const uint16_t*>(text)[length] != 0) length++;
      } else {
        length = static_cast<int32_t>(std::strlen(static_cast<const char*>(text)));
      }
      if (char* converted = ConvertToUTF8(static_cast<const char*>(text), encoding, length)) {
        utf8 = converted;
        ReleaseConvertedString(converted);
      }
    }
  }
  if (IsEditTextProc((*c)->procId)) {
    Handle live = GetEditTextHandle(c);
    if (live == nullptr) return;
    DialogPtr d = GetDialogFromWindow((*c)->ownerWindow);
    // If this field is not the one being edited, replacing the bytes of its handle is enough,
    // because no edit record has figures worked out from them.
    if (d == nullptr || !EditTextActive(d) || (*d->editRecord)->hText != live) {
      SetHandleBytes(live, utf8.data(), static_cast<int32_t>(utf8.size()));
    } else {
      // The edit record shows this text: it is taken down before the bytes change.
      DialogPortScope port(d);
      TEHandle te = d->editRecord;
      const bool wasActive = (*te)->active != 0;
      // The selection is saved because it is reset to 0 below: the old offsets could lie beyond
      // the new text while its lines are worked out.
      const int32_t oldStart = (*te)->selStart, oldEnd = (*te)->selEnd;
      TEDeactivate(te);
      SetHandleBytes(live, utf8.data(), static_cast<int32_t>(utf8.size()));
      const int32_t length = IxelGetHandleSize(live);
      (*te)->length = length;
      (*te)->selStart = (*te)->selEnd = 0;
      TECalText(te);
      TERedrawRange(te, 0, length, 0);
      if (wasActive) TEActivate(te);
      // The old selection is put back within the new length: a selection from 3 to 10 in a text
      // that now has 4 bytes becomes 3 to 4.
      TESetSelect(oldStart < length ? oldStart : length, oldEnd < length ? oldEnd : length, te);
    }
  } else {
    StoreControlText(c, utf8.c_str());
  }
  if ((*c)->visible) Draw1Control(c);
}

void SetDialogItemText(Handle itemHandle, const char* text) {
  SetDialogItemTextEncoded(itemHandle, text, InterfaceEncoding());
}

void SetDialogItemTextUTF8(Handle itemHandle, const char* text) {
  SetDialogItemTextEncoded(itemHandle, text, kCharsetUTF8);
}

void ParamText(const char* s0, const char* s1, const char* s2, const char* s3) {
  const char* given[4] = {s0, s1, s2, s3};
  for (int i = 0; i < 4; i++) {
    // Each call replaces all four texts: one given as null, or one that cannot be converted, ends
    // up empty and does not keep its earlier value.
    gParamTexts[i][0] = 0;
    if (given[i] == nullptr) continue;
    char* utf8 = ConvertToUTF8(given[i], InterfaceEncoding(), static_cast<int32_t>(std::strlen(given[i])));
    if (utf8 == nullptr) continue;
    std::string s(utf8);
    ReleaseConvertedString(utf8);
    CutUTF8(&s, sizeof gParamTexts[i] - 1);
    std::memcpy(gParamTexts[i], s.c_str(), s.size() + 1);
  }
}

// A number outside 0 to 3 gives an empty string, so callers never receive null.
const char* GetParamTextUTF8(int16_t n) { return n >= 0 && n < 4 ? gParamTexts[n] : ""; }

// Check boxes and radio buttons.

int16_t IxelSetValBouton(DialogPtr d, int16_t item, int16_t value) {
  DialogItemEntry* e = GetDialogItemEntry(d, item);
  const int16_t kind = e != nullptr ? e->kind : 0;
  // The mask lets through the button kinds, which have bit 4, and refuses static texts (8) and
  // edit texts (16).
  if (e == nullptr || e->control == nullptr || (kind & 6) == 0) {
    IxelErreur("IxelSetValBouton: l'item %d n'est pas RadioBouton (%d)", item, kind);
    return paramErr;
  }
  // Only the low byte of value is kept: 256 sets 0 and -1 sets 255. Success returns 1 and not
  // noErr, so callers must not test the result for zero.
  SetControl16BitValue(e->control, value & 0xFF);
  return 1;
}

int32_t IxelGetValBouton(DialogPtr d, int16_t item) {
  DialogItemEntry* e = GetDialogItemEntry(d, item);
  const int16_t kind = e != nullptr ? e->kind : 0;
  if (e == nullptr || e->control == nullptr || (kind & 6) == 0) {
    IxelErreur("IxelGetValBouton: l'item %d n'est pas RadioBouton (%d)", item, kind);
    return -1;
  }
  return GetControlValue(e->control);
}

// Right-to-left layout.

Boolean SetLayoutRightToLeft(Boolean flag) {
  // Changes the flag for later layout only: items and windows that exist already are neither
  // mirrored nor redrawn. The old flag is returned so that a caller can put it back.
  SetJustificationMirrorProc(MirrorJustification);
  const Boolean old = gRightToLeft;
  gRightToLeft = flag != 0;
  return old;
}

void SetLayoutRightToLeftRedraw(Boolean flag, LayoutWindowFilter filterProc) {
  SetJustificationMirrorProc(MirrorJustification);
  // Both flags are reduced to true or false before the comparison, so another nonzero value is not
  // taken for a change of direction.
  if ((flag != 0) == (gRightToLeft != 0)) return;
  gRightToLeft = flag != 0;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    if (w->visible && (filterProc == nullptr || !filterProc(w))) {
      const int16_t width = static_cast<int16_t>(w->port.portRect.right - w->port.portRect.left);
      const int16_t height = static_cast<int16_t>(w->port.portRect.bottom - w->port.portRect.top);
      // Each window grows by one pixel both ways and then returns to its size, so that it goes
      // through real size changes and is laid out anew. A window for which filterProc returns true
      // is spared this, but still gets its whole area marked for update.
      IxelSizeWindow(w, static_cast<int16_t>(width + 1), static_cast<int16_t>(height + 1), false);
      IxelSizeWindow(w, width, height, false);
    }
    SetWindowUpdateRect(w, &w->port.portRect);
  }
}

Boolean IsLayoutRightToLeft() { return gRightToLeft; }

int16_t MirrorJustification(int16_t just) {
  // Swaps 0 and -1, the two side alignments, and passes other values such as centred through
  // unchanged.
  if (!gRightToLeft) return just;
  if (just == 0) return -1;
  if (just == -1) return 0;
  return just;
}

void MirrorRectInBounds(Rect* r, const Rect* bounds) {
  if (!gRightToLeft || r == nullptr || bounds == nullptr) return;
  const int32_t width = bounds->right - bounds->left;
  // A hidden item is mirrored at its real place: its offset is taken off before the calculation
  // and added again after it, so it still counts as hidden.
  const bool hidden = r->left > 8192;
  if (hidden) OffsetRect(r, -kItemCache, 0);
  // Coordinates count from the left edge of bounds, so only its width matters. In a width of 300,
  // a rectangle from 20 to 80 is shifted by 300 - 20 - 80 = 200 to 220..280, which is 20 from the
  // right edge. Mirroring twice gives the first rectangle back.
  const int32_t shift = width - r->left - r->right;
  r->left = static_cast<int16_t>(r->left + shift);
  r->right = static_cast<int16_t>(r->right + shift);
  if (hidden) OffsetRect(r, kItemCache, 0);
}

void MirrorRectForLayout(Rect* r, const Rect* container) {
  if (!gRightToLeft || r == nullptr || container == nullptr) return;
  // Here the rectangle and container share one coordinate system, so the container's left edge
  // counts too. In a container from 100 to 400, a rectangle from 120 to 180 gives 500 - 180 = 320
  // to 500 - 120 = 380.
  const int32_t sum = container->left + container->right;
  const int16_t left = static_cast<int16_t>(sum - r->right);
  r->right = static_cast<int16_t>(sum - r->left);
  r->left = left;
}

void MirrorRectRTL(Rect* r, WindowPtr w) {
  if (w != nullptr) MirrorRectInBounds(r, &w->port.portRect);
}

// Placement.

void SetNextDialogPlacement(WindowPtr w, int16_t horizontalMode, int16_t verticalMode) {
  // In both directions mode 0 aligns with the left or top edge of the window, 1 with the right or
  // bottom edge, and other values centre. The request lasts for one placement.
  gPlacementWindow = w;
  gPlacementH = horizontalMode;
  gPlacementV = verticalMode;
}

namespace {

void KeepInDesktop(Rect* r, int16_t minTop) {
  const Rect* desk = IxelGetDesktopRect();
  const int16_t width = static_cast<int16_t>(r->right - r->left);
  const int16_t height = static_cast<int16_t>(r->bottom - r->top);
  // Right and bottom are corrected first, left and top last, so a dialog larger than the desktop
  // keeps its top left corner in view. On a desktop from 0 to 800, a rectangle from 700 to 1000
  // moves to 500..800.
  if (r->right > desk->right) OffsetRect(r, static_cast<int16_t>(desk->right - r->right), 0);
  if (r->bottom > desk->bottom) OffsetRect(r, 0, static_cast<int16_t>(desk->bottom - r->bottom));
  if (r->left < desk->left) OffsetRect(r, static_cast<int16_t>(desk->left - r->left), 0);
  if (r->top < minTop) OffsetRect(r, 0, static_cast<int16_t>(minTop - r->top));
  r->right = static_cast<int16_t>(r->left + width);
  r->bottom = static_cast<int16_t>(r->top + height);
}

}  // namespace

void PlaceDialogRect(int16_t frameKind, Rect* r, int16_t code) {
  if (r == nullptr) return;
  const int16_t width = static_cast<int16_t>(r->right - r->left);
  const int16_t height = static_cast<int16_t>(r->bottom - r->top);
  const int16_t menuBar = GetMBarHeight();
  // The window may have closed since the request was made, so it is looked up in the window list
  // before any of its fields is read.
  if (gPlacementWindow != nullptr && IsWindowInList(gPlacementWindow)) {
    WindowPtr w = gPlacementWindow;
    Rect out{0, 0, 0, 0};
    GetThemeFrameOutset(frameKind, false, &out);
    Rect ref = w->port.portRect;
    const int16_t frameW = static_cast<int16_t>(width + out.left + out.right);
    const int16_t frameH = static_cast<int16_t>(height + out.top + out.bottom);
    // The whole frame is aligned, not just the content. In a window 600 wide, a dialog of 200 with
    // 5 of frame on each side has frameW 210: mode 0 gives 5, mode 1 gives 600 - 210 + 5 = 395,
    // and centring gives 195 + 5 = 200.
    int16_t left = gPlacementH == 0   ? static_cast<int16_t>(ref.left + out.left)
                   : gPlacementH == 1 ? static_cast<int16_t>(ref.right - frameW + out.left)
                                      : static_cast<int16_t>(ref.left + (ref.right - ref.left - frameW) / 2 + out.left);
    int16_t top = gPlacementV == 0   ? static_cast<int16_t>(ref.top + out.top)
                  : gPlacementV == 1 ? static_cast<int16_t>(ref.bottom - frameH + out.top)
                                     : static_cast<int16_t>(ref.top + (ref.bottom - ref.top - frameH) / 2 + out.top);
    // The position so far is in the window's own coordinates; adding the port's origin makes it
    // global.
    left = static_cast<int16_t>(left + w->port.globalOrigin.h);
    top = static_cast<int16_t>(top + w->port.globalOrigin.v);
    *r = Rect{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
    KeepInDesktop(r, static_cast<int16_t>(IxelGetDesktopRect()->top + menuBar));
    gPlacementWindow = nullptr;
    return;
  }
  gPlacementWindow = nullptr;
  Rect ref = *GetMainScreenRect();
  ref.top = static_cast<int16_t>(ref.top + menuBar);
  // This bit pattern places the dialog over the frontmost window that is neither floating nor
  // collapsed. If there is none, the main screen below the menu bar stays the reference.
  if ((static_cast<uint16_t>(code) & 0xC000) == 0x8000) {
    for (WindowPtr w = FrontNonFloatingWindow(); w != nullptr; w = w->nextWindow) {
      if (w->frameFlags & kFrameCollapsed) continue;
      ref = w->port.portRect;
      OffsetRect(&ref, w->port.globalOrigin.h, w->port.globalOrigin.v);
      break;
    }
  }
  const int16_t refW = static_cast<int16_t>(ref.right - ref.left);
  const int16_t refH = static_cast<int16_t>(ref.bottom - ref.top);
  int16_t left = ref.left, top = ref.top;
  // Without bit 0x1000 the dialog is centred both ways. With 0x1000 but not 0x0800 its middle lies
  // a third of the way down: for a reference height of 600 and a dialog of 200, the top is 200 -
  // 100 = 100, not 200. With both bits it starts at the reference's top left corner.
  if ((code & 0x1000) == 0) {
    left = static_cast<int16_t>(ref.left + (refW - width) / 2);
    top = static_cast<int16_t>(ref.top + (refH - height) / 2);
  } else if ((static_cast<uint16_t>(code) & 0x1800) == 0x1000) {
    left = static_cast<int16_t>(ref.left + (refW - width) / 2);
    top = static_cast<int16_t>(ref.top + refH / 3 - height / 2);
  }
  *r = Rect{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
  const Rect* desk = IxelGetDesktopRect();
  if (r->top < menuBar) OffsetRect(r, 0, static_cast<int16_t>(menuBar - r->top));
  if (r->left < desk->left) OffsetRect(r, static_cast<int16_t>(desk->left - r->left), 0);
  if (r->right > desk->right) OffsetRect(r, static_cast<int16_t>(desk->right - r->right), 0);
  if (r->bottom > desk->bottom) OffsetRect(r, 0, static_cast<int16_t>(desk->bottom - r->bottom));
}

// Dialogs with callbacks.

namespace {

// Compares addresses only and never reads through the pointer, so it can be asked about a dialog
// that may already be gone.
bool IsCallbackDialog(DialogPtr d) {
  return d != nullptr && std::find(gCallbackDialogs.begin(), gCallbackDialogs.end(), d) != gCallbackDialogs.end();
}

DialogueAcc* AsCallbackDialog(DialogPtr d, const char* routine) {
  DialogueAcc* acc = reinterpret_cast<DialogueAcc*>(d);
  // The order matters: the marker lies beyond the end of an ordinary dialog record, so it may be
  // read only once the registry has confirmed that the record is a long one.
  if (!IsCallbackDialog(d) || d->window.windowKind != kDialogKind || acc->marker != kDialogueAccMarker) {
    IxelErreur("%s:Ce n'est pas une fenetre dialoGUE.", routine);
    return nullptr;
  }
  return acc;
}

}  // namespace

DialogueAcc* IxelOuvreDialogueAcc(int16_t dlogId, DialogInitProc initProc, DialogItemHitProc itemHitProc,
                                  DialogCloseProc closeProc, DialogUpdateProc updateProc,
                                  DialogEventFilterProc eventFilterProc, int64_t userData1, int64_t userData2,
                                  DialogActivateProc activateProc) {
  if (GetResource(FourCC("DLOG"), dlogId) == nullptr) {
    IxelErreur("IxelOuvreDialogueAcc:Ressource non trouvee.");
    return nullptr;
  }
  DialogueAcc* acc = reinterpret_cast<DialogueAcc*>(IxelNewPtrClear(sizeof(DialogueAcc), FourCC("adg1")));
  if (acc == nullptr) return nullptr;
  // The longer record itself is the dialog's storage. Since the dialog is its first part, one
  // address serves as both DialogueAcc and DialogPtr.
  if (GetNewDialog(dlogId, acc, kInFront) == nullptr) {
    IxelDisposePtr(reinterpret_cast<Ptr>(acc));
    return nullptr;
  }
  acc->marker = kDialogueAccMarker;
  gCallbackDialogs.push_back(&acc->dialog);
  acc->resourceId = dlogId;
  acc->initProc = initProc;
  acc->itemHitProc = itemHitProc;
  acc->updateProc = updateProc;
  acc->closeProc = closeProc;
  acc->eventFilterProc = eventFilterProc;
  acc->userData1 = userData1;
  acc->userData2 = userData2;
  acc->activateProc = activateProc;
  // Runs once all callbacks and user data are stored, and before the window is shown here, so it
  // can set up items unseen if the DLOG is not marked visible.
  if (initProc != nullptr) initProc(&acc->dialog);
  IxelShowWindow(&acc->dialog.window);
  IxelSelectWindow(&acc->dialog.window);
  return acc;
}

int16_t ixel_gere_dialogue(EventRecord* event, DialogPtr d) {
  DialogueAcc* acc = AsCallbackDialog(d, "ixel_gere_dialogue");
  if (acc == nullptr) return 0;
  // The filter sees the event first, and a true result ends its handling there. The return value 1
  // means that the event went to a callback dialog, not that an item was hit; 0 means that d is no
  // such dialog.
  if (acc->eventFilterProc != nullptr && acc->eventFilterProc(d, event)) return 1;
  DialogPtr hit = nullptr;
  int16_t item = -1;
  if (DialogSelect(event, &hit, &item) && acc->itemHitProc != nullptr) acc->itemHitProc(d, item);
  return 1;
}

int16_t ixel_activate_dialogue(EventRecord* event, Boolean active) {
  if (event == nullptr) return 0;
  // An activate event carries its window in the message field. A window of another kind becomes
  // null here and is refused by AsCallbackDialog.
  DialogPtr d = GetDialogFromWindow(reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(event->message)));
  DialogueAcc* acc = AsCallbackDialog(d, "ixel_activate_dialogue");
  if (acc == nullptr) return 0;
  DialogPtr hit = nullptr;
  int16_t item = -1;
  // The ordinary dialog handling comes first, so activateProc finds it done.
  DialogSelect(event, &hit, &item);
  if (acc->activateProc != nullptr) acc->activateProc(d, active);
  return 1;
}

int16_t ixel_ferme_dialogue(DialogPtr d) {
  DialogueAcc* acc = AsCallbackDialog(d, "ixel_ferme_dialogue");
  if (acc == nullptr) return 0;
  // The close procedure can refuse by returning false; the dialog then stays open and the result
  // is 0. After a result of 1 the record is freed and d must not be used again.
  if (acc->closeProc != nullptr && !acc->closeProc(d)) return 0;
  DisposeDialog(d);
  return 1;
}

void UpdateCallbackDialog(DialogPtr d) {
  DialogueAcc* acc = AsCallbackDialog(d, "UpdateCallbackDialog");
  if (acc == nullptr) return;
  // An update procedure that returns false suppresses the drawing of the controls; without a
  // procedure they are always drawn.
  if (acc->updateProc == nullptr || acc->updateProc(d)) DrawControls(&d->window);
}

void HandleCallbackDialogClick(EventRecord* event, WindowPtr w) {
  if (event == nullptr || w == nullptr || event->what != mouseDown) return;
  const int16_t savedFile = CurResFile();
  const int16_t system = FindResFileByName("WInit.rsr");
  // While the click is handled the current resource file is the system one, if it is open.
  // Callbacks reached from ixel_gere_dialogue therefore run with that file current; the caller's
  // file returns at the end.
  if (system >= 0) UseResFile(system);
  WindowPtr found = nullptr;
  const int16_t part = FindWindow(event->where, &found);
  if (found == w) {
    if (part == inDrag) {
      IxelDragWindow(w, event->where, IxelGetDesktopRect());
    } else if (part == inGoAway) {
      TrackGoAway(w, event->where);
    } else if (part == inContent) {
      // A click in a window that is not in front brings it forward and is then handled as well, so
      // the same click can hit an item.
      if (FrontWindow() != w) IxelSelectWindow(w);
      ixel_gere_dialogue(event, reinterpret_cast<DialogPtr>(w));
    }
  }
  UseResFile(savedFile);
}

int16_t GetDriverResourceId(const char* name) {
  const int16_t savedFile = CurResFile();
  const int16_t system = FindResFileByName("WInit.rsr");
  int16_t id = -1;
  // The result stays -1 when the file is not open, no name is given or no driver has that name.
  // The resource file is switched only inside this block and so is restored inside it.
  if (system >= 0 && name != nullptr) {
    UseResFile(system);
    if (Handle h = GetNamedResource(FourCC("DRVR"), name)) {
      ResType type;
      char found[256];
      GetResInfo(h, &id, &type, found);
    }
    UseResFile(savedFile);
  }
  return id;
}

void DialogTurnHook() {}

void SetDialogFlagByte(DialogPtr d, uint8_t flag) {
  if (d != nullptr) d->flagByte = flag;
}

// Least forms of the dialog calls the engine grew up with.

namespace {
// The port each dialog of IxelNewDialog replaced, given back when it is disposed.
struct PortBeforeDialog {
  // A null dialog marks a free slot.
  DialogPtr dialog;
  PortRecord* port;
};
// Stays across resets: the ports saved while dialogs are open.
PortBeforeDialog gPortsBefore[16];
}  // namespace

void ResetDialogState() {
  std::memset(gParamTexts, 0, sizeof gParamTexts);
  gRightToLeft = false;
  gOutsideClick = DefaultOutsideClickSound;
  gPlacementWindow = nullptr;
  gPlacementH = gPlacementV = 0;
  // The modal dialog and standard alert code keep state of their own, which is reset together with
  // the values above.
  ResetModalDialogState();
  ResetStandardAlertState();
}

DialogPtr IxelNewDialog(int16_t id) {
  DialogPtr d = GetNewDialog(id, nullptr, kInFront);
  if (d == nullptr) return nullptr;
  // The dialog is shown even if its DLOG is marked invisible, and in that case its items are drawn
  // here.
  if (!d->window.visible) {
    DrawControls(&d->window);
    IxelShowWindow(&d->window);
  }
  IxelSelectWindow(&d->window);
  // The first free slot remembers the port to return to, which must be read before SetPort below
  // replaces it. If all 16 are in use, nothing is remembered and IxelDisposeDialog restores no
  // port.
  for (PortBeforeDialog& slot : gPortsBefore) {
    if (slot.dialog != nullptr) continue;
    slot = PortBeforeDialog{d, CurrentPort()};
    break;
  }
  SetPort(&d->window.port);
  return d;
}

void IxelDisposeDialog(DialogPtr d) {
  if (d == nullptr) return;
  // Must be read before disposal, because CloseDialog clears the current port when it is this
  // dialog's.
  const bool wasCurrent = CurrentPort() == &d->window.port;
  PortRecord* before = nullptr;
  for (PortBeforeDialog& slot : gPortsBefore) {
    if (slot.dialog != d) continue;
    // The port is taken out before the slots are corrected below. If A replaced port P and B was
    // opened over A, closing A first changes B's saved port from A's to P, so B does not return to
    // a port that is gone.
    before = slot.port;
    slot = PortBeforeDialog{nullptr, nullptr};
  }
  // A dialog opened over this one goes back, once closed, to the port this one went back to.
  for (PortBeforeDialog& slot : gPortsBefore)
    if (slot.dialog != nullptr && slot.port == &d->window.port) slot.port = before;
  DisposeDialog(d);
  // The earlier port comes back only if this dialog's port was the current one; a port set by
  // someone else in the meantime is left in place.
  if (wasCurrent && before != nullptr) SetPort(before);
}

int16_t IxelModalDialogStep(DialogPtr d, ModalFilterProc filter) {
  if (d == nullptr) return 0;
  if (FrontNonFloatingWindow() != &d->window) IxelSelectWindow(&d->window);
  int16_t item = -1;
  // Edit shortcuts end a turn with -1; the caller waits for an item.
  while (item < 0) {
    ModalDialog(filter, &item);
    // The loop also ends when the dialog is no longer in front, for instance because the filter
    // closed it, or when it can never be answered; without these tests it could turn forever. The
    // result is then whatever item holds, which may be -1.
    if (FrontNonFloatingWindow() != &d->window || (item < 0 && ModalDialogCannotBeAnswered(d, filter))) break;
  }
  return item;
}

void GetMouse(Point* where) {
  if (where == nullptr) return;
  GetMousePosition(where);
  // The position is turned into coordinates of the current port, so the caller must have set the
  // port it wants beforehand.
  GlobalToLocal(where);
}
