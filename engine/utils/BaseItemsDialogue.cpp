/*
 * Reads, checks and redraws dialog items, and ties drawing and click routines to user items. The
 * text getters go through LitTexte; the number getters scan that text with ScanEntier, then wrap,
 * saturate or bound the result. A user item's routines are kept as tagged data on its control:
 * DefAfficheItem stores the drawing one and installs AppelleAffichage as the item's procedure,
 * which finds it again by item number.
 */
#include "engine/utils/BaseItemsDialogue.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hooks/EngineHooks.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

constexpr OSType kTagAffichage = FourCC("Aaff");  // the item's DialogItemProc drawing routine
constexpr OSType kTagClic = FourCC("Acli");       // the item's click routine
// Longest text kept, without its final zero; LitTexte writes a zero at this index, so its buffer
// needs at least 255 bytes.
constexpr size_t kTexteMax = 254;
constexpr int32_t kErrTexteLu = 4;  // "OstItems" error of a text read from an item that holds none

int32_t EncodageInterface() { return IxelGetLanguage() == 5 ? kCharsetShiftJIS : kCharsetMacRoman; }

ControlHandle ControleItem(DialogPtr dialog, int16_t item) {
  ControlHandle c = nullptr;
  if (dialog != nullptr) GetDialogItemAsControl(dialog, item, &c);
  return c;
}

// Null when the item has no control or no routine was stored; callers then draw nothing.
DialogItemProc Routine(DialogPtr dialog, int16_t item, OSType tag) {
  DialogItemProc proc = nullptr;
  ControlHandle c = ControleItem(dialog, item);
  if (c == nullptr || GetControlData(c, 0, tag, sizeof proc, &proc, nullptr) != noErr) return nullptr;
  return proc;
}

// The user-item procedure of every item drawn by a DialogItemProc.
void AppelleAffichage(WindowPtr window, int16_t item) {
  DialogPtr dialog = GetDialogFromWindow(window);
  if (DialogItemProc draw = Routine(dialog, item, kTagAffichage)) draw(dialog, item);
}

// Reads the item's text into a 255-byte buffer; false after the report.
bool LitTexte(DialogPtr dialog, int16_t item, char* out, int32_t encoding) {
  // Stays 0 with a null dialog, which then ends in the error report like an item that holds no
  // text.
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect rect{0, 0, 0, 0};
  if (dialog != nullptr) GetDialogItem(dialog, item, &kind, &handle, &rect);
  if ((kind & (kStaticTextDialogItem | kEditTextDialogItem)) != 0) {
    GetDialogItemText(reinterpret_cast<Handle>(ControleItem(dialog, item)), out, encoding);
  } else if ((kind & 4) != 0) {
    GetControlTitleInEncoding(ControleItem(dialog, item), out, encoding);
  } else {
    EngineBigBadError("OstItems", kErrTexteLu);
    return false;
  }
  out[kTexteMax] = 0;
  return true;
}

// Scans a "%d" integer as the C library does, with overflow reported through ok.
int64_t ScanEntier(const char* text, bool* ok) {
  // strtoll sets errno on overflow but does not clear it, so an older error would pass for one of
  // this call.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  *ok = end != text && errno == 0;
  // Text after the digits is ignored: "12abc" gives 12. No digits, or a number beyond 64 bits,
  // gives 0 with ok false.
  return *ok ? v : 0;
}

}  // namespace

// Texts.

int16_t GetTexteItemCode(DialogPtr dialog, int16_t item, char* out, int32_t encoding) {
  char text[256] = "";
  if (!LitTexte(dialog, item, text, encoding)) return 0;
  // The size of out is not known here, so the caller must provide 255 bytes for the longest text.
  if (out != nullptr) std::memcpy(out, text, std::strlen(text) + 1);
  return 1;
}

