// The note-value picker of dialogs (a scroll bar over a list of durations, and user items
// drawing the chosen value as a note or a rest), and small window and item helpers.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelWindows.h"

constexpr int32_t kNbMaxDefileur = 32;

// The list ends with a negative value (null: the default list of 30 durations); at most 32
// values are kept. The scroll bar fills the item: value 0, maximum the count - 1.
void InitDefileurSymboles(DialogPtr dialog, int16_t item, const int32_t* list);
// The duration at the scroll bar's value; 0 when the picker holds nothing.
int32_t GetSymboleDefileur();
// The scroll bar moves to the last position holding the duration; unchanged when absent.
void SetSymboleDefileur(int32_t duration);
// The count of values held.
int16_t NbSymbolesDefileur();
// User-item drawing of the chosen value as a note, and as a rest.
void DessineDefileurNote(DialogPtr dialog, int16_t item);
void DessineDefileurSilence(DialogPtr dialog, int16_t item);
// The picker forgets its list and its scroll bar (and the recent-documents switch is on again).
void ResetDefileurSymboles();

// The recent-documents switch: while it is off (0) opened and saved documents stay out of the
// list of recently used documents. On from the start.
void SetMemoriseDocumentsRecents(uint8_t flag);
bool GetMemoriseDocumentsRecents();

bool IsFenetreHilite(WindowPtr window);
void HiliteFenetre(WindowPtr window, bool hilite);
// Adds the rectangle (window coordinates) to the window's update region; the port is kept.
void InvalWindowRect(WindowPtr window, const Rect* rect);
// True for buttons, check boxes, radio buttons and resource controls.
bool EstItemControle(DialogPtr dialog, int16_t item);
