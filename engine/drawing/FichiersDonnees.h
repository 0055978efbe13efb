// Read-only data files of the program that a newer copy in the updates folder or the user's
// own copy in the user data folder replaces: choosing the copy to read and opening it; the
// text files of the web export: reading the effective file, editing and saving the user's
// copy, deleting it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// Makes current the folder to read the file from: the user data folder when userFirst and it
// holds a copy, else the install folder, or the updates folder when its copy is not older (an
// older one is deleted). False when the install folder has no such file, or the name holds a
// folder separator or "..".
bool ChoisitCopieFichier(int32_t folderId, const char* name, bool userFirst);
// The chosen copy (user first) opened read-only, or null; the current folder is kept.
std::FILE* OuvreFichierDonnees(int32_t folderId, const char* name);
// The volume under which the install folder ids are resolved.
void SetVolumeInstallation(int16_t volume);

// The whole file (user's copy, else installed) in a new zero-terminated block ('T224');
// an empty block ('T225') when there is none.
Ptr LitFichierDonnees(const char* name);
void EditeFichierDonnees(const char* name);
// After confirmation, deletes the user's copy; the confirmation's answer.
bool SupprimeFichierDonnees(const char* name);
bool FichierDonneesUtilisateurExiste(const char* name);
// Writes text whole as the user's copy; false (reported) when it cannot be written.
bool EcritFichierDonnees(const char* name, const char* text);
