/*
 * Takes the program's events and hands each to the code that owns the window or key concerned.
 * DispatchEvent sorts by event type; a mouse press is first resolved to a window and part, then
 * ClicFenetre picks the handler by kind of window. Updates and resizes meet in DrawWindowUpdate,
 * while activation and resume meet in ActiveControlesDocument. Handlers change the current port
 * and put it back, with a check where the click may have closed the window that owns it.
 */
#include "app/shell/Evenements.h"

#include "app/palettes/Dock.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/shell/Commandes.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/DispositionFenetres.h"
#include "app/shell/EvenementsHautNiveau.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Sortie.h"
#include "jukebox/FenetreAlbum.h"
#include "jukebox/FenetreJukebox.h"
#include "online/search/FenetreRecherche.h"
#include "player/FenetreTutoriels.h"
#include "script/engine/ScriptServices.h"
#include "script/objects/ScriptDialog.h"
#include "script/tools/ScriptWindows.h"
#include "workspace/Workspace.h"
#include "app/shell/Menus.h"
#include "app/shell/PagesAide.h"
#include "app/shell/RechercheAide.h"
#include "app/shell/Reconnaissance.h"
#include "app/editing/ToucheSensitive.h"
#include "app/shell/Touches.h"
#include "app/shell/ClicsNavigation.h"
#include "app/shell/Panneaux.h"
#include "dialogs/printing/Impression.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/drawing/ApercuInsertion.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Fenetres.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Recalcul.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/windows/IxelWindowTracking.h"

namespace {

// The Command bit 0x0100 and the Option bit 0x0800 together; the test is for a nonzero result, so
// either key is enough.
constexpr uint16_t kCommandeOuOption = 0x0900;
bool EstPalette(WindowPtr w) { return GetMagicWindow(w) == kMagicPalette; }

// Brings the window to front unless it is already there.
void AmeneDevant(WindowPtr window) {
  if (window != FrontNonFloatingWindow()) SelectFenetreEtPalettes(window);
}

// With Command or Option, a main document or the jukebox shows its path menu instead of being
// dragged. An auxiliary document is dragged when it is already in front and is not brought forward
// from here.
void ClicBarreTitre(WindowPtr window, const EventRecord* event) {
  const bool commande = (event->modifiers & kCommandeOuOption) != 0;
  if (DocumentPartition* doc = DocumentDeFenetre(window)) {
    if (EstDocumentAuxiliaire(doc)) {
      if (window == FrontNonFloatingWindow()) DeplaceFenetreBureau(window, event->where);
      return;
    }
    AmeneDevant(window);
    if (commande)
      MenuCheminDocument(doc);
    else
      DeplaceFenetreBureau(window, event->where);
    return;
  }
  if (IsFenetreJukebox(window) && commande) {
    AmeneDevant(window);
    MenuCheminListeJukebox();
    return;
  }
  if (EstPalette(window)) ClicCadrePalette(window, inDrag, event);
  if (IsScriptFloatingWindow(window)) {
    if (window != FrontWindow()) IxelSelectWindow(window);
    // Windows of class 5 come forward but are not dragged.
    if (window->windowClass != 5) DeplaceFenetreBureau(window, event->where);
  }
}

// A click in a palette's content: the item under the mouse.
void ClicContenuPalette(WindowPtr window, const EventRecord* event) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&window->port);
  Point local = event->where;
  GlobalToLocal(&local);
  SetPort(saved);
  // FindDialogItem counts from 0 and gives -1 for no item; adding 1 turns that into item numbers,
  // with 0 for a click between items.
  const int16_t item = static_cast<int16_t>(FindDialogItem(reinterpret_cast<DialogPtr>(window), local) + 1);
  ClicPalette(window, item, true, event);
}

