/*
 * Runs the shared progress dialog from begin, set, advance and end calls that act on one state
 * record, gEtat. A begin raises the nesting level and arms a delayed display; advance calls open
 * the dialog once the delay has passed, redraw at a limited rate and report whether the user
 * confirmed a stop; the end of the outermost level closes it. Changes are refused while another
 * owner number holds the indicator. While an export window is open, the calls feed that window
 * through the gRappels table and no dialog is opened here.
 */
#include "engine/dialoghelpers/Progression.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/dialoghelpers/DoubleProgression.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// In ticks, about 60 to the second: operations that finish within a second never open the dialog
// through AvanceProgression.
constexpr uint32_t kDelaiAffichage = 60;
constexpr uint32_t kDelaiPas = 12;
constexpr int32_t kMaxBarre = 32000;

EtatProgression gEtat{};
const RappelsProgression kDefauts = {
    .maintenant = TickCount,
    .exportOuvert = IsDoubleProgressionOuverte,
    .exportMaximum = SetMaxSousProgression,
    .exportTexte = SetTexteSousProgression,
    .exportAvance = AvanceSousProgression,
    .masquee = IsProgressionMasquee,
    .chargementSilencieux = [] { return false; },
    .abandonDemande = [] { return false; },
    .applicationActive = [] { return true; },
    .confirmeMessage = [](int16_t) { return false; },
};
// Stays across resets: installed once by the shell.
RappelsProgression gRappels = kDefauts;

uint32_t Maintenant() { return gRappels.maintenant(); }
bool ExportOuvert() { return gRappels.exportOuvert(); }
// Owner 0 in the state means free, so any number may then change it. A refused owner's begin
// leaves the level alone, and its end is refused too as long as the holder stays.
bool PeutChanger(int32_t owner) { return gEtat.owner == 0 || gEtat.owner == owner; }

// Counts above 32000 are scaled down to fit the bar: a maximum of 64000 gives 2.0, so EnBarre
// turns 64000 into 32000 and 16000 into 8000. Smaller maxima keep a scale of 1.
float Echelle(int32_t maximum) {
  return maximum > kMaxBarre ? static_cast<float>(maximum * 0.00003125) : 1.0f;
}

int32_t EnBarre(int32_t count) { return static_cast<int32_t>(count / gEtat.scale); }

// Mouse-down or key-down waiting: the dialog's modal steps run; true on a hit of Stop.
bool ModalPendant() {
  if (gEtat.dialog == nullptr) return false;
  EventRecord e{};
  bool stop = false;
  // The loop runs only while a click or key waits, so a modal step is not entered with nothing to
  // handle.
  while (EventAvail(EventKindMask(mouseDown) | EventKindMask(keyDown), &e)) {
    int16_t item = IxelModalDialogStep(gEtat.dialog);
    if (item == 1) stop = true;
    if (item <= 0 && !EventAvail(EventKindMask(mouseDown) | EventKindMask(keyDown), &e)) break;
  }
  return stop;
}

// EventAvail looks without removing, so a waiting click or key stays queued for ModalPendant.
void Pompe() {
  EventRecord e{};
  EventAvail(everyEvent, &e);
}

