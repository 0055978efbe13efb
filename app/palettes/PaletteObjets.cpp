// The objects palette ("Divers", 6006): tools that place objects on the staves. Its effect tool
// (item 8) makes a click on empty staff space place an effect object and open its editor.
#include <cstdint>

#include "app/palettes/ListePalettes.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "engine/drawing/Drawing.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int16_t kIdObjets = 6006;
constexpr int16_t kItemEffet = 8;
constexpr int16_t kAideEffet = 49;

struct EtatObjets {
  int16_t outil = 0;  // the chosen item, 0 none
};
EtatObjets gObjets;
void ResetEtatObjets() { gObjets = EtatObjets{}; }
[[maybe_unused]] const bool kEtatObjetsReset = RegisterStateReset(StateLayer::kUpper, ResetEtatObjets);

// Items 2 to 9: text, diagram, graphic, line, slur, beam, effect, free object.
const char* const kLibelles[8] = {"T", "Dg", "Gr", "/", "(", "=", "FX", "Ob"};

void DessineItemObjets(DialogPtr d, int16_t item) {
  if (item < 2 || item > 9) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  const bool choisi = gObjets.outil == item;
  EraseRect(&r);
  Rect face = r;
  InsetRect(&face, 2, 2);
  FrameRect(&face);
  TextFont(GetInterfaceFontNum());
  TextSize(static_cast<int16_t>(12 * ZoomPaletteFenetre(d) / 100));
  TextFace(1);
  const char* t = kLibelles[item - 2];
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - CStringWidth(t)) / 2), static_cast<int16_t>((r.top + r.bottom) / 2 + 5), t);
  TextFace(0);
  if (choisi) InvertRect(&face);
  // The other object tools wait on their own palettes' work.
  if (item != kItemEffet) GriseRect(&r);
}

void OuvreObjets(DialogPtr d) { InstalleDessinItemsPalette(d, 2, 9, DessineItemObjets); }

void ClicObjets(DialogPtr, int16_t item) {
  if (item != kItemEffet) return;
  const int16_t avant = gObjets.outil;
  if (avant == item) {
    gObjets.outil = 0;
    RedessineItemPalette(kIdObjets, item);
    return;
  }
  ReprendModeInsertion();
  gObjets.outil = item;
  SetModeEditionCourant(1);
  RedessineItemPalette(kIdObjets, item);
}

void AideObjets(DialogPtr, int16_t item) {
  if (item == kItemEffet) AfficheAideItem(kAideEffet);
}

bool ChoixObjetsActif(int16_t) { return gObjets.outil != 0; }
int16_t EtatItemObjets(int16_t item) { return gObjets.outil == item ? 1 : 0; }

}  // namespace

// Least form: the objects palette offers its effect tool alone; the text, diagram, graphic,
//   line, link and free-object tools are drawn dimmed and do nothing.
void InstallePaletteObjets() {
  CreePalette(kIdObjets, "Divers", 1, 1, 0, 1, 1, OuvreObjets, nullptr, nullptr, nullptr, ClicObjets, AideObjets, nullptr,
              nullptr, ChoixObjetsActif, EtatItemObjets);
}

bool IsOutilEffetChoisi() { return gObjets.outil == kItemEffet; }

void ResetPaletteObjets() {
  const int16_t avant = gObjets.outil;
  gObjets.outil = 0;
  if (avant != 0) RedessineItemPalette(kIdObjets, avant);
}