// A click in the help search window: the window comes forward, the item hit is handled.
void ClicRechercheAide(WindowPtr window, EventRecord* event) {
  AmeneDevant(window);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&window->port);
  Point local = event->where;
  GlobalToLocal(&local);
  ContexteDialogue* ctx = ContexteScriptDeFenetre(window);
  // The help button has first claim on the click; DialogSelect sees it when there is no context or
  // the button did not take it.
  if (ctx == nullptr || !ClicBoutonAideDialogue(ctx, local)) {
    DialogPtr hit = nullptr;
    int16_t n = -1;
    if (DialogSelect(event, &hit, &n) && hit != nullptr && n > 0) ItemRechercheAide(n, local);
  }
  // A close took the window's port away with it.
  if (IsRechercheAideOuverte() || saved != &window->port) SetPort(saved);
}

// A click in a script floating window, its item's Push run as the button went down: the
// toolkit's tracking; the item hit is handled, its Release runs.
void ClicFenetreScriptFlottante(WindowPtr window, EventRecord* event) {
  ScriptDialog* d = GetFloatingWindowDialog(window);
  if (d == nullptr) return;
  if (window != FrontWindow()) IxelSelectWindow(window);
  DialogPtr dialog = d->window;
  if (!IsLiveScriptDialog(d)) return;
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  DialogPtr hit = nullptr;
  int16_t n = -1;
  if (DialogSelect(event, &hit, &n) && hit == dialog && n > 0) {
    bool failed = false;
    HandleDialogItemClick(d->handlerState, d, n, &failed);
    // The handler may have ended the dialog, so d is checked again before it is written to. A
    // failed handler asks for the close through closeRequest instead of closing here.
    if (failed && IsLiveScriptDialog(d)) d->closeRequest = 1;
  } else {
    // No item was hit, so the click is passed on with item -1.
    ClicDialogueScript(window, -1, false, event);
  }
  // A handler that closed the window took its port away.
  if (saved != &window->port || IsWindowInList(window)) SetPort(saved);
}

