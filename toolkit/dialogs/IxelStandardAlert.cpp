/*
 * Builds and runs an alert from plain strings, and finds the icons it shows. StandardAlert has
 * LayoutStandardAlert measure the texts and place the buttons, makes a hidden dialog whose first
 * items are those buttons, and loops until one is chosen. The icon and message are user items
 * whose draw procedures fetch an offscreen or a string from the control's data, so StandardAlert
 * frees both only after the dialog. GetSystemIcon tries its sources in the order the theme gives.
 * The timeout, the list of missed files and the application icon's name are shared state;
 * ResetStandardAlertState clears the first two.
 */
#include "toolkit/dialogs/IxelStandardAlert.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/dialogs/DialogsInternal.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelOffscreenEffects.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeState.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/images/IxelPortImages.h"

namespace {

uint32_t gAlertTimeout = 0;

// Icon files looked for and not found, with the change time their folder had then: a frame
// looks for its title icon each time it is drawn, and a missed search lists the folder. A
// miss holds while the exact path is still missing and the folder is unchanged.
struct MissedIconFile {
  std::string path, folder;
  int64_t folderChange;
};
std::vector<MissedIconFile> gMissedIconFiles;
constexpr size_t kMaxMissedIconFiles = 64;

// False means not noted or out of date; LoadSystemIconPNG then tries the file, and a second
// failure has NoteMissing store the folder's new time.
bool KnownMissing(const std::string& path, const std::string& folder) {
  for (const MissedIconFile& m : gMissedIconFiles)
    if (m.path == path) return m.folderChange == PlatformFileChangeTime(folder.c_str()) && !FileExists(path.c_str());
  return false;
}

void NoteMissing(const std::string& path, const std::string& folder) {
  for (MissedIconFile& m : gMissedIconFiles)
    if (m.path == path) {
      m.folderChange = PlatformFileChangeTime(folder.c_str());
      return;
    }
  // Dropping the whole list at the limit loses only time: each miss is looked for once more and
  // noted again.
  if (gMissedIconFiles.size() >= kMaxMissedIconFiles) gMissedIconFiles.clear();
  gMissedIconFiles.push_back(MissedIconFile{path, folder, PlatformFileChangeTime(folder.c_str())});
}

constexpr int16_t kPushButtonFont = 105;
constexpr int16_t kAlertFont = 107;
constexpr OSType kIconPortTag = FourCC("sicn");  // the icon item's offscreen

// Used as they stand when the theme has no settings: sources 4, 1, 3 and 5 are tried in turn. The
// numbers are the cases of GetSystemIcon's switch. The array has one place more than the six
// entries that can be read, so a zero always closes the list.
struct AlertSettings {
  uint8_t allowEnlarge = 1;
  uint8_t shadowOnAlertIcons = 0;
  uint8_t badgeWithAppIcon = 1;
  uint8_t shadowOnAppIcon = 0;
  int32_t order[7] = {4, 1, 3, 5, 0, 0, 0};
};

AlertSettings ReadAlertSettings() {
  AlertSettings s;
  uint8_t bytes[4 + 6 * 4] = {};
  int32_t size = sizeof bytes;
  if (GetCollectionItem(GetThemeCollection(), FourCC("tstg"), 3, &size, bytes) != noErr || size < 4) return s;
  s.allowEnlarge = bytes[0];
  s.shadowOnAlertIcons = bytes[1];
  s.badgeWithAppIcon = bytes[2];
  s.shadowOnAppIcon = bytes[3];
  // The item is four flag bytes, then 32-bit entries: a size of 12 gives (12 - 4) / 4 = 2. The cap
  // of 6 keeps the reads within bytes whatever size came back.
  const int32_t entries = (size - 4) / 4 < 6 ? (size - 4) / 4 : 6;
  for (int32_t i = 0; i < 7; i++) s.order[i] = 0;
  for (int32_t i = 0; i < entries; i++) {
    int32_t v;
    std::memcpy(&v, bytes + 4 + 4 * i, sizeof v);
    if (v == 0) break;
    s.order[i] = v;
  }
  return s;
}

// The loaded theme's font at its size and style; without a theme, its font number (or the
// current font) at size 12, plain.
void UseThemeFont(int16_t themeFont) {
  int16_t font = 0, size = 12;
  uint8_t face = 0;
  if (!GetLoadedThemeFont(themeFont, &font, &size, &face))
    font = static_cast<int16_t>(IxelGetThemeFontNumber(static_cast<uint16_t>(themeFont)));
  if (font != 0) TextFont(font);
  TextSize(size);
  TextFace(face);
}

int16_t FontHeight() {
  FontInfo info;
  GetFontInfo(&info);
  // Signs are dropped, so a font that reports a descent of -3 with an ascent of 12 still gives 15.
  const int a = info.ascent < 0 ? -info.ascent : info.ascent;
  const int d = info.descent < 0 ? -info.descent : info.descent;
  return static_cast<int16_t>(a + d);
}

// Width and height of a string laid out in a box of the width (wrapped when asked).
void Measure(CFStringRef s, int16_t width, Boolean wrap, int16_t* outWidth, int16_t* outHeight) {
  *outWidth = *outHeight = 0;
  if (s == nullptr) return;
  // The box is 32000 high so that no line is lost for lack of height; the first argument of the
  // call below, false, asks for the measures without drawing.
  const Rect box{0, 0, 32000, width};
  int16_t rest = 0;
  DrawCFStringInBox(false, s, wrap, &box, 0, outWidth, outHeight, &rest);
}

CFStringRef MakeString(const char* text, int32_t encoding) {
  if (text == nullptr) return nullptr;
  int16_t unit = 1;
  return CFStringCreateWithCString(nullptr, text, InternalToCFEncoding(encoding, &unit));
}

// Characters of a string, the terminating zero that CFStringGetLength counts left out.
int32_t Characters(CFStringRef s) {
  int32_t n = CFStringGetLength(s);
  if (n > 0 && s->text != nullptr && s->text[n - 1] == 0) n--;
  return n;
}

// A button or explanation of one character or less is none.
CFStringRef Present(CFStringRef s) {
  // Takes over the reference it is given: a short string is released here and null returned. "A"
  // is dropped, "No" is kept.
  if (s != nullptr && Characters(s) <= 1) {
    CFRelease(s);
    return nullptr;
  }
  return s;
}

std::string UTF8Of(CFStringRef s) {
  if (s == nullptr) return std::string();
  // A 16-bit unit needs at most three UTF-8 bytes, and a surrogate pair four for its two units, so
  // this size suffices with the closing zero. The string is then cut at the first zero.
  const int32_t size = CFStringGetLength(s) * 3 + 1;
  std::string out(static_cast<size_t>(size), '\0');
  CFStringGetCString(s, out.data(), size, kCFStringEncodingUTF8);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// Each caret and digit 0 to 3 replaced by that dialog parameter text.
std::string WithParamTexts(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    // One pass over the original text: a caret inside a substituted text is not expanded again.
    // "^4", or a caret at the end, stays as it is.
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      out += GetParamTextUTF8(static_cast<int16_t>(text[i + 1] - '0'));
      i++;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool StandardFolderPath(int16_t index, char* out) {
  out[0] = 0;
  // The current folder is changed only to read its path; the push and pop under the same name
  // bring the old one back on failure too.
  PushPath("SysIcn");
  const bool ok = ChangeToStandardFolder(index) == noErr && GetCurrentFolderPath(out) != 0 && out[0] != 0;
  PopPath("SysIcn");
  return ok;
}

// A transparent alpha offscreen of the rectangle's size.
PortRecord* ClearAlphaOffscreen(int16_t width, int16_t height) {
  const Rect r{0, 0, height, width};
  PortRecord* port = NewAlphaOffscreen(&r);
  if (port != nullptr) FillRectColorAlpha(port, &r, 0, 0, 0, 0);
  return port;
}

// Source over destination at (h, v), by the source's alpha.
void BlendOver(const PortRecord* source, PortRecord* destination, int16_t h, int16_t v) {
  const int16_t width = static_cast<int16_t>(source->portRect.right - source->portRect.left);
  const int16_t height = static_cast<int16_t>(source->portRect.bottom - source->portRect.top);
  for (int16_t y = 0; y < height; y++)
    for (int16_t x = 0; x < width; x++) {
      uint8_t r, g, b, a, dr, dg, db, da;
      GetPortPixel(source, x, y, &r, &g, &b, &a);
      if (a == 0) continue;
      GetPortPixel(destination, static_cast<int16_t>(h + x), static_cast<int16_t>(v + y), &dr, &dg, &db, &da);
      // Integer source-over with separate alpha. With a = 128 and s = 200 over an opaque d = 100,
      // outA is 128 + 127 = 255 and the channel is (25600 + 12700) / 255 = 150. Over a clear pixel
      // outA equals a and the source colour comes through unchanged.
      const int outA = a + da * (255 - a) / 255;
      auto mix = [&](int s, int d) { return outA == 0 ? 0 : (s * a + d * da * (255 - a) / 255) / outA; };
      SetPortPixel(destination, static_cast<int16_t>(h + x), static_cast<int16_t>(v + y), mix(r, dr), mix(g, dg),
                   mix(b, db), static_cast<int16_t>(outA));
    }
}

// The 'ICON' resource of the id (32 x 32, one bit a pixel) in black on transparent.
PortRecord* IconResourceOffscreen(int16_t id, const Rect* rect, Boolean enlarge) {
  // 128 bytes are 32 rows of 4; a shorter resource would be read past its end.
  Handle h = GetResource(FourCC("ICON"), id);
  if (h == nullptr || *h == nullptr || IxelGetHandleSize(h) < 128) return nullptr;
  PortRecord* bits = ClearAlphaOffscreen(32, 32);
  if (bits == nullptr) return nullptr;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  // The leftmost pixel is the top bit: x = 10, y = 2 is byte 2 * 4 + 1 = 9 with mask 0x80 >> 2 =
  // 0x20. Clear bits stay transparent.
  for (int16_t y = 0; y < 32; y++)
    for (int16_t x = 0; x < 32; x++)
      if (p[y * 4 + x / 8] & (0x80 >> (x % 8))) SetPortPixel(bits, x, y, 0, 0, 0, 255);
  PortRecord* out = ClearAlphaOffscreen(static_cast<int16_t>(rect->right - rect->left),
                                        static_cast<int16_t>(rect->bottom - rect->top));
  if (out != nullptr) DrawIconFitted(bits, out, enlarge);
  DisposePort(bits);
  return out;
}

// The alert's controls are dialog items like those of a 'DITL'.
void MarkItemControl(DialogPtr d, ControlHandle c) {
  (*c)->origin = FourCC("ditl");
  (*c)->originId = ItemOfControl(d, c);
}

}  // namespace

const char* SystemIconSuffix(int16_t kind) {
  switch (kind) {
    case kSystemIconError: return "Error";
    case kSystemIconInfo: return "Info";
    case kSystemIconQuestion: return "Question";
    case kSystemIconShield: return "Shield";
    case kSystemIconOS: return "OS";
    case kSystemIconApp: return "App";
    case kSystemIconDoc: return "Doc";
    case kSystemIconTitle: return "Title";
    default: return "Warning";
  }
}

int16_t AlertTypeIconKind(int16_t alertType) { return alertType >= 0 && alertType <= 2 ? alertType : 1; }

void SetAlertTimeout(uint32_t ticks) { gAlertTimeout = ticks; }
void ResetStandardAlertState() {
  gAlertTimeout = 0;
  gMissedIconFiles.clear();
}
uint32_t GetAlertTimeout() { return gAlertTimeout; }

void FitRectInRect(const Rect* bounds, const Rect* source, Boolean allowEnlarge, Rect* out) {
  if (bounds == nullptr || source == nullptr || out == nullptr) return;
  const double bw = bounds->right - bounds->left, bh = bounds->bottom - bounds->top;
  const double sw = source->right - source->left, sh = source->bottom - source->top;
  double scale = 1;
  if (sw > 0 && sh > 0) {
    // The tighter of the two ratios keeps the proportions. A 64 by 32 source in a 34 by 34 box has
    // 34 / 64 = 0.53, giving 34 by 17 at top 8. A 32 by 32 source in 61 by 61 grows to 61 when
    // enlarging is allowed, else it stays 32 at offset 14. An empty source keeps scale 1.
    const double fit = bw / sw < bh / sh ? bw / sw : bh / sh;
    if (fit <= 1 || allowEnlarge) scale = fit;
  }
  const int16_t w = static_cast<int16_t>(sw * scale + 0.5), h = static_cast<int16_t>(sh * scale + 0.5);
  out->left = static_cast<int16_t>(bounds->left + (bw - w) / 2);
  out->top = static_cast<int16_t>(bounds->top + (bh - h) / 2);
  out->right = static_cast<int16_t>(out->left + w);
  out->bottom = static_cast<int16_t>(out->top + h);
}

void DrawIconFitted(PortRecord* source, PortRecord* destination, Boolean allowEnlarge) {
  if (source == nullptr || destination == nullptr) return;
  const Rect& dest = destination->portRect;
  Rect fitted;
  FitRectInRect(&dest, &source->portRect, allowEnlarge, &fitted);
  if (fitted.right <= fitted.left || fitted.bottom <= fitted.top) return;
  const Rect size{0, 0, static_cast<int16_t>(fitted.bottom - fitted.top), static_cast<int16_t>(fitted.right - fitted.left)};
  PortRecord* resized = ResizeOffscreenToRect(source, &size);
  if (resized == nullptr) return;
  BlendOver(resized, destination, static_cast<int16_t>(fitted.left - dest.left), static_cast<int16_t>(fitted.top - dest.top));
  DisposePort(resized);
}

Boolean PlotCIconCallback(int16_t id, PortRecord* destination) {
  CIconHandle icon = GetCIcon(id);
  if (icon == nullptr || destination == nullptr) {
    DisposeCIcon(icon);
    return false;
  }
  PortRecord* saved = CurrentPort();
  SetPort(destination);
  PlotCIcon(&destination->portRect, icon);
  SetPort(saved);
  DisposeCIcon(icon);
  return true;
}

PortRecord* LoadSystemIconPNG(int16_t kind, const Rect* rect, float scale, Boolean allowEnlarge, const char* folder) {
  (void)scale;
  if (rect == nullptr || folder == nullptr) return nullptr;
  std::string dir = folder;
  // The slash is settled before the path is built, so that one file has one spelling in the list
  // of misses.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  char path[kIxelPathBufferSize + 64];
  std::snprintf(path, sizeof path, "%sSysIcn%s.png", dir.c_str(), SystemIconSuffix(kind));
  if (KnownMissing(path, dir)) return nullptr;
  Handle data = ReadFileToHandle(path);
  if (data == nullptr) {
    NoteMissing(path, dir);
    return nullptr;
  }
  PortRecord* picture = PortFromImageData(data);
  IxelDisposeHandle(data);
  if (picture == nullptr) return nullptr;
  PortRecord* out = ClearAlphaOffscreen(static_cast<int16_t>(rect->right - rect->left),
                                        static_cast<int16_t>(rect->bottom - rect->top));
  if (out != nullptr) DrawIconFitted(picture, out, allowEnlarge);
  DisposePort(picture);
  return out;
}

namespace {
// Stays across resets: set once at start-up.
char gAppIconName[256] = "vorlane-application";
}  // namespace

void SetAppIconName(const char* name) { std::snprintf(gAppIconName, sizeof gAppIconName, "%s", name ? name : ""); }

Boolean DrawAppIcon(int16_t kind, int32_t, PortRecord* port) {
  // Other kinds, and an empty name (which SetAppIconName stores for null), give false, and
  // GetSystemIcon goes on to its next source.
  if ((kind != kSystemIconApp && kind != kSystemIconTitle) || port == nullptr || gAppIconName[0] == 0) return false;
  // The name is one path component.
  if (std::strchr(gAppIconName, '/') != nullptr || std::strcmp(gAppIconName, "..") == 0) return false;
  char path[sizeof gAppIconName + 32];
  std::snprintf(path, sizeof path, "/usr/share/pixmaps/%s.png", gAppIconName);
  FillAlphaChannel(port, 0);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(port);
  const Rect bounds = port->portRect;
  const bool drawn = DrawImageFileInRect(path, &bounds, true, nullptr) != 0;
  SetPort(saved);
  return drawn;
}

// The first source that yields an icon wins, and a zero ends the order. The caller owns the port
// returned, and gets null when no source has the icon. The port has the size of rect, whatever the
// size of the picture found.
PortRecord* GetSystemIcon(const Rect* rect, float scale, int16_t kind) {
  if (rect == nullptr) return nullptr;
  const AlertSettings s = ReadAlertSettings();
  PortRecord* icon = nullptr;
  char folder[kIxelPathBufferSize];
  for (int i = 0; i < 6 && icon == nullptr && s.order[i] != 0; i++) {
    switch (s.order[i]) {
      case 1:  // the platform's application icon
        if (PortRecord* out = ClearAlphaOffscreen(static_cast<int16_t>(rect->right - rect->left),
                                                  static_cast<int16_t>(rect->bottom - rect->top))) {
          if (DrawAppIcon(kind, 0, out)) icon = out;
          else DisposePort(out);
        }
        break;
      case 2:
        if (const char* theme = GetThemeFolderPath()) icon = LoadSystemIconPNG(kind, rect, scale, s.allowEnlarge, theme);
        break;
      case 3:
        if (StandardFolderPath(kSystemFolder, folder)) icon = LoadSystemIconPNG(kind, rect, scale, s.allowEnlarge, folder);
        break;
      case 4:
        if (GetApplicationFolder(folder)) {
          icon = LoadSystemIconPNG(kind, rect, scale, s.allowEnlarge, folder);
          if (icon == nullptr) {
            std::string data = std::string(folder) + (folder[0] && folder[std::strlen(folder) - 1] == '/' ? "" : "/") + "Data/";
            icon = LoadSystemIconPNG(kind, rect, scale, s.allowEnlarge, data.c_str());
          }
        }
        break;
      case 5: {
        PortRecord* out = ClearAlphaOffscreen(static_cast<int16_t>(rect->right - rect->left),
                                              static_cast<int16_t>(rect->bottom - rect->top));
        if (out != nullptr && PlotCIconCallback(kind, out)) icon = out;
        else {
          DisposePort(out);
          // Without a colour icon of this id, the black and white 'ICON' of the same id is tried.
          icon = IconResourceOffscreen(kind, rect, s.allowEnlarge);
        }
        break;
      }
      default:
        break;
    }
  }
  // The application icon has its own shadow flag; the other kinds up to 4 follow the alert flag,
  // and higher ones get none.
  const bool shadow = kind == kSystemIconApp ? s.shadowOnAppIcon != 0 : (kind <= 4 && s.shadowOnAlertIcons != 0);
  if (icon != nullptr && shadow) {
    // The shadowed copy is brought back to the asked size, so callers can rely on it. If either
    // step fails, the plain icon is kept.
    if (PortRecord* shadowed = MakeDropShadow(icon, 1, 1, 0, 0, 0, 3, 50)) {
      const Rect size{0, 0, static_cast<int16_t>(rect->bottom - rect->top), static_cast<int16_t>(rect->right - rect->left)};
      if (PortRecord* back = ResizeOffscreenToRect(shadowed, &size)) {
        DisposePort(icon);
        icon = back;
      }
      DisposePort(shadowed);
    }
  }
  return icon;
}

void LayoutStandardAlert(WindowPtr parent, CFStringRef message, CFStringRef explanation, CFStringRef const buttons[3],
                         StandardAlertLayout* out) {
  *out = StandardAlertLayout{};
  int16_t base = 500;
  if (parent != nullptr) {
    // A parent 400 wide gives 384, one 200 wide is raised to 220, and one 700 wide is held at 500.
    const int32_t w = parent->port.portRect.right - parent->port.portRect.left - 16;
    base = static_cast<int16_t>(w < 220 ? 220 : w > 500 ? 500 : w);
  }
  // Measured in a port of its own: the current one may be any, and keeps its text settings.
  PortRecord* saved = CurrentPort();
  auto* measure = reinterpret_cast<PortRecord*>(IxelNewPtrClear(sizeof(PortRecord), FourCC("Asa1")));
  if (measure != nullptr) OpenPort(measure);
  UseThemeFont(kPushButtonFont);
  out->fontHeight = FontHeight();
  int16_t widths[3] = {0, 0, 0};
  for (int i = 0; i < 3; i++) {
    int16_t h = 0;
    Measure(buttons[i], 32000, false, &widths[i], &h);
  }
  // The first two buttons count their title, 32 of padding and a gap of 10. Titles of 20, 40 and
  // 50 need 98 + 82 + 102 = 282, so a base of 500 wins.
  int32_t row = widths[0] + 42 + 36;
  if (buttons[1] != nullptr) row += widths[1] + 42;
  if (buttons[2] != nullptr) row += widths[2] + 52;
  out->textWidth = static_cast<int16_t>(row > base ? row : base);
  out->wrapWidth = static_cast<int16_t>(out->textWidth - 100);
  // Switched before the texts are measured, because DrawAlertMessageItem draws with this font and
  // the heights must match it.
  UseThemeFont(kAlertFont);
  int16_t messageWidth = 0, explanationWidth = 0;
  Measure(message, out->wrapWidth, true, &messageWidth, &out->messageHeight);
  Measure(explanation, out->wrapWidth, true, &explanationWidth, &out->explanationHeight);
  if (measure != nullptr) {
    DisposePort(measure);
    SetPort(saved);
  }
  int16_t widest = out->textWidth;
  if (messageWidth > widest) widest = messageWidth;
  if (explanationWidth > widest) widest = explanationWidth;
  out->width = static_cast<int16_t>(widest + 100 < 220 ? 220 : widest + 100);
  // With a button font of 15, a message of 30 and no explanation this is 103, raised to 114; the
  // buttons then run from 75 to 98.
  const int32_t height = out->fontHeight + out->messageHeight + out->explanationHeight + 58;
  out->height = static_cast<int16_t>(height < 114 ? 114 : height);
  // Buttons from the right: the first, then the second, then the third.
  const int16_t bottom = static_cast<int16_t>(out->height - 16);
  const int16_t top = static_cast<int16_t>(bottom - (out->fontHeight + 8));
  auto place = [&](int16_t right, int16_t width) {
    return Rect{top, static_cast<int16_t>(right - width - 32), bottom, right};
  };
  // With a width of 600 and a title of 20, the first button ends at 579 and starts at 579 - 20 -
  // 32 = 527, so the second ends at 517.
  out->buttons[0] = place(static_cast<int16_t>(out->width - 21), widths[0]);
  out->buttonCount = 1;
  if (buttons[1] != nullptr) out->buttons[out->buttonCount++] = place(static_cast<int16_t>(out->buttons[0].left - 10), widths[1]);
  // The slots are packed: without a second button the third takes slot 1 at the usual gap of 10.
  // Beside a second it stands apart by 80.
  if (buttons[2] != nullptr) {
    const int16_t right = buttons[1] != nullptr ? static_cast<int16_t>(out->buttons[1].left - 80)
                                                : static_cast<int16_t>(out->buttons[0].left - 10);
    out->buttons[out->buttonCount++] = place(right, widths[2]);
  }
}

void DrawAlertMessageItem(WindowPtr window, int16_t item) {
  DialogPtr d = GetDialogFromWindow(window);
  ControlHandle c = ItemControl(d, item);
  if (c == nullptr) return;
  CFStringRef text = nullptr;
  int32_t actual = 0;
  if (GetControlData(c, 0, FourCC("cfst"), sizeof text, &text, &actual) != noErr || text == nullptr) return;
  // The caret codes are replaced at each drawing, not when the alert is built. The string from
  // GetControlData is released here once its text has been taken.
  CFStringRef shown = CFStringCreateWithUTF8(WithParamTexts(UTF8Of(text)).c_str());
  CFRelease(text);
  Rect r;
  GetDialogItemRect(d, item, &r);
  ThemeDrawingState state = nullptr;
  IxelGetThemeDrawingState(&state);
  ApplyWindowBackground(window);
  EraseRect(&r);
  UseThemeFont(kAlertFont);
  SetDialogTextColors(c);
  int16_t w, h, rest;
  DrawCFStringInBox(true, shown, true, &r, (*c)->justification, &w, &h, &rest);
  if (state != nullptr) IxelSetThemeDrawingState(state, true);
  CFRelease(shown);
}

void DrawAlertIconItem(WindowPtr window, int16_t item) {
  DialogPtr d = GetDialogFromWindow(window);
  ControlHandle c = ItemControl(d, item);
  PortRecord* icon = nullptr;
  if (c == nullptr || GetControlData(c, 0, kIconPortTag, sizeof icon, &icon, nullptr) != noErr || icon == nullptr) return;
  Rect r;
  GetDialogItemRect(d, item, &r);
  CopyBitsAlpha(icon, &icon->portRect, &r, 1);
}

// Returns the position of the button chosen, counted over the buttons present and not over the
// arguments: with button1 and button3 only, button3 answers 2. 0 means the dialog could not be
// made. A null button1 reads "OK"; button2, button3 and the explanation may be null.
int16_t StandardAlert(WindowPtr parent, int16_t alertType, const char* message, const char* explanation,
                      const char* button1, const char* button2, const char* button3, int16_t defaultItem,
                      int32_t encoding) {
  const AlertSettings settings = ReadAlertSettings();
  CFStringRef messageText = MakeString(message != nullptr ? message : "", encoding);
  CFStringRef explanationText = Present(MakeString(explanation, encoding));
  CFStringRef buttons[3] = {MakeString(button1 != nullptr ? button1 : "OK", encoding),
                            Present(MakeString(button2, encoding)), Present(MakeString(button3, encoding))};
  auto release = [&] {
    for (CFStringRef s : {messageText, explanationText, buttons[0], buttons[1], buttons[2]})
      if (s != nullptr) CFRelease(s);
  };
  PortRecord* saved = CurrentPort();
  StandardAlertLayout layout;
  LayoutStandardAlert(parent, messageText, explanationText, buttons, &layout);

  Rect bounds{0, 0, layout.height, layout.width};
  if (parent != nullptr) SetNextDialogPlacement(parent, 2, 2);
  PlaceDialogRect(3, &bounds, parent != nullptr ? 0 : 0x300A);
  DialogPtr d = NewDialog(nullptr, &bounds, "", false, 7, kInFront, false, nullptr, nullptr);
  if (d == nullptr) {
    release();
    SetPort(saved);
    return 0;
  }
  WindowPtr w = &d->window;
  SetPort(&w->port);
  for (int16_t i = 0; i < layout.buttonCount; i++) {
    const CFStringRef title = buttons[i == 0 ? 0 : (i == 1 && buttons[1] != nullptr) ? 1 : 2];
    ControlHandle c = NewControl(w, &layout.buttons[i], "", true, 0, 0, 0, kThemePushButtonProc, 0);
    if (c == nullptr) continue;
    SetControlTitleWithCFString(c, title);
    // The buttons go in before any other item, so their item numbers start at 1 and can be
    // compared with buttonCount in the loop below.
    InsertDialogItem(d, CountDialogItems(d), kButtonDialogItem, c, &layout.buttons[i]);
    // After the insertion, because the item number it records exists only then.
    MarkItemControl(d, c);
  }
  // Any value above 0 makes the first button the default; the number itself is not used further.
  // Cancel is item 2 in every case.
  if (defaultItem > 0) SetDialogDefaultItem(d, 1);
  d->cancelItem = 2;

  // The icon of the alert's type, with the application's badge.
  PortRecord* iconPort = nullptr;
  const Rect iconRect{0, 0, 61, 61};
  if (PortRecord* icon = GetSystemIcon(&iconRect, 1, AlertTypeIconKind(alertType))) {
    // The 61 pixel icon sits at the top left and the 34 pixel badge at (30, 30), reaching exactly
    // 64.
    iconPort = ClearAlphaOffscreen(64, 64);
    if (iconPort != nullptr) {
      BlendOver(icon, iconPort, 0, 0);
      const Rect badgeRect{0, 0, 34, 34};
      if (settings.badgeWithAppIcon) {
        if (PortRecord* badge = GetSystemIcon(&badgeRect, 1, kSystemIconApp)) {
          BlendOver(badge, iconPort, 30, 30);
          DisposePort(badge);
        }
      }
      const Rect r{20, 20, 84, 84};
      ControlHandle c = NewControl(w, &r, "", true, 0, 0, 0, kUserItemProc, 0);
      if (c != nullptr) {
        // The control gets the pointer, not the pixels, so iconPort is disposed only after the
        // dialog.
        SetControlData(c, 0, kIconPortTag, sizeof iconPort, &iconPort);
        InsertDialogItem(d, CountDialogItems(d), kUserDialogItem | kDisabledDialogItem, c, &r);
        MarkItemControl(d, c);
        // A user item keeps its draw procedure where other items keep a handle.
        SetDialogItem(d, CountDialogItems(d), kUserDialogItem | kDisabledDialogItem,
                      reinterpret_cast<Handle>(DrawAlertIconItem), &r);
      }
    }
    DisposePort(icon);
  }
  const int16_t right = static_cast<int16_t>(layout.width - 16);
  // Starts at 96, clear of the icon that ends at 84. The box is wider than the width used for
  // wrapping (600 - 16 - 96 = 488 against 400), so the text needs no more lines than were
  // measured.
  const Rect messageRect{16, 96, static_cast<int16_t>(layout.messageHeight + 16), right};
  if (ControlHandle c = NewControl(w, &messageRect, "", true, 0, 0, 0, kUserItemProc, 0)) {
    SetControlData(c, 0, FourCC("cfst"), sizeof messageText, &messageText);
    InsertDialogItem(d, CountDialogItems(d), kUserDialogItem | kDisabledDialogItem, c, &messageRect);
    MarkItemControl(d, c);
    SetDialogItem(d, CountDialogItems(d), kUserDialogItem | kDisabledDialogItem,
                  reinterpret_cast<Handle>(DrawAlertMessageItem), &messageRect);
  }
  if (explanationText != nullptr) {
    const int16_t top = static_cast<int16_t>(layout.messageHeight + 24);
    const Rect r{top, 96, static_cast<int16_t>(top + layout.explanationHeight), right};
    if (ControlHandle c = NewControl(w, &r, "", true, 0, 0, 0, kStaticTextProc, 0)) {
      SetControlData(c, 0, FourCC("cfst"), sizeof explanationText, &explanationText);
      InsertDialogItem(d, CountDialogItems(d), kStaticTextDialogItem | kDisabledDialogItem, c, &r);
      MarkItemControl(d, c);
    }
  }

  DrawControls(w);
  IxelSelectWindow(w);
  IxelShowWindow(w);
  HiliteMenu(0);
  DisableMenuBarForModal(d);
  DrawMenuBar();
  // Clicks made before the alert are dropped; keys typed before it showed were meant for the
  // window behind it: they wait, and come back to it once the alert is answered.
  EventRecord typed[256];
  int16_t typedCount = SetAsideTypedKeys(typed, 256);
  // Mask 6 is bit 1 and bit 2, mouse-down and mouse-up; it touches no keys.
  FlushEvents(6, 0);

  const uint32_t start = TickCount();
  int16_t item = 0;
  // 0 and anything past the last button keep the alert up, so Escape, which asks for item 2, does
  // nothing in an alert of one button.
  while (item < 1 || item > layout.buttonCount) {
    DialogTurnHook();
    if (IsDialogEditTextActive(d)) TEIdle(d->editRecord);
    RunModalEventSource(d);
    // A timeout of 0 means none. When it runs out, the alert answers as the first button, whether
    // or not that is the default.
    if (gAlertTimeout > 0 && TickCount() - start >= gAlertTimeout) {
      item = 1;
      break;
    }
    EventRecord event;
    if (!IxelWaitEventOrTimeout(0xFBFF, &event, 4, nullptr)) continue;
    const bool key = event.what == keyDown || event.what == keyUp || event.what == autoKey;
    // A key stamped before the alert started may not answer it: a Return typed into the window
    // behind would otherwise press the default button.
    if (key && event.when < start && typedCount < 256) {
      // The extra is read now, for the event just fetched, and packed above the low 16 bits of the
      // message, which hold character and key code; key-ups go without.
      if (event.what != keyUp) event.message |= uint64_t{GetEventKeyExtra()} << 16;
      typed[typedCount++] = event;
      continue;
    }
    if (event.what == keyDown) {
      const uint8_t code = static_cast<uint8_t>((event.message >> 8) & 0xFF);
      const uint8_t c = static_cast<uint8_t>(event.message & 0xFF);
      if (code == 36 || code == 76 || c == 3) {
        // With no default the key is swallowed: it neither answers nor is set aside.
        if (defaultItem > 0) item = 1;
        continue;
      }
      if (c == 27) {
        item = 2;
        continue;
      }
    }
    // Without a text field to type into, a key that answers nothing waits for the window
    // behind: letters typed on while the alert came up are not lost.
    if (key && !IsDialogEditTextActive(d) && typedCount < 256) {
      if (event.what != keyUp) event.message |= uint64_t{GetEventKeyExtra()} << 16;
      typed[typedCount++] = event;
      continue;
    }
    int16_t hit = -1;
    if (StandardDialogFilter(d, &event, &hit)) continue;
    DialogPtr target = nullptr;
    if (DialogSelect(&event, &target, &hit) && target == d) item = hit;
  }
  // The dialog goes before the offscreen its icon control points to, and the keys go back only
  // after it, when the window behind can take them.
  DisposeDialog(d);
  DisposePort(iconPort);
  PutBackTypedKeys(typed, typedCount);
  SetPort(saved);
  release();
  return item;
}
