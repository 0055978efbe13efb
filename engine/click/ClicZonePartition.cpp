/*
 * Turns a mouse press in the score window into a call to the matching tool. ClicZonePartition
 * takes the buttons, Shift and edit mode, has the press resolved to a kind and its target, then
 * passes the bundle to Action. Action tries the staves groups first, then a chain of handlers that
 * answer true once they have taken the kind, and last its own switch. Tools run to their end
 * inside that call, so the drawing port, zoom, mirror, insertion mode and scroll-following state
 * must be set before it and, zoom apart, put back or settled after it.
 */
#include "engine/click/ClicZonePartition.h"

#include <algorithm>
#include <cstring>

#include "engine/dynamics/Dynamics.h"
#include "engine/editing/Editing.h"
#include "engine/accompanimentband/BandeAccompagnements.h"
#include "engine/rhythmband/BandeRythmes.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/markediting/EditionMarques.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/click/CibleClic.h"
#include "engine/click/ClicsPisteAudio.h"
#include "engine/click/GestesPartition.h"
#include "engine/click/GestesPianoRoll.h"
#include "engine/click/MenuGrille.h"
#include "engine/click/OutilDiagramme.h"
#include "engine/click/OutilGraphique.h"
#include "engine/click/PalettePianoRoll.h"
#include "engine/tools/interpretation/Interpretation.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/ClicsGroupes.h"
#include "engine/editing/EffetsPortees.h"
#include "engine/editing/NotesPianoRoll.h"
#include "engine/editing/PassagesParoles.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/CompteurLecture.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/RegleMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/links/OstLiaison.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/pitch/GestesSymboles.h"
#include "engine/score/Ornements.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "engine/text/OutilTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/stafftypes/EditionGregorienne.h"
#include "engine/editing/Defilement.h"
#include "engine/selection/EditionRepetitions.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/tools/page/ClicsElementsPage.h"
#include "engine/tools/page/PoigneesPage.h"
#include "engine/tools/settings/MarquesReglages.h"
#include "engine/tools/settings/Nolets.h"
#include "engine/tools/settings/OutilsReglages.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelInputState.h"

