// The waveform view of the sample page: the current zone's working sample drawn column by
// column with its grid, selection, loop markers, third marker and play cursor; the mapping
// between frames and pixels, zoom and scroll, the page's text displays and its key filter.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

// Page items of the view.
enum : int16_t {
  kItemVueOnde = 41,
  kItemDefilementOnde = 42,
  kItemZoomOnde = 43,
  kItemFormatOnde = 49,
  kItemPositionsOnde = 50,
};

struct EtatVueOnde {
  Rect vue{};     // the view (item 41)
  Rect bande{};   // the loop-marker strip along its bottom
  int32_t defilement = 0;     // scroll value: first shown frame / samples per step
  int32_t defilementMax = 0;
  int32_t pas = 8;            // samples per scroll step
  int16_t zoom = 1;           // knob value (samples per pixel column)
  int32_t curseurLecture = -1;  // frame of the drawn play cursor
  bool caretMontre = false;
  ControlHandle barre = nullptr;  // item 42, when the page has made it
  ControlHandle potard = nullptr; // item 43
};
EtatVueOnde& GetEtatVueOnde();
void ResetVueOnde();

// The view's rectangle and strip (no dialog needed: offscreen drawing).
void PlaceVueOnde(const Rect& vue);
// Samples per scroll step for a sample of that many frames.
int32_t PasDefilementOnde(int32_t frames);
// Sets the step for the current sample and the scroll bar back to 0.
void InitDefilementOnde(int32_t frames);

int16_t ZoomCourant();
void DefinitZoom(int16_t zoom);
// The range centred in the view at the zoom that fits it.
void ZoomSurPlage(int32_t start, int32_t end);
// The scroll maximum for the current sample (0 when it fits).
int32_t MaxDefilementOnde();

int32_t PremierEchantillonVisible();
int32_t XDeEchantillon(int32_t frame);
int32_t EchantillonDeX(int32_t x);

// Draws the wave of sample from first, zoom frames a column, in rect of the current port.
void DessineColonnesOnde(Handle sample, int32_t first, int16_t zoom, const Rect& rect);
// The whole view in the current port.
void DessineVueOndeRect(bool active);
// Item 41's drawing procedure and a redraw of the view in its dialog.
void DessineVueOnde(DialogPtr dialog, int16_t item);
void RedessineVueOnde(DialogPtr dialog);

// The selection (and the preview range); end excluded.
void DefinitSelection(int32_t start, int32_t end);
// The selection's rectangle; true when start < end.
bool RectSelection(Rect* rect);
void InverseSelection();
// The blinking caret of an empty selection.
void MontreCurseurInsertion();
void CacheCurseurInsertion();
// A loop marker; nothing when it lies more than 7 pixels outside the strip.
void DessineMarqueurBoucle(int32_t frame, bool endMarker);
void DessineMarqueursBoucle();
// The play cursor: erased, or moved to the preview's position while it plays.
void EffaceCurseurOnde();
void SuitCurseurLecture();

// One scroll step (zoom / step, at least 1) toward the start or the end.
void DefileVue(bool towardStart);
// The scroll bar's action: arrows 20, 21, page areas 22, 23.
void ActionDefilement(ControlHandle bar, int16_t part);

// Item 49's lines (rate and bits; size; "Modif." while the set is custom) and item 50's.
std::string TexteFormatOnde();
std::string TextePositionsOnde();
void DessineFormatOnde(DialogPtr dialog, int16_t item);
void DessinePositionsOnde(DialogPtr dialog, int16_t item);

// The preview of the current zone's sample alone (16 bits at the output rate).
bool IsApercuOnde();
bool DemarreApercuOnde();
void ArreteEcouteZone();
// Stops a preview whose sound has ended; true when it did.
bool VerifieFinApercuOnde();

// The page's key filter: Space starts or stops the preview (not consumed); Command keys run
// the edit and transform commands and the zoom (consumed: true).
bool ToucheEditeurSon(DialogPtr dialog, const EventRecord* event);
