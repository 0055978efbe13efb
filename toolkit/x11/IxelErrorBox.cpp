/*
 * Draws message boxes directly with Xlib, on a display connection of their own, and blocks the
 * calling thread until the box is answered. ShowXMessageBox serves both the error and the confirm
 * box: it records the text, then either prints it to standard error or lays it out, opens a window
 * and runs an event loop. The record has its own lock and is what GetErrorBoxCapture reads back. A
 * second lock lets one box at a time use the connection.
 */
#include "toolkit/platform/IxelErrorBox.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/StateResets.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

// Stays across resets: the locks, and the boxes' own display connection below.
pthread_mutex_t gCaptureLock = PTHREAD_MUTEX_INITIALIZER;
std::string* gCapture = nullptr;  // never freed: reports may come during exit
int32_t gShown = 0;

// -1: not set, follow the environment.
std::atomic<int> gToStandardError{-1};
// What ShowConfirmBox returns when its text goes to standard error; false unless set, so the
// question then counts as declined.
std::atomic<bool> gConfirmAnswer{false};

constexpr int kWrapWidth = 550;

// Runs before the output is chosen, so texts that only reach standard error count too. Text and
// count change under one lock, so a reader never sees one without the other.
void Capture(const char* text) {
  pthread_mutex_lock(&gCaptureLock);
  if (!gCapture) gCapture = new std::string;
  gCapture->append(text);
  gCapture->push_back('\n');
  ++gShown;
  pthread_mutex_unlock(&gCaptureLock);
}

// A value set by the program wins over the environment. An empty variable counts as off, any other
// value as on, even "0".
bool ToStandardError() {
  int set = gToStandardError.load();
  if (set >= 0) return set != 0;
  const char* env = std::getenv("IXEL_BOXES_TO_STDERR");
  return env && *env;
}

// The boxes' own connection, opened once and kept; one box at a time uses it.
// Stays across resets: opened once.
Display* gDisplay = nullptr;
// Held from the opening of the connection to the last flush, so another thread's box waits until
// this one is answered.
pthread_mutex_t gBoxLock = PTHREAD_MUTEX_INITIALIZER;

