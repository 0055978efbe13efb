// The click choices (the second button's popups in place of a double click) and the mouse
// waits over a score.
#include "engine/drawing/ChoixSouris.h"

#include <algorithm>
#include <vector>

#include "engine/drawing/MenusTemporaires.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/PageLayout.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/Document.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/controls/IxelControlDefs.h"

namespace {

constexpr int16_t kListeChoix = 1029;
constexpr int16_t kListeObjet = 1103;

struct ReponsesClic {
  std::vector<int16_t> reponses;
};
ReponsesClic gReponses;
void ResetReponsesClic() { gReponses = ReponsesClic{}; }
[[maybe_unused]] const bool kReponsesClicReset = RegisterStateReset(StateLayer::kEngine, ResetReponsesClic);

// The next answer set by a test, taken off the list; false when none is left.
bool ReponseFixee(int16_t* reponse) {
  if (gReponses.reponses.empty()) return false;
  *reponse = gReponses.reponses.front();
  gReponses.reponses.erase(gReponses.reponses.begin());
  return true;
}

int16_t ClicDouble() { return GetExtraClicks() >= 1 ? 1 : 0; }

// A popup with the id at the mouse, filled by the caller: the item chosen, -1 when none.
template <typename Remplit>
int16_t PopupALaSouris(int16_t id, Remplit remplit) {
  Point souris;
  GetMouse(&souris);
  LocalToGlobal(&souris);  // popups open at screen positions
  const Rect ancre{souris.v, souris.h, souris.v, static_cast<int16_t>(souris.h + 40)};
  MenuRef menu = NewPopupTemp(&ancre, id);
  if (menu == nullptr) return -1;
  remplit(menu);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  return choix > 0 ? choix : -1;
}

}  // namespace

void SetReponsesPopup(const int16_t* kinds, int32_t count) {
  gReponses.reponses.assign(kinds, kinds + (kinds != nullptr && count > 0 ? count : 0));
}

int16_t AskChoiceOrDefault(int16_t flag) {
  int16_t r = 0;
  if (ReponseFixee(&r)) return r;
  if ((flag != 0 && IsShiftDown()) || IsSecondButtonDown()) {
    const int16_t choix = PopupALaSouris(kListeChoix, [](MenuRef m) { AjouteListeChainesMenu(m, kListeChoix, 0); });
    if (choix < 0) return -1;
    return choix == 1 ? 1 : 0;
  }
  // Callers take 1 for a double click: a triple click is one too.
  return std::min<int16_t>(GetExtraClicks(), 1);
}

int16_t AskChoicePopupList(int16_t list, int16_t checked) {
  int16_t r = 0;
  if (ReponseFixee(&r)) return r;
  if (!IsSecondButtonDown()) return ClicDouble();
  return PopupALaSouris(kListeChoix, [list, checked](MenuRef m) {
    AjouteListeChainesMenu(m, kListeChoix, 0);
    if (list != 0) AjouteListeChainesMenu(m, list, 0);
    if (checked > 0) CheckItem(m, checked, true);
  });
}

int16_t AskYesNoPopup(int16_t list) {
  if (!IsUnicodeTextMode()) return AskChoiceOrDefault(1);
  int16_t r = 0;
  if (ReponseFixee(&r)) return r;
  if (!IsSecondButtonDown()) return ClicDouble();
  // A caller's list holds the whole popup (its own edit item and rotations), numbered as the
  // caller reads it; without one, the object popup.
  const int16_t id = list != 0 ? list : kListeObjet;
  return PopupALaSouris(id, [id](MenuRef m) { AjouteListeChainesMenu(m, id, 0); });
}

int16_t PopupChaines(int16_t list, Point where, const uint8_t* checked, int16_t count) {
  int16_t r = 0;
  if (ReponseFixee(&r)) return r;
  // A popup at the point given (the mouse when none is).
  Point p = where;
  if (p.h == 0 && p.v == 0) GetMouse(&p);
  LocalToGlobal(&p);
  const Rect ancre{p.v, p.h, p.v, static_cast<int16_t>(p.h + 40)};
  MenuRef menu = NewPopupTemp(&ancre, list);
  if (menu == nullptr) return -1;
  const int16_t n = AjouteListeChainesMenu(menu, list, 0);
  for (int16_t i = 0; checked != nullptr && i < count && i < n; ++i)
    if (checked[i] != 0) CheckItem(menu, static_cast<int16_t>(i + 1), true);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  return choix > 0 ? choix : -1;
}

bool GetMouseInScore(DocumentPartition* doc, Point* position) {
  Point souris;
  GetMouse(&souris);
  Point p{};
  const bool ok = PointToScorePosition(doc, PackePointFenetre(souris.h, souris.v), &p, 0);
  if (position != nullptr) *position = p;
  return ok;
}

void GetSymbolUnderMouse(DocumentPartition* doc, PorteeHandle staff, PointPartition* result) {
  Point souris;
  GetMouse(&souris);
  PointPartition p{-1, -1};
  WindowPointToStaffPoint(doc, staff, PackePointFenetre(souris.h, souris.v), &p, -1);
  if (result != nullptr) *result = p;
}

void TrackMouseInScore(DocumentPartition* doc, Point* position) {
  if (position == nullptr || IsSuiviSourisScripte()) return;
  const Point depart = *position;
  while (MouseButtonStillDown()) {
    Point souris;
    GetMouse(&souris);
    Point p = *position;
    if (PointToScorePosition(doc, PackePointFenetre(souris.h, souris.v), &p, 0)) *position = p;
    EngineIdleLecture();
    MicroSleep(1);
    if (position->h != depart.h || position->v != depart.v) break;
  }
}

void TrackSymbolUnderMouse(PorteeHandle staff, PointPartition* result) {
  if (result == nullptr || staff == nullptr || IsSuiviSourisScripte()) return;
  DocumentPartition* doc = GetDialogPortee(staff);
  const PointPartition depart = *result;
  while (MouseButtonStillDown()) {
    Point souris;
    GetMouse(&souris);
    WindowPointToStaffPoint(doc, staff, PackePointFenetre(souris.h, souris.v), result, -1);
    EngineIdleLecture();
    MicroSleep(1);
    if (result->x != depart.x || result->y != depart.y) break;
  }
}
