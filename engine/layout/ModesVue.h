// View modes of a score: 0 the score view, 1 the page view at the screen resolution, 2 page
// rendering at the score's page resolution, 3 page layout in progress; the mode setter with
// its zoom and scale, the user's toggle of the page view, the full redraw of a document and
// the switch that shows control handles.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/PorteeQueries.h"

// The mode of the document's current score is 1, or 2 or 3; false without a score.
bool IsDocVueMode1(DocumentPartition* doc);
bool IsVueModePage(DocumentPartition* doc);

// The scale the score's mode gives to SetViewScale: its resolution (GetResolutionVue) times
// the document scale in modes 0 and 1, / 72; 0 for an unknown mode.
float EchelleModeVue(PartitionHandle score);

// Drawing scale of the document's page layout: in modes 0 and 1 zoom x page scale x the
// mode's resolution / 5184, in modes 2 and 3 page resolution / 72, 0 in any other mode.
float GetEchelleDocument(DocumentPartition* doc);

// Sets the mode with its zoom, scale and views; redraws nothing.
void SetVueMode(PartitionHandle score, int32_t mode);
// Toggles the document's current score between the score view and the page view and
// refreshes the window.
void BasculeVueMode1(DocumentPartition* doc);
// Marks the page layout stale and invalidates the score area and the status bar.
void RedessineDocument(DocumentPartition* doc);
// The shell lays the panes of the document's window out again in the window.
void ReplacePanneauxDocument(DocumentPartition* doc);

// The shell's invalidation of parts of the score area, and of the "ModePage" and "Edite"
// palettes.
void InvalideZoneModesVue(DocumentPartition* doc, uint16_t parts);
void RafraichitPalettesModePage(DocumentPartition* doc);
// The process-wide handle switch (on at start); returns the previous value.
uint8_t SetPoigneesAffichees(uint8_t on);
// Off with the switch; else on without a score or in the score view, and in the other modes
// as the document's `IsDisplayControlHandles` says.
bool IsPoigneesAffichees(PartitionHandle score);
void ResetModesVue();