// Call with gBoxLock held. A failed open leaves null, so the next box tries again.
Display* BoxDisplay() {
  if (!gDisplay && std::getenv("DISPLAY")) gDisplay = XOpenDisplay(nullptr);
  return gDisplay;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool Contains(const std::string& lowered, const char* part) {
  return lowered.find(part) != std::string::npos;
}

// Rates a font name; the character set weighs most, then the size.
// "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1" gets 1100 - 100 (no "sans-serif") +
// 2000 + 11 + 60 = 3071.
int FontScore(const char* name) {
  std::string n;
  for (const char* p = name; *p; ++p) n.push_back(Lower(*p));
  int score;
  bool iso = Contains(n, "iso");
  if (iso) {
    score = 1100;
    if (!Contains(n, "sans-serif")) score -= 100;
    if (!Contains(n, "8859")) score -= 1000;
    // Tested at the end of the name, because a plain search would also find it inside "8859-15",
    // which has its own bonus below.
    if (n.size() >= 6 && n.compare(n.size() - 6, 6, "8859-1") == 0) score += 2000;
    if (Contains(n, "8859-15")) score += 1500;
  } else {
    score = Contains(n, "sans-serif") ? 100 : 0;
  }
  score += 11;
  if (!Contains(n, "medium")) score -= 1;
  if (!Contains(n, "normal")) score -= 10;
  if (Contains(n, "-o-")) score -= 10;
  if (Contains(n, "-bold-")) score -= 10;
  static const struct {
    const char* size;
    int bonus;
  } kSizes[] = {{"--10-", 15}, {"--11-", 20}, {"--12-", 50}, {"--13-", 60},
                {"--14-", 40}, {"--15-", 30}, {"--16-", 10}};
  for (const auto& s : kSizes)
    if (Contains(n, s.size)) score += s.bonus;
  return score;
}

// The caller frees the font. Null is a valid result: the box then uses estimated sizes.
XFontStruct* ChooseFont(Display* d) {
  int count = 0;
  char** names = XListFonts(d, "*", 1000, &count);
  if (!names) return nullptr;
  int best = 0;
  const char* chosen = nullptr;
  for (int i = 0; i < count; i++) {
    int score = FontScore(names[i]);
    // Only a score above 0 is taken: "cursor" gets 11 - 1 - 10 = 0 and is passed over. Among
    // equals the first listed wins.
    if (score > best) {
      best = score;
      chosen = names[i];
    }
  }
  // The chosen name points into the list, so the font must be loaded before the list is freed.
  XFontStruct* font = chosen ? XLoadQueryFont(d, chosen) : nullptr;
  XFreeFontNames(names);
  return font;
}

// Without a font each character counts as 10 pixels, so "Yes" is 30 wide.
int TextWidth(XFontStruct* font, const std::string& s) {
  if (!font) return static_cast<int>(s.size()) * 10;
  return XTextWidth(font, s.data(), static_cast<int>(s.size()));
}

// Lines of the text: CR or LF ends a line, other control characters become blanks,
// and a line reaching 551 pixels is broken at its last blank.
std::vector<std::string> LayOut(const char* text, XFontStruct* font, int* widest) {
  std::vector<std::string> lines(1);
  for (const char* p = text; *p; ++p) {
    // Unsigned, so that bytes from 128 up are not taken for control characters.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\r' || c == '\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(c < ' ' ? ' ' : static_cast<char>(c));
    std::string& line = lines.back();
    if (TextWidth(font, line) > kWrapWidth) {
      // The blank itself is dropped. A line with no blank after its first character cannot be
      // broken and keeps growing.
      size_t blank = line.rfind(' ');
      if (blank != std::string::npos && blank > 0) {
        // Copied before the push, which may move the lines in memory; the reference to the line
        // must not be used after it.
        std::string rest = line.substr(blank + 1);
        line.erase(blank);
        lines.push_back(rest);
      }
    }
  }
  *widest = 0;
  for (const std::string& line : lines) {
    int w = TextWidth(font, line);
    // An unbreakable line may be wider, but it does not widen the box.
    if (w > kWrapWidth) w = kWrapWidth;
    if (w > *widest) *widest = w;
  }
  return lines;
}

unsigned long Colour(Display* d, unsigned short r, unsigned short g, unsigned short b) {
  XColor c{};
  c.red = r;
  c.green = g;
  c.blue = b;
  c.flags = DoRed | DoGreen | DoBlue;
  if (!XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c)) return BlackPixel(d, DefaultScreen(d));
  return c.pixel;
}

unsigned long Grey(Display* d, unsigned short level) { return Colour(d, level, level, level); }

