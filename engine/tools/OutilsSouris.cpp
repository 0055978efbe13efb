#include "engine/tools/OutilsSouris.h"

#include <algorithm>
#include <cstdlib>

#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/SaisieCourante.h"
#include "engine/tools/PorteesAuPoint.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

int16_t ModeDefaut() { return 1; }
int32_t InjecteDefaut(DocumentPartition*, PorteeHandle, int32_t, int16_t, int16_t, int16_t, bool) { return -1; }
int16_t SelectionDefaut(DocumentPartition*, int16_t, int16_t) { return 0; }
int16_t EcouteDefaut(DocumentPartition*, PorteeHandle, int16_t, int32_t) { return 0; }
int16_t ZoomDefaut(DocumentPartition*, int16_t, int32_t) { return 0; }
int16_t EnteteDefaut(DocumentPartition*, Point, Point) { return 0; }
void DeplaceDefaut(DocumentPartition*, int16_t, PorteeHandle, int32_t, Point, int32_t, const LongRect*, bool) {}
int16_t LigneTexteDefaut(DocumentPartition*, PorteeHandle, Point, int32_t) { return 0; }

const RappelsOutilsSouris kDefauts = {ModeDefaut,  InjecteDefaut, SelectionDefaut, EcouteDefaut,
                                      ZoomDefaut,  EnteteDefaut,  DeplaceDefaut, LigneTexteDefaut};
// Stays across resets: installed once by the shell.
RappelsOutilsSouris gRappels = kDefauts;

// The zoom tool's kind from the modifier keys: plain 11, Shift 12, Option 13, Command 14.
int16_t GenreZoom() {
  if (IsShiftDown()) return 12;
  if (IsOptionDown()) return 13;
  if (IsCommandDown()) return 14;
  return 11;
}

// The mouse-over look forced on around drawing that needs it.
struct EtatSurvol {
  bool force = false;
};
EtatSurvol gSurvol;
void ResetEtatSurvol() { gSurvol = EtatSurvol{}; }
[[maybe_unused]] const bool kEtatSurvolReset = RegisterStateReset(StateLayer::kEngine, ResetEtatSurvol);

}  // namespace

void InstalleRappelsOutilsSouris(const RappelsOutilsSouris& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsOutilsSouris() {
  return {"RappelsOutilsSouris", &gRappels, &kDefauts, sizeof(RappelsOutilsSouris)};
}
const RappelsOutilsSouris& RappelsSouris() { return gRappels; }

Point PointPorteeFenetre(DocumentPartition* doc, PorteeHandle staff, int32_t point) {
  PointPartition p{-1, -1};
  if (doc != nullptr && staff != nullptr && doc->currentScore != nullptr) {
    if (IsVueMode1(doc->currentScore)) {
      WindowPointToStaffPoint(doc, staff, point, &p, 2);
    } else {
      WindowXToScoreX(doc, point, &p);
      p.y = static_cast<int16_t>(point & 0xFFFF) - (*staff)->frame.top + (*staff)->metriquesVue.bande.top;
    }
  }
  return Point{static_cast<int16_t>(std::clamp(p.y, -32768, 32767)), static_cast<int16_t>(std::clamp(p.x, -32768, 32767))};
}

bool WaitClickOrDoubleClick() {
  Point debut{}, p{};
  GetMouse(&debut);
  const uint32_t t0 = TickCount();
  const uint32_t intervalle = static_cast<uint32_t>(std::max<int16_t>(GetDoubleClickTime(), 0));
  while (StillDownWait(&p)) {
    if (std::abs(p.h - debut.h) > 4 || std::abs(p.v - debut.v) > 4) return false;
    if (TickCount() - t0 >= intervalle) return true;
  }
  return false;
}

bool IsDessinSurvol() { return gSurvol.force || IsRedessinSurvolControle(); }

void EmpecheDessinSurvol(bool on) { gSurvol.force = on; }

void ApresMenu() {}

// Least form: a press on a staff of the score area goes by the edit mode to the zoom (11), listening (5), symbol drag (4 on a symbol) or note insertion and modification (1, 3) tools, else to the time-range selection; the staff header tools first, text lines (modes 1, 4, 6) before the symbols; bar actions, dimension labels, deletion (2) and the other modes' tools are not routed.
int16_t OnInjectScore(DocumentPartition* doc, Point global) {
  if (doc == nullptr || doc->currentScore == nullptr || doc->window == nullptr) return 0;
  PortRecord* saved = CurrentPort();
  SetPort(&doc->window->window.port);
  Point local = global;
  GlobalToLocal(&local);
  Rect zone{};
  EngineZonePartition(doc, 8, &zone);
  if (!PtInRect(local, &zone)) {
    SetPort(saved);
    return 0;
  }
  const RappelsOutilsSouris& r = gRappels;
  int16_t pris = r.outilsEntete(doc, local, global);
  if (pris != 0) {
    SetPort(saved);
    return pris;
  }
  const int32_t packe = PackePointFenetre(local.h, local.v);
  PartitionHandle score = doc->currentScore;
  const int16_t n = GetIndexPorteeAtPoint(doc, &local, local.h, local.v, false);
  PorteeHandle staff = n >= 0 && n < (*score)->staffCount ? (*score)->staves[n] : nullptr;
  const int16_t mode = r.modeEdition();
  if (mode == 11) {
    pris = r.zoomAuPoint(doc, GenreZoom(), packe);
  } else if (staff == nullptr) {
    pris = 0;
  } else if (mode == 5) {
    pris = r.ecouteSouris(doc, staff, local.v, packe);
  } else if ((mode == 1 || mode == 4 || mode == 6) && r.clicLigneTexte(doc, staff, local, packe) != 0) {
    pris = 1;
  } else {
    const Point sp = PointPorteeFenetre(doc, staff, packe);
    LongRect rect{};
    const int32_t index = GetIndexSymboleAtPoint(doc, staff, -1, sp.h, sp.v, true, &rect);
    const bool sansDuree = GetDureeCourante() < 1;
    if (mode == 4 && index >= 0) {
      r.deplaceSymboleSouris(doc, -1, staff, index, sp, 0, &rect, true);
      pris = 1;
    } else if ((mode == 1 && !(sansDuree && index < 0)) || (mode == 3 && index >= 0)) {
      r.injecteSymbole(doc, staff, packe, 1, 0, 1, false);
      pris = 1;
    } else {
      pris = r.selectionneTempsSouris(doc, local.h, local.v);
    }
  }
  SetPort(saved);
  return pris;
}
