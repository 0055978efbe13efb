/*
 * Keeps one pitch range for a whole piano-roll group and lets the user drag its two ends. The
 * functions that change the range write it to the staff they are given, then copy it from there to
 * the group. Drawing and hit-testing compute the squares with the same helper, so what is clicked
 * matches what is shown. The drag finds the handle, records an undo step, then follows the mouse
 * and redraws after each move. The remaining functions answer questions about the document's
 * staves and spread settings over a group.
 */
#include "engine/stafftypes/AmbitusPianoRoll.h"

#include <algorithm>
#include <iterator>

#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/score/Groupes.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/AccesEvenements.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

using namespace acces_evenements;

namespace {

constexpr RGBColor kRougeBornes = {0xF000, 0, 0};

int16_t Note(int32_t p) { return static_cast<int16_t>(std::clamp(p, 0, 127)); }

// The two handle squares; false for one out of the visible part.
void Bornes(PorteeHandle staff, const GeometriePianoRoll* g, Rect r[2], bool visible[2]) {
  const int32_t low = (*staff)->pitchLow, high = (*staff)->pitchHigh;
  const int32_t mid = (low + high) / 2;
  // With a range of 48 to 72, an origin of 200 and 4 pixels per key, mid is 60 and the centres
  // fall at 152 and 252: 100 pixels for 25 keys. The +1 below puts the lower handle at the far
  // edge of the lowest row.
  const int32_t y[2] = {static_cast<int32_t>(g->origine - (high - mid) * g->echelle),
                        static_cast<int32_t>(g->origine + (mid - low + 1) * g->echelle)};
  for (int i = 0; i < 2; ++i) {
    // Only the centre is tested, so a handle on the top edge counts as visible although half of
    // its square lies outside.
    visible[i] = g->hautVisible <= y[i] && y[i] < g->basVisible;
    r[i] = Rect{static_cast<int16_t>(y[i] - 4), static_cast<int16_t>(g->xBornes - 4),
                static_cast<int16_t>(y[i] + 4), static_cast<int16_t>(g->xBornes + 4)};
  }
}

// The upper handle is tested first and wins where the two squares overlap, as they do when the
// range is narrow and the rows are thin.
int32_t PoigneeSous(PorteeHandle staff, const GeometriePianoRoll* g, Point pt) {
  Rect r[2];
  bool visible[2];
  Bornes(staff, g, r, visible);
  for (int i = 0; i < 2; ++i)
    if (visible[i] && PtInRect(pt, &r[i])) return i;
  return -1;
}

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

}  // namespace

int16_t ColonneBornesAmbitus(int32_t colonne, int32_t largeurEntete, bool grandesIcones) {
  // Column 100 with a header of 40 gives 164 with large icons and 152 with small ones.
  return static_cast<int16_t>(colonne + largeurEntete + 24 - (grandesIcones ? 0 : 12));
}

GeometriePianoRoll GeometriePoigneesPlage(PorteeHandle staff) {
  GeometriePianoRoll g{};
  // The zeroed geometry has an empty visible part (0 <= y < 0), so neither handle can be drawn or
  // hit with it.
  if (staff == nullptr || *staff == nullptr) return g;
  LigneBasePianoRoll(staff, &g.origine, &g.echelle);
  g.hautVisible = (*staff)->frame.top;
  g.basVisible = (*staff)->frame.bottom;
  // The column is stored in 16 bits; a far scrolled position would wrap to the other side without
  // the clamp.
  g.xBornes = static_cast<int16_t>(std::clamp(XEntetePianoRoll(staff), -32768, 32767));
  return g;
}

void CopiePlageGroupe(PorteeHandle staff) {
  if (staff == nullptr) return;
  // The source is the staff given, not the group's head, so the call belongs on the staff whose
  // range was just changed.
  const int16_t low = (*staff)->pitchLow, high = (*staff)->pitchHigh;
  for (PorteeHandle s = GetTeteGroupePortee(staff); s != nullptr; s = GetPorteeSuivanteGroupe(s)) {
    (*s)->pitchLow = low;
    (*s)->pitchHigh = high;
  }
}

