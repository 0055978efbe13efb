/*
 * Runs the modal dialog that edits one dynamic mark and turns what the user did back into record
 * fields. The choices that no control holds (kind, scope, angle, focus) live in a single
 * file-level state, which the drawing routines, the key filter and the item handlers share. The
 * mark's category, worked out once at opening, decides which items are shown and which fields are
 * written. Nothing reaches the record before OK. EditeNuance wraps this for a mark on a staff: it
 * edits a copy, stores it on success, then invalidates the view and the computed layout.
 */
#include "engine/dynamics/Dynamics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/StringLists.h"
#include "toolkit/themes/IxelAppearance.h"

namespace {

constexpr int16_t kDialogueNuance = 1099;
constexpr int16_t kListePortees = 1143;
// The thirty passage boxes must stay contiguous: an item number minus kItemPassage1 is the bit
// number in the passage mask, so item 20 stands for bit 7.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemJoue = 3,
  kItemPortee = 4,
  kItemNiveauDebut = 5,
  kItemNiveauFin = 6,
  kItemType = 7,
  kItemTexte = 8,
  kItemSecond = 9,
  kItemVisible = 10,
  kItemEchelle = 11,
  kItemAngle = 12,
  kItemPassage1 = 13,
  kItemPassage30 = 42,
  kItemLibelleNiveaux = 43,
  kItemLibelleEchelle = 44,
  kItemLibelleAngle = 45,
  kItemLibellePassages = 46,
};
// Levels are clamped to 0..300 when the controls are created, so an out-of-range stored level is
// shown at the nearest end.
constexpr int32_t kNiveauMax = 300;
constexpr int16_t kPotardNiveauPlage = 238;

struct NomType {
  int32_t kind;
  const char* nom;
};
constexpr NomType kNoms[] = {{3, "ppp"},      {4, "pp"},     {5, "p"},     {6, "mp"},    {7, "mf"},     {8, "f"},
                             {9, "ff"},       {10, "fff"},   {11, "sf"},   {12, "fz"},   {13, "fp"},    {14, "fpp"},
                             {15, "sfz"},     {16, "sffz"},  {17, "sfpp"}, {25, "sfp"},  {26, "pppppp"}, {27, "ppppp"},
                             {28, "pppp"},    {29, "ffffff"}, {30, "fffff"}, {31, "ffff"}, {32, "rf"},    {33, "rfz"}};

// The drawing callbacks receive only the dialog and an item number, hence the state at file level.
// There is one instance, so two of these dialogs can't be open at once. DialogueNuance resets it
// on opening and again before closing.
struct EtatDialogueNuance {
  int32_t kind = 0;
  int32_t scope = 1;
  int16_t angle = 0;
  int32_t categorie = 0;
  int16_t passages = 1;
  bool focusAngle = false;  // the dial takes the arrow keys
} gDlg;

void ResetDialogueNuance() { gDlg = EtatDialogueNuance{}; }
[[maybe_unused]] const bool kDialogueNuanceReset = RegisterStateReset(StateLayer::kEngine, ResetDialogueNuance);

// The scope counts from 0 while the string list counts from 1, so scope 0 shows string 1.
void DessinePortee(DialogPtr d, int16_t item) {
  char texte[256] = "";
  GetIndString(texte, kListePortees, static_cast<int16_t>(gDlg.scope + 1));
  DessineItemPopup(d, item, texte);
}

void DessineType(DialogPtr d, int16_t item) { DessineItemPopup(d, item, NomNuance(gDlg.kind)); }

// Angle 0 points right and, since v grows downwards, positive angles turn clockwise on screen: 90
// points straight down. SuitAngle uses the same convention, so the needle follows the mouse.
void DessineAngle(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameOval(&r);
  const double a = gDlg.angle * 3.14159265358979323846 / 180.0;
  const int16_t cx = static_cast<int16_t>((r.left + r.right) / 2), cy = static_cast<int16_t>((r.top + r.bottom) / 2);
  // Half the shorter side, less 2 pixels, keeps the needle inside the oval even when the item
  // isn't square.
  const double rayon = std::min(r.right - r.left, r.bottom - r.top) / 2.0 - 2;
  MoveTo(cx, cy);
  LineTo(static_cast<int16_t>(cx + std::lround(rayon * std::cos(a))), static_cast<int16_t>(cy + std::lround(rayon * std::sin(a))));
  DrawThemeFocusRect(&r, gDlg.focusAngle);
}

