// The text editor (dialog 1036): a styled text edited in a text area under a title, OK and
// Cancel; installed as the engine's text dialog.
#pragma once

struct OptionsTexteDialogue;

// The edited text (freed by the caller with IxelDisposePtr), or null when cancelled; the
// text's style is taken from the options and left as it was.
char* DialogueEditeTexte(const char* title, const char* text, OptionsTexteDialogue* options);
void InstalleDialogueTexte();
