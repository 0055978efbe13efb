// Engraver files (extension "eng") on disk: the settings' key, reading and writing one file,
// the install folder's and the user's "Engraver/" folders and the files they hold, and the
// load and save entry points of scripts, which stay inside those folders.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/ReglagesGraveurPartition.h"
#include "toolkit/files/IxelFileBasics.h"

// The three flag bytes then the fifteen values (low byte first) as one base-2 number, most
// significant bit first, modulo 999999937.
int32_t CleReglagesGraveur(const ReglagesGraveur* r);

// Reads the file at the path (no folder change) as an engraver file; false, the record left
// as it was, when it cannot be opened.
bool LitFichierGraveur(const char* path, ReglagesGraveur* r);
// Writes the record as an engraver file at the path; false when it cannot be written.
bool EcritFichierGraveur(const char* path, const ReglagesGraveur* r);

// The folder's full path with its trailing '/'; false when there is none (the user's folder
// is made when missing).
bool CheminDossierGraveur(bool utilisateur, char* out, int32_t size);
// A name typed for a new engraver file: not empty, no '/', no "..", no control character.
bool NomFichierGraveurValide(const char* name);

// One engraver file of the folders: its name without extension, its path, the key of its
// settings (of an all-zero record when it cannot be read) and whether it is the user's.
struct FichierGraveur {
  char nom[256];
  char chemin[kIxelPathBufferSize];
  int32_t cle;
  bool utilisateur;
};
// The file-list callback: false for a name without the extension "eng"; else fills the entry
// (name split from its extension, the key read from the file) and returns true; name, when
// not null, gets the name too (256 bytes).
bool FiltreFichierGraveur(const char* path, FichierGraveur* entry, char* name);
// The engraver files of the install folder, then of the user's, each folder by name.
std::vector<FichierGraveur> ListeFichiersGraveur();

// Script entry points. A bare name is looked up in the user's folder, then the install
// folder's; any other path must lie inside one of them. 1 when read, else 0 (the record kept).
int32_t ChargeReglagesGraveur(const char* path, ReglagesGraveur* r);
// Writes into the user's engraver folder: a bare name, or a path whose folder is that one;
// asks the user first while scripts' file access is controlled. 1 when written, else 0.
int32_t SauveReglagesGraveur(const char* path, const ReglagesGraveur* r);
