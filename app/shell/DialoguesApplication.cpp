/*
 * Opens, runs and closes the application's dialogs, and lends the same work to the engine as a
 * table of functions. A ContexteDialogue hangs on its window's refcon: opening saves the port,
 * menus, palette mode and event wait in it, closing gives them back. In between, the caller
 * repeats DialogueModal, each call being one step that handles at most one event and reports
 * through item. The wait, the programmed answer or callback, the simulated click and the last
 * hovered item sit in gEtat, shared by all the dialogs, so one of each can be pending at a time.
 */
#include "app/shell/DialoguesApplication.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <type_traits>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/TexteAide.h"
#include "workspace/Workspace.h"
#include "app/shell/Evenements.h"
#include "app/shell/IndexAide.h"
#include "app/shell/PagesAide.h"
#include "app/shell/Shell.h"
#include "engine/playback/Playback.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/language/Messages.h"
#include "engine/paths/RessourcesApplication.h"
#include "engine/playback/Lecteur.h"
#include "script/objects/ScriptDialog.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelWindowTracking.h"

namespace {

constexpr int16_t kAttenteDefaut = 5;
constexpr int16_t kCurseurDialogue = 40;
constexpr int16_t kMenuFenetres = kMenuWindows;
constexpr int16_t kDialogueGuide = 1094;
constexpr uint16_t kMasqueSansGlisser = 0xFBFF;  // every kind but 10
constexpr uint16_t kMasqueTouches = 1u << keyDown;
constexpr uint16_t kMasqueMisesAJour = (1u << updateEvt) | (1u << activateEvt);

// One record for the whole application, not one per dialog. In dernierItemSurvole, -1 means
// nothing shown yet; it differs from 0, the number for a point over no item, so the first hover
// after a reset is taken as a change.
struct EtatDialogues {
  int32_t attente = kAttenteDefaut;
  int16_t clicItemSimule = 0;
  int16_t partieClicSimule = 0;
  ActionDialogue action = nullptr;
  int16_t idRappel = 0;
  int16_t argumentRappel = 0;
  int16_t idReponse = 0;
  int16_t itemReponse = 0;
  int16_t dernierItemSurvole = -1;
};
EtatDialogues gEtat;
// Stays across resets: only orders the dialogs open at once.
uint32_t gOuvertures = 0;  // the openings so far: each context's rank

int16_t TaillePoliceInterface() { return LangueProgramme == 5 ? 12 : 9; }

// The place of the last floating palette of the window list, for a dialog that is not modal.
WindowPtr DerrierePalettes() {
  // The walk runs to the end of the list, so the last match wins and the new dialog opens behind
  // every floating window found. With none, it opens in front.
  WindowPtr last = nullptr;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (EstFenetreFlottante(w)) last = w;
  return last != nullptr ? last : kInFront;
}

ContexteDialogue* ContexteDe(DialogPtr d) {
  return d != nullptr ? ContexteScriptDeFenetre(&d->window) : nullptr;
}

// The open dialog whose opening came first after ctx's; null when none.
ContexteDialogue* OuvertApres(const ContexteDialogue* ctx) {
  // Compares opening ranks, not the order of the windows, which clicks can change. With contexts
  // ranked 3, 4 and 7 open, the one after 3 is 4, and after 7 there is none.
  ContexteDialogue* suivant = nullptr;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    ContexteDialogue* c = ContexteScriptDeFenetre(w);
    if (c == nullptr || c == ctx || c->kind != kGenreContexte || c->opening <= ctx->opening) continue;
    if (suivant == nullptr || c->opening < suivant->opening) suivant = c;
  }
  return suivant;
}

uint8_t Caractere(const EventRecord& e) { return static_cast<uint8_t>(e.message & 0xFF); }

// The keys of a dialog's event; true when the step ends.
bool ToucheDialogue(ContexteDialogue* ctx, EventRecord* event, int16_t* item) {
  DialogPtr d = ctx->dialog;
  // The context's own filter sees the key before anything else, so it can take over even the
  // default and cancel keys; whatever it left in item stands.
  if (ctx->keyFilter != nullptr && ctx->keyFilter(ctx, event, item)) {
    FermeBulleAide();
    return true;
  }
  const uint8_t c = Caractere(*event);
  if (c == 13 || c == 3) {
    *item = GetDialogDefaultItem(d);
    return true;
  }
  // The low 16 bits hold the key code and the character, and both must match. A dialog without a
  // cancel item lets the key go on to the fields.
  if ((event->message & 0xFFFF) == 0x351B && GetDialogCancelItem(d) > 0) {
    *item = GetDialogCancelItem(d);
    return true;
  }
  if (event->modifiers & cmdKey) {
    // Setting bit 0x20 folds capitals into small letters ('C', 0x43, becomes 0x63), so the
    // commands work with Shift or Caps Lock down. Print and undo are only reported through item,
    // for the caller to carry out; a letter not listed goes on to DialogSelect.
    switch (c | 0x20) {
      case 'a': SelectAllDialogEditText(d); return true;
      case 'c': DialogCopy(d); return true;
      case 'v': DialogPaste(d); return true;
      case 'x': DialogCut(d); return true;
      case 'p': *item = kDialogueImprime; return true;
      case 'z': *item = kDialogueAnnule; return true;
      default: break;
    }
  }
  DialogPtr hit = nullptr;
  int16_t n = -1;
  if (DialogSelect(event, &hit, &n) && hit == d) *item = n;
  FermeBulleAide();
  return false;
}

}  // namespace

