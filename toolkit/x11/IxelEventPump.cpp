#include "toolkit/platform/IxelEventPump.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/select.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelSingleInstance.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/x11/IxelClipboardInternal.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/menus/IxelMenuTracking.h"
#include "toolkit/platform/IxelPlatformCursor.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

struct KeySymEntry {
  int32_t symbol;
  int32_t value;  // key code << 8 | character
};

// Every key of a standard keyboard by its unshifted symbol, with its classic (Macintosh
// virtual) key code; the first entry of a code names it.
#define K(sym, code, ch) {sym, (code) << 8 | (ch)}
const KeySymEntry kKeySymTable[] = {
    // Modifiers: Control is the command key.
    K(0xFFE1, 56, 0), K(0xFFE2, 60, 0), K(0xFFE3, 55, 0), K(0xFFE4, 55, 0), K(0xFFE9, 58, 0),
    K(0xFFEA, 61, 0), K(0xFFE5, 57, 0), K(0xFFE7, 58, 0), K(0xFFE8, 61, 0), K(0xFFEB, 59, 0),
    K(0xFFEC, 62, 0), K(0xFE03, 61, 0), K(0xFF7E, 61, 0),
    // The digit row.
    K('1', 18, 0), K('2', 19, 0), K('3', 20, 0), K('4', 21, 0), K('5', 23, 0), K('6', 22, 0),
    K('7', 26, 0), K('8', 28, 0), K('9', 25, 0), K('0', 29, 0), K('-', 27, 0), K('=', 24, 0),
    // Punctuation.
    K(0x20, 49, 0), K('[', 33, 0), K(']', 30, 0), K('\\', 42, 0), K(';', 41, 0), K('\'', 39, 0),
    K('`', 50, 0), K(',', 43, 0), K('.', 47, 0), K('/', 44, 0), K('<', 10, 0),
    // Editing.
    K(0xFF09, 48, 9), K(0xFE20, 48, 9), K(0xFF0D, 36, 0), K(0xFF08, 51, 8), K(0xFF1B, 53, 0),
    // Function keys; Print, Scroll Lock and Pause sit where F13 to F15 are.
    K(0xFFBE, 122, 0), K(0xFFBF, 120, 0), K(0xFFC0, 99, 0), K(0xFFC1, 118, 0), K(0xFFC2, 96, 0),
    K(0xFFC3, 97, 0), K(0xFFC4, 98, 0), K(0xFFC5, 100, 0), K(0xFFC6, 101, 0), K(0xFFC7, 109, 0),
    K(0xFFC8, 103, 0), K(0xFFC9, 111, 0), K(0xFFCA, 105, 0), K(0xFFCB, 107, 0), K(0xFFCC, 113, 0),
    K(0xFFCD, 106, 0), K(0xFF61, 105, 0), K(0xFF14, 107, 0), K(0xFF13, 113, 0),
    // Navigation.
    K(0xFF55, 116, 0), K(0xFF56, 121, 0), K(0xFF50, 115, 1), K(0xFF57, 119, 4), K(0xFF58, 115, 1),
    K(0xFF63, 114, 5), K(0xFFFF, 117, 127), K(0xFF51, 123, 28), K(0xFF52, 126, 30),
    K(0xFF53, 124, 29), K(0xFF54, 125, 31),
    // Keypad.
    K(0xFFB0, 82, 0), K(0xFFB1, 83, 0), K(0xFFB2, 84, 0), K(0xFFB3, 85, 0), K(0xFFB4, 86, 0),
    K(0xFFB5, 87, 0), K(0xFFB6, 88, 0), K(0xFFB7, 89, 0), K(0xFFB8, 91, 0), K(0xFFB9, 92, 0),
    K(0xFFAF, 75, 0), K(0xFFAA, 67, 0), K(0xFFAD, 78, 0), K(0xFFAB, 69, 0), K(0xFFAE, 65, 0),
    K(0xFFAC, 65, 0), K(0xFFBD, 81, 0), K(0xFF7F, 71, 0), K(0xFF8D, 76, 0),
    // The keypad's keys without Num Lock act as the navigation keys they show.
    K(0xFF95, 115, 1), K(0xFF96, 123, 28), K(0xFF97, 126, 30), K(0xFF98, 124, 29),
    K(0xFF99, 125, 31), K(0xFF9A, 116, 0), K(0xFF9B, 121, 0), K(0xFF9C, 119, 4),
    K(0xFF9D, 87, 0), K(0xFF9E, 114, 5), K(0xFF9F, 117, 127),
    // Letters, upper case then lower case.
    K('A', 0, 0), K('B', 11, 0), K('C', 8, 0), K('D', 2, 0), K('E', 14, 0), K('F', 3, 0),
    K('G', 5, 0), K('H', 4, 0), K('I', 34, 0), K('J', 38, 0), K('K', 40, 0), K('L', 37, 0),
    K('M', 46, 0), K('N', 45, 0), K('O', 31, 0), K('P', 35, 0), K('Q', 12, 0), K('R', 15, 0),
    K('S', 1, 0), K('T', 17, 0), K('U', 32, 0), K('V', 9, 0), K('W', 13, 0), K('X', 7, 0),
    K('Y', 16, 0), K('Z', 6, 0),
    K('a', 0, 0), K('b', 11, 0), K('c', 8, 0), K('d', 2, 0), K('e', 14, 0), K('f', 3, 0),
    K('g', 5, 0), K('h', 4, 0), K('i', 34, 0), K('j', 38, 0), K('k', 40, 0), K('l', 37, 0),
    K('m', 46, 0), K('n', 45, 0), K('o', 31, 0), K('p', 35, 0), K('q', 12, 0), K('r', 15, 0),
    K('s', 1, 0), K('t', 17, 0), K('u', 32, 0), K('v', 9, 0), K('w', 13, 0), K('x', 7, 0),
    K('y', 16, 0), K('z', 6, 0),
    {-1, 0}};
