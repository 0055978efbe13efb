// The floating palettes as the Palette script type reaches them: records found by identifier
// (the user palettes through their own table), their windows moved, sized and scaled, clicks,
// resets, help texts and the virtual keyboard's keys.
#include "app/palettes/PalettesScripts.h"

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteClavier.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PaletteEnregistre.h"
#include "app/palettes/PaletteTablature.h"
#include "app/palettes/PalettesMarques.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/PalettesUtilisateur.h"
#include "app/palettes/PlacementPalettes.h"
#include "app/palettes/TexteAide.h"
#include "engine/hooks/EngineHooks.h"
#include "script/objects/ScriptPalettes.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

// The result can be null for an unknown identifier, and the callers here test for it.
PaletteRecord* PsRecord(int16_t id) {
  if (IsPaletteUtilisateur(id)) return GetPaletteUtilisateur(GetIndexPaletteUtilisateur(id));
  return TrouvePalette(id);
}

// The record of a shown palette with its window; null otherwise.
PaletteRecord* PsShown(int16_t id) {
  PaletteRecord* p = PsRecord(id);
  // Both the open flag and the window are required, so callers may use p->Fenetre without another
  // test.
  return p != nullptr && p->Ouverte != 0 && p->Fenetre != nullptr ? p : nullptr;
}

// The record must come from PsShown: the window is dereferenced unchecked.
WindowPtr PsWindow(PaletteRecord* p) { return &p->Fenetre->window; }

bool PsIsShown(int16_t id) { return PsShown(id) != nullptr; }
bool PsExists(int16_t id) { return PsRecord(id) != nullptr; }
bool PsIsOpen(int16_t id) {
  // Looks at the open flag alone, so it can be true while PsIsShown, which also wants a window, is
  // false.
  const PaletteRecord* p = TrouvePalette(id);
  return p != nullptr && p->Ouverte != 0;
}
uint8_t PsOrientation(int16_t id) {
  const PaletteRecord* p = PsRecord(id);
  return p != nullptr ? p->Sens : 0;
}

void PsOpen(int16_t id) {
  if (IsPaletteUtilisateur(id)) OuvrePaletteUtilisateurIndex(GetIndexPaletteUtilisateur(id));
  else OuvrePaletteId(id, true);
}

void PsClose(int16_t id) {
  if (IsPaletteUtilisateur(id)) FermePaletteUtilisateurIndex(GetIndexPaletteUtilisateur(id));
  else FermePaletteId(id, false);
}

void PsInvert(int16_t id) {
  // A palette that is closed, or whose record does not allow turning, is left as it is.
  if (PaletteRecord* p = PsShown(id); p != nullptr && p->PeutPivoter != 0) PivotePalette(p);
}

void PsSetPosition(int16_t id, int16_t h, int16_t v) {
  PaletteRecord* p = PsShown(id);
  if (p == nullptr) return;
  Rect frame{};
  // The script gives the corner of the outer frame while MoveWindow takes that of the content, so
  // the frame's widths are added: h = 100 with a left border of 4 puts the content at 104.
  // Position is then read back from the window, so the record matches where it really went.
  GetWindowStructureWidths(PsWindow(p), &frame);
  MoveWindow(PsWindow(p), static_cast<int16_t>(h + frame.left), static_cast<int16_t>(v + frame.top), false);
  GetWindowContentBounds(PsWindow(p), &p->Position);
}

// Bounds of the whole window, borders included, to match PsSetPosition and PsSetSize. When the
// palette is not shown the four outputs are left untouched, so the caller must preset them.
void PsGetBounds(int16_t id, int16_t* left, int16_t* top, int16_t* width, int16_t* height) {
  PaletteRecord* p = PsShown(id);
  if (p == nullptr) return;
  Rect s{};
  GetWindowStructureBounds(PsWindow(p), &s);
  *left = s.left;
  *top = s.top;
  *width = static_cast<int16_t>(s.right - s.left);
  *height = static_cast<int16_t>(s.bottom - s.top);
}

void PsSetSize(int16_t id, int16_t width, int16_t height) {
  PaletteRecord* p = PsShown(id);
  if (p == nullptr) return;
  Rect frame{};
  GetWindowStructureWidths(PsWindow(p), &frame);
  // The size asked for includes the borders: 200 wide with 4 on both sides leaves 192 for the
  // content.
  SizeWindow(PsWindow(p), static_cast<int16_t>(width - frame.left - frame.right),
             static_cast<int16_t>(height - frame.top - frame.bottom), true);
  GetWindowContentBounds(PsWindow(p), &p->Position);
  // A user palette also has its shortcut area and grip to place again for the new size; Position
  // has just been refreshed and is what it is laid out from.
  if (IsPaletteUtilisateur(id)) DisposePaletteUtilisateur(p->Fenetre, &p->Position);
  EngineMetAJourPalettes();
}

