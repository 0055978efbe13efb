// The text editor (dialog 1036) installed as the engine's two text dialogs: a text with one
// style, and a styled edit record.
#pragma once

#include "engine/score/PorteeOps.h"

struct OptionsTexteDialogue;

// The edited text (freed by the caller with IxelDisposePtr), or null when cancelled; the
// options' style, angle, toggle and view are edited in place.
char* DialogueEditeTexte(const char* title, const char* text, OptionsTexteDialogue* options);
void InstalleDialogueTexte();

struct TERec;
struct InfoPapier;
struct PageSetup;
// Prints the text of a styled edit record at its own sizes on pages of the document's text
// settings (null: the program's), which keep what the page dialog changed; true when the pages
// were printed.
bool ImprimeTexte(DocumentPartition* doc, TERec** te);
// The text page setup of a document (its fifth page setup, read afresh at each call), or the
// program's default text settings, kept for the run, when there is no document.
PageSetup* ReglagesTexteDocument(DocumentPartition* doc);
// Page `index` of the text being printed (9999: minus the page count), as the printing engine
// asks it; exposed for the tests with the text set by PrepareImpressionTexte.
int32_t ImprimePageTexte(DocumentPartition* doc, PageSetup* setup, void* unused, int16_t index, int16_t number,
                         int16_t count, const InfoPapier* paper);
// Page `index` of a text laid out in an area's width, drawn in the area from its top: the next
// page's number, or minus the page count after the last (and for 9999, drawing nothing); 0 for a
// page that does not exist.
int32_t DessinePageTexte(DocumentPartition* doc, TERec** te, int16_t index, const Rect* area);
bool PrepareImpressionTexte(TERec** te);
void FinImpressionTexte();
