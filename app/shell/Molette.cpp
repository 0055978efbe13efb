/*
 * Sends mouse wheel turns to what lies under the pointer, and follows the dragging of a list row.
 * MoletteDialogue tries the possible targets of a dialog in a fixed order and reports the event as
 * not handled when none fits; GereMoletteSouris turns the wheel into zoom or scrolling of a score.
 * The drag lives in gGlisse: CommenceGlisseListe fills it, SuitGlisseListe or
 * DessineEtiquetteGlisse draws from it as the mouse moves, and FinGlisseListe clears it.
 */
#include "app/shell/Molette.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/editing/OutilsPartition.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/DialoguesApplication.h"
#include "engine/editing/Editing.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/Panes.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/FenetreDocument.h"
#include "script/tools/ScriptWindows.h"
#include "engine/click/AideCible.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"

namespace {

constexpr int16_t kModeTexteXor = 2;  // srcXor
constexpr int16_t kGras = 1;
constexpr int16_t kDelaiDefilement = 10;  // ticks between two edge scrolls
// The value of dropRow when there is no drop place. It can't be -1, which stands for a place above
// the rows.
constexpr int16_t kHorsListe = -9999;
// One wheel notch scrolls four arrow steps (16 pixels): a notch of one arrow step moved the
// picture by less than a staff line's gap and read as no scrolling at all.
constexpr int32_t kPasMoletteVertical = 16;

// A null list means that no drag is under way, and both drawing functions then return at once.
EtatGlisseListe gGlisse{};
void ResetGlisseListe() { gGlisse = EtatGlisseListe{}; }
[[maybe_unused]] const bool kGlisseListeReset = RegisterStateReset(StateLayer::kUpper, ResetGlisseListe);

int16_t Signe(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The text of an edit field stepped by delta notches: 10 percent a notch, at least 1 for
// whole numbers.
void PasChampNombre(DialogPtr dialog, int16_t item, const char* text, int32_t delta) {
  // A comma or a point marks a decimal number, changed in proportion: "2.5" with two notches
  // becomes 2.5 + 2 * 2.5 * 0.1 = 3.0.
  if (std::strchr(text, ',') != nullptr || std::strchr(text, '.') != nullptr) {
    const float x = LitFloatInterface(text);
    SetFloatTexteItem(dialog, item, x + static_cast<float>(delta) * x * 0.1f);
    return;
  }
  const int32_t c = GetValTexteItemLong(dialog, item);
  // The division drops the fraction: 50 with one notch gives a step of 5, while 7 gives 0 and
  // takes the notch itself, becoming 8. Without that, small values would never move.
  const int32_t pas = delta * c / 10;
  SetValTexteItemLong(dialog, item, c + (pas != 0 ? pas : delta));
}

void DessineTexte(Point at, const char* text) {
  MoveToDrawCString(at.h, at.v, text);
}

void EtiquetteInterface(int16_t couleur) {
  TextFont(0);
  TextFace(kGras);
  TextSize(10);
  RGBColor rgb{};
  Index2Color(couleur, &rgb);
  RGBForeColor(&rgb);
}

struct Modificateurs {
  bool commande, shift, option;
};

// The keys held with the wheel turn: those the event carries (read when the turn came in, a
// key released since then does not change it), else the keys held now.
Modificateurs ModificateursMolette(Collection parameters) {
  uint32_t m = 0;
  if (GetEventParameter(parameters, FourCC("kmod"), FourCC("magn"), nullptr, sizeof m, nullptr, &m) != noErr)
    return Modificateurs{IsCommandDown(), IsShiftDown(), IsOptionDown()};
  return Modificateurs{(m & cmdKey) != 0, (m & (shiftKey | rightShiftKey)) != 0, (m & optionKey) != 0};
}

}  // namespace

// Script windows and lists come first, then the item under the pointer. The order counts, since
// the first target that fits ends the search.
OSStatus MoletteDialogue(const EventDescriptor*, Collection parameters, void* user) {
  DialogPtr dialog = static_cast<DialogPtr>(user);
  Point local{};
  const int32_t delta = LitMoletteDialogue(dialog, parameters, &local);
  if (delta == 0 || dialog == nullptr) return eventNotHandledErr;
  if (ScriptWindowRecord* script = ScriptWindowOfDialog(dialog)) {
    WheelScriptWindow(script, delta, ModificateursMolette(parameters).commande);
    return 0;
  }
  if (ListHandle list = ListeMoletteSousPoint(dialog, local)) {
    // The sign is reversed because a positive LScroll moves towards later rows, while a positive
    // delta must go back to earlier ones.
    LScroll(0, static_cast<int16_t>(-delta), list);
    return 0;
  }
  // FindDialogItem counts from 0 and gives -1 for no item, so adding 1 gives the item number, or 0
  // outside every item.
  const int16_t item = static_cast<int16_t>(FindDialogItem(dialog, local) + 1);
  if (item <= 0) return eventNotHandledErr;
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect rect{};
  GetDialogItem(dialog, item, &kind, &handle, &rect);
  ControlHandle control = nullptr;
  GetDialogItemAsControl(dialog, item, &control);
  const int16_t direction = Signe(delta);
  if (control != nullptr) {
    const int64_t genre = GetControlReferenceValue(control);
    if (genre == FourCC("POTA") || genre == FourCC("ROTA") || genre == FourCC("Scro")) {
      // One control kind takes the opposite sign, so the same wheel turn lowers its value where it
      // raises that of the other two. The change is one unit, however many notches were turned.
      const int16_t sens = genre == FourCC("Scro") ? static_cast<int16_t>(-direction) : direction;
      SimuleClicItem(item, sens);
      SetControlValue(control, GetControlValue(control) + sens);
      return 0;
    }
  }
  // Tested after the controls above, which therefore answer the wheel even when their item is
  // marked disabled.
  if (kind & kDisabledDialogItem) return eventNotHandledErr;
  if ((kind & 0x7F) == kEditTextDialogItem) {
    char text[256];
    GetDialogItemText(handle, text, 0);
    // Fields whose text starts with neither a digit nor a minus sign are left alone, so the wheel
    // can't replace words with a number.
    if (!(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return eventNotHandledErr;
    SimuleClicItem(item, direction);
    PasChampNombre(dialog, item, text, delta);
    return 0;
  }
  // Of the Dialog Manager's control items, check boxes (5), radio buttons (6) and resource
  // controls (7) have one of these two bits; a push button (4) has none and is not clicked by the
  // wheel.
  if (kind & 0x03) {
    // Turning up clicks a control that is not at 1, turning down one that is not at 0. A box
    // already in the wanted state leaves the event unhandled.
    if (control != nullptr && GetControlValue(control) != (delta > 0 ? 1 : 0)) {
      SimuleClicItem(item, direction);
      return 0;
    }
    return eventNotHandledErr;
  }
  if ((kind & 0x7F) == kUserDialogItem) {
    SimuleClicItem(item, direction);
    return 0;
  }
  return eventNotHandledErr;
}

OSStatus GereMoletteSouris(const EventDescriptor*, Collection parameters, void* user) {
  DialogPtr window = static_cast<DialogPtr>(user);
  Point local{};
  const int32_t delta = LitMoletteDialogue(window, parameters, &local);
  if (delta == 0) return eventNotHandledErr;
  DocumentPartition* doc = window != nullptr ? GetDocumentOfWindow(window) : nullptr;
  // A wheel turn in a window without a score counts as handled and goes no further.
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  int16_t item = static_cast<int16_t>(FindDialogItem(window, local) + 1);
  if (item <= 0) {
    RafraichitPalettesModePage(doc);
    return 0;
  }
  // The pane that owns the item; item becomes relative to it.
  doc = GetVoletDeItem(doc, &item);
  PartitionHandle score = doc->currentScore;
  // Tested again because doc may now be another pane's document, with its own score.
  if (score == nullptr) return 0;
  const Modificateurs m = ModificateursMolette(parameters);
  // Command is tested first, so it zooms even with Shift held. Item 2 scrolls sideways with no
  // key, and Option reaches an object only if neither earlier case applied.
  if (m.commande) {
    ZoomAuPoint(doc, delta > 0 ? int16_t{11} : int16_t{12}, PackPoint(local));
  } else if (item == 2 || m.shift) {
    DefileHorizontalement(doc, delta * PasFlecheHorizontale(doc));
  } else if (m.option && MoletteSurObjet(doc, PackPoint(local), delta) != 0) {
    // the object under the mouse took the wheel
  } else {
    // Also reached when Option is held but no object took the wheel. Three notches scroll 48
    // pixels.
    DefileVerticalement(doc, delta * kPasMoletteVertical);
  }
  RafraichitPalettesModePage(doc);
  return 0;
}

void InstalleMoletteDocument(DialogPtr window) {
  if (window == nullptr) return;
  const EventTypeSpec molette{kEventClassMouse, kEventMouseWheelMoved};
  // The window is passed as user data, which GereMoletteSouris casts back to find its document.
  InstallEventHandler(GetWindowEventTarget(&window->window), GereMoletteSouris, 1, &molette, window, nullptr);
}

void CommenceGlisseListe(DialogPtr dialog, ListHandle list, const char* label, int16_t grabV, int16_t grabH,
                         void (*dessine)(Point where, int32_t user), int32_t user) {
  // Clearing the whole record first keeps the scroll time and drop row of an earlier drag out of
  // the new one.
  gGlisse = EtatGlisseListe{};
  gGlisse.dialog = dialog;
  gGlisse.list = list;
  std::snprintf(gGlisse.label, sizeof gGlisse.label, "%s", label ? label : "");
  gGlisse.grabV = grabV;
  gGlisse.grabH = grabH;
  // Marks that no label has been drawn yet, so the first DessineEtiquetteGlisse has nothing to
  // erase.
  gGlisse.lastV = gGlisse.lastH = -1;
  gGlisse.dessine = dessine;
  gGlisse.user = user;
  gGlisse.dropRow = kHorsListe;
}

const EtatGlisseListe* GetEtatGlisseListe() { return &gGlisse; }
void FinGlisseListe() { gGlisse = EtatGlisseListe{}; }

void DessineEtiquetteGlisse() {
  if (gGlisse.list == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort((*gGlisse.list)->port);
  Point p{};
  GetMouse(&p);
  PenState pen{};
  GetPenState(&pen);
  EtiquetteInterface(254);
  TextMode(kModeTexteXor);
  // Drawing in exclusive-or mode a second time at the same place removes the label. This must
  // happen before lastV and lastH take the new position.
  if (gGlisse.lastH > 0) DessineTexte(Point{gGlisse.lastV, gGlisse.lastH}, gGlisse.label);
  FontInfo info{};
  GetFontInfo(&info);
  gGlisse.lastV = static_cast<int16_t>(p.v - gGlisse.grabV + info.ascent);
  gGlisse.lastH = static_cast<int16_t>(p.h - gGlisse.grabH);
  DessineTexte(Point{gGlisse.lastV, gGlisse.lastH}, gGlisse.label);
  SetPenState(&pen);
  SetPort(saved);
}

void SuitGlisseListe() {
  ListHandle list = gGlisse.list;
  if (list == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort((*list)->port);
  Point p{};
  GetMouse(&p);
  const Rect view = (*list)->viewRect;
  const bool dedansLargeur = p.h >= view.left && p.h < view.right;
  // Scrolls by itself when the pointer is above or below the list but still within its width.
  if (dedansLargeur && (p.v < view.top || p.v >= view.bottom)) {
    // Waits until 10 ticks have passed since the last scroll, which sets the speed while the mouse
    // is held outside. The unsigned subtraction stays right when the tick count wraps.
    while (TickCount() - gGlisse.lastScroll < static_cast<uint32_t>(kDelaiDefilement)) {
      EventRecord ignore{};
      EventAvail(everyEvent, &ignore);
    }
    LScroll(0, p.v < view.top ? -1 : 1, list);
    gGlisse.lastScroll = TickCount();
  }
  // The list is drawn before the image and the insertion line, so that it covers those left by the
  // previous call.
  DessineListe(gGlisse.dialog, list);
  PenState pen{};
  GetPenState(&pen);
  const Point image{static_cast<int16_t>(p.v - gGlisse.grabV), static_cast<int16_t>(p.h - gGlisse.grabH)};
  if (gGlisse.dessine != nullptr) {
    gGlisse.dessine(image, gGlisse.user);
  } else {
    EtiquetteInterface(249);
    DessineTexte(image, gGlisse.label);
  }
  gGlisse.dropRow = kHorsListe;
  // Read after the possible scroll above, so the rows tested are those now shown.
  const Rect visible = (*list)->visible;
  for (int16_t row = visible.top; row < visible.bottom; row++) {
    Rect cell{};
    // The row goes in the low 16 bits with column 0 above it; the cast through uint16_t keeps a
    // negative row from spilling into the column.
    LRect(&cell, static_cast<uint32_t>(static_cast<uint16_t>(row)), list);
    if (p.v >= cell.top && p.v < cell.bottom && dedansLargeur) {
      // The row under the pointer is the one to drop after, so the line is drawn along its bottom
      // edge. Below the last row nothing matches and dropRow stays kHorsListe.
      gGlisse.dropRow = row;
      if (cell.bottom >= view.top) {
        PenSize(2, 2);
        MoveTo(view.left, cell.bottom);
        LineTo(static_cast<int16_t>(view.right - 4), cell.bottom);
      }
      break;
    }
  }
  // Above the list the drop goes before the rows, shown by a line along the top edge.
  if (gGlisse.dropRow == kHorsListe && p.v < view.top && dedansLargeur) {
    gGlisse.dropRow = -1;
    PenSize(2, 2);
    MoveTo(view.left, view.top);
    LineTo(static_cast<int16_t>(view.right - 4), view.top);
  }
  // The pen and the port are put back last, after the thick line, so the caller's drawing state is
  // kept.
  SetPenState(&pen);
  SetPort(saved);
}
