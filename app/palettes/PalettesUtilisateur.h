// The user's eight palettes ("Custom_0" to "Custom_7", ids 7016 to 7023): shortcuts to the
// buttons of the other palettes (and to scripts), drawn by their own palettes' drawing and
// clicked as there; their lists in the state file and in ".use" exports, their shared
// background picture ("fonduserpalette.img"), their menus, and the Command-drag that fills
// and arranges them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/palettes/ListePalettes.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPictures.h"

constexpr int16_t kPremierePaletteUtilisateur = 7016;
constexpr int16_t kNbPalettesUtilisateur = 8;
constexpr int32_t kTailleNomScript = 780;
// The palette id of a shortcut that runs a script.
constexpr int16_t kPaletteScript = -1;

struct RaccourciRecord {
  int16_t FenCible;   // the copied button's palette id; kPaletteScript for a script
  int16_t ItemCible;  // its item (2 and up); 0 for a script
  Rect Aire;          // relative to the shortcut area's top-left, zoom 100
  char NomScript[kTailleNomScript];
};

// Registration (called once by the palettes' registration).
void InstallePalettesUtilisateur();
// The record of user palette n (0..7), null outside.
PaletteRecord* GetPaletteUtilisateur(int16_t n);
// The index of the user palette whose window this is; -1 for any other window.
int16_t IndexPaletteUtilisateurFenetre(WindowPtr window);
void OuvrePaletteUtilisateurIndex(int16_t n);
void FermePaletteUtilisateurIndex(int16_t n);
// Lays the window out to r (width and height at least 16); r becomes the palette's Position.
void DisposePaletteUtilisateur(DialogPtr window, const Rect* r);

// The lists: a 'T133' block per palette, null while it holds no shortcut.
Handle GetListeRaccourcis(int16_t n);
int16_t NombreRaccourcis(int16_t n);
bool GetRaccourci(int16_t n, int16_t i, RaccourciRecord* out);
bool AjouteRaccourci(int16_t n, const RaccourciRecord* r);
void RetireRaccourci(int16_t n, int16_t i);

// The shortcut's rectangle for an area whose top-left is origin: Aire x zoom / 100, then
// 32 x 32 from its top-left when empty.
Rect RectRaccourciZoom(const Rect* aire, int16_t zoom, Point origin);
void GetRectRaccourci(DialogPtr window, int16_t i, Rect* out);
// The first shortcut in list order under the point (window coordinates); -1 when none.
int16_t TrouveRaccourci(DialogPtr window, Point where);
void DessineRaccourci(DialogPtr window, int16_t i);
// The shortcut being performed: its rectangle, and the port of its user palette while open.
GrafPtr GetRaccourciCourant(Rect* out);
// The item 3 of a user palette: every shortcut, then the background around them, then the grip.
void DessineZoneRaccourcis(DialogPtr window, int16_t item);
void ClicPaletteUtilisateur(DialogPtr window, int16_t item);
void AidePaletteUtilisateur(DialogPtr window, int16_t item);

// Script shortcuts (no script catalogue: scripts have no icon, title or help).
Rect TailleItemScript(const char* name);
void DessineItemScript(const char* name, const Rect* r, int16_t zoom);
void AjouteScriptPaletteUtilisateur(const char* name);

// The state file's "Custom_%d" sections: a shortcut block lands in the eighth palette.
void LitEtatPaletteUtilisateur(const char* key);
// Imports from / exports to a ".use" file (n -1 all, 0..7 one); false when it cannot be opened
// or written (a failed write keeps the old file).
bool ImportePalettesUtilisateurDe(const char* path, int16_t n);
bool ExportePalettesUtilisateurVers(const char* path, int16_t n);
// The same through the file dialogs.
void ChargePalettesUtilisateur(int16_t n);
void ExportePalettesUtilisateur(int16_t n);

// Menus 155 (show), 156 (empty), 157 (import), 158 (export) and 140 (background).
void MetAJourMenusPalettesUtilisateur();
void CommandeAffichePaletteUtilisateur(int16_t item);
void CommandeVidePaletteUtilisateur(int16_t item);
void CommandeChargePaletteUtilisateur(int16_t item);
void CommandeExportePaletteUtilisateur(int16_t item);
void CommandeFondPalettesUtilisateur(int16_t item);

// The background: "fonduserpalette.img" in the user data folder, a kind byte, a
// little-endian 32-bit length n and n bytes of picture data.
constexpr const char* kFichierFondUtilisateur = "fonduserpalette.img";
// False (nothing given) for a short file or a length outside 0..bytes left; a kind 0 file
// gives no picture.
bool DecodeFondPalettesUtilisateur(const uint8_t* data, size_t size, uint8_t* kind, Handle* picture);
// Takes the picture over as the background and writes the file; false when it cannot be written.
bool SetFondPalettesUtilisateur(PicHandle picture);
// Reads the file when no background is loaded.
void ChargeFondPalettesUtilisateur();
void LibereFondPalettesUtilisateur();
int32_t GetTypeFondPalettesUtilisateur();
Handle GetDonneesFondPalettesUtilisateur();

// Dragging. The user palette receiving a drop on the global rectangle: the open one nearest
// the front whose window meets it; -1 when none.
int16_t TrouvePaletteUtilisateurSous(const Rect* global);
// The snapping shifts of the dragged rectangle d (area coordinates) in an area of size
// (width, height): the shortcuts' stored rectangles (skip: the dragged one's index, or -1),
// then the area's edges, which take precedence.
void DecalageAimantRaccourci(const Rect* d, int16_t width, int16_t height, const RaccourciRecord* list, int16_t count,
                             int16_t skip, int16_t* dh, int16_t* dv);
// The drop of the dragged object at the global rectangle: item of palette source, or its
// shortcut shortcut (source a user palette); the state file is saved.
void DeposeItemPaletteUtilisateur(PaletteRecord* source, int16_t item, int16_t shortcut, const Rect* dropped);
// Command-press on a button (or shortcut): the drag until the release.
void GlisseItemVersPaletteUtilisateur(PaletteRecord* palette, int16_t item);