// The keys go to the dial (clicked) or to the text (clicked, or Tab from the dial).
void DonneFocusAngle(DialogPtr d, bool angle) {
  if (angle) DesactiveChampsTexteStyle(d);
  else ActiveTexteStyleItem(d, kItemTexte);
  // The text field is switched before this test, so a click in it activates it even when the dial
  // did not have the focus. Only the dial's redraw is skipped.
  if (gDlg.focusAngle == angle) return;
  gDlg.focusAngle = angle;
  DessineItemDialogue(d, kItemAngle);
}

// The keys the text leaves: the arrows turn the dial that has the focus, Tab gives it back.
Boolean FiltreTouchesNuance(DialogPtr d, EventRecord* event, int16_t*) {
  // Without the dial's focus, or without an event, false leaves the key to the normal handling.
  if (!gDlg.focusAngle || event == nullptr) return false;
  const char c = static_cast<char>(event->message & 0xFF);
  if (c == '\t') {
    DonneFocusAngle(d, false);
    return true;
  }
  return ToucheItemAngleNuance(d, c);
}

// The items that follow the played box in categories 1, 2 and 5.
void ActiveSelonJoue(DialogPtr d) {
  if (gDlg.categorie != 1 && gDlg.categorie != 2 && gDlg.categorie != 5) return;
  const bool joue = GetValItem(d, kItemJoue) > 0;
  // A passage box is enabled only if the measure is played that often: with 2 passages, items 13
  // and 14 are enabled and 15 to 42 are not.
  for (int16_t i = kItemPassage1; i <= kItemPassage30; ++i)
    ActiveItem(d, i, joue && i - kItemPassage1 < gDlg.passages ? 1 : 0);
  ActiveItem(d, kItemPortee, joue ? 1 : 0);
  ActiveItem(d, kItemNiveauDebut, joue ? 1 : 0);
  ActiveItem(d, kItemNiveauFin, joue && gDlg.categorie != 1 ? 1 : 0);
  ActiveItem(d, kItemSecond, joue ? 1 : 0);
  DessineItemDialogue(d, kItemPortee);
}

// Menu items count from 1 and follow kOrdreMenuNuances: kind 8 is at index 6, so item 7 is marked,
// and choosing item 7 gives kind 8 back. A kind outside the table gets no mark, and a cancelled
// menu leaves the kind as it was.
void ChoisitType(DialogPtr d) {
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return;
  int16_t courant = 0;
  for (int16_t i = 0; i < kNbTypesMenuNuance; ++i) {
    AppendMenuItemTextUTF8(menu, NomNuance(kOrdreMenuNuances[i]));
    if (kOrdreMenuNuances[i] == gDlg.kind) courant = static_cast<int16_t>(i + 1);
  }
  if (courant > 0) SetItemMark(menu, courant, 0x12);
  const int16_t choix = TrackPopupTemp(menu, courant);
  DisposePopupTemp(menu);
  if (choix >= 1 && choix <= kNbTypesMenuNuance) gDlg.kind = kOrdreMenuNuances[choix - 1];
  DessineItemDialogue(d, kItemType);
}

// Follows the mouse until the button is released. The raw angle is normalised first, so a point at
// the lower left (135) gives 90 and one at the upper left (-135, that is 225) gives 270.
void SuitAngle(DialogPtr d) {
  Rect r{};
  GetItemRect(d, kItemAngle, &r);
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  Point p{};
  while (StillDownWait(&p)) {
    const int32_t a = static_cast<int32_t>(std::lround(std::atan2(p.v - cy, p.h - cx) * 180.0 / 3.14159265358979323846));
    const int16_t n = NormaliseAngleNuance(a);
    // Redraws only when the normalised angle changes, which avoids flicker while the mouse moves
    // within a blocked range.
    if (n == gDlg.angle) continue;
    gDlg.angle = n;
    DessineItemDialogue(d, kItemAngle);
  }
}

