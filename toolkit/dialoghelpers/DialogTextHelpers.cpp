/*
 * Cuts text to a pixel width and draws it in theme fonts, runs one pop-up menu built item by item,
 * and offers small services for the current folder, key maps and the mouse. A label button draws
 * through its title procedure and DrawTruncatedText, which has TruncateTextToWidth do the cutting;
 * that function measures in whatever font the port has, so the font must be set first. The pop-up
 * functions share gPopup: PopupMenuBegin makes the menu, appends fill it, tracking shows it and
 * PopupMenuEnd disposes of it.
 */
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelScreen.h"

namespace {

constexpr char kEllipsis[] = "...";

struct PopupState {
  MenuRef menu = nullptr;
};
PopupState gPopup;

// Width of len bytes of text in the current font, truncated.
int32_t Width(const char* text, size_t length) {
  return static_cast<int32_t>(MeasureUTF8TextWidth(text, 0, static_cast<int32_t>(length)));
}

// UTF-8 continuation bytes have the form 10xxxxxx: for C3 A9 the mask gives C0 for the first byte
// and 80 for the second.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The inactive text colour of the theme, grey without one.
void InactiveTextColour() {
  if (AppearanceSetThemeTextColor(2, 32, true) != noErr) {
    const RGBColor grey{0x8000, 0x8000, 0x8000};
    RGBForeColor(&grey);
  }
}

struct LabelData {
  const char* label;
  int16_t state;
};

// The label of DrawLabelButton: clipped to its rect, theme font 1, cut at the start.
void LabelButtonTitle(const Rect* content, int32_t, const ThemeButtonRecord*, void* user, int16_t, Boolean) {
  const auto* data = static_cast<const LabelData*>(user);
  if (!content || !data || !data->label) return;
  DrawTruncatedText(data->label, content, 1, data->state != 0, MirrorJustification(0), false, false,
                    kTruncateKeepEnd, true);
}

}  // namespace

// ---- Text and buttons ----------------------------------------------------------------

void TruncateTextToWidth(const char* text, int32_t width, int16_t mode, char* out, int32_t outSize) {
  if (!out || outSize <= 0) return;
  out[0] = 0;
  if (!text) return;
  std::string kept(text);
  const bool keepStart = mode != kTruncateKeepEnd;
  // A width of 0 leaves the text whole, as does a mode with bit 15 set; kTruncateNever is -1,
  // which has that bit.
  if ((mode & 0x8000) == 0 && width != 0 && Width(kept.data(), kept.size()) > width) {
    const int32_t ellipsis = Width(kEllipsis, 3);
    // Text 80 pixels wide, in a width of 50 with dots of 12, loses characters until at most 38
    // pixels remain. When even the dots are too wide, the loop ends on empty text and the result
    // is the dots alone.
    while (!kept.empty() && Width(kept.data(), kept.size()) + ellipsis > width) {
      // One UTF-8 character off the end, or off the beginning.
      if (keepStart) {
        // Steps back over continuation bytes to the character's first byte, so the character is
        // erased whole.
        size_t end = kept.size() - 1;
        while (end > 0 && IsContinuation(kept[end])) --end;
        kept.erase(end);
      } else {
        size_t next = 1;
        while (next < kept.size() && IsContinuation(kept[next])) ++next;
        kept.erase(0, next);
      }
    }
    kept = keepStart ? kept + kEllipsis : kEllipsis + kept;
  }
  std::snprintf(out, static_cast<size_t>(outSize), "%s", kept.c_str());
}

