// Text files of the web export that the user may override with a copy in the user's
// data folder: reading the effective file, editing and saving the user's copy, deleting it.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The dialogs the edits need. Null members answer no (and edit nothing).
struct RappelsFichiersDonnees {
  bool (*confirme)(int16_t message);
  // Runs the text editor on text (font "Geneva" 12, background "f2fdfb"); a new text
  // block (the caller frees it with IxelDisposePtr) when confirmed, else null.
  Ptr (*editeTexte)(const char* text, const char* font, int16_t size, const char* background);
  // Reports a file that could not be written.
  void (*echecEcriture)(const char* name);
};
void InstalleRappelsFichiersDonnees(const RappelsFichiersDonnees& r);

// The whole file (user's copy, else installed) in a new zero-terminated block ('T224');
// an empty block ('T225') when there is none.
Ptr LitFichierDonnees(const char* name);
void EditeFichierDonnees(const char* name);
// After confirmation, deletes the user's copy; the confirmation's answer.
bool SupprimeFichierDonnees(const char* name);
bool FichierDonneesUtilisateurExiste(const char* name);
// Writes text whole as the user's copy; false (reported) when it cannot be written.
bool EcritFichierDonnees(const char* name, const char* text);
