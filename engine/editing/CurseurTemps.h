// The time slider: the front score's length and a marker at its play or held position,
// drawn across a bar; a press in the bar moves the position there and plays from it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// Plays the document from its held position (the start when none) with the user's play
// preferences, and clears that position; false (playback stopped) when it does not start.
bool JoueDepuisPositionPause(DocumentPartition* doc);

// The position shown for the document in ticks: 0 without a document; the held position, or
// while it plays and holds none, the play position. A negative one is not shown.
int32_t GetTempsTimeSlider(DocumentPartition* doc);
// The document shown (null none) and its length in milliseconds.
DocumentPartition* GetDocumentTimeSlider();
int32_t GetDureeTimeSlider();
// A different document becomes the one shown: its length is taken again and the bar is drawn
// again through the redraw hook.
void SetDocumentTimeSlider(DocumentPartition* doc);
// After a tempo or length change of the score: its length is taken again when it is shown.
void TempoModifieTimeSlider(PartitionHandle score);
// The bar must be drawn again at the next refresh.
void InvalideTimeSlider();
// What the palette draws again: its bar (0) or the transport's pause item (1).
typedef void (*RappelTimeSlider)(int16_t what);
void SetRappelTimeSlider(RappelTimeSlider hook);

// The bar's font metrics: the width of "88:88" plus 4.
int16_t LargeurTexteTimeSlider();
// The time area inside the bar's rectangle.
Rect ZoneTempsTimeSlider(const Rect* bar);
// "mm:ss" and ".hh" of a time in milliseconds.
void TexteTempsTimeSlider(int32_t ms, char minutes[16], char centiemes[8]);
// The marker's x for time t (ms) of total in the area (computed in 64 bits).
int16_t XMarqueurTimeSlider(const Rect* area, int32_t t, int32_t total);
// The time (ms) under h in the area, held to 0..total.
int32_t TempsDuPointTimeSlider(const Rect* area, int16_t h, int32_t total);
// The bar of the shown document into the rectangle of the current port, its time area
// given; then the marker.
void DessineBarreTimeSlider(const Rect* bar, const Rect* area);
// The marker when the shown second changed; false when nothing was drawn.
bool DessineMarqueurTimeSlider(const Rect* area);
// The seek: while the button is down the held position follows the mouse (from `where`, in
// the port of the area); at the release playback starts there, or at the end nothing plays
// and the held position is cleared.
void ChercheTimeSlider(const Rect* area, Point where);
