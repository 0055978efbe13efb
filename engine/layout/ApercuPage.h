// Page preview pictures: one page of a score recorded into a picture as it will print, the
// flags that drawing asks while a preview or a print runs, and the rectangle helpers that
// scale between the document's scale and a printer's resolution.
#pragma once

#include <cstdint>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/core/IxelTypes.h"

// Records page `page` drawn by `drawPage` into a picture framed by the page record's paper
// divided by the page setup's scale (0.1 at least); the picture stays as the current preview
// picture until the next call. Returns the callback's answer, or `page` when no picture could
// be started ("Can't create preview" is reported and nothing is drawn).
int32_t CreatePagePreview(DocumentPartition* doc, void* data, const InfoPapier* pageRecord,
                          DessinePageImpression drawPage, ReglagesPageImpression getPageSetup, int16_t page,
                          int16_t value);
// The current preview picture (null when none) and its release.
Handle GetPagePreviewPicture();
void FreePagePreview();

// True while a page preview is being recorded.
bool EstApercuEnCours();
void SetApercuEnCours(bool on);
// True while the printing engine runs.
bool IsImpressionEnCours();
void SetImpressionEnCours(bool on);

// Divides the four sides by the factor (0.1 at least), truncating.
void ScaleRect16Inverse(Rect* r, float factor);
// The printable rectangle in device pixels: the printer page record's words with its paper
// less the page setup's margins divided by the scale (0.1 at least); left and right margins
// exchange on a landscape page when bit 0 of `flags` is set. Never less than 1 x 1.
void ScaleRectForPrint(const PageSetup* setup, int16_t flags, const InfoPapier* printer, InfoPapier* out);

// Gives every staff's display setting the value, keeping the old ones for
// RestaureReglagePortees.
void ForceReglagePortees(PartitionHandle score, int32_t value);
void RestaureReglagePortees(PartitionHandle score);
