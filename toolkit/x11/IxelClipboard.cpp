// The CLIPBOARD selection fetched into and offered from the display window, and the Xdnd
// (version 3) drop target.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/IxelIdentity.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelXClipboard.h"
#include "toolkit/windows/IxelHighLevelEvents.h"
#include "toolkit/x11/IxelClipboardInternal.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

// Stays across resets: atoms of the open display connection.
Atom gClipboard = 0, gUtf8 = 0, gTargets = 0, gExchange = 0;

// Stays across resets: atoms of the open display connection.
Atom gXdndAware, gXdndTypeList, gXdndSelection, gXdndEnter, gXdndPosition, gXdndStatus,
    gXdndLeave, gXdndDrop, gXdndFinished, gXdndActionCopy, gXdndPrivate;
// Stays across resets: the atoms above are looked up.
bool gXdndAtoms = false;

// What is offered to other programs, the wait for a reply and the drag in progress. offered is
// owned here and must go through IxelDisposePtr before it is replaced.
struct ClipboardState {
  char* offered = nullptr;  // 'wsl2'
  Atom extraTarget = 0;     // one further target offered beside the text, with its bytes
  std::string extra;
  bool selectionArrived = false;
  // Picked on XdndEnter; 0 means that the drag has no type ScoreType knows, and FetchXdndData then
  // refuses.
  Atom chosenType = 0;
  // Last pointer position from XdndPosition, kept unscaled because XdndDrop carries no
  // coordinates.
  int16_t dragX = 0;
  int16_t dragY = 0;
};
ClipboardState gClip;
// The text is freed before the struct is overwritten, or its pointer would be lost. If the window
// still owns CLIPBOARD afterwards, HandleSelectionRequest finds no text and refuses.
void ResetClipboardState() {
  if (gClip.offered) IxelDisposePtr(gClip.offered);
  gClip = ClipboardState{};  // the atom is looked up again on the next offer
}
[[maybe_unused]] const bool kClipboardStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetClipboardState);

// UTF8_STRING and TARGETS are looked up again while missing: another client may make them
// after the first look.
void InternClipboardAtoms(Display* d) {
  if (!gClipboard) gClipboard = XInternAtom(d, "CLIPBOARD", False);
  if (!gExchange) gExchange = XInternAtom(d, "IxelClipboard", False);
  if (!gUtf8) gUtf8 = XInternAtom(d, "UTF8_STRING", True);
  if (!gTargets) gTargets = XInternAtom(d, "TARGETS", True);
}

void InternXdndAtoms(Display* d) {
  if (gXdndAtoms) return;
  gXdndAtoms = true;
  gXdndAware = XInternAtom(d, "XdndAware", False);
  gXdndTypeList = XInternAtom(d, "XdndTypeList", False);
  gXdndSelection = XInternAtom(d, "XdndSelection", False);
  gXdndEnter = XInternAtom(d, "XdndEnter", False);
  gXdndPosition = XInternAtom(d, "XdndPosition", False);
  gXdndStatus = XInternAtom(d, "XdndStatus", False);
  gXdndLeave = XInternAtom(d, "XdndLeave", False);
  gXdndDrop = XInternAtom(d, "XdndDrop", False);
  gXdndFinished = XInternAtom(d, "XdndFinished", False);
  gXdndActionCopy = XInternAtom(d, "XdndActionCopy", False);
  XInternAtom(d, "XdndActionMove", False);
  XInternAtom(d, "XdndActionLink", False);
  XInternAtom(d, "XdndActionAsk", False);
  XInternAtom(d, "XdndActionPrivate", False);
  gXdndPrivate = XInternAtom(d, "XdndIxelExchange", False);
}

// The whole property (not deleted), asked with a length of 1024 doubled until nothing
// remains; false on an error or when it is missing.
bool ReadProperty(Display* d, Window w, Atom property, std::string* out, Atom* typeOut = nullptr,
                  int* formatOut = nullptr) {
  // The length is in 32-bit units, so the first request covers 4096 bytes. A property of 10000
  // bytes takes three reads, asking for 4096, 8192 and then 16384 bytes.
  long length = 1024;
  for (;;) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, length, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) != Success) {
      return false;
    }
    if (type == None) {
      if (data) XFree(data);
      return false;
    }
    if (after == 0 || length > (1L << 24)) {
      // Xlib hands 32-bit items over as longs, 8 bytes apiece on 64-bit Linux, so the byte count
      // follows the C type and not the property's format.
      size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
      out->assign(reinterpret_cast<char*>(data), items * unit);
      if (typeOut) *typeOut = type;
      if (formatOut) *formatOut = format;
      XFree(data);
      return true;
    }
    XFree(data);
    length *= 2;
  }
}

