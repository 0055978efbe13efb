// Text files of the web export that the user may override with a copy in the user's
// data folder: reading the effective file, editing and saving the user's copy, deleting it.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The whole file (user's copy, else installed) in a new zero-terminated block ('T224');
// an empty block ('T225') when there is none.
Ptr LitFichierDonnees(const char* name);
void EditeFichierDonnees(const char* name);
// After confirmation, deletes the user's copy; the confirmation's answer.
bool SupprimeFichierDonnees(const char* name);
bool FichierDonneesUtilisateurExiste(const char* name);
// Writes text whole as the user's copy; false (reported) when it cannot be written.
bool EcritFichierDonnees(const char* name, const char* text);