namespace {

// What the click took when it began.
struct Clic {
  // Starts as the document the click came in on and is replaced by the pane the search returns, so
  // tools act on the pane.
  DocumentPartition* doc;
  // Empty until the target search fills it; local() and the handlers have a meaning only after
  // that.
  CibleClic cible;
  bool shift;
  // Button bits as they stood when the click began. A release during a tool does not change them,
  // which is why the drag loops query the mouse again.
  int16_t boutons;
  int16_t mode;
  // Tests the bit of value 2 alone: boutons 1 gives false, 2 and 3 give true.
  bool secondButton() const { return (boutons & 2) != 0; }
  Point local() const { return UnpackPoint(cible.windowPoint); }
};

// The point the dynamics are found at: score x and window y, the window point in the page view.
Point PointNuances(DocumentPartition* doc, const CibleClic& t, const Clic& c) {
  // The page view needs no conversion: both coordinates are the window's.
  if (IsVueMode1(doc->currentScore)) return c.local();
  // Point lists v before h, so the window's y comes first. Score x is 32-bit and Point holds 16
  // bits: the clamp turns an x of 40000 into 32767, where a bare cast would wrap it to -25536.
  return Point{c.local().v, static_cast<int16_t>(std::clamp(t.scorePoint.x, -32768, 32767))};
}

// The point the graphic objects are found at (their rectangles hang from the staff's frame);
// in the page view from the staff point the hit test found them with.
Point PointGraphique(DocumentPartition* doc, const CibleClic& t) {
  // Here the staff point is computed again from the window point rather than read from the target.
  if (IsVueMode1(doc->currentScore))
    return PointGraphiqueClic(doc, t.staff, t.windowPoint, PointPorteeFenetre(doc, t.staff, t.windowPoint));
  // Otherwise the target's own staff point serves, y first because Point starts with v, both
  // clamped to 16 bits so that a far position stays at the edge instead of changing sign.
  return PointGraphiqueClic(doc, t.staff, t.windowPoint,
                            Point{static_cast<int16_t>(std::clamp(t.scorePoint.y, -32768, 32767)),
                                  static_cast<int16_t>(std::clamp(t.scorePoint.x, -32768, 32767))});
}

// The click as the gestures read it.
ClicGeste Geste(const Clic& c) {
  // Most fields copy what the click took at its start. extraClicks is the exception: it is read
  // when this runs, so a Geste built later in a tool sees the click count of that moment.
  ClicGeste g;
  g.doc = c.doc;
  // Kinds run from 0 to 165, so the narrowing loses nothing.
  g.kind = static_cast<int16_t>(c.cible.kind);
  g.staff = c.cible.staff;
  g.point = c.cible.scorePoint;
  g.windowPoint = c.cible.windowPoint;
  g.layoutEntry = c.cible.layoutEntry;
  g.symbol = c.cible.symbolIndex;
  g.symbolRect = c.cible.symbolRect;
  g.markFlag = c.cible.markFlag;
  g.extraClicks = GetExtraClicks();
  g.shift = c.shift;
  g.secondButton = c.secondButton();
  g.buttonDown = c.boutons != 0;
  g.editMode = c.mode;
  return g;
}

// The staff header's own tools (the height and guide-line drags, moving and selecting staves).
void OutilsEntete(Clic& c) {
  // The document's port has to be current for LocalToGlobal to convert from its window. The
  // caller's port is back before the tool is called, so the tool must not count on this temporary
  // switch.
  PortRecord* saved = CurrentPort();
  SetPortDocument(c.doc);
  const Point local = c.local();
  Point global = local;
  LocalToGlobal(&global);
  SetPort(saved);
  RappelsSouris().outilsEntete(c.doc, local, global);
}

// The staff settings, bar actions, page handles and symbol marks kinds of Action; false for the other kinds.
bool ActionReglagesEtPage(Clic& c, DocumentPartition* doc, const CibleClic& t, uint32_t kind) {
  switch (kind) {
    case 40: case 41: case 48: case 49: case 52: case 53: {
      // Shift or the second button: the popup of toggles, else the dialog tool.
      const bool popup = IsShiftDown() || c.secondButton();
      // Kinds 40 and 41 are the clef, 48 and 49 the key, and what is left, 52 and 53, the time
      // signature. Kind 49 with Shift thus gives clef false, cle true, popup true, and ends in
      // MenuArmure.
      const bool clef = kind <= 41, cle = kind == 48 || kind == 49;
      // The conditional picks the function and the call follows, so the two functions of each pair
      // must keep the same signature.
      if (clef) (popup ? MenuClef : OutilClef)(doc, t.staff, t.scorePoint.x);
      else if (cle) (popup ? MenuArmure : OutilArmure)(doc, t.staff, t.scorePoint.x);
      else (popup ? MenuSignature : OutilSignature)(doc, t.staff, t.scorePoint.x);
      return true;
    }
    // The tool constant passed along, not the kind, tells the shared routine which setting to
    // remove; the key and time signature cases below work the same way.
    case 42: case 47:
      SupprimeReglagePorteeClic(Geste(c), OutilSupprimeClef);
      return true;
    case 43:
      DialogueGraphismeReglage(doc, t.staff, t.scorePoint.x);
      return true;
    case 44:
      if (GetExtraClicks() > 0) {
        // secondaryIndex is not the entry itself: it must go through GetIndexReglagePorteeMesure
        // first. Without a staff the result is -1 and the dialog is not opened.
        const int16_t entree = t.staff != nullptr ? GetIndexReglagePorteeMesure(t.staff, t.secondaryIndex) : -1;
        if (entree >= 0 && GetDialogHooks().reglagesGraphiquesEntree(doc, (*t.staff)->index, entree, 3, t.partIndex))
          InvalideZonePartition(doc, 1);
      } else if (WaitClickOrDoubleClick()) {
        // Reached when WaitClickOrDoubleClick answers true, that is for a held press. On a false
        // answer the click is still consumed, with nothing done.
        SuitMarqueReglage(doc, t.staff, t.secondaryIndex, GetIndexReglagePorteeMesure(t.staff, t.secondaryIndex),
                          t.partIndex, t.scorePoint, t.handleKind);
      }
      return true;
    case 45:
      // The undo step comes before the removal so that it records the staff with the mark still on
      // it.
      EngineRememberUndoStepForPart(t.staff, 103);
      SupprimeMarqueReglage(t.staff, t.secondaryIndex, t.partIndex);
      InvalideZonePartition(doc, 15);
      EngineActiveDocument(doc, nullptr);
      return true;
    case 67:
      // A double click opens the graphic settings on the mark; a held press follows it.
      if (GetExtraClicks() > 0) {
        // The dialog's answer decides the redraw: a zero result leaves the zone as it is. The
        // staff is tested first because its index is read through the handle.
        if (t.staff != nullptr &&
            GetDialogHooks().reglagesGraphiques(doc, (*t.staff)->index, static_cast<int16_t>(t.symbolIndex), 3, t.partIndex))
          InvalideZonePartition(doc, 1);
      } else if (WaitClickOrDoubleClick()) {
        SuitMarqueSymbole(doc, t.staff, t.symbolIndex, t.partIndex, t.scorePoint, t.handleKind, t.chordNoteIndex != 0);
      }
      return true;
    case 69:
      DeplacePoigneeMarqueSymbole(doc, t.staff, t.symbolIndex, t.partIndex, t.chordNoteIndex != 0);
      return true;
    case 68:
      // Order matters: undo step, removal, then the updates that depend on the symbol's new state
      // (tablature calculations, links), and the redraw last so that it shows them.
      EngineRememberUndoStepForPart(t.staff, 103);
      SupprimeMarqueSymbole(t.staff, t.symbolIndex, t.partIndex);
      if (AUneTablature(t.staff)) InvalideCalculsPartition((*t.staff)->score, 1);
      AjusteLiaisonsSymbole(t.staff, t.symbolIndex);
      InvalideZonePartition(doc, 15);
      EngineActiveDocument(doc, nullptr);
      return true;
    case 46:
      // On a staff of another type the click is consumed without effect, since true is returned
      // either way.
      if (t.staff != nullptr && (*t.staff)->kind == TypePorteePianoRoll) ClicGrillePianoRoll(doc, t.staff, t.scorePoint);
      return true;
    case 50: case 51:
      SupprimeReglagePorteeClic(Geste(c), OutilSupprimeArmure);
      return true;
    case 54: case 55:
      SupprimeReglagePorteeClic(Geste(c), OutilSupprimeSignature);
      return true;
    case 57: case 59: case 60: case 61:
      ClicPoigneePage(doc, t.windowPoint);
      return true;
    case 58:
      TournePoigneeTexte(doc, t.windowPoint);
      return true;
    // The modifiers travel as bits: Option adds 1, Shift adds 2, both give 3. Shift is the one
    // noted at the start of the click, while Option is read after the wait, when the drag begins.
    case 64:
      // A held press drags the action; a double click opens the bar actions dialog on it.
      if (GetExtraClicks() > 0)
        DialogueActionsMesureInstalle(doc, t.barActionIndex);
      else if (WaitClickOrDoubleClick())
        DeplaceActionMesureSouris(doc, t.staff, t.barActionIndex, t.scorePoint, t.barActionData[0] != 0,
                                  &t.symbolRect, static_cast<int16_t>((IsOptionDown() ? 1 : 0) | (c.shift ? 2 : 0)));
      return true;
    case 63:
      RappelsSouris().ajouteActionMesureClic(doc, t.staff, t.scorePoint.x);
      return true;
    case 65:
      SupprimeActionMesureClic(doc, t.staff, t.barActionIndex);
      return true;
    case 66:
      ClicSymboleSelection(Geste(c));
      return true;
    // One routine serves the four kinds and tells them apart by the kind inside the Geste;
    // secondIndex is passed beside it because ClicGeste is not given the beam's end.
    case 70:
    case 71:
    case 72:
    case 73:
      GesteHampeOuAlteration(Geste(c), t.secondIndex);
      return true;
    case 74: {
      // The part hit is stored in the first four of the six tupletData bytes. memcpy reads them
      // whatever their alignment; the initial 0 is fully overwritten.
      int32_t part = 0;
      std::memcpy(&part, t.tupletData, sizeof part);
      // The double click is tested before the modifiers, so a double click with Shift opens the
      // dialog and not the popup.
      if (GetExtraClicks() > 0)
        OutilDialogueNolet(doc, t.staff, t.symbolIndex);
      else if (c.shift || c.secondButton())
        MenuNolet(doc, t.staff, t.symbolIndex);
      else
        OutilDeplaceNolet(doc, t.staff, t.symbolIndex, t.scorePoint, part);
      return true;
    }
    default:
      // False hands the kind on to the next handler in Action; a case that returned it by mistake
      // would let the search for a tool go on.
      return false;
  }
}

// The insertion, piano-roll, header, band and object kinds of Action; false for the other kinds.
// The ruler and play counter, the bar repeat tools, free texts and plainchant staves.
bool ActionRegleEtPortees(Clic& c, DocumentPartition* doc, const CibleClic& t, uint32_t kind) {
  switch (kind) {
    case 56:
      CliqueCompteurLecture(doc);
      return true;
    case 85:
    case 89: {
      // The score view's ruler gives no bar: the bar under the point's score x.
      int32_t x = 0;
      // x is 0 beforehand, so CliqueRegleMesures gets a defined value even if no bar edge is
      // written.
      BordMesureSousPoint(doc, c.local(), &x, nullptr, nullptr);
      CliqueRegleMesures(doc, c.local(), x, t.secondaryIndex);
      // Kind 89 is kind 85 followed by playback; the ruler click has to come first because it is
      // what updates the selection to be played.
      if (kind == 89) JoueSelectionClic(doc);
      return true;
    }
    case 86:
      MenuRegleMesures(doc, c.local());
      return true;
    case 87:
      GlissePoigneeRegle(doc, c.local());
      return true;
    case 88:
      GlisseBordMesure(doc, c.local());
      return true;
    case 29:
    case 30:
    case 31:
      // The kind gives the last argument: 29 gives 1, 30 gives 2 and 31 gives 4, not 3.
      InsereRepetitionMesures(doc, t.staff, t.scorePoint.x, kind == 29 ? 1 : kind == 30 ? 2 : 4);
      return true;
    case 127:
      // Undo step first, while the block still exists; the calculations are invalidated before the
      // redraw, which would otherwise draw from the old ones.
      EngineRememberUndoStepForPart(t.staff, 39);
      DeleteTextBlock(t.staff, t.objectIndex);
      InvalideCalculsPartition(doc->currentScore, 5);
      RedessinePartition(doc, 15);
      EngineMarkPartSungDirty(t.staff);
      EngineActiveDocument(doc, nullptr);
      return true;
    case 128:
      // The drag identifies the staff by index, read through the handle, so this kind must arrive
      // with a staff.
      DeplaceCadreTexte(doc, static_cast<int16_t>((*t.staff)->index), c.local());
      return true;
    case 97:
    case 98:
    case 99: {
      // Plainchant staves take points of the staff's view.
      const Point p{static_cast<int16_t>(t.scorePoint.y), static_cast<int16_t>(t.scorePoint.x)};
      if (kind == 97) {
        ClicPorteeGregorienne(doc, t.staff, p);
        // Done after the click of kind 97 alone; moving or erasing a note skips it.
        AjusteDefilements(doc->currentScore);
      } else if (kind == 98) {
        DeplaceNoteGregorienne(doc, t.staff, p);
      } else {
        EffaceAuPointGregorien(doc, t.staff, p);
      }
      return true;
    }
    default:
      return false;
  }
}

// True means that the kind has a case here, not that a tool changed something: several cases skip
// their tool when there is no staff and still consume the click. The object kinds share a pattern,
// GesteObjet first and the specific tool after it.
bool ActionOutilsEtBandes(Clic& c, DocumentPartition* doc, const CibleClic& t, uint32_t kind) {
  switch (kind) {
    case 81:
      InsereNotePartition(Geste(c));
      return true;
    case 82:
      // Until the drum tool has its own click: the note tool's insertion.
      RappelsSouris().injecteSymbole(doc, t.staff, t.windowPoint, 1, 0, 1, c.secondButton());
      return true;
    case 156:
      ClicInsertionPianoRoll(doc, t.staff, c.mode, t.windowPoint, c.shift, c.secondButton());
      return true;
    case 157:
    case 158:
      // Both kinds resize the same note; the flag is 1 for 158 and 0 for 157.
      DoClickRetailleNotePianoRoll(doc, t.staff, t.symbolIndex, 0, &t.symbolRect, kind == 158 ? 1 : 0, 1);
      return true;
    case 164:
      ClicCiseauxPianoRoll(doc, t.staff, t.windowPoint, t.scorePoint);
      return true;
    case 165:
      ClicJointurePianoRoll(doc, t.staff, c.mode, t.scorePoint);
      return true;
    case 83:
      SupprimeSymbolePortee(t.staff, t.symbolIndex, true, true);
      return true;
    case 91:
    case 93:
    case 94:
      OutilsEntete(c);
      return true;
    case 92:
      SupprimePorteeClic(Geste(c));
      return true;
    case 106:
      MenuColonneAccompagnements(doc, t.windowPoint);
      return true;
    case 107:
      RedimensionneMatriceAccompagnements(doc, t.windowPoint);
      return true;
    case 108: {
      // As for the rhythm band: listening goes on from row to row while the button is held.
      int32_t point = t.windowPoint;
      // The body runs once for the press itself, then repeats while the first button is down, the
      // edit mode is 5 and the pointer is over the rows. In another mode this is one plain click.
      // A turn does not wait for the pointer to move, so the row click is called again even on the
      // same spot.
      do {
        ClicMatriceAccompagnements(doc, point);
        Point souris{};
        GetMouse(&souris);
        point = PackPoint(souris);
      } while ((QueryMouseButtons() & 1) != 0 && c.mode == 5 && EstSurLignesBandeAccompagnements(doc, point));
      return true;
    }
    case 109:
      PopupBandeRythmes(doc, t.windowPoint);
      return true;
    case 110:
      RedimensionneBandeRythmes(doc, t.windowPoint);
      return true;
    case 111: {
      // Listening goes on from row to row while the button is held in edit mode 5.
      int32_t point = t.windowPoint;
      // Same loop as the accompaniment band, with the rhythm band's own row test; leaving the rows
      // ends it even with the button still held.
      do {
        ClicBandeRythmes(doc, point);
        Point souris{};
        GetMouse(&souris);
        point = PackPoint(souris);
      } while ((QueryMouseButtons() & 1) != 0 && c.mode == 5 && EstSurLignesBandeRythmes(doc, point));
      return true;
    }
    case 116: case 117: case 118: case 119: case 120: case 121: case 122: case 123:
      ClicEntetePortee(doc, c.local(), t.secondaryIndex, IsDocVueMode1(doc));
      return true;
    case 159:
      GlissePoigneePlage(doc, t.staff, c.local());
      return true;
    case 160:
      ClicClavierPianoRoll(doc, t.staff, c.mode);
      return true;
    case 163:
      ClicValeursPianoRoll(doc, t.staff, t.symbolIndex, c.mode, t.scorePoint, c.shift, c.secondButton());
      return true;
    case 124:
    case 125:
    case 126:
      // The object gesture runs even without a staff; the text tool needs one. Modifiers are read
      // afresh here instead of being taken from the Clic.
      GesteObjet(Geste(c));
      if (t.staff != nullptr) ClicOutilTexte(doc, t.staff, GetCurrentKeyModifiers(), c.local());
      return true;
    case 144:
    case 145:
    case 146:
      GesteObjet(Geste(c));
      // Without a staff the tool is still called, with index -1, unlike the text tool above.
      ClicOutilEffet(doc, t.staff != nullptr ? static_cast<int16_t>((*t.staff)->index) : int16_t{-1}, t.windowPoint,
                     t.scorePoint);
      return true;
    case 147:
      SupprimeFXClic(doc, t.staff, static_cast<int16_t>(t.objectIndex));
      return true;
    case 129:
    case 130:
    case 131:
      GesteObjet(Geste(c));
      if (t.staff != nullptr) {
        const Point fenetre = c.local();
        // The diagram tool gets the point twice: relative to the staff, clamped to 16 bits with v
        // first, and in window coordinates through the pointer. fenetre is a local, so the pointer
        // is good for the length of this call.
        CliqueDiagramme(doc, static_cast<int16_t>((*t.staff)->index),
                        Point{static_cast<int16_t>(std::clamp(t.scorePoint.y, -32768, 32767)),
                              static_cast<int16_t>(std::clamp(t.scorePoint.x, -32768, 32767))},
                        &fenetre);
      }
      return true;
    case 133:
    case 134:
    case 135:
    case 138:
      // Kind 138 goes straight to the tool, with the last argument true, and skips the object
      // gesture that the other three need.
      if (kind != 138) GesteObjet(Geste(c));
      OutilGraphique(doc, t.staff != nullptr ? static_cast<int16_t>((*t.staff)->index) : int16_t{-1},
                     PointGraphique(doc, t), kind == 138);
      return true;
    case 137:
      OutilRotationGraphique(doc, t.staff != nullptr ? static_cast<int16_t>((*t.staff)->index) : int16_t{-1},
                             PointGraphique(doc, t));
      return true;
    case 132:
      SupprimeDiagrammeClic(doc, t.staff, static_cast<int16_t>(t.objectIndex));
      return true;
    case 112:
    case 114: {
      // In listen mode the slots are heard one after the other while the button is held.
      Point p = c.local();
      // The press is handled before any test, then p follows the mouse: the loop ends on release,
      // outside edit mode 5, or once p is off the chord grid.
      do {
        CliqueGrilleAccords(doc, p, false);
        GetMouse(&p);
      } while ((QueryMouseButtons() & 1) != 0 && c.mode == 5 && ClicGrilleAccords(doc, p));
      return true;
    }
    case 115:
      // Same routine as the plain slot click, with the last argument true and no listening loop.
      CliqueGrilleAccords(doc, c.local(), true);
      return true;
    case 113:
      MenuGrilleAccords(doc, c.local());
      return true;
    case 139:
    case 140:
    case 141: {
      const Point p = PointNuances(doc, t, c);
      // Kind 139 is kept out of the popup. Past this test a second button can therefore be seen by
      // OutilNuance for kind 139 alone; for 140 and 141 it has already led to the menu.
      if (kind != 139 && c.secondButton()) {
        MenuNuance(doc, t.staff, p);
        return true;
      }
      GesteObjet(Geste(c));
      OutilNuance(doc, t.staff, p, c.secondButton(), false);
      return true;
    }
    case 136:
      EngineRememberUndoStepForPart(t.staff, 215);
      DeleteObjetGraphique(t.staff, t.objectIndex);
      EngineActiveDocument(doc, nullptr);
      RedessinePartition(doc, 15);
      return true;
    case 142:
      // Removing a dynamic marks the sung parts of the whole score dirty, where removing a text
      // block marks its own staff's. The marking and the recalculation precede the redraw.
      EngineRememberUndoStepForPart(t.staff, 218);
      DeleteNuance(t.staff, t.objectIndex, 1);
      InvalideCalculsPartition(doc->currentScore, 5);
      EngineMarkAllPartsSungDirty(doc->currentScore);
      EngineActiveDocument(doc, nullptr);
      RedessinePartition(doc, 15);
      return true;
    case 143:
      TourneNuanceAuPoint(doc, t.staff, PointNuances(doc, t, c));
      return true;
    case 148:
      // Works one way: in the page view already, the click is consumed and the view stays.
      if (!IsDocVueMode1(doc)) BasculeVueMode1(doc);
      return true;
    case 101:
      ClicNomPortee(doc, t.windowPoint);
      return true;
    case 102:
      TourneNomPortee(doc, t.windowPoint);
      return true;
    case 161:
      // Shift and the second button are equivalent here; the tool receives one flag for both.
      ClicGroupePianoRoll(doc, t.staff, c.local(), c.shift || c.secondButton());
      return true;
    default:
      return false;
  }
}

// The chord-note tool and the grace notes' kinds of Action; false for the other kinds.
bool ActionNotesAccord(DocumentPartition* doc, const CibleClic& t, uint32_t kind) {
  switch (kind) {
    case 162:
      ClicAccordPianoRoll(doc, t.staff, t.symbolIndex, t.windowPoint, t.scorePoint);
      return true;
    case 77:
      // The -1 stands where a symbol index would go: the target's symbolIndex is not passed on.
      RappelsSouris().ajouteNoteAccord(doc, t.staff, -1, t.windowPoint, true);
      return true;
    case 79:
      // A double click opens the graphic settings on the grace note; a press drags it.
      if (GetExtraClicks() > 0) {
        if (t.staff != nullptr && GetDialogHooks().reglagesGraphiques(doc, static_cast<int16_t>((*t.staff)->index),
                                                                      static_cast<int16_t>(t.symbolIndex), 4,
                                                                      t.chordNoteIndex))
          InvalideZonePartition(doc, 15);
      } else {
        // There is no WaitClickOrDoubleClick here, unlike the marks: the first press of a double
        // click goes through this drag before the second one opens the dialog.
        TireAppoggiature(doc, t.staff, t.symbolIndex, t.chordNoteIndex,
                         Point{static_cast<int16_t>(t.scorePoint.y), static_cast<int16_t>(t.scorePoint.x)}, true, true);
      }
      return true;
    case 80:
      EngineRememberUndoStepForPart(t.staff, 224);
      // chordNoteIndex serves as the number of the grace note within its symbol, in this call as
      // in the drag and the dialog above.
      SupprimeAppogiature(t.staff, t.symbolIndex, t.chordNoteIndex);
      RedessineApresEditionPortee(doc, t.staff, 1);
      EngineActiveDocument(doc, t.staff);
      return true;
    default:
      return false;
  }
}

// The staves groups left of the staves (the header column of the score view, the margin of a
// page system): a group's title (with Option its rotation), its sign, or the column where a new
// group begins. False when the click is elsewhere or belongs to another tool.
bool ClicGroupesPortees(Clic& c) {
  // A list of admitted kinds: the background, selection, note insertion and header kinds may give
  // way to a group, and the rest leave at once, before any geometry is computed.
  switch (c.cible.kind) {
    case 0: case 9: case 17: case 28: case 81: case 93: case 94:
      break;
    default:
      return false;
  }
  DocumentPartition* doc = c.doc;
  PartitionHandle score = doc->currentScore;
  if ((*score)->staffCount == 0) return false;
  const int32_t point = c.cible.windowPoint;
  int16_t staff = -1;
  // The score view has no systems: there the bar stays 0 and systeme null, and the calls below
  // receive those values.
  int32_t mesure = 0;
  const ItemMiseEnPage* systeme = nullptr;
  if (GetVueMode(score) != 0) {
    if (!TrouveSystemeAGauchePoint(doc, point, &staff, &mesure)) return false;
    systeme = TrouveSystemePorteeMesure(doc, staff, mesure);
    if (systeme == nullptr) return false;
  } else {
    // In the score view the height alone chooses the staff; a result outside 0 to staffCount - 1
    // means no staff at that height.
    staff = GetIndexPorteeAtY(score, c.local().v);
    if (staff < 0 || staff >= (*score)->staffCount) return false;
  }
  int16_t groupe = -1;
  bool option = false;
  // The title is tried before the sign and without the left-edge limit below, so a title reaching
  // past that edge still takes the click.
  if (TrouveTitreGroupe(doc, staff, mesure, point, &groupe, &option)) {
    if (option)
      TourneTitreGroupe(doc, point, staff, mesure, groupe);
    else
      ClicTitreGroupe(doc, point, staff, mesure, groupe);
    return true;
  }
  bool milieu = false;
  // Signs lie strictly left of the edge: with an edge at 40, h = 40 is refused and h = 39 goes on
  // to the search. The comparison comes first and spares the search for clicks further right.
  if (c.local().h >= BordGaucheSignesGroupes(doc, systeme) ||
      !TrouveSigneGroupe(doc, staff, mesure, point, nullptr, &groupe, &milieu))
    return false;
  ClicSigneGroupe(doc, staff, mesure, groupe, point);
  return true;
}

// The chain stops at the first true. The handlers' kinds do not overlap, so their order among
// themselves is free, but ClicGroupesPortees must stay first: it shares kinds with later ones. A
// click of kind 81 on a group title, for example, must reach the group and not insert a note.
void Action(Clic& c) {
  DocumentPartition* doc = c.doc;
  const CibleClic& t = c.cible;
  const uint32_t kind = t.kind;
  if (ClicGroupesPortees(c) || ActionReglagesEtPage(c, doc, t, kind) || ActionRegleEtPortees(c, doc, t, kind) ||
      ActionOutilsEtBandes(c, doc, t, kind) || ActionNotesAccord(doc, t, kind))
    return;
  switch (kind) {
    case 0:
      // A page item wins over the popup, even with Shift down. A plain press on the empty
      // background does nothing here.
      if (IsDocVueMode1(doc) && PointSurItemPage(doc, t.windowPoint))
        ClicElementPage(doc, t.windowPoint);
      else if (c.shift || c.secondButton())
        PopupFondPartition(Geste(c));
      break;
    case 9:
    case 10:
    case 17:
    case 28:
      GestesSelection(Geste(c));
      break;
    case 11: case 12: case 13: case 14:
      RappelsSouris().zoomAuPoint(doc, static_cast<int16_t>(kind), t.windowPoint);
      break;
    case 15:
      // Called for its effect; the answer is not used, as there is no edit to hold back.
      IsEditionProtegee(doc, true);
      break;
    case 18:
    case 19:
      // The curve is edited for kind 18 on a staff whose outputMode is 0. Kind 19, a missing staff
      // or another outputMode all go to the interpretation tool.
      if (kind == 18 && t.staff != nullptr && (*t.staff)->outputMode == 0)
        EditeCourbeSouris(doc, t.windowPoint, c.mode == 2);
      else
        ClicInterpretationPortee(doc, t.windowPoint, t.scorePoint);
      break;
    case 16:
    case 76:
      RappelsSouris().injecteSymbole(doc, t.staff, t.windowPoint, 1, 0, 1, c.secondButton());
      break;
    case 24:
    case 25:
    case 26:
      // Shift or the second button on the lyric line: its popup of lines and passes.
      if (kind != 26 && (c.shift || c.secondButton()) && t.staff != nullptr)
        MenuLignesParoles(doc, t.staff,
                          Point{c.local().v, static_cast<int16_t>(std::clamp(t.scorePoint.x, -32768, 32767))});
      else
        RappelsSouris().clicLigneTexte(doc, t.staff, c.local(), t.windowPoint);
      break;
    case 27:
      RappelsSouris().ecouteSouris(doc, t.staff, c.local().v, t.windowPoint);
      break;
    case 32:
    case 34:
      ClickInAudioTrack(doc, t.staff, t.scorePoint);
      break;
    case 33:
      ClickOnAudioMarker(doc, t.staff, t.scorePoint);
      break;
    case 35:
    case 36:
      // An index of -1 means no symbol under the click: nothing is started, and a link already
      // under way is left pending.
      if (t.symbolIndex >= 0) GesteLiaison(doc, t.symbolIndex, t.staff, JeuOutilLiaison());
      break;
    case 37:
    case 38:
      // A double click opens the graphic settings on the link; a press drags its handle or
      // arc, Shift or the second button its popup.
      if (t.staff == nullptr || t.linkIndex < 0) break;
      if (GetExtraClicks() > 0) {
        // The settings dialog needs the set the link belongs to: 6 for JeuLigatures, 5 for the
        // other.
        if (GetDialogHooks().reglagesGraphiques(doc, (*t.staff)->index, static_cast<int16_t>(t.linkIndex),
                                                t.linkFlag == JeuLigatures ? 6 : 5, -1))
          InvalideZonePartition(doc, 1);
      } else {
        EditeLiaisonSouris(doc, t.staff,
                           Point{static_cast<int16_t>(std::clamp(t.scorePoint.y, -32768, 32767)),
                                 static_cast<int16_t>(std::clamp(t.scorePoint.x, -32768, 32767))},
                           t.linkIndex, t.linkHandle, t.linkFlag, IsShiftDown() || c.secondButton());
      }
      break;
    case 39:
      if (t.staff == nullptr || t.linkIndex < 0) break;
      // Remembered before the removal, so that undo can bring the link back; the staff and link
      // tests come first so that an empty click leaves no undo step.
      EngineRememberUndoStep(doc, 512, 102, 0);
      SupprimeLiaisonSymbole(doc, t.staff, t.linkIndex, t.linkFlag);
      InvalideZonePartition(doc, 15);
      EngineActiveDocument(doc, nullptr);
      break;
    default:
      // The kinds whose tools are not there yet.
      break;
  }
}

}  // namespace