// One conversion of the clipboard into our property; waits up to 60 ticks.
bool ConvertClipboard(Display* d, Window w, Atom selection, Atom target, std::string* text) {
  if (target == None) return false;
  // The old property goes first: after a refusal the flag is set but nothing is written, and a
  // leftover value would be read as the answer.
  XDeleteProperty(d, w, gExchange);
  gClip.selectionArrived = false;
  XConvertSelection(d, selection, target, gExchange, w, CurrentTime);
  XFlush(d);
  uint32_t start = TickCount();
  // The reply comes in through X11PumpEvents. When this window owns the selection, the same
  // pumping lets it answer its own request. The unsigned difference stays right when TickCount
  // wraps.
  while (!gClip.selectionArrived && TickCount() - start < 60) {
    X11PumpEvents();
    if (!gClip.selectionArrived) MicroSleep(16);
  }
  if (!gClip.selectionArrived) return false;
  return ReadProperty(d, w, gExchange, text) && !text->empty();
}

int ScoreType(const char* name) {
  static const struct {
    const char* name;
    int score;
  } kScores[] = {{"STRING", 140},     {"text/uri-list", 100},
                 {"UTF8_STRING", 80}, {"TEXT", 60},
                 {"text/plain;charset=utf8", 20}, {"text/plain", 10}};
  for (const auto& s : kScores)
    if (strcmp(name, s.name) == 0) return s.score;
  return 0;
}

// Offered text/plain (10), UTF8_STRING (80) and text/uri-list (100), this ends with text/uri-list;
// with STRING (140) also present, that one wins. The order of the list does not matter, since the
// scores differ.
void ChooseType(Display* d, const std::vector<Atom>& types) {
  gClip.chosenType = 0;
  int best = 0;
  for (Atom a : types) {
    if (a == None) continue;
    char* name = XGetAtomName(d, a);
    if (!name) continue;
    int score = ScoreType(name);
    XFree(name);
    if (score > best) {
      best = score;
      gClip.chosenType = a;
    }
  }
}

// NoEventMask sends the message to the client that created source, whatever events it selected.
// The flush gets it out at once, as the source waits for the reply.
void SendToSource(Display* d, Window source, Atom type, const long data[5]) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = d;
  e.xclient.window = source;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  for (int i = 0; i < 5; i++) e.xclient.data.l[i] = data[i];
  XSendEvent(d, source, False, NoEventMask, &e);
  XFlush(d);
}

struct DropContext {
  bool check;
  int32_t handled;
  Point where;  // global
};

// During the drag check is true, and a path counts if the identity opens dropped files, in which
// case no handler is asked, or if the window's handler returns 0. On the drop the handler gets the
// path first, and an open-document event is posted when it declines.
bool TakeDroppedPath(int32_t index, const char* path, void* data) {
  DropContext* c = static_cast<DropContext*>(data);
  const bool openAsDocument = GetPlatformIdentity().openDroppedFiles != 0;
  WindowPtr window = FindWindowAtPoint(c->where);
  if (c->check) {
    if (openAsDocument || CallWindowDropHandlerAt(window, c->where, index, path, true) == 0) c->handled++;
    return true;
  }
  if (CallWindowDropHandlerAt(window, c->where, index, path, false) == 0) {
    c->handled++;
    return true;
  }
  if (openAsDocument && PostOpenDocumentEvent(path)) c->handled++;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// PRIMARY is used when CLIPBOARD has no owner, but not when its owner fails to convert.
// UTF8_STRING is tried before STRING, so a silent owner can cost two waits of 60 ticks. The caller
// releases the result with FreeXClipboardText.
char* GetXClipboardText() {
  Display* d = X11Display();
  Window w = X11DisplayWindow();
  if (!d || !w) return nullptr;
  InternClipboardAtoms(d);
  Atom selection = gClipboard;
  if (XGetSelectionOwner(d, selection) == None) {
    selection = XA_PRIMARY;
    if (XGetSelectionOwner(d, selection) == None) return nullptr;
  }
  std::string text;
  if (!ConvertClipboard(d, w, selection, gUtf8, &text) &&
      !ConvertClipboard(d, w, selection, XA_STRING, &text))
    return nullptr;
  char* out = IxelNewPtr(static_cast<int32_t>(text.size() + 1), FourCC("wsl1"));
  if (!out) return nullptr;
  memcpy(out, text.data(), text.size());
  out[text.size()] = 0;
  return out;
}

// Looks at CLIPBOARD alone, without the PRIMARY fallback. length is set before the first early
// return, so it is valid after a failure too. It leaves out the zero byte added at the end.
char* GetXClipboardData(const char* target, int32_t* length) {
  if (length) *length = 0;
  Display* d = X11Display();
  Window w = X11DisplayWindow();
  if (!d || !w || target == nullptr) return nullptr;
  InternClipboardAtoms(d);
  if (XGetSelectionOwner(d, gClipboard) == None) return nullptr;
  const Atom atom = XInternAtom(d, target, True);
  std::string data;
  if (atom == None || !ConvertClipboard(d, w, gClipboard, atom, &data)) return nullptr;
  char* out = IxelNewPtr(static_cast<int32_t>(data.size() + 1), FourCC("wsl1"));
  if (!out) return nullptr;
  memcpy(out, data.data(), data.size());
  out[data.size()] = 0;
  if (length) *length = static_cast<int32_t>(data.size());
  return out;
}

void FreeXClipboardText(char* text) {
  if (text) IxelDisposePtr(text);
}

// Null text withdraws the offer but still takes the selection, so other programs are then refused.
// The extra target is dropped with the text it accompanied. Without a display the copy is kept,
// though no selection is claimed.
void SetXClipboardText(const char* text) {
  if (gClip.offered) gClip.offered = IxelDisposePtr(gClip.offered);
  gClip.extraTarget = 0;
  gClip.extra.clear();
  if (text) {
    size_t n = strlen(text);
    gClip.offered = IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("wsl2"));
    if (gClip.offered) memcpy(gClip.offered, text, n + 1);
  }
  Display* d = X11Display();
  Window w = X11DisplayWindow();
  if (!d || !w) return;
  InternClipboardAtoms(d);
  XSetSelectionOwner(d, gClipboard, w, CurrentTime);
  XFlush(d);
}

