/*
 * Lets the user choose a staff's visible lines, its marked line range, its knob values and its
 * beaming mode on a small preview score. Clicks and buttons change the preview's staff, and each
 * redraw first reads the knobs into it, so the picture follows the settings. The real staff is
 * written on OK alone, when the edited fields are copied over from the preview. The preview lives
 * in one global, which must be null for the dialog to open and is freed before it closes. Drawing
 * and click handling share the same rectangle functions, so that a click hits what is seen.
 */
#include "engine/dialogs/editing/LignesPortee.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/links/LigaturesAuto.h"
#include "engine/score/Evenements.h"
#include "engine/score/Ornements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPenColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"

namespace {
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemApercu = 3,
  kItemLignes04 = 4,
  kItemLigne2Etroite = 5,
  kItemLigne2Large = 6,
  kItemPotard1 = 7,
  kItemCase1 = 8,
  kItemCase3 = 9,
  kItemPotard2 = 10,
  kItemPotard3 = 11,
  kItemPotard4 = 12,
  kItemLigature0 = 13,
  kItemLigature2 = 14,
  kItemLigature1 = 15,
  kItemPotard5 = 16,
  kItemCase2 = 17,
};

constexpr int16_t kBaseApercu = 120;
constexpr int16_t kEcartDefaut = 8;  // line spacing while the staff kind gives none

// The one preview score, owned by this code. Non-null means a dialog is open, and a second one is
// then refused.
PartitionHandle gApercu = nullptr;
void ResetApercuLignes() {
  if (gApercu != nullptr) LiberePartition(gApercu);
  gApercu = nullptr;
}
[[maybe_unused]] const bool kApercuLignesReset = RegisterStateReset(StateLayer::kEngine, ResetApercuLignes);

// The staff keeps the marked line range and knob 1 in its tablature-mark values.
int16_t& PremiereLigne(PorteeHandle p) { return (*p)->tabMarkA; }
int16_t& DerniereLigne(PorteeHandle p) { return (*p)->tabMarkB; }
int16_t& Potard1(PorteeHandle p) { return (*p)->tabMarkC; }

// Null without a preview or when it has no staff. Callers ask again for the staff instead of
// keeping a handle for the dialog's whole life.
PorteeHandle PorteeApercu() {
  if (gApercu == nullptr || (*gApercu)->staffCount < 1) return nullptr;
  return (*gApercu)->staves[0];
}

// The preview staff's line spacing (drawn at zoom 72): its own, else its music size's.
int16_t Ecart(PorteeHandle staff) {
  int16_t e = staff ? (*staff)->lineSpacing : 0;
  if (e <= 0 && staff != nullptr) e = static_cast<int16_t>(std::lround(EchelleModelePortee(staff)));
  return e > 0 ? e : kEcartDefaut;
}

// Holds a line number between low and high, both included.
int16_t Borne(int32_t line, int32_t low, int32_t high) {
  return static_cast<int16_t>(line < low ? low : line > high ? high : line);
}

// Brings the five knob values into the staff. The last four are stored in bytes, which is why
// their knobs are created with a range of 0 to 255.
void LitPotards(DialogPtr d, PorteeHandle p) {
  Potard1(p) = GetShortPotardItem(d, kItemPotard1);
  (*p)->tabMarkSizes[0] = static_cast<uint8_t>(GetShortPotardItem(d, kItemPotard2));
  (*p)->tabMarkSizes[1] = static_cast<uint8_t>(GetShortPotardItem(d, kItemPotard3));
  (*p)->tabMarkSizes[2] = static_cast<uint8_t>(GetShortPotardItem(d, kItemPotard4));
  (*p)->tabMarkSizes[3] = static_cast<uint8_t>(GetShortPotardItem(d, kItemPotard5));
}

void Preselection(PorteeHandle p, int16_t premiere, int16_t derniere, int16_t deLigne, int16_t aLigne) {
  for (int16_t l = -5; l <= 10; l++) SetLigneVisiblePortee(p, l, false);
  for (int16_t l = deLigne; l <= aLigne; l++) SetLigneVisiblePortee(p, l, true);
  PremiereLigne(p) = premiere;
  DerniereLigne(p) = derniere;
}

