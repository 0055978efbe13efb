/*
 * Turns clicks in audio-track staves into an audio selection, a contextual menu or the removal of
 * a marker. ClickInAudioTrack converts the staff point to view coordinates, reads the audio time
 * there and branches: the second button or Option opens the menu, a single click sets or extends
 * the selection and enters the drag loop, and further clicks take a bar or the interval between
 * markers. The result is kept in the score record as a staff range plus a time range. Both entry
 * points switch to the document's port and must give the former one back on each exit after that.
 */
#include "engine/click/ClicsPisteAudio.h"

#include <algorithm>

#include "engine/selection/Selection.h"
#include "engine/click/GestesPartition.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/drawing/ApercuInsertion.h"
#include "engine/drawing/PisteAudio.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PorteeQueries.h"
#include "engine/selection/ScrapSon.h"
#include "engine/selection/SelectionAudio.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kMenuAudio = 144;

// A staff point of the score window (score x, y counted from the staff's band, as
// PointPorteeFenetre gives it) in the view's coordinates of the frames.
Point PointVue(PorteeHandle staff, int32_t x, int32_t y) {
  // The sum is made in 64 bits and clamped, so a far point sticks to the edge of the 16-bit range
  // instead of wrapping. With frame.top 200, bande.top 40 and y 15, v is 175.
  const int64_t v = int64_t{(*staff)->frame.top} - (*staff)->metriquesVue.bande.top + y;
  return Point{static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)),
               static_cast<int16_t>(std::clamp<int32_t>(x, INT16_MIN, INT16_MAX))};
}

void PlageUnique(PartitionHandle score, int32_t staff) {
  (*score)->firstSelectedStaff = staff;
  (*score)->lastSelectedStaff = staff;
}

// Menu 144 at the pointer; the choice goes to the menu commands.
void PopupMenuAudio(DocumentPartition* pane) {
  // The items follow the selection the click has just set.
  RappelsSouris().metAJourMenus();
  MenuRef menu = GetMenuHandle(kMenuAudio);
  if (menu == nullptr) menu = GetMenu(kMenuAudio);
  if (menu == nullptr) return;
  // PopUpMenuSelect wants global coordinates, while GetMouse answers in those of the current port,
  // so the caller must have set the document's port.
  Point souris{};
  GetMouse(&souris);
  LocalToGlobal(&souris);
  const int32_t choix = PopUpMenuSelect(menu, souris.v, souris.h, 1);
  ApresMenu();
  // The menu id is in the high word and the item in the low one: 9437187 is 144 * 65536 + 3, so
  // item 3. A menu closed without a choice sends nothing.
  if ((choix >> 16) == kMenuAudio && (choix & 0xFFFF) != 0)
    CommandeMenuGestes(kMenuAudio, static_cast<int16_t>(choix & 0xFFFF));
  (void)pane;
}

// The marker interval around t: from the last marker before it (0) to the first at or after
// it (the sound's end).
void IntervalleMarqueurs(PorteeHandle staff, int32_t t, int32_t* debut, int32_t* fin) {
  *debut = 0;
  *fin = LongueurFluxPiste(staff);
  bool trouve = false;
  // The count is bounded by what the marker handle holds.
  const int32_t n = NombreMarqueurs(staff);
  // Relies on markers in ascending order. With 100, 500 and 900, t = 600 gives 500 to 900; t = 500
  // gives 100 to 500, since a marker exactly at t closes the interval and does not open it.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t m = GetMarqueur(staff, i);
    if (m < t) *debut = m;
    else if (!trouve) {
      *fin = m;
      trouve = true;
    }
  }
}

// The audio-track staff under a view point during a drag; null when none.
PorteeHandle PisteSous(DocumentPartition* pane, Point p) {
  PartitionHandle score = pane->currentScore;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    const Rect& f = (*s)->frame;
    if ((*s)->kind != TypePorteeAudio || (*s)->groupRole == 1) continue;
    // The band is half-open, so a point on the border of two touching staves belongs to the lower
    // one. The right side is left to GetEchantillonAtPoint, which answers below 0 where there is
    // no sample.
    if (p.v < f.top || p.v >= f.bottom || f.left > p.h) continue;
    if (GetEchantillonAtPoint(pane, s, p) < 0) continue;
    return s;
  }
  return nullptr;
}

