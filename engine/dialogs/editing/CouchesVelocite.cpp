/*
 * Edits the velocity layers of an instrument by dragging handles on a plot. EditeCouchesVelocite
 * loads the layers into gCouches, which the drawing procedure reads, and each drag changes that
 * copy; the instrument gets the values only on OK. Handles are numbered along the layers, two for
 * each, and the functions for placing, picking and moving them share that numbering. The plot and
 * its scales must be set by PrepareCouchesVelocite before a handle can be placed.
 */
#include "engine/dialogs/editing/CouchesVelocite.h"

#include <algorithm>
#include <cstdlib>

#include "engine/instruments/Instruments.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/samples/Echantillons.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kItemOK = 1, kItemAnnuler = 2, kItemTrace = 3;
constexpr int16_t kCouchesMax = 4, kEcartPoignee = 7;
constexpr int32_t kNoir = 33, kCyan = 273;
constexpr int16_t kGras = 1;
constexpr int16_t kIconeFixe = 6101, kIconeMobile = 6102, kDemiIcone = 4;  // the handles are 9 x 9
const RGBColor kCouleurs[kCouchesMax] = {
    {0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0xFFFF, 0xFFFF, 0}, {0xFFFF, 0xFFFF, 0xFFFF}};

CouchesVelocite gCouches{};
void ResetCouches() { gCouches = CouchesVelocite{}; }
[[maybe_unused]] const bool kCouchesReset = RegisterStateReset(StateLayer::kEngine, ResetCouches);

// Velocity to pixels from the left edge of the plot; Valeur does the reverse. At 2 pixels a unit,
// 64 lies 128 pixels in.
int16_t X(const CouchesVelocite* c, int32_t v) {
  return static_cast<int16_t>(c->trace.left + static_cast<int32_t>(static_cast<float>(v) * c->echelleX));
}
// Levels grow upwards while window coordinates grow downwards, hence the subtraction from the
// bottom.
int16_t Y(const CouchesVelocite* c, int32_t v) {
  return static_cast<int16_t>(c->trace.bottom - static_cast<int32_t>(static_cast<float>(v) * c->echelleY));
}

// A mouse outside the plot gives the nearest end: 300 pixels at 2 a unit make 150, held to 127. An
// empty plot has a scale of 0, which must not be divided by.
int16_t Valeur(int32_t pixels, float echelle) {
  if (echelle <= 0) return 0;
  return static_cast<int16_t>(std::clamp(static_cast<int32_t>(static_cast<float>(pixels) / echelle), 0, 127));
}

}  // namespace

void PrepareCouchesVelocite(CouchesVelocite* c, const InstrumentRecord* instrument, const Rect* item) {
  *c = CouchesVelocite{};
  c->trace = *item;
  InsetRect(&c->trace, 8, 8);
  // An item 270 wide leaves a plot of 254 after the inset, so 2 pixels a unit.
  c->echelleX = static_cast<float>(c->trace.right - c->trace.left) / 127.0f;
  c->echelleY = static_cast<float>(c->trace.bottom - c->trace.top) / 127.0f;
  c->nb = NbCouchesInstrument(instrument);
  for (int16_t i = 0; i < c->nb; ++i)
    GetParamLayer(instrument, i, &c->bas[i], &c->niveauBas[i], &c->haut[i], &c->niveauHaut[i]);
}

// The first start and the last end are pinned to the plot's edges whatever velocity is stored,
// which matches DeplacePoigneeCouche leaving those two velocities alone.
Point PointPoigneeCouche(const CouchesVelocite* c, int16_t k) {
  const int16_t j = static_cast<int16_t>(k / 2);
  if (k % 2 == 0)
    return Point{Y(c, c->niveauBas[j]), j == 0 ? c->trace.left : X(c, c->bas[j])};
  return Point{Y(c, c->niveauHaut[j]), j == c->nb - 1 ? c->trace.right : X(c, c->haut[j])};
}

int16_t ChoisitPoigneeCouche(const CouchesVelocite* c, Point p) {
  // Larger than the gap between two handle numbers, so for handles on the same side of the click
  // distance counts before the number. With two layers s is 6: handles 1 and 2 on one point, 3
  // pixels left of the click, score 17 and 16 and the later wins; 3 pixels right of it they score
  // 19 and 20 and the earlier wins. Touching handles can thus be pulled apart, as each can move
  // only away from the other.
  const int32_t s = 2 * c->nb + 2;
  int16_t choisie = -1;
  int32_t meilleur = 0;
  for (int16_t k = 0; k < 2 * c->nb; ++k) {
    const Point q = PointPoigneeCouche(c, k);
    const int32_t dx = std::abs(p.h - q.h), dy = std::abs(p.v - q.v);
    if (dx > kEcartPoignee || dy > kEcartPoignee) continue;
    // Of two handles on one point, a click right of it takes the later one.
    const int32_t score = (dx + dy) * s + (q.h < p.h ? -k : k);
    if (choisie < 0 || score < meilleur) {
      choisie = k;
      meilleur = score;
    }
  }
  return choisie;
}

