// The font replacements of FontReplace.txt: the installation's copy in the Data folder and the
// user's in the user data folder, read together into the font layer's substitution table at
// start and after dialog 1194, which edits the user's list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kDialogueRemplacementPolices = 1194;
constexpr const char* kFichierRemplacementPolices = "FontReplace.txt";

// A font name as scores give it and the font drawn in its place.
struct FontReplaceEntry {
  char nom[55];
  char remplacement[255];
};

// The entries of a FontReplace.txt text: comment lines ('#') skipped, each name ending at ','
// or a control character, a name that ends the text dropped, the rest of a line after the
// replacement ignored; names cut to their fields.
std::vector<FontReplaceEntry> LitEntreesRemplacement(const char* text, int32_t length);
// The file's text: the three comment lines, then "name,replacement" per entry whose two names
// are both given, each line ending with a line feed.
std::string TexteRemplacementPolices(const std::vector<FontReplaceEntry>& entries);

// The dialog's list, kept from one opening to the next (empty at first).
std::vector<FontReplaceEntry>& EntreesRemplacementPolices();

// Reads both files (the user's first, a line feed between them) into the font layer's
// substitution table; with neither file the table stays as it was. True when a text was read.
bool ChargeRemplacementPolices();
// Dialog 1194; on OK writes the user's FontReplace.txt. True when confirmed.
bool DialogueRemplacementPolices();
void DessineListeRemplacement(DialogPtr dialog, int16_t item);
