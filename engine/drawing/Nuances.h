// Drawing of a staff's dynamics marks: hairpins, dynamic glyphs, octave-type lines, text
// marks with embedded glyphs and tempo marks; their sizes.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

struct NuanceRecord;

// Size factor of the staff's marks (1 without a staff).
float EchelleNuancePortee(PorteeHandle staff);
// Palette entry the mark is drawn in.
int16_t CouleurNuance(PorteeHandle staff, const NuanceRecord* mark);
// The music codes of a kind (zero-terminated; empty for the kinds that have none).
const uint8_t* GlyphesNuance(int32_t kind);
// Beat glyph of a tempo mark for a beat duration in ticks, and whether it is dotted.
char GlypheTempo(int32_t beat, bool* dotted);

int16_t DessineNuance(PorteeHandle staff, const NuanceRecord* mark, const Rect* r);
// The part of a hairpin or an octave line that falls in the system of ticks first..last, cut
// at the bars that begin a system: a line's continuation repeats its text in parentheses and
// only its last part has the hook; a hairpin with words is drawn as the words and dashes.
// 0 (nothing drawn) for other marks or one that meets no cut.
int16_t DessineNuanceSysteme(PorteeHandle staff, const NuanceRecord* mark, const RectF* r, int32_t x,
                             int32_t first, int32_t last);
// Nothing when the dynamics line thickness is 0.
void DessineSoufflet(const RectF* r, float opening, int16_t colour, int16_t angle);
void DessineSouffletDecroissant(const RectF* r, float opening, int16_t colour, int16_t angle);
void DessineLigneNuance(PorteeHandle staff, const NuanceRecord* mark, bool parentheses, bool hook,
                        const RectF* r, int16_t angle);
// Tempo mark after x, or at the rectangle's right end in tempo mode 2; the x reached.
int32_t DessineTempoNuance(PorteeHandle staff, const NuanceRecord* mark, const Rect* r, int32_t x);
int32_t LargeurGlyphesNuance(PorteeHandle staff, int32_t kind);
int16_t TailleNuance(PorteeHandle staff, const NuanceRecord* mark, Rect* out);
// Half the screen size of a new mark of a kind, by which an insertion is centred on its point.
void DemiTailleNuanceKind(PorteeHandle staff, int32_t kind, int32_t* w, int32_t* h);
// Moves the point up and left by that half size.
void CentreInsertionNuance(PorteeHandle staff, int32_t kind, Point* p);
// Palette icon of a kind in r, at scale percent.
void DessineSymbolePalette(int32_t kind, const Rect* r, bool pressed, int16_t scale, bool background);
// Fits a text mark to its text: bottom from the text height, end tick from its width
// (40 points for an empty text).
void AjusteFinNuanceTexte(PorteeHandle staff, NuanceRecord* mark);
