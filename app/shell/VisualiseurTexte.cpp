#include "app/shell/VisualiseurTexte.h"

#include "app/shell/DialoguesApplication.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kTexte = 2;

// Stays across resets: only set while the viewer is open.
TEHandle gTexteAffiche = nullptr;

void DessineTexte(DialogPtr d, int16_t item) {
  Rect r;
  if (gTexteAffiche == nullptr || !GetDialogItemRect(d, item, &r)) return;
  EraseRect(&r);
  DessineCadreCreux(&r);
  InsetRect(&r, 4, 4);
  TERec* te = *gTexteAffiche;
  te->port = &d->window.port;
  te->viewRect = r;
  te->destRect.left = r.left;
  te->destRect.top = r.top;
  te->destRect.right = r.right;
  TECalText(gTexteAffiche);
  TEUpdate(&r, gTexteAffiche);
}

}  // namespace

// Least form: a modal dialog showing the start of the text; the viewer window with its scroll
// bar, copy and print is missing.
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
  DefAfficheItem(d, kTexte, DessineTexte);
  SelectWindow(&d->window);
  int16_t item = kDialogueRien;
  do {
    DialogueModal(&ctx, &item, nullptr, nullptr);
    if (item == kDialogueRien && ModalDialogCannotBeAnswered(d, nullptr)) break;
  } while (item != 1 && item != kDialogueAnnule);
  FermeDialog(&ctx);
  gTexteAffiche = nullptr;
  (*te)->port = portAvant;
}
