// Note marks on the staff: initialisation, anchors and automatic placement, rectangles, the
// drawing of every kind and the text marks.
//
// Public headers of engine/markdrawing/:
//   DessinMarques.h
#pragma once

#include <cstdint>

#include "engine/marks/Marks.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// Units of the anchor computations: the score view's coordinates or the current port's.
constexpr int32_t kUnitesVue = 0;
constexpr int32_t kUnitesDessin = 1;

// ---- Defaults of a new mark
// The defaults with the event's stem direction, YOffset scaled to the staff's line spacing.
void InitDecalagesMarque(PorteeHandle staff, const EvenementRecord* event, MarqueRecord* mark);
// A mark newly attached to event n: defaults (or a mark palette's offsets), scaled; locked
// when its YOffset is not 0, else placed automatically.
void InitMarque(PorteeHandle staff, const EvenementRecord* event, int32_t n, MarqueRecord* mark);

// ---- Anchors and placement
// x, y: on entry the note (left edge of the head, centre), on return the mark's anchor.
void GetPositionMarque(int32_t units, PorteeHandle staff, const EvenementRecord* event, int32_t n,
                       const MarqueRecord* mark, float* x, float* y);
// The three points of a line mark (start, control, end) in view units.
void GetPointsLigneMarque(PartitionHandle score, int32_t x, int32_t y, const MarqueRecord* mark, int32_t out[6]);
// In the page view of the staff's document, the window points of a line mark whose start is at
// the window anchor (ax, ay): the points are found in the score (offsets at the score zoom
// `zoom`), each brought to the page line that shows it, then moved so that the start falls on
// the anchor. A point past the system lands on the next one. False outside the page view.
bool GetPointsLigneMarquePage(PorteeHandle staff, const MarqueRecord* mark, int32_t ax, int32_t ay, int16_t zoom,
                              int32_t out[6]);
// The box of a line mark's start and control points joined to that of its control and end
// points, grown by `margin` on every side.
void RectPointsLigneMarque(const int32_t p[6], int32_t margin, LongRect* out);
// Anchor of mark m of the slot; false when the mark is not shown there (kind 11, kind 6 on the
// tablature, slur technique marks under a legato slur); true untouched for slot -1.
bool PositionMarqueEvenement(int32_t units, PorteeHandle staff, const EvenementRecord* event, int32_t n,
                             int32_t m, float x, float y, bool onTablature, float* outX, float* outY,
                             int16_t slot);
// Between the two, the stem length of event n is found once for the marks placed (the event
// and its stem must not change meanwhile).
void DebutMarquesEvenement(PorteeHandle staff, const EvenementRecord* event, int32_t n);
void FinMarquesEvenement();
void PlaceMarqueAuto(PorteeHandle staff, const EvenementRecord* event, int32_t n, MarqueRecord* mark);
void PlaceMarquesEvenement(PorteeHandle staff, int32_t n);
void AjusteMarquesEvenementSelonTige(PorteeHandle staff, int32_t n);
// Events min(a, b) up to b (excluded, held to the event count).
void AjusteMarquesPlageSelonTige(PorteeHandle staff, int32_t a, int32_t b);
// Every unlocked mark of every staff placed automatically, at the zoom of the score's view (a
// score just read: its marks keep the offsets written unless they are unlocked).
void PlaceMarquesPartition(PartitionHandle score);
// Shows a mark shared by the notes of event n's chord once.
void AjusteMarquesDansAccord(PorteeHandle staff, int32_t n);
// Extent of event n's marks relative to the event, in points: top 0 when none.
void GetEtendueMarquesEvenement(PorteeHandle staff, int32_t n, int32_t* top, int32_t* bottom);
// The top of event n's marks in view units; false when it has none.
bool HautMarquesEcran(PorteeHandle staff, int32_t n, int32_t* top);
// The same under the name the staff layout uses.
inline void GetEtendueMarquesSymbole(PorteeHandle staff, int32_t n, int32_t* top, int32_t* bottom) {
  GetEtendueMarquesEvenement(staff, n, top, bottom);
}

