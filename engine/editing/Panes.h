// Panes of a score window: the records of one window's group, their scroll bars and tool
// areas.
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "toolkit/core/IxelTypes.h"

// Creates the pane's two scroll bars in its items +2 and +3.
void CreeBarresDefilement(DocumentPartition* doc);
// Places the vertical scroll bar (item +3) to the right of the pane's score area.
void PlaceBarreDefilementVerticale(DocumentPartition* doc);
// Width of the pane's tool area (the navigation strip) left of its horizontal scroll bar, in
// the rectangle (null: the window's port bounds).
int16_t LargeurZoneOutils(DocumentPartition* doc, const Rect* r);
// Number of panes of the window's group (0 for null).
int16_t NombrePanneaux(DocumentPartition* doc);
// The next pane of the group, or null.
DocumentPartition* DocumentSuivant(DocumentPartition* doc);
// The group's active pane; the pane itself when none is active; null for null.
DocumentPartition* GetDocumentRacine(DocumentPartition* doc);
// The pane has no first-pane link.
bool IsPremierPanneau(DocumentPartition* doc);
// The pane whose items (base + 1 .. base + 7) hold *item, which is made relative to it; the
// pane itself when none does.
DocumentPartition* GetVoletDeItem(DocumentPartition* doc, int16_t* item);
// Panes of a window hold at most its item count / 7.
constexpr int16_t kItemsParPanneau = 7;
// Scroll ranges of the pane after a layout.
void AjusteDefilementPartition(DocumentPartition* doc);
// Records the pane rectangles as fractions of the window.
void EnregistreFractionsPanes(DocumentPartition* doc);
// Frees the pane record with its scores.
void LiberePane(DocumentPartition* doc);
