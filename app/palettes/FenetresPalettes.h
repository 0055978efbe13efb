// Palette windows: building a palette's floating window from its templates, opening,
// closing, hiding, turning and scaling it, its clicks and title-strip gestures, the palette
// mode around modal dialogs, the refreshes, and the front-window rules beside the palettes.
#pragma once

#include <cstdint>

#include "app/palettes/ListePalettes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"

// Building and opening.
DialogPtr ConstruitFenetrePalette(PaletteRecord* palette, bool transient, uint8_t sens, bool zoomBox, bool growBox);
void OuvrePalette(PaletteRecord* palette, bool transient, bool resetShowEffect, bool noOpenEffect);
// Off: OuvrePalette makes no window (the readers of the state file without a display).
void SetFenetresPalettesPermises(bool on);
bool GetFenetresPalettesPermises();
void OuvrePaletteSiPermise(PaletteRecord* palette, bool transient, bool resetShowEffect, bool noOpenEffect);
// Opens the palette of that id unless it is open or may not float.
void OuvrePaletteId(int16_t id, bool resetShowEffect = false);
// True when the palette of that id is open; with flag 1 it is closed.
bool GetPaletteOuverte(int16_t id, int16_t flag);
void BasculePalette(int16_t id);
// Opens (1) every closed palette that may float or closes (0) every open one; 6007 and
// 6030 are left as they are.
void OuvreFermeToutesPalettes(uint8_t open);
// Closing; each returns null but FermePaletteId, which gives the record of a closed palette.
PaletteRecord* FermePalette(PaletteRecord* palette, bool hideEffect);
PaletteRecord* FermePaletteId(int16_t id, bool hideEffect);
void FermePaletteFenetre(WindowPtr window);
// The close box: closes and writes the default state file.
void FermePaletteFenetreEtSauve(WindowPtr window, bool hideEffect);
// Hides every palette / brings the hidden ones back.
void CachePalettes();
void RetablitPalettes();
// The palettes are hidden all at once (menu 141 items 1 and 2 show and hide them).
bool PalettesMasquees();
// True when a palette window is open.
bool UnePaletteOuverte();
void SetPalettesMasquees(bool hidden);

// Orientation and scale.
void PivotePalette(PaletteRecord* palette);
void PivotePaletteFenetre(WindowPtr window);
// Clamped to 25..400; nothing unless the palette is zoomable.
void SetZoomPalette(PaletteRecord* palette, int16_t percent);
void RetablitZoomPalette(WindowPtr window);
void ZoomPaletteSouris(WindowPtr window);
void DisposeItemsZoom(PaletteRecord* palette);
// The zoom of a drag from the start zoom by the mouse movement (dh, dv), clamped 25..400.
int16_t ZoomDeplacementSouris(int16_t startZoom, int16_t dh, int16_t dv);
// The transposed grid place of an item's rectangle: row r, column c to row c, column r
// (cells of width w and height h, measured from origin).
// Gives an item of a palette window its rectangle; nothing when the window has fewer items.
void PoseRectItemPalette(DialogPtr d, int16_t item, Rect r);
Rect TransposeRectGrille(const Rect* r, int16_t w, int16_t h, Point origin);

// Mouse.
void ClicPalette(WindowPtr window, int16_t item, bool selectFirst, const EventRecord* event);
void ClicCaseTaillePalette(WindowPtr window);
void DeplacePalette(PaletteRecord* palette);
// A mouse-down on a palette window's frame part (drag, grow, close, zoom boxes) with the
// event's modifiers; false for another window.
bool ClicCadrePalette(WindowPtr window, int16_t part, const EventRecord* event);
void AideSurvolPalette(WindowPtr window, int16_t part);
void SurvolePaletteUtilisateur(WindowPtr window);
void EffaceSurvolPalette();
// The idle look at the mouse: over a palette item its help is shown.
void SurvolPalettes();