// Follows a marker while the button is held.
void SuitMarqueur(PorteeHandle p, bool premier, int16_t base) {
  int16_t ecart = Ecart(p);
  SetCurseurNum(53);
  Point souris;
  while (StillDownWait(&souris)) {
    int16_t ligne = static_cast<int16_t>((base - souris.v) / ecart);
    if (premier) {
      // The first marker stops at 9 and the last starts at -4, which leaves room for the two to
      // stay at least one line apart within -5 to 10.
      PremiereLigne(p) = Borne(ligne, -5, 9);
      // A marker dragged onto or past the other pushes it ahead: the first moved to 6 while the
      // last is at 4 puts the last at 7.
      if (DerniereLigne(p) <= PremiereLigne(p)) DerniereLigne(p) = static_cast<int16_t>(PremiereLigne(p) + 1);
    } else {
      DerniereLigne(p) = Borne(ligne, -4, 10);
      if (DerniereLigne(p) <= PremiereLigne(p)) PremiereLigne(p) = static_cast<int16_t>(DerniereLigne(p) - 1);
    }
  }
  SetCurseurNum(40);
}

// Tries the 16 line toggles, then the first marker, then the last. The first rectangle hit takes
// the click; the dialog loop redraws afterwards.
void CliqueApercu(DialogPtr d, PorteeHandle p) {
  Rect item;
  GetItemRect(d, kItemApercu, &item);
  Point souris;
  GetMouse(&souris);
  int16_t base = (*p)->baseLine, ecart = Ecart(p);
  for (int16_t i = 0; i < 16; i++) {
    Rect r;
    GetRectBoutonLigne(&item, base, ecart, i, &r);
    if (PtInRect(souris, &r)) {
      (*p)->lineVisible[i] = (*p)->lineVisible[i] ? 0 : 1;
      return;
    }
  }
  Rect zone;
  GetRectMarqueurLigne(&item, base, ecart, PremiereLigne(p), &zone);
  if (PtInRect(souris, &zone)) {
    SuitMarqueur(p, true, static_cast<int16_t>(item.top + base));
    return;
  }
  GetRectMarqueurLigne(&item, base, ecart, DerniereLigne(p), &zone);
  if (PtInRect(souris, &zone)) SuitMarqueur(p, false, static_cast<int16_t>(item.top + base));
}

void AjouteNote(PorteeHandle p, int32_t temps, int32_t pitch, int32_t duree, uint8_t flags) {
  EvenementRecord ev;
  // The pitch is held within 0 to 127, since the sample notes are placed relative to the clef and
  // could otherwise leave the range.
  InitSymbole(&ev, pitch < 0 ? 0 : pitch > 127 ? 127 : pitch, duree);
  ev.flags = flags;
  InsereSymboleAuTemps(p, &ev, temps, true, true, 1);
}

// Builds the one-staff sample score with the staff's kind, opening clef, visible lines and
// markers. On failure the global stays null, so the dialog can be tried again.
bool CreeApercu(PorteeHandle staff) {
  ClefRecord clef;
  GetClefPortee(staff, 0, &clef);
  PartitionHandle apercu = NouvellePartition(nullptr);
  if (apercu == nullptr) return false;
  (*apercu)->resolutionH = 72;
  (*apercu)->engraverSettings.actif = 0;
  (*apercu)->measureTableCount = 0;
  (*apercu)->viewScale = 1.0f;
  PorteeHandle p = CreePorteeAvecClef(apercu, (*staff)->kind, 1, true);
  if (p == nullptr) {
    LiberePartition(apercu);
    return false;
  }
  // Published only once the staff exists; before this point a failure frees the local score
  // itself.
  gApercu = apercu;
  (*p)->staffHeight = 108;
  SetClefPartition(apercu, &clef, false);
  std::memcpy((*p)->lineVisible, (*staff)->lineVisible, sizeof (*p)->lineVisible);
  RecalculePortees(apercu);
  (*apercu)->widestHeader = 0;

  // The notes are placed from the clef's reference note, from 17 semitones below it to 33 above (h
  // + 50), so that they spread over low and high lines whatever the clef.
  int32_t h = GetNoteRefPortee(p, 0) - 17;
  // Times are in ticks, 40320 to a quarter note: these are sixteenths of 10080, and the last note
  // is half as long. The first starts at 10080, one sixteenth into the measure.
  AjouteNote(p, 10080, h, 10080, EvtLigature);
  AjouteAppogiature(p, 0, 0, -4, 0, false, 0);
  AjouteAppogiature(p, 0, 0, -2, 0, false, 0);
  AjouteNote(p, 20160, h + 3, 10080, EvtLigature);
  AjouteNote(p, 30240, h + 6, 10080, 0);
  AjouteNote(p, 40320, h + 22, 10080, EvtLigature | EvtHampeBas);
  AjouteNote(p, 50400, h + 36, 10080, 0);
  AjouteNote(p, 60480, h + 50, 5040, 0);
  SetLargeurMesureBrute(apercu, 0, 2500);
  // Cached results are dropped before the recalculation, so that it takes the new notes and the
  // measure width into account.
  InvalideCalculsPartition(apercu, 5);
  RecalculePartition(apercu, 5);

  // The staff is fetched again after the recalculation, and the fixed base line is written last so
  // that this pass cannot replace it.
  p = PorteeApercu();
  (*p)->baseLine = kBaseApercu;
  (*p)->layoutTrailing = kBaseApercu;
  PremiereLigne(p) = PremiereLigne(staff);
  DerniereLigne(p) = DerniereLigne(staff);
  Potard1(p) = Potard1(staff);
  return true;
}

