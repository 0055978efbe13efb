/*
 * Shows a two-bar progress dialog during a long job and reports at each advance whether the job
 * should stop. One static state holds the dialog, the step callback and the count of opens, so
 * nested jobs share the outermost job's dialog and callback. Each open needs its own close, and
 * the last close takes the dialog down. While no dialog exists, because opens are suppressed or it
 * could not be created, the advances return false and the job simply runs on.
 */
#include "engine/dialoghelpers/DoubleProgression.h"

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/prefs/Interruption.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"

namespace {

enum : int16_t {
  kItemStop = 1,
  kItemMessage = 2,
  kItemBarre = 4,
  kItemSousMessage = 5,
  kItemSousBarre = 6,
};

constexpr int16_t kMessageArret = 675;

// The count can be above 0 with a null dialog, after a suppressed or failed open; code that needs
// the window tests dialog, not niveau.
struct EtatDoubleProgression {
  DialogPtr dialog = nullptr;
  uint16_t niveau = 0;
  RappelEtapeProgression etape = nullptr;
  uint8_t masquee = 0;
};
EtatDoubleProgression gEtat;

// Makes the dialog's port current for a change; the previous port comes back at the end.
class PortDialogue {
 public:
  // Needs an open dialog; the old port is read before SetPort replaces it.
  PortDialogue() : avant_(GetPort(nullptr)) { SetPort(reinterpret_cast<GrafPtr>(&gEtat.dialog->window)); }
  ~PortDialogue() { SetPort(avant_); }
  PortDialogue(const PortDialogue&) = delete;
  PortDialogue& operator=(const PortDialogue&) = delete;

 private:
  GrafPtr avant_;
};

void SetTexte(int16_t item, const char* text) {
  if (gEtat.dialog == nullptr) return;
  PortDialogue port;
  SetTexteItemUTF(gEtat.dialog, item, text != nullptr ? text : "");
  DrawControls(&gEtat.dialog->window);
  PollPendingEvent();
}

// Stop hit, Escape or a Command key: confirmed by the user, and only in the foreground.
bool ArretDemande() {
  bool arret = false;
  EventRecord e{};
  // EventAvail looks without removing, so the dialog step runs when a click or key is waiting and
  // still finds that event to handle.
  if (EventAvail(EventKindMask(mouseDown) | EventKindMask(keyDown), &e) &&
      IxelModalDialogStep(gEtat.dialog) == kItemStop)
    arret = true;
  if (UserAbortRequested()) arret = true;
  if (!arret || !EstApplicationActive()) return false;
  return ConfirmeMessage(kMessageArret);
}

}  // namespace

void OuvreDoubleProgression(int16_t message, RappelEtapeProgression step, int32_t maximum) {
  if (gEtat.masquee || gEtat.dialog != nullptr) {
    gEtat.niveau++;
    return;
  }
  GrafPtr avant = GetPort(nullptr);
  gEtat.etape = step;
  DialogPtr d = OuvreDialog(kDialogueDoubleProgression);
  // Stored before the texts are set, because SetTexte works on gEtat.dialog and does nothing while
  // it is null.
  gEtat.dialog = d;
  if (d != nullptr) {
    if (IsProgressionEnCours()) {
      Rect r{};
      GetWindowContentRect(&d->window, &r);
      MacMoveWindow(&d->window, r.left, static_cast<int16_t>(r.top + 100), true);
    }
    SetDialogCancelItem(d, kItemStop);
    if (message > 0) SetTexteDoubleProgression(GetTexteDoubleProgression(message));
    CreeBarreProgressionItem(d, kItemBarre);
    SetMaxControleItem(d, kItemBarre, maximum);
    CreeBarreProgressionItem(d, kItemSousBarre);
    ShowHideAndSelect(&d->window, true);
    SetTexteSousProgressionListe(message);
    SetPort(reinterpret_cast<GrafPtr>(&d->window));
    // Drawn at once, since the job that follows may not return to an event loop.
    DrawControls(&d->window);
    UpdateDialog(d, nullptr);
  }
  SetPort(avant);
  // Counted even if the dialog failed to open, so that the matching close stays balanced.
  gEtat.niveau++;
}

bool AvanceDoubleProgression(int32_t value) {
  if (gEtat.dialog == nullptr) return false;
  SetValeurControleItem(gEtat.dialog, kItemBarre, value);
  return ArretDemande();
}

void SetMaxSousProgression(int32_t maximum) {
  if (gEtat.dialog != nullptr) SetMaxControleItem(gEtat.dialog, kItemSousBarre, maximum);
}

bool AvanceSousProgression(int32_t value) {
  if (gEtat.dialog == nullptr) return false;
  // The callback's 1 stops the job without a question to the user and before the bar moves; other
  // results are ignored.
  if (gEtat.etape != nullptr && gEtat.etape() == 1) return true;
  SetValeurControleItem(gEtat.dialog, kItemSousBarre, value);
  return ArretDemande();
}

void FermeDoubleProgression() {
  // After three opens the count goes 3, 2, 1 and the third close reaches the code below; a count
  // of 0 or 1 ends there too.
  if (gEtat.niveau >= 2 && gEtat.niveau <= 32768) {
    gEtat.niveau--;
    return;
  }
  gEtat.niveau = 0;
  if (gEtat.dialog != nullptr) FermeDialog(gEtat.dialog);
  gEtat.dialog = nullptr;
  gEtat.etape = nullptr;
}

void SetTexteDoubleProgression(const char* text) { SetTexte(kItemMessage, text); }

void SetTexteSousProgression(const char* text) { SetTexte(kItemSousMessage, text); }

void SetTexteSousProgressionListe(int16_t message) {
  SetTexteSousProgression(message > 0 ? GetTexteDoubleProgression(message) : "");
}

const char* GetTexteDoubleProgression(int16_t message) { return GetChaineListe(kListeDoubleProgression, message); }

bool IsDoubleProgressionOuverte() { return gEtat.dialog != nullptr; }

void SetProgressionMasquee(bool suppressed) { gEtat.masquee = suppressed ? 1 : 0; }

bool IsProgressionMasquee() { return gEtat.masquee != 0; }

DialogPtr GetDialogueDoubleProgression() { return gEtat.dialog; }

uint16_t GetNiveauDoubleProgression() { return gEtat.niveau; }

// Closes the dialog whatever the count, and also lifts the suppression.
void ResetDoubleProgression() {
  if (gEtat.dialog != nullptr) FermeDialog(gEtat.dialog);
  gEtat = EtatDoubleProgression{};
}
