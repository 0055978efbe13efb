// Temporary files in numbered slots: large data kept outside memory (sample streams,
// recorded data, undo copies), read, written, copied and shared through slot numbers.
// All live in one private folder of the user (mode 0700). Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

struct FichierTemporaire {
  uint8_t enService;
  uint8_t ouvert;
  uint8_t modifie;       // written since the last copy was taken (set at creation)
  int16_t derniereCopie; // most recent copy taken from this slot, 0 none
  int16_t aliasDe;       // not 0: this slot stands for that slot's data
  char chemin[782];
  int32_t position;
  FILE* flux;            // null while closed
};

// Sets the temporary folder up and deletes the left-overs of earlier runs in it.
bool InitDossierTemporaire();
// The temporary folder's path, with its trailing '/' ("" before set-up).
const char* GetCheminDossierTemporaire();

// A new empty file ("Tess" + base + number + ".tmp"), open; 0 on failure.
int16_t CreeFichierTemporaire(const char* base, int32_t sizeHint);
void TempDispose(int16_t slot);
int32_t LitFichierTemporaire(void* buffer, int32_t size, int32_t count, int16_t slot);
int32_t EcritFichierTemporaire(const void* data, int32_t size, int32_t count, int16_t slot);
bool RemplitFichierTemporaire(int16_t slot, uint8_t value, int32_t count);
int32_t SetPosFichierTemporaire(int16_t slot, int32_t offset);  // 0, or -1
int32_t GetPosFichierTemporaire(int16_t slot);
int32_t TailleFichierTemporaire(int16_t slot);  // -1 when it cannot be read
// Sets the file's length; false when the file cannot be cut or grown.
bool SetTailleFichierTemporaire(int16_t slot, int32_t size);
bool AssureFichierTemporaireOuvert(int16_t slot);
void FermeFichierTemporaire(int16_t slot);
void GetNomFichierTemporaire(int16_t slot, char* buffer);  // 782 bytes
int16_t DupliqueFichierTemporaire(int16_t slot);
int16_t PartageFichierTemporaire(int16_t slot, bool share, bool close);
bool RendIndependantFichierTemporaire(int16_t slot);
// Before the slot's data is written: the slot and every slot standing for its data get files
// of their own, and no slot takes it as its latest copy any more. False when a copy failed.
bool DetacheCopiesFichierTemporaire(int16_t slot);
// Moves every file into the folder (made private), slot numbers kept.
bool DeplaceFichiersTemporaires(const char* folder);
bool ChoisitDossierTemporaire();
void LibereFichiersTemporaires();
// Frees every slot and forgets the folder: the next use decides it again.
void ResetFichiersTemporaires();
void TestVitesseDossierTemporaire();

// The record of a slot (null when out of the table), for inspection.
const FichierTemporaire* GetSlotTemporaire(int16_t slot);
