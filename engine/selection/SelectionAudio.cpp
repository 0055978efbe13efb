/*
 * Keeps a time interval on the score and shows it over the audio staves of the selected range.
 * Storing an interval also derives the range selection's ticks from it, then lets playback follow
 * the change. Rectangle and drawing both walk the same staves and turn the interval's two ends
 * into window positions, bar by played bar. The rectangle serves to mark the area for redraw,
 * while painting goes through the current port.
 */
#include "engine/selection/SelectionAudio.h"

#include <algorithm>

#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/Document.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelPortAccessors.h"

namespace {

bool ModeAudio(DocumentPartition* pane) {
  return pane != nullptr && pane->currentScore != nullptr && (*pane->currentScore)->audioSelection != 0;
}

// Both audio positions must be stored before this runs. Ends that map to the same tick, say 480,
// give 480 to 481, so the range is not left empty.
void FixeTicks(PartitionHandle score) {
  PartitionRecord* p = *score;
  p->selectionStart = CentMilliemeVersTempsMappe(score, p->audioSelectionPos[0]);
  p->selectionEnd = CentMilliemeVersTempsMappe(score, p->audioSelectionPos[1]);
  if (p->selectionEnd == p->selectionStart) p->selectionEnd = p->selectionStart + 1;
}

void InvalideRect(DocumentPartition* pane) {
  Rect r{};
  if (GetAudioSelectionRect(pane, &r) && !EmptyRect(&r)) InvalideRectDocument(pane, &r);
}

// The window x of an audio time on the staff, and the played bar's rectangle.
int32_t XFenetre(DocumentPartition* pane, PorteeHandle staff, int32_t t, Rect* bar, int32_t* position) {
  *bar = Rect{};
  // The returned x counts from the left edge of the bar, so bar must be filled by this call before
  // the sum is taken.
  const int16_t dx = XFenetreDeTempsAudio(pane, staff, t, bar, position);
  return bar->left + dx;
}

// Calls f on the audio staves of the normalised selection only, with its bounds held to the
// score's staves.
template <typename F>
void PourChaquePiste(PartitionHandle score, F f) {
  SelectionNormalisee s{};
  GetSelectionNormalisee(score, &s);
  for (int32_t k = std::max(s.premiere, 0); k <= s.derniere && k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if ((*staff)->kind == TypePorteeAudio) f(staff);
  }
}

// Inversion undoes itself when repeated, so each area should be painted once per drawing pass.
void Peint(PorteeHandle staff, const Rect& r) {
  if (EmptyRect(&r)) return;
  if ((*staff)->audioDisplay.fillColour != 0) {
    InvertRect(&r);
  } else {
    RGBColor c = ReglagesGeneraux().CouleurSelectionRGB;
    TeinteRect(&r, &c);
  }
}

// Rect edges are 16-bit, so a far edge is clamped instead of wrapping: 40000 becomes 32767.
Rect Bande(int32_t left, int32_t right, const Rect& bar) {
  Rect r{};
  r.top = bar.top;
  r.bottom = bar.bottom;
  r.left = static_cast<int16_t>(std::clamp<int32_t>(left, INT16_MIN, INT16_MAX));
  r.right = static_cast<int16_t>(std::clamp<int32_t>(right, INT16_MIN, INT16_MAX));
  return r;
}

}  // namespace

void SetAudioSelection(PartitionHandle score, int32_t start, int32_t end) {
  if (score == nullptr) return;
  DocumentPartition* doc = (*score)->document;
  // Redraw only matters when this score is the one its document shows, in audio mode.
  const bool montre = doc != nullptr && doc->currentScore == score && ModeAudio(doc);
  // The old rectangle as well: what the interval leaves must be redrawn.
  if (montre) InvalideRect(doc);
  (*score)->audioSelectionPos[1] = end;
  (*score)->audioSelectionPos[0] = start;
  FixeTicks(score);
  if (montre) InvalideRect(doc);
  ActualiseLectureSelection(score);
}

void SetAudioSelectionMode(DocumentPartition* pane, bool on) {
  if (pane == nullptr || pane->currentScore == nullptr) return;
  PartitionHandle score = pane->currentScore;
  if (on) {
    PartitionRecord* p = *score;
    if (p->audioSelectionPos[0] < 0) p->audioSelectionPos[0] = 0;
    p->audioSelectionPos[1] = p->audioSelectionPos[0];
    FixeTicks(score);
    if (ModeAudio(pane)) InvalideRect(pane);
    ActualiseLectureSelection(score);
  }
  // Compared before the flag is overwritten, so the zone is redrawn only on a real change of mode.
  if (((*score)->audioSelection != 0) != on) InvalideZonePartition(pane, 13);
  (*score)->audioSelection = on ? 1 : 0;
}

bool GetAudioSelectionRect(DocumentPartition* pane, Rect* out) {
  Rect u{};
  if (out) *out = u;
  if (!ModeAudio(pane)) return false;
  PartitionHandle score = pane->currentScore;
  const int32_t a = (*score)->audioSelectionPos[0], b = (*score)->audioSelectionPos[1];
  PourChaquePiste(score, [&](PorteeHandle staff) {
    Rect barA{}, barB{};
    int32_t i = 0, j = 0;
    const int32_t x1 = XFenetre(pane, staff, a, &barA, &i);
    // The extra pixel keeps a collapsed interval visible: both ends at 100 give a band from 100 to
    // 101.
    const int32_t x2 = XFenetre(pane, staff, b, &barB, &j) + 1;
    Rect r = Bande(x1, x2, barA);
    if (EmptyRect(&r)) return;
    // The first band is copied, so the zero corners of the initial rectangle stay out of the
    // union.
    if (EmptyRect(&u)) u = r;
    else UnionRect(&u, &r, &u);
  });
  if (out) *out = u;
  return !EmptyRect(&u);
}

// The audio flag is not tested here, so a call with the mode off still paints. Nothing is drawn
// while the port records a picture.
void DrawAudioSelection(DocumentPartition* pane) {
  if (pane == nullptr || pane->currentScore == nullptr) return;
  PartitionHandle score = pane->currentScore;
  GrafPtr port = nullptr;
  GetPort(&port);
  if (IsVueMode1(score) || (port != nullptr && IsPortPictureBeingDefined(port))) return;
  const int32_t a = (*score)->audioSelectionPos[0], b = (*score)->audioSelectionPos[1];
  PourChaquePiste(score, [&](PorteeHandle staff) {
    Rect barA{}, barB{};
    int32_t i = 0, j = 0;
    const int32_t x1 = XFenetre(pane, staff, a, &barA, &i);
    const int32_t x2 = XFenetre(pane, staff, b, &barB, &j);
    // Positions count played bars, so a repeated bar has a different one on each pass. Equal
    // positions mean a single band, at least one pixel wide.
    if (i == j) {
      Peint(staff, Bande(x1, std::max(x2, x1 + 1), barA));
      return;
    }
    Peint(staff, Bande(x1, barA.right, barA));
    // With i = 3 and j = 6, positions 4 and 5 are painted whole, between the partial first and
    // last bars.
    for (int32_t k = i + 1; k < j; ++k) {
      int32_t mesure = 0, passage = 0;
      GetMesurePassageJoue(pane, k, &mesure, &passage);
      Rect r{};
      if (GetBarRectForPass(pane, staff, mesure, passage, &r)) Peint(staff, r);
    }
    Peint(staff, Bande(barB.left, x2, barB));
  });
}