// ---- Rectangles
// The rectangle of the mark drawn with its anchor at (x, y), view units; slot may be null.
void GetRectMarque(PorteeHandle staff, const MarqueRecord* mark, int32_t x, int32_t y, LongRect* rect,
                   const ObjetPortee* slot);
void GetRectTexteMarque(PorteeHandle staff, const MarqueRecord* mark, int32_t x, int32_t y, LongRect* rect);

// ---- Drawing (current port, current zoom)
// How far the pixels of the mark, drawn on the staff at the current zoom, reach from its anchor
// on every side (the current port's units); -1 for a kind drawn whatever the drawing clip (text,
// glyphs, pictures, lines, framed marks). A mark whose reach lies wholly outside the clip is
// left out of its event's drawing.
float RayonDessinMarque(PorteeHandle staff, const MarqueRecord* mark);
// Every mark of slot `slot` of event n; x, y: the note head's left edge and centre.
void DessineMarquesEvenement(PorteeHandle staff, int32_t n, const EvenementRecord* event, bool onTablature,
                             int16_t slot, float x, float y);
// Without a staff or an event (a preview): the mark drawn with its anchor at the pen, at the
// port's text size. With them nothing is drawn at once: the mark is on the event's slot already
// and the staff's next drawing shows it on the tab, placed by the tab's slot 26.
void DessineMarqueTablature(PorteeHandle staff, const EvenementRecord* ev, int32_t n, const MarqueRecord* mark);
// One mark with its anchor at (x, y); staff, event and slot may be null (previews); size: the
// symbol size (72 for a normal staff).
void DessineMarque(PorteeHandle staff, int32_t n, const EvenementRecord* event, const MarqueRecord* mark,
                   const ObjetPortee* slot, float noteX, float noteY, float x, float y, int16_t size);

// Text marks; each returns the width it measured.
float DessineTexteMarque(PorteeHandle staff, const char* text, int16_t font, int16_t face, float x, float y,
                         int16_t size);
float DessineTexteArcMarque(PorteeHandle staff, const char* text, int16_t font, int16_t face, bool withArch,
                            float x, float y, int16_t size);
float DessineTexteCercleMarque(PorteeHandle staff, const char* text, int16_t font, int16_t face, float x,
                               float y, int16_t size);
float DessineTexteStyleMarque(PorteeHandle staff, const char* text, int16_t alignment, int16_t font,
                              int16_t face, int16_t rotation, float x, float y, int16_t size, bool draw);
// Applies the text marks' font rule to the port; the font's ascent and descent (a quarter of
// them for the music font).
void ChoisitTexteMarque(PorteeHandle staff, int16_t font, int16_t face, int16_t size, float* ascent, float* descent);
// The arch under a technique text: from x1 to x2 at y, thickness by the scale.
void DessineArcMarque(float x1, float y, float x2, float scale);
// DessineLabelsLiaisonCoulee, the slur technique labels: engine/links/OstLiaisonCoule.h.
// The text option of the staff's group (its figured-bass option, kept by the group's first
// staff); 0 without a staff.
uint8_t GetOptionTexteGroupe(PorteeHandle staff);
// False only for an event of a group with the text option whose figures continue the held ones
// (state 2); true without a staff or an event.
bool TexteMarqueVisible(PorteeHandle staff, const EvenementRecord* event);
// With the group's text option, event n of state 1: a line 8 points above y from x to the drawn
// x of the next note whose state is not 2.
void DessineLigneProlongementTexte(PorteeHandle staff, int32_t n, const EvenementRecord* event, float x, float y);
// The text size a mark's Size gives on the staff (0: the staff's symbol size / 8, at least 4).
int16_t TailleTexteMarque(PorteeHandle staff, int16_t size);
