// The keyboard-shortcut table: keys and MIDI notes given to editing commands, note values,
// pitches and catalogue scripts, read from default.kbd (the user's copy first, then the
// installation's) and imported from or exported to shortcut files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/IxelTypes.h"

constexpr int32_t kTailleCheminScript = 780;
constexpr int32_t kTailleNomScriptTouche = 255;
constexpr int32_t kCommandeScript = -2000;
// Commands from -1000 to -745 are stored by their name, item command + 1001 of this list.
constexpr int16_t kListeNomsCommandes = 200;

struct ToucheClavier {
  int32_t commande;
  int16_t clavier;  // virtual key code (0 is the A key), -1 for none
  int16_t midi;     // 0 for none
  int16_t modifiers;
  char nomScript[kTailleNomScriptTouche];   // a script's displayed name
  char script[kTailleCheminScript];   // a script's catalogue identifier, never a path
};

// Entries (a handle tagged 'T058' of consecutive ToucheClavier) and their count.
struct RaccourcisClavierRecord {
  Handle entrees;
  int16_t nombre;
};

const RaccourcisClavierRecord& RaccourcisClavier();
int16_t NbRaccourcis();
// Entry i (0 to count - 1), null outside.
const ToucheClavier* GetRaccourci(int16_t i);
// Empties the table.
void VideRaccourcis();
int32_t ResetRaccourcisClavier();

// Reads the user's default.kbd, else the installation's; false, after a warning, when
// neither gave an entry. The current folder is restored.
bool ChargeRaccourcisDefaut();
// Replaces the table by the file's entries; true when it held at least one. A file that
// cannot be opened leaves the table unchanged.
bool ImporteRaccourcis(const char* path);
// Writes the table to the file, replaced whole; 0, or -1 when it could not be written (the
// old file stays).
int32_t ExporteRaccourcis(const char* path);
// Gives key to the entry of command; appends an entry (MIDI note 0, no modifiers) when none.
void DefinitToucheCommande(int16_t key, int32_t command);

// The editor's operations on the table. The index of the entry of code (a script code: the
// entry whose identifier equals script's, case-insensitively), -1 when none.
int16_t GetIndexTouche(int32_t code, const char* script = nullptr);
// Entry i to change, null outside.
ToucheClavier* GetRaccourciEdite(int16_t i);
// Appends a zeroed entry of code with no key (-1); its index, -1 when memory runs out.
int16_t AjouteRaccourciVide(int32_t code);
// Removes every entry with no key (-1) and no MIDI note.
void CompacteTouches();
// The first character of the name of the key bound to code, 0 when none.
char GetCarTouche(int32_t code);
// The text of a binding: the key's name (none for key -1), then "+RShft" (0x2000) or "+Shft"
// (0x0200), "+Alt" (0x0800), "+Ctrl" (0x1000), "+Ctrl" (0x0100); then for a MIDI note of 1 or
// more ", Midi: " (after a key) or "Midi: " and the note's name (UTF-8; 96 bytes).
void DecritTouche(int16_t key, int16_t modifiers, int16_t midi, char* text);

// The shortcut editor (dialog 1077): every command, catalogue script and note with its key and
// MIDI note; OK writes default.kbd in the user data folder, Cancel reads it back.
void DialogueClavier();
// The codes of the editor's command part, in listing order, and their count.
int16_t GetNbCommandesClavier();
const int16_t* GetCommandesClavier();
// The name a code shows in the editor (256 bytes, UTF-8: "@" and a title, "%F" or "%C" and a
// letter, a command, a script or a note) and the text of its binding (96 bytes, empty for a
// title or no binding).
void DecritCommandeTouche(int32_t code, char* name, char* binding);
// The codes of the editor's rows in order, as it builds them when it opens (a code whose name
// is empty has no row).
std::vector<int32_t> ListeLignesEditeurClavier();
int32_t ResetEditeurClavier();

// A shortcut file's text into a new table; false when the text is damaged (bytes that are
// not text, a section without FinClavier): the entries read before the damage stay.
bool LitTexteRaccourcis(const char* text, size_t size);
// The table as a shortcut file's text (a new handle, null when memory runs out).
Handle TexteRaccourcis();

// The 264 codes a shortcut can name, in listing order: each section title (-744 to -724)
// followed by its commands, the drum symbols and colours among the note aspect's.
const int16_t* ListeCommandesRaccourcis(int16_t* count);
// The command's name (256 bytes, UTF-8: "@" and a title of list 1058, "%F" or "%C" and a
// letter for a drum symbol or a colour, a note's name, else list 1038's name) and the key
// text of its first entry (64 bytes, empty when it has none).
void NomCommandeTouche(int32_t command, char* name, char* keyText);
// Draws a command's name in the cell: "%F" and a letter as that drum symbol, "%C" and a
// letter as a framed box of that colour, any other name as text `indent` pixels in.
void DessineNomCommande(const char* name, const Rect* cell, int16_t indent);
// The key text of an entry: "Ctrl+", "Shift+" and "Alt+" as its modifiers hold them, then the
// key's name, or "MIDI %d" for a MIDI note alone (64 bytes).
void TexteToucheRaccourci(const ToucheClavier& t, char* keyText);

// Appends to the help-search text in target the "{N}" section of the shortcuts: one item per
// command (with `label` and its key, or `noKey`) and one per menu shortcut.
void DecritRaccourcis(Handle target, const char* label, const char* noKey);
// Prints the reference sheet of the shortcuts; false when nothing was printed.
bool ImprimeRaccourcis();
struct DocumentPartition;
struct PageSetup;
struct InfoPapier;
// The sheet's page-drawing callback of the print path: page `index` (from 1) into the current
// port; the next page to print, or minus the page count when none follows (page 9999 draws
// nothing and answers minus the count).
int32_t DessinePageRaccourcis(DocumentPartition* doc, PageSetup* setup, void* unused, int16_t index,
                              int16_t number, int16_t count, const InfoPapier* paper);
// The sheet's own page setup.
PageSetup* GetPageSetupRaccourcis(DocumentPartition* doc, int16_t page);
// The sheet's page setup back to none (set up again at the next print).
void ResetFeuilleRaccourcis();