// Refresh and mode.
void RedessinePalettes();
void AffichePalette(int16_t id);
void DessineControlesPalettes();
void ReinitialisePalettes();
void MetAJourPalettesUtilisateur();
void SuspendMiseAJourPalettes();
void ReprendMiseAJourPalettes();
// 0 while a modal dialog is up.
uint8_t GetModePalettes();
void SetModePalettes(uint8_t mode);
void ResetFenetresPalettes();

// Front-window rules.
bool EstFenetreFlottante(WindowPtr window);
// The shell's rule of a front non-floating window (installed into the toolkit's search).
bool EstFenetreNonFlottante(WindowPtr window);
struct DocumentPartition;
DocumentPartition* GetDocumentDevant();
WindowPtr FrontWindowSansBulle();
bool EstFenetreDevant(WindowPtr window, bool anyKind);
WindowPtr DernierePaletteFlottante();
// Brings the window to the front behind the floating palettes; 1.
int16_t SelectWindowFloating(WindowPtr window);
// Highlights the window as the only active non-palette window (the front non-floating
// window without argument); unhighlights one window.
void ActiveFenetreDocument(WindowPtr window = nullptr);
void DesactiveFenetre(WindowPtr window);
// Unhighlights the front non-floating window.
void DesactiveFenetreDevant();
void RemontePalettes();
// Hides the shown palettes (false) / shows again those it hid (true).
void MontrePalettes(bool show);
// True unless the old look is set and the Dock is not active.
bool IsStyleModernePalettes();
// Docked: only some palettes float; not docked: every palette but the Dock.
bool EstPaletteHorsDock(int16_t id);

// Dock-facing operations.
const char* GetAideItemPalette(int16_t id, int16_t item);
void ExecuteItemPalette(int16_t id, int16_t item);

// The help balloon (its window is none of the front non-floating windows).
void FermeBulleAide();

// The palette launcher ("MasterV2", 6024): 22 buttons, one per tool palette, each showing the
// palette's picture, pressed while it is open, framed in green while it holds an active choice
// closed. A press pops the palette up beside its button.
constexpr int16_t kNbBoutonsLanceur = 22;
struct BoutonLanceur {
  int16_t id, menu, item;  // the palette (and picture), its menu item for the help (-1 none)
};
void InstallePaletteLanceur();
const BoutonLanceur* GetBoutonsLanceur();
// When the launcher is open, redraws the button of that palette (every button for -1).
void RedessineBoutonMaster(int16_t id);
// Button k (from 0) at a zoom in percent along a horizontal or vertical bar, after the title
// strip when it shows; the bar's size (h width, v height).
Rect RectBoutonLanceur(int16_t k, int16_t zoom, bool vertical, bool titre);
Point TailleLanceur(int16_t zoom, bool vertical, bool titre);
int16_t BoutonLanceurSousPoint(DialogPtr d, Point local);
// The popped palette's rectangle beside a button (global): right of it and centred on a
// vertical bar, centred under it on a horizontal one.
Rect PlaceTirageLanceur(const Rect* bouton, int16_t largeur, int16_t hauteur, bool vertical);
// One step of a pop-up gesture: the mouse over the popped window (with the item under it), over
// the launcher (with its button) or elsewhere; the button pressed; released; the item last
// under the mouse in the popped window.
constexpr int16_t kZoneTiree = 0, kZoneLanceur = 1, kZoneAilleurs = 2;
constexpr int16_t kTirageSuit = 0, kTirageItem = 1, kTirageFin = 2, kTirageDepose = 3;
struct ActionTirage {
  int16_t action, item;
};
ActionTirage DecideTirage(int16_t zone, int16_t item, int16_t bouton, int16_t depart, bool relache, int16_t choisi);
// The popped palette dropped at a place: an open palette moves there; a closed one opens
// there turned across the launcher's bar; the help palette switches the help line on.
void DeposePaletteTiree(PaletteRecord* palette, const Rect* place, uint8_t sensLanceur);
// Pops the palette of button k up and follows the mouse until the gesture ends.
void TirePalette(int16_t k, PaletteRecord* palette);
int32_t GetNbTiragesLanceur();