// window may be null when part is inMenuBar, which the caller lets through. In the content case
// the tests run in order and the first kind that matches takes the click; document windows come
// last.
void ClicFenetre(WindowPtr window, int16_t part, EventRecord* event, int16_t* item, uint8_t* finished) {
  DocumentPartition* doc = DocumentDeFenetre(window);
  switch (part) {
    case inMenuBar:
      // Brought up to date before the menu opens, so that it shows the present state of its
      // commands.
      MetAJourMenus();
      // Packs the point with h in the high half and v in the low: h 300 and v 10 give 0x012C000A.
      // The uint16_t casts stop a negative v from spreading its sign over h.
      RappelMenu(MenuSelect(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(event->where.h)) << 16) |
                                                 static_cast<uint16_t>(event->where.v))));
      break;
    case inContent:
      if (EstPalette(window)) {
        ClicContenuPalette(window, event);
        break;
      }
      if (IsFenetreJukebox(window)) {
        ClicContenuJukebox(event);
        break;
      }
      if (IsAlbumWindow(window)) {
        ClicContenuAlbum(event);
        break;
      }
      if (IsFenetreRechercheAide(window)) {
        ClicRechercheAide(window, event);
        break;
      }
      if (EstFenetreRechercheEnLigne(window)) {
        ClicContenuRecherche(event);
        break;
      }
      if (EstFenetreTutoriel(window)) {
        ClicContenuTutoriels(event);
        MetAJourMenus();
        break;
      }
      if (IsScriptFloatingWindow(window)) {
        ClicFenetreScriptFlottante(window, event);
        break;
      }
      if (ScriptWindowRecord* script = ScriptWindowOfDialog(GetDialogFromWindow(window))) {
        AmeneDevant(window);
        PortRecord* saved = CurrentPort();
        SetPort(&window->port);
        Point local = event->where;
        GlobalToLocal(&local);
        // The port goes back before the script is called, which is given the point already
        // converted to local coordinates.
        SetPort(saved);
        ClickScriptWindow(script, local, static_cast<int16_t>(event->modifiers));
        break;
      }
      // The panels and the document's controls lie over the score, so they are asked first.
      if (ClicPanneaux(window, event)) break;
      if (ClicControlesDocument(window, event)) break;
      // A nonzero result sends the record through DispatchEvent again, with the caller's item and
      // finished. This is a recursive call: the record must not still describe the same press, or
      // it could come straight back here.
      if (GereClicContenu(window, event, item, finished)) DispatchEvent(event, item, finished);
      break;
    case inDrag:
      ClicBarreTitre(window, event);
      break;
    case inGrow:
      // Palettes have their own frame handling. When it takes the click, the tests below are
      // skipped; the same holds for the close and zoom boxes.
      if (ClicCadrePalette(window, part, event)) break;
      if (EstDocumentPrincipal(doc)) AgranditFenetreDocument(doc->window, event->where);
      if (IsFenetreJukebox(window)) RedimensionneFenetreJuke(event->where);
      if (IsAlbumWindow(window)) RedimensionneFenetreAlbum(event->where);
      if (IsFenetreRechercheAide(window)) AgranditRechercheAide(event->where);
      if (EstFenetreRechercheEnLigne(window)) RetailleFenetreRecherche(event->where);
      if (ScriptWindowRecord* script = ScriptWindowOfDialog(GetDialogFromWindow(window))) GrowScriptWindow(script, event->where);
      break;
    case inGoAway:
      if (ClicCadrePalette(window, part, event)) break;
      // The close box follows the mouse until the button is released; letting go outside it gives
      // false and nothing closes.
      if (!TrackGoAway(window, event->where)) break;
      if (EstDocumentPrincipal(doc)) {
        DemandeFermeture(doc);
        // doc is not used after the close request, which may have ended it. The front window is
        // looked up afresh and selected if it belongs to a main document.
        WindowPtr devant = FrontNonFloatingWindow();
        if (EstFenetreDocumentPrincipal(devant)) SelectFenetreEtPalettes(devant);
        MetAJourMenus();
      } else if (IsFenetreJukebox(window)) {
        FermeJukeBox();
      } else if (IsAlbumWindow(window)) {
        FermeAlbum();
      } else if (IsFenetreRechercheAide(window)) {
        FermeRechercheAide();
      } else if (EstFenetreRechercheEnLigne(window)) {
        FermeFenetreRecherche();
        MetAJourMenus();
      } else if (EstFenetreTutoriel(window)) {
        FermeFenetreTutoriels();
        MetAJourMenus();
      } else if (ScriptWindowRecord* script = ScriptWindowOfDialog(GetDialogFromWindow(window))) {
        FermeFenetreScript(script);
        MetAJourMenus();
      } else if (IsScriptFloatingWindow(window)) {
        CloseScriptFloatingWindow(window);
      }
      break;
    case inZoomIn:
    case inZoomOut:
      if (ClicCadrePalette(window, part, event)) break;
      // The zoom follows the mouse first, and letting go outside the box leaves the window as it
      // is.
      if (EstDocumentPrincipal(doc) && TrackBox(window, event->where, part)) ZoomFenetreDocument(doc, part);
      if (IsFenetreJukebox(window) && TrackBox(window, event->where, part)) ZoomFenetreJuke();
      break;
    case inWindowMenu:  // the proxy icon
      if (doc != nullptr) ClicCheminFenetre(window, event);
      break;
    default:
      break;
  }
}

}  // namespace

DocumentPartition* DocumentDeFenetre(WindowPtr window) { return GetDocumentOfWindow(window); }