void PlageSurAmbitus(PorteeHandle staff) {
  if (staff == nullptr) return;
  int16_t low, high;
  GetAmbitusGroupe(staff, &low, &high);
  // An empty group or a single repeated pitch leaves the present range as it is.
  if (low >= high) return;
  // The range is widened downwards: notes from 60 to 64 give 52 to 64.
  if (high - low < 12) low = static_cast<int16_t>(high - 12);
  // Rows exist for keys 0 to 127 only.
  (*staff)->pitchLow = Note(low);
  (*staff)->pitchHigh = Note(high);
  CopiePlageGroupe(staff);
}

void EtendPlage(PorteeHandle staff, int32_t pitch) {
  if (staff == nullptr) return;
  // Clamped before the comparisons, so a pitch of 130 widens the range to 127 at most.
  pitch = Note(pitch);
  if (pitch > (*staff)->pitchHigh) {
    (*staff)->pitchHigh = static_cast<int16_t>(pitch);
    CopiePlageGroupe(staff);
  }
  if (pitch < (*staff)->pitchLow) {
    (*staff)->pitchLow = static_cast<int16_t>(pitch);
    CopiePlageGroupe(staff);
  }
}

void DessineBornesAmbitus(PorteeHandle staff, const GeometriePianoRoll* g) {
  if (staff == nullptr || *staff == nullptr) return;
  const GeometriePianoRoll propre = GeometriePoigneesPlage(staff);
  if (g == nullptr) g = &propre;
  Rect r[2];
  bool visible[2];
  Bornes(staff, g, r, visible);
  PenNormal();
  RGBBackColor(&kRougeBornes);
  for (int i = 0; i < 2; ++i)
    if (visible[i]) EraseRectThemed(&r[i]);
}

void DessinePoigneesPlage(PorteeHandle staff) {
  if (staff == nullptr) return;
  DessineBornesAmbitus(staff, nullptr);
}

int32_t ToucheBornesAmbitus(PorteeHandle staff, const GeometriePianoRoll* g, Point pt) {
  if (staff == nullptr || *staff == nullptr) return -1;
  const GeometriePianoRoll propre = GeometriePoigneesPlage(staff);
  if (g == nullptr) g = &propre;
  PartitionHandle score = (*staff)->score;
  PositionPortee position{};
  // A point that does not map to a time on a staff is refused before the squares are tested.
  if (!PointToStaffTime(score != nullptr ? (*score)->document : nullptr, pt.h, pt.v, &position, nullptr)) return -1;
  return PoigneeSous(staff, g, pt);
}

int32_t CherchePoigneePlage(DocumentPartition*, PorteeHandle staff, Point pt) {
  if (staff == nullptr || *staff == nullptr || (*staff)->kind != TypePorteePianoRoll) return -1;
  const GeometriePianoRoll g = GeometriePoigneesPlage(staff);
  return PoigneeSous(staff, &g, pt);
}