void Glisse(DocumentPartition* pane, PorteeHandle clic, int32_t ancre) {
  PartitionHandle score = pane->currentScore;
  Point souris{};
  while (StillDownWait(&souris)) {
    const int32_t paquet = PackePointFenetre(souris.h, souris.v);
    DefilementAutomatique(pane, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(souris.v)) << 16 |
                                                     static_cast<uint16_t>(souris.h)),
                          1, 1);
    // Converted after the automatic scroll, so that the window point is read against the new
    // scroll position. The clicked staff is only the reference for the coordinates; PisteSous
    // finds the one under the pointer.
    const Point q = PointPorteeFenetre(pane, clic, paquet);
    const Point p = PointVue(clic, q.h, q.v);
    PorteeHandle s = PisteSous(pane, p);
    if (s == nullptr) continue;
    const int32_t d = TempsAudioAtPoint(pane, s, p, nullptr);
    AfficheTempsAideSiPositif(d < 0 ? -1 : d / 100, ancre / 100);
    if (d < 0) continue;
    (*score)->firstSelectedStaff = std::min((*clic)->index, (*s)->index);
    (*score)->lastSelectedStaff = std::max((*clic)->index, (*s)->index);
    SetAudioSelection(score, std::min(ancre, d), std::max(ancre, d));
    RedessinePartition(pane, 0);
  }
}

}  // namespace

bool ClickInAudioTrack(DocumentPartition* pane, PorteeHandle staff, PointPartition point) {
  if (pane == nullptr || pane->currentScore == nullptr || staff == nullptr) return false;
  PartitionHandle score = pane->currentScore;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPortDocument(pane);
  const int32_t index = (*staff)->index;
  const int32_t a = TempsAudioAtPoint(pane, staff, PointVue(staff, point.x, point.y), nullptr);
  if (a < 0) {
    SetPort(avant);
    return false;
  }
  if ((QueryMouseButtons() & 2) != 0 || IsOptionDown()) {
    PorteeHandle s = nullptr;
    int32_t debut = 0, fin = 0;
    const bool plage = GetSelectedAudioRange(score, &s, &debut, &fin);
    const PartitionRecord* p = *score;
    const int32_t premiere = std::min(p->firstSelectedStaff, p->lastSelectedStaff);
    const int32_t derniere = std::max(p->firstSelectedStaff, p->lastSelectedStaff);
    // A menu click inside the present selection keeps it, so the menu acts on it. Outside its
    // staves it becomes a caret on the clicked staff; inside its staves but outside its times,
    // only the time range changes.
    if ((!p->selectionShown && !p->audioSelection) || index < premiere || index > derniere) {
      PlageUnique(score, index);
      SetAudioSelectionMode(pane, true);
      SetAudioSelection(score, a, a);
    } else if (!plage || a < debut || a > fin) {
      SetAudioSelection(score, a, a);
    }
    PopupMenuAudio(pane);
    SetPort(avant);
    return false;
  }
  // The former start is needed because a Shift-click extends from it: from 2000, a click at 5000
  // selects 2000 to 5000 and one at 800 selects 800 to 2000.
  const int32_t debut = std::max((*score)->audioSelectionPos[0], 0);
  SetAudioSelection(score, debut, debut);
  if (!(*score)->audioSelection) SetAudioSelectionMode(pane, true);
  const int16_t extra = GetExtraClicks();
  if (extra == 0) {
    int32_t ancre = a;
    if (IsShiftDown()) {
      if (debut < a) {
        SetAudioSelection(score, debut, a);
        ancre = a;
      } else {
        SetAudioSelection(score, a, debut);
        ancre = debut;
      }
    } else {
      ResetSelection(pane, 0);
      (*score)->audioSelection = 1;
      SetAudioSelection(score, a, a);
    }
    PlageUnique(score, index);
    RedessinePartition(pane, 0);
    Glisse(pane, staff, ancre);
  } else {
    ResetSelection(pane, 0);
    (*score)->audioSelection = 1;
    PlageUnique(score, index);
    int32_t s = 0, e = 0;
    if (extra == 1) {
      // The bar is looked up in ticks, then its bounds come back in audio time, the unit of the
      // selection.
      const int32_t i = MapTempsIndex(score, CentMilliemeVersTicks(score, a), nullptr);
      TempsMesureCentMillieme(score, i, &s, &e);
    } else {
      IntervalleMarqueurs(staff, a, &s, &e);
    }
    SetAudioSelection(score, s, e);
    InvalideZonePartition(pane, 9);
  }
  SetPort(avant);
  return false;
}

bool ClickOnAudioMarker(DocumentPartition* pane, PorteeHandle staff, PointPartition point) {
  if (pane == nullptr || staff == nullptr) return true;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPortDocument(pane);
  // Markers stand in window coordinates; the score view's point is moved by its scroll.
  Point p = PointVue(staff, point.x, point.y);
  PartitionHandle score = pane->currentScore;
  if (score != nullptr && !IsVueMode1(score) && !IsPartitionVueModePage(score))
    p.h = static_cast<int16_t>(std::clamp<int32_t>(ConvertitXVueFenetre(pane, point.x), INT16_MIN, INT16_MAX));
  const int32_t i = GetMarqueurAtPoint(pane, staff, p);
  if (i >= 0) {
    // The undo step must be taken while the marker still exists, or undoing could not bring it
    // back.
    EngineRememberUndoStepForPart(staff, 124);
    SupprimeMarqueur(staff, i);
    InvalideZonePartition(pane, 9);
  }
  SetPort(avant);
  return true;
}
