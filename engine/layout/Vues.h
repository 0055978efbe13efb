// Additional views of a document, as far as the measure table is concerned:
// each view keeps its own copy of the current score's measure table.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// One record per view in the document's `views` handle; record 0 is the
// default view (index -1), record i + 1 the additional view i.
struct VueDocument {
  Handle measureTable;
  int16_t measureTableCount;
};

// Number of additional views.
int16_t CountViews(DocumentPartition* doc);
// The name of the view with that id into out (256 bytes).
void GetNomVue(DocumentPartition* doc, int32_t id, char* out);
// Installs view i's measure table and count into the current score (-1 the default view).
void SelectionneVue(DocumentPartition* doc, int16_t i);
// Stores the current score's table and count back into view i.
void SauveVue(DocumentPartition* doc, int16_t i);
// The record of view i, null when there is none.
VueDocument* GetVueDocument(DocumentPartition* doc, int16_t i);
// Frees the views' tables that the current score does not hold, then the view list.
void LibereVuesDocument(DocumentPartition* doc);
// Makes view n of the document current.
void OnViewChange(DocumentPartition* doc, int16_t view, int16_t flag);

// The view follows the play position (the follow-scroll state of the play palette).
bool GetEtatDefilement();