void DeplacePoigneeCouche(CouchesVelocite* c, int16_t k, Point p) {
  const int16_t a = static_cast<int16_t>(k / 2);
  if (a < 0 || a >= c->nb) return;
  const int16_t v = Valeur(c->trace.bottom - p.v, c->echelleY);
  int16_t w = Valeur(p.h - c->trace.left, c->echelleX);
  if (k % 2 == 1) {
    c->niveauHaut[a] = v;
    if (a == c->nb - 1) return;  // the last layer ends at 127
    // The end is held first by the next layer's start, then by its own start, which has the last
    // word. For a layer from 20 to 60 with the next at 70, a drag to 90 stops at 70 and a drag to
    // 5 stops at 20.
    w = std::min(w, c->bas[a + 1]);
    c->haut[a] = std::max(c->bas[a], w);
  } else {
    c->niveauBas[a] = v;
    if (a == 0) return;  // the first layer starts at 0
    w = std::max(w, c->haut[a - 1]);
    // The mirror case: not before the previous layer's end, nor past the layer's own end.
    c->bas[a] = std::min(c->haut[a], w);
  }
}

void DessinePoigneeCouche(int16_t x, int16_t y, bool movable) {
  // The right and bottom of a Rect are excluded, so the extra 1 makes 9 pixels with (x, y) in the
  // middle.
  const Rect r{static_cast<int16_t>(y - kDemiIcone), static_cast<int16_t>(x - kDemiIcone),
               static_cast<int16_t>(y + kDemiIcone + 1), static_cast<int16_t>(x + kDemiIcone + 1)};
  DessinePicture(&r, movable ? kIconeMobile : kIconeFixe, false);
}

void DessineCouchesVelocite(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  // Pen and foreground colour are saved and restored, while the text settings go back to fixed
  // values at the end.
  PenState pen{};
  GetPenState(&pen);
  RGBColor avant{};
  GetForeColor(&avant);
  RgnHandle clip = PushClipRect(&r);
  DessineFondGraphe(&r);
  const CouchesVelocite* c = &gCouches;
  TextFont(13);
  TextFace(kGras);
  TextSize(14);
  for (int16_t i = 0; i < c->nb; ++i) {
    const Rect carre{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2 + 16 * i),
                     static_cast<int16_t>(r.top + 16), static_cast<int16_t>(r.left + 16 + 16 * i)};
    RGBForeColor(&kCouleurs[i]);
    PaintRect(&carre);
    ForeColor(kNoir);
    MoveTo(static_cast<int16_t>((carre.left + carre.right) / 2 - 4), static_cast<int16_t>(carre.bottom - 2));
    IxelDrawChar(static_cast<int16_t>('1' + i));
  }
  for (int16_t j = 0; j < c->nb; ++j) {
    const Point debut = PointPoigneeCouche(c, static_cast<int16_t>(2 * j));
    const Point fin = PointPoigneeCouche(c, static_cast<int16_t>(2 * j + 1));
    PenSize(4, 4);
    RGBForeColor(&kCouleurs[j]);
    MoveTo(debut.h, debut.v);
    LineTo(fin.h, fin.v);
    if (j + 1 < c->nb) {
      const Point suivant = PointPoigneeCouche(c, static_cast<int16_t>(2 * j + 2));
      PenSize(1, 1);
      ForeColor(kCyan);
      MoveTo(fin.h, fin.v);
      LineTo(suivant.h, suivant.v);
    }
  }
  // Handles come in a last pass so that no segment covers them.
  for (int16_t k = 0; k < 2 * c->nb; ++k) {
    const Point q = PointPoigneeCouche(c, k);
    // The two outer handles get the fixed icon because their velocity cannot change; their level
    // can still be dragged.
    DessinePoigneeCouche(q.h, q.v, k != 0 && k != 2 * c->nb - 1);
  }
  PopClip(clip);
  TextFont(0);
  TextFace(0);
  TextSize(12);
  RGBForeColor(&avant);
  SetPenState(&pen);
}

bool EditeCouchesVelocite(InstrumentRecord* instrument) {
  if (instrument == nullptr) return false;
  // This works on the instrument itself before the dialog opens, so a cancel does not take the
  // sorting back.
  TrieEchantillonsInstrument(instrument);
  DialogPtr d = OuvreDialog(kDialogueCouchesVelocite);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  Rect item{};
  GetItemRect(d, kItemTrace, &item);
  PrepareCouchesVelocite(&gCouches, instrument, &item);
  DefAfficheItemClic(d, kItemTrace, DessineCouchesVelocite, nullptr);
  int16_t choix = 0;
  do {
    choix = DialogueModal(d);
    // In a do loop, continue goes to the test at the end, so OK and Cancel leave the loop from
    // here.
    if (choix != kItemTrace) continue;
    Point p{};
    GetMouse(&p);
    // The handle is chosen once for the whole drag, so passing over another one does not switch to
    // it.
    const int16_t k = ChoisitPoigneeCouche(&gCouches, p);
    if (k < 0) continue;
    Point dernier = p;
    while (StillDownWait(&p)) {
      if (p.h == dernier.h && p.v == dernier.v) continue;
      dernier = p;
      DeplacePoigneeCouche(&gCouches, k, p);
      DessineItemDialogue(d, kItemTrace);
    }
  } while (choix != kItemOK && choix != kItemAnnuler && choix > 0);
  const bool ok = choix == kItemOK;
  if (ok)
    for (int16_t i = 0; i < gCouches.nb; ++i)
      SetParamLayer(instrument, i, gCouches.bas[i], gCouches.niveauBas[i], gCouches.haut[i], gCouches.niveauHaut[i]);
  FermeDialog(d);
  gCouches = CouchesVelocite{};
  return ok;
}
