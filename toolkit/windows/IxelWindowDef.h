// The window definition procedure: frames drawn, hit-tested and measured through the theme,
// the title text, the per-class theme window settings and the hover state of window parts.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/windows/IxelWindows.h"

// Opening and closing transitions of a window class ('ttra'), 16 bytes.
struct WindowTransitionRecord {
  int16_t openKind;
  int16_t reserved1;
  int16_t openSpeed;
  int16_t closeKind;
  int16_t reserved2;
  int16_t closeSpeed;
  int16_t effectValue;
  int16_t effectParam;
};
static_assert(sizeof(WindowTransitionRecord) == 16);

int16_t StandardWindowDefProc(int16_t variation, WindowPtr window, int16_t message, int32_t param);
// Variant, flags and (with applyBrush) background brush from the window's procID.
void SetWindowFrameFromProcID(WindowPtr window, Boolean applyBrush);
// Loads the class's theme settings into the window: transitions, effect, shadow, brush.
void ApplyWindowClassSettings(WindowPtr window);

// The class's record, else the record of -1, else the built-in defaults of the class.
void GetThemeWindowTransition(int32_t windowClass, WindowTransitionRecord* out);
void SetThemeWindowTransition(int32_t windowClass, const WindowTransitionRecord* record);
// All zero when neither the class nor -1 has one.
void GetThemeWindowShadow(int32_t windowClass, WindowShadowSettings* out);
void SetThemeWindowShadow(int32_t windowClass, const WindowShadowSettings* record);

void SetWindowTransition(WindowPtr window, Boolean opening, int16_t kind, int16_t speed);
void SetWindowTransitionsEnabled(WindowPtr window, Boolean enabled);
void SetWindowEffectValue(WindowPtr window, int16_t value);
void SetWindowEffectParam(WindowPtr window, int16_t value);
void SetWindowFloatingFlag(WindowPtr window, uint8_t flag);
void SetWindowHook(WindowPtr window, WindowHookProc hook);

// Theme switches: 'tval' 5 (Mac look), 9 (style number, cached when the look is read),
// 7 (menu option), 6 (hover allowed, missing counts as allowed).
Boolean IsThemeMacLook();
int16_t GetThemeStyleNumber();
// The imitated system version of the hand-drawn look (MACOSVERS), as last cached.
int16_t GetThemeMacOSVersion();
int16_t GetThemeMenuOption();
Boolean IsHoverEnabledInTheme();
void SetHoverEnabledInTheme(Boolean enabled);

// Hover feedback of window parts, menu titles and controls (kind 1 menu title, 2 title-bar
// box, 3 control).
void SetHoverHighlighting(Boolean on);
Boolean IsHoverHighlighting();
void SetHoverItem(int16_t kind, WindowPtr window, void* control, int16_t part);
// Targets what lies under a mouse-moved event's point: a bar title, a title-bar box or a
// control of the highlighted window; Alt alone shows the menu mnemonics.
struct EventRecord;
void TrackHover(const EventRecord* event);
// True while a hover target is drawn highlighted (parts other than 0, 22 and 23).
Boolean GetHoverFeedbackFlag();
// Redraws the frame when the theme asks for it ('tstg' 2 "Y..."), then the title-bar box of
// the part (6 close, 7 zoom in, 8 zoom out, 9 window menu, 10 collapse) in the state.
void DrawWindowBoxHover(WindowPtr window, int16_t part, int16_t state);
// The Mac look's widget of a window part in the state: 6 close, 7 and 8 zoom, 10 collapse;
// other parts nothing.
void IxelMacDrawThemeWidgetForPart(WindowPtr window, int16_t part, int16_t state);
// Forgets a hover target on the window (it hides or closes).
void ClearHoverForWindow(WindowPtr window);

// The title callback of frames (also menu titles): r in the current port's coordinates.
void DrawWindowTitleText(const Rect* r, const char* utf8);
// Wrapped text in r through the text box of TextEdit: UTF-8 after a UTF-8 byte-order mark
// (or always, for the UTF8 form), else 8-bit text.
void DrawTextBoxAuto(const char* text, int32_t length, const Rect* r, int16_t justification);
void DrawTextBoxUTF8(const char* text, int32_t length, const Rect* r, int16_t justification);
// The static-text callback: "ICON:name," leads a picture's name, which is not drawn; the
// text after it is drawn left-aligned (mirrored for right-to-left layout).
void DrawStaticTextWithIcon(const Rect* r, const char* text);
// Every unit below 32 becomes a space.
void ReplaceControlCharsUTF16(uint16_t* text, int32_t count);
// The theme's text colour ('ttxe' (kind << 8) + state), else black in light mode, white in dark.
void SetThemeTextColor(int16_t textKind, int16_t state);

// Draws text several times with the colour offsets of an effect record (count, then
// {RGBColor, dv, dh} entries); kind 1000-1005 says how draw is called.
typedef void (*EffectDrawProc)(...);
void IxelDrawEffectText(const void* effects, int16_t kind, EffectDrawProc draw, ...);
