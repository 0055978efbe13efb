// Screens: the usable area of each screen (without the menu bar and the docks), keeping
// windows on their screen, and shrinking dialogs around their visible items.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct IxelWindowRecord;
struct DialogRecord;

// 1 with the usable rectangle of the first screen meeting r; 0 with the main screen's.
int16_t EcranDuPoint(const Rect* r, Rect* out);
// The same, the docks' area counting as usable.
int16_t EcranDuPointAvecDocks(const Rect* r, Rect* out);
bool PointDansEcran(const Rect* r);
// h in the high 16 bits, v in the low 16 bits.
bool PointSurEcran(int32_t packed);
void RectEcranPrincipalUtile(Rect* out);
void RectEcranPrincipalBrut(Rect* out);
void RectEcranUtileFenetre(IxelWindowRecord* window, Rect* out);
// Moves the content rectangle (global) so that the window's frame stays on its screen;
// minimum (a size at the origin) lets the frame be cut to the screen's width or height.
void GardeRectDansEcran(IxelWindowRecord* window, Rect* content, const Rect* minimum);
void GardeRectDansEcranDonne(IxelWindowRecord* window, Rect* content, const Rect* screen,
                             const Rect* minimum);
// The same with the frame widths given (top, left, bottom, right of the rectangle).
void GardeCadreDansEcran(Rect* content, const Rect* widths, const Rect* screen,
                         const Rect* minimum);
// Highlights the rectangle: the background colour and the highlight colour swap.
void SurligneRect(const Rect* r);
// Closes the gaps left by hidden items (of the 'DITL' listId) wider (taller) than the
// threshold and sizes the window to fit; the new width and height also go to the
// out-arguments when given.
void CompacteDialogue(DialogRecord* dialog, int16_t listId, bool horizontal,
                      int16_t horizontalThreshold, bool vertical, int16_t verticalThreshold,
                      int16_t* newWidth = nullptr, int16_t* newHeight = nullptr);

// r narrowed by the docks (EngineRetireDocks; nothing while a dock is being placed).
void ExclutDocksDuRect(Rect* r);