// Gives the top left corner for a dialog's content: 1 centres on the screen below the menu bar, 2
// centres on the parent, 3 hangs near the parent's top. On a 1440 by 900 screen from 0, 0 with a
// 24 pixel menu bar, a 400 by 300 dialog under placement 1 gets left 720 - 200 = 520 and top 24 +
// (900 - 24 - 300) / 2 = 312.
Point PlacementDialogue(WindowPtr parent, int16_t placement, int16_t width, int16_t height, int16_t titleHeight) {
  Rect s = *GetMainScreenRect();
  Rect p{0, 0, 0, 0};
  int16_t titre = 0;
  // Without a parent there is nothing to centre on, so any requested placement becomes the screen
  // one, with the docks' space taken out first.
  if (parent == nullptr) {
    ExclutDocksDuRect(&s);
    placement = 1;
  } else {
    GetWindowStructureBounds(parent, &p);
    Rect largeurs{0, 0, 0, 0};
    GetWindowStructureWidths(parent, &largeurs);
    titre = largeurs.top;
  }
  const int32_t m = GetMBarHeight();
  int32_t left = 0;
  int32_t top = 0;
  switch (placement) {
    case 1:
      left = (s.left + s.right) / 2 - width / 2;
      top = m + (s.bottom - s.top - m - height) / 2;
      break;
    case 2:
      left = (p.left + p.right) / 2 - width / 2;
      top = p.top + (p.bottom - p.top - height) / 2 + titre;
      break;
    case 3:
      left = (p.left + p.right) / 2 - width / 2;
      top = p.top + 2 * titre;
      break;
    // Any other placement keeps 0, 0, which the limits below then bring inside the desktop.
    default: break;
  }
  const Rect desk = *IxelGetDesktopRect();
  // The title bar stays below the menu bar, where the dialog can still be dragged.
  if (top < desk.top + m + titleHeight) top = desk.top + m + titleHeight;
  if (left < desk.left) left = desk.left;
  if (left + width > desk.right) left = desk.right - width;
  if (top + height > desk.bottom) top = desk.bottom - height;
  return Point{static_cast<int16_t>(top), static_cast<int16_t>(left)};
}

// The caller owns ctx and must keep it alive until FermeDialog, since the window points to it. Its
// previous content is wiped here, so fields such as keyFilter or allEvents have to be set after
// the opening. On failure the result is null and ctx->kind stays 0, which makes FermeDialog refuse
// it.
DialogPtr OuvreDialogOnFrontWindow(WindowPtr parent, int16_t id, int16_t placement, uint8_t keepEdit,
                                   uint8_t keepFile, uint8_t modal, ContexteDialogue* ctx) {
  if (ctx == nullptr) return nullptr;
  std::memset(ctx, 0, sizeof *ctx);
  ctx->modal = modal;
  ctx->opening = ++gOuvertures;
  DialogPtr d = nullptr;
  if (modal) {
    // Saved before the new window becomes the current port and before the menus are dimmed; taken
    // later, the closing would bring back the dialog's own state.
    ctx->savedPort = CurrentPort();
    SauveEtatMenus(&ctx->menusBefore);
    d = GetNewDialog(id, nullptr, kInFront);
    if (d != nullptr) {
      SetPort(&d->window.port);
      IxelSelectWindow(&d->window);
    }
  } else {
    d = GetNewDialog(id, nullptr, DerrierePalettes());
    if (d != nullptr) SetPort(&d->window.port);
  }
  if (d == nullptr) {
    Collapse("OuvreDialogOnFrontWindow : Can't open Dialog %d err %d", id, ResError());
    return nullptr;
  }
  ctx->dialog = d;
  ctx->resourceId = id;
  ctx->dialogId = id;
  ctx->kind = kGenreContexte;
  ChargePageAideDialogue(ctx, id);
  if (ReglagesGeneraux().IsLigneAide != 0 || ReglagesGeneraux().BulleAideActive != 0) {
    // The table is loaded only if a help setting is on at the opening; without it
    // AideSurvolDialogue does nothing for this dialog. Once detached, the handle belongs to the
    // context, and FermeDialog disposes of it.
    ctx->helpTable = GetResource(FourCC("Aidm"), id);
    if (ctx->helpTable != nullptr)
      DetachResource(ctx->helpTable);
    else
      AfficheAideRessource(id);
  }
  IxelSetWRefCon(&d->window, ctx);
  PoliceDialogue(d, id);
  HiliteMenu(0);
  if (modal) {
    DesactiveMenusModal(keepEdit != 0, keepFile != 0, true);
    if (MenuRef fenetres = GetMenuHandle(kMenuFenetres)) DisableMenuItem(fenetres, 0);
    // A second snapshot, taken after the dimming: the menus as they stand while this dialog is up,
    // beside menusBefore, which the closing restores.
    SauveEtatMenus(&ctx->menusDuring);
    DrawMenuBar();
    ctx->savedPaletteMode = GetModePalettes();
    SetModePalettes(0);
    DesactiveFenetreDevant();
  } else {
    IxelSelectWindow(&d->window);
  }
  gEtat.dernierItemSurvole = -1;
  SetCurseurNum(kCurseurDialogue);
  // The dialog starts with the default wait whatever its opener had set, so a caller wanting
  // another one calls SetAttenteDialogue after the opening. The opener's value returns at the
  // close.
  ctx->savedWait = static_cast<int16_t>(gEtat.attente);
  gEtat.attente = kAttenteDefaut;
  SetDialogDefaultItem(d, 1);
  SetDialogFontStyle(d, GetInterfaceFontNum(), 9, 0);
  if (modal) {
    IxelSetWindowClass(&d->window, kModalClass);
    HiliteWindow(&d->window, true);
    // Placement 0 leaves the window where its resource put it.
    if (placement != 0) {
      const Rect& r = d->window.port.portRect;
      Rect cadre{0, 0, 0, 0};
      GetWindowStructureWidths(&d->window, &cadre);
      const Point at = PlacementDialogue(parent, placement, static_cast<int16_t>(r.right - r.left),
                                         static_cast<int16_t>(r.bottom - r.top), cadre.top);
      MoveWindow(&d->window, at.h, at.v, true);
    }
  }
  // The wheel scrolls the dialog's lists and steps its fields and knobs.
  EventTargetRef molette = nullptr;
  if (InstalleMoletteListe(d, &molette) == noErr) ctx->wheelHandler = molette;
  // A key typed before the dialog appeared does not reach it.
  EventRecord e;
  while (GetNextEvent(kMasqueTouches, &e, 0)) {
  }
  return d;
}