// Copies just the settings this dialog edits. The preview's notes, clef, height and base line must
// not reach the real staff.
void CopieReglages(PorteeHandle de, PorteeHandle vers) {
  std::memcpy((*vers)->lineVisible, (*de)->lineVisible, sizeof (*vers)->lineVisible);
  PremiereLigne(vers) = PremiereLigne(de);
  DerniereLigne(vers) = DerniereLigne(de);
  Potard1(vers) = Potard1(de);
  std::memcpy((*vers)->tabMarkSizes, (*de)->tabMarkSizes, sizeof (*vers)->tabMarkSizes);
  (*vers)->lineCheck1 = (*de)->lineCheck1;
  (*vers)->lineCheck2 = (*de)->lineCheck2;
  (*vers)->lineCheck3 = (*de)->lineCheck3;
  (*vers)->beamingMode = (*de)->beamingMode;
}
}  // namespace

void GetRectBoutonLigne(const Rect* item, int16_t base, int16_t spacing, int16_t i, Rect* out) {
  int16_t y = static_cast<int16_t>(item->top + base + (5 - i) * spacing);
  // At least one pixel each way, so a spacing of 1 still leaves a box that can be drawn and
  // clicked.
  int16_t h = static_cast<int16_t>(spacing / 2 > 1 ? spacing / 2 : 1);
  *out = Rect{static_cast<int16_t>(y - h), static_cast<int16_t>(item->right - 16),
              static_cast<int16_t>(y + h), static_cast<int16_t>(item->right - 4)};
}

void GetRectMarqueurLigne(const Rect* item, int16_t base, int16_t spacing, int16_t line, Rect* out) {
  Rect bouton;
  // A marker shares the height of its line's toggle and stands 16 pixels to its left; line + 5
  // turns the line number into the toggle's index.
  GetRectBoutonLigne(item, base, spacing, static_cast<int16_t>(line + 5), &bouton);
  *out = Rect{bouton.top, static_cast<int16_t>(bouton.left - 32), bouton.bottom,
              static_cast<int16_t>(bouton.left - 16)};
}

PartitionHandle GetPartitionApercuLignes() { return gApercu; }

void DessineApercuLignes(DialogPtr dialog, int16_t) {
  PorteeHandle p = PorteeApercu();
  // The procedure is attached to the item before the preview is built, so a draw without a preview
  // has to do nothing.
  if (p == nullptr) return;
  Rect item;
  GetItemRect(dialog, kItemApercu, &item);
  int32_t zoom = GetZoomResolution();
  // The preview is drawn at zoom 72 whatever the score's own zoom, which is put back at the end.
  SetZoomResolution(72);
  EraseRect(&item);
  (*p)->frame = item;
  // The knobs are read at each draw, which lets the same procedure serve as their action.
  LitPotards(dialog, p);
  DessinePortee(p, &item, 0, 268435455, 0, 0, 0, 0, 0);
  int16_t base = (*p)->baseLine, ecart = Ecart(p);
  for (int16_t i = 0; i < 16; i++) {
    Rect r;
    GetRectBoutonLigne(&item, base, ecart, i, &r);
    IxelDrawLogAppend("BoutonLigne %d %s", i - 5, (*p)->lineVisible[i] ? "on" : "off");
    if ((*p)->lineVisible[i]) PaintRect(&r);
    else FrameRect(&r);
  }
  RGBColor gris{0xC000, 0xC000, 0xC000};
  RGBForeColor(&gris);
  for (int16_t ligne : {PremiereLigne(p), DerniereLigne(p)}) {
    Rect zone;
    GetRectMarqueurLigne(&item, base, ecart, ligne, &zone);
    FrameRect(&zone);
  }
  ForeColor(kBlackColor);
  FrameRect(&item);
  SetZoomResolution(zoom);
}