// Entry point for a press in the score zone. It returns once the tool has finished, drags
// included, and whatever it changes for the tool's sake is undone on the way out.
void ClicZonePartition(DocumentPartition* doc, int32_t windowPoint) {
  // Buttons, Shift and mode are taken before the target search, so letting go during it does not
  // alter what the click means. A null doc is merely stored here; the test follows.
  Clic c{doc, CibleClic{}, IsShiftDown(), QueryMouseButtons(), RappelsSouris().modeEdition()};
  if (doc == nullptr || doc->window == nullptr || doc->currentScore == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPortDocument(doc);
  SetZoomFromView(doc->currentScore);
  // Following is switched off while the click is handled, and the former state is kept for the two
  // exits.
  const uint8_t suivi = SetEtatDefilement(doc, 0);
  DocumentPartition* pane = ChercheCibleClicComplete(doc, windowPoint, &c.cible);
  // Nothing to act on: following and port are put back, and these are the two settings to restore
  // at this point, since mirror and insertion mode have not been touched yet.
  if (pane == nullptr || pane->currentScore == nullptr) {
    SetEtatDefilement(doc, suivi);
    SetPort(saved);
    return;
  }
  c.doc = pane;
  if (pane->panneauActif == 0) RappelsSouris().activeVolet(pane);
  bool miroirAvant = false;
  // The tools must work with the mirror state of the page-layout entry clicked. The returned value
  // and miroirAvant together are what RestaureMiroir needs, so neither may be reused in between.
  const int16_t sommeAvant = SelectMiroirEntree(pane->currentScore, c.cible.layoutEntry, &miroirAvant);
  const uint8_t insertion = ModeInsertion;
  // A click on a piano-roll staff runs with insertion mode at 0; the saved value returns after the
  // action.
  if (c.cible.staff != nullptr && (*c.cible.staff)->kind == TypePorteePianoRoll) ModeInsertion = 0;
  // A link begun by an earlier click survives kinds 35 and 36 alone; a click on anything else,
  // background included, abandons it.
  if (c.cible.kind != 35 && c.cible.kind != 36) AnnuleLiaisonEnCours();
  // The page view's dimension labels take the click before the tools.
  if (!IsDocVueMode1(pane) || RappelsSouris().clicCotePage(pane, c.local()) == 0) Action(c);
  // Scroll bars leave following off; the view popup leaves it as it set it.
  uint8_t etat = suivi;
  if (c.cible.kind == 1) etat = 0;
  // The state is read again after the action, so a choice made in the view popup is kept instead
  // of being overwritten by suivi.
  if (c.cible.kind == 6) etat = GetEtatDefilement();
  RestaureMiroir(sommeAvant, miroirAvant);
  ModeInsertion = insertion;
  RappelsSouris().metAJourMenus();
  // The size box and the dividers may have changed the window's shape.
  const bool sansVolet = c.cible.kind >= 3 && c.cible.kind <= 5;
  SetEtatDefilement(sansVolet ? nullptr : pane, etat);
  // The port goes back after the last call made for the pane, and the palettes are updated with
  // the caller's port current.
  SetPort(saved);
  EngineMetAJourPalettes();
}