#undef K

struct DeadKeyEntry {
  uint16_t symbol;
  uint16_t mark;
};
const DeadKeyEntry kDeadKeyTable[] = {
    {0xFE50, 0x0300}, {0xFE51, 0x0301}, {0xFE52, 0x0302}, {0xFE53, 0x0303}, {0xFE53, 0x0342},
    {0xFE54, 0x0304}, {0xFE55, 0x0306}, {0xFE56, 0x0307}, {0xFE57, 0x0308}, {0xFE58, 0x030A},
    {0xFE59, 0x030B}, {0xFE5A, 0x030C}, {0xFE5B, 0x0327}, {0xFE5C, 0x0328}, {0xFE5D, 0x0345},
    {0xFE5E, 0x3099}, {0xFE5F, 0x309A}, {0xFE60, 0x0323}, {0xFE61, 0x0309}, {0xFE62, 0x031B},
    {0xFE63, 0}, {0xFE64, 0x0313}, {0xFE64, 0x0313}, {0xFE65, 0x0314}, {0xFE65, 0x0314},
    {0xFE66, 0x030F}, {0xFE67, 0x0325}, {0xFE68, 0x0331}, {0xFE69, 0x032D}, {0xFE6A, 0x0330},
    {0xFE6B, 0x032E}, {0xFE6C, 0x0324}, {0xFE6D, 0x0311}, {0xFE6E, 0x0326}, {0xFE6F, 0},
    {0xFE80, 0}, {0xFE81, 0}, {0xFE82, 0}, {0xFE83, 0}, {0xFE84, 0}, {0xFE85, 0}, {0xFE86, 0},
    {0xFE87, 0}, {0xFE88, 0}, {0xFE89, 0}, {0xFE8A, 0}, {0xFE8B, 0}, {0xFE8C, 0}, {0, 0}};

// Two inputs (a combining mark, then a base character) and one output each.
struct ComposeEntry {
  uint16_t mark;
  uint16_t base;
  uint16_t result;
};
const ComposeEntry kComposeTable[] = {
#include "toolkit/x11/IxelComposeTable.inc"
};

constexpr uint16_t kControl = 0x100, kShiftL = 0x200, kShiftR = 0x2000, kCapsLock = 0x400,
                   kAlt = 0x800;

// Stays across resets: it follows the focus events of the display connection.
bool gFocused = false;

struct AltCode {
  bool active = false;
  bool armed = false;
  int16_t count = 0;
  char digits[8] = {};
};

struct DeadKeys {
  int16_t count = 0;
  uint16_t units[9] = {};
  uint8_t chars[9] = {};
};
struct PumpState {
  bool xEnabled = true;
  // The pointer may have changed since the last poll: an event came in since then. With motion
  // reported as hints, the pointer cannot move over the window without an event coming in.
  bool pointerStale = true;
  uint16_t buttons = 0;
  int32_t wheel = 0;
  XComposeStatus compose;
  uint16_t modifiers = 0;
  Point mouse{0, 0};
  bool wheelDispatch = true;
  // Our clock less the X server's, in ms: the smallest seen, that of the freshest event.
  bool haveLag = false;
  int64_t lag = 0;
  AltCode alt;
  DeadKeys dead;
};
PumpState gPump;
void ResetPumpState() { gPump = PumpState{}; }
[[maybe_unused]] const bool kPumpStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetPumpState);

// Stays across resets: atoms of the open display connection, and the clipboard's hooks.
Atom gProtocols = 0, gDeleteWindow = 0;
void (*gScrapFromX)() = nullptr;
void (*gScrapToX)() = nullptr;

void Publish() {
  UpdatePlatformInputState(gPump.modifiers, gPump.mouse, static_cast<int16_t>(gPump.buttons));
}

const KeySymEntry* EntryOf(uint32_t symbol) {
  for (const KeySymEntry* e = kKeySymTable; e->symbol != -1; ++e)
    if (static_cast<uint32_t>(e->symbol) == symbol) return e;
  return nullptr;
}

int32_t SyntheticCode(uint32_t s) { return 0x80 | ((s ^ (s >> 7)) & 0x7F); }

void PostKeyDown(uint32_t message) { PostEvent(keyDown, message); }

