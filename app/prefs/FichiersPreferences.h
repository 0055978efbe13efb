// Not for use outside app/prefs/: the files of the user data folder, read whole and replaced
// whole.
#pragma once

#include <cstddef>
#include <string>

#include "toolkit/core/IxelTypes.h"

// The whole file; false when it cannot be read.
bool LitFichierPreferences(const char* nom, std::string* text);
// The same for any path.
bool LitFichierEntier(const char* path, std::string* text);
// The file's full path (false when the folder cannot be found or the path does not fit).
bool CheminFichierPreferences(const char* nom, char* chemin, size_t taille);
// Replaces the file through a temporary file beside it; false (the old file whole) on failure.
bool EcritFichierPreferences(const char* nom, const void* data, size_t size);
// The bytes up to the first one that is no text (a control byte other than tab, CR and LF).
size_t LongueurTexte(const char* text, size_t size);
// Keeps the damaged bytes as "<nom>.damaged" and tells the user once, naming the file.
void SignaleFichierEndommage(const char* nom, const std::string& octets);
// What `ecrit` writes through the settings writer, into `h` (null when `h` is null); the
// writer's file and handle are put back after.
Handle TexteDansHandle(Handle h, void (*ecrit)());
// SetupTheme.cfg written from the theme record; false (the old file whole) on failure.
bool EcritSetupTheme();
