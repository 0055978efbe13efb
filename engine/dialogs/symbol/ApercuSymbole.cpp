/*
 * Draws the preview of the symbol or staff setting being edited by lending the edited copies to
 * the real staff. DessineApercuSymbole puts the copies in place, recomputes the score, opens a
 * view on the dialog item, draws the staff and then puts the originals back. DebutApercuPortee and
 * FinApercuPortee form a pair around the drawing: the first saves port, clip, zoom and staff frame
 * in gVue, the second restores them. gVue has room for one view, so a second opening first closes
 * the one still open.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/links/ScoreLinks.h"
#include "engine/dialogs/symbol/OngletsSymbole.h"
#include "engine/dialogs/symbol/ReglagesSymbole.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Zoom.h"
#include "engine/links/DessinLiaisons.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kNoire = 40320;
constexpr int16_t kLargeurMinimale = 3000;

// Kept between DebutApercuPortee and FinApercuPortee.
struct Vue {
  GrafPtr port = nullptr;
  // Result of PushClipRect, owned here until PopClip takes it back or ResetVue disposes of it.
  RgnHandle clip = nullptr;
  PorteeHandle staff = nullptr;
  // The staff's own frame, overwritten for the duration of the view and meaningful only when staff
  // is not null.
  Rect frame{};
  int16_t zoom = 0;
  bool ouverte = false;
};
Vue gVue;
// Drops the view without touching the port, the zoom or the staff; only FinApercuPortee restores
// those.
void ResetVue() {
  if (gVue.clip != nullptr) DisposeRgn(gVue.clip);
  gVue = Vue{};
}
[[maybe_unused]] const bool kResetVue = RegisterStateReset(StateLayer::kEngine, ResetVue);

// Clamps before narrowing so that a large coordinate cannot wrap to the opposite sign: 40000
// becomes 32000, not -25536.
int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32000, 32000)); }

// The width setting of measure m (its scale), 0 outside the table.
int16_t LargeurBrute(PartitionHandle score, int32_t m) {
  // The table pointer and the index are both tested before the handle is read, so a score without
  // a measure table gives 0.
  if ((*score)->measureTables[0] == nullptr || m < 0 || m >= (*score)->measureTableCount) return 0;
  return HandleData<MesureRecord>((*score)->measureTables[0])[m].Scale;
}

}  // namespace

void DebutApercuPortee(DialogPtr dialog, int16_t item, PartitionHandle, PorteeHandle staff, Rect* out, int16_t scale) {
  // Without this, the port and frame saved below would be those of the preview still open, and the
  // real ones would be lost.
  if (gVue.ouverte) FinApercuPortee(nullptr);
  const int16_t echelle = std::max<int16_t>(scale, 1);
  GetPort(&gVue.port);
  SetPort(reinterpret_cast<GrafPtr>(&dialog->window));
  Rect r{};
  GetItemRect(dialog, item, &r);
  // The rectangle grows by the same factor as the resolution set below: at scale 2 an item 100
  // wide becomes 200 wide and is drawn at 144.
  r = Rect{C16(r.top * echelle), C16(r.left * echelle), C16(r.bottom * echelle), C16(r.right * echelle)};
  gVue.clip = PushClipRect(&r);
  gVue.zoom = SetZoomResolution(static_cast<int16_t>(72 * echelle));
  gVue.ouverte = true;
  gVue.staff = staff;
  if (out != nullptr) *out = r;
  // The view is already open here, so the caller has to close it even when it passed no staff.
  if (staff == nullptr) return;
  gVue.frame = (*staff)->frame;
  // The staff centred in the item.
  const int32_t h = std::max<int32_t>((*staff)->hauteurPortee, 1);
  // Half of the spare height goes above the staff: in an item from 100 to 200 a staff 40 high
  // starts at 130. A staff taller than the item gets a top above it and overflows equally on both
  // sides.
  const int32_t top = r.top + (r.bottom - r.top - h) / 2;
  (*staff)->frame = Rect{C16(top), r.left, C16(top + h), r.right};
}

void FinApercuPortee(PartitionHandle) {
  if (!gVue.ouverte) return;
  if (gVue.staff != nullptr) (*gVue.staff)->frame = gVue.frame;
  SetZoomResolution(gVue.zoom);
  // The clip is popped while the port set at the opening is still current; the previous port comes
  // back only afterwards.
  PopClip(gVue.clip);
  gVue.clip = nullptr;
  SetPort(gVue.port);
  gVue = Vue{};
}

// Opens the view at scale 1, then shifts the centred staff vertically if the edited symbol would
// fall outside the item or too near its edge. The caller closes it with FinApercu.
void PrepareVueApercu(DialogPtr dialog, int16_t item, PartitionHandle score, PorteeHandle staff, Rect* out) {
  Rect r{};
  DebutApercuPortee(dialog, item, score, staff, &r, 1);
  if (out != nullptr) *out = r;
  if (staff == nullptr) return;
  // Moved so that the edited symbol shows.
  const EtatReglagesSymbole* e = GetEtatReglagesSymbole();
  // The shift applies only when this staff is the one being edited and the symbol index is still
  // within it.
  if (e->portee == staff && e->symbole >= 0 && e->symbole < NbSymboles(staff)) {
    const int32_t y = GetYSymboleEcran(staff, e->symbole);
    int32_t top = (*staff)->frame.top;
    // Keeps 8 pixels of margin: with r.top at 100 and the symbol at 95, the staff moves down by 13
    // and the symbol lands at 108.
    if (y < r.top + 8) top += r.top + 8 - y;
    else if (y > r.bottom - 8) top -= y - (r.bottom - 8);
    (*staff)->frame = Rect{C16(top), r.left, C16(top + (*staff)->frame.bottom - (*staff)->frame.top), r.right};
  }
}

void FinApercu() {
  if (!gVue.ouverte) return;
  // The dialog's port, still current, gets back the interface font.
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  FinApercuPortee(nullptr);
}

// Nothing may return between the first replacement of a record and the restoring lines at the end,
// or the edited copy would stay in the score.
void DessineApercuSymbole(DialogPtr dialog, int16_t item) {
  EtatReglagesSymbole* e = GetEtatReglagesSymbole();
  PorteeHandle staff = e->portee;
  PartitionHandle score = e->partition;
  if (staff == nullptr || score == nullptr) return;
  const int32_t n = e->symbole;
  // Either a symbol or a setting is replaced, never both: this needs modeReglages off, the setting
  // case needs it on. When neither holds, the staff is drawn from time 0 as it stands.
  const bool symbole = !e->modeReglages && n >= 0 && n < NbSymboles(staff);
  // The working copies take the symbol's (or the entry's) place while the staff draws.
  EvenementRecord garde{};
  PorteeDescription reglageGarde{};
  PorteeDescription* reglages =
      (*staff)->settings != nullptr ? HandleData<PorteeDescription>((*staff)->settings) : nullptr;
  const bool reglage = e->modeReglages && reglages != nullptr && e->indexReglage >= 0 &&
                       e->indexReglage < (*staff)->settingsCount;
  // Stays -1 when the edited object is empty or no slot could be had; the copies then carry -1 as
  // their object slot and nothing is freed at the end.
  int16_t slot = -1;
  if (EstObjetUtilise(&e->objet)) {
    slot = AjouteObjetPortee(staff);
    if (slot >= 0) {
      SetObjetPortee(staff, slot, &e->objet);
      GetSlotPortee(staff, slot)->libre = 0;
      GetSlotPortee(staff, slot)->proprietaire = n;
    }
  }
  int32_t reference = 0;
  if (symbole) {
    garde = Evts(staff)[n];
    EvenementRecord copie = e->copie;
    copie.objectSlot = slot;
    Evts(staff)[n] = copie;
    const int32_t m = std::max(0, GetMesureEvenement(staff, n));
    if (copie.duration <= kNoire - 1 && LargeurBrute(score, m) < kLargeurMinimale) {
      SetLargeurMesureBrute(score, static_cast<int16_t>(m), kLargeurMinimale);
      InvalideCalculsPartition(score, 7);
    }
    reference = GetDebutEvenement(staff, n);
  } else if (reglage) {
    reglageGarde = reglages[e->indexReglage];
    PorteeDescription copie = e->reglage;
    copie.objectSlot = slot;
    reglages[e->indexReglage] = copie;
    // The measure comes from the edited copy, not from the stored entry, so the preview follows a
    // change of measure.
    reference = GetTempsDebutMesure(score, e->reglage.measure);
  }
  // Positions are read only after this call, since the lines below convert between times and x
  // with the copies in place.
  RecalculePartition(score, 7);
  Rect r{};
  PrepareVueApercu(dialog, item, score, staff, &r);
  const int32_t largeur = r.right - r.left;
  // Puts the reference in the middle of the item: at x 500 in an item 300 wide, drawing starts
  // from x 350. Near the start of the score the left edge stops at 0.
  const int32_t gauche = std::max(0, GetXOfTemps(score, reference) - largeur / 2);
  const int32_t debut = std::max(0, GetTempsOfX(score, gauche));
  // The extra unit and the lower bound keep the time range from being empty.
  const int32_t fin = std::max(debut + 1, GetTempsOfX(score, gauche + largeur) + 1);
  RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&blanc);
  EraseRect(&r);
  // The red cross is painted before the staff, so the notation is drawn over it and stays
  // readable.
  if (symbole) {
    RGBColor rouge{65535, 0, 0};
    RGBForeColor(&rouge);
    // Where the staff draws the symbol: its x from the first time drawn, after the header.
    const int32_t x = r.left + (*score)->widestHeader + GetXEvenement(staff, n) - GetXOfTemps(score, debut);
    const int32_t y = GetYSymboleEcran(staff, n);
    Rect barre{r.top, C16(x), r.bottom, C16(x + 2)};
    PaintRect(&barre);
    Rect ligne{C16(y + 1), r.left, C16(y + 3), r.right};
    PaintRect(&ligne);
    ForeColor(kBlackColor);
  }
  CalculeLiensGroupePortee(staff);
  DessinePortee(staff, &r, debut, fin, 0, 1, 1, 1, 0);
  DessineLiaisonsEnAttente(score);
  ForeColor(kBlackColor);
  FrameRect(&r);
  TextFont(3);
  TextSize(10);
  PaletteForeColor(249);
  MoveToDrawCString(C16(r.left + 4), C16(r.top + 12), (*staff)->name);
  char numero[16];
  std::snprintf(numero, sizeof numero, "%d", static_cast<int>(GetMesureAtTemps(score, reference) + 1));
  MoveToDrawCString(C16(r.left + 4), C16(r.top + 24), numero);
  ForeColor(kBlackColor);
  FinApercu();
  // The whole record goes back, including its own object slot, before the temporary slot is
  // released; no record put in place here still refers to it by then.
  if (symbole) Evts(staff)[n] = garde;
  if (reglage) reglages[e->indexReglage] = reglageGarde;
  if (slot >= 0) MarqueObjetLibre(staff, slot);
}