DialogPtr OuvreDialog(int16_t id, int16_t placement, uint8_t keepEdit, uint8_t keepFile, uint8_t modal,
                      ContexteDialogue* ctx) {
  return OuvreDialogOnFrontWindow(FrontNonFloatingWindow(), id, placement, keepEdit, keepFile, modal, ctx);
}

// Gives the answer or runs the callback set by ProgrammeActionDialogue. Nothing happens while no
// action is set, so a programmed answer needs a callback beside it even if that callback is not to
// run. When one dialog matches both ids, the answer goes first and the callback waits for a later
// step.
bool ReponseDialogueEnAttente(ContexteDialogue* ctx, int16_t* item) {
  if (gEtat.action == nullptr || ctx == nullptr) return false;
  // This dialog gets item 1 at each step for as long as an action is set; unlike the answer below,
  // it uses nothing up.
  if (ctx->dialogId == kDialogueGuide) {
    *item = 1;
    return true;
  }
  if (gEtat.idReponse != 0 && ctx->dialogId == gEtat.idReponse) {
    *item = gEtat.itemReponse;
    // Cleared so the answer serves once: the next dialog with the same id waits for the user.
    gEtat.idReponse = 0;
    return true;
  }
  if (gEtat.idRappel != 0 && ctx->dialogId == gEtat.idRappel) {
    ActionDialogue rappel = gEtat.action;
    // Cleared before the call, so the callback runs once and may program the next action itself
    // without having it erased on return.
    gEtat.action = nullptr;
    rappel(ctx->dialog, gEtat.argumentRappel);
  }
  return false;
}

// One step of a dialog, not a whole run: it returns after at most one event, with kDialogueRien in
// item when nothing answered, and the caller loops. A programmed answer returns before any event
// is read, leaving point and event untouched.
void DialogueModal(ContexteDialogue* ctx, int16_t* item, Point* point, EventRecord* event) {
  int16_t scratch = 0;
  if (item == nullptr) item = &scratch;
  *item = kDialogueRien;
  if (ctx == nullptr || ctx->dialog == nullptr) return;
  // Playback's idle work goes on while the dialog is up.
  IdleLecture();
  DialogPtr d = ctx->dialog;
  if (!d->window.visible) ShowHideAndSelect(&d->window, true);
  if (FrontNonFloatingWindow() != &d->window) SelectWindow(&d->window);
  if (ReponseDialogueEnAttente(ctx, item)) return;
  TraiteEvenementDialogue(ctx, item, point, event);
}