// Draws a blue band that crosses the item and comes back, instead of a bar that fills. It repaints
// the whole item each time, which erases the previous position, and restores the caller's port.
void DessineBande(int32_t value) {
  Rect r{};
  GetItemRect(gEtat.dialog, 2, &r);
  GrafPtr avant = GetPort(nullptr);
  SetPort(reinterpret_cast<GrafPtr>(&gEtat.dialog->window));
  PenNormal();
  RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF}, noir{0, 0, 0};
  RGBForeColor(&blanc);
  PaintRect(&r);
  InsetRect(&r, 1, 1);
  RGBForeColor(&noir);
  FrameRect(&r);
  InsetRect(&r, 1, 1);
  // A maximum of 0 leaves the band at the left edge.
  if (gEtat.maximum > 0) {
    // The first half of the range moves right, the second half left. With a maximum of 100 and a
    // width of 200, value 25 puts the centre 100 pixels in, 50 at the right edge, and 75 back at
    // 100. The 64-bit product keeps large maxima from overflowing.
    int64_t d = value <= gEtat.maximum / 2 ? value : gEtat.maximum - value;
    int32_t x = static_cast<int32_t>(r.left + (static_cast<int64_t>(r.right - r.left) * 2 * d) / gEtat.maximum);
    for (int32_t i = 0; i < 50; i++) {
      // From full blue at the centre to nearly white 49 pixels away, drawn on both sides; columns
      // outside the frame are skipped.
      uint16_t c = static_cast<uint16_t>((i * 65535) / 50);
      RGBColor teinte{c, c, 0xFFFF};
      RGBForeColor(&teinte);
      for (int32_t px : {x - i, x + i}) {
        if (px < r.left || px >= r.right) continue;
        MoveTo(static_cast<int16_t>(px), r.top);
        LineTo(static_cast<int16_t>(px), static_cast<int16_t>(r.bottom - 1));
      }
    }
    RGBForeColor(&noir);
  }
  SetPort(avant);
}

void MontreMessage() {
  if (gEtat.dialog != nullptr) {
    SetTexteItemUTFCoupe(gEtat.dialog, 3, gEtat.message);
    DrawControls(&gEtat.dialog->window);
    Pompe();
  }
  // Sent even without a dialog, since the export window shows the same text.
  gRappels.exportTexte(gEtat.message);
}

}  // namespace

