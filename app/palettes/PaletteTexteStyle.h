// The text style palette ("TextStyle", 6030): the floating window that text editors share
// while a text is edited: fonts, faces, sizes, the text colour, size steps, line spacing and
// the line of the last applied style with its menu of the 32 recent styles, kept in
// FontStylesv102.cfg of the user data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/text/IxelTextEdit.h"

constexpr int kNbStylesRecents = 32;

// A recent style and the parts it sets (mask bits 0x01 font, 0x02 face, 0x04 size,
// 0x08 colour, 0x10 size step, 0x40 line spacing). Font 0 ends the list.
struct StyleRecentTexte {
  TextStyle style;
  int16_t masque;
};

// Registers the palette.
void InstallePaletteTexteStyle();
// Makes it the editors' text-style palette (the shell's hook installation).
void InstalleRappelsTexteStyle();

// Shows a style and records it first among the recent styles (as an editor or a click does).
void AppliqueStylePalette(const TextStyle* style, int16_t mask);
// The 32 entries, most recent first.
const StyleRecentTexte* GetStylesRecents();
int16_t NbStylesRecents();
void VideStylesRecents();
// The text of a recent style: the font name, the size, the face names.
void DecritStyleRecent(const StyleRecentTexte& entry, char* out, size_t size);

// FontStylesv102.cfg: the recent styles read from bytes (the list replaced; the records read),
// written to bytes; from and to a file (written through the crash-safe writer).
int32_t LitStylesRecentsOctets(const void* data, size_t size);
std::vector<uint8_t> EcritStylesRecentsOctets();
bool LitStylesRecentsFichier(const char* path);
bool EcritStylesRecentsFichier(const char* path);

// The layout of the palette in a rectangle of width w and height h: the window's size and
// the items' rectangles (index = item) and whether each shows. `tailles` holds the items'
// present rectangles, whose sizes items 7, 8, 12 and 13 keep.
struct DispositionTexteStyle {
  int16_t largeur, hauteur;
  Rect items[14];
  bool visible[14];
};
DispositionTexteStyle CalculeDispositionTexteStyle(int16_t w, int16_t h, bool reduit, bool boutonsInterligne,
                                                   bool titre, const Rect* tailles);
void DisposePaletteStylesTexte(DialogPtr d, const Rect* rect);

// The frame's new top-left corner when it (global structure rectangle) covers r on the
// screen `ecran`; the frame's own corner when it does not.
Point PlaceEcarteeTexteStyle(const Rect& cadre, const Rect& r, const Rect& ecran, bool dessous);

// The line spacings of the spacing menu (percent above normal) and the item marked for a
// line spacing (1 to 7; 0 when none is).
constexpr int16_t kInterlignesMenu[7] = {-50, -15, 0, 15, 50, 75, 100};
int16_t ItemInterligneMarque(int16_t interligne);

// Users of the palette (editors that hold it) and whether it is collapsed.
int16_t GetUtilisateursPaletteTexte();
bool GetModeReduitTexteStyle();
void SetModeReduitTexteStyle(bool reduit);

// The font table of the font list: (number, name) sorted by name; replaced by the fonts of a
// string list; freed.
struct PoliceTexteStyle {
  int16_t numero;
  char nom[256];
};
const std::vector<PoliceTexteStyle>& GetTablePolices();
void ConstruitTablePolices();
void ChargePolicesListe(int16_t strId);
void LibereTablePolices();
// Deletes face rows 4 to 7 (outline, shadow, condensed, extended).
void RetireStylesEtendus();
int16_t NbLignesFaces();
// The list of item 3 (fonts), 4 (faces) or 6 (sizes) while the palette is open, else null.
ListHandle GetListePaletteTexteStyle(int16_t item);
// The 256-colour palette's entry nearest to the shown text colour.
int16_t GetIndexCouleurTexteStyle();
// The palette's click on an item (the framework's click procedure; -8 the grow box).
void ClicPaletteTextStyle(DialogPtr d, int16_t item);
// The same click with the mouse at a point of the window (local coordinates).
void ClicPaletteTextStyleAuPoint(DialogPtr d, int16_t item, Point local);
