// The X11 event pump: the one entry of user input. Waits for X input, turns key, button,
// focus, expose and close events into toolkit events, keeps the modifier word and the key
// map, composes dead keys and Alt numeric codes, and drains the single-instance queue.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Waits at most ticks (1/60 s) for X input and pumps when some arrived.
void X11WaitEvent(int16_t ticks);
// The same for a wait in microseconds; without a display it returns at once.
void X11WaitEventMicro(uint32_t micro);
// One pump; true when at least one X event was read.
Boolean X11PumpEvents();

// Cleared when the toolkit runs inside a host window: the pump no longer touches X.
void SetXEnabled(Boolean enabled);

// 0x100 Control, 0x200 left Shift, 0x2000 right Shift, 0x400 Caps Lock, 0x800 Alt.
uint16_t GetModifierState();
// Adds bits to the modifier state.
void SetModifierBits(uint16_t bits);
// 16 bytes: bit k mod 32 of the big-endian 32-bit word k / 32 for key code k held down, read
// from the toolkit's key map (the one GetKeys reads), which the pump writes.
void GetKeyMapState(uint8_t out[16]);
// Marks the key of a symbol held or released; a negative symbol clears the map and the
// modifiers but 0x8000.
void SetKeyMapBit(int32_t symbol, Boolean down);
void ReleaseModifier(uint16_t bits);
// Marks held the keys the X server reports down while the window has the keyboard, for a
// loop that reads the keys without pumping (their events, read later, keep the map right).
void MergeServerHeldKeys();

// The message of a key: bits 16-31 the UTF-16 character, 8-15 the key code, 0-7 the
// MacRoman character; 0 when nothing is to be posted (dead keys, Alt code digits).
// press is false for key releases, which only translate.
uint32_t TranslateKey(int32_t keyCode, uint32_t symbol, uint8_t character, Boolean press = true);
// The key code of an X key symbol (table entry, else the synthetic code).
int32_t KeyCodeOfSymbol(uint32_t symbol);
// The key code of a key event: its symbol now, its unshifted and shifted symbols.
int32_t KeyCodeOfKeySyms(uint32_t symbol, uint32_t unshifted, uint32_t shifted);
// Name of a key code in MacRoman, at most size - 1 bytes (size 32 or more).
void GetKeyCodeName(int16_t code, char* dst, size_t size = 32);

void SetAppFocused(Boolean focused);
Boolean IsAppFocused();
// The toolkit's global mouse location (v in the low half, h in the high half).
int32_t GetMouseLocation(Point* out);
// The pump's mouse location (global); the X pointer does not move.
void SetMouseLocation(Point where);

// Wheel steps (negative = up) for the window under the pointer; true when delivered.
Boolean DispatchWheelEvent(int16_t steps);
void SetWheelDispatch(Boolean on);

// The scrap's exchange with the X clipboard on focus changes (taken in on FocusIn, offered on
// FocusOut), installed by the standard dialogs; null: nothing is exchanged.
void SetScrapExchangeHooks(void (*scrapFromXClipboard)(), void (*scrapToXClipboard)());
Boolean GetWheelDispatch();