// Runs the Push or the Release of a script dialog's item. An item of -1 means the one under the
// event's point, and a null window means the one under it. Returns 0 when there is no such item's
// window or for a Release, else what the Push answered; TraiteEvenementDialogue keeps the click on
// a non-zero answer.
int32_t ClicDialogueScript(WindowPtr window, int16_t item, bool push, const EventRecord* event) {
  // The Release goes to the item that took the Push, wherever the button comes up.
  if (!push) {
    DialogItemRelease();
    return 0;
  }
  if (window == nullptr && event != nullptr) {
    WindowPtr sous = nullptr;
    if (FindWindow(event->where, &sous) == inContent) window = sous;
  }
  if (window == nullptr || !IsScriptDialogWindow(window)) return 0;
  if (item == -1) {
    if (event == nullptr) return 0;
    // GlobalToLocal works in the current port, so the window's port is made current for the
    // conversion and the former one put back.
    PortRecord* saved = CurrentPort();
    SetPort(&window->port);
    Point local = event->where;
    GlobalToLocal(&local);
    item = static_cast<int16_t>(FindDialogItem(GetDialogFromWindow(window), local) + 1);
    SetPort(saved);
  }
  return DialogItemPush(window, item);
}

// Reads one event and offers it in a fixed order: simulated click, idle help, suspend or resume,
// script Release, help button, styled text fields, the dialog's items, and last a click outside.
// Each stage that takes the event returns, so moving one changes who gets it first.
void TraiteEvenementDialogue(ContexteDialogue* ctx, int16_t* item, Point* point, EventRecord* out) {
  int16_t scratch = 0;
  if (item == nullptr) item = &scratch;
  *item = kDialogueRien;
  if (ctx == nullptr || ctx->dialog == nullptr) return;
  DialogPtr d = ctx->dialog;
  RunModalEventSource(d);
  EventRecord event;
  const uint16_t mask = ctx->allEvents ? static_cast<uint16_t>(everyEvent) : kMasqueSansGlisser;
  // A wait that runs out gives a null event, so the record is filled either way and the idle
  // branch below can follow the mouse.
  if (!IxelWaitEventOrTimeout(mask, &event, static_cast<uint32_t>(gEtat.attente), nullptr))
    FillEventRecord(nullEvent, 0, &event);
  if (out != nullptr) *out = event;
  // A context that takes all events leaves the simulated click pending for another dialog. The
  // point returned tells the part: for an item with top 20, left 10, bottom 36 and right 90, part
  // 0 or less gives vertical 19, horizontal 9, and a positive part gives 36, 90.
  if (!ctx->allEvents && gEtat.clicItemSimule > 0) {
    *item = gEtat.clicItemSimule;
    if (point != nullptr) {
      Rect r{0, 0, 0, 0};
      GetDialogItemRect(d, gEtat.clicItemSimule, &r);
      *point = gEtat.partieClicSimule <= 0 ? Point{static_cast<int16_t>(r.top - 1), static_cast<int16_t>(r.left - 1)}
                                           : Point{r.bottom, r.right};
    }
    gEtat.clicItemSimule = 0;
    gEtat.partieClicSimule = 0;
    return;
  }
  if (event.what == nullEvent) {
    // The mouse moves without events: the idle turns follow it too.
    AideSurvolDialogue(ctx);
    return;
  }
  WindowPtr sous = nullptr;
  FindWindow(event.where, &sous);
  if (point != nullptr) {
    PortRecord* saved = CurrentPort();
    SetPort(&d->window.port);
    *point = event.where;
    GlobalToLocal(point);
    SetPort(saved);
  }
  // The top byte 1 marks a suspend or resume event, and bit 0 tells which: set for a resume.
  if (event.what == osEvt && ((event.message >> 24) & 0xFF) == 1) {
    *item = (event.message & 1) ? kDialogueReprise : kDialogueSuspension;
    return;
  }
  AideSurvolDialogue(ctx);
  if (event.what == mouseUp) ClicDialogueScript(&d->window, -1, false, &event);
  bool itemTouche = false;
  if (event.what == mouseDown) {
    PortRecord* saved = CurrentPort();
    SetPort(&d->window.port);
    Point local = event.where;
    GlobalToLocal(&local);
    const int16_t n = static_cast<int16_t>(FindDialogItem(d, local) + 1);
    SetPort(saved);
    // The point alone is not enough: it may fall in an item's rectangle while another window, such
    // as a palette, covers it there. The window under the mouse must be this dialog too.
    itemTouche = n > 0 && sous == &d->window;
    if (sous == &d->window && ClicBoutonAideDialogue(ctx, local)) return;
    int16_t champ = -1;
    if (GereEvenementTexteStyle(d, &champ, &event)) {
      // A click the text-style palette took names the field, not the item under its point.
      const bool surPalette = sous != nullptr && sous != &d->window && GetPaletteDeFenetre(sous) != nullptr;
      *item = n > 0 && !surPalette ? n : champ;
      FermeBulleAide();
      return;
    }
  } else {
    int16_t champ = -1;
    // A mouse up goes on even when a styled field handled it, so that the dialog handling below
    // sees it as well.
    if (GereEvenementTexteStyle(d, &champ, &event) && event.what != mouseUp) return;
  }
  if (IxelIsDialogEvent(&event) || itemTouche) {
    switch (event.what) {
      case keyDown:
      case autoKey:
        ToucheDialogue(ctx, &event, item);
        FermeBulleAide();
        return;
      case mouseDown: {
        // A script dialog's item runs its Push as the button goes down; a non-zero answer
        // keeps the click, and the mouse up runs its Release.
        const bool script = itemTouche && IsScriptDialogWindow(&d->window);
        if (script && ClicDialogueScript(&d->window, -1, true, &event) != 0) {
          FermeBulleAide();
          return;
        }
        DialogPtr hit = nullptr;
        int16_t n = -1;
        // Reached when the Push answered 0, which leaves the click to the ordinary handling. If
        // that names no item either, the Release is run here.
        if (DialogSelect(&event, &hit, &n) && hit == d) *item = n;
        else if (script) ClicDialogueScript(&d->window, -1, false, &event);
        FermeBulleAide();
        return;
      }
      default: {
        DialogPtr hit = nullptr;
        int16_t n = -1;
        // Drawing and activation pass through DialogSelect for their effect, but are not reported
        // as a hit on an item.
        if (DialogSelect(&event, &hit, &n) && hit == d && event.what != updateEvt && event.what != activateEvt)
          *item = n;
        // Script drawing and the help button come after DialogSelect, which draws the dialog's
        // items for the update; drawn earlier, they could be painted over.
        if (event.what == updateEvt && reinterpret_cast<WindowPtr>(event.message) == &d->window) {
          if (IsScriptDialogWindow(&d->window)) DrawScriptDialogWindow(&d->window);
          PortRecord* saved = CurrentPort();
          SetPort(&d->window.port);
          DessineBoutonAideDialogue(ctx);
          SetPort(saved);
        }
        return;
      }
    }
  }
  if (event.what == mouseDown) ClicHorsDialogue(d, &event, item);
}