// Returns true as soon as a handle was under the point, even if the mouse then never moves, so the
// caller knows the click was used.
bool GlissePoigneePlage(DocumentPartition* doc, PorteeHandle staff, Point pt) {
  const int32_t poignee = CherchePoigneePlage(doc, staff, pt);
  if (poignee < 0) return false;
  // Recorded before the first write to the range, so that undo finds the old bounds.
  EngineRememberUndoStepForPart(staff, 197);
  if (doc != nullptr) EngineActiveDocument(doc, staff);
  // Middle and base are read once, before the loop changes the range; read again at each move,
  // they could shift the scale under the mouse.
  const int32_t milieu = MilieuPianoRoll(staff);
  int32_t y0 = 0;
  float interligne = 0;
  LigneBasePianoRoll(staff, &y0, &interligne);
  const float base = static_cast<float>(y0);
  // The row height divides the mouse distance below.
  if (interligne <= 0) return true;
  Point souris = pt;
  while (StillDownWait(&souris)) {
    // A still mouse causes no copy and no redraw.
    if (souris.v == pt.v && souris.h == pt.h) continue;
    pt = souris;
    // Bounds kept to 0..127 with low <= high: rollKeyDown and the rows cover those keys only.
    if (poignee == 1) {
      // With a middle of 60, a base of 200 and rows of 4 pixels, the mouse at 248 gives 60 - 48 /
      // 4 = 48.
      const int32_t bas = static_cast<int32_t>(static_cast<float>(milieu) - (souris.v - base) / interligne);
      (*staff)->pitchLow = static_cast<int16_t>(std::clamp<int32_t>(bas, 0, (*staff)->pitchHigh));
    } else {
      // The same mapping for the upper bound: the mouse at 152 gives 48 / 4 + 60 = 72. The clamp
      // lets the two bounds meet but not cross.
      const int32_t haut = static_cast<int32_t>((base - souris.v) / interligne + static_cast<float>(milieu));
      (*staff)->pitchHigh = static_cast<int16_t>(std::clamp<int32_t>(haut, (*staff)->pitchLow, 127));
    }
    // The copy comes before the redraw so that the group's staves are drawn with one range.
    CopiePlageGroupe(staff);
    RappelsRoll().redessineDocument(staff);
  }
  return true;
}

PorteeHandle GetPorteePianoRoll(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || (*score)->staves == nullptr) return nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle s = (*score)->staves[i];
    if (s != nullptr && (*s)->kind == TypePorteePianoRoll) return s;
  }
  return nullptr;
}

bool EstPartitionPianoRoll(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || (*score)->staves == nullptr || (*score)->staffCount <= 0) return false;
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle s = (*score)->staves[i];
    // One null entry or one staff of another kind settles the answer. A score made of tempo staves
    // alone passes.
    if (s == nullptr || ((*s)->kind != TypePorteePianoRoll && (*s)->kind != TypePorteeTempo)) return false;
  }
  return true;
}

uint8_t GetDefilementPianoRoll(DocumentPartition* doc) {
  PorteeHandle s = GetPorteePianoRoll(doc);
  return s != nullptr ? (*s)->pianoRoll.rollFollowLeft : 0;
}

// rollFreeTime is left out on purpose of this list of display fields; the group copy below
// transfers it separately.
void CopieReglagesAffichagePianoRoll(const ReglagesPianoRoll& r, ReglagesPianoRoll& d) {
  d.rollShowPalette = r.rollShowPalette;
  d.rollStillWhilePlaying = r.rollStillWhilePlaying;
  d.rollPlainWhilePlaying = r.rollPlainWhilePlaying;
  d.rollShowKeyboard = r.rollShowKeyboard;
  d.rollFollowLeft = r.rollFollowLeft;
  d.rollAutoColours = r.rollAutoColours;
  d.rollBackground = r.rollBackground;
  std::copy(std::begin(r.rollLineWidths), std::end(r.rollLineWidths), d.rollLineWidths);
  d.rollFillWhite = r.rollFillWhite;
  d.rollRowLineColour = r.rollRowLineColour;
  d.rollFillBlack = r.rollFillBlack;
  d.rollGridColour = r.rollGridColour;
}

void CopieReglagesPianoRollGroupe(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) return;
  const ReglagesPianoRoll r = (*tete)->pianoRoll;
  // The walk starts after the head, which is the source. Settings changed on another staff of the
  // group are therefore overwritten by the head's.
  for (PorteeHandle s = GetPorteeSuivanteGroupe(tete); s != nullptr; s = GetPorteeSuivanteGroupe(s)) {
    ReglagesPianoRoll& d = (*s)->pianoRoll;
    d.rollFreeTime = r.rollFreeTime;
    CopieReglagesAffichagePianoRoll(r, d);
  }
}

void SetModeValeursGroupe(PorteeHandle staff, bool on) {
  if (staff == nullptr || *staff == nullptr) return;
  for (PorteeHandle s = GetTeteGroupePortee(staff); s != nullptr; s = GetPorteeSuivanteGroupe(s))
    (*s)->valueView = on ? 1 : 0;
}