bool DialogueLignesPortee(PorteeHandle staff) {
  // Refuses a second dialog while a preview exists, since both would share the global and the
  // first would lose its score.
  if (staff == nullptr || gApercu != nullptr) return false;
  DialogPtr d = OuvreDialog(1140);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  AjouteTexteAuTitre(d, (*staff)->name);
  DefAfficheItem(d, kItemApercu, DessineApercuLignes);
  if (!CreeApercu(staff)) {
    FermeDialog(d);
    return false;
  }
  PorteeHandle p = PorteeApercu();
  CreePotardItemBornes(d, kItemPotard1, Potard1(staff), 0, 32767);
  CreePotardItemBornes(d, kItemPotard2, (*staff)->tabMarkSizes[0], 0, 255);
  CreePotardItemBornes(d, kItemPotard3, (*staff)->tabMarkSizes[1], 0, 255);
  CreePotardItemBornes(d, kItemPotard4, (*staff)->tabMarkSizes[2], 0, 255);
  CreePotardItemBornes(d, kItemPotard5, (*staff)->tabMarkSizes[3], 0, 255);
  for (int16_t k : {kItemPotard1, kItemPotard2, kItemPotard3, kItemPotard4, kItemPotard5})
    SetActionItem(d, k, DessineApercuLignes);
  SetValItem(d, kItemCase1, (*staff)->lineCheck1);
  SetValItem(d, kItemCase2, (*staff)->lineCheck2);
  SetValItem(d, kItemCase3, (*staff)->lineCheck3);
  // The knobs now hold the staff's values; reading them back gives the preview its four byte
  // settings, which its creation did not copy.
  LitPotards(d, p);
  (*p)->lineCheck1 = (*staff)->lineCheck1;
  (*p)->lineCheck2 = (*staff)->lineCheck2;
  (*p)->lineCheck3 = (*staff)->lineCheck3;
  (*p)->beamingMode = (*staff)->beamingMode;
  // The buttons do not follow the numeric order: items 13, 14 and 15 stand for modes 0, 2 and 1.
  // Any mode other than 1 or 2 selects the first.
  int16_t radio = (*staff)->beamingMode == 2 ? kItemLigature2
                  : (*staff)->beamingMode == 1 ? kItemLigature1 : kItemLigature0;
  SetRadioGroupe(d, kItemLigature0, kItemLigature1, radio);

  int16_t item;
  do {
    item = DialogueModal(d);
    p = PorteeApercu();
    bool redessine = true;
    switch (item) {
      case kItemApercu: CliqueApercu(d, p); break;
      case kItemLignes04: Preselection(p, 0, 4, 0, 4); break;
      case kItemLigne2Etroite: Preselection(p, 1, 3, 2, 2); break;
      case kItemLigne2Large: Preselection(p, 0, 4, 2, 2); break;
      case kItemCase1: (*p)->lineCheck1 = static_cast<uint8_t>(InverseValItem(d, item)); break;
      case kItemCase2: (*p)->lineCheck2 = static_cast<uint8_t>(InverseValItem(d, item)); break;
      case kItemCase3: (*p)->lineCheck3 = static_cast<uint8_t>(InverseValItem(d, item)); break;
      case kItemLigature0:
      case kItemLigature2:
      case kItemLigature1:
        SetRadioGroupe(d, kItemLigature0, kItemLigature1, item);
        (*p)->beamingMode = item == kItemLigature0 ? 0 : item == kItemLigature2 ? 2 : 1;
        // Beams the preview's notes again so that the new mode shows at once.
        LigatureAutoPorteeSure(p);
        break;
      default: redessine = false; break;
    }
    if (redessine) DessineItemDialogue(d, kItemApercu);
  } while (item != kItemOK && item != kItemAnnuler && item != 0);

  bool ok = item == kItemOK;
  if (ok) {
    p = PorteeApercu();
    LitPotards(d, p);
    // The old mode is kept before the copy overwrites it, so the staff's beams are redone only if
    // the mode changed.
    uint8_t ancien = (*staff)->beamingMode;
    CopieReglages(p, staff);
    if ((*staff)->beamingMode != ancien) LigatureAutoPorteeSure(staff);
  }
  // Both exits free the preview here. After Cancel the staff is as it was, because the edits went
  // to the preview alone.
  LiberePartition(gApercu);
  gApercu = nullptr;
  FermeDialog(d);
  return ok;
}
