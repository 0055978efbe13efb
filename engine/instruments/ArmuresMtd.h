// Stored microtonal keys: the ".mtd" key files of the Modes folders, their list, and how a
// stored key is matched against a key and applied to it.
#pragma once

#include <cstdint>

#include "engine/score/Armure.h"

struct ArmureStockee {
  char nom[256];  // the file's name without its extension
  ArmureRecord armure;
};

// Writes the key to the file at path (tagged settings); false when it cannot be written.
bool EcritArmureMtd(const char* path, const ArmureRecord* key);
// Asks a file name in the user's Modes folder (message 983, the key's name proposed), gives it
// the extension "mtd" and writes the key; false when cancelled or not written.
bool EcritFichierMtd(const ArmureRecord* key);
// Reads the file's key blocks over a zeroed key; false when the file cannot be opened.
bool LitArmureMtd(const char* path, ArmureRecord* key);
// The order of a file name (1000 minus its leading number) and the name after the number
// and one "-" into name.
int32_t OrdreNomMtd(const char* fileName, char* name, int32_t size);

// Reads a key file into a new entry of the stored list; 0 when it is not listed (unreadable,
// or microtonal while those are not allowed), else 1 with the entry's index and order.
int32_t LitFichierMtd(const char* path, bool allowMicrotonal, int32_t* index, int32_t* order);
// The browser's filter: ".mtd" files (any case) go to LitFichierMtd, others are refused.
int32_t FiltreFichierMtd(const char* path, bool allowMicrotonal, int32_t* index, int32_t* order);
int32_t NbArmuresStockees();
const ArmureStockee* ArmureStockeeNumero(int32_t index);
void LibereListeModes();

// The entry matching a key: the same name, else the same tonic and steps, else one that
// transposed onto the key's tonic has its steps; -1 when none.
int32_t TrouveArmureStockee(const ArmureRecord* key);
// Puts stored key index onto the key: unchanged on a double click, else on the key's tonic
// (keepTonic) or on the first tonic whose result has the key's steps.
bool AppliqueArmureStockee(int32_t index, bool doubleClick, bool keepTonic, ArmureRecord* key);
