// The text editor (dialog 1036) installed as the engine's two text dialogs: a text with one
// style, and a styled edit record.
#pragma once

struct OptionsTexteDialogue;

// The edited text (freed by the caller with IxelDisposePtr), or null when cancelled; the
// options' style, angle, toggle and view are edited in place.
char* DialogueEditeTexte(const char* title, const char* text, OptionsTexteDialogue* options);
void InstalleDialogueTexte();
