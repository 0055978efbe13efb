// Mirrored drawing: while it is on, every wrapper below draws x as (mirror sum - x), the sum
// being the left plus the right edge of the printable area of the page being drawn, so that
// the area maps onto itself. A score mirrors only in the page modes, and only when it asks.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

bool IsDessinMiroir();
// Set the flag or the sum; each returns the previous value.
bool SetDessinMiroir(bool on);
int16_t SetSommeMiroir(int16_t sum);
int16_t GetSommeMiroir();
// -1 while mirroring, else 1.
int16_t SigneDessinMiroir();
// The score asks for mirroring and its view mode is not the scrolled view.
bool IsMiroirActif(PartitionHandle score);
// For page `page` of the score's layout: on with the sum of its drawn printable area when the
// score mirrors and the page index is not negative, else off with sum 0. Return the previous
// sum and write the previous flag. The export form takes the layout coordinates' area.
int16_t SelectMiroirEntree(PartitionHandle score, int32_t page, bool* previous);
int16_t SelectMiroirEntreeExport(PartitionHandle score, int32_t page, bool* previous);
// The same for the page whose drawn rectangle holds the point; off when none does.
int16_t SelectMiroirAuPoint(PartitionHandle score, int16_t h, int16_t v, bool* previous);
void RestaureMiroir(int16_t sum, bool on);
// Off, sum 0.
void ResetMiroir();

int32_t XMiroir(int32_t x);
float XMiroirF(float x);
void RectMiroir(Rect* r);
void IntervalleMiroir32(int32_t* first, int32_t* second);
// The pen with its h mirrored; returns it packed as GetPen does.
int32_t GetPenMiroir(Point* out);
void MoveToMiroir(int16_t h, int16_t v);
void MoveToMiroirF(float h, float v);
// The pen-width forms keep a stroke on the same side of the mirrored line.
void MoveToMiroirPlume(int16_t h, int16_t v);
void MoveToMiroirPlumeF(float h, float v);
void LineToMiroirPlume(int16_t h, int16_t v);
void LineToMiroirPlumeF(float h, float v);
void MoveMiroir(int16_t dh, int16_t dv);
void MoveMiroirF(float dh, float dv);
void LineMiroir(float dh, float dv);
void FrameRectMiroir(const Rect* r);
void PaintRectMiroir(const Rect* r);
void PaintRoundRectMiroir(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void PaintOvalMiroir(const Rect* r);
void EraseRectMiroir(const Rect* r);
// The pen first moves left by the text's width.
void DrawTextMiroir(const char* text, int16_t offset, int16_t length);
// A link curve from (x1, y1) to (x2, y2) through its middle point (cx, cy), its three x
// mirrored.
void DessineCourbeLiaisonMiroir(int16_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx,
                                float parametre, int32_t cy, int32_t epaisseur);
