// Engine utilities: staff event indexes and tables, fixed interface fonts, accordion staves,
// accompaniment and counted lists, the deferred-update blocks of a score, and the base of
// dialog items.
//
// Public headers of engine/utils/:
//   Accompagnements.h BaseItemsDialogue.h BlocageMaj.h DialoguesUtilitaires.h EngineUtils.h
//   FichiersTemporaires.h Formatage.h MetriquesLocales.h MetronomeDecompte.h TableauDynamique.h
//   TexteOutils.h
#pragma once

#include <cstddef>
#include <cstdint>
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"
#include "engine/score/PorteeOps.h"
// The interface font number.
#include "engine/score/StylesTexte.h"

Handle DupliqueIndexEvenementsPortee(PorteeHandle staff);
void LibereIndexEvenementsPortee(PorteeHandle staff);
// The fixed font number used for interface language 6.
int16_t GetInterfaceFontNumFixe();
void MajSourcesApresDeplacement(PartitionHandle score, int16_t oldIndex, int16_t newIndex);
// The accompaniment staves rebuilt (Accompagnements.h): shown staves instead of hidden ones
// with shown, their notes written with fill.
void GenereAccompagnement(PartitionHandle score, int16_t shown, int16_t fill);

// 32-bit rectangles (empty when left >= right or top >= bottom) and points (every edge is
// inside). The overlap into out (when not null; all zeros and false when they only touch).
struct IxelWindowRecord;
struct DialogRecord;
typedef IxelWindowRecord* WindowPtr;
typedef DialogRecord* DialogPtr;

struct LongPoint {
  int32_t h, v;
};
void SetLongRect(LongRect* r, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool EmptyLongRect(const LongRect* r);
bool SectLongRect(const LongRect* a, const LongRect* b, LongRect* out);
void UnionLongRect(const LongRect* a, const LongRect* b, LongRect* out);
// Widens r to the span first..last and the row k; a rectangle whose left lies past its right
// holds nothing yet and becomes that span and row.
void EtendRectLignes(LongRect* r, int32_t first, int32_t last, int32_t k);
bool EqualLongRect(const LongRect* a, const LongRect* b);
// False (nothing written) when both offsets are 0.
bool OffsetLongRect(LongRect* r, int32_t dh, int32_t dv);
void InsetLongRect(LongRect* r, int32_t dh, int32_t dv);
// Each side times the factor in single precision, truncated toward zero.
void ScaleLongRect(LongRect* r, float facteur);
// Each side clamped to -32767..32767; false when one had to be.
bool LongRectToRect16(const LongRect* r, Rect* out);
void Rect16ToLongRect(const Rect* r, LongRect* out);
void ClipLongRect(const LongRect* r);
// Drawn only when every side lies in the 16-bit range.
void FrameRectLong(const LongRect* r);
void InvertRectLong(const LongRect* r);
// A new region of the rectangle clamped to 16 bits.
RgnHandle LongRectToRegion(const LongRect* r);
void SetLongPoint(LongPoint* p, int32_t h, int32_t v);
// Through the current port's conversions: the point passes as 16 bits and comes back widened.
void GlobalToLocalLong(LongPoint* p);
void LocalToGlobalLong(LongPoint* p);
int16_t FindWindowLong(LongPoint p, WindowPtr* window);
int16_t FindDialogItemLong(DialogPtr dialog, LongPoint p);
// Moves the window, not to the front, so that its port is centred on the screen's usable part.
void CentreWindowOnScreen(WindowPtr window);
// The depth of the device that shows the window; 1 without a device.
int16_t GetWindowDepth(WindowPtr window);
void OffsetLongPoint(LongPoint* p, int32_t dh, int32_t dv);
bool EqualLongPoint(LongPoint a, LongPoint b);
bool PtInLongRect(LongPoint p, const LongRect* r);
// The part of the rectangle's frame under the point, each edge taken within the tolerance:
// 0 inside, bits 1 right edge, 2 bottom edge, 4 left edge, 8 top edge.
int16_t PartieRectSousPoint(LongPoint p, const LongRect* r, int32_t tolerance);
bool LongPtInRect(LongPoint p, const Rect* r);
void LongPt2LongRect(LongPoint a, LongPoint b, LongRect* out);
// The sides truncated to 16 bits, not clamped.
void LongPt2Rect(LongPoint a, LongPoint b, Rect* out);
// a + ((r + 32768) x (b - a)) / 65536 with r the low 16 bits of Random: a..b-1 for a < b.
int16_t RandomEntre(int16_t a, int16_t b);
// The engine's start sequence has put its settings, menus and palettes in place.
bool IsStartupDone();
void SetStartupDone(uint8_t fait);

// Appends a cleared entry of size bytes to a counted list (made with the tag when null);
// its index, -1 when memory runs out or the count is full.
int16_t AjouteEntreeListe(Handle* list, int16_t* count, int32_t size, OSType tag);

// A staff's event table on the current stream: an i16 count (0 for none), then per entry
// i16, i16, i32. The reader gives a new handle ('evth'), null for none or a damaged count.
struct EntreeTableEvenements {
  int16_t a, b;
  int32_t c;
};
void WriteLocalMetrics(Handle table);
Handle ReadLocalMetrics();

// Local metrics (MetriquesLocales.h): the value of the first record of the kind whose measure
// lies in first..last, 0 for none; the kind's value set on each measure of first..last of the
// staff and, but for 'P' and 'A', of the staves joined below it (false when memory runs out).
int32_t GetMeasureEventValue(PorteeHandle staff, int16_t letter, int16_t first, int16_t last);
bool SetMeasureEventValue(PorteeHandle staff, int16_t letter, int16_t first, int16_t last, int32_t value);
// The left margin ('G') of measures first to last, as SetMeasureEventValue sets it.
bool SetLocalMetricLeftMargin(PorteeHandle staff, int16_t first, int16_t last, int32_t value);
// Every entry of the letter on every staff of the score gets the value 0.
void EffaceValeursItemsMesure(PartitionHandle score, int16_t letter);
// Frees the local metrics of every staff of the score.
void ReinitialiseEvenementsPortees(PartitionHandle score);
// The wrap option of the text-editing dialog (lines wrap at the view's width); the previous value.
int16_t SetOptionEditeurTexte(int16_t value);
int16_t GetOptionEditeurTexte();
// The option back to off.
void ResetOptionEditeurTexte();

// A pending note of the MIDI import: in use, pitch, channel byte, track, end time (negative
// while it sounds).
struct NoteImportMidi {
  uint8_t used;
  int8_t pitch;
  uint8_t channel;
  int8_t track;
  int32_t end;
};
// A note-off at `end`: the first pending note of the track with the channel and pitch that
// still sounds gets the end; when the track has none, every such note of the other tracks does.
// Nothing for a null table. True.
bool TermineNoteImportMidi(NoteImportMidi* notes, int32_t count, int16_t track, int8_t pitch, uint8_t channel,
                           int32_t end);
