// The application's resource files: the search over the user's versioned resource folder
// and the install folder's Rsrc/, the files opened at start-up, resource versions, copies
// of resource files, and the sound bank's 'Dgig' templates.
#pragma once

#include <cstdint>

#include "engine/paths/Dossiers.h"
#include "toolkit/core/IxelTypes.h"

// The 'Rver' 128 value of the application's resource files (0 when absent).
extern int16_t VersionRessourcesApplication;
// GrafBank.rsr's reference; negative when it is not open.
extern int16_t RefGrafBank;

// Opens a resource file of the current folder (an open one of the same name gives its
// reference); negative when it cannot be opened.
int16_t OuvreFichierRessource(const char* name);
// By the search order: the versioned folder, the name then ".rsr"; then Rsrc/ with
// ".rsrc" then ".rsr". Negative when not found.
int16_t TrouveFichierRessource(const char* name);
int16_t TrouveFichierRessourceSignale(const char* name, bool quiet);
void SignaleFichierRessourceManquant(const char* name);
// Opens Tessaro.rsrc, TesAriUn.rsrc, AllUniversal.rsr and GrafBank.rsr; false when a
// required file is missing (reported), and the start-up ends.
bool OuvreRessourcesApplication();

bool ExisteRessource(OSType type, int16_t id);
void LibereRessourceTypeId(OSType type, int16_t id);
// The 'Rver' 128 value of that file; 0 when it has none.
int16_t GetVersionFichierRessource(int16_t refNum);

// Copies the file between folders (a missing source is nothing to copy); true on success.
bool CopieFichierRessource(PaireDossier source, const char* name, PaireDossier destination);

// The 'Dgig' template's fields between file (big-endian) and machine order; the template
// holds `size` bytes, and entries past them are not converted.
void CvtTmplDgigDepuisFichier(void* tmpl, int32_t size);
void CvtTmplDgigVersFichier(void* tmpl, int32_t size);
void CvtTmplDgigInterne(void* tmpl, int32_t size, int16_t nbSons);