// Deals with a click no dialog item took: dragging the front window or a palette, zooming, the
// close box and the menu bar. A zoom is only reported, as kDialogueZoom, for the caller to do. The
// result is 1 in every case.
int16_t ClicHorsDialogue(DialogPtr dialog, const EventRecord* event, int16_t* item) {
  if (event == nullptr) return 1;
  WindowPtr w = nullptr;
  const int16_t partie = FindWindow(event->where, &w);
  WindowPtr devant = FrontNonFloatingWindow();
  switch (partie) {
    case inDrag:
      if (w != nullptr && (w == devant || EstFenetreFlottante(w))) {
        Rect limites = *IxelGetDesktopRect();
        if (w != FrontWindow()) ExclutDocksDuRect(&limites);
        IxelDragWindow(w, event->where, &limites);
      }
      break;
    case inZoomIn:
    case inZoomOut:
      if (w == devant && item != nullptr) *item = kDialogueZoom;
      break;
    case inGoAway:
      if (w == devant) TrackGoAway(w, event->where);
      break;
    case inMenuBar: {
      // The point is packed with the horizontal part in the high word: h 100, v 10 gives 100 *
      // 65536 + 10 = 6553610. The unsigned cast keeps a negative v from spreading its sign into h.
      const int32_t choix = MenuSelect((static_cast<int32_t>(event->where.h) << 16) |
                                       static_cast<uint16_t>(event->where.v));
      CommandeMenuDialogue(dialog, choix, item);
      break;
    }
    default: break;
  }
  return 1;
}

// Finds the item under a click and tracks its control until the button comes up. Result and item
// are read together: 0 means missing arguments or a button released off the control, while 1 with
// item 0 means no active item was hit.
int16_t ClicControleFenetre(DialogPtr dialog, const EventRecord* event, int16_t* item) {
  int16_t scratch = 0;
  if (item == nullptr) item = &scratch;
  *item = 0;
  if (dialog == nullptr || event == nullptr) return 0;
  PortRecord* saved = CurrentPort();
  SetPort(&dialog->window.port);
  Point p = event->where;
  GlobalToLocal(&p);
  ControlHandle c = nullptr;
  IxelFindControl(p, &dialog->window, &c);
  // The control found gives its item first; the search by rectangle serves for items without a
  // control, or whose control is not in the dialog's list.
  int16_t n = c != nullptr ? FindDialogItemOfControl(dialog, c) : 0;
  if (n <= 0) n = static_cast<int16_t>(FindDialogItem(dialog, p) + 1);
  // A disabled item counts as no item, which also skips the tracking below.
  if (n > 0 && !IsItemActif(dialog, n)) n = 0;
  *item = n;
  int16_t resultat = 1;
  if (c != nullptr && n > 0 && (*c)->procId != kUserItemProc) {
    // Knobs change while they are being dragged, through the automatic action, so the part they
    // end on does not matter. Other controls are tracked here only if they have no action of their
    // own.
    if (IsPotard(c) || IsRotatif(c)) {
      IxelTrackControl(c, p, AutoTrackAction());
    } else if (GetControlActionProc(c) == nullptr) {
      const int16_t partie = IxelTrackControl(c, p, nullptr);
      if (partie == 0) resultat = 0;
      else if ((*c)->procId == 128 || (*c)->procId == kTabsProc) SetControl16BitValue(c, partie);
    }
  }
  SetPort(saved);
  return resultat;
}

