// Zoom and document scaling: points and ticks to screen units (the process-wide zoom
// resolution, 72 = 100 %) and to view units (the score's own current zoom), the score's
// zoom setters, and the pen and text set-up scaled by the zoom.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/IxelTypes.h"

// The zoom resolution of the screen family; 144 at start, never 0.
int16_t GetZoomResolution();
// 0 is stored as 1; returns the zoom resolution it replaces, for its callers to put back.
int16_t SetZoomResolution(int16_t z);
// The score's current zoom times its scale factor (truncated, 1 when that gives 0), 72
// without a score; returns the new zoom resolution.
int16_t SetZoomFromView(PartitionHandle score);
// The switch of the view family's zero rule (on at start): a non-zero length that rounds
// to 0 gives +1 or -1 by its sign; off, 0. Returns the previous setting.
bool SetNonZeroRounding(bool on);
bool GetNonZeroRounding();
// The exact-size flag of the score drawing primitives, set while a page layout measures.
void SetTailleExacte(uint8_t value);
uint8_t GetTailleExacte();
void SetLastPenHeight(float h);
int32_t GetLastPenHeight();
// Zoom and mirror state back as at start.
void ResetZoomGlobals();

// Screen family: never 0 for a non-zero length (+1 whatever its sign).
int32_t DocToScreen(int32_t points);
int32_t ScreenToDoc(int32_t units);
float DocToScreenF(float points);
float ScreenToDocF(float units);
// The four sides in place; the last one converted.
int16_t DocToScreenRect16(Rect* r);
int16_t ScreenToDocRect16(Rect* r);
void DocToScreenRect32(LongRect* r);
void ScreenToDocRect32(LongRect* r);
void ScaleRect16(Rect* r, float factor);
// Moves the pen by both lengths converted.
void MoveScaled(int16_t dh, int16_t dv);

// View family, at the score's current zoom, with the zero rule.
int32_t PointsToViewUnits(PartitionHandle score, int32_t points);
int32_t ViewUnitsToPoints(PartitionHandle score, int32_t units);
float PointsToViewUnitsF(PartitionHandle score, float points);
// Points in the units the staves are drawn in: the view's, but an output's pages (view mode 2)
// are drawn at the output's resolution, their staves' base lines with them.
int32_t PointsToDrawingUnits(PartitionHandle score, int32_t points);
float ViewUnitsToPointsF(PartitionHandle score, float units);
// 10 points per 10080 ticks before any bar stretch.
int32_t TicksToViewUnits(PartitionHandle score, int32_t ticks);
int32_t ViewUnitsToTicks(PartitionHandle score, int32_t units);
// A duration in the bar, times the bar's stretch.
int32_t TicksToViewUnitsInBar(PartitionHandle score, int32_t ticks, int32_t bar);

// The score's zoom, clamped to 12 .. 800; NaN and infinities are refused.
void SetViewZoom(PartitionHandle score, float zoom);
// Stores a scale factor that moved by more than 1e-4 and lays the score out again.
void SetViewScale(PartitionHandle score, float scale);
float GetViewScale(PartitionHandle score);

// A colour style as the settings store it: enabled flag, then the colour.
#pragma pack(push, 1)
struct StyleCouleur {
  uint8_t enabled;
  RGBColor color;
};
#pragma pack(pop)
static_assert(sizeof(StyleCouleur) == 7);

// Pen set-up; `base` is the resolution the lengths are given at (usually 72).
void SetPenSizeScaled(int16_t base, float w, float h);
void SetPenSizeZoomed(int16_t w, int16_t h, int16_t base);
void SetPenSizeAndColor(int16_t w, int16_t h, int16_t base, int16_t colorIndex);
void SetPenSizeAndStyleColor(int16_t w, int16_t h, int16_t base, const StyleCouleur* style,
                             const RGBColor* fallback);
// The value that stands for "the style's own colour" as fallback of SetPenColorFromStyle.
inline const RGBColor* CouleurDuStyle() { return reinterpret_cast<const RGBColor*>(1); }
// False, doing nothing, without a style or with a disabled one and no fallback.
bool SetPenColorFromStyle(const StyleCouleur* style, const RGBColor* fallback);
bool SetBackColorFromStyle(const StyleCouleur* style, const RGBColor* fallback);

// Text set-up; a size of 0 means 12.
void SetTextSizeScaled(PartitionHandle score, int16_t size);
void SetTextFontSizeFace(PartitionHandle score, int16_t font, int16_t size, int16_t face);
void SetTextStyleScaled(PartitionHandle score, const StyleTexte* style);
void SetTextStyleSized(const StyleTexte* style, int16_t size);

// Zoom steps of the zoom menu and commands: one zoom value (72 = 100 %) per preset
// percentage, chosen where possible so that a staff unit of the score's most common staff
// size is a whole number of view units.
constexpr int32_t kNbPasZoom = 28;
extern const int16_t kPourcentagesZoom[kNbPasZoom];
// The table filled by ComputeZoomSteps; all 0 at start.
const int16_t* ZoomSteps();
void ComputeZoomSteps(PartitionHandle score);
// The step of the preset whose range holds the percentage; 72 for 7.5 % or less and above
// 1200 %.
int16_t ZoomStepForPercent(int16_t percent);
// Up: the first step above zoom, else the last. Down: the step before the first one from
// the second on that is at least zoom, else 72.
int16_t NextZoomStep(int16_t zoom, bool up);