void DrawTruncatedText(const char* text, const Rect* rect, int16_t themeFont, Boolean active, int16_t justification,
                       Boolean wrap, Boolean erase, int16_t mode, Boolean centreVertically) {
  if (!text || !rect || !CurrentPort()) return;
  RgnHandle savedClip = NewRgn();
  RgnHandle area = NewRgn();
  GetClip(savedClip);
  RectRgn(area, rect);
  // Intersected with the old clip, so drawing stays inside what the caller allowed as well as
  // inside rect.
  SectRgn(savedClip, area, area);
  SetClip(area);
  if (erase) EraseRect(rect);
  const int16_t font = GetPortTextFont(), face = GetPortTextFace();
  const float size = GetPortTextSizeF();
  // The port takes this font only for measuring; DrawThemeTextBoxEx is given themeFont itself, so
  // the caller's font goes back before drawing.
  IxelUseThemeFont(themeFont, 0);
  const int32_t width = rect->right - rect->left;
  // Room for the worst case: every byte of the text, three dots and the closing zero.
  std::string shown(std::strlen(text) + 4, '\0');
  TruncateTextToWidth(text, width, mode, shown.data(), static_cast<int32_t>(shown.size()));
  TextFont(font);
  TextSize(size);
  TextFace(face);
  RGBColor colour;
  GetForeColor(&colour);
  if (!active) InactiveTextColour();
  DrawThemeTextBoxEx(shown.c_str(), themeFont, active ? 1 : 0, wrap, rect, MirrorJustification(justification),
                     centreVertically);
  RGBForeColor(&colour);
  SetClip(savedClip);
  DisposeRgn(area);
  DisposeRgn(savedClip);
}

void DrawLabelButton(DialogPtr, const Rect* rect, const char* label, Boolean adorned) {
  if (!rect) return;
  ForeColor(33);  // black
  ThemeButtonRecord record{1, 1, static_cast<int16_t>(adorned ? 128 : 0)};
  // This record lives on the stack, so LabelButtonTitle may read it only while DrawThemeButton is
  // running.
  LabelData data{label, 1};
  DrawThemeButton(rect, 5, &record, nullptr, nullptr, LabelButtonTitle, &data);
}

// The port stays in the theme font afterwards, also for null text; a caller that needs its own
// font must save it first.
int16_t ThemeTextWidth(const char* text, int16_t themeFont) {
  IxelUseThemeFont(themeFont, 0);
  return text ? static_cast<int16_t>(Width(text, std::strlen(text))) : 0;
}

int16_t ThemeFontRowHeight(int16_t themeFont) {
  IxelUseThemeFont(themeFont, 0);
  return 64;
}

// ---- Pop-up menu ---------------------------------------------------------------------

void PopupMenuBegin() {
  // A menu still open from an earlier begin is ended first; otherwise its handle would be lost and
  // two menus would share kPopupMenuId.
  if (gPopup.menu) PopupMenuEnd();
  gPopup.menu = NewMenu(kPopupMenuId, "");
  if (gPopup.menu) InsertMenu(gPopup.menu, -1);
}

int16_t PopupMenuAppend(const char* label, Boolean checked) {
  MenuRef menu = gPopup.menu;
  if (!menu) return 0;
  // The item is made empty and then given its text behind a backslash, which the menu takes
  // literally: appending the text itself would split it at ';' and read its metacharacters.
  AppendMenuItemTextUTF8(menu, "\\");
  // The new item is the last one, so the count after the append is its number.
  const int16_t n = CountMenuItems(menu);
  std::string text = std::string("\\") + (label ? label : "");
  SetMenuItemTextCore(menu, n, text.c_str());
  if (checked) CheckItem(menu, n, true);
  return n;
}

void PopupMenuDisableLast() {
  if (gPopup.menu) DisableMenuItem(gPopup.menu, CountMenuItems(gPopup.menu));
}

void PopupMenuMarkLast(uint8_t character) {
  if (gPopup.menu) SetItemCmd(gPopup.menu, CountMenuItems(gPopup.menu), character);
}

