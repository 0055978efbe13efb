// The selection frame: one dotted exclusive-or frame over the score area of a pane, kept
// alive by being asked for again during each event-loop pass.
#pragma once

#include <cstdint>

#include "engine/drawing/ListesRectangles.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

struct DocumentPartition;
struct LongRect;
struct PorteeRecord;

// Called for each rectangle of a listed frame in place of framing it.
typedef void (*TraceCadre)(const Rect* r, void* data);

// A null pane removes the frame; the same rectangle on the same pane (angle 0) only renews it.
void AfficheCadreSelection(DocumentPartition* pane, const Rect* r, int16_t angle);
// The frame of an object's score rectangle.
void AfficheCadreObjet(DocumentPartition* pane, const LongRect* position, TraceCadre trace,
                       const void* data, int32_t dataSize, int16_t angle);
// The list is copied; an equal list on the same pane only renews the frame.
void AfficheListeCadres(DocumentPartition* pane, ListeRects liste, TraceCadre trace,
                        const void* data, int32_t dataSize);
// The region is taken over.
void AfficheRegionCadre(DocumentPartition* pane, RgnHandle region);
// Toggles the current frame on screen.
void DessineCadreSelection();
void EffaceCadreSelection();
void OublieCadreSelection();
// Removes a frame that was not renewed since the last GardeCadreSelection(0).
void ExpireCadreSelection();
void GardeCadreSelection(uint8_t renewed);
void EcartePaletteDuCadre(int16_t placement);
// The pane of the frame shown, null when none.
DocumentPartition* GetDocumentCadre();

// The selection frames of one kind of staff object: with the score area as clip, a normal pen
// in the selection colour, `parPortee` is called for each staff of the current score; the
// pen, the colour and the clip are restored afterwards.
void CadresSelectionPortees(DocumentPartition* doc, void (*parPortee)(DocumentPartition* doc, PorteeRecord** staff));