// The choice holds the menu in its high word and the item in its low word: 0x00020005 is menu 2,
// item 5. Print is reported to the caller; the editing commands act on the dialog's text at once.
void CommandeMenuDialogue(DialogPtr dialog, int32_t choice, int16_t* item) {
  const ItemMenu choix{static_cast<int16_t>(choice >> 16), static_cast<int16_t>(choice & 0xFFFF)};
  if (choix == kCmdFilePrint && item != nullptr) *item = kDialogueImprime;
  if (dialog != nullptr) {
    if (choix == kCmdEditSelectAll) SelectAllDialogEditText(dialog);
    else if (choix == kCmdEditCut) DialogCut(dialog);
    else if (choix == kCmdEditCopy) DialogCopy(dialog);
    else if (choix == kCmdEditPaste) DialogPaste(dialog);
  }
  // Runs for every choice, matched or not, to take off the highlight MenuSelect leaves on the menu
  // title.
  HiliteMenu(0);
}

// Gives back what the opening saved and frees what the context owns, but not the context itself,
// which stays the caller's. Returns false for a null, failed or already closed context.
bool FermeDialog(ContexteDialogue* ctx) {
  // A context is dead after its dialog closed: a second close is refused.
  if (ctx == nullptr || ctx->kind != kGenreContexte || ctx->dialog == nullptr) return false;
  DialogPtr d = ctx->dialog;
  LibereTextesStyleDialogue(d);
  // Closed before the dialog opened next, which saved what this one had set (its port among
  // them): that dialog gives back this one's saved state when it closes.
  ContexteDialogue* suivant = OuvertApres(ctx);
  const bool passe = suivant != nullptr && ctx->modal && suivant->modal;
  // With a wait of 20, dialog A opens and saves 20, then B opens and saves the default 5. If A
  // closes first, B takes over the 20 and the current wait is left alone; when B closes, 20 comes
  // back.
  if (suivant != nullptr) suivant->savedWait = ctx->savedWait;
  else gEtat.attente = ctx->savedWait;
  // Handed over only between two modal dialogs, since the port, menus and palette mode are saved
  // only by a modal opening.
  if (passe) {
    suivant->savedPort = ctx->savedPort;
    suivant->menusBefore = ctx->menusBefore;
    suivant->savedPaletteMode = ctx->savedPaletteMode;
  }
  RetireMoletteListe(static_cast<EventTargetRef>(ctx->wheelHandler));
  ctx->wheelHandler = nullptr;
  // Done before the window is disposed of, so that the current port is not left on a window that
  // is gone.
  if (ctx->modal && !passe) SetPort(ctx->savedPort);
  ctx->kind = 0;
  ctx->dialog = nullptr;
  // The window lets go of the context before it is destroyed, as the caller may free the context
  // right after this returns.
  IxelSetWRefCon(&d->window, nullptr);
  DisposeDialog(d);
  IxelDisposeHandle(ctx->helpTable);
  ctx->helpTable = nullptr;
  IxelDisposeHandle(ctx->itemStates);
  ctx->itemStates = nullptr;
  if (ctx->resourceId != 0) {
    LibereRessourceTypeId(FourCC("DLOG"), ctx->resourceId);
    for (OSType type : {FourCC("DITL"), FourCC("dctb"), FourCC("dlgx")}) ExisteRessource(type, ctx->resourceId);
  }
  ActiveFenetreDocument();
  ReactiveControlesDocumentDevant();
  if (ctx->modal && !passe) {
    RestaureEtatMenus(ctx->menusBefore);
    SetModePalettes(ctx->savedPaletteMode);
  }
  return true;
}

// Draws and activates the open dialogs without running a step of any, until the wait finds no more
// such events. An activation for another window is dropped.
void TraiteEvenementsDialogues() {
  EventRecord e;
  while (IxelWaitEventOrTimeout(kMasqueMisesAJour, &e, 1, nullptr)) {
    if (e.what != updateEvt && e.what != activateEvt) continue;
    if (!IxelIsDialogEvent(&e)) {
      // Another window's update stays pending until its own loop draws it: asked again, it
      // would come back at once, for ever.
      if (e.what == updateEvt) break;
      continue;
    }
    DialogPtr hit = nullptr;
    int16_t n = -1;
    DialogSelect(&e, &hit, &n);
  }
}

// The answer gives answerItem to the dialog answerId; the callback runs on the dialog callbackId
// with arg. A null callback cancels both. A new call replaces whatever was still pending.
void ProgrammeActionDialogue(ActionDialogue callback, int16_t answerId, int16_t answerItem, int16_t callbackId,
                             int16_t arg) {
  gEtat.action = callback;
  gEtat.idReponse = callback != nullptr ? answerId : 0;
  gEtat.itemReponse = answerItem;
  gEtat.idRappel = callback != nullptr ? callbackId : 0;
  gEtat.argumentRappel = arg;
}