void InstalleRappelsProgression(const RappelsProgression& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsProgression() { return {"RappelsProgression", &gRappels, &kDefauts, sizeof(RappelsProgression)}; }

const EtatProgression& GetEtatProgression() { return gEtat; }

void SetMaxProgression(int32_t maximum, int32_t owner) {
  // Passed on before the owner test, so the export window gets the new maximum even from a refused
  // owner.
  gRappels.exportMaximum(maximum);
  if (!PeutChanger(owner)) return;
  gEtat.maximum = maximum;
  gEtat.value = 0;
  gEtat.scale = Echelle(maximum);
  if (gEtat.barre != nullptr) {
    SetControl32BitMaximum(gEtat.barre, EnBarre(maximum));
    SetControlValue(gEtat.barre, 0);
  }
}

int32_t GetMaxProgression() { return gEtat.maximum; }

void DebutProgression(int16_t message, int32_t maximum, int32_t owner) {
  if (!PeutChanger(owner)) return;
  gEtat.owner = owner;
  if (!ExportOuvert()) {
    // Only the outermost begin arms the delay; a nested one must not postpone the display.
    if (gEtat.level == 0) gEtat.showTick = Maintenant() + kDelaiAffichage;
    SetMaxProgression(maximum, owner);
  } else {
    gRappels.exportMaximum(maximum);
  }
  gEtat.level++;
  if (message > 0) SetTexteProgressionListe(message, owner);
  // Zero makes the next advance draw at once instead of waiting out the current interval.
  gEtat.nextUpdateTick = 0;
}

void SetTexteProgression(const char* text, int32_t owner) {
  if (!PeutChanger(owner)) return;
  std::snprintf(gEtat.message, sizeof gEtat.message, "%s", text ? text : "");
  MontreMessage();
}

void SetTexteProgressionListe(int16_t message, int32_t owner) {
  if (message > 0) SetTexteProgression(GetChaineListe(kListeProgression, message), owner);
}

void AfficheProgression() {
  if ((gRappels.masquee()) || ExportOuvert()) return;
  // Called with nothing begun, it opens a level of its own and shows the dialog without delay;
  // that level has to be closed by FinProgression or AnnuleProgression.
  if (gEtat.level == 0 && gEtat.owner == 0) {
    gEtat.showTick = Maintenant() + kDelaiAffichage;
    gEtat.maximum = 0;
    gEtat.value = 0;
    gEtat.scale = 1.0f;
    gEtat.level = 1;
    gEtat.nextUpdateTick = 0;
  }
  if (gEtat.showTick == 0) return;
  // Cleared before the dialog is made: zero means no display is pending, so a dialog that could
  // not be created is not tried again at each step.
  gEtat.showTick = 0;
  GrafPtr avant = GetPort(nullptr);
  DialogPtr d = IxelNewDialog(kDialogueProgression);
  if (d != nullptr) {
    gEtat.dialog = d;
    d->cancelItem = 1;
    Rect r{};
    GetItemRect(d, 2, &r);
    gEtat.barre = NewControl(&d->window, &r, "", true, 0, 0, EnBarre(gEtat.maximum), kProgressBarProc, 0);
    // Puts in the text set while the dialog was still pending, before the window becomes visible.
    MontreMessage();
    IxelShowWindow(&d->window);
    IxelSelectWindow(&d->window);
    DrawControls(&d->window);
    SetWindowTransitionsEnabled(&d->window, false);
  }
  SetPort(avant);
}

void DessineProgression(int32_t value, int32_t owner) {
  if (!PeutChanger(owner) || gEtat.level == 0) return;
  // The value is kept even while no dialog is shown. It is capped at the maximum, so with a
  // maximum of 0 any positive value becomes 0.
  gEtat.value = value < gEtat.maximum ? value : gEtat.maximum;
  if (gEtat.dialog == nullptr) return;
  if (owner != kOwnerBandeProgression) {
    if (gEtat.barre != nullptr) SetControlValue(gEtat.barre, EnBarre(gEtat.value));
    return;
  }
  DessineBande(gEtat.value);
}

// True means the caller should abandon its work. That takes a stop request, an active application
// and a yes to the confirmation; the default table answers no. During an export the export
// window's answer is returned instead.
bool AvanceProgression(int32_t value, int32_t owner) {
  if (!PeutChanger(owner) || (gRappels.chargementSilencieux())) return false;
  if (ExportOuvert()) {
    gEtat.value = value;
    return gRappels.exportAvance(value);
  }
  if (gEtat.level == 0) return false;
  uint32_t maintenant = Maintenant();
  // Opened before the drawing below, so that the new dialog shows the current value at once.
  if (gEtat.showTick != 0 && maintenant >= gEtat.showTick) AfficheProgression();
  bool stop = false;
  if (maintenant >= gEtat.nextUpdateTick) {
    gEtat.nextUpdateTick = maintenant + kDelaiPas;
    DessineProgression(value, owner);
    // Drawing happens at most every 12 ticks, and Stop is tested on every sixth drawing, so a
    // click can wait 72 ticks or more.
    if (++gEtat.stepCounter >= 6) {
      gEtat.stepCounter = 0;
      stop = ModalPendant();
      if (gRappels.abandonDemande()) stop = true;
    } else {
      Pompe();
    }
  }
  if (!stop) return false;
  if (gRappels.applicationActive && !gRappels.applicationActive()) return false;
  return gRappels.confirmeMessage(675);
}

bool TesteArretProgression() { return ModalPendant(); }

bool IsProgressionEnCours() { return gEtat.level > 0; }

namespace {
void FermeDialogueProgression() {
  if (gEtat.dialog != nullptr) IxelDisposeDialog(gEtat.dialog);
  gEtat.dialog = nullptr;
  gEtat.barre = nullptr;
}
void ResetProgression() {
  // The dialog must go first: clearing the state would lose the only pointer to it.
  FermeDialogueProgression();
  gEtat = EtatProgression{};
}
[[maybe_unused]] const bool kProgressionReset = RegisterStateReset(StateLayer::kEngine, ResetProgression);
}  // namespace

void FinProgression(int32_t owner) {
  if (!PeutChanger(owner)) return;
  if (gEtat.level > 0) {
    gEtat.level--;
    // Inner ends leave the dialog open. The last one also cancels a display still pending.
    if (gEtat.level == 0) {
      FermeDialogueProgression();
      gEtat.showTick = 0;
    }
  }
  gEtat.owner = 0;
}

// Drops all nested levels at once, where FinProgression would need one call for each.
void AnnuleProgression(int32_t owner) {
  if (!PeutChanger(owner)) return;
  gEtat.level = 0;
  gEtat.showTick = 0;
  FermeDialogueProgression();
  gEtat.owner = 0;
}