bool PsIsScalable(int16_t id) {
  const PaletteRecord* p = PsRecord(id);
  return p != nullptr && p->Zoomable != 0;
}
void PsSetScale(int16_t id, int16_t percent) {
  if (PaletteRecord* p = PsShown(id)) SetZoomPalette(p, percent);
}
int16_t PsGetScale(int16_t id) {
  const PaletteRecord* p = PsRecord(id);
  // An unknown palette reports 100, the neutral scale.
  return p != nullptr ? p->Zoom : 100;
}

bool PsPseudoClick(int16_t id, int16_t item, double) {
  PaletteRecord* p = PsRecord(id);
  // False means that there was nothing to call; true means that the click routine ran, not that it
  // changed something.
  if (p == nullptr || p->ProcClic == nullptr) return false;
  GrafPtr before = GetPort(nullptr);
  // The click works on a closed palette too: the port is then left alone and the routine gets the
  // record's window as it stands, possibly null. The port is put back afterwards in both cases.
  if (PsShown(id) != nullptr) SetPortPalette(p);
  p->ProcClic(p->Fenetre, item);
  SetPort(before);
  return true;
}

// The choice of one palette cleared (palettes without a choice: nothing); the Note palette
// goes back to a quarter note.
void PsReset(int16_t id) {
  switch (id) {
    // Mode 0 means no tool at all, unlike the negative mode of SetModeEditionCourant, which gives
    // note input.
    case kPalEdite: SetModeEditionCourant(0); break;
    case kPalDuree:
      ResetChoixDuree();
      SelectDureeParTicks(40320);
      break;
    case kPalAlteration: ResetPaletteAlteration(); break;
    case kPalSilence: ResetSelectionSilence(); break;
    case kPalBarLine: ResetPaletteBarLine(); break;
    case kPalDivers: ResetPaletteDivers(); break;
    case kPalAide: AfficheAideTexte("", true, true); break;
    case kPalAspect: ResetPaletteAspect(); break;
    case kPalDoigte: ResetMarqueDoigte(); break;
    case kPalMark2: ResetMarqueMark2(); break;
    case kPalMark3: ResetMarqueMark3(); break;
    case kPalDynamiques: ResetChoixDynamiques(); break;
    case kPalClef: ResetPaletteClef(); break;
    case kPalOttava: ResetChoixOttava(); break;
    case kPalEnregistre: EffaceChoixEnregistrement(); break;
    case kPalCibleSaut: EffaceSelectionCibleSaut(); break;
    case kPalTablature: ResetTablature(); break;
    case kPalMicrotonal: ResetMarqueMicrotonal(); break;
    default: break;
  }
}

void PsMagnetize(int16_t id) {
  if (PaletteRecord* p = PsShown(id)) AimantePalette(p);
}

void PsSendHelp(const char* text, bool flag) { AfficheAideTexte(text, true, flag); }

void PsKeyPressed(int16_t key, int16_t value, int32_t rgb) {
  NoteOnClavierVirtuel(-1, nullptr, 0, key, value, 0, rgb, false);
}
void PsKeyReleased(int16_t key) { NoteOffClavierVirtuel(-1, nullptr, 0, key, true, 0); }
void PsResetKeyboard() { RelacheToutesTouchesClavier(nullptr, -1); }

}  // namespace

void InstallePalettesScripts() {
  // The table is filled completely before it is handed over in one call. hideAll, showAll and
  // resetAll point straight at the palette routines because they need no identifier to be resolved
  // first.
  ScriptPaletteServices s;
  s.isShown = PsIsShown;
  s.exists = PsExists;
  s.isOpen = PsIsOpen;
  s.orientation = PsOrientation;
  s.open = PsOpen;
  s.close = PsClose;
  s.hideAll = CachePalettes;
  s.showAll = RetablitPalettes;
  s.invertOrientation = PsInvert;
  s.setPosition = PsSetPosition;
  s.getBounds = PsGetBounds;
  s.setSize = PsSetSize;
  s.isScalable = PsIsScalable;
  s.setScale = PsSetScale;
  s.getScale = PsGetScale;
  s.pseudoClick = PsPseudoClick;
  s.magnetize = PsMagnetize;
  s.reset = PsReset;
  s.resetAll = ReinitialiseChoixPalettes;
  s.sendHelp = PsSendHelp;
  s.keyPressed = PsKeyPressed;
  s.keyReleased = PsKeyReleased;
  s.resetKeyboard = PsResetKeyboard;
  InstallScriptPaletteServices(s);
}