// Only remembered here: the next TraiteEvenementDialogue for a context without allEvents uses it
// up. An item of 0 or less withdraws a pending click.
void SimuleClicItem(int16_t item, int16_t part) {
  gEtat.clicItemSimule = item;
  gEtat.partieClicSimule = part;
}

// Looks without consuming: the click stays pending after this call.
int16_t GetClicItemSimule(int16_t* part) {
  if (part != nullptr) *part = gEtat.partieClicSimule;
  return gEtat.clicItemSimule;
}

// Returns the former wait so that the caller can put it back.
int32_t SetAttenteDialogue(int32_t ticks) {
  const int32_t before = gEtat.attente;
  gEtat.attente = ticks;
  return before;
}
int32_t SetAttenteDialogueDefaut() { return SetAttenteDialogue(kAttenteDefaut); }
int32_t GetAttenteDialogue() { return gEtat.attente; }
void OublieItemSurvole() { gEtat.dernierItemSurvole = -1; }

void AideSurvolDialogue(ContexteDialogue* ctx) {
  if (ctx == nullptr || ctx->dialog == nullptr || ctx->helpTable == nullptr) return;
  DialogPtr d = ctx->dialog;
  PortRecord* saved = CurrentPort();
  SetPort(&d->window.port);
  Point souris{0, 0};
  GetMouse(&souris);
  const int16_t n = static_cast<int16_t>(FindDialogItem(d, souris) + 1);
  SetPort(saved);
  // The text is sent only when the item changes, as this runs on idle turns too; resending it each
  // time would be wasted work. OublieItemSurvole forces the next turn to send it again.
  if (n == gEtat.dernierItemSurvole) return;
  gEtat.dernierItemSurvole = n;
  const char* texte = AideItem(ctx->helpTable, n);
  AfficheAideTexte(texte != nullptr ? texte : "", false, false);
}

// Turns off all the items and keeps one byte for each, 1 if it was active. Call
// RestaureItemsDialogue before calling this again, or the second record would be taken from items
// already off.
void DesactiveItemsDialogue(ContexteDialogue* ctx) {
  if (ctx == nullptr || ctx->dialog == nullptr) return;
  const int16_t n = CountDialogItems(ctx->dialog);
  IxelDisposeHandle(ctx->itemStates);
  ctx->itemStates = IxelNewHandle(n > 0 ? n : 1, FourCC("T171"));
  // Without a record the items stay as they are, since their states could not be restored.
  if (ctx->itemStates == nullptr) return;
  for (int16_t i = 1; i <= n; i++) {
    (*ctx->itemStates)[i - 1] = IsItemActif(ctx->dialog, i) ? 1 : 0;
    ActiveItem(ctx->dialog, i, 0);
  }
}

void RestaureItemsDialogue(ContexteDialogue* ctx) {
  if (ctx == nullptr || ctx->dialog == nullptr || ctx->itemStates == nullptr) return;
  const int16_t n = CountDialogItems(ctx->dialog);
  const int32_t saved = IxelGetHandleSize(ctx->itemStates);
  // Bounded by both counts: items added since the record was made keep their present state, and
  // bytes for removed items are not used.
  for (int16_t i = 1; i <= n && i <= saved; i++) ActiveItem(ctx->dialog, i, static_cast<uint8_t>((*ctx->itemStates)[i - 1]));
  IxelDisposeHandle(ctx->itemStates);
  ctx->itemStates = nullptr;
}

void DecaleItemsDialogue(ContexteDialogue* ctx, int16_t dh, int16_t dv) {
  if (ctx == nullptr || ctx->dialog == nullptr) return;
  DecaleItemsPlage(ctx->dialog, dh, dv, 1, static_cast<int16_t>(CountDialogItems(ctx->dialog) + 1));
}

void AligneEtiquetteDialogue(ContexteDialogue* ctx, int16_t item) {
  if (ctx != nullptr && ctx->dialog != nullptr) AligneEtiquetteItem(ctx->dialog, item);
}

Handle SauveRectsItemsDialogue(ContexteDialogue* ctx) { return SauveRectsItems(ctx != nullptr ? ctx->dialog : nullptr); }

Handle SauveRectsItemsDecalesDialogue(ContexteDialogue* ctx, int16_t newLeft) {
  return SauveRectsItemsDecales(ctx != nullptr ? ctx->dialog : nullptr, newLeft);
}

void ParcourtUserItemsDialogue(ContexteDialogue* ctx) {
  if (ctx != nullptr && ctx->resourceId != 0) ParcourtUserItems(ctx->dialog);
}

void PoliceDialogue(DialogPtr dialog, int16_t) {
  if (dialog == nullptr) return;
  SetDialogFontStyle(dialog, GetInterfaceFontNum(), TaillePoliceInterface(), 0);
}

void AmeneDialogueDevant(DialogPtr dialog) {
  if (dialog != nullptr && FrontNonFloatingWindow() != &dialog->window) SelectWindow(&dialog->window);
}

bool EstFenetreContexte(WindowPtr window) { return GetMagicWindow(window) == kGenreContexte; }

