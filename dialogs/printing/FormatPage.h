// A document's paper format: the page format dialog (1137) with its table of paper sizes,
// and the check of the printer's paper when a document is opened.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct DocumentPartition;

constexpr int16_t kDialogueFormatPage = 1137;
constexpr int16_t kListeFormatsPapier = 1070;
constexpr int16_t kNbFormatsPapier = 15;

// Paper size k (0 to 14) upright: the paper and page rectangles in points; false out of range.
bool GetFormatPapier(int16_t k, Rect* paper, Rect* page);
// The rectangles of popup item n (from 1): odd items upright, even items lying.
bool GetFormatPapierItem(int16_t item, Rect* paper, Rect* page);

// Runs the dialog (apply: the Apply button is shown); true when closed with OK.
bool DialogueFormatPage(DocumentPartition* doc, uint8_t apply);
// Stores the dialog's values in the document.
void LitDialogueFormatPage(DialogPtr dialog, DocumentPartition* doc);
// On opening a document on the printer's paper: offers the printer's page when it changed.
void VerifiePapierImprimante(DocumentPartition* doc);