// Right and bottom lie outside the rectangle, so its width is simply right - left.
struct BoxRect {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Each pass fills a light rectangle, then a dark one a pixel further right and down, leaving light
// edges at the top and left. The next, smaller pass leaves the dark ones at the bottom and right.
void DrawXButton(Display* d, Window w, GC gc, const BoxRect& r, int textOffset, const char* label,
                 bool isDefault) {
  static const unsigned short kLight[3] = {0xF000, 0xD000, 0xB000};
  static const unsigned short kDark[3] = {0x6000, 0x8000, 0xA000};
  for (int i = 0; i < 3; i++) {
    XSetForeground(d, gc, Grey(d, kLight[i]));
    XFillRectangle(d, w, gc, r.left + i, r.top + i, r.right - r.left - 2 * i, r.bottom - r.top - 2 * i);
    XSetForeground(d, gc, Grey(d, kDark[i]));
    XFillRectangle(d, w, gc, r.left + i + 1, r.top + i + 1, r.right - r.left - 2 * i - 1,
                   r.bottom - r.top - 2 * i - 1);
  }
  XSetForeground(d, gc, Grey(d, isDefault ? 0xE000 : 0xC000));
  XFillRectangle(d, w, gc, r.left + 4, r.top + 4, r.right - r.left - 8, r.bottom - r.top - 8);
  int n = static_cast<int>(std::strlen(label));
  XSetForeground(d, gc, Grey(d, 0xE000));
  XDrawString(d, w, gc, r.left + 34, r.top + textOffset + 1, label, n);
  // Each label is drawn twice, a pixel apart, to thicken it; the light copy lies a pixel lower as
  // a highlight.
  XDrawString(d, w, gc, r.left + 33, r.top + textOffset + 1, label, n);
  XSetForeground(d, gc, BlackPixel(d, DefaultScreen(d)));
  XDrawString(d, w, gc, r.left + 32, r.top + textOffset, label, n);
  XDrawString(d, w, gc, r.left + 33, r.top + textOffset, label, n);
}

// Xlib's default handler ends the process on an error; this one lets it pass.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Returns false only when the first button (OK or Yes) is clicked; the second button, a key or
// closing the window gives true.
bool ShowXMessageBox(const char* title, const char* text, bool twoButtons) {
  if (!title) title = "";
  if (!text) text = "";
  Capture(text);
  pthread_mutex_lock(&gBoxLock);
  Display* d = ToStandardError() ? nullptr : BoxDisplay();
  if (!d) {
    pthread_mutex_unlock(&gBoxLock);
    // No display (or the test switch): the text goes to standard error.
    std::fprintf(stderr, "%s: %s\n", title, text);
    return twoButtons ? !gConfirmAnswer.load() : true;
  }

  bool french = IxelGetLanguage() == 0;
  const char* first = twoButtons ? (french ? "Oui" : "Yes") : "OK";
  const char* second = french ? "Non" : "No";

  XFontStruct* font = ChooseFont(d);
  int lineHeight = font ? font->ascent + font->descent + 3 : 12;
  int textOffset = font ? font->ascent : 10;

  int widest = 0;
  std::vector<std::string> lines = LayOut(text, font, &widest);
  // Without a font, "Disk full" is 90 wide, so the minimum applies: 300 + 16 = 316 wide and 12 +
  // 60 = 72 high.
  int width = (widest > 300 ? widest : 300) + 16;
  int height = static_cast<int>(lines.size()) * lineHeight + 60;
  int screen = DefaultScreen(d);
  int x = DisplayWidth(d, screen) / 2 - width / 2;
  int y = DisplayHeight(d, screen) / 4 - height / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;

  Window w = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 1, BlackPixel(d, screen),
                                 WhitePixel(d, screen));
  XStoreName(d, w, title);
  Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
  // Xlib takes format 32 data as an array of longs, which is what an Atom fills.
  XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&above), 1);
  Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  // Without this a window manager closes the window by cutting the whole connection, which Xlib
  // treats as fatal.
  XSetWMProtocols(d, w, &deleteWindow, 1);
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PMinSize | PMaxSize | PPosition;
    // Equal minimum and maximum ask the window manager for a fixed size.
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    hints->x = x;
    hints->y = y;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
  }
  // The release too: the click that answers the box ends in it, never in the window under it.
  XSelectInput(d, w, KeyPressMask | ButtonPressMask | ButtonReleaseMask | ExposureMask);
  Window focusBefore = None;
  int revertBefore = RevertToParent;
  // Asked before the box is mapped, while the focus is still where it must return.
  XGetInputFocus(d, &focusBefore, &revertBefore);
  GC gc = XCreateGC(d, w, 0, nullptr);
  if (font) XSetFont(d, gc, font->fid);
  XMapWindow(d, w);
  XMoveWindow(d, w, x, y);
  XRaiseWindow(d, w);

  // The label starts 32 pixels in. In a box 316 wide, "OK" at 20 pixels gives left 224 and right
  // 308.
  BoxRect one{width - TextWidth(font, first) - 72, height - lineHeight - 24, width - 8, height - 8};
  BoxRect two{one.left - TextWidth(font, second) - 88, one.top, one.left - 16, one.bottom};

  bool answer = true;
  bool focused = false;
  int pressed = 0;  // the button the mouse went down in: 1 the first, 2 the second
  for (bool done = false; !done;) {
    XEvent e;
    XNextEvent(d, &e);
    // The connection outlives each box, so events for an earlier one may still be queued.
    if (e.xany.window != w) continue;
    switch (e.type) {
      case KeyPress:
        answer = true;
        done = true;
        break;
      case ButtonPress:
        pressed = one.Holds(e.xbutton.x, e.xbutton.y) ? 1 : twoButtons && two.Holds(e.xbutton.x, e.xbutton.y) ? 2 : 0;
        break;
      case ButtonRelease:
        // Press and release must fall in the same button; sliding off before letting go cancels
        // the click.
        if (pressed == 1 && one.Holds(e.xbutton.x, e.xbutton.y)) {
          answer = false;
          done = true;
        } else if (pressed == 2 && two.Holds(e.xbutton.x, e.xbutton.y)) {
          answer = true;
          done = true;
        }
        pressed = 0;
        break;
      case ClientMessage:
        if (e.xclient.message_type == protocols && e.xclient.format == 32 &&
            static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) {
          answer = true;
          done = true;
        }
        break;
      case Expose: {
        // Once shown the box takes the keys, with or without a window manager.
        if (!focused) {
          // Setting the focus to a window not yet viewable is an X error, so this waits for the
          // first Expose.
          XSetInputFocus(d, w, RevertToParent, CurrentTime);
          focused = true;
        }
        XSetForeground(d, gc, Colour(d, 0xF000, 0xE000, 0x8000));
        XFillRectangle(d, w, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSetForeground(d, gc, BlackPixel(d, screen));
        int baseline = textOffset + 8;
        for (const std::string& line : lines) {
          XDrawString(d, w, gc, 8, baseline, line.data(), static_cast<int>(line.size()));
          baseline += lineHeight;
        }
        DrawXButton(d, w, gc, one, textOffset, first, true);
        if (twoButtons) DrawXButton(d, w, gc, two, textOffset, second, false);
        break;
      }
      default:
        break;
    }
  }
  XUnmapWindow(d, w);
  if (focused && focusBefore != None && focusBefore != w) {
    // The window that had the keys may be gone by now: that error is nobody's.
    XSync(d, False);
    // The sync before this delivers older errors to the usual handler; the one after the focus
    // request brings in its error before that handler returns.
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XSetInputFocus(d, focusBefore, revertBefore, CurrentTime);
    XSync(d, False);
    XSetErrorHandler(previous);
  }
  XFreeGC(d, gc);
  XDestroyWindow(d, w);
  if (font) XFreeFont(d, font);
  // Nothing else uses this connection until the next box, so buffered requests would otherwise
  // wait.
  XFlush(d);
  pthread_mutex_unlock(&gBoxLock);
  return answer;
}