bool IsDocumentFenetre(WindowPtr window) { return DocumentDeFenetre(window) != nullptr; }
// Kind 0 is a main document, 1 and 2 are auxiliary ones. Null answers false in these tests, so the
// result of DocumentDeFenetre can be passed without a check.
bool EstDocumentPrincipal(const DocumentPartition* doc) { return doc != nullptr && doc->kind == 0; }
bool EstDocumentGenre2(const DocumentPartition* doc) { return doc != nullptr && doc->kind == 2; }
bool AccompagnementDisponible() { return true; }
bool EstDocumentAuxiliaire(const DocumentPartition* doc) { return doc != nullptr && (doc->kind == 1 || doc->kind == 2); }
bool EstFenetreDocumentPrincipal(WindowPtr window) { return EstDocumentPrincipal(DocumentDeFenetre(window)); }
bool EstFenetreDocumentGenre1(WindowPtr window) {
  const DocumentPartition* doc = DocumentDeFenetre(window);
  return doc != nullptr && doc->kind == 1;
}
bool EstFenetreDocumentAuxiliaire(WindowPtr window) { return EstDocumentAuxiliaire(DocumentDeFenetre(window)); }

int16_t SelectFenetreEtPalettes(WindowPtr window) {
  IxelSelectWindow(window);
  MetAJourPalettes();
  return 1;
}

// The name shown starts after the last slash: "/a/b.x" gives "b.x", and a path without a slash is
// used whole. name points into doc->path, so it lasts no longer than the document.
int16_t MenuCheminDocument(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  const char* name = doc->path;
  for (const char* p = doc->path; *p; p++)
    if (*p == '/') name = p + 1;
  return MenuCheminFichier(doc->path, name);
}