// Copies the edited text and its style into the record. If the field or its text can't be
// obtained, the record keeps its old title and style. The returned buffer belongs to this
// function, which disposes it once the title is set.
void LitTexte(DialogPtr d, NuanceRecord* r) {
  TEHandle te = TrouveTexteStyleItem(d, kItemTexte);
  if (te == nullptr) return;
  TextStyleRecord st = r->titleStyle;
  char* texte = GetStyledTextOfEdit(te, kTailleTitreNuance, &st);
  if (texte == nullptr) return;
  SetTitreNuance(r, texte);
  DisposeTextPtr(texte);
  r->titleStyle = st;
}

}  // namespace

const int32_t kOrdreMenuNuances[kNbTypesMenuNuance] = {5,  4,  3,  28, 27, 26, 8,  9,  10, 31, 30, 29,
                                                       6,  7,  11, 25, 17, 13, 14, 32, 33, 15, 16, 12};

const char* NomNuance(int32_t kind) {
  for (const NomType& n : kNoms)
    if (n.kind == kind) return n.nom;
  return "??";
}

// Brings any angle into 0..90, 180 or 270..359, so that the text never runs leftwards at a slant.
// Examples: -30 gives 330, 450 gives 90, 120 gives 90, 200 gives 270.
int16_t NormaliseAngleNuance(int32_t angle) {
  int32_t a = angle % 360;
  if (a < 0) a += 360;
  if (a >= 91 && a <= 179) a = 90;
  else if (a >= 181 && a <= 269) a = 270;
  return static_cast<int16_t>(a);
}

// The excluded ranges shape the steps: 180 goes to 270 on +1 and to 90 on -1, 90 stays at 90 on
// +1, and 0 goes to 359 on -1.
int16_t PasAngleNuance(int16_t angle, int16_t step) { return NormaliseAngleNuance(int32_t{angle} + step); }

// An arrow key counts as handled even when the angle can't move further. Without a dialog, only
// the state changes and nothing is drawn.
bool ToucheItemAngleNuance(DialogPtr dialog, char key) {
  int16_t pas = 0;
  if (key == 0x1E || key == 0x1D) pas = 1;  // up, right
  else if (key == 0x1F || key == 0x1C) pas = -1;  // down, left
  if (pas == 0) return false;
  gDlg.angle = PasAngleNuance(gDlg.angle, pas);
  if (dialog != nullptr) DessineItemDialogue(dialog, kItemAngle);
  return true;
}

// Makes the type agree with the direction of the levels: type 1 with 80 then 40 becomes 2, and
// type 2 with 40 then 80 becomes 1. Equal levels and other types leave the type alone. The type
// must already be in the record when this is called.
void ValideNiveauxSoufflet(NuanceRecord* r, int16_t start, int16_t end) {
  if (r == nullptr) return;
  r->StartValue = start;
  r->EndValue = end;
  if (r->Type == 1 && end < start) r->Type = 2;
  else if (r->Type == 2 && end > start) r->Type = 1;
}