// For the child process. A lock held by another parent thread at the fork would stay locked here,
// as that thread does not exist in the child. The recorded text and count are kept.
void ResetMessageBoxesAfterFork() {
  // The parent's connection stays the parent's: the copy opens its own.
  gDisplay = nullptr;
  pthread_mutex_init(&gBoxLock, nullptr);
  pthread_mutex_init(&gCaptureLock, nullptr);
}

void ShowErrorBox(const char* text) { ShowXMessageBox("IXEL ERROR", text, false); }
void ShowErrorBoxHook(const char* text) { ShowErrorBox(text); }

// Negated, so only a click on Yes gives true.
bool ShowConfirmBox(const char* text) { return !ShowXMessageBox("Confirm", text, true); }

// Passing false for on also overrides the environment; only the state reset goes back to following
// it.
void SetBoxesToStandardError(bool on, bool confirmAnswer) {
  gToStandardError.store(on ? 1 : 0);
  gConfirmAnswer.store(confirmAnswer);
}

// With size 5, "Disk full" comes back as "Disk" and a zero byte. A null buffer or a size of 0 or
// less just returns the count.
int32_t GetErrorBoxCapture(char* buffer, int32_t size) {
  pthread_mutex_lock(&gCaptureLock);
  if (buffer && size > 0) {
    size_t n = gCapture ? gCapture->size() : 0;
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    if (n) std::memcpy(buffer, gCapture->data(), n);
    buffer[n] = 0;
  }
  int32_t shown = gShown;
  pthread_mutex_unlock(&gCaptureLock);
  return shown;
}

void ClearErrorBoxCapture() {
  pthread_mutex_lock(&gCaptureLock);
  if (gCapture) gCapture->clear();
  gShown = 0;
  pthread_mutex_unlock(&gCaptureLock);
}

namespace {
void ResetErrorBoxState() {
  ClearErrorBoxCapture();
  gToStandardError.store(-1);
  gConfirmAnswer.store(false);
}
// The initializer registers the reset during static initialization; the value itself is never
// read.
[[maybe_unused]] const bool kErrorBoxStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetErrorBoxState);
}  // namespace