uint32_t CharacterMessage(uint32_t unit) {
  return (unit & 0xFFFF) << 16 | UnicharToMacRoman(static_cast<UniChar>(unit));
}

void FinishAltCode() {
  if (!gPump.alt.active) return;
  unsigned value = 0;
  bool ok = gPump.alt.digits[0] == '0' ? sscanf(gPump.alt.digits + 1, "%x", &value) == 1
                                       : sscanf(gPump.alt.digits, "%u", &value) == 1;
  if (ok) PostKeyDown(CharacterMessage(value & 0xFFFF));
  gPump.alt.active = false;
  gPump.alt.count = 0;
  std::memset(gPump.alt.digits, 0, sizeof gPump.alt.digits);
}

bool StoreAltDigit(uint8_t ch) {
  bool hex = gPump.alt.digits[0] == '0';
  bool digit = (ch >= '0' && ch <= '9') ||
               (hex && ((ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f')));
  if (!digit || gPump.alt.count >= 7) return false;
  gPump.alt.digits[gPump.alt.count++] = static_cast<char>(ch);
  gPump.alt.digits[gPump.alt.count] = 0;
  if (gPump.alt.count >= 5) FinishAltCode();
  return true;
}

uint16_t DeadMark(uint32_t symbol) {
  for (const DeadKeyEntry* e = kDeadKeyTable; e->symbol != 0; ++e)
    if (e->symbol == symbol) return e->mark;
  return 0;
}

// Adds a key to the pending dead-key sequence and posts what it completes.
void ContinueDeadKeys(uint16_t unit, uint8_t ch) {
  if (gPump.dead.count < 8) {
    gPump.dead.units[gPump.dead.count] = unit;
    gPump.dead.chars[gPump.dead.count] = ch;
    ++gPump.dead.count;
    gPump.dead.units[gPump.dead.count] = 0;
    gPump.dead.chars[gPump.dead.count] = 0;
  }
  bool prefix = false;
  for (const ComposeEntry& e : kComposeTable) {
    if (e.mark != gPump.dead.units[0]) continue;
    if (gPump.dead.count == 1) {
      prefix = true;
      break;
    }
    if (gPump.dead.count == 2 && e.base == gPump.dead.units[1]) {
      PostKeyDown(CharacterMessage(e.result));
      gPump.dead = DeadKeys{};
      return;
    }
  }
  if (prefix) return;
  // No composition: the recorded characters up to the first zero (a dead key records none).
  DeadKeys failed = gPump.dead;
  gPump.dead = DeadKeys{};
  for (int i = 0; i < failed.count && failed.chars[i]; ++i)
    PostKeyDown(UnicharToMacRoman(WindowsCharToUnichar(failed.chars[i])));
}

uint16_t ModifierBit(KeySym symbol) {
  switch (symbol) {
    case XK_Shift_L: return kShiftL;
    case XK_Shift_R: return kShiftR;
    case XK_Control_L:
    case XK_Control_R: return kControl;
    case XK_Caps_Lock: return kCapsLock;
    case XK_Alt_L:
    case XK_Alt_R: return kAlt;
    default: return 0;
  }
}

// The modifier bit of a key code of the table's modifier keys.
uint16_t ModifierBitOfCode(int32_t code) {
  switch (code) {
    case 56: return kShiftL;
    case 60: return kShiftR;
    case 55: return kControl;
    case 57: return kCapsLock;
    case 58:
    case 61: return kAlt;
    default: return 0;
  }
}

// Marks key code `code` held or released in the toolkit's key map, the one GetKeys reads.
void SetCodeDown(int32_t code, bool down) {
  if (code >= 0 && code <= 127) SetKeyCodeDown(static_cast<int16_t>(code), down);
}

void SetModifierFromKeymap(const char keys[32], Display* display, KeySym symbol, uint16_t bit) {
  KeyCode code = XKeysymToKeycode(display, symbol);
  if (code >= 1 && (keys[code / 8] & (1 << (code % 8)))) {
    gPump.modifiers |= bit;
    SetCodeDown(KeyCodeOfSymbol(static_cast<uint32_t>(symbol)), true);
  }
}

// The modifier keys an X event's state reports, for input that came while another window
// had the keyboard: bits and held keys follow the state (a side already held stays).
void SyncModifiers(unsigned state) {
  struct Side {
    unsigned mask;
    uint16_t bits;  // the modifier word's bits of the key
    uint16_t set;   // the bit set when none is
    int32_t code;   // the key map code set with it
  };
  const Side sides[] = {{ShiftMask, kShiftL | kShiftR, kShiftL, 56},
                        {ControlMask, kControl, kControl, 55},
                        {Mod1Mask, kAlt, kAlt, 58}};
  for (const Side& s : sides) {
    if (state & s.mask) {
      if ((gPump.modifiers & s.bits) == 0) {
        gPump.modifiers |= s.set;
        SetCodeDown(s.code, true);
      }
    } else if (gPump.modifiers & s.bits) {
      gPump.modifiers = static_cast<uint16_t>(gPump.modifiers & ~s.bits);
      for (int32_t code = 0; code < 128; ++code)
        if (ModifierBitOfCode(code) & s.bits) SetCodeDown(code, false);
    }
  }
  Publish();
}


void HandleKey(XKeyEvent* event, bool press) {
  char text[256];
  KeySym symbol = 0;
  int n = XLookupString(event, text, 255, &symbol, &gPump.compose);
  if (n < 0) n = 0;
  text[n] = 0;
  const KeySym unshifted = XLookupKeysym(event, 0);
  const int32_t code = KeyCodeOfKeySyms(static_cast<uint32_t>(symbol), static_cast<uint32_t>(unshifted),
                                        static_cast<uint32_t>(XLookupKeysym(event, 1)));
  SetCodeDown(code, press);
  // The modifier by its key, not by what Shift makes of it: Alt released under Shift reads
  // Meta and would stay held.
  if (uint16_t bit = ModifierBit(unshifted)) {
    if (press) {
      gPump.modifiers |= bit;
      Publish();
    } else {
      ReleaseModifier(bit);
    }
    return;
  }
  uint8_t ch = static_cast<uint8_t>(text[0]);
  if ((gPump.modifiers & kControl) && symbol >= 'A' && symbol <= 'Z')
    ch = static_cast<uint8_t>(symbol);
  else if (symbol >= 'a' && symbol <= 'z' && ch >= 1 && ch <= 26) ch = static_cast<uint8_t>(symbol);
  uint32_t message = TranslateKey(code, static_cast<uint32_t>(symbol), ch, press);
  if ((message & 0xFF) == 0) return;
  // Alt with the letter of a bar title clicks that title.
  Rect title{};
  if (press && gPump.modifiers == kAlt &&
      FindMenuTitleByMnemonic(static_cast<int16_t>(message & 0xFF), &title)) {
    Rect root{};
    GetRootBounds(&root);
    Point at{static_cast<int16_t>((title.top + title.bottom) / 2 + root.top),
             static_cast<int16_t>((title.left + title.right) / 2 + root.left)};
    PostEventFull(mouseDown, 0, gPump.modifiers, GetEventTime(), &at);
    PostEventFull(mouseUp, 0, gPump.modifiers, GetEventTime(), &at);
    return;
  }
  PostEvent(press ? keyDown : keyUp, message);
}

// Our millisecond clock at the X server time `time` (0: now). The server's clock runs beside
// ours at a fixed offset, estimated from the freshest event seen; an event handled late keeps
// the time it happened.
uint64_t LocalMilliseconds(Time time) {
  const uint64_t now = GetMilliseconds();
  if (time == 0) return now;
  const int64_t lag = static_cast<int64_t>(now) - static_cast<int64_t>(time);
  // A jump of more than ten minutes (a server clock that wrapped): estimated again.
  if (!gPump.haveLag || lag < gPump.lag || lag - gPump.lag > 600000) {
    gPump.haveLag = true;
    gPump.lag = lag;
  }
  const int64_t local = static_cast<int64_t>(time) + gPump.lag;
  return local > 0 ? static_cast<uint64_t>(local) : now;
}

int16_t ToUnits(int pixels) {
  int32_t s = GetDisplayScalePercent();
  if (s <= 0) s = 100;
  return static_cast<int16_t>(pixels * 100 / s);
}

uint16_t ButtonBits(uint32_t mask) {
  return static_cast<uint16_t>(((mask & Button1Mask) ? 1 : 0) | ((mask & (Button2Mask | Button3Mask)) ? 2 : 0));
}

// A press or release of buttons 1 to 3 (4 and 5 are wheel steps): posted at once, at its
// place, whether or not the window had the keyboard; a press takes the keyboard focus.
void HandleButton(Display* display, const XButtonEvent& b, bool press) {
  SyncModifiers(b.state);
  if (b.button == Button4 || b.button == Button5) {
    if (press) gPump.wheel += b.button == Button4 ? -1 : 1;
    return;
  }
  if (b.button < Button1 || b.button > Button3) return;
  if (press && !gFocused) XSetInputFocus(display, X11DisplayWindow(), RevertToPointerRoot, b.time);
  const uint32_t own = b.button == Button1 ? Button1Mask : b.button == Button2 ? Button2Mask : Button3Mask;
  // The state is the one before the event.
  uint32_t mask = press ? (b.state | own) : (b.state & ~own);
  int16_t x = ToUnits(b.x), y = ToUnits(b.y);
  TrackRootScrollBars(&x, &y, &mask);
  gPump.mouse = Point{y, x};
  const uint16_t bit = b.button == Button1 ? 1 : 2;
  const uint16_t held = ButtonBits(mask);
  const uint16_t old = gPump.buttons;
  // A press the desktop scroll bars took hides the button; a release of a bit still held by
  // the other button changes nothing.
  if (press && (held & bit) && !(old & bit)) {
    gPump.buttons = static_cast<uint16_t>(old | bit);
    Publish();
    PostEvent(mouseDown, 0);
  } else if (!press && !(held & bit) && (old & bit)) {
    gPump.buttons = static_cast<uint16_t>(old & ~bit);
    Publish();
    PostEvent(mouseUp, 0);
  } else {
    Publish();
  }
}

// The pointer's place; the button events post the presses and releases, and a release
// whose event never came (the button let go under another client's grab) is posted here.
void PollPointer(Display* display) {
  Window root, child;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  if (XQueryPointer(display, X11DisplayWindow(), &root, &child, &rx, &ry, &wx, &wy, &mask)) {
    int16_t x = ToUnits(wx), y = ToUnits(wy);
    uint32_t m = mask;
    TrackRootScrollBars(&x, &y, &m);
    gPump.mouse = Point{y, x};
    // With no event queued, every release before the query has been read.
    const uint16_t lost = static_cast<uint16_t>(gPump.buttons & ~ButtonBits(mask));
    if (lost != 0 && XEventsQueued(display, QueuedAlready) == 0) {
      gPump.buttons = static_cast<uint16_t>(gPump.buttons & ~lost);
      Publish();
      for (uint16_t bit : {uint16_t(1), uint16_t(2)})
        if (lost & bit) PostEvent(mouseUp, 0);
    }
    Publish();
  }
  if (gPump.wheel != 0) {
    DispatchWheelEvent(static_cast<int16_t>(gPump.wheel));
    gPump.wheel = 0;
  }
  UpdateFrameCursor();
}

void HandleEvent(Display* display, XEvent* event) {
  gPump.pointerStale = true;
  switch (event->type) {
    case ConfigureNotify: {
      while (XCheckTypedEvent(display, ConfigureNotify, event)) {
      }
      ForgetDisplayWindowGeometry();
      int32_t s = GetDisplayScalePercent();
      if (s <= 0) s = 100;
      ResizeRootSurface(static_cast<int16_t>((event->xconfigure.width * 100 + s / 2) / s),
                        static_cast<int16_t>((event->xconfigure.height * 100 + s / 2) / s));
      break;
    }
    case KeyPress:
    case KeyRelease:
      // What the key posts carries the time the key was struck.
      SetEventTimeMs(LocalMilliseconds(event->xkey.time));
      HandleKey(&event->xkey, event->type == KeyPress);
      SetEventTimeMs(0);
      break;
    case ButtonPress:
    case ButtonRelease:
      SetEventTimeMs(LocalMilliseconds(event->xbutton.time));
      HandleButton(display, event->xbutton, event->type == ButtonPress);
      SetEventTimeMs(0);
      break;
    case FocusIn:
    case FocusOut:
      SetKeyMapBit(-1, false);
      if (event->type == FocusIn) {
        gFocused = true;
        RaiseDisplayWindow();
        if (gScrapFromX) gScrapFromX();
        PostEvent(osEvt, 0x01000001);
        char keys[32];
        XQueryKeymap(display, keys);
        SetModifierFromKeymap(keys, display, XK_Shift_L, kShiftL);
        SetModifierFromKeymap(keys, display, XK_Shift_R, kShiftR);
        SetModifierFromKeymap(keys, display, XK_Control_L, kControl);
        SetModifierFromKeymap(keys, display, XK_Control_R, kControl);
        SetModifierFromKeymap(keys, display, XK_Caps_Lock, kCapsLock);
        SetModifierFromKeymap(keys, display, XK_Alt_L, kAlt);
        SetModifierFromKeymap(keys, display, XK_Alt_R, kAlt);
        Publish();
      } else {
        if (gScrapToX) gScrapToX();
        PostEvent(osEvt, 0x01000000);
        gFocused = false;
      }
      break;
    case Expose: {
      // X pixels to units, rounded outwards, so that scaled displays cover the exposed area.
      int32_t s = GetDisplayScalePercent();
      if (s <= 0) s = 100;
      const XExposeEvent& e = event->xexpose;
      int32_t l = e.x * 100 / s, t = e.y * 100 / s;
      int32_t r = ((e.x + e.width) * 100 + s - 1) / s, b = ((e.y + e.height) * 100 + s - 1) / s;
      CopyScreenRectToWindow(static_cast<int16_t>(l), static_cast<int16_t>(t),
                             static_cast<int16_t>(r - l), static_cast<int16_t>(b - t));
      RedrawRootScrollBars();
      break;
    }
    case ClientMessage: {
      const XClientMessageEvent& c = event->xclient;
      if (gProtocols && c.message_type == gProtocols && c.format == 32 &&
          static_cast<Atom>(c.data.l[0]) == gDeleteWindow) {
        Point origin{0, 0};
        PostEventFull(keyDown, 0x51, kControl, GetEventTime(), &origin);
        PostEventFull(keyUp, 0x51, kControl, GetEventTime(), &origin);
      } else {
        HandleXdndMessage(&c);
      }
      break;
    }
    case SelectionRequest:
      HandleSelectionRequest(&event->xselectionrequest);
      break;
    case SelectionNotify:
      HandleSelectionNotify();
      break;
    case MappingNotify:
      // Keyboard layout changes (xdotool maps spare key codes too): Xlib's tables follow.
      XRefreshKeyboardMapping(&event->xmapping);
      break;
    default:
      break;
  }
}

}  // namespace

void RegisterDeleteWindowProtocol() {
  Display* display = X11Display();
  if (!display || !X11DisplayWindow()) return;
  if (!gProtocols) {
    gProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    gDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  }
  XSetWMProtocols(display, X11DisplayWindow(), &gDeleteWindow, 1);
}

void SetXEnabled(Boolean enabled) {
  if (!enabled) gPump.xEnabled = false;
}

void X11WaitEventMicro(uint32_t micro) {
  if (!gPump.xEnabled) return;
  PollInstanceQueue();
  Display* display = X11Display();
  if (!display || !X11DisplayWindow()) {
    X11PumpEvents();
    return;
  }
  if (XPending(display)) {
    X11PumpEvents();
    return;
  }
  int fd = ConnectionNumber(display);
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fd, &set);
  timeval timeout{static_cast<time_t>(micro / 1000000), static_cast<suseconds_t>(micro % 1000000)};
  if (select(fd + 1, &set, nullptr, nullptr, &timeout) != 0) X11PumpEvents();
}

void X11WaitEvent(int16_t ticks) {
  if (!gPump.xEnabled) return;
  Display* display = X11Display();
  if (!display || !X11DisplayWindow()) {
    PollInstanceQueue();
    // No connection to wait on: a tick at most, so that callers look at their queue again.
    if (ticks > 0) {
      timespec t{0, 1000000000L / 60};
      nanosleep(&t, nullptr);
    }
    X11PumpEvents();
    return;
  }
  X11WaitEventMicro(static_cast<uint32_t>(static_cast<int64_t>(ticks < 0 ? 0 : ticks) * 1000000 / 60));
}

Boolean X11PumpEvents() {
  Display* display = X11Display();
  bool live = display && X11DisplayWindow();
  // The server is asked for the pointer only when it may have changed, or while a button is
  // held (a held scroll-bar arrow repeats) or a wheel turn waits: an idle pump asks nothing.
  const bool pending = live && XPending(display) > 0;
  bool askServer = pending;
  if (live && (gPump.pointerStale || gPump.buttons != 0 || gPump.wheel != 0 || pending)) {
    gPump.pointerStale = false;
    PollPointer(display);
    askServer = true;
  }
  if (!gPump.xEnabled) return false;
  PollInstanceQueue();
  int16_t soundError = 0;
  SndPumpChannel(&soundError);
  ProcessUpdateRects();
  bool read = false;
  // The connection was read just above: with nothing found there and no query since, it is
  // not read again in this pump (what the drawing wrote is sent all the same).
  while (live) {
    if (XEventsQueued(display, QueuedAlready) == 0 && !(askServer && XPending(display))) break;
    XEvent event;
    XNextEvent(display, &event);
    read = true;
    askServer = true;
    HandleEvent(display, &event);
  }
  if (live && !askServer) XFlush(display);
  return read;
}

uint16_t GetModifierState() { return gPump.modifiers; }

void SetModifierBits(uint16_t bits) {
  gPump.modifiers = static_cast<uint16_t>(gPump.modifiers | bits);
}

void GetKeyMapState(uint8_t out[16]) {
  if (!out) return;
  std::memset(out, 0, 16);
  // Word code / 32 stored big-endian: its bit code % 32 lies in byte 3 - (code % 32) / 8.
  for (int16_t code = 0; code < 128; ++code)
    if (IsKeyCodeDown(code)) out[(code / 32) * 4 + 3 - (code % 32) / 8] |= static_cast<uint8_t>(1 << (code % 8));
}

void SetKeyMapBit(int32_t symbol, Boolean down) {
  if (symbol < 0) {
    for (int16_t code = 0; code < 128; ++code) SetKeyCodeDown(code, false);
    gPump.modifiers &= 0x8000;
    Publish();
    return;
  }
  const KeySymEntry* e = EntryOf(static_cast<uint32_t>(symbol));
  if (e) SetCodeDown(e->value >> 8, down);
}

void MergeServerHeldKeys() {
  Display* display = X11Display();
  if (!display || !X11DisplayWindow() || !gPump.xEnabled || !gFocused) return;
  char keys[32];
  XQueryKeymap(display, keys);
  for (int key = 8; key < 256; ++key) {
    if (!(keys[key / 8] & (1 << (key % 8)))) continue;
    const KeyCode kc = static_cast<KeyCode>(key);
    const uint32_t unshifted = static_cast<uint32_t>(XkbKeycodeToKeysym(display, kc, 0, 0));
    const uint32_t shifted = static_cast<uint32_t>(XkbKeycodeToKeysym(display, kc, 0, 1));
    if (unshifted != NoSymbol) SetCodeDown(KeyCodeOfKeySyms(unshifted, unshifted, shifted), true);
  }
}

void ReleaseModifier(uint16_t bits) {
  gPump.modifiers = static_cast<uint16_t>(gPump.modifiers & ~bits);
  Publish();
  if (bits == kAlt && gPump.alt.active) FinishAltCode();
}

int32_t KeyCodeOfSymbol(uint32_t symbol) {
  const KeySymEntry* e = EntryOf(symbol);
  return e ? e->value >> 8 : SyntheticCode(symbol);
}

int32_t KeyCodeOfKeySyms(uint32_t symbol, uint32_t unshifted, uint32_t shifted) {
  // A function, navigation or keypad key as it acts now (Num Lock chooses); else the key by
  // its unshifted symbol (its shifted one where that is a digit, as on French keyboards).
  const KeySymEntry* e = symbol >= 0xFF00 ? EntryOf(symbol) : nullptr;
  if (!e) e = EntryOf(unshifted);
  if (!e && shifted >= '0' && shifted <= '9') e = EntryOf(shifted);
  if (!e) e = EntryOf(symbol);
  return e ? e->value >> 8 : SyntheticCode(symbol);
}

uint32_t TranslateKey(int32_t code, uint32_t symbol, uint8_t ch, Boolean press) {
  if (press) {
    bool stored = false;
    if (gPump.modifiers & kAlt) {
      if (!gPump.alt.armed) {
        gPump.alt.armed = true;
        if (ch >= '0' && ch <= '8') {
          gPump.alt.active = true;
          gPump.alt.count = 0;
          std::memset(gPump.alt.digits, 0, sizeof gPump.alt.digits);
          stored = StoreAltDigit(ch);
        }
      } else if (gPump.alt.active) {
        stored = StoreAltDigit(ch);
        if (!stored) FinishAltCode();
      }
    } else {
      gPump.alt.armed = false;
      if (gPump.alt.active) FinishAltCode();
    }
    // A digit taken into the code yields no key of its own.
    if (stored) return 0;
    uint16_t mark = symbol >= 0xFE50 && symbol <= 0xFE8C ? DeadMark(symbol) : 0;
    if (mark != 0 && gPump.dead.count == 0) {
      gPump.dead = DeadKeys{};
      gPump.dead.units[0] = mark;
      gPump.dead.chars[0] = ch;
      gPump.dead.count = 1;
      return 0;
    }
    if (gPump.dead.count > 0) {
      ContinueDeadKeys(mark != 0 ? mark : WindowsCharToUnichar(ch), ch);
      return 0;
    }
  } else if (symbol >= 0xFE50 && symbol <= 0xFE8C && DeadMark(symbol) != 0) {
    return 0;
  }
  const KeySymEntry* e = EntryOf(symbol);
  if (ch != 0) {
    UniChar u = WindowsCharToUnichar(ch);
    return static_cast<uint32_t>(u) << 16 | static_cast<uint32_t>(code & 0xFF) << 8 | UnicharToMacRoman(u);
  }
  int32_t c = e ? e->value & 0xFF : 0;
  if (c) return static_cast<uint32_t>(c) << 16 | static_cast<uint32_t>(code & 0xFF) << 8 | static_cast<uint32_t>(c);
  return static_cast<uint32_t>(code & 0xFF) << 8 | 0x10;
}

void GetKeyCodeName(int16_t code, char* dst, size_t size) {
  if (!dst || size == 0) return;
  int64_t symbol = -1;
  if (code == 56) {
    symbol = 0xFFE1;
  } else {
    for (const KeySymEntry* e = kKeySymTable + 1; e->symbol != -1; ++e)
      if ((e->value >> 8) == code) {
        symbol = e->symbol;
        break;
      }
  }
  const char* name = symbol >= 0 ? XKeysymToString(static_cast<KeySym>(symbol)) : nullptr;
  if (!name) {
    // The smallest named symbol s whose code 0x80 | ((s ^ (s >> 8)) & 0xFF) is code, from a
    // table made once (the smaller symbols written last).
    // Stays across resets: derived from the keysym names alone.
    static int32_t smallest[256];
    static bool made = false;
    if (!made) {
      made = true;
      for (int32_t& v : smallest) v = -1;
      for (uint32_t sym : {0xFFFFFFu}) smallest[0x80 | ((sym ^ (sym >> 8)) & 0xFF)] = static_cast<int32_t>(sym);
      for (uint32_t sym = 0xFFFF; sym > 0; --sym)
        if (XKeysymToString(sym)) smallest[0x80 | ((sym ^ (sym >> 8)) & 0xFF)] = static_cast<int32_t>(sym);
    }
    if (code >= 0x80 && code <= 0xFF && smallest[code] >= 0) {
      symbol = smallest[code];
      name = XKeysymToString(static_cast<KeySym>(symbol));
    }
  }
  char text[64];
  if (name) std::snprintf(text, sizeof text, "%s", name);
  else if (symbol >= 0) std::snprintf(text, sizeof text, "L%02x", static_cast<unsigned>(symbol));
  else std::snprintf(text, sizeof text, "M%02x", static_cast<unsigned>(static_cast<uint16_t>(code)));
  for (char* p = text; *p; ++p)
    if (*p == '_') *p = ' ';
  // The names are ASCII, so the MacRoman form is the same bytes.
  std::snprintf(dst, size, "%s", text);
}

void SetAppFocused(Boolean focused) {
  gFocused = focused;
  gPump.pointerStale = true;
}
Boolean IsAppFocused() { return gFocused; }

void SetMouseLocation(Point where) {
  gPump.mouse = where;
  Publish();
}

int32_t GetMouseLocation(Point* out) {
  if (out) *out = gPump.mouse;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(gPump.mouse.h)) << 16 |
                              static_cast<uint16_t>(gPump.mouse.v));
}