bool DialogueNuance(PartitionHandle score, PorteeHandle staff, NuanceRecord* record) {
  if (record == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueNuance);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  gDlg = EtatDialogueNuance{};
  gDlg.kind = record->Type;
  gDlg.scope = std::clamp(int32_t{record->AppliedTo}, 0, 3);
  gDlg.angle = NormaliseAngleNuance(record->Rotation);
  gDlg.categorie = CategorieNuance(record->Type);
  const int32_t mesure = score != nullptr ? std::max(GetMesureAtTemps(score, record->AreaLeft), 0) : 0;
  // The bounds match the thirty boxes. Without a score, a single passage is assumed.
  gDlg.passages = score != nullptr ? std::clamp<int16_t>(NbPassagesMesure(score, mesure), 1, 30) : 1;
  // Stays the opening category even if the type menu later changes the kind, so the items shown
  // and the fields saved remain consistent.
  const int32_t c = gDlg.categorie;

  SetValItem(d, kItemJoue, record->IsPlayed != 0);
  SetValItem(d, kItemSecond, record->IsCumulative != 0);
  SetValItem(d, kItemVisible, record->IsPrinted != 0);
  const StyleChampTexte champ{record->titleStyle.font, record->titleStyle.size};
  CreeTexteStyleItem(d, kItemTexte, "", &champ, 0, true, false, 0, 0);
  if (TEHandle te = TrouveTexteStyleItem(d, kItemTexte))
    SetTextFromStyledData(te, TitreNuance(record), static_cast<int32_t>(std::strlen(TitreNuance(record))),
                          &record->titleStyle);
  ActiveTexteStyleItem(d, kItemTexte);
  const int32_t niveau = std::clamp<int32_t>(record->StartValue, 0, kNiveauMax);
  // Kind 23's level has a knob of its own, with its value shown.
  if (record->Type != 23 || CreePotard(d, kItemNiveauDebut, niveau, kPotardNiveauPlage) == nullptr)
    CreateScrollBarInItem(d, kItemNiveauDebut, niveau, 0, kNiveauMax);
  CreateScrollBarInItem(d, kItemNiveauFin, std::clamp<int32_t>(record->EndValue, 0, kNiveauMax), 0, kNiveauMax);
  CreateScrollBarInItem(d, kItemEchelle, std::clamp<int32_t>(record->EchelleNuance, 10, 400), 10, 400);
  DefAfficheItem(d, kItemPortee, DessinePortee);
  DefAfficheItem(d, kItemType, DessineType);
  DefAfficheItem(d, kItemAngle, DessineAngle);
  // Bit 0 is the first passage: a value of 5 ticks boxes 1 and 3. The unsigned type keeps the
  // shifts free of sign extension.
  const uint32_t passes = static_cast<uint32_t>(record->ValeurNuance32);
  for (int16_t i = kItemPassage1; i <= kItemPassage30; ++i) SetValItem(d, i, ((passes >> (i - kItemPassage1)) & 1u) != 0);

  auto cache = [&](int16_t item) { MontreItem(d, item, false); };
  auto cachePassages = [&] {
    for (int16_t i = kItemPassage1; i <= kItemPassage30; ++i) cache(i);
    cache(kItemLibellePassages);
  };
  if (c == 1) {
    cache(kItemNiveauFin);
  } else if (c == 2) {
    cache(kItemType);
    cache(kItemEchelle);
    cache(kItemLibelleEchelle);
  } else if (c == 3) {
    for (int16_t i : {kItemPortee, kItemNiveauDebut, kItemNiveauFin, kItemType, kItemSecond, kItemLibelleNiveaux}) cache(i);
    cachePassages();
  } else if (c == 5) {
    cache(kItemSecond);
    cachePassages();
    cache(kItemNiveauFin);
    cache(kItemType);
    if (record->Type == 24) {
      cache(kItemNiveauDebut);
      cache(kItemLibelleNiveaux);
    }
  }
  // The type menu is thus offered in category 1 only; elsewhere the kind stays the one the record
  // came with.
  if (c != 1) cache(kItemType);
  if (c != 1 && c != 2) {
    cache(kItemAngle);
    cache(kItemLibelleAngle);
  }
  // The rows of hidden items close up; the dialog gets lower.
  CompacteDialogue(d, kDialogueNuance, false, 0, true, 4);
  ActiveSelonJoue(d);
  DefFiltreTouchesDialogue(d, FiltreTouchesNuance);

  int16_t item = 0;
  do {
    item = DialogueModal(d);
    switch (item) {
      case kItemJoue:
        InverseValItem(d, item);
        ActiveSelonJoue(d);
        break;
      case kItemSecond:
      case kItemVisible:
        InverseValItem(d, item);
        break;
      case kItemPortee: {
        const int16_t choix = PopupListeChaines(kListePortees, static_cast<int16_t>(gDlg.scope + 1));
        // A dismissed popup gives a value outside 1..4 and keeps the scope.
        if (choix >= 1 && choix <= 4) gDlg.scope = choix - 1;
        DessineItemDialogue(d, kItemPortee);
        break;
      }
      case kItemType:
        ChoisitType(d);
        break;
      case kItemAngle:
        DonneFocusAngle(d, true);
        SuitAngle(d);
        break;
      case kItemTexte:
        DonneFocusAngle(d, false);
        break;
      case kItemNiveauDebut:
      case kItemNiveauFin:
      case kItemEchelle: {
        Point p{};
        GetMouse(&p);
        TraiteClicControle(d, item, p);
        break;
      }
      default:
        if (item >= kItemPassage1 && item <= kItemPassage30) InverseValItem(d, item);
        break;
    }
  } while (item != kItemOK && item != kItemAnnuler && item > 0);

  // A zero or negative item also ends the loop and counts as a cancel, leaving the record
  // untouched.
  const bool ok = item == kItemOK;
  if (ok) {
    record->Type = gDlg.kind;
    record->IsPlayed = GetValItem(d, kItemJoue) > 0 ? 1 : 0;
    record->AppliedTo = gDlg.scope;
    record->IsCumulative = GetValItem(d, kItemSecond) > 0 ? 1 : 0;
    record->IsPrinted = GetValItem(d, kItemVisible) > 0 ? 1 : 0;
    LitTexte(d, record);
    if (c == 1 || c == 2) {
      const int16_t debut = GetShortPotardItem(d, kItemNiveauDebut);
      // Must follow the assignment of Type above, which would otherwise overwrite the correction
      // made here.
      if (c == 2) ValideNiveauxSoufflet(record, debut, GetShortPotardItem(d, kItemNiveauFin));
      else record->StartValue = debut;
      record->Color = GetCouleurPaletteNuances();
      // Bits 30 and 31 have no box and are carried over unchanged. The thirty others are rebuilt
      // from the boxes, disabled ones included.
      uint32_t masque = static_cast<uint32_t>(record->ValeurNuance32) & ~0x3FFFFFFFu;
      for (int16_t i = kItemPassage1; i <= kItemPassage30; ++i)
        if (GetValItem(d, i) > 0) masque |= 1u << (i - kItemPassage1);
      record->ValeurNuance32 = static_cast<int32_t>(masque);
    }
    if (record->Type == 23) record->StartValue = GetShortPotardItem(d, kItemNiveauDebut);
    DemandeDoigteNuance(staff, record->Type);
    if (staff != nullptr) {
      // Scope 3 marks all parts for recomputation; the other scopes, or a missing score, mark this
      // staff's part only.
      if (record->AppliedTo == 3 && score != nullptr) EngineMarkAllPartsSungDirty(score);
      else EngineMarkPartSungDirty(staff);
    }
    // Written in every category, even where the dial is hidden, so a stored 120 becomes 90 on OK.
    record->Rotation = gDlg.angle;
    // Category 2 hides the scale control, so its stored scale is kept.
    if (c != 2) record->EchelleNuance = GetShortPotardItem(d, kItemEchelle);
    // Comes last so that the remembered model holds all the values just accepted.
    MemoriseModeleNuance(record);
  }
  // The controls have all been read by now; none can be read after the dialog closes.
  gDlg = EtatDialogueNuance{};
  FermeDialog(d);
  return ok;
}

// Returns true only when the mark was changed. Type 22 goes to the tempo dialog supplied by the
// hooks instead of this one.
bool EditeNuance(PartitionHandle score, PorteeHandle staff, int32_t n, int16_t) {
  NuanceRecord* d = GetNuance(staff, n);
  if (score == nullptr || d == nullptr) return false;
  NuanceRecord copie = *d;
  const bool ok = copie.Type == 22 ? GetDialogHooks().marqueTempo(score, &copie) : DialogueNuance(score, staff, &copie);
  if (!ok) return false;
  // The record is looked up again because the pointer taken before the modal dialog may no longer
  // be valid. If the mark is gone, the edit is dropped.
  d = GetNuance(staff, n);
  if (d == nullptr) return false;
  *d = copie;
  if (DocumentPartition* doc = (*score)->document) InvalideZonePartition(doc, 15);
  InvalideCalculsPartition(score, 2);
  return true;
}
