// Running page headers and footers: their "$" codes, their drawing on a page, their
// defaults, their block of the settings files and their editing dialog.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/dialogs/IxelDialogs.h"

// The styled text with its codes expanded for the page in a new zero-filled pointer block
// ('T244', IxelDisposePtr) of `size` bytes, or more when the text's style block needs it:
// the plain part holds at most size - 1 bytes. Null for an empty text. The document may be
// null (preferences); the numbers count pages from 1.
char* RemplaceCodesEntete(DocumentPartition* doc, const char* text, int16_t first, int16_t page, int16_t pageCount,
                          int16_t viewPage, int16_t viewPageCount, int32_t size);

// Whether one of the record's three texts reads otherwise on the page with `after` pages
// than with `before` (same numbering as DessineEnteteOuPied, the page drawn being `page` of
// the count).
bool EnteteSelonNombrePages(DocumentPartition* doc, const PageHeader* record, int16_t first, int16_t page,
                            int16_t before, int16_t after);

// Draws the record's three texts across the box (screen units of the current port).
void DessineEnteteOuPied(DocumentPartition* doc, const PageHeader* record, int16_t first, int16_t page,
                         int16_t pageCount, int16_t viewPage, int16_t viewPageCount, const Rect* box);


// The record as a block of the settings file being written, opened by the section key.
bool EcritEnteteOuPied(const char* sectionKey, const PageHeader* record);
// Reads the block after its section key into a record that holds defaults; true when its
// end key was found.
bool LitEnteteOuPied(PageHeader* record);
// The "Font" value of a text-style block being read, as the style's font number.
void LitPoliceStyleTexte(TextStyle* style);

// Edits the record in dialog 1091; true on OK (the record is unchanged otherwise).
bool DialogueEnteteBasPage(DocumentPartition* doc, PageHeader* record, bool isFooter);
// The dialog's key filter: Enter (character code 3) makes the item hit OK (1); the event is
// reported as not consumed.
Boolean FiltreDialogueEntete(DialogPtr dialog, EventRecord* event, int16_t* item);
// The drawing procedure of the dialog's codes button (item 3).
void DessineAideDialogueEntete(DialogPtr dialog, int16_t item);
// The drawing procedure of the dialog's preview item.
void DessineApercuEntete(DialogPtr dialog, int16_t item);