// Call after SetXClipboardText, which clears the extra target and takes the selection; without
// offered text this does nothing. One extra target is held, so a second call replaces the first.
void SetXClipboardData(const char* target, const void* bytes, size_t length) {
  Display* d = X11Display();
  if (!d || target == nullptr || gClip.offered == nullptr) return;
  gClip.extraTarget = XInternAtom(d, target, False);
  gClip.extra.assign(static_cast<const char*>(bytes), length);
}

// The reply starts as a refusal, with property None, and becomes an answer once a branch has
// written the data into the requestor's property. It is sent in both cases because the requestor
// waits for it.
void HandleSelectionRequest(const XSelectionRequestEvent* request) {
  Display* d = request->display;
  InternClipboardAtoms(d);
  XEvent reply{};
  XSelectionEvent& n = reply.xselection;
  n.type = SelectionNotify;
  n.send_event = True;
  n.display = d;
  n.requestor = request->requestor;
  n.selection = request->selection;
  n.target = None;
  n.property = None;
  n.time = request->time;
  if (request->selection == gClipboard && gClip.offered && request->property != None) {
    if (gTargets && request->target == gTargets) {
      // Without UTF8_STRING the second slot repeats STRING. extraTarget is last so that a count of
      // 2 leaves it out when it is 0.
      Atom list[3] = {XA_STRING, gUtf8 ? gUtf8 : XA_STRING, gClip.extraTarget};
      XChangeProperty(d, request->requestor, request->property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list), gClip.extraTarget ? 3 : 2);
      n.property = request->property;
    } else if (gClip.extraTarget && request->target == gClip.extraTarget) {
      XChangeProperty(d, request->requestor, request->property, request->target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(gClip.extra.data()), static_cast<int>(gClip.extra.size()));
      n.property = request->property;
    } else if (request->target == XA_STRING || (gUtf8 && request->target == gUtf8)) {
      XChangeProperty(d, request->requestor, request->property, request->target, 8, PropModeReplace,
                      reinterpret_cast<unsigned char*>(gClip.offered),
                      static_cast<int>(strlen(gClip.offered)));
      n.property = request->property;
    }
  }
  XSendEvent(d, request->requestor, False, NoEventMask, &reply);
  XFlush(d);
}

void HandleSelectionNotify() { gClip.selectionArrived = true; }

