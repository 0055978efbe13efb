/*
 * Holds the table of callbacks through which the score tools call the shell, together with a few
 * mouse helpers. The table starts out filled with default functions, so a call made before the
 * shell installs its own gets a neutral answer. The hover override is separate state: a registered
 * engine reset clears it, while the callback table survives. The hold wait polls the mouse and
 * keeps control until it has an answer.
 */
#include "engine/tools/OutilsSouris.h"

#include <algorithm>
#include <cstdlib>

#include "engine/tools/SymbolesAuPoint.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/PorteeQueries.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

// The mode reads as 1 here, where the other numeric defaults answer 0 or -1.
int16_t ModeDefaut() { return 1; }
int32_t InjecteDefaut(DocumentPartition*, PorteeHandle, int32_t, int16_t, int16_t, int16_t, bool) { return -1; }
int16_t SelectionDefaut(DocumentPartition*, int16_t, int16_t) { return 0; }
int16_t EcouteDefaut(DocumentPartition*, PorteeHandle, int16_t, int32_t) { return 0; }
int16_t ZoomDefaut(DocumentPartition*, int16_t, int32_t) { return 0; }
int16_t EnteteDefaut(DocumentPartition*, Point, Point) { return 0; }
void DeplaceDefaut(DocumentPartition*, int16_t, PorteeHandle, int32_t, Point, int32_t, const LongRect*, bool) {}
int16_t LigneTexteDefaut(DocumentPartition*, PorteeHandle, Point, int32_t) { return 0; }
int32_t LigneAuPointDefaut(PorteeHandle, Point) { return 0; }
void VoletDefaut(DocumentPartition*) {}
void MenusDefaut() {}
void ClicDefaut(DocumentPartition*, int32_t) {}
int16_t CoteDefaut(DocumentPartition*, Point) { return 0; }
DocumentPartition* DevantDefaut() { return nullptr; }
// Each output pointer may be null; those given are cleared, so the -1 result never comes with
// stale values.
int16_t CurseurDefaut(DocumentPartition*, int32_t, bool, int32_t* kind, PorteeHandle* staff, int32_t* x, int32_t* y) {
  if (kind != nullptr) *kind = 0;
  if (staff != nullptr) *staff = nullptr;
  if (x != nullptr) *x = 0;
  if (y != nullptr) *y = 0;
  return -1;
}
void SetModeDefaut(int16_t) {}
int16_t ChoixDiversDefaut() { return 0; }
void SetChoixDiversDefaut(int16_t) {}
int16_t ChoixBarreDefaut() { return 0; }
int32_t AjouteActionDefaut(DocumentPartition*, PorteeHandle, int32_t) { return -1; }
int32_t MarquesDefaut(int16_t*, int32_t) { return 0; }
int32_t NoteAccordDefaut(DocumentPartition*, PorteeHandle, int32_t, int32_t, bool) { return -1; }
int32_t ChoixNuanceDefaut() { return 0; }
bool ApercuNuanceDefaut(PorteeHandle, int32_t, int32_t, int32_t, Rect*) { return false; }
bool CurseurFenetreScriptDefaut(WindowPtr) { return false; }
uint8_t AlterationDefaut() { return 0; }

// Filled by position, so the order must follow the members of RappelsOutilsSouris. Entries with
// the same signature, such as ModeDefaut and ChoixBarreDefaut, could trade places without a
// compile error.
const RappelsOutilsSouris kDefauts = {ModeDefaut,       InjecteDefaut,      SelectionDefaut, EcouteDefaut,
                                      ZoomDefaut,       EnteteDefaut,       DeplaceDefaut,   LigneTexteDefaut,
                                      LigneAuPointDefaut, VoletDefaut,      MenusDefaut,     ClicDefaut,
                                      CoteDefaut,       DevantDefaut,       CurseurDefaut,   SetModeDefaut,
                                      ChoixDiversDefaut, SetChoixDiversDefaut, ChoixBarreDefaut, AjouteActionDefaut,
                                      MarquesDefaut,    NoteAccordDefaut,   ChoixNuanceDefaut, ApercuNuanceDefaut,
                                      CurseurFenetreScriptDefaut, AlterationDefaut};
// Stays across resets: installed once by the shell.
RappelsOutilsSouris gRappels = kDefauts;

// The mouse-over look forced on around drawing that needs it.
struct EtatSurvol {
  bool force = false;
};
EtatSurvol gSurvol;
void ResetEtatSurvol() { gSurvol = EtatSurvol{}; }
// The constant exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kEtatSurvolReset = RegisterStateReset(StateLayer::kEngine, ResetEtatSurvol);

}  // namespace

void InstalleRappelsOutilsSouris(const RappelsOutilsSouris& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
// Gives the address of the live table, not a copy.
TableHooks TableRappelsOutilsSouris() {
  return {"RappelsOutilsSouris", &gRappels, &kDefauts, sizeof(RappelsOutilsSouris)};
}
const RappelsOutilsSouris& RappelsSouris() { return gRappels; }

bool WaitClickOrDoubleClick() {
  Point debut{}, p{};
  GetMouse(&debut);
  const uint32_t t0 = TickCount();
  // A negative interval is raised to 0 before the cast, since it would otherwise become a huge
  // unsigned wait.
  const uint32_t intervalle = static_cast<uint32_t>(std::max<int16_t>(GetDoubleClickTime(), 0));
  while (StillDownWait(&p)) {
    // Movement is tested before time, so a drag wins even once the interval has passed. Each axis
    // counts alone: an offset of 4 and 4 is still a hold, 5 and 0 is not.
    if (std::abs(p.h - debut.h) > 4 || std::abs(p.v - debut.v) > 4) return false;
    // The unsigned difference stays right when the tick counter wraps.
    if (TickCount() - t0 >= intervalle) return true;
  }
  return false;
}

bool IsDessinSurvol() { return gSurvol.force || IsRedessinSurvolControle(); }

// A plain flag, not a counter: after two calls with true, one call with false turns it off.
void EmpecheDessinSurvol(bool on) { gSurvol.force = on; }

void ApresMenu() {}