namespace {

bool IsScrollBar(ControlHandle c) {
  const int16_t id = (*c)->procId;
  uint32_t features = 0;
  GetControlFeatures(c, &features);
  return id == kThemeScrollBarProc || id == kThemeLiveScrollBarProc || id == kScrollBarProc || (features & 1);
}

// The area the scroll bar's definition procedure gives for it; its bounds when it gives none.
Rect ScrollBarArea(ControlHandle bar) {
  Rect area = (*bar)->bounds;
  RgnHandle rgn = NewRgn();
  if (rgn == nullptr || (*bar)->defProc == nullptr) {
    if (rgn) DisposeRgn(rgn);
    return area;
  }
  (*bar)->defProc(0, bar, kCalcCRgns, reinterpret_cast<intptr_t>(rgn));
  if (!RgnIsEmpty(rgn)) area = (*rgn)->rgnBBox;
  DisposeRgn(rgn);
  return area;
}

// The vertical scroll bar nearest to the local point, or null.
ControlHandle NearestVerticalScrollBar(WindowPtr window, Point p) {
  ControlHandle best = nullptr;
  int64_t bestScore = 0;
  for (ControlHandle c = window->controlList; c; c = (*c)->nextControl) {
    const Rect& r = (*c)->bounds;
    if (!(*c)->visible || !IsScrollBar(c) || r.bottom - r.top <= r.right - r.left) continue;
    int64_t score = p.h > r.right ? 1000000 + 1000 * static_cast<int64_t>(p.h - r.right)
                                  : 1000 * static_cast<int64_t>(r.left - p.h);
    if (p.v < r.top || p.v > r.bottom) score += 100000;
    const int64_t toTop = p.v > r.top ? p.v - r.top : r.top - p.v;
    const int64_t toBottom = p.v > r.bottom ? p.v - r.bottom : r.bottom - p.v;
    score += toTop < toBottom ? toTop : toBottom;
    if (!best || score < bestScore) {
      best = c;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

Boolean DispatchWheelEvent(int16_t steps) {
  if (!gPump.wheelDispatch) return false;
  WindowPtr window = nullptr;
  if (FindWindow(gPump.mouse, &window) < inNoWindow) window = FrontWindow();
  if (!window) return false;
  Collection parameters = NewCollection();
  if (!parameters) return false;
  const int16_t where[2] = {gPump.mouse.v, gPump.mouse.h};
  const uint32_t modifiers = gPump.modifiers;
  const int16_t axis = 1;
  const int32_t delta = -steps;
  AddCollectionItem(parameters, FourCC("mloc"), static_cast<int32_t>(FourCC("qdpt")), sizeof where, where);
  AddCollectionItem(parameters, FourCC("kmod"), static_cast<int32_t>(FourCC("magn")), sizeof modifiers, &modifiers);
  AddCollectionItem(parameters, FourCC("mwax"), static_cast<int32_t>(FourCC("mwax")), sizeof axis, &axis);
  AddCollectionItem(parameters, FourCC("mwdl"), static_cast<int32_t>(FourCC("long")), sizeof delta, &delta);
  const EventDescriptor event{window, GetWindowEventTarget(window), kEventClassMouse, kEventMouseWheelMoved};
  const OSStatus sent = PostDeferredEvent(&event, parameters);
  DisposeCollection(parameters);
  if (sent != eventNotHandledErr) return true;

  const int16_t dh = static_cast<int16_t>(window->port.globalOrigin.h - window->port.portRect.left);
  const int16_t dv = static_cast<int16_t>(window->port.globalOrigin.v - window->port.portRect.top);
  const Point local{static_cast<int16_t>(gPump.mouse.v - dv),
                    static_cast<int16_t>(gPump.mouse.h - dh)};
  ControlHandle bar = NearestVerticalScrollBar(window, local);
  if (!bar) return false;
  const Rect r = ScrollBarArea(bar);
  const Point saved = gPump.mouse;
  gPump.mouse = Point{static_cast<int16_t>((steps <= 0 ? r.top + 4 : r.bottom - 4) + dv),
                      static_cast<int16_t>((r.left + r.right) / 2 + dh)};
  SetControlTrackStep(static_cast<int16_t>(steps < 0 ? -steps : steps));
  Publish();
  PostEvent(mouseDown, 0);
  PostEvent(mouseUp, 0);
  gPump.mouse = saved;
  Publish();
  return true;
}

void SetScrapExchangeHooks(void (*scrapFromXClipboard)(), void (*scrapToXClipboard)()) {
  gScrapFromX = scrapFromXClipboard;
  gScrapToX = scrapToXClipboard;
}

void SetWheelDispatch(Boolean on) { gPump.wheelDispatch = on; }
Boolean GetWheelDispatch() { return gPump.wheelDispatch; }