int32_t ForEachDroppedPath(const char* bytes, size_t length,
                           bool (*found)(int32_t index, const char* path, void* data), void* data) {
  int32_t index = 0;
  size_t at = 0;
  while (at < length) {
    size_t start = at;
    while (at < length && static_cast<unsigned char>(bytes[at]) >= 0x20) at++;
    std::string item(bytes + start, at - start);
    while (at < length && static_cast<unsigned char>(bytes[at]) < 0x20) at++;
    if (item.empty()) continue;
    int32_t number = index++;
    std::string raw;
    if (item.rfind("file:///", 0) == 0) {
      raw = item.substr(7);
    } else if (item.rfind("file://localhost/", 0) == 0) {
      raw = item.substr(16);
    } else if (item.find("://") != std::string::npos || item.rfind("file:", 0) == 0) {
      continue;  // another host or scheme: not a local path
    } else {
      raw = item;
    }
    std::string path;
    bool bad = false;
    for (size_t i = 0; i < raw.size(); i++) {
      int hi, lo;
      // %20 gives 2 * 16 + 0 = 32, a space. A % without two hex digits after it is copied as it
      // is.
      if (raw[i] == '%' && i + 2 < raw.size() && (hi = HexValue(raw[i + 1])) >= 0 &&
          (lo = HexValue(raw[i + 2])) >= 0) {
        char c = static_cast<char>(hi * 16 + lo);
        if (c == 0) bad = true;  // a zero byte would cut the path short
        path += c;
        i += 2;
      } else {
        path += raw[i];
      }
    }
    if (bad || path.empty()) continue;
    if (found) found(number, path.c_str(), data);
  }
  return index;
}

bool FetchXdndData(Time time, int16_t x, int16_t y, bool checkOnly) {
  Display* d = X11Display();
  Window w = X11DisplayWindow();
  if (!d || !w || gClip.chosenType == 0) return false;
  if (GetPlatformIdentity().translateDropPositions) {
    int tx = 0, ty = 0;
    Window child;
    XTranslateCoordinates(d, DefaultRootWindow(d), w, x, y, &tx, &ty, &child);
    x = static_cast<int16_t>(tx);
    y = static_cast<int16_t>(ty);
  }
  // The property of an earlier drop must not be read as this one's data.
  XDeleteProperty(d, w, gXdndPrivate);
  XConvertSelection(d, gXdndSelection, gClip.chosenType, gXdndPrivate, w, time);
  XFlush(d);
  std::string data;
  uint32_t start = TickCount();
  // The property itself is polled, without pumping events. It is read before the time is tested,
  // so there is at least one try, and after more than 119 ticks the fetch is given up.
  for (;;) {
    if (ReadProperty(d, w, gXdndPrivate, &data) && !data.empty()) break;
    if (TickCount() - start > 119) return false;
    MicroSleep(100);
  }
  const int32_t percent = GetDisplayScalePercent() > 0 ? GetDisplayScalePercent() : 100;
  // Point takes the vertical coordinate first. Pixels become units: at 200 percent, x 300 and y
  // 100 give 150 across and 50 down.
  DropContext context{checkOnly, 0, Point{static_cast<int16_t>(y * 100 / percent), static_cast<int16_t>(x * 100 / percent)}};
  ForEachDroppedPath(data.data(), data.size(), TakeDroppedPath, &context);
  return context.handled > 0;
}

void HandleXdndMessage(const XClientMessageEvent* message) {
  Display* d = message->display;
  InternXdndAtoms(d);
  Window source = static_cast<Window>(message->data.l[0]);
  if (message->message_type == gXdndEnter) {
    gClip.chosenType = 0;
    std::vector<Atom> types;
    // Bit 0 says that the source has more than the three types that fit into the message, so the
    // list is read from its window.
    if (message->data.l[1] & 1) {
      std::string list;
      Atom type = None;
      int format = 0;
      if (ReadProperty(d, source, gXdndTypeList, &list, &type, &format) && format == 32) {
        const long* atoms = reinterpret_cast<const long*>(list.data());
        for (size_t i = 0; i < list.size() / sizeof(long); i++) types.push_back(static_cast<Atom>(atoms[i]));
      }
    } else {
      for (int i = 2; i <= 4; i++) types.push_back(static_cast<Atom>(message->data.l[i]));
    }
    ChooseType(d, types);
  } else if (message->message_type == gXdndPosition) {
    // 0x012C00C8 unpacks to x 300 and y 200; the cast keeps the sign of a negative coordinate.
    int16_t x = static_cast<int16_t>((message->data.l[2] >> 16) & 0xFFFF);
    int16_t y = static_cast<int16_t>(message->data.l[2] & 0xFFFF);
    bool accepted = FetchXdndData(static_cast<Time>(message->data.l[3]), x, y, true);
    long status[5] = {static_cast<long>(X11DisplayWindow()), accepted ? 1 : 0, 0, 0,
                      static_cast<long>(gXdndActionCopy)};
    SendToSource(d, source, gXdndStatus, status);
    gClip.dragX = x;
    gClip.dragY = y;
  } else if (message->message_type == gXdndDrop) {
    FetchXdndData(static_cast<Time>(message->data.l[2]), gClip.dragX, gClip.dragY, false);
    // Sent whatever the fetch returned, since the source waits for it to end the drag.
    long finished[5] = {static_cast<long>(X11DisplayWindow()), 0, 0, 0, 0};
    SendToSource(d, source, gXdndFinished, finished);
  }
}