void DeplaceFenetreBureau(WindowPtr window, Point where) {
  if (window == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // A copy, so that taking out the docks does not shrink the desktop rectangle itself.
  Rect bounds = *IxelGetDesktopRect();
  ExclutDocksDuRect(&bounds);
  IxelDragWindow(window, where, &bounds);
  SetPort(saved);
}

// The result is 1 whatever happened to the event. item and finished are not touched here; they are
// passed down for clicks in a document's content.
int16_t DispatchEvent(EventRecord* event, int16_t* item, uint8_t* finished) {
  if (event == nullptr) return 1;
  switch (event->what) {
    case kHighLevelEvent:
      TraiteEvenementHautNiveau(event);
      break;
    case mouseDown: {
      // A script dialog's item that takes the Push keeps the click.
      if (ClicDialogueScript(nullptr, -1, true, event) != 0) break;
      CompteTempsUtilisation(nullptr);
      // The click goes to what lies under the balloon.
      FermeBulleAide();
      WindowPtr window = nullptr;
      int16_t part = FindWindow(event->where, &window);
      // The frame of a floating palette answers no part: its title strip drags it.
      if (window == nullptr && part != inMenuBar) {
        WindowPtr cadre = FindWindowByStructure(event->where);
        if (EstPalette(cadre)) {
          window = cadre;
          part = inDrag;
        }
      }
      if (window != nullptr) {
        const bool principale = EstFenetreDocumentPrincipal(window);
        // The title bar code may change the part, so this comes before ClicFenetre. Its last
        // argument is true for windows other than main documents.
        part = HandleTitleBarPart(window, event->where, part, !principale);
      }
      // A press in the menu bar has no window and must still get through; other presses that hit
      // no window are dropped.
      if (part == inMenuBar || window != nullptr) ClicFenetre(window, part, event, item, finished);
      break;
    }
    case mouseUp:
      ClicDialogueScript(nullptr, -1, false, event);
      break;
    case keyDown:
      CompteTempsUtilisation(nullptr);
      // The special windows get the key when they are in front, and the first to return true keeps
      // it. What they leave goes to the general key handler.
      if (IsFenetreJukebox(FrontNonFloatingWindow()) && ToucheJukebox(event)) break;
      if (IsFenetreRechercheAide(FrontNonFloatingWindow()) && ToucheRechercheAide(event)) break;
      if (EstFenetreRechercheEnLigne(FrontNonFloatingWindow()) && ToucheFenetreRecherche(event)) break;
      if (EstFenetreTutoriel(FrontNonFloatingWindow()) && ToucheTutoriels(event)) break;
      GereToucheEnfoncee(event, false);
      break;
    case autoKey:
      // The same order as for a first press, but repeats do not call CompteTempsUtilisation, and
      // true tells the key handler that this is a repeat.
      if (IsFenetreJukebox(FrontNonFloatingWindow()) && ToucheJukebox(event)) break;
      if (IsFenetreRechercheAide(FrontNonFloatingWindow()) && ToucheRechercheAide(event)) break;
      if (EstFenetreRechercheEnLigne(FrontNonFloatingWindow()) && ToucheFenetreRecherche(event)) break;
      if (EstFenetreTutoriel(FrontNonFloatingWindow()) && ToucheTutoriels(event)) break;
      GereToucheEnfoncee(event, true);
      break;
    case keyUp:
      GereToucheRelachee(event);
      break;
    case osEvt:
      // The high byte of the message tells the kinds of system event apart; 1 is suspend or
      // resume, and others are ignored.
      if ((event->message >> 24 & 0xFF) == 1) TraiteSuspendReprise(event);
      break;
    default: {
      if (!IsDialogEvent(event)) break;
      // For update and activate events the message carries the window's pointer.
      WindowPtr window = reinterpret_cast<WindowPtr>(event->message);
      if (event->what == updateEvt) {
        // BeginUpdate limits the drawing to the part that needs it and clears that part. Without
        // this pair, the same update event would keep coming back.
        BeginUpdate(window);
        DrawWindowUpdate(window);
        EndUpdate(window);
        break;
      }
      // There is no break here: a document's activation also goes on to DialogSelect.
      if (event->what == activateEvt && IsDocumentFenetre(window)) ActiveControlesDocument(event);
      DialogPtr dialog = nullptr;
      int16_t hit = 0;
      DialogSelect(event, &dialog, &hit);
      break;
    }
  }
  return 1;
}

void RedessineApresRedimension(WindowPtr window) {
  if (window == nullptr) return;
  DocumentPartition* doc = DocumentDeFenetre(window);
  // The document's layout is adjusted before the drawing below, which would otherwise show the old
  // positions. A help balloon is not drawn from here.
  if (doc != nullptr && doc->kind == 0) AjusteFenetreDocument(doc);
  if (!EstFenetreBulleAide(window)) DrawWindowUpdate(window);
}

void DrawWindowUpdate(WindowPtr window) {
  if (window == nullptr) return;
  // This region is a copy owned by the function. The branches below all run on to the DisposeRgn
  // at the end, and a return added between them would leak it.
  RgnHandle visible = GetPortVisibleRegionCopy(&window->port);
  if (DocumentPartition* doc = DocumentDeFenetre(window)) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortDocument(doc);
    UpdateControls(window, visible);
    SetPort(saved);
  } else if (ScriptWindowRecord* script = ScriptWindowOfDialog(GetDialogFromWindow(window))) {
    DrawScriptWindow(script);
  } else {
    if (IsScriptDialogWindow(window)) DrawScriptDialogWindow(window);
    else UpdateDialog(reinterpret_cast<DialogPtr>(window), visible);
    // Drawn after the dialog's items, so that they do not cover the button.
    if (ContexteDialogue* ctx = ContexteScriptDeFenetre(window)) {
      GrafPtr saved = nullptr;
      GetPort(&saved);
      SetPort(&window->port);
      DessineBoutonAideDialogue(ctx);
      SetPort(saved);
    }
  }
  DisposeRgn(visible);
}