int32_t PopupMenuTrack(int16_t item) {
  // A line of the menus' small font.
  const int16_t font = GetPortTextFont(), face = GetPortTextFace();
  const float size = GetPortTextSizeF();
  TextFont(-7680);
  TextSize(9);
  TextFace(0);
  FontInfo info{};
  GetFontInfo(&info);
  // Adding 0.5 rounds to the nearest pixel: a sum of 12.6 becomes 13.1 and is cut to 13.
  const int16_t line = static_cast<int16_t>(info.ascent + info.descent + info.leading + 0.5);
  TextFont(font);
  TextSize(size);
  TextFace(face);
  Point where{};
  GetMouse(&where);
  LocalToGlobal(&where);
  MenuRef menu = gPopup.menu;
  if (!menu) return 0;
  Rect screen{};
  GetScreenRect(&screen);
  // A low position wraps the items into more columns: move up while the menu is wider
  // than the screen, never above its top.
  if (menu->menuProc) {
    menu->menuProc(kMenuSizeMsg, menu, nullptr, static_cast<uint16_t>(where.v), nullptr);
    // Each size message lays the menu out again for the new position. With a line of 12 and a
    // screen top of 0, a start at 20 tries 6, then 0 (clamped from -8), and there the loop ends
    // even if the menu is still too wide.
    while (menu->menuWidth > screen.right - screen.left && where.v > screen.top) {
      where.v = static_cast<int16_t>(where.v - line - 2);
      if (where.v < screen.top) where.v = screen.top;
      menu->menuProc(kMenuSizeMsg, menu, nullptr, static_cast<uint16_t>(where.v), nullptr);
    }
  }
  const int32_t choice = PopUpMenuSelect(menu, where.v, where.h, item);
  // A positive choice holds the menu ID in its high word and the item in its low word: 0x7A510003
  // is item 3 of menu 31313.
  return choice > 0 ? (choice & 0xFFFF) : choice;
}

// The menu is gone on return, so a caller that wants the chosen item's text uses PopupMenuTrack,
// reads the text, then calls PopupMenuEnd.
int32_t PopupMenuTrackAndEnd(int16_t item) {
  const int32_t choice = PopupMenuTrack(item);
  PopupMenuEnd();
  return choice;
}

int16_t PopupMenuGetItemText(int16_t item, char* destination) {
  if (!destination) return 0;
  destination[0] = 0;
  if (!gPopup.menu || item < 1 || item > CountMenuItems(gPopup.menu)) return 0;
  // The destination must hold 256 bytes, the closing zero included.
  GetMenuItemTextUTF8(gPopup.menu, item, destination, 256);
  return 1;
}

void PopupMenuEnd() {
  if (!gPopup.menu) return;
  // Taken out of the menu list before it is disposed of, so the list never holds a dead handle.
  DeleteMenu(kPopupMenuId);
  DisposeMenu(gPopup.menu);
  gPopup.menu = nullptr;
}

MenuRef GetPopupMenu() { return gPopup.menu; }

// ---- Folders, keys and the mouse -----------------------------------------------------

int16_t SetCurrentFolder(const char* path) {
  if (!path) return -120;
  return PlatformChdir(path) == 0 ? 0 : -1;
}

void SaveCurrentFolder(char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  char path[kIxelPathBufferSize];
  if (!PlatformGetcwd(path, static_cast<int32_t>(sizeof path))) return;
  size_t n = std::strlen(path);
  // A folder whose path does not fit with its '/' is not kept cut: it would name another.
  if (n + 2 > static_cast<size_t>(kSavedFolderSize)) return;
  // The check leaves room for the '/' and the zero, so the longest path kept has 779 bytes; the
  // buffer stays empty otherwise.
  std::memcpy(buffer, path, n);
  if (n == 0 || path[n - 1] != '/') buffer[n++] = '/';
  buffer[n] = 0;
}

Boolean KeyMapBitIsSet(const uint32_t keyMap[4], int16_t keyCode) {
  if (!keyMap || keyCode < 0 || keyCode > 127) return false;
  // The exclusive or with 24 reverses the byte order inside the word: key code 55 is in word 1,
  // bit 23, which becomes bit 15.
  return (keyMap[keyCode / 32] >> ((keyCode % 32) ^ 24)) & 1;
}

void WaitMouseMoved(Point* where) {
  if (!where) return;
  for (;;) {
    Point now{};
    GetMouse(&now);
    Button();
    if (now.h != where->h || now.v != where->v) {
      *where = now;
      return;
    }
    // The position is compared before events are pumped, so a mouse that has already moved returns
    // at once; otherwise pumping lets the next pass see a new position. There is no time limit.
    PlatformPumpEvents();
  }
}
