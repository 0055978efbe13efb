// Drawing of audio-track staves: one band per measure pass with the waveform of the sound
// that plays there, a time label, the track's format and its markers.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

void DessinePisteAudio(PartitionHandle score, PorteeHandle staff, int32_t xOffset, int32_t firstTime,
                       int32_t lastTime);
void DessineMesurePisteAudio(PartitionHandle score, PorteeHandle staff, int32_t measure, int32_t slot,
                             int32_t band, int32_t xOffset, bool played);
// Waveform of count 32-bit samples across the rect; nothing under 2 pixels wide.
void DessineForme(const int32_t* samples, int32_t count, const Rect* rect);

// One piece of an engraver time map: a tick offset in the measure and its x.
struct PaireTempsX {
  int32_t tick;
  int32_t x;
};
// Draws the samples piece by piece along the map; nothing for a measure duration or a last
// x of 0.
void DessineFormeEngraver(const int32_t* samples, int32_t count, const Rect* rect, const PaireTempsX* map,
                          int32_t pieces, int32_t duration);

// The screen height of one pass band: the staff height less its shown text lines (at least 4),
// divided by the passes when there are some.
int32_t HauteurBandePiste(PorteeHandle staff);
bool RectPisteMesure(PartitionHandle score, PorteeHandle staff, int32_t measure, int32_t band, Rect* out,
                     int32_t xOffset);
// The same band in the page view's units: from the measure's content start to the next
// measure's start less 1, from the staff's top in the stack of staves; the band height.
int32_t RectPisteMesurePage(PartitionHandle score, PorteeHandle staff, int32_t measure, int32_t band, LongRect* out);

// "mm:ss:hh" of a time in milliseconds; "NNkHz/NNb" of a format. out holds 32 bytes.
void LibelleTempsPiste(int32_t ms, char* out);
void LibelleFormatPiste(int32_t rate, int32_t bits, char* out);

// Marks the score area of the document for redraw (its audio tracks with it).
void InvalideZonePiste(DocumentPartition* doc);

void RectMarqueur(DocumentPartition* doc, PorteeHandle staff, int32_t i, Rect* out);
void DessineMarqueur(DocumentPartition* doc, PorteeHandle staff, int32_t i);
void DessineMarqueurs(DocumentPartition* doc, PorteeHandle staff);
// The marker whose rectangle holds the window point; -1 when none.
int32_t GetMarqueurAtPoint(DocumentPartition* doc, PorteeHandle staff, Point p);