void TraiteSuspendReprise(const EventRecord* event) {
  // Bit 0 of the message is set on resume and clear on suspend.
  const bool reprise = (event->message & 1) != 0;
  // Done in both directions: a key let go while another program is in front may send no key-up
  // here and would stay held.
  LibereTouchesTenues();
  SetAppActive(reprise);
  ShowHideFloatingWindows(reprise);
  WindowPtr front = FrontNonFloatingWindow();
  if (reprise) {
    if (front != nullptr) {
      // The opposite state is set first, so that the second call is a real change and redraws the
      // frame even if the window was already highlighted. Suspending does the same the other way
      // round.
      HiliteWindow(front, false);
      HiliteWindow(front, true);
      ReactiveControlesDocumentDevant();
    }
    OublieCurseurCourant();
    VerifieCommandeReconnaissance();
    // A printer gone while the program was away: the record takes the default one.
    VerifieEnregistrementImpression();
    if (IsDockActive()) DockRedrawAll();
    return;
  }
  if (DocumentPartition* doc = DocumentDeFenetre(front)) UpdateEditCursor(doc);
  if (front != nullptr) {
    HiliteWindow(front, true);
    HiliteWindow(front, false);
  }
}

// The same test on the message as in DispatchEvent, for callers that receive the event themselves.
// A null event is ignored.
void TraiteSuspendRepriseMessage(const EventRecord* event) {
  if (event != nullptr && (event->message >> 24 & 0xFF) == 1) TraiteSuspendReprise(event);
}

// event->what is not looked at: the message is taken as a window pointer, so the caller must pass
// just window events.
int16_t TraiteActivationModale(const EventRecord* event) {
  if (event != nullptr && IsDocumentFenetre(reinterpret_cast<WindowPtr>(event->message))) ActiveControlesDocument(event);
  return 1;
}

// Builds an activate event for the front window, so that a resume goes through the same code as a
// real activation. It does nothing when that window is not a document's.
void ReactiveControlesDocumentDevant() {
  WindowPtr front = FrontNonFloatingWindow();
  if (front == nullptr || !IsDocumentFenetre(front)) return;
  EventRecord active{};
  active.what = activateEvt;
  active.message = reinterpret_cast<uint64_t>(front);
  active.modifiers = activeFlag;
  ActiveControlesDocument(&active);
}

// The event must carry a window pointer. For a window without a document the chain is empty and
// nothing changes.
void ActiveControlesDocument(const EventRecord* event) {
  WindowPtr window = reinterpret_cast<WindowPtr>(event->message);
  DocumentPartition* first = DocumentDeFenetre(window);
  // Highlight values of the Control Manager: 0 shows a control active, 255 inactive.
  const int16_t state = (event->modifiers & activeFlag) ? 0 : 255;
  // Goes from the window's document along nextInGroup, so documents that share the window change
  // their scroll bars together.
  for (DocumentPartition* doc = first; doc != nullptr; doc = doc->nextInGroup) {
    if (doc->barreDefilementH) HiliteControl(doc->barreDefilementH, state);
    if (doc->barreDefilementV) HiliteControl(doc->barreDefilementV, state);
    if (window->windowKind == kDialogKind)
      for (int16_t item = 4; item <= 7; item++) InvalDialogItemRect(reinterpret_cast<DialogPtr>(window), item);
  }
}

namespace {

// After a staff edit: the score is recomputed at level 5 and the score area redrawn (no voice
// refresh or playback cursor exists yet to be erased).
void RedessineApresEdition(DocumentPartition* doc, PorteeHandle, int16_t) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  // The calculations are marked out of date before the area is marked for drawing, so that the
  // redraw does not rest on the old layout.
  InvalideCalculsPartition(doc->currentScore, 5);
  InvalideZonePartition(doc, 15);
}

}  // namespace

void InstalleServicesEvenements() {
  // Starts from the services in place and changes two of them; installing an empty record would
  // drop the rest.
  ServicesDocuments documents = GetServicesDocuments();
  documents.redessineApresEditionPortee = RedessineApresEdition;
  documents.libelleAnnulationEvenement = LibelleEtapeEvenement;
  InstalleServicesDocuments(documents);
}
