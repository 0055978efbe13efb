// The keyboard-shortcut table: keys and MIDI notes given to editing commands, note values,
// pitches and catalogue scripts, read from default.kbd (the user's copy first, then the
// installation's) and imported from or exported to shortcut files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

constexpr int32_t kTailleCheminScript = 780;
constexpr int32_t kCommandeScript = -2000;
// Commands from -1000 to -745 are stored by their name, item command + 1001 of this list.
constexpr int16_t kListeNomsCommandes = 200;

struct ToucheClavier {
  int32_t commande;
  int16_t clavier;  // virtual key code, 0 for none
  int16_t midi;
  int16_t modifiers;
  char script[kTailleCheminScript];
};
static_assert(sizeof(ToucheClavier) == 792);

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

// A shortcut file's text into a new table; false when the text is damaged (bytes that are
// not text, a section without FinClavier): the entries read before the damage stay.
bool LitTexteRaccourcis(const char* text, size_t size);
// The table as a shortcut file's text (a new handle, null when memory runs out).
Handle TexteRaccourcis();

// The commands a shortcut can name, in listing order, and their count.
const int16_t* ListeCommandesRaccourcis(int16_t* count);
// The command's name (256 bytes, UTF-8; a heading begins with '@') and the key text of its
// first entry (64 bytes, empty when it has none).
void NomCommandeTouche(int32_t command, char* name, char* keyText);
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
