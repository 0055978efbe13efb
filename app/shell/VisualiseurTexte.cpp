#include "app/shell/VisualiseurTexte.h"

#include <algorithm>

#include "app/shell/DialoguesApplication.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kTexte = 2;
constexpr int16_t kDefilement = 3;

// Stays across resets: only set while the viewer is open.
TEHandle gTexteAffiche = nullptr;
int32_t gDefilement = 0;

// The text's area inside its item: the hollow frame and a 4-pixel margin.
Rect ZoneTexte(DialogPtr d) {
  Rect r{};
  GetDialogItemRect(d, kTexte, &r);
  InsetRect(&r, 4, 4);
  return r;
}

// The record laid out in the item, scrolled down by gDefilement pixels.
void PlaceTexte(DialogPtr d) {
  const Rect r = ZoneTexte(d);
  TERec* te = *gTexteAffiche;
  te->port = &d->window.port;
  te->viewRect = r;
  te->destRect.left = r.left;
  te->destRect.right = r.right;
  te->destRect.top = static_cast<int16_t>(r.top - gDefilement);
  TECalText(gTexteAffiche);
}

void DessineTexte(DialogPtr d, int16_t item) {
  Rect r;
  if (gTexteAffiche == nullptr || !GetDialogItemRect(d, item, &r)) return;
  EraseRect(&r);
  DessineCadreCreux(&r);
  PlaceTexte(d);
  const Rect zone = ZoneTexte(d);
  TEUpdate(&zone, gTexteAffiche);
}

ControlHandle Barre(DialogPtr d) {
  int16_t genre = 0;
  Handle h = nullptr;
  Rect r;
  GetDialogItem(d, kDefilement, &genre, &h, &r);
  return reinterpret_cast<ControlHandle>(h);
}

// The arrows move a line, the track a page less a line; the text follows at once.
void ActionDefilement(ControlHandle barre, int16_t part) {
  if (gTexteAffiche == nullptr) return;
  const int32_t ligne = std::max<int32_t>(1, static_cast<int32_t>(TEGetHeight(0, 0, gTexteAffiche)));
  const Rect vue = (*gTexteAffiche)->viewRect;
  const int32_t page = std::max<int32_t>(ligne, vue.bottom - vue.top - ligne);
  int32_t pas = 0;
  if (part == kControlUpButtonPart) pas = -ligne;
  else if (part == kControlDownButtonPart) pas = ligne;
  else if (part == kControlPageUpPart) pas = -page;
  else if (part == kControlPageDownPart) pas = page;
  if (pas != 0) SetControlValue(barre, std::clamp<int32_t>(GetControlValue(barre) + pas, 0, GetControl32BitMaximum(barre)));
  if (GetControlValue(barre) == gDefilement) return;
  gDefilement = GetControlValue(barre);
  DialogPtr d = GetDialogFromWindow((*barre)->ownerWindow);
  if (d != nullptr) DessineTexte(d, kTexte);
}

// The scroll bar's range: the text's height less the visible height.
void PrepareDefilement(DialogPtr d) {
  gDefilement = 0;
  PlaceTexte(d);
  ControlHandle barre = Barre(d);
  if (barre == nullptr) return;
  const int32_t lignes = (*gTexteAffiche)->nLines;
  const int32_t hauteur = lignes > 0 ? static_cast<int32_t>(TEGetHeight(lignes - 1, 0, gTexteAffiche)) : 0;
  const Rect zone = ZoneTexte(d);
  SetControl32BitMaximum(barre, std::max<int32_t>(0, hauteur - (zone.bottom - zone.top)));
  SetControlValue(barre, 0);
  SetControlActionProc(barre, ActionDefilement);
}

}  // namespace

// A modal dialog over the text, scrolled with its scroll bar; the record comes back to the
// caller's port.
void AfficheTexteVisualiseur(TEHandle te, const char* title, int32_t) {
  if (te == nullptr) return;
  ContexteDialogue ctx;
  DialogPtr d = OuvreDialog(kDialogueVisualiseur, 2, 0, 0, 1, &ctx);
  if (d == nullptr) return;
  if (title && title[0]) SetWTitleUTF8(&d->window, title);
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 1);
  PortRecord* portAvant = (*te)->port;
  gTexteAffiche = te;
  PrepareDefilement(d);
  DefAfficheItem(d, kTexte, DessineTexte);
  SelectWindow(&d->window);
  int16_t item = kDialogueRien;
  do {
    DialogueModal(&ctx, &item, nullptr, nullptr);
    if (item == kDialogueRien && ModalDialogCannotBeAnswered(d, nullptr)) break;
    if (item == kDefilement && Barre(d) != nullptr && GetControlValue(Barre(d)) != gDefilement) {
      gDefilement = GetControlValue(Barre(d));
      InvalItem(d, kTexte);
    }
  } while (item != 1 && item != kDialogueAnnule);
  FermeDialog(&ctx);
  gTexteAffiche = nullptr;
  gDefilement = 0;
  (*te)->port = portAvant;
}