// Cuts the text to size - 1 bytes. After a failed read out keeps what it held, where
// GetTexteItemBorne empties it.
int16_t GetTexteItem(DialogPtr dialog, int16_t item, char* out, int32_t size) {
  char text[256] = "";
  if (!LitTexte(dialog, item, text, EncodageInterface())) return 0;
  if (out != nullptr && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", text);
  return 1;
}

int16_t GetTexteItemUTF8(DialogPtr dialog, int16_t item, char* out) {
  return GetTexteItemCode(dialog, item, out, kCharsetUTF8);
}

int16_t GetTexteItemBorne(DialogPtr dialog, int16_t item, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return 0;
  char text[256] = "";
  const bool ok = LitTexte(dialog, item, text, EncodageInterface());
  std::snprintf(out, static_cast<size_t>(size > 256 ? 256 : size), "%s", ok ? text : "");
  return ok ? 1 : 0;
}

// Numbers.

int16_t GetValTexteItem(DialogPtr dialog, int16_t item) {
  // A number beyond 16 bits wraps: 65537 gives 1. An item without readable text gives 0.
  char text[256] = "";
  if (!GetTexteItem(dialog, item, text, sizeof text)) return 0;
  bool ok = false;
  // "%hd" keeps the low 16 bits of what it scans.
  return static_cast<int16_t>(static_cast<uint64_t>(ScanEntier(text, &ok)) & 0xFFFF);
}

// Stops at the 32-bit limits instead of wrapping: 3000000000 gives 2147483647.
int32_t GetValTexteItemLong(DialogPtr dialog, int16_t item) {
  char text[256] = "";
  if (!GetTexteItem(dialog, item, text, sizeof text)) return 0;
  bool ok = false;
  const int64_t v = ScanEntier(text, &ok);
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// Out of range input still yields a usable value, the nearer bound: 120 in a range of 1 to 99
// gives 99. badItem is written only on failure, so several checks can share it and find the last
// item that failed.
bool GetValTexteItemBorne(DialogPtr dialog, int16_t item, int16_t* out, int16_t* badItem, int16_t min,
                          int16_t max) {
  const int16_t v = GetValTexteItem(dialog, item);
  const bool ok = v >= min && v <= max;
  if (out != nullptr) *out = ok ? v : (v < min ? min : max);
  if (!ok && badItem != nullptr) *badItem = item;
  return ok;
}

bool GetValTexteItemBorneLong(DialogPtr dialog, int16_t item, int32_t* out, int16_t* badItem, int32_t min,
                              int32_t max) {
  // Read as 32 bits: a 16-bit read turned 40000 into -25536 and let 70000 pass as 4464.
  char text[256] = "";
  // A failed read leaves text empty, so 0 is what meets the bounds: with 1 to 99, out gets 1 and
  // the item is reported.
  GetTexteItem(dialog, item, text, sizeof text);
  bool ok = false;
  const int64_t v = ScanEntier(text, &ok);  // out of range numbers saturate and fail the bounds
  const bool dedans = v >= min && v <= max;
  if (out != nullptr) *out = dedans ? static_cast<int32_t>(v) : (v < min ? min : max);
  if (!dedans && badItem != nullptr) *badItem = item;
  return dedans;
}

// Geometry and redraw.

void GetItemRect(DialogPtr dialog, int16_t item, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{0, 0, 0, 0};
  if (dialog != nullptr) GetDialogItemRect(dialog, item, out);
}

void RedessineItem(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  RgnHandle rgn = NewRgn();
  if (rgn == nullptr) return;
  RectRgn(rgn, &r);
  PortRecord* saved = CurrentPort();
  // ValidRect, the clipping and the clip's return all act on the current port, so the dialog's
  // must be set first.
  SetPort(&dialog->window.port);
  // Takes the rectangle out of the pending update, since it is drawn right here.
  ValidRect(&r);
  RgnHandle clip = NewRgn();
  if (clip != nullptr) GetClip(clip);
  ClipRect(&r);
  // The items in the rectangle, user items through their drawing procedures.
  UpdateDialog(dialog, rgn);
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
  SetPort(saved);
  DisposeRgn(rgn);
}

// User items.

void DefAfficheItem(DialogPtr dialog, int16_t item, DialogItemProc draw) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect rect{0, 0, 0, 0};
  if (dialog != nullptr) {
    GetDialogItem(dialog, item, &kind, &handle, &rect);
    MirrorRectRTL(&rect, &dialog->window);  // stored mirrored: set back as read
  }
  // A user item's kind is 0 once the top bit is masked off. A null dialog also passes with 0 and
  // stops at the missing control below.
  if ((kind & 0x7F) != 0) {
    IxelCollapse("DefAfficheItem err Item %d", item);
    return;
  }
  ControlHandle c = ControleItem(dialog, item);
  if (c == nullptr) return;
  // Stores the pointer itself, under the tag and size Routine asks for, before the procedure that
  // looks it up is installed.
  SetControlData(c, 0, kTagAffichage, sizeof draw, &draw);
  const bool visible = IxelIsControlVisible(c);
  SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(AppelleAffichage), &rect);
  if (visible && !IxelIsControlVisible(c)) IxelSetControlVisibility(c, false, true);
}

void DefAfficheItemClic(DialogPtr dialog, int16_t item, DialogItemProc draw, DialogItemProc click) {
  DefAfficheItem(dialog, item, draw);
  if (ControlHandle c = ControleItem(dialog, item)) SetControlData(c, 0, kTagClic, sizeof click, &click);
}

// Draws at once in the current port and clip, which the caller must have set; RedessineItem sets
// both itself.
void DessineItemDialogue(DialogPtr dialog, int16_t item) {
  if (DialogItemProc draw = Routine(dialog, item, kTagAffichage)) draw(dialog, item);
}
