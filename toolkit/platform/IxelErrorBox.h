// Message boxes on plain X: each opens its own small window with core fonts and runs
// its own event loop, so it works during a crash and before any toolkit window.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Shows text in the box titled "IXEL ERROR" and returns when it is closed.
void ShowErrorBox(const char* text);
// The error-box hook of the error reports: forwards to ShowErrorBox.
void ShowErrorBoxHook(const char* text);
// The "Confirm" box with Yes and No ("Oui", "Non" in French): true for Yes; false for
// No, a key or a close request.
bool ShowConfirmBox(const char* text);
// The box itself: true for a key, a click on the second button or a close request;
// false for a click on the first button.
bool ShowXMessageBox(const char* title, const char* text, bool twoButtons);

// Where boxes go: on the display, or (test switch, also set by a non-empty
// IXEL_BOXES_TO_STDERR in the environment, and always without a display) to standard
// error and the capture, confirmation boxes then answering confirmAnswer.
void SetBoxesToStandardError(bool on, bool confirmAnswer = false);

// Every text shown since the last clear, each followed by a line feed: copied into
// buffer (always terminated within size). Returns the number of boxes shown.
int32_t GetErrorBoxCapture(char* buffer, int32_t size);
void ClearErrorBoxCapture();

// In a process copy made by fork (the crash reporter): forgets the parent's X connection
// (the copy opens its own) and frees the locks another thread of the parent may have held.
void ResetMessageBoxesAfterFork();
