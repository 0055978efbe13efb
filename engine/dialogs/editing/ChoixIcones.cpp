/*
 * Lets the user pick one colour icon from a range of resource ids shown in a scrolling grid.
 * ChooseIconDialog collects the ids that exist, then keeps them with the cell height and scroll
 * bar in gChoix, because the drawing procedure receives just a dialog and an item. Drawing and hit
 * testing share the same column and row pitch, so a change to one must be made in the other.
 * gChoix is valid while the dialog runs and is emptied when it closes.
 */
#include "engine/dialogs/editing/ChoixIcones.h"

#include <vector>

#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Fonds.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/resources/IxelResources.h"

namespace {

constexpr int16_t kItemFermer = 1, kItemGrille = 2, kItemBarre = 3;
constexpr int16_t kColonnes = 4, kLargeurCellule = 32, kPasColonne = 40, kMarge = 8;

struct EtatChoixIcone {
  // A cell's number in the grid is an index into this list, in increasing id order.
  std::vector<int16_t> ids;
  int16_t hauteur = 32;
  ControlHandle barre = nullptr;
};
EtatChoixIcone gChoix;
void ResetChoixIcone() { gChoix = EtatChoixIcone{}; }
[[maybe_unused]] const bool kChoixIconeReset = RegisterStateReset(StateLayer::kEngine, ResetChoixIcone);

// The scroll value counts rows of the grid, not pixels; without a bar it is 0.
int32_t Defilement() { return gChoix.barre != nullptr ? GetControlValue(gChoix.barre) : 0; }

}  // namespace

int32_t CelluleIcone(const Rect* item, Point point, int16_t cellHeight, int32_t scroll) {
  // Integer division rounds towards zero, so a point just left of the margin would also give
  // column 0; the separate test on the left edge excludes it. With left at 10, h = 100 gives (100
  // - 18) / 40 = column 2.
  const int32_t colonne = (point.h - item->left - kMarge) / kPasColonne;
  // Right of the fourth column (or left of the first) is no cell.
  if (point.h < item->left + kMarge || colonne >= kColonnes) return -1;
  // With cells 32 high the row pitch is 40: a point 85 below the top in column 2, scrolled by 1,
  // gives 2 + 2 * 4 + 4 = 14. Icons are drawn 4 pixels below the start of their row, so half the
  // gap lies on each side.
  return colonne + (point.v - item->top) / (cellHeight + kMarge) * kColonnes + scroll * kColonnes;
}

void DrawIconGrid(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  EffaceRectFondDialogue(&r);
  FrameRect(&r);
  Rect dedans = r;
  InsetRect(&dedans, 1, 1);
  // A last row that shows only in part is cut at the frame.
  RgnHandle clip = PushClipRect(&dedans);
  const int32_t pas = gChoix.hauteur + kMarge;
  // i runs through the ids from the first visible row, n counts the cells drawn and so gives their
  // place.
  for (size_t i = static_cast<size_t>(Defilement()) * kColonnes, n = 0; i < gChoix.ids.size(); ++i, ++n) {
    const int16_t haut = static_cast<int16_t>(r.top + 4 + static_cast<int32_t>(n / kColonnes) * pas);
    if (haut >= r.bottom) break;
    const int16_t gauche = static_cast<int16_t>(r.left + kMarge + static_cast<int32_t>(n % kColonnes) * kPasColonne);
    const Rect cellule{haut, gauche, static_cast<int16_t>(haut + gChoix.hauteur), static_cast<int16_t>(gauche + kLargeurCellule)};
    if (CIconHandle icone = GetCIcon(gChoix.ids[i])) {
      PlotCIcon(&cellule, icone);
      DisposeCIcon(icone);
    }
    if (Handle h = GetResource(FourCC("cicn"), gChoix.ids[i])) ReleaseResource(h);
  }
  PopClip(clip);
}

int16_t ChooseIconDialog(int16_t resFile, int16_t dialogId, int16_t first, int16_t end, int16_t cellHeight) {
  std::vector<int16_t> ids;
  const int16_t avant = CurResFile();
  // Get1Resource looks in the current file alone, so resFile is made current for the search and
  // the former one is put back before any return.
  UseResFile(resFile);
  for (int32_t id = first; id < end; ++id) {
    if (Handle h = Get1Resource(FourCC("cicn"), static_cast<int16_t>(id))) {
      ids.push_back(static_cast<int16_t>(id));
      ReleaseResource(h);
    }
  }
  UseResFile(avant);
  if (ids.empty()) return -1;
  DialogPtr d = OuvreDialog(dialogId);
  if (d == nullptr) return -1;
  gChoix = EtatChoixIcone{ids, cellHeight > 0 ? cellHeight : static_cast<int16_t>(32), nullptr};
  const int32_t pas = gChoix.hauteur + kMarge;
  Rect grille{};
  GetItemRect(d, kItemGrille, &grille);
  // Rows needed, rounded up, less the whole rows that fit: 30 icons make 8 rows, and a grid 200
  // high with a pitch of 40 shows 5, so the bar goes up to 3.
  const int32_t maximum = (static_cast<int32_t>(ids.size()) + 3) / kColonnes - (grille.bottom - grille.top) / pas;
  gChoix.barre = CreateScrollBarInItem(d, kItemBarre, 0, 0, maximum > 0 ? maximum : 0);
  DefAfficheItemClic(d, kItemGrille, DrawIconGrid, nullptr);
  IxelShowWindow(&d->window);
  int16_t choisi = -1;
  for (;;) {
    const int16_t item = DialogueModal(d);
    if (item == kItemFermer || item <= 0) break;
    Point p{};
    GetMouse(&p);
    if (item == kItemGrille) {
      const int32_t n = CelluleIcone(&grille, p, gChoix.hauteur, Defilement());
      // A click on an empty cell after the last icon leaves the dialog open.
      if (n >= 0 && n < static_cast<int32_t>(gChoix.ids.size())) {
        choisi = gChoix.ids[static_cast<size_t>(n)];
        break;
      }
    } else if (item == kItemBarre) {
      const int32_t ancien = Defilement();
      TraiteClicControle(d, 0, p);
      if (Defilement() != ancien) DrawIconGrid(d, kItemGrille);
    }
  }
  FermeDialog(d);
  gChoix = EtatChoixIcone{};
  return choisi;
}