// The window's kind is checked before its refcon is read, because other windows may keep something
// else there.
ContexteDialogue* ContexteScriptDeFenetre(WindowPtr window) {
  return EstFenetreContexte(window) ? static_cast<ContexteDialogue*>(IxelGetWRefCon(window)) : nullptr;
}

namespace {

// The engine's dialogs: the context lives with the dialog, from its opening to its close, with
// the key filter the engine gives it.
struct ContexteMoteur {
  ContexteDialogue ctx;
  ModalFilterProc filtre;
};
static_assert(std::is_standard_layout_v<ContexteMoteur>);
bool FiltreTouchesMoteur(ContexteDialogue* ctx, EventRecord* event, int16_t* item);

// The filter's address serves as the mark of an engine context, so replacing keyFilter on one
// would make it unrecognisable, and FermeDialogMoteur would no longer free it.
ContexteMoteur* ContexteMoteurDe(ContexteDialogue* ctx) {
  // Only the engine's contexts carry this filter.
  return ctx != nullptr && ctx->keyFilter == FiltreTouchesMoteur ? reinterpret_cast<ContexteMoteur*>(ctx) : nullptr;
}

bool FiltreTouchesMoteur(ContexteDialogue* ctx, EventRecord* event, int16_t* item) {
  ContexteMoteur* m = ContexteMoteurDe(ctx);
  return m != nullptr && m->filtre != nullptr && m->filtre(ctx->dialog, event, item);
}

// Opens a modal dialog centred on the front window, with its context on the heap because the
// engine holds just the DialogPtr. FermeDialogMoteur is the matching close: it frees that context.
DialogPtr OuvreDialogMoteur(int16_t id) {
  auto* m = new (std::nothrow) ContexteMoteur{};
  if (m == nullptr) return nullptr;
  DialogPtr d = OuvreDialog(id, 2, 1, 0, 1, &m->ctx);
  if (d == nullptr) {
    delete m;
    return nullptr;
  }
  // Set after the opening, which clears the whole context.
  m->ctx.keyFilter = FiltreTouchesMoteur;
  return d;
}

void DefFiltreTouchesMoteur(DialogPtr d, ModalFilterProc filter) {
  if (ContexteMoteur* m = ContexteMoteurDe(ContexteDe(d))) m->filtre = filter;
}

// Blocks until a positive item comes and returns it; any other answer, a suspend for example, is
// passed over. Returns 0 for a dialog without a context or one that nothing can answer.
int16_t DialogueModalMoteur(DialogPtr d) {
  ContexteDialogue* ctx = ContexteDe(d);
  if (ctx == nullptr) return 0;
  int16_t item = kDialogueRien;
  // Steps until an item answers; a dialog nothing can answer ends with no item.
  for (;;) {
    DialogueModal(ctx, &item, nullptr, nullptr);
    if (item > 0) return item;
    if (item == kDialogueRien && ModalDialogCannotBeAnswered(d, nullptr)) return 0;
  }
}

// A single step for an engine that runs its own loop: the item if one answered, 0 when the dialog
// can no longer be answered, -1 to call again.
int16_t EtapeDialogueMoteur(DialogPtr d) {
  ContexteDialogue* ctx = ContexteDe(d);
  if (ctx == nullptr) return 0;
  int16_t item = kDialogueRien;
  DialogueModal(ctx, &item, nullptr, nullptr);
  if (item > 0) return item;
  if (item == kDialogueRien && ModalDialogCannotBeAnswered(d, nullptr)) return 0;
  return -1;
}

void FermeDialogMoteur(DialogPtr d) {
  // Looked up before the closing, which cuts the link from the window to the context.
  ContexteMoteur* m = ContexteMoteurDe(ContexteDe(d));
  if (m == nullptr) return;
  FermeDialog(&m->ctx);
  delete m;
}

// Adds to the present title: "Export" with "Part 2" becomes "Export: Part 2", and a second call
// adds after that. The limit of 254 bytes is on the added text, not on the whole title.
void AjouteTexteAuTitreFenetre(DialogPtr dialog, const char* text) {
  if (dialog == nullptr || text == nullptr || text[0] == 0) return;
  std::string ajout(text);
  if (ajout.size() > 254) ajout.resize(254);
  std::string title = std::string(dialog->window.title) + ": " + ajout;
  SetWTitleUTF8(&dialog->window, title.c_str());
}

}  // namespace

void RemplitServicesDialogues(ServicesDialogues* services) {
  services->ouvreDialog = OuvreDialogMoteur;
  services->dialogueModal = DialogueModalMoteur;
  services->etapeDialogue = EtapeDialogueMoteur;
  services->attenteDialogue = SetAttenteDialogue;
  services->fermeDialog = FermeDialogMoteur;
  services->defFiltreTouches = DefFiltreTouchesMoteur;
  services->ajouteTexteAuTitre = AjouteTexteAuTitreFenetre;
}

// Drops the programmed action, simulated click and hovered item and puts the wait back to its
// default; contexts of dialogs still open are not touched.
void ResetDialoguesApplication() { gEtat = EtatDialogues{}; }
