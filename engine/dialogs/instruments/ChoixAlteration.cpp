// The microtonal accidental chooser (dialog 1193): a kind from a pop-up of every kind with its
// picture, and its deviation on a knob.
#include <cstdio>

#include "engine/instruments/Instruments.h"
#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/DessinAlterations.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/Potards.h"
#include "engine/instruments/Alterations.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Microtons.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kDialogueAlteration = 1193;
enum : int16_t { kOK = 1, kAnnuler = 2, kPotard = 3, kApercu = 4, kNom = 5 };

// The drawing callbacks receive just the dialog and the item, so the current kind reaches them
// through this single shared state. It serves one dialog at a time, and ouvert is what guards
// that.
struct EtatChoix {
  int32_t kind = 0;
  bool ouvert = false;
};
EtatChoix gChoix;
void ResetChoix() { gChoix = EtatChoix{}; }
[[maybe_unused]] const bool kChoixReset = RegisterStateReset(StateLayer::kEngine, ResetChoix);

// The kind drawn in the current port at the pen: music font at text size `texte`, zoom 200,
// strokes at `taille`; the port's text, the zoom and the set's size restored.
void DessineKindPort(int32_t kind, float texte, float taille) {
  const float avantTexte = GetPortTextSizeF();
  const int16_t avantFace = GetPortTextFace();
  // This setter and the zoom setter below hand back the former value, which is kept to be put back
  // after the drawing. The size is cut to a whole number here, while the text size itself stays
  // fractional.
  const int16_t jeu = SetTailleJeu(static_cast<int16_t>(texte));
  const int16_t zoom = SetZoomResolution(200);
  TextFontMusique();
  IxelTextSizeF(texte);
  TextFace(0);
  DessineAlteration(kind, taille);
  SetZoomResolution(zoom);
  SetTailleJeu(jeu);
  IxelTextSizeF(avantTexte);
  TextFace(avantFace);
}

void DessineNomAlteration(DialogPtr d, int16_t item) {
  char nom[300];
  NomAlteration(gChoix.kind, true, nom, sizeof nom);
  DessineItemTheme(d, item, nom);
}

void DessineApercuAlteration(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  ForeColor(kWhiteColor);
  PaintRect(&r);
  ForeColor(kBlackColor);
  FrameRect(&r);
  // The pen starts 8 pixels left of the middle: an item spanning 100 to 200 across gives 300 / 2 -
  // 8 = 142.
  IxelMoveToF(static_cast<float>((r.left + r.right) / 2 - 8), static_cast<float>((r.top + r.bottom) / 2));
  DessineKindPort(gChoix.kind, 200.0f, 1.0f);
}

// The kind's 16 x 16 picture of the pop-up.
void IconeKind(MenuRef menu, int16_t item, int32_t kind) {
  PortRecord* image = NewOffscreenPortDisplayScale(16, 16, 32);
  // Without an offscreen port the menu item simply keeps its name and has no picture.
  if (image == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(image);
  const Rect r{0, 0, 16, 16};
  ForeColor(kWhiteColor);
  PaintRect(&r);
  ForeColor(kBlackColor);
  IxelMoveToF(4, 8);
  DessineKindPort(kind, 50.0f, 0.25f);
  // The former port comes back before the offscreen one is disposed, otherwise the current port
  // would be one that no longer exists.
  SetPort(avant);
  SetItemOffscreen(menu, item, image);
  DisposeOffscreenPort(image);
}

// Every kind in list order, the current one marked; the one chosen becomes current with its
// nominal cents on the knob.
void ChoisitKind(DialogPtr d) {
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return;
  const int32_t n = NbAlterations();
  // Menu items count from 1 and the list from 0, hence the i + 1 here and the choix - 1 below. It
  // stays 0 when the current kind is not in the list.
  int16_t courant = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t kind = kListeAlterations[i];
    char nom[300];
    NomAlteration(kind, true, nom, sizeof nom);
    AjouteItemMenu(menu, nom, kind == gChoix.kind);
    IconeKind(menu, static_cast<int16_t>(i + 1), kind);
    if (kind == gChoix.kind) courant = static_cast<int16_t>(i + 1);
  }
  const int16_t choix = TrackPopupTemp(menu, courant);
  DisposePopupTemp(menu);
  // Choosing the current kind again leaves here too, so a deviation already set on the knob is not
  // replaced by the nominal one.
  if (choix <= 0 || choix > n || kListeAlterations[choix - 1] == gChoix.kind) return;
  gChoix.kind = kListeAlterations[choix - 1];
  TournePotard(d, kPotard, CentsAlteration(gChoix.kind));
  InvalItem(d, kNom);
  InvalItem(d, kApercu);
}

}  // namespace

bool ChoisitAlterationMicrotonale(ChoixAlteration* choice) {
  if (choice == nullptr || gChoix.ouvert) return false;
  DialogPtr d = OuvreDialog(kDialogueAlteration);
  if (d == nullptr) return false;
  gChoix = EtatChoix{};
  gChoix.ouvert = true;
  int16_t cents = choice->cents;
  gChoix.kind = choice->kind;
  // A kind of 0, or one the list does not hold, opens the dialog on kind 52 at -50 cents, and the
  // caller's cents are then ignored.
  if (gChoix.kind == 0 || IndexAlteration(gChoix.kind) < 0) {
    gChoix.kind = 52;
    cents = -50;
  }
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  CreePotardItemBornes(d, kPotard, cents, -300, 300);
  DefAfficheItem(d, kNom, DessineNomAlteration);
  DefAfficheItem(d, kApercu, DessineApercuAlteration);
  int16_t item = 0;
  for (;;) {
    item = EtapeDialogue(d);
    if (item == 0 || item == kOK || item == kAnnuler) break;
    if (item == kNom) ChoisitKind(d);
  }
  const bool ok = item == kOK;
  // The caller's choice is written on OK alone. The knob is read while the dialog still exists, so
  // this must stay ahead of FermeDialog.
  if (ok) {
    choice->kind = gChoix.kind;
    choice->cents = GetShortPotardItem(d, kPotard);
  }
  FermeDialog(d);
  // Clearing the state also lowers ouvert, without which each later call would return false at
  // once.
  gChoix = EtatChoix{};
  return ok;
}
