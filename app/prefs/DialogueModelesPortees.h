// The staff models dialog: a browser of staff model files, the staff groups of the front score
// and a reduced picture of its first page; models are added, staves reordered, edited,
// duplicated and deleted, Cancel puts the score back as it was at opening.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

struct DocumentPartition;
struct NavigateurFichiers;

constexpr int16_t kDialogueModelesPortees = 1170;

// Opens the dialog on the document's score (naming 1: the staves are named as models are
// added); true when closed with OK.
bool DialogueModelesPortees(DocumentPartition* doc, int16_t naming);

// While the dialog runs: its staff list and its browser (null otherwise).
ListHandle GetListeModelesPortees();
NavigateurFichiers* GetNavigateurModelesPortees();

// Refills the staff list, one row per staff heading its group; the selected row kept (the
// first when none was).
void RemplitListePortees(DialogPtr dialog, PartitionHandle score);
// A reduced picture of the document's first page into the item, the staff of index framed
// (-1: none); with scale given, the staff groups' rectangles and the scale are recorded.
void DessineApercuModele(DialogPtr dialog, int16_t item, DocumentPartition* doc, int16_t framed, float* scale);
// The same into r of the current port, of page `page` (0-based; past the last, the last); the
// page count given in `pages` when not null.
void DessineApercuDocument(const Rect& r, DocumentPartition* doc, int16_t framed, float* scale, int16_t page = 0,
                           int16_t* pages = nullptr);
void DessineApercuPage(DialogPtr dialog, int16_t item);
void DessineApercuModeleChoisi(DialogPtr dialog, int16_t item);
// Where a whole page shows in a preview zone: scaled to fit with its proportions, centred.
Rect RectPageApercu(const Rect& zone, const Rect& page);
// The chosen model's picture: the staves of the model file at path merged into a score of four
// measures with the edited score's first time signature and key, drawn into r of the current
// port (a hollow frame when the score cannot be made).
void DessineApercuFichierModele(const char* path, PartitionHandle edited, const Rect& r);
// The staff settings dialog on the selected row's staff; when confirmed the list is refilled,
// the document laid out and the staff marked as named by the user.
void EditePorteeModele(DialogPtr dialog, DocumentPartition* doc);

// Moves the group of staves heading list row `source` to the drop place of row `dest` (above
// the first row when above is set); the new row of the group, -1 when nothing moved.
int16_t DeplaceGroupePortees(PartitionHandle score, int16_t source, int16_t dest, bool above);
